/*
 * Resets the engine's global state before each test and points table at the fixture's own deck and
 * piles. TearDown checks the table once more, clears the undo history and compares the blocks in
 * use with the count SetUp took.
 */
#include "fixture.h"

#include "support/cards.h"

#include <cstring>

using namespace kwt::support;

void EngineTest::SetUp()
{
    std::memset(&table, 0, sizeof table);
    std::memset(&cardShow, 0, sizeof cardShow);
    std::memset(deck, 0, sizeof deck);
    std::memset(piles, 0, sizeof piles);
    ClearUndo();
    FailAllocationAfter(-1);
    ApplyColourSchemeHook = nullptr;
    GetClientRectHook = nullptr;
    SeedRandom(12345);

    table.speed = SpeedNoAnimation;
    table.stateFlags = MovingOnTop;
    table.cardWidth = 72;
    table.cardHeight = 100;
    for (int i = 0; i < 52; ++i) {
        deck[i].id = i;
        deck[i].pileIndex = -1;
    }
    table.cards = deck;
    table.cardCount = 52;
    table.piles = piles;
    table.pileCount = 0;
    // Counted after ClearUndo, so blocks held by earlier history do not enter the baseline.
    blocksAtStart = BlocksInUse();
}

void EngineTest::TearDown()
{
    SOUND();
    // Must come before the count, because history still held would look like a leak.
    ClearUndo();
    EXPECT_EQ(BlocksInUse(), blocksAtStart) << "an engine block leaked or was freed twice";
    FailAllocationAfter(-1);
    ApplyColourSchemeHook = nullptr;
    GetClientRectHook = nullptr;
}

Pile* EngineTest::AddPile(int left, int top, int right, int bottom, DWORD cardFlags, DWORD flags)
{
    EXPECT_LT(table.pileCount, MaxPiles);
    Pile* pile = &piles[table.pileCount++];
    SetPile(pile, left, top, right, bottom, flags, cardFlags);
    return pile;
}

void EngineTest::Deal(Pile* pile, std::initializer_list<const char*> names)
{
    DealCards(deck, 52, pile, names);
    SOUND();
}

void EngineTest::Clear(Pile* pile)
{
    while (pile->first) LinkCard(GetPileTop(pile), nullptr, 0);
}
