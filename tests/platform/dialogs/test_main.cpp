// The dialog and help viewer tests run on Qt's offscreen platform, where
// windows are activated and take the keyboard focus as on a desktop.
#include <QApplication>

#include <gtest/gtest.h>

#include <stdlib.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
