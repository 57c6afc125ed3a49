/*
 * Gathers the declared arguments into one list and later copies the command line's words into
 * their variables by position.
 */
#include "e2e/arguments.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kwt::e2e {

namespace {

std::vector<Arguments::Argument>& Declared()
{
    // Built on first use, so a global Arguments object in any source file can add to it before
    // main, whatever the initialization order.
    static std::vector<Arguments::Argument> declared;
    return declared;
}

}   // namespace

Arguments::Arguments(std::initializer_list<Argument> arguments)
{
    Declared().insert(Declared().end(), arguments.begin(), arguments.end());
}

bool Arguments::Take(int argc, char** argv)
{
    const std::vector<Argument>& declared = Declared();
    if (GTEST_FLAG_GET(list_tests)) return true;
    if (argc - 1 != (int)declared.size()) {
        std::fprintf(stderr, "usage: %s [GoogleTest options]", argv[0]);
        for (const Argument& argument : declared) std::fprintf(stderr, " %s", argument.name);
        std::fprintf(stderr, "\n");
        return false;
    }
    for (size_t i = 0; i < declared.size(); ++i) *declared[i].value = argv[i + 1];
    return true;
}

}   // namespace kwt::e2e
