// Starting glides, scaling the minor step, jumps at speed 200, runs, shifts.
#include "fixture.h"

namespace {

// Steps of a glide over (dx, dy) at a speed, the tick on which each axis
// first reaches its target, and the tick after which the card is at rest.
struct MotionCase { int speed, dx, dy, stepX, stepY, ticksX, ticksY, restTick; };
const MotionCase kMotionCases[] = {
    {20, 300, 100, 20, 6, 15, 17, 17},     // 100 / 15 ticks; the 17th clamps
    {20, 300, 10, 20, 10, 15, 1, 16},      // t = 15 is not below 10: y ends first
    {20, 300, 15, 20, 15, 15, 1, 16},      // t = 15 is not below 15 either
    {50, 100, -100, 50, -50, 2, 2, 3},     // equal distances: vertical is major
    {50, 30, -12, 30, -12, 1, 1, 2},       // shorter than the speed: one tick
    {50, 54, 27, 50, 24, 2, 2, 2},         // t = 1.08 in single precision: 27 / t is 24.99...
    {20, -50, 300, -3, 20, 17, 15, 17},    // minor step truncated toward zero
    {20, 0, -45, 0, -20, 0, 3, 3},         // one axis only
    {100, 130, 0, 100, 0, 2, 0, 2},
};

TEST_F(EngineTest, GlidesStepBothAxesTogether)
{
    for (const MotionCase& k : kMotionCases) {
        SCOPED_TRACE(testing::Message() << k.speed << ": " << k.dx << ", " << k.dy);
        Card* card = C("KS");   // in no pile: nothing lays it out on arrival
        card->x = 1000;
        card->y = 1000;
        table.speed = k.speed;
        table.stateFlags = MovingOnTop;
        StartCardMotion(card, 1000 + k.dx, 1000 + k.dy);
        EXPECT_EQ(card->stepX, k.stepX);
        EXPECT_EQ(card->stepY, k.stepY);
        EXPECT_EQ(card->targetX, 1000 + k.dx);
        EXPECT_EQ(card->targetY, 1000 + k.dy);
        EXPECT_TRUE(card->flags & CardArriving);
        EXPECT_EQ(table.stateFlags, MovingOnTop | MotionsRunning);
        EXPECT_EQ(card->x, 1000) << "the animation step moves it, not the start";

        int reachedX = k.dx == 0 ? 0 : -1, reachedY = k.dy == 0 ? 0 : -1, tick = 0;
        while ((table.stateFlags & MotionsRunning) && tick < 100) {
            AdvanceMotions();
            ++tick;
            if (reachedX < 0 && card->x == 1000 + k.dx) reachedX = tick;
            if (reachedY < 0 && card->y == 1000 + k.dy) reachedY = tick;
        }
        EXPECT_EQ(reachedX, k.ticksX);
        EXPECT_EQ(reachedY, k.ticksY);
        EXPECT_EQ(tick, k.restTick);
        EXPECT_FALSE(card->flags & CardArriving) << "settled";
        EXPECT_EQ(card->x, 1000 + k.dx);
        EXPECT_EQ(card->y, 1000 + k.dy);
    }
}

TEST_F(EngineTest, ScaleMotionStepLeavesSingleAxisAndShortMinorMotionsAlone)
{
    Card* card = C("KS");
    struct Case { int stepX, stepY, dx, dy, scaledX, scaledY; };
    const Case cases[] = {
        {20, 20, 300, 100, 20, 6},
        {20, 10, 300, 10, 20, 10},    // t = 15 >= 10
        {20, 15, 300, 15, 20, 15},    // t = 15 >= 15: the boundary leaves the step
        {15, 20, 15, 300, 15, 20},    // vertical: t = 15 is not below 15
        {20, 0, 300, 0, 20, 0},       // one axis
        {-20, 20, -300, 100, -20, 6},
        {20, -20, 300, -100, 20, -6},
        {7, 20, 7, 300, 7, 20},       // vertical: t = 15 is not below 7
        {20, 20, -50, 300, -3, 20},   // -50 / 15 truncates toward zero
        {0, 20, 300, 100, 0, 20},     // no major step to scale by
    };
    for (const Case& k : cases) {
        card->stepX = k.stepX;
        card->stepY = k.stepY;
        ScaleMotionStep(card, k.dx, k.dy);
        EXPECT_EQ(card->stepX, k.scaledX) << k.dx << "," << k.dy;
        EXPECT_EQ(card->stepY, k.scaledY) << k.dx << "," << k.dy;
    }
}

TEST_F(EngineTest, AtSpeed200CardsJumpAndTheNextStepSettlesThePile)
{
    Pile* column = AddPile(0, 0, 76, 400);
    column->fanY = 20;
    Deal(column, {"KS", "QH"});
    table.speed = 200;
    Card* card = C("QH");
    StartCardMotion(card, 500, 300);
    EXPECT_EQ(card->x, 500);
    EXPECT_EQ(card->y, 300);
    EXPECT_EQ(card->stepX, 0);
    EXPECT_TRUE(card->flags & CardArriving);
    EXPECT_FALSE(table.stateFlags & MotionsRunning);
    AdvanceMotions();
    EXPECT_EQ(card->x, 2);
    EXPECT_EQ(card->y, 22);
    EXPECT_EQ(card->flags & (CardArriving | CardRedrawNew), CardRedrawNew);
}

TEST_F(EngineTest, MotionToTheCurrentPlaceDoesNothing)
{
    Pile* pile = AddPile(0, 0, 76, 104);
    Deal(pile, {"KS"});
    Card* card = C("KS");
    for (int speed : {50, 200}) {
        table.speed = speed;
        StartCardMotion(card, card->x, card->y);
        StartRunMotion(card, card->x, card->y);
        EXPECT_FALSE(card->flags & CardArriving);
        EXPECT_FALSE(table.stateFlags & MotionsRunning);
        EXPECT_EQ(card->stepX | card->stepY, 0);
    }
}

TEST_F(EngineTest, RunGlidesInParallelAndKeepsItsFan)
{
    Pile* column = AddPile(0, 0, 76, 400);
    column->fanY = 20;
    Deal(column, {"KS", "QH", "JC"});
    table.speed = 20;
    StartRunMotion(C("QH"), 302, 122);   // from (2, 22): 300 across, 100 down
    for (const char* name : {"QH", "JC"}) {
        EXPECT_EQ(C(name)->stepX, 20) << name;
        EXPECT_EQ(C(name)->stepY, 6) << name;
        EXPECT_TRUE(C(name)->flags & CardArriving);
    }
    EXPECT_EQ(C("QH")->targetY, 122);
    EXPECT_EQ(C("JC")->targetY, 142);
    EXPECT_EQ(C("JC")->targetX, 302);
    EXPECT_EQ(C("KS")->stepX, 0) << "the card below the run stays";
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
}

TEST_F(EngineTest, RunJumpsAtSpeed200KeepingItsFan)
{
    Pile* column = AddPile(0, 0, 76, 400);
    column->fanY = 20;
    Deal(column, {"KS", "QH", "JC"});
    table.speed = 200;
    StartRunMotion(C("QH"), 302, 122);
    EXPECT_EQ(C("QH")->x, 302);
    EXPECT_EQ(C("QH")->y, 122);
    EXPECT_EQ(C("JC")->x, 302);
    EXPECT_EQ(C("JC")->y, 142);
    EXPECT_EQ(C("KS")->y, 2);
    EXPECT_TRUE(C("JC")->flags & CardArriving);
    EXPECT_FALSE(table.stateFlags & MotionsRunning);
}

TEST_F(EngineTest, OffsetsShiftPositionsOnly)
{
    Pile* column = AddPile(0, 0, 76, 400);
    column->fanY = 20;
    Deal(column, {"KS", "QH", "JC"});
    C("QH")->stepX = 3;
    C("QH")->targetX = 77;
    DWORD flags = C("QH")->flags;
    OffsetCard(C("KS"), -5, 7);
    EXPECT_EQ(C("KS")->x, -3);
    EXPECT_EQ(C("KS")->y, 9);
    EXPECT_EQ(C("QH")->y, 22);
    OffsetRun(C("QH"), 10, -10);
    EXPECT_EQ(C("QH")->x, 12);
    EXPECT_EQ(C("QH")->y, 12);
    EXPECT_EQ(C("JC")->x, 12);
    EXPECT_EQ(C("JC")->y, 32);
    EXPECT_EQ(C("QH")->stepX, 3);
    EXPECT_EQ(C("QH")->targetX, 77);
    EXPECT_EQ(C("QH")->flags, flags);
    EXPECT_EQ(C("KS")->x, -3);
}

}  // namespace
