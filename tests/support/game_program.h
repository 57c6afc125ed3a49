// The program fixture of a game's tests: the game's whole program started
// in-process (program.h) in a scratch directory of its own, its splash taken
// away as the splash's own timer does it, and its animation clock held, so
// that the table moves only when the test calls Tick() and no real tick can
// slip in between two steps. The table's invariants are checked at the end
// of every test, then the program is stopped.
//
// Base gives the fixture its words for the game's table (a DeckTest of the
// game's deck, or the game's rules fixture); the program's start and stop
// take the place of Base's own SetUp and TearDown, which do not run.
//   class OldHarborProgram : public kwt::support::GameProgram<OldHarborTest> { ... };
//
// Input goes to the table window at its client coordinates, pumped through.
#pragma once

#include "support/cards.h"
#include "support/program.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

namespace kwt::support {

template <class Base = ::testing::Test>
class GameProgram : public Base {
protected:
    void SetUp() override
    {
        directory_.emplace("program");
        ASSERT_FALSE(directory_->Path().empty());
        BeforeStart();
        if (this->HasFatalFailure()) return;
        ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
        PumpUntilIdle();
        frame = Frame();
        window = TableWindow();
        ASSERT_TRUE(IsWindow(frame) && IsWindow(window));
        ASSERT_EQ(frame, GetActiveWindow()) << "the table's timer reaches the game only while the frame is active";
        // The splash covers the middle of the table, and a disabled window
        // takes the clicks there.
        if (FindSplash()) {
            ASSERT_TRUE(EndSplash());
        }
        PumpUntilIdle();
        ASSERT_TRUE(HoldAnimationClock());
        PumpUntilIdle();
    }

    void TearDown() override
    {
        if (!this->HasFatalFailure()) {
            EXPECT_EQ(TableInvariants(), "");
        }
        if (IsWindow(frame)) DestroyWindow(frame);
        StopProgram();
        directory_.reset();
    }

    // Runs in the scratch directory, the current one, just before the start:
    // a fixture writes the settings file the program finds there, or sets
    // the game module's state a fresh program starts with.
    virtual void BeforeStart() {}

    // ---- The clock ----
    // Animation ticks, each one the table's timer made due and the queue run.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(kwt::support::Tick()) << "the table has no animation timer";
        }
    }
    // Runs everything queued, painting included; no tick.
    void Pump() { PumpUntilIdle(); }

    // ---- Input at client coordinates of the table ----
    void Press(int x, int y) { PressAt(window, x, y); }
    void Release(int x, int y) { ReleaseAt(window, x, y); }
    void MoveTo(int x, int y) { kwt::support::MoveTo(window, x, y); }
    void Click(int x, int y) { ClickAt(window, x, y); }
    void RightClick(int x, int y) { RightClickAt(window, x, y); }
    void DoubleClick(int x, int y) { DoubleClickAt(window, x, y); }
    void Press(POINT at) { Press(at.x, at.y); }
    void Release(POINT at) { Release(at.x, at.y); }
    void MoveTo(POINT at) { MoveTo(at.x, at.y); }
    void Click(POINT at) { Click(at.x, at.y); }
    void RightClick(POINT at) { RightClick(at.x, at.y); }
    void DoubleClick(POINT at) { DoubleClick(at.x, at.y); }
    // Press at from, move to to in even steps, release there.
    void Drag(POINT from, POINT to, int steps = 4) { DragAlong(window, from, to, steps); }

    // ---- The menu and the picture ----
    // A menu command as the menu bar sends it to the frame.
    void Command(int id) { kwt::support::Command(id); }
    // Whether the item is greyed once the frame has set up its popup.
    bool MenuItemGreyed(int id) { return kwt::support::MenuItemGreyed(id); }
    // A pixel of the table as painted.
    COLORREF Pixel(int x, int y) { return PixelAt(window, x, y); }

    HWND frame = NULL;
    HWND window = NULL;  // the table

private:
    std::optional<ScratchDirectory> directory_;
};

}  // namespace kwt::support
