// GoogleTest's main inside a QApplication, for tests that need Qt's widgets
// (icons from the style, message boxes), on Qt's offscreen platform unless
// the environment names another.
#include <QApplication>

#include <gtest/gtest.h>

#include <stdlib.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
