// The real Lantern Night program for the tests (support/game_program.h),
// started in-process through its own start-up code (InitApplication with its
// resource script) on Qt's offscreen platform and driven through the platform
// layer: real mouse events, window messages, menu commands and message boxes.
// The animation clock is held, so every test steps the table tick by tick.
#pragma once

#include "fixture.h"

#include "support/deck_test.h"
#include "support/game_program.h"

#include <windows.h>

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

class LanternProgram : public kwt::support::GameProgram<kwt::support::DeckTest<lanternDeck>> {
public:
    // Press on the card, move it to (toX, toY) in three pointer moves and
    // release it there.
    void Drag(const Card* card, int toX, int toY);

    // Deals a new game by double-clicking the empty table and lets the four
    // starters arrive.
    void DealNewGame();
    // Replaces the dealt cards by a position (ids of the dealt deck are kept
    // per name), lays every pile out and repaints.
    void Arrange(const Position& position);

    // Centre of a pile, in client coordinates.
    static int CentreX(const Pile* pile) { return (pile->left + pile->right) / 2; }
    static int CentreY(const Pile* pile) { return (pile->top + pile->bottom) / 2; }

    // How many pixels of exactly the colour lie inside the rectangle, a few
    // pixels in from its edge (clear of pile outlines).
    int CountColour(const RECT& rect, COLORREF colour);
};
