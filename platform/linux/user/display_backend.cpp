/*
 * Works out Qt's display backend from three environment variables and writes the result back to
 * the environment, where Qt reads it.
 */
#include "user/display_backend.h"

#include <cstdlib>

namespace kwt::user {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // A std::string cannot be built from null, so an unset variable reads as empty.
    return value ? value : "";
}

}   // namespace

std::string DisplayBackendFor(const std::string& chosen, const std::string& display,
                              const std::string& waylandDisplay)
{
    if (!chosen.empty()) return chosen;
    if (!display.empty()) return "xcb";
    if (!waylandDisplay.empty()) return "wayland";
    return "";
}

void ChooseDisplayBackend()
{
    const std::string chosen = Environment("QT_QPA_PLATFORM");
    const std::string backend = DisplayBackendFor(chosen, Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"));
    // A backend already named comes back unchanged, so nothing is rewritten.
    if (!backend.empty() && backend != chosen) setenv("QT_QPA_PLATFORM", backend.c_str(), 1);
}

}   // namespace kwt::user
