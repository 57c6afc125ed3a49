// The main of the tests that run on the window system: GoogleTest inside a
// QApplication (widgets, message boxes, the style's icons, the font
// database), on Qt's offscreen platform unless the environment names another.
#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

QtMessageHandler qtDefault = nullptr;

// Every capture of the mouse (and every message box raised) makes the
// offscreen platform say that it cannot do that; thousands of drags would
// bury a report under those lines.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (qtDefault) qtDefault(type, context, message);
}

}   // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtDefault = qInstallMessageHandler(QuietHandler);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
