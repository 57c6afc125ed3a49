// The running Brambles program for the tests.
#include "fixture.h"

#include "engine/cardshow.h"
#include "engine/layout.h"
#include "engine/random.h"
#include "engine/undo.h"
#include "shell/about.h"
#include "shell/main.h"

#include "support/cards.h"
#include "support/scratch.h"

#include "testing/testing.h"

#include <string.h>

using namespace kwt::support;

// Runs before the program starts, so the settings file must be written here to be found. The
// program's globals live as long as the test process, and what an earlier test left in them is
// cleared. The fixed seed makes the shuffles repeatable.
void BramblesTest::BeforeStart()
{
    if (!InitialSettings().empty()) WriteFile("BRAMBLES.INI", InitialSettings());
    // A fresh program starts with the module's state at zero.
    dealState = 0;
    stepDelay = stepCount = 0;
    selectedCard = NULL;
    targetPile = NULL;
    endTicks = 0;
    memset(&cardShow, 0, sizeof cardShow);
    ClearUndo();
    SeedRandom(20240611);
}

void BramblesTest::TearDown()
{
    GameProgram::TearDown();
    ClearUndo();
}

// ---- Positions ----

void BramblesTest::Arrange()
{
    ReleaseDeck();
    CreateDeck(bramblesDeck, 52, CardPickable, NULL);
    // A pile index of -1 marks a card as being in no pile; DealRest picks its cards by that mark.
    for (Card& card : bramblesDeck) {
        card.prev = card.next = NULL;
        card.pileIndex = -1;
    }
    // A split card belongs to the previous position and would point at a card that is no longer on
    // the pile.
    for (Pile& pile : bramblesPiles) pile.splitCard = NULL;
    ClearUndo();
    dealState = 0;
    stepDelay = stepCount = 0;
    selectedCard = NULL;
    targetPile = NULL;
    SetLabelText(StockLabel(), "O");
    InvalidateRgn(window, NULL, FALSE);
}

void BramblesTest::Deal(Pile* pile, std::initializer_list<const char*> names)
{
    DealCards(bramblesDeck, 52, pile, names);
    SOUND();
}

// Automatic play stays idle because no card shown is a Seven or the 8H that the 7H waits for, and
// no tableau pile is empty for the reserve to fill.
void BramblesTest::QuietTable()
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    Deal(Reserve(), {"9C"});
    Deal(Tableau(0), {"KS"});
    Deal(Tableau(1), {"KH"});
    Deal(Tableau(2), {"KC"});
    Deal(Tableau(3), {"KD"});
}

void BramblesTest::DealRest(Pile* pile)
{
    for (Card& card : bramblesDeck)
        if (card.pileIndex < 0) LinkCard(&card, pile, 0);
    LayoutPile(pile, LayoutInPlace);
}

// Renames the cards where they lie: only the ids change, while links, positions and flags stay.
// With A B C D from the bottom and B named, D's place becomes B, C's becomes D and B's becomes C,
// giving A C D B. Each name must be on the stock and given once, or the walk runs past the bottom
// card.
void BramblesTest::StackStock(std::initializer_list<const char*> fromTop)
{
    std::vector<int> wanted;
    for (const char* name : fromTop) wanted.push_back(C(name)->id);
    // The other ids keep their order below the named ones.
    std::vector<int> rest;
    for (Card* card = Stock()->first; card; card = card->next) {
        bool named = false;
        for (int id : wanted) named = named || id == card->id;
        if (!named) rest.push_back(card->id);
    }
    Card* card = GetPileTop(Stock());
    for (int id : wanted) {
        card->id = id;
        card = card->prev;
    }
    for (auto id = rest.rbegin(); id != rest.rend(); ++id) {
        card->id = *id;
        card = card->prev;
    }
}

// ---- The clock ----

void BramblesTest::SetSpeed(int speed)
{
    table.speed = speed;
}

// ---- Input ----

POINT BramblesTest::Centre(const Card* card)
{
    return POINT{card->x + 36, card->y + 50};
}

POINT BramblesTest::Centre(const Pile* pile)
{
    return POINT{(pile->left + pile->right) / 2, (pile->top + pile->bottom) / 2};
}

// ---- The menu ----

using kwt::testing::MenuItemState;

void BramblesTest::OpenGameMenu()
{
    ASSERT_TRUE(kwt::testing::OpenMenuPopup(frame, 0));
}

bool BramblesTest::MenuItemEnabled(UINT command)
{
    OpenGameMenu();
    MenuItemState state = kwt::testing::ShownMenuItemState(frame, 0, command);
    EXPECT_NE(state, MenuItemState::Missing) << "no menu item " << command;
    return state == MenuItemState::Enabled;
}

// Fails on a missing or greyed item, so a test can't choose what the player could not. A failed
// ASSERT leaves only this helper; the test goes on.
void BramblesTest::ChooseMenuItem(UINT command)
{
    OpenGameMenu();
    MenuItemState state = kwt::testing::ShownMenuItemState(frame, 0, command);
    ASSERT_NE(state, MenuItemState::Missing) << "no menu item " << command;
    ASSERT_EQ(state, MenuItemState::Enabled) << "menu item " << command << " is greyed";
    ASSERT_TRUE(kwt::testing::TriggerMenuItem(frame, 0, command));
    PumpUntilIdle();
}

HCURSOR BramblesTest::PointerShape()
{
    return GetCursor();
}

std::string BramblesTest::LabelText()
{
    const char* text = StockLabel()->text;
    return text ? text : "";
}
