// The program's display: starting Qt on it, and the one line the program
// says when it has none.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

namespace kwt::user {

// The display Qt's platform connects to: DISPLAY for X11 (the platform
// xcb, Qt's default here), WAYLAND_DISPLAY for Wayland, each as the
// environment gives it ("" when unset); otherwise the platform's name.
std::string DisplayName();

// Writes the one line on the standard error that says what went wrong with
// the display, naming it: `<program>: <problem> "<display>"`, or
// `<program>: <problem>: DISPLAY is not set` without one, e.g.
// `brambles: cannot open the display ":5"`. For every path on which the
// program ends for want of its display.
void ReportDisplayProblem(const char* problem);

// The display backend for the environment's QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY values (empty when unset). The programs place their own
// windows and dialogs (a saved placement, a dialog template's position),
// which only an X server allows a client: so wherever an X display exists,
// Xwayland under a Wayland desktop included, they run on it ("xcb"), and on
// native Wayland ("wayland") only where there is no X display. A player who
// names a backend in QT_QPA_PLATFORM gets that one. Empty (Qt's default)
// with neither display.
std::string DisplayBackendFor(const std::string& chosen, const std::string& display,
                              const std::string& waylandDisplay);

// Sets QT_QPA_PLATFORM to that choice for this process; before the
// application is made.
void ChooseDisplayBackend();

// Makes the application on its display, chosen as ChooseDisplayBackend does. When Qt cannot start there (no
// display, no server behind it, no platform plugin), the program does not
// abort as Qt would: it says so in one line and ends with exit code 1. Qt's
// own messages of a start that works are passed on as Qt would print them.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

// Qt's accessibility bridge connects to the session bus as the program's
// first window shows, and where no bus runs it tries to have one started:
// a wait of milliseconds before the first table can show.
// ConnectSessionBusAhead makes that connection on a thread of its own while
// the program makes its windows (on the displays where Qt has that bridge);
// AwaitSessionBus waits for it, as the first window shows and before the
// program ends, so that Qt finds the connection made.
void ConnectSessionBusAhead();
void AwaitSessionBus();

}   // namespace kwt::user
