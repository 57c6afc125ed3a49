// The yardstick of the idle benchmark: an empty Qt window, about the size of
// a card table, with a 100 ms timer whose tick does nothing, as the table's
// timer ticks while the game is at rest.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Idle yardstick"));
    window.resize(800, 600);
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(100);
    return application.exec();
}
