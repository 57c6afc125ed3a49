// Which of Qt's display backends a program runs on.
//
// The programs place their own windows and dialogs (a saved placement, a
// dialog template's position), which only an X server allows a client: so
// wherever an X display exists, Xwayland under a Wayland desktop included,
// the programs run on it (Qt's xcb backend), and on native Wayland only
// where there is no X display. A player who names a backend in
// QT_QPA_PLATFORM gets that one.
#pragma once

#include <string>

namespace kwt::user {

// The backend for the environment's QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY values (empty when unset): the player's choice as given,
// "xcb" where there is an X display, "wayland" where there is only a
// Wayland one, and empty (Qt's own default) where there is neither.
std::string DisplayBackendFor(const std::string& chosen, const std::string& display,
                              const std::string& waylandDisplay);

// Sets QT_QPA_PLATFORM to that choice for this process; before the
// QApplication is made.
void ChooseDisplayBackend();

}   // namespace kwt::user
