// The main of every end-to-end test program that runs on its own (not inside
// a QApplication): GoogleTest's options, then the program's declared
// arguments (arguments.h).
#include "e2e/arguments.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!kwt::e2e::Arguments::Take(argc, argv)) return 2;
    return RUN_ALL_TESTS();
}
