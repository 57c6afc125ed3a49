// The window system's probe program (a Win32 program on the layer) in a
// real X server with a window manager, run with "--wait-click" and checked
// as a player would: the frame is found by its window class, the child's
// paint is on the screen, a real double-click of the pointer reaches the
// child and the program ends with exit code 0.
//
// Usage: user_probe_e2e PROBE, under run-under-xvfb.
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace kwt::e2e;

std::string probePath;
const kwt::e2e::Arguments arguments{{"PROBE", &probePath}};

TEST(ProbeInX, TheChildPaintsAndTakesADoubleClick)
{
    Program probe;
    ASSERT_TRUE(probe.Start(probePath, {"--wait-click"}));
    std::string frame;
    ASSERT_TRUE(probe.WaitForWindowOfClass(&frame, "ProbeFrame"));
    EXPECT_NE(Property(frame, "WM_CLASS").find("\"ProbeFrame\""), std::string::npos) << Property(frame, "WM_CLASS");

    // The child's green shows in the middle of the frame's client area once
    // painted (the window manager may still be placing the window: its place
    // is read anew); the double-click goes to the active frame.
    ASSERT_TRUE(WaitUntil("the probe's frame to be the active window", [&] { return ActiveWindow() == frame; }));
    Rect client;
    int x = 0, y = 0;
    ASSERT_TRUE(WaitUntil("the child's paint in the middle of the frame", [&] {
        if (!WindowRect(frame, &client)) return false;
        x = client.x + client.width / 2;
        y = client.y + client.height / 2;
        const Image middle = GrabRegion(x, y, 1, 1);
        return !middle.Empty() && middle.At(0, 0) == 0x008000;
    }));
    DoubleClickAt(x, y);
    ASSERT_TRUE(probe.WaitForExit());
    EXPECT_EQ(0, probe.ExitCode());
}

}   // namespace
