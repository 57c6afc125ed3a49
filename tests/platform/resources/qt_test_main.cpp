// GoogleTest's main inside a QApplication, for tests that need Qt's widgets
// (icons from the style, message boxes).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
