/*
 * Puts the module's own deck, piles and labels into a known state before each rules test and
 * checks them afterwards. SetUp wipes the shared globals, builds the table and offers the deck
 * with its cards in no pile. A test then deals a position, and Tick moves motions and timed work
 * on by one step. Since these globals outlive a test, both ends clear the undo history and label
 * texts.
 */
#include "fixture.h"

#include "engine/cardshow.h"
#include "engine/invariants.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/random.h"
#include "engine/undo.h"
#include "render/animate.h"

#include "support/cards.h"

#include <cstring>
#include <utility>

using namespace kwt::support;

static void FreeLabelTexts()
{
    for (Label& label : lanternLabels) SetLabelText(&label, NULL);
}

void LanternTest::SetUp()
{
    ClearUndo();
    FreeLabelTexts();
    std::memset(&table, 0, sizeof table);
    std::memset(&cardShow, 0, sizeof cardShow);
    std::memset(lanternDeck, 0, sizeof lanternDeck);
    // These variables lie outside the table record, so the memset above does not reach them.
    dealState = 0;
    stepDelay = 0;
    stepCount = 0;
    selectedCard = NULL;
    targetPile = NULL;
    endTicks = 0;
    SeedRandom(2024);

    table.speed = SpeedNoAnimation;
    table.stateFlags = MovingOnTop;
    // The card size must be set before BuildTable, which lays out the piles for it.
    table.cardWidth = 72;
    table.cardHeight = 100;
    BuildTable(640);
    for (int i = 0; i < 52; ++i) {
        lanternDeck[i].id = i;
        lanternDeck[i].pileIndex = -1;
    }
    table.cards = lanternDeck;
    table.cardCount = 52;
}

void LanternTest::TearDown()
{
    // The invariants are checked before the cleanup changes the state the test left behind.
    SOUND();
    StopCardShow();
    ClearUndo();
    FreeLabelTexts();
}

void LanternTest::Deal(Pile* pile, std::initializer_list<const char*> names)
{
    DealCards(lanternDeck, 52, pile, names);
    if (pile == Stock()) ShowStockTop();
}

void LanternTest::PutOnTopOfStock(std::initializer_list<const char*> names)
{
    std::vector<const char*> fromTop(names);
    Card* place = GetPileTop(Stock());
    for (auto it = fromTop.rbegin(); it != fromTop.rend() && place; ++it, place = place->prev) {
        Card* holder = C(*it);
        // Exchanging ids leaves the links alone and keeps each card unique. Names are taken last
        // to first: with {"3S", "5C"}, 5C goes to the top card and 3S to the one below.
        std::swap(holder->id, place->id);
    }
}

void LanternTest::Tick()
{
    AdvanceMotions();
    RunTimedWork();
}

std::string LanternTest::LabelText(int label)
{
    const char* text = lanternLabels[label].text;
    // A std::string must not be built from a null pointer.
    return text ? text : "";
}
