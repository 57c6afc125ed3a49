// Signals and the end of the desktop session, turned into a request that the
// message loop serves (RequestSessionEnd in message.cpp).
//
// A signal handler may do almost nothing, so it writes the signal's number
// to a pipe of our own; a socket notifier on the pipe's other end wakes the
// Qt event loop, which GetMessageA runs while it waits.
//
// When the display goes away (the X server or the Wayland compositor ends),
// Qt says so and then ends the process on the spot: exit(1) from inside its
// event handling, or its fatal message, on X11 from inside Xlib's handler of
// a broken connection. Qt's message is where the program takes over: it ends
// in order before Qt would, its windows destroyed as the program destroys
// them (so their WM_DESTROY handling saves the settings) with Qt's widgets
// and menus left alone, the settings file written, one line said, exit
// code 1. Nothing runs from inside exit(), where Qt's objects may already be
// gone.
#include "user/session.h"

#include "kernel/profile.h"
#include "user/display.h"
#include "user/window_private.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstdlib>

namespace kwt::user {

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void OnEndingSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = (unsigned char)number;
    // A full pipe already holds a request: nothing is lost by dropping this one.
    [[maybe_unused]] ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

void EndSession()
{
    // An open popup menu holds the pointer and keyboard: it goes first.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close()) break;
    }
    user::RequestSessionEnd();
}

// Qt's quit request (a session manager that tells the program to die sends
// it) would close the windows one by one with a close event, which asks the
// player; the program's own end takes its place.
class QuitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit) {
            EndSession();
            return true;
        }
        return false;
    }
};

// Whether the program's connection to the X server is broken. libxcb is the
// one Qt's platform plugin loaded; the function is looked up at run time.
bool XConnectionBroken()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    using HasError = int (*)(xcb_connection_t*);
    auto hasError = reinterpret_cast<HasError>(dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
    return hasError && hasError(x11->connection()) != 0;
}

// Whether a message of Qt's tells of the display's loss: any warning once
// the X connection is broken; on Wayland, Qt's word that the compositor's
// connection broke, after which it ends the process.
bool TellsOfLostDisplay(QtMsgType type, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    if (XConnectionBroken()) return true;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           text.contains(QLatin1String("Wayland connection"));
}

std::atomic<bool> displayGone{false};
std::atomic<bool> endingStarted{false};
QtMessageHandler qtHandler = nullptr;

// How long a thread of Qt's that noticed the loss waits for the interface
// thread to end the program before it ends it itself.
constexpr int kEndingWaitSeconds = 10;

// The end once the display has gone, on the interface thread.
[[noreturn]] void EndWithoutDisplay()
{
    endingStarted = true;
    DestroyTopLevelWindows();
    kernel::CommitProfileWrites();
    ReportDisplayProblem("lost the display");
    _exit(1);
}

// On a thread of Qt's other than the interface thread, which Qt's Wayland
// plugin reads the connection on: Qt ends the process as soon as this
// returns, so the thread waits here while the interface thread ends the
// program. An interface thread that never comes to it (stuck elsewhere)
// leaves the windows and settings alone: they are its own. An ending under
// way gets as long again.
[[noreturn]] void WaitForTheEnding()
{
    for (int second = 0; second < (endingStarted ? 2 : 1) * kEndingWaitSeconds; ++second) sleep(1);
    ReportDisplayProblem("lost the display");
    _exit(1);
}

void PassOnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (qtHandler) {
        qtHandler(type, context, text);
        return;
    }
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    if (type == QtFatalMsg) abort();
}

void WatchQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt still speaks while its libraries unload after the application has
    // gone; by then there is no display to lose and no ending to run.
    if (!qApp) {
        PassOnQtMessage(type, context, text);
        return;
    }
    const bool onInterfaceThread = QThread::currentThread() == qApp->thread();
    if (!displayGone && TellsOfLostDisplay(type, text)) {
        displayGone = true;
        if (onInterfaceThread) EndWithoutDisplay();
        QMetaObject::invokeMethod(qApp, [] { if (!endingStarted) EndWithoutDisplay(); }, Qt::QueuedConnection);
        WaitForTheEnding();
    }
    if (displayGone) {
        // Qt's other threads and the interface thread may each notice the
        // broken connection, and Qt ends the process after each message: the
        // interface thread ends the program at the first it hears, whichever
        // thread heard of the loss first; the others wait for it.
        if (onInterfaceThread) {
            if (!endingStarted) EndWithoutDisplay();
            return;   // said while the windows go: the ending goes on
        }
        WaitForTheEnding();
    }
    PassOnQtMessage(type, context, text);
}

}   // namespace

void InstallSessionEnd()
{
    if (signalPipe[0] >= 0 || !qApp) return;
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;   // the signals keep their default action: the program ends at once
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char bytes[64];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {}
        EndSession();
    });

    struct sigaction action = {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);

    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { EndSession(); });
    qApp->installEventFilter(new QuitFilter(qApp));
    qtHandler = qInstallMessageHandler(WatchQtMessages);
}

bool DisplayGone()
{
    return displayGone;
}

}   // namespace kwt::user
