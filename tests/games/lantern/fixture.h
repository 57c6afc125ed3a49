// The Lantern Night table on its own, without windows, for the rules tests.
//
// The module's own deck, piles and labels are laid out for a 640-pixel screen
// with 72 x 100 cards; the deck's record i holds card id i and starts in no
// pile, so a position is written one line per pile, bottom card first:
//   Deal(Stock(), {"3S", "5C"});          // 5C on top, face up
//   Deal(Foundation(0), {"JS", "QD"});
// Cards that no line names lie in no pile. Every test checks the table's
// invariants at the end.
#pragma once

#include "lantern.h"

#include "support/deck_test.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

class LanternTest : public kwt::support::DeckTest<lanternDeck> {
public:
    void SetUp() override;
    void TearDown() override;

    // Puts the named cards on top of the pile, bottom to top, and lays it out;
    // the stock then shows its top card face up.
    void Deal(Pile* pile, std::initializer_list<const char*> names);
    // Rearranges the stock so that its top cards are the named ones, the last
    // name on top, by exchanging card identities with the cards now there.
    static void PutOnTopOfStock(std::initializer_list<const char*> names);

    // One animation tick without painting, then the game's timed work.
    static void Tick();
    static std::string LabelText(int label);  // "" when the label has none
    static std::string LabelText(const Label* label) { return LabelText(int(label - lanternLabels)); }
};

