// Renderer tests run on Qt's offscreen platform: the software GDI draws text
// with Qt's font engine, and the drag tests capture the mouse for a window.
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
