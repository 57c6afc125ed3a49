// The Lantern Night table and the deal of the starters, without windows.
#include "fixture.h"

#include "engine/cardshow.h"
#include "engine/motion.h"
#include "engine/random.h"
#include "engine/undo.h"

#include <cstring>

namespace {

// ---- The table ----

struct GapCase { int screenWidth, gap; };
// Seven piles take 7 x 72 + 28 = 532 pixels and share the rest of the width with eight gaps. At
// 800 that is (800 - 532) / 8 = 33.5, cut to 33; at 400 the difference is -132, and the gap is
// held at 0.
static const GapCase kGapCases[] = {
    {640, 13},   // (640 - 504 - 28) / 8
    {800, 33},
    {1024, 61},  // 61.5 truncated
    {539, 0},    // 7 x 72 + 28 + 7: still less than one pixel per gap
    {532, 0},
    {400, 0},    // narrower than the piles: never negative
};

TEST_F(LanternTest, TheGapComesFromTheScreenWidth)
{
    for (const GapCase& c : kGapCases) EXPECT_EQ(c.gap, PileGap(c.screenWidth)) << c.screenWidth;
}

// Each pile is 76 by 104 pixels. Foundation n of a row, from 0, starts at 13 + 90 n, because it
// takes 76 pixels, one pixel of space and the gap of 13; so the aces are at 283. Rows are 124
// apart, at 20, 144 and 268. The waste has no extra pixel: 13 + 76 + 13 = 102.
struct PileCase { int index, left, top, right, bottom; DWORD flags, cardFlags; };
// A 640-pixel screen: the gap is 13 and a foundation takes 77 pixels.
static const PileCase kPileCases640[] = {
    {StockPile, 13, 268, 89, 372, 0x26, 5},
    {WastePile, 102, 268, 178, 372, 0x22, 5},
    {FirstFoundation + 0, 13, 20, 89, 124, 0x42, 1},     // J
    {FirstFoundation + 1, 103, 20, 179, 124, 0x42, 1},   // Q
    {FirstFoundation + 3, 283, 20, 359, 124, 0x42, 1},   // A
    {FirstFoundation + 6, 553, 20, 629, 124, 0x42, 1},   // 4: 11 pixels from the edge
    {FirstFoundation + 7, 13, 144, 89, 248, 0x42, 1},    // 5 starts the second row
    {FirstFoundation + 12, 463, 144, 539, 248, 0x42, 1}, // 10
};

TEST_F(LanternTest, FifteenPilesInTwoRowsAndTheStockAndWasteBelow)
{
    EXPECT_EQ(lanternPiles, table.piles);
    EXPECT_EQ(15, table.pileCount);
    for (const PileCase& c : kPileCases640) {
        const Pile& pile = lanternPiles[c.index];
        EXPECT_EQ(c.left, pile.left) << c.index;
        EXPECT_EQ(c.top, pile.top) << c.index;
        EXPECT_EQ(c.right, pile.right) << c.index;
        EXPECT_EQ(c.bottom, pile.bottom) << c.index;
        EXPECT_EQ(c.flags, pile.flags) << c.index;
        EXPECT_EQ(c.cardFlags, pile.cardFlags) << c.index;
        // OR-ing the fields gives zero only if every one of them is zero.
        EXPECT_EQ(0, pile.fanX | pile.fanY | pile.splitFanX | pile.splitFanY | pile.sortMode) << c.index;
        EXPECT_EQ(0, pile.dropInsetX | pile.dropInsetY | pile.fitSlackX | pile.fitSlackY) << c.index;
    }
}

TEST_F(LanternTest, OnANarrowScreenThePilesTouchButFoundationsKeepOnePixel)
{
    // The gap is 0 at this width, since 500 is below 532. What is left of the spacing is the
    // foundations' one pixel: the seventh starts at 6 x 77 = 462.
    BuildTable(500);
    EXPECT_EQ(0, Foundation(0)->left);
    EXPECT_EQ(77, Foundation(1)->left);    // 76 wide, one pixel apart
    EXPECT_EQ(462, Foundation(6)->left);
    EXPECT_EQ(0, Foundation(7)->left);
    EXPECT_EQ(0, Stock()->left);
    EXPECT_EQ(76, Waste()->left);          // the waste touches the stock
}

TEST_F(LanternTest, FoundationLabelsShowTheirRankInTheSchemeColours)
{
    static const char* const kTexts[FoundationCount] = {"J", "Q", "K", "A", "2", "3", "4",
                                                        "5", "6", "7", "8", "9", "10"};
    EXPECT_EQ(lanternLabels, table.labels);
    EXPECT_EQ(16, table.labelCount);
    for (int n = 0; n < FoundationCount; ++n) {
        const Label& label = lanternLabels[FirstFoundationLabel + n];
        const Pile* pile = Foundation(n);
        EXPECT_EQ(kTexts[n], LabelText(FirstFoundationLabel + n));
        EXPECT_EQ(pile->left, label.rect.left);
        EXPECT_EQ(pile->top, label.rect.top);
        EXPECT_EQ(pile->right, label.rect.right);
        EXPECT_EQ(pile->bottom, label.rect.bottom);
        EXPECT_EQ((DWORD)(LabelDirty | LabelSchemeColours), label.flags);
        EXPECT_EQ(0x925u, label.format);
        EXPECT_STREQ("Arial", label.font.lfFaceName);
        // A negative height asks Windows for that character height, without the internal leading
        // that a positive value would include.
        EXPECT_EQ(-30, label.font.lfHeight);
        EXPECT_EQ(700, label.font.lfWeight);
        EXPECT_EQ(0, label.font.lfWidth | label.font.lfItalic | label.font.lfCharSet);
    }
    for (int i : {14, 15}) {
        EXPECT_EQ("", LabelText(i));
        EXPECT_EQ(0, lanternLabels[i].rect.right);
    }
}

TEST_F(LanternTest, TheStockLabelIsLargeThinAndHasNoTextUntilADeal)
{
    const Label& label = *StockLabel();
    EXPECT_EQ("", LabelText(StockLabel()));
    // No LabelSchemeColours here: the label carries its own textColour, which changes with the
    // stock between open and closed.
    EXPECT_EQ(0u, label.flags);
    EXPECT_EQ(0x925u, label.format);
    EXPECT_STREQ("Arial", label.font.lfFaceName);
    EXPECT_EQ(-70, label.font.lfHeight);
    EXPECT_EQ(100, label.font.lfWeight);
    EXPECT_EQ(Stock()->left, label.rect.left);
    EXPECT_EQ(Stock()->bottom, label.rect.bottom);
}

struct DelayCase { int speed, delay; };
// The speeds sit on both sides of each step, 102 and 103, 168 and 169, 199 and 200, so moving a
// limit by one fails a case.
static const DelayCase kDelayCases[] = {
    {50, 6}, {102, 6}, {103, 4}, {168, 4}, {169, 2}, {199, 2}, {200, 0},
};

TEST_F(LanternTest, TheDealDelayFollowsTheSpeed)
{
    for (const DelayCase& c : kDelayCases) {
        table.speed = c.speed;
        EXPECT_EQ(c.delay, DealDelay()) << c.speed;
    }
}

// ---- The deal ----

static int CountFaceUp(const Pile* pile)
{
    int n = 0;
    for (const Card* c = pile->first; c; c = c->next) n += !(c->flags & CardFaceDown);
    return n;
}

static int CountVisible(const Pile* pile)
{
    int n = 0;
    // The comparison turns the masked flag into 0 or 1; adding the bare mask would count its bit
    // value.
    for (const Card* c = pile->first; c; c = c->next) n += (c->flags & CardVisible) != 0;
    return n;
}

static int CountCards(const Pile* pile)
{
    int n = 0;
    for (const Card* c = pile->first; c; c = c->next) ++n;
    return n;
}

// The card a deal step should take: the topmost card of the rank in the stock.
static const Card* TopmostOfRank(int rank)
{
    // The walk goes down from the top through prev, so the first match is the topmost one, which
    // is the card the deal itself must pick.
    for (const Card* c = GetPileTop(Stock()); c; c = c->prev)
        if (CardRankValue(c) == rank) return c;
    return nullptr;
}

TEST_F(LanternTest, NewDealLaysTheWholeDeckOnTheStockAndSetsTheDealGoing)
{
    // State left over from a finished game is set up first, so that the checks below prove that
    // NewDeal resets it. The exact comparison of dealState also shows that the old bits are gone.
    dealState = WasteTurned | JustTurned | EndPending | GameWon;
    PushUndo(0);
    selectedCard = &lanternDeck[3];
    targetPile = Waste();
    stepDelay = 40;
    stepCount = 3;
    NewDeal();
    EXPECT_EQ(DealStarters, dealState);
    EXPECT_EQ(0, CanUndo());
    EXPECT_EQ(52, CountCards(Stock()));
    EXPECT_EQ(GetPileTop(Stock()), Stock()->splitCard);
    EXPECT_EQ("O", LabelText(StockLabel()));
    EXPECT_EQ(StockLabelOpen, StockLabel()->textColour);
    EXPECT_EQ(0, stepDelay);
    EXPECT_EQ(0, stepCount);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(nullptr, targetPile);
    for (const Card& card : lanternDeck) EXPECT_FALSE(card.flags & CardHighlighted);
}

TEST_F(LanternTest, TheStartersAreAJackAQueenAKingAndAnAceFromTheTopOfTheStock)
{
    static const int kRanks[4] = {RankJack, RankQueen, RankKing, RankAce};
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SeedRandom(seed);
        NewDeal();
        for (int step = 0; step < 4; ++step) {
            // The expected card has to be found before the tick, which takes it out of the stock.
            // No delay applies at the fixture's speed, so each tick is one step.
            const Card* expected = TopmostOfRank(kRanks[step]);
            Tick();
            ASSERT_EQ(expected, Foundation(step)->first) << "seed " << seed << " step " << step;
            EXPECT_EQ(nullptr, expected->next);
            EXPECT_TRUE(dealState & DealStarters);
        }
        Tick();  // the fifth step ends the deal
        EXPECT_FALSE(dealState & DealStarters) << seed;
        EXPECT_EQ(48, CountCards(Stock()));
        for (int n = 4; n < FoundationCount; ++n) EXPECT_EQ(nullptr, Foundation(n)->first);
        // Exactly the stock's top card lies face up, and only it is drawn.
        EXPECT_EQ(1, CountFaceUp(Stock())) << seed;
        EXPECT_FALSE(GetPileTop(Stock())->flags & CardFaceDown);
        EXPECT_EQ(1, CountVisible(Stock()));
        EXPECT_TRUE(GetPileTop(Stock())->flags & CardVisible);
        SOUND();
    }
}

TEST_F(LanternTest, EachStarterIsSearchedAgainFromTheTop)
{
    NewDeal();
    // From the top the stock reads QH, JC, JD. The first step passes over QH to reach JC; the
    // second must start again at the top, because a search going on below the jack would miss QH.
    PutOnTopOfStock({"JD", "JC", "QH"});  // QH on top
    Tick();
    EXPECT_EQ(std::vector<std::string>{"JC"}, Names(Foundation(0)));  // the upper jack
    Tick();
    EXPECT_EQ(std::vector<std::string>{"QH"}, Names(Foundation(1)));  // now the top card
    EXPECT_EQ("JD", Name(GetPileTop(Stock())));
}

TEST_F(LanternTest, WhenTheStarterWasTheTopCardTheStockShowsBacksUntilTheNextStep)
{
    NewDeal();
    PutOnTopOfStock({"JC"});
    Tick();
    EXPECT_EQ(std::vector<std::string>{"JC"}, Names(Foundation(0)));
    EXPECT_EQ(0, CountFaceUp(Stock()));
    Tick();
    EXPECT_EQ(1, CountFaceUp(Stock()));
    EXPECT_FALSE(GetPileTop(Stock())->flags & CardFaceDown);
}

TEST_F(LanternTest, EachStarterFollowsDealDelayTicksLaterWithoutWaitingForTheGlides)
{
    // The starters leave on ticks 1, 7, 13 and 19, and one more step ends the deal on tick 25. The
    // ticks below add up to these numbers: 1 + 5 + 1, then 12, then 6.
    table.speed = 50;  // a delay of 6
    NewDeal();
    Tick();
    EXPECT_NE(nullptr, Foundation(0)->first);  // the first leaves on the first tick
    for (int tick = 2; tick <= 6; ++tick) {
        Tick();
        EXPECT_EQ(nullptr, Foundation(1)->first) << tick;
    }
    Tick();
    EXPECT_NE(nullptr, Foundation(1)->first);
    for (int tick = 0; tick < 12; ++tick) Tick();
    EXPECT_NE(nullptr, Foundation(3)->first);
    EXPECT_TRUE(dealState & DealStarters);
    for (int tick = 0; tick < 6; ++tick) Tick();
    EXPECT_FALSE(dealState & DealStarters);
}

TEST_F(LanternTest, TheStartersGlideToTheirFoundations)
{
    table.speed = 50;
    NewDeal();
    Tick();
    Card* jack = Foundation(0)->first;
    ASSERT_NE(nullptr, jack);
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    EXPECT_EQ(Foundation(0)->left + 2, jack->targetX);
    EXPECT_EQ(Foundation(0)->top + 2, jack->targetY);
    EXPECT_EQ(Stock()->top + 2, jack->y);  // still at the stock
    // A card has landed when both its steps are 0; the bound of twelve ticks ends the loop if it
    // never does.
    for (int tick = 0; tick < 12 && (jack->stepX || jack->stepY); ++tick) Tick();
    EXPECT_EQ(Foundation(0)->top + 2, jack->y);
    EXPECT_EQ(Foundation(0)->left + 2, jack->x);
}

// ---- The empty table ----

TEST_F(LanternTest, TheCardShowStartsAfterAHundredIdleTicksAndTheCountdownThenStartsAgain)
{
    // With no cards on the table, stepDelay counts down to the show. The literal 100 ties the test
    // to the length of the wait itself: 99 ticks do nothing and the hundredth starts it.
    ReleaseDeck();
    stepDelay = IdleTicks;
    for (int tick = 1; tick < 100; ++tick) Tick();
    EXPECT_EQ(nullptr, table.cards);
    Tick();
    ASSERT_EQ(lanternDeck, table.cards);
    EXPECT_EQ(ShowRunning, table.stateFlags & ShowStateMask);
    EXPECT_EQ(Waste(), cardShow.showPile);
    EXPECT_EQ(10, cardShow.showCount);
    EXPECT_EQ(16, table.speed);
    // The show has to finish by itself within 500 ticks, hand the speed back and refill the
    // countdown, or it would run only once.
    int ticks = 0;
    while (table.cards && ticks++ < 500) Tick();
    EXPECT_EQ(nullptr, table.cards);
    EXPECT_EQ(0u, table.stateFlags & ShowStateMask);
    EXPECT_EQ(SpeedNoAnimation, table.speed);
    EXPECT_EQ(IdleTicks, stepDelay);
}

TEST_F(LanternTest, ADealStopsTheCardShowAndPutsThePlayersSpeedBack)
{
    ReleaseDeck();
    table.speed = 80;
    // A countdown of 1 brings the show on with the next tick. It then sets table.speed to its own
    // 16, so the player's 80 has to be kept aside until the show ends.
    stepDelay = 1;
    Tick();
    ASSERT_EQ(16, table.speed);
    NewDeal();
    EXPECT_EQ(0u, table.stateFlags & ShowStateMask);
    EXPECT_EQ(80, table.speed);
    // The show uses the same deck and plays over the waste, so the deal must collect its cards
    // too: 52 on the stock and none left behind.
    EXPECT_EQ(52, CountCards(Stock()));
    EXPECT_EQ(0, CountCards(Waste()));
}

TEST_F(LanternTest, DiscardingTheDealLeavesNothingBehind)
{
    Deal(Stock(), {"3S", "5C"});
    Deal(Waste(), {"9D"});
    PushUndo(0);
    ToggleSelection(C("5C"));
    targetPile = Waste();
    dealState = WasteTurned | EndPending;
    SetStockLabel("X", StockLabelClosed);
    DiscardDeal();
    EXPECT_EQ(nullptr, table.cards);
    EXPECT_EQ(0, CanUndo());
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(nullptr, targetPile);
    EXPECT_EQ(nullptr, Stock()->splitCard);
    EXPECT_EQ(0, dealState);
    EXPECT_EQ("", LabelText(StockLabel()));
    EXPECT_EQ(IdleTicks, stepDelay);
    for (const Pile& pile : lanternPiles) EXPECT_EQ(nullptr, pile.first);
}

TEST_F(LanternTest, DiscardingTheDealDuringTheCardShowEndsTheShow)
{
    ReleaseDeck();
    table.speed = 80;
    stepDelay = 1;
    Tick();
    ASSERT_EQ(ShowRunning, table.stateFlags & ShowStateMask);
    DiscardDeal();
    EXPECT_EQ(0u, table.stateFlags & ShowStateMask);
    EXPECT_EQ(80, table.speed);
    EXPECT_EQ(nullptr, table.cards);
    // Discarding must also refill the countdown; these ticks use it up, and the show takes over
    // the speed afresh.
    for (int tick = 0; tick < 100; ++tick) Tick();
    EXPECT_EQ(ShowRunning, table.stateFlags & ShowStateMask);  // the next show starts as usual
    EXPECT_EQ(16, table.speed);
}

}  // namespace
