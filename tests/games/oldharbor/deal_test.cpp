// The Old Harbor table, the deal and the idle table.
#include "fixture.h"

#include "shell/game.h"

namespace {

// Cases for the table's geometry, the deal and the idle card show, run on the bare fixture without
// a window. Time passes only through Tick, so the tick counts are exact.
class OldHarborDeal : public OldHarborTest {
protected:
    // Ticks until the deal is over; the number of ticks, or -1.
    int TicksToDeal(int limit = 2000)
    {
        // The state is read before each tick, so a table with no deal running gives 0 and the
        // count excludes the tick that would follow the last step.
        for (int ticks = 0; ticks < limit; ++ticks) {
            if (!(dealState & (DealColumns | DealReserve))) return ticks;
            Tick();
        }
        return -1;
    }
};

struct Rect {
    int left, top, right, bottom;
};

Rect RectOf(const Pile* pile)
{
    return {pile->left, pile->top, pile->right, pile->bottom};
}

bool operator==(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// googletest prints a failed comparison through this, so a wrong rectangle shows its four edges
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// ---- The table ----

TEST_F(OldHarborDeal, FifteenPilesAcrossA1024PixelScreen)
{
    ASSERT_EQ(oldHarborPiles, table.piles);
    ASSERT_EQ(15, table.pileCount);
    // c = (1024 - 504 - 16) / 6 = 84, s = (1024 - 648) / 10 = 37.
    EXPECT_EQ((Rect{0, 598, 72, 698}), RectOf(Deck()));
    // One gap c, then the reserve's 216 pixels: 84 + 216 = 300. A second gap puts the first
    // foundation at 384.
    EXPECT_EQ((Rect{84, 20, 300, 124}), RectOf(Reserve()));
    // The step is a foundation's width plus c, 76 + 84 = 160.
    const int foundationLefts[] = {384, 544, 704, 864};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ((Rect{foundationLefts[n - 1], 20, foundationLefts[n - 1] + 76, 124}), RectOf(Fnd(n))) << n;
    for (int n = 1; n <= 9; ++n) {
        // A card's width and a gap make a step of 109, so column 9 starts at 909 and ends at 981.
        // The division that gives s drops a remainder of 6, which stays as extra room at the right
        // edge.
        int left = 37 + (n - 1) * (72 + 37);
        EXPECT_EQ((Rect{left, 144, left + 72, 768}), RectOf(Col(n))) << n;
    }
    EXPECT_EQ(1024 - 84, Fnd(4)->right) << "the last gap runs to the right edge";
}

TEST_F(OldHarborDeal, EachPileLaysItsCardsOutAsItsRoleAsks)
{
    EXPECT_EQ(PileHideCovered, Deck()->flags);
    EXPECT_EQ(CardVisible | CardFaceDown, Deck()->cardFlags);
    EXPECT_EQ(PileSunken, Reserve()->flags);
    EXPECT_EQ(CardVisible | CardPickable, Reserve()->cardFlags);
    EXPECT_EQ(23, Reserve()->fanX);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(PileHideCovered | PileRaised, Fnd(n)->flags);
        EXPECT_EQ(CardVisible | CardPickable, Fnd(n)->cardFlags) << "cards can come back from a foundation";
    }
    for (int n = 1; n <= 9; ++n) {
        const Pile* column = Col(n);
        EXPECT_EQ(0u, column->flags);
        EXPECT_EQ(CardVisible | CardPickable, column->cardFlags);
        EXPECT_EQ(20, column->fanY);
        // The slack is what lets a squeezed column end one pixel below the screen, as the squeeze
        // case further down measures.
        EXPECT_EQ(1, column->fitSlackY);
        EXPECT_EQ(6, column->dropInsetX);
        EXPECT_EQ(0, column->fanX);
    }
}

struct ScreenCase {
    int width;
    int firstColumn;   // left of column 1
    int gap;           // from one column to the next
    int reserveLeft;   // the top row's gap c
};

// With s = (width - 648) / 10 above zero, column 1 starts at s. Otherwise the gap is 0 and column
// 1 starts at (width - 648) / 2: 657 gives 4, 600 gives -24. The top row follows c = (width - 520)
// / 6, rounded towards zero: 800 gives 46, 500 gives -3.
const ScreenCase kScreens[] = {
    {1024, 37, 37, 84},
    {800, 15, 15, 46},
    {658, 1, 1, 23},      // s = 1: still a gap
    {657, 4, 0, 22},      // s = 0: the columns touch and are centred
    {648, 0, 0, 21},
    {600, -24, 0, 13},    // narrower than nine cards: past both edges
    {500, -74, 0, -3},    // the top row's gap is negative too; nothing is clamped
};

TEST_F(OldHarborDeal, TheColumnsTouchAndAreCentredWhenTheGapsVanish)
{
    for (const ScreenCase& c : kScreens) {
        // Height and area bottom differ on purpose: the columns must reach 600, while the deck
        // ends at 540 and so starts at 440.
        BuildTable(c.width, 600, 540);
        EXPECT_EQ(c.reserveLeft, Reserve()->left) << c.width;
        EXPECT_EQ(c.reserveLeft + 216, Reserve()->right) << c.width;
        // The gap is checked between piles too, because a negative c makes them overlap: at width
        // 500 the reserve ends at 213 and the first foundation starts at 210.
        EXPECT_EQ(Reserve()->right + c.reserveLeft, Fnd(1)->left) << c.width;
        EXPECT_EQ(Fnd(3)->right + c.reserveLeft, Fnd(4)->left) << c.width;
        for (int n = 1; n <= 9; ++n) {
            EXPECT_EQ(c.firstColumn + (n - 1) * (72 + c.gap), Col(n)->left) << c.width << " column " << n;
            EXPECT_EQ(600, Col(n)->bottom);
        }
        EXPECT_EQ((Rect{0, 440, 72, 540}), RectOf(Deck())) << c.width;
    }
}

TEST_F(OldHarborDeal, OnlyAColumnThatPassesTheScreenBottomIsSqueezed)
{
    // 28 cards would end at 146 + 27 x 20 + 100 = 786, past 768 + 1.
    for (int id = 0; id < 28; ++id) LinkCard(&oldHarborDeck[id], Col(1), 0);
    LayoutPile(Col(1), LayoutInPlace);
    // 768 + 1 - 100 = 669. The 27 steps share 669 - 146 = 523 pixels, a little over 19 each
    // instead of 20.
    EXPECT_EQ(669, GetPileTop(Col(1))->y) << "the top card ends at the screen's bottom plus one";
    EXPECT_EQ(146, Col(1)->first->y);
    // Strictly increasing tops mean that rounding the squeezed steps must not put two cards at the
    // same height.
    for (Card* card = Col(1)->first; card->next; card = card->next) EXPECT_LT(card->y, card->next->y);

    for (int id = 28; id < 31; ++id) LinkCard(&oldHarborDeck[id], Col(2), 0);
    LayoutPile(Col(2), LayoutInPlace);
    // Three cards at the full fan: 146 + 2 x 20 = 186, far above the bottom.
    EXPECT_EQ(186, GetPileTop(Col(2))->y) << "a column whose cards fit keeps its fan";
}

// ---- The deal ----

TEST_F(OldHarborDeal, DealDelayFollowsTheSpeed)
{
    // The speeds stand in pairs on both sides of each change, 102 and 103, 168 and 169, 199 and
    // 200, so a threshold that is off by one fails.
    const int cases[][2] = {{50, 6}, {102, 6}, {103, 4}, {168, 4}, {169, 2}, {199, 2}, {200, 0}};
    for (const auto& c : cases) {
        table.speed = c[0];
        EXPECT_EQ(c[1], DealDelay()) << "speed " << c[0];
    }
}

TEST_F(OldHarborDeal, AtSpeed200TheDealTakes54Ticks)
{
    NewDeal();
    EXPECT_EQ(DealColumns, dealState);
    EXPECT_EQ(52, Count(Deck()));
    EXPECT_EQ(0, CanUndo());
    // With a delay of 0 each tick takes one step: 1 + 2 + ... + 9 = 45 cards, then one tick that
    // only changes the state to the reserve.
    for (int tick = 1; tick <= 46; ++tick) Tick();
    EXPECT_EQ(DealReserve, dealState) << "45 column cards and the switch";
    EXPECT_EQ(7, Count(Deck()));
    EXPECT_EQ(0, Count(Reserve()));
    EXPECT_EQ(8, TicksToDeal()) << "7 reserve cards and the final step";
    EXPECT_EQ(0, dealState);

    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(n, Count(Col(n))) << "column " << n;
        // The first card lies 2 pixels inside the column's top of 144, and the reserve's cards are
        // inset by the same 2.
        int y = 146;
        for (Card* card = Col(n)->first; card; card = card->next, y += 20) {
            EXPECT_EQ(0u, card->flags & CardFaceDown);
            EXPECT_EQ(Col(n)->left, card->x);
            EXPECT_EQ(y, card->y);
        }
    }
    EXPECT_EQ(7, Count(Reserve()));
    int x = Reserve()->left + 2;
    for (Card* card = Reserve()->first; card; card = card->next, x += 23) {
        EXPECT_EQ(x, card->x);
        EXPECT_EQ(22, card->y);
        // The face-down bit is in the mask but not in the expected value, so this also proves that
        // the card was turned up.
        EXPECT_EQ(CardVisible | CardPickable, card->flags & (CardVisible | CardPickable | CardFaceDown));
    }
    EXPECT_EQ(0, Count(Deck()));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(0, Count(Fnd(n)));
    EXPECT_EQ(0, CanUndo());
}

TEST_F(OldHarborDeal, RowsGoLeftToRightStartingOneColumnFurtherEachTime)
{
    NewDeal();
    // The deck's top card goes first; remember the order the cards leave it.
    std::vector<Card*> order;
    // The order has to be read before the first tick, since dealing relinks the cards and takes
    // them off this list.
    for (Card* card = GetPileTop(Deck()); card; card = card->prev) order.push_back(card);
    ASSERT_GE(TicksToDeal(), 0);
    size_t next = 0;
    // Row 0 fills columns 1 to 9 with order[0] to order[8], row 1 starts with order[9] on column
    // 2, and row 8 puts order[44] on column 9.
    for (int row = 0; row < 9; ++row)
        for (int column = row; column < 9; ++column) {
            Card* card = Col(column + 1)->first;
            // Column n receives its first card in row 0, so the card dealt in a row lies that many
            // links above the bottom one.
            for (int k = 0; k < row; ++k) card = card->next;
            EXPECT_EQ(Name(order[next]), Name(card)) << "row " << row << " column " << column + 1;
            ++next;
        }
    // The last seven, order[45] to order[51], go into the reserve from left to right.
    for (Card* card = Reserve()->first; card; card = card->next) EXPECT_EQ(Name(order[next++]), Name(card));
}

TEST_F(OldHarborDeal, AtSlowerSpeedsEveryStepWaitsDealDelayTicks)
{
    table.speed = 100;  // 6 ticks
    NewDeal();
    // The first step needs no wait and the other 53 wait 6 ticks each: 1 + 318 = 319.
    EXPECT_EQ(1 + 53 * 6, TicksToDeal()) << "54 steps, the first on the first tick";
    ASSERT_GE(TickUntilSettled(), 0);
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(n, Count(Col(n)));
    EXPECT_EQ(7, Count(Reserve()));
}

TEST_F(OldHarborDeal, NothingMovesByItselfAfterTheDeal)
{
    // Find a deal that leaves an Ace on top of a column or in the reserve.
    bool found = false;
    // Seeding before each deal makes the search repeatable, and the loop stops with the matching
    // deal still on the table. Rank value 0 is the Ace.
    for (unsigned seed = 1; seed < 200 && !found; ++seed) {
        SeedRandom(seed);
        NewDeal();
        ASSERT_GE(TicksToDeal(), 0);
        for (int n = 1; n <= 9; ++n) found |= CardRankValue(GetPileTop(Col(n))) == 0;
        for (Card* card = Reserve()->first; card; card = card->next) found |= CardRankValue(card) == 0;
    }
    // Without an Ace in reach the rest would pass without testing anything.
    ASSERT_TRUE(found);
    const std::string dealt = Position();
    for (int tick = 0; tick < 30; ++tick) Tick();
    EXPECT_EQ(dealt, Position()) << "an Ace stays until the player's first move";
    EXPECT_EQ(0, dealState);
}

TEST_F(OldHarborDeal, ANewDealDropsTheOldGameAndEverythingPending)
{
    NewDeal();
    ASSERT_GE(TicksToDeal(), 0);
    PushUndo(0);
    peekCard = Col(9)->first;
    selectedCard = GetPileTop(Col(9));
    targetPile = Col(1);
    // These bits are set by hand, with no move behind them. The comparison with DealColumns alone
    // then fails if a single one survives the new deal.
    dealState |= ColumnMove | AutoPlaying | EndPending;
    NewDeal();
    EXPECT_EQ(DealColumns, dealState);
    EXPECT_EQ(0, CanUndo());
    EXPECT_EQ(nullptr, peekCard);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(nullptr, targetPile);
    EXPECT_EQ(52, Count(Deck()));
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(0, Count(Col(n)));
    for (Card& card : oldHarborDeck) EXPECT_EQ(0u, card.flags & (CardHighlighted | CardMarked));
}

// ---- The idle table ----

TEST_F(OldHarborDeal, AnIdleTableShowsTenCardsAfter100Ticks)
{
    ReleaseDeck();
    // Sets the countdown by hand, as the table has just been emptied. Ticks 1 to 99 must change
    // nothing and the 100th starts the show.
    stepDelay = IdleTicks;
    for (int tick = 1; tick < 100; ++tick) Tick();
    EXPECT_EQ(nullptr, table.cards);
    Tick();
    ASSERT_EQ(oldHarborDeck, table.cards);
    EXPECT_EQ(ShowRunning, table.stateFlags & ShowStateMask);
    EXPECT_EQ(Reserve(), cardShow.showPile);
    EXPECT_EQ(10, cardShow.showCount);
    // The whole deck is linked into the reserve, though the show counts ten cards.
    EXPECT_EQ(52, Count(Reserve()));

    int ticks = 0;
    // The limit turns a show that does not end into a failure below instead of a hang.
    while (table.cards && ticks < 500) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(nullptr, table.cards) << "the show ended";
    EXPECT_EQ(0u, table.stateFlags & ShowStateMask);
    EXPECT_EQ(SpeedNoAnimation, table.speed) << "the player's speed is back";
    EXPECT_EQ(IdleTicks, stepDelay);
    EXPECT_EQ(1, GameConfirmQuit(nullptr));
}

TEST_F(OldHarborDeal, ADealDuringTheShowStopsIt)
{
    // A speed other than the fixture's, so that the check after the show can tell a restored value
    // from a default.
    table.speed = 120;
    ReleaseDeck();
    // One tick left on the countdown, so the next tick starts the show.
    stepDelay = 1;
    Tick();
    ASSERT_EQ(ShowRunning, table.stateFlags & ShowStateMask);
    EXPECT_EQ(1, GameConfirmQuit(nullptr)) << "nothing to ask while the show runs";
    for (int tick = 0; tick < 5; ++tick) Tick();
    GameDoubleClick(nullptr, nullptr, MAKELPARAM(500, 400));
    EXPECT_EQ(0u, table.stateFlags & ShowStateMask);
    EXPECT_EQ(120, table.speed);
    EXPECT_EQ(DealColumns, dealState);
    EXPECT_EQ(52, Count(Deck()));
    // The OR is zero only if both steps are, so no card carries movement from the show into the
    // deal.
    for (Card& card : oldHarborDeck) EXPECT_EQ(0, card.stepX | card.stepY);
}

TEST_F(OldHarborDeal, ADoubleClickOnAnEmptyTableDeals)
{
    ReleaseDeck();
    GameDoubleClick(nullptr, nullptr, MAKELPARAM(500, 400));
    EXPECT_EQ(DealColumns, dealState);
    ASSERT_GE(TicksToDeal(), 0);
    EXPECT_EQ(9, Count(Col(9)));
}

TEST_F(OldHarborDeal, TheProgramsNamesAndVersion)
{
    EXPECT_STREQ("Old Harbor Solitaire", GameTitle);
    EXPECT_STREQ("OLDHAR.INI", SettingsFileName);
    EXPECT_STREQ("OLDHAR.HLP", HelpFileName);
    EXPECT_EQ(117506304u, VersionWord);
}

}  // namespace
