/*
 * Brings the game's global table, deck and move state to one known start before a case, and
 * supplies the steps the cases are written in. SetUp clears the globals, builds the piles and
 * leaves the cards unlinked; the layout helpers then link named cards and place them without
 * animation. Tick moves time on by hand, and TearDown checks the result and the history's memory.
 */
#include "fixture.h"

#include "render/animate.h"
#include "render/drag.h"
#include "shell/game.h"

#include "support/cards.h"

#include <cstring>

using namespace kwt::support;

void OldHarborTest::SetUp()
{
    std::memset(&table, 0, sizeof table);
    std::memset(&cardShow, 0, sizeof cardShow);
    std::memset(oldHarborDeck, 0, sizeof oldHarborDeck);
    ClearUndo();
    FailAllocationAfter(-1);
    ApplyColourSchemeHook = nullptr;
    SeedRandom(12345);

    dealState = 0;
    stepDelay = 0;
    dealRow = dealColumn = 0;
    peekCard = selectedCard = nullptr;
    targetPile = nullptr;
    moveSource = moveTarget = parkColumn = nullptr;
    parkPhase = 0;
    endTicks = 0;

    table.speed = SpeedNoAnimation;
    table.stateFlags = MovingOnTop;
    table.cardWidth = 72;
    table.cardHeight = 100;
    table.clientRect = {0, 0, ScreenWidth, ScreenAreaBottom};
    BuildTable(ScreenWidth, ScreenHeight, ScreenAreaBottom);
    for (int i = 0; i < 52; ++i) {
        oldHarborDeck[i].id = i;
        // Zero is the index of a real pile, so a cleared record has to be marked as lying in none.
        oldHarborDeck[i].pileIndex = -1;
    }
    table.cards = oldHarborDeck;
    table.cardCount = 52;
    // Counted last, so that TearDown compares against the finished table with an empty history.
    blocksAtStart = BlocksInUse();
}

void OldHarborTest::TearDown()
{
    SOUND();
    table.dragCard = nullptr;
    // The history must be emptied before the count, or its live entries would look like leaks.
    ClearUndo();
    EXPECT_EQ(BlocksInUse(), blocksAtStart) << "an undo snapshot leaked or was freed twice";
    StopCardShow();
}

void OldHarborTest::Deal(Pile* pile, std::initializer_list<const char*> names)
{
    DealCards(oldHarborDeck, 52, pile, names);
    SOUND();
}

void OldHarborTest::Lay(const Layout& layout)
{
    for (const auto& [pile, names] : layout) {
        for (const char* name : names) LinkCard(C(name), &oldHarborPiles[pile], 0);
        LayoutPile(&oldHarborPiles[pile], LayoutInPlace);
    }
    SOUND();
}

void OldHarborTest::Foundations(const char* tops)
{
    static const char faces[] = "A23456789TJQK";
    for (int n = 0; n < 4; ++n) {
        // Each card takes three characters, so all four must be named: in "QH KD KC JS" the fourth
        // is read at 9 and 10.
        const char face = tops[n * 3], suit = tops[n * 3 + 1];
        for (const char* f = faces; *f; ++f) {
            char name[3] = {*f, suit, 0};
            LinkCard(C(name), Fnd(n + 1), 0);
            // The test follows the link, so the named card is included: "JS" lays eleven spades.
            if (*f == face) break;
        }
        LayoutPile(Fnd(n + 1), LayoutInPlace);
    }
}

std::string OldHarborTest::Position()
{
    std::string position;
    for (int i = 0; i < OldHarborPileCount; ++i) position += std::to_string(i) + ": " + Names(&oldHarborPiles[i]) + "\n";
    return position;
}

void OldHarborTest::Tick()
{
    AdvanceMotions();
    RunTimedWork();
}

int OldHarborTest::TickUntilSettled(int limit)
{
    for (int ticks = 0; ticks < limit; ++ticks) {
        bool pending = (dealState & BusyStates) || (table.stateFlags & MotionsRunning);
        // A card may still be marked as arriving when no motion runs, and that counts as pending
        // too.
        for (int i = 0; i < table.cardCount && !pending; ++i) pending = (table.cards[i].flags & CardArriving) != 0;
        if (!pending) return ticks;
        Tick();
    }
    return -1;
}

LPARAM OldHarborTest::PointOn(const Card* card)
{
    // The top left corner of a card shows even when cards lie above it: the
    // columns fan downwards and the reserve to the right.
    return MAKELPARAM(card->x + 10, card->y + 10);
}

void OldHarborTest::Press(Card* card)
{
    LPARAM point = PointOn(card);
    GameLButtonDown(nullptr, CardFromPoint(point), point);
    // The press may have picked the card up; dropping it at the same point completes the click.
    if (table.dragCard) EndCardDrag(nullptr, point);
}

void OldHarborTest::Press(int x, int y)
{
    LPARAM point = MAKELPARAM(x, y);
    GameLButtonDown(nullptr, CardFromPoint(point), point);
    if (table.dragCard) EndCardDrag(nullptr, point);
}
