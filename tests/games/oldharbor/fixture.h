// A table of Old Harbor for the rules' tests: the game's fifteen piles laid
// out for a 1024 x 768 screen, the game's deck with card id i in record i, and
// every card in no pile, so that a case lays out exactly the cards it needs
// with one line per pile, bottom to top:
//   Deal(Col(1), {"9H", "8S", "7D"});
//   Deal(Fnd(1), {"AC", "2C"});
// Tick() is one timer tick as the program runs it (the animation step, then
// the game's timed work), without painting. Every case checks the table's
// invariants at the end, and the undo history must have freed every block.
#pragma once

#include "oldharbor.h"

#include "engine/engine.h"

#include "support/deck_test.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A position: pile index and its cards, bottom to top.
using Layout = std::vector<std::pair<int, std::vector<const char*>>>;

constexpr int R = ReservePile;
constexpr int F1 = FirstFoundation, F2 = F1 + 1, F3 = F1 + 2, F4 = F1 + 3;
constexpr int C1 = FirstColumn, C2 = C1 + 1, C3 = C1 + 2, C4 = C1 + 3, C5 = C1 + 4, C6 = C1 + 5, C7 = C1 + 6,
              C8 = C1 + 7, C9 = C1 + 8;

class OldHarborTest : public kwt::support::DeckTest<oldHarborDeck> {
protected:
    static constexpr int ScreenWidth = 1024;
    static constexpr int ScreenHeight = 768;
    static constexpr int ScreenAreaBottom = 698;

    void SetUp() override;
    void TearDown() override;

    static Pile* Col(int n) { return Column(n - 1); }         // columns 1 to 9
    static Pile* Fnd(int n) { return Foundation(n - 1); }     // foundations 1 to 4

    // Puts the named cards on top of the pile, bottom to top, laid out in place.
    void Deal(Pile* pile, std::initializer_list<const char*> names);
    void Lay(const Layout& layout);
    // The four foundations from the Ace up to the given cards: "QH KD KC JS".
    void Foundations(const char* tops);
    // The pile's cards bottom to top: "9H 8S 7D"; "" when empty.
    static std::string Names(const Pile* pile) { return kwt::support::PileText(pile); }
    // Entries in the undo history.
    static int UndoDepth() { return kwt::support::UndoDepth(); }
    // The whole position, one pile a line, for comparing two positions.
    static std::string Position();

    void Tick();
    // Ticks until nothing is pending (no deal, column move or automatic play
    // and no card moving); the number of ticks, or -1 after limit ticks.
    int TickUntilSettled(int limit = 500);

    // A left press and release on the card's visible corner, through the hooks.
    void Press(Card* card);
    void Press(int x, int y);
    static LPARAM PointOn(const Card* card);

    int blocksAtStart = 0;
};

