// The display backend a program chooses: X wherever an X display exists,
// native Wayland only without one, the player's own choice always.
#include "user/display.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kwt::user::DisplayBackendFor;

TEST(DisplayBackend, XWhereverThereIsAnXDisplayWaylandOnlyWithoutOne)
{
    struct Case {
        const char* chosen;
        const char* display;
        const char* wayland;
        const char* backend;
    } cases[] = {
        {"", ":0", "", "xcb"},                       // an X desktop
        {"", ":0", "wayland-0", "xcb"},              // a Wayland desktop with Xwayland
        {"", "", "wayland-0", "wayland"},            // a Wayland desktop without Xwayland
        {"", "", "", ""},                            // neither: Qt's own default and its message
        {"wayland", ":0", "wayland-0", "wayland"},   // the player's choice
        {"xcb", "", "wayland-0", "xcb"},
        {"offscreen", ":0", "", "offscreen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.backend, DisplayBackendFor(c.chosen, c.display, c.wayland))
            << "QT_QPA_PLATFORM=" << c.chosen << " DISPLAY=" << c.display << " WAYLAND_DISPLAY=" << c.wayland;
}

}   // namespace
