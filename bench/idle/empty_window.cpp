// The yardstick of the idle and footprint benchmarks: an empty Qt window,
// about the size of a card table, with a 100 ms timer whose tick does
// nothing, as the table's timer ticks while the game is at rest. With
// --maximized it opens maximized, as a game does on its first start.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Idle yardstick"));
    window.resize(800, 600);
    if (argc > 1 && strcmp(argv[1], "--maximized") == 0) window.showMaximized();
    else window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(100);
    return application.exec();
}
