// A table with a 52-card deck and a few piles, for the engine's tests.
//
// The deck's record i holds card id i and starts in no pile, so a card is
// found by its name ("KS", "TD", "AH") and placed with one line per pile:
//   Pile* waste = AddPile(100, 0, 176, 104);
//   Deal(waste, {"KS", "QH", "7C"});     // bottom to top, laid out in place
// The animation step is the renderer's own (AdvanceMotions), without painting.
// Every test checks the table's invariants after its operations (SOUND) and
// once more at the end, and the history must have freed every block by then.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "render/animate.h"
#include "support/cards.h"

class EngineTest : public ::testing::Test {
protected:
    static constexpr int MaxPiles = 12;

    void SetUp() override;
    void TearDown() override;

    // A pile with the given rectangle; the rest of its fields start at zero
    // apart from cardFlags, which default to a visible, pickable face.
    Pile* AddPile(int left, int top, int right, int bottom,
                  DWORD cardFlags = CardVisible | CardPickable, DWORD flags = 0);
    // Puts the named cards on top of the pile, bottom to top, and lays it out.
    void Deal(Pile* pile, std::initializer_list<const char*> names);
    // Returns every card of the pile to no pile.
    void Clear(Pile* pile);
    // The deck record of a card name: face 2-9, T, J, Q, K, A; suit D, H, C, S.
    Card* C(const char* name) { return kwt::support::FindCard(deck, 52, name); }
    static std::string Name(const Card* card) { return kwt::support::CardName(card); }
    // The pile's cards bottom to top, as names.
    static std::vector<std::string> Names(const Pile* pile) { return kwt::support::PileNames(pile); }

    static std::string Invariants() { return kwt::support::TableInvariants(); }  // empty when the table is sound

    Card deck[52];
    Pile piles[MaxPiles];
    int blocksAtStart = 0;
};

#define SOUND() EXPECT_EQ(Invariants(), "")
