// Signals and the end of the desktop session, turned into a request that the
// message loop serves (RequestSessionEnd in message.cpp).
//
// A signal handler may do almost nothing, so it writes the signal's number
// to a pipe of our own; a socket notifier on the pipe's other end wakes the
// Qt event loop, which GetMessageA runs while it waits.
//
// When the X server goes away (the session's display closes), Qt ends the
// process at once with exit() from inside its event handling: no message
// loop turns again. An exit handler then destroys the program's windows
// there and then, so that their destruction still saves the settings.
#include "user/session.h"

#include "user/window_private.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <cerrno>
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
bool DisplayLost()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    using HasError = int (*)(xcb_connection_t*);
    auto hasError = reinterpret_cast<HasError>(dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
    return hasError && hasError(x11->connection()) != 0;
}

// Runs at exit(). Only while the application still exists, that is, when
// exit() came from inside the program's run and not after main returned.
extern "C" void OnExit()
{
    if (!qApp || !DisplayLost()) return;
    user::DestroyTopLevelWindows();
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
    std::atexit(OnExit);
}

}   // namespace kwt::user
