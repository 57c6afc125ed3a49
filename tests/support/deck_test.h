// The words of a table fixture for a game's deck of 52 records: a test
// class derives from DeckTest<theGamesDeck>, and its cases write cards by
// name (C("KS")), piles as names and counts, and SOUND() for the table's
// invariants. The names are those of cards.h.
#pragma once

#include "support/cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kwt::support {

template <Card (&Deck)[52]>
class DeckTest : public ::testing::Test {
public:
    // The deck record of a card name: face 2-9, T, J, Q, K, A; suit D, H, C, S.
    static Card* C(const char* name) { return FindCard(Deck, 52, name); }
    static std::string Name(const Card* card) { return CardName(card); }
    // The pile's cards bottom to top.
    static std::vector<std::string> Names(const Pile* pile) { return PileNames(pile); }
    static int Count(const Pile* pile) { return PileCount(pile); }
    static std::string Invariants() { return TableInvariants(); }  // "" when the table is sound
};

}  // namespace kwt::support

#define SOUND() EXPECT_EQ(Invariants(), "")
