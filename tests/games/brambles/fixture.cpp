// The running Brambles program for the tests.
#include "fixture.h"

#include "engine/cardshow.h"
#include "engine/layout.h"
#include "engine/random.h"
#include "engine/undo.h"
#include "shell/about.h"
#include "shell/main.h"

#include "support/cards.h"
#include "support/program.h"

#include "testing.h"

#include <string.h>

#include <fstream>

using namespace kwt::support;

void BramblesTest::SetUp()
{
    directory.emplace("brambles");
    ASSERT_FALSE(directory->Path().empty());
    if (!InitialSettings().empty()) std::ofstream("BRAMBLES.INI") << InitialSettings();

    // A fresh program starts with the module's state at zero.
    dealState = 0;
    stepDelay = stepCount = 0;
    selectedCard = NULL;
    targetPile = NULL;
    endTicks = 0;
    memset(&cardShow, 0, sizeof cardShow);
    ClearUndo();
    SeedRandom(20240611);

    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    frame = Frame();
    window = TableWindow();
    ASSERT_TRUE(IsWindow(frame) && IsWindow(window));
    ASSERT_EQ(frame, GetActiveWindow());
    // The splash goes as its own timer would take it away: it covers the
    // middle of the table, and a disabled window takes the clicks there.
    if (FindSplash()) {
        ASSERT_TRUE(EndSplash());
    }
    PumpUntilIdle();
    // The real clock stops; ticks come only from Tick().
    ASSERT_TRUE(HoldAnimationClock());
    PumpUntilIdle();
}

void BramblesTest::TearDown()
{
    SOUND();
    if (IsWindow(frame)) DestroyWindow(frame);
    StopProgram();
    ClearUndo();
    directory.reset();
}

// ---- Positions ----

void BramblesTest::Arrange()
{
    ReleaseDeck();
    CreateDeck(bramblesDeck, 52, CardPickable, NULL);
    for (Card& card : bramblesDeck) {
        card.prev = card.next = NULL;
        card.pileIndex = -1;
    }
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

void BramblesTest::Tick(int count)
{
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(kwt::support::Tick());
    }
}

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
