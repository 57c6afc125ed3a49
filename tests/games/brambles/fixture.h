// The running Brambles program for the tests: InitApplication with the
// program's own resources on Qt's offscreen platform, in a fresh current
// directory, with the animation clock in the test's hands.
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
#include "support/program.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class BramblesTest : public kwt::support::DeckTest<bramblesDeck> {
public:
    void SetUp() override;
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

    // ---- The clock ----
    void Tick(int count = 1);
    void SetSpeed(int speed);

    // ---- Input through the platform layer, client coordinates of the table ----
    static POINT Centre(const Card* card);
    static POINT Centre(const Pile* pile);
    void Press(POINT at) { kwt::support::PressAt(window, at.x, at.y); }
    void Release(POINT at) { kwt::support::ReleaseAt(window, at.x, at.y); }
    void MoveTo(POINT at) { kwt::support::MoveTo(window, at.x, at.y); }
    void Click(POINT at) { kwt::support::ClickAt(window, at.x, at.y); }
    void RightClick(POINT at) { kwt::support::RightClickAt(window, at.x, at.y); }
    void DoubleClick(POINT at) { kwt::support::DoubleClickAt(window, at.x, at.y); }
    // Press on from, move in a few steps to to, release there.
    void Drag(POINT from, POINT to) { kwt::support::DragAlong(window, from, to, 4); }

    // ---- The menu as the player sees it ----
    // Opens the Game popup (its items are set as it opens) and closes it again.
    void OpenGameMenu();
    bool MenuItemEnabled(UINT command);
    void ChooseMenuItem(UINT command);

    HCURSOR PointerShape();
    static std::string LabelText();

    HWND frame = NULL;
    HWND window = NULL;
    std::optional<kwt::support::ScratchDirectory> directory;
};

// Card names, bottom to top: {"7H", "8H"}.
using CardNames = std::vector<std::string>;
