// The idle card show, driven as the games drive it: every tick the animation
// step runs first, then CardShowTick.
#include "fixture.h"

#include <cstring>

namespace {

// Puts a shuffled 52-card deck on showPile. Shuffling changes ids but not links, so storage[i] is
// still the i-th card from the bottom, and the tests can address cards by record.
class CardShowTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        table.cards = nullptr;   // idle: no deck until the show makes one
        table.cardCount = 0;
        AddPile(0, 0, 76, 104, CardVisible | CardFaceDown, PileHideCovered);
        showPile = AddPile(100, 0, 176, 104, CardVisible | CardPickable, PileHideCovered);
        table.clientRect = RECT{0, 0, 640, 480};
        // Differs from the show's own speed of 16, so a test can see whether the old speed came
        // back.
        table.speed = 120;
        table.stateFlags = MovingOnTop;
        CreateDeck(storage, 52, 0, showPile);
        ShuffleDeck();
        SOUND();
    }
    // The order matters: a card that CardShowTick sets off first moves in the next tick. With the
    // calls swapped, card 3 would already have moved in the first row of kShowTicks.
    int Tick()
    {
        AdvanceMotions();
        int going = CardShowTick();
        SOUND();
        return going;
    }
    int VisibleMask()
    {
        int mask = 0;
        for (int i = 0; i < 52; ++i)
            if (storage[i].flags & CardVisible) mask |= 1 << i;
        return mask;
    }
    Pile* showPile = nullptr;
    Card storage[52];
};

// Each tick of a five-card show on a 640 x 480 table: what CardShowTick
// answers, where the five bottom cards are and which of them are visible.
struct ShowTick { int going; int x[5]; int visible; };
// Card 4 has 5 * 16 = 80 pixels to go and starts first; each card to its left starts one tick
// later with 16 pixels less, so all five arrive in tick 5.
const ShowTick kShowTicks[] = {
    {1, {244, 244, 244, 244, 260}, 0x1f},   // the top card set off at the start
    {1, {244, 244, 244, 260, 276}, 0x1f},   // one more card sets off per tick
    {1, {244, 244, 260, 276, 292}, 0x1f},
    {1, {244, 260, 276, 292, 308}, 0x1f},
    {1, {260, 276, 292, 308, 324}, 0x1f},   // all on their slots together
    {1, {260, 276, 292, 308, 324}, 0x1e},   // at rest: vanish from the left
    {1, {260, 276, 292, 308, 324}, 0x1c},
    {1, {260, 276, 292, 308, 324}, 0x18},
    {1, {260, 276, 292, 308, 324}, 0x10},
    {1, {260, 276, 292, 308, 324}, 0x00},
    {1, {260, 276, 292, 308, 324}, 0x00},   // nothing left to hide
    {0, {260, 276, 292, 308, 324}, 0x00},   // the show ends
};

TEST_F(CardShowTest, FiveCardShowTickByTick)
{
    ASSERT_EQ(StartCardShow(showPile, 5), 1);
    EXPECT_EQ(cardShow.showCount, 5);
    EXPECT_EQ(cardShow.showSpacing, 16);
    EXPECT_EQ(cardShow.showPile, showPile);
    EXPECT_EQ(cardShow.showCard, &storage[4]);
    // Speed equals the spacing, so a gliding card covers one slot per tick.
    EXPECT_EQ(table.speed, 16);
    EXPECT_EQ(table.stateFlags, ShowRunning | MotionsRunning) << "MovingOnTop off while the show runs";
    EXPECT_EQ(VisibleMask(), 0x1f);
    for (int i = 0; i < 5; ++i) {
        // The row is centred with room for the glide: (640 - 72 - 5 * 16) / 2 = 244 across and
        // (480 - 100) / 2 = 190 down.
        EXPECT_EQ(storage[i].x, 244);
        EXPECT_EQ(storage[i].y, 190);
    }
    // The top show card goes to the last slot, 244 + 5 * 16.
    EXPECT_EQ(storage[4].targetX, 324);
    EXPECT_EQ(storage[4].stepX, 16);
    EXPECT_FALSE(storage[4].flags & CardArriving) << "its arrival must not lay the pile out";

    int tick = 0;
    for (const ShowTick& expected : kShowTicks) {
        SCOPED_TRACE(++tick);
        EXPECT_EQ(Tick(), expected.going);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(storage[i].x, expected.x[i]) << "card " << i;
            EXPECT_EQ(storage[i].y, 190);
            EXPECT_FALSE(storage[i].flags & CardArriving);
        }
        EXPECT_EQ(VisibleMask(), expected.visible);
    }
    EXPECT_EQ(table.speed, 120);
    EXPECT_EQ(table.stateFlags, MovingOnTop);
    EXPECT_EQ(CardShowTick(), 0) << "not running any more";

    ReleaseDeck();   // what the game does next
    SOUND();
}

TEST_F(CardShowTest, CardsVanishOnlyOnceNothingMovesAnyMore)
{
    ASSERT_EQ(StartCardShow(showPile, 5), 1);
    Card* other = &storage[30];   // some other glide on the table, 200 pixels long
    // Started after the show, so it runs at speed 16: 200 / 16 = 12.5, which takes 13 ticks.
    StartCardMotion(other, other->x + 200, other->y);
    // Without this, the arrival would lay out showPile, whose PileHideCovered flag would hide the
    // covered show cards.
    other->flags &= ~CardArriving;
    for (int tick = 1; tick <= 12; ++tick) {
        EXPECT_EQ(Tick(), 1);
        EXPECT_EQ(VisibleMask(), 0x1f) << tick;
    }
    EXPECT_EQ(Tick(), 1);   // the 13th tick ends the long glide
    EXPECT_EQ(VisibleMask(), 0x1e);
}

TEST_F(CardShowTest, ClientAreaAwayFromTheOriginCentresTheRow)
{
    table.clientRect = RECT{10, 20, 650, 500};
    ASSERT_EQ(StartCardShow(showPile, 5), 1);
    // The offsets are those of a table at the origin, moved by the client area's corner: 10 + 244
    // here and 20 + 190 below.
    EXPECT_EQ(storage[0].x, 254);
    EXPECT_EQ(storage[0].y, 210);
    EXPECT_EQ(storage[4].targetX, 334);
}

TEST_F(CardShowTest, SmallPileShowsAllOfItsCards)
{
    while (showPile->first->next->next->next) LinkCard(GetPileTop(showPile), nullptr, 0);
    ASSERT_EQ(StartCardShow(showPile, 10), 1);
    // Three cards are left in the pile, so the ten asked for are cut to three, and the centring
    // uses three slots as well: x0 is 260.
    EXPECT_EQ(cardShow.showCount, 3);
    int x0 = (640 - 72 - 3 * 16) / 2;
    EXPECT_EQ(storage[0].x, x0);
    while (Tick()) {}
    EXPECT_EQ(storage[0].x, x0 + 16);
    EXPECT_EQ(storage[1].x, x0 + 32);
    EXPECT_EQ(storage[2].x, x0 + 48);
}

TEST_F(CardShowTest, StartIsRefusedWithoutCardsOrWhileAShowRuns)
{
    EXPECT_EQ(StartCardShow(nullptr, 5), 0);
    EXPECT_EQ(StartCardShow(&piles[0], 5), 0) << "empty pile";
    EXPECT_EQ(table.stateFlags, MovingOnTop);
    EXPECT_EQ(table.speed, 120);

    ASSERT_EQ(StartCardShow(showPile, 5), 1);
    Tick();
    // Snapshots of the whole state, taken mid-glide, show that a refused start changes nothing. A
    // second start that saved the speed again would store 16, and the 120 would be lost.
    Table tableBefore = table;
    CardShow showBefore = cardShow;
    Card cardsBefore[52];
    std::memcpy(cardsBefore, storage, sizeof storage);
    EXPECT_EQ(StartCardShow(showPile, 10), 0);
    EXPECT_EQ(std::memcmp(&tableBefore, &table, sizeof table), 0);
    EXPECT_EQ(std::memcmp(&showBefore, &cardShow, sizeof cardShow), 0);
    EXPECT_EQ(std::memcmp(cardsBefore, storage, sizeof storage), 0);
}

TEST_F(CardShowTest, SpeedChosenDuringTheShowTakesEffectWhenItEnds)
{
    ASSERT_EQ(StartCardShow(showPile, 5), 1);
    EXPECT_EQ(cardShow.savedSpeed, 120);
    Tick();
    cardShow.savedSpeed = 80;   // the options dialog edits the saved speed
    Tick();
    // The edit must not reach the running show: card 3, set off by the first tick, keeps its step
    // of 16.
    EXPECT_EQ(table.speed, 16);
    EXPECT_EQ(storage[3].stepX, 16);
    while (Tick()) {}
    EXPECT_EQ(table.speed, 80);
}

TEST_F(CardShowTest, StoppingMidGlideFreezesTheCardsAndRestoresTheTable)
{
    table.stateFlags = MovingOnTop | 0x4;   // some other state bit survives the show
    ASSERT_EQ(StartCardShow(showPile, 5), 1);
    Tick();
    Tick();
    StopCardShow();
    SOUND();
    EXPECT_EQ(table.speed, 120);
    EXPECT_EQ(table.stateFlags, MovingOnTop | 0x4u);
    for (int i = 0; i < 52; ++i) {
        EXPECT_EQ(storage[i].stepX, 0);
        EXPECT_EQ(storage[i].stepY, 0);
    }
    // Two ticks of 16 pixels from 244, still 48 short of its slot at 324.
    EXPECT_EQ(storage[4].x, 276) << "stops where it is";
    EXPECT_EQ(VisibleMask(), 0x1f) << "visibility is the game's to reset";
    EXPECT_EQ(CardShowTick(), 0);

    // A second stop that restored again would put back the saved 120.
    table.speed = 150;
    StopCardShow();   // none runs: nothing is restored twice
    EXPECT_EQ(table.speed, 150);
}

TEST_F(CardShowTest, OnlyTheShowRunningStateTicks)
{
    EXPECT_EQ(CardShowTick(), 0);
    ASSERT_EQ(StartCardShow(showPile, 5), 1);
    // Replaces only the show state bits, leaving the rest of stateFlags alone. The show is not
    // ended, so putting ShowRunning back below lets it go on.
    table.stateFlags = (table.stateFlags & ~ShowStateMask) | 0x200;
    int delay = cardShow.showDelay;
    EXPECT_EQ(CardShowTick(), 0);
    // An unchanged delay shows that the ignored tick did not count towards the show's timing.
    EXPECT_EQ(cardShow.showDelay, delay);
    table.stateFlags = (table.stateFlags & ~ShowStateMask) | ShowRunning;
    EXPECT_EQ(CardShowTick(), 1);
}

TEST_F(CardShowTest, ShowOfNoCardsEndsQuietly)
{
    // Zero cards is not a refusal: the start answers 1 and hides the whole pile, even its top
    // card. One tick finds nothing to do and the next ends the show, as in the last two rows of
    // kShowTicks.
    ASSERT_EQ(StartCardShow(showPile, 0), 1);
    EXPECT_EQ(cardShow.showCount, 0);
    EXPECT_EQ(cardShow.showCard, nullptr);
    EXPECT_EQ(VisibleMask(), 0);
    EXPECT_EQ(Tick(), 1);
    EXPECT_EQ(Tick(), 0);
    EXPECT_EQ(table.speed, 120);
}

}  // namespace
