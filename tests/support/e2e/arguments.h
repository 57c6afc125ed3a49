// The command line of an end-to-end test program: GoogleTest's own options,
// then the arguments the program declares once, in their order, with the
// variables they fill:
//   std::string programPath, picturesDir;
//   const kwt::e2e::Arguments arguments{{"LANTERN", &programPath}, {"PICTURES_DIR", &picturesDir}};
// The shared main (kwt::test_e2e_main) fills them before any test runs; given
// too few or too many, it prints the program's usage and ends with 2. Only
// listing the tests (--gtest_list_tests, as ctest's discovery does) needs
// none of them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kwt::e2e {

class Arguments {
public:
    struct Argument {
        const char* name;    // as the usage line shows it
        std::string* value;  // filled by the main
    };
    Arguments(std::initializer_list<Argument> arguments);
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    // Fills the declared variables from what GoogleTest left of the command
    // line; false, with the usage printed, when the count does not match.
    static bool Take(int argc, char** argv);
};

}   // namespace kwt::e2e
