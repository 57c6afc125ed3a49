// The window system's tests run in-process on Qt's offscreen platform, where
// windows are shown and activated as on a desktop.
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
