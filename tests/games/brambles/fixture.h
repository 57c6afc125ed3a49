// The running Brambles program for the tests (support/game_program.h):
// InitApplication with the program's own resources on Qt's offscreen
// platform, in a fresh current directory, with the animation clock in the
// test's hands.
//
// Positions are laid out one line per pile, bottom to top:
//   Arrange();
//   Deal(Foundation(0), {"7H"});          // the starter: base rank Seven
//   Deal(Reserve(), {"9C", "5D"});
//   Deal(Tableau(0), {"6S"});
// Arrange() puts a fresh, unshuffled deck on the table with every card in no
// pile, so a card is found by its name ("KS", "TD", "AH"). Every test checks
// the table's invariants at the end.
#pragma once

#include "brambles.h"

#include "support/deck_test.h"
#include "support/game_program.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

class BramblesTest : public kwt::support::GameProgram<kwt::support::DeckTest<bramblesDeck>> {
public:
    void BeforeStart() override;
    void TearDown() override;
    // The settings file the program finds in its directory at start-up.
    virtual std::string InitialSettings() { return ""; }

    // ---- Positions ----
    void Arrange();
    void Deal(Pile* pile, std::initializer_list<const char*> names);
    // A table in play with nothing for automatic play to do: base rank Seven
    // (7H on foundation 1), a reserve of one (9C) and the four tableau piles
    // holding KS, KH, KC, KD. Each test adds its stock and waste.
    void QuietTable();
    // Every card not yet in a pile goes onto the pile, in deck order.
    void DealRest(Pile* pile);
    // After NewDeal: the named cards become the top of the stock, the first
    // name the very top (the first card dealt); the rest keep the deal's order.
    void StackStock(std::initializer_list<const char*> fromTop);

    void SetSpeed(int speed);

    // ---- Where the pointer goes, client coordinates of the table ----
    static POINT Centre(const Card* card);
    static POINT Centre(const Pile* pile);

    // ---- The menu as the player sees it ----
    // Opens the Game popup (its items are set as it opens) and closes it again.
    void OpenGameMenu();
    bool MenuItemEnabled(UINT command);
    void ChooseMenuItem(UINT command);

    HCURSOR PointerShape();
    static std::string LabelText();
};

// Card names, bottom to top: {"7H", "8H"}.
using CardNames = std::vector<std::string>;
