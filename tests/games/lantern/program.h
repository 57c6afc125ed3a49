// The real Lantern Night program, started in-process through its own
// start-up code (InitApplication with its resource script) on Qt's offscreen
// platform and driven through the platform layer: real mouse events, window
// messages, menu commands and message boxes. The animation timer is slowed
// down so far that it never fires by itself; Tick() makes it due, so every
// test steps the table tick by tick.
#pragma once

#include "fixture.h"

#include "support/program.h"
#include "support/scratch.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The cards of a position, bottom card first; names as in LanternTest::C.
struct Position {
    std::vector<const char*> stock;
    std::vector<const char*> waste;
    std::vector<std::vector<const char*>> foundations;  // 0 to 12; missing ones stay empty
    int restOn = -1;   // every card no list names goes under the cards of this pile; -1: out of play
    bool wasteTurned = false;
};

class LanternProgram : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Dispatches everything queued, painting included; no tick.
    void Pump() { kwt::support::PumpUntilIdle(); }
    // Animation ticks, each one a WM_TIMER of the table's timer.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) kwt::support::Tick();
    }
    // Mouse input at client coordinates of the table window, pumped through.
    void Press(int x, int y) { kwt::support::PressAt(tableWindow, x, y); }
    void Release(int x, int y) { kwt::support::ReleaseAt(tableWindow, x, y); }
    void MoveTo(int x, int y) { kwt::support::MoveTo(tableWindow, x, y); }
    void Click(int x, int y) { Press(x, y); Release(x, y); }
    void DoubleClick(int x, int y) { kwt::support::DoubleClickAt(tableWindow, x, y); }
    // Press on the card, move it to (toX, toY) in three pointer moves and
    // release it there.
    void Drag(const Card* card, int toX, int toY);
    // A menu command as the menu bar sends it to the frame.
    void Command(int id) { kwt::support::Command(id); }
    // Asks the program to update its menu as an opening popup does; answers
    // whether the item is greyed.
    bool IsGreyed(int id) { return kwt::support::MenuItemGreyed(id); }

    // Deals a new game by double-clicking the empty table and lets the four
    // starters arrive.
    void DealNewGame();
    // Replaces the dealt cards by a position (ids of the dealt deck are kept
    // per name), lays every pile out and repaints.
    void Arrange(const Position& position);

    // Centre of a pile, in client coordinates.
    static int CentreX(const Pile* pile) { return (pile->left + pile->right) / 2; }
    static int CentreY(const Pile* pile) { return (pile->top + pile->bottom) / 2; }

    COLORREF Pixel(int x, int y) { return kwt::support::PixelAt(tableWindow, x, y); }  // as painted
    // How many pixels of exactly the colour lie inside the rectangle, a few
    // pixels in from its edge (clear of pile outlines).
    int CountColour(const RECT& rect, COLORREF colour);

    HWND frame = nullptr;
    HWND tableWindow = nullptr;

private:
    std::optional<kwt::support::ScratchDirectory> directory_;
};
