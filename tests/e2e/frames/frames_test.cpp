// The window manager's frames of the layer's windows in a real X server with
// openbox, as _NET_WM_ALLOWED_ACTIONS and _NET_FRAME_EXTENTS say:
//  - the frame window (WS_OVERLAPPEDWINDOW) can be minimized, maximized,
//    resized and closed;
//  - the "Quit this game?" box (a popup with a caption and no minimize or
//    maximize box) can be neither minimized nor maximized, nor resized: no
//    sizing border below it; it is the active window and is answered from
//    the keyboard;
//  - the options dialog (DS_MODALFRAME | WS_CAPTION | WS_SYSMENU) likewise,
//    and it can be closed;
//  - closing the frame asks once more, and Yes ends the program;
//  - a message box without an owner (the box probe's) is framed as the
//    owned one.
//
// Usage: frames_e2e BRAMBLES BOX_PROBE, under run-under-xvfb.
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace kwt::e2e;

std::string bramblesPath, boxProbePath;
const kwt::e2e::Arguments arguments{{"BRAMBLES", &bramblesPath}, {"BOX_PROBE", &boxProbePath}};

std::string AllowedActions(const std::string& window)
{
    return Property(window, "_NET_WM_ALLOWED_ACTIONS");
}

bool Allows(const std::string& window, const std::string& action)
{
    const std::string actions = AllowedActions(window) + ",";
    return actions.find("_NET_WM_ACTION_" + action + ",") != std::string::npos;
}

// Left, right, top and bottom of the window manager's frame; false without
// them.
bool FrameExtents(const std::string& window, int sides[4])
{
    return sscanf(Property(window, "_NET_FRAME_EXTENTS").c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d",
                  &sides[0], &sides[1], &sides[2], &sides[3]) == 4;
}

// What the window manager lets the player do with a window of a kind.
struct Actions {
    const char* what;
    bool sizes;   // minimize, maximize and resize
};

void ExpectFramed(const std::string& window, const Actions& kind)
{
    ASSERT_TRUE(WaitUntil("the allowed actions of " + std::string(kind.what), [&] { return Allows(window, "MOVE"); }));
    for (const char* action : {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"})
        EXPECT_EQ(kind.sizes, Allows(window, action)) << kind.what << " and " << action << ": " << AllowedActions(window);
    EXPECT_TRUE(Allows(window, "CLOSE")) << kind.what << ": " << AllowedActions(window);
    if (kind.sizes) return;
    int sides[4];
    ASSERT_TRUE(FrameExtents(window, sides)) << kind.what << " has no frame extents";
    EXPECT_EQ(sides[0], sides[3]) << kind.what << " has a sizing border below it: extents " << sides[0] << " "
                                  << sides[1] << " " << sides[2] << " " << sides[3];
}

::testing::AssertionResult WaitUntilActive(const std::string& window, const std::string& what)
{
    return WaitUntil(what + " to be the active window", [&] { return ActiveWindow() == window; });
}

const Actions Frame{"the frame window", true}, Box{"the message box", false}, Dialog{"the options dialog", false},
    OwnBox{"the box without an owner", false};

TEST(FramesInX, TheFrameTheQuestionAndTheOptionsDialog)
{
    Program program;
    ASSERT_TRUE(program.Start(bramblesPath));
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    ExpectFramed(frame, Frame);

    // ---- The question box: dealt first, so that Quit asks ----
    ASSERT_TRUE(WaitUntil("the splash to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); }));
    Rect client;
    ASSERT_TRUE(WindowRect(frame, &client));
    DoubleClickAt(client.x + client.width / 2, client.y + client.height * 3 / 4);
    // Quit is greyed until the deal has begun: until the question shows,
    // close the menu and choose again.
    std::string box;
    ASSERT_TRUE(WaitUntil("Game > Quit to ask", [&] {
        if (!program.ChooseFromMenu("alt+g", "q")) return false;
        for (int look = 0; look < 10; ++look)
            if (!(box = program.FindWindow("Brambles Solitaire", frame)).empty()) return true;
        Keys("Escape");
        return false;
    }));
    ExpectFramed(box, Box);
    ASSERT_TRUE(WaitUntilActive(box, "the message box"));
    Keys("n");
    ASSERT_TRUE(program.WaitForNoWindow("Brambles Solitaire", frame)) << "the box goes with No";

    // ---- The options dialog ----
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "o"));
    std::string dialog;
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire Options", &dialog));
    ExpectFramed(dialog, Dialog);
    ASSERT_TRUE(WaitUntilActive(dialog, "the options dialog"));
    Keys("Escape");
    ASSERT_TRUE(program.WaitForNoWindow("Brambles Solitaire Options")) << "Escape closes the options dialog";

    // ---- Closing: the game in progress asks once more ----
    ASSERT_TRUE(WaitUntilActive(frame, "the frame"));
    Keys("alt+F4");
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire", &box, frame)) << "closing asks \"Quit this game?\"";
    ASSERT_TRUE(WaitUntilActive(box, "the question on closing"));
    Keys("Return");
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(0, program.ExitCode());
}

TEST(FramesInX, AMessageBoxWithoutAnOwner)
{
    Program probe;
    ASSERT_TRUE(probe.Start(boxProbePath));
    std::string box;
    ASSERT_TRUE(probe.WaitForWindow("Frames Probe", &box));
    ExpectFramed(box, OwnBox);
    ASSERT_TRUE(WaitUntilActive(box, "the box without an owner"));
    Keys("n");
    ASSERT_TRUE(probe.WaitForExit());
    EXPECT_EQ(0, probe.ExitCode()) << "the probe's box did not answer No";
}

}   // namespace
