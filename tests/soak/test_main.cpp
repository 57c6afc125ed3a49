// The soak runs start whole programs in-process on Qt's offscreen platform.
#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

QtMessageHandler qtDefault = nullptr;

// Every capture of the mouse makes the offscreen platform say that it cannot
// grab it; thousands of drags would bury the report under that line.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support grabbing the mouse"))) return;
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
