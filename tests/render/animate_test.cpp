// The animation tick: stepping glides onto their targets, committing the
// drawn state, settling arrived cards' piles, and the frame it paints.
#include "table_fixture.h"

#include "engine/motion.h"
#include "render/animate.h"
#include "testing/testing.h"

#include <string.h>

#include <vector>

namespace rendertest {
namespace {

class AnimateTest : public TableFixture {};

// One axis of a glide, tick by tick: the positions after each tick until the
// step is cleared.
struct GlideCase {
    // The step is signed and has to point from start to target.
    int start, step, target;
    std::vector<int> positions;  // x after each tick; the last tick clears the step
};

// A step is cleared only by a tick that would pass the target. From 0 by 20 to 50, the third tick
// would reach 60, so it lands on 50 and ends. From 0 by 25, the second tick reaches 50 without
// passing it and keeps its step; the third would reach 75, so it stays on 50 and ends.
const GlideCase kGlideCases[] = {
    {0, 20, 50, {20, 40, 50}},        // the step that would pass the target lands on it
    {0, 25, 50, {25, 50, 50}},        // reaching the target exactly takes one more tick
    {0, 50, 50, {50, 50}},
    {0, 60, 50, {50}},                // shorter than the step: one tick, no overshoot
    {100, -30, 10, {70, 40, 10, 10}},
    {100, -40, 10, {60, 20, 10}},
    {-5, 3, 0, {-2, 0}},
};

TEST_F(AnimateTest, GlidesLandExactlyOnTheTargetAndReachingItTakesAnExtraTick)
{
    for (const GlideCase& c : kGlideCases) {
        // Each case runs once on x and once on y through these pointers. The axis not under test
        // keeps a zero step, so its value must survive all ticks.
        for (int axis = 0; axis < 2; ++axis) {
            Card card = {};
            int* position = axis ? &card.y : &card.x;
            int* step = axis ? &card.stepY : &card.stepX;
            int* target = axis ? &card.targetY : &card.targetX;
            int* other = axis ? &card.x : &card.y;
            *position = c.start;
            *step = c.step;
            *target = c.target;
            *other = 77;
            for (size_t tick = 0; tick < c.positions.size(); ++tick) {
                // Checked before every tick, so that only the last listed tick can be the one that
                // clears the step.
                ASSERT_NE(*step, 0) << c.start << "->" << c.target << " tick " << tick;
                StepCardMotion(&card);
                EXPECT_EQ(*position, c.positions[tick]) << c.start << "->" << c.target << " tick " << tick;
            }
            EXPECT_EQ(*step, 0) << c.start << "->" << c.target;
            EXPECT_EQ(*other, 77) << "the other axis is untouched";
        }
    }
}

// Both axes start at 0. The second tick would take x to 20, past its target 10, and so ends that
// axis, while y is at 8 of 20 and must keep its step.
TEST_F(AnimateTest, AxesEndIndependently)
{
    Card card = {};
    card.stepX = 10;
    card.targetX = 10;
    card.stepY = 4;
    card.targetY = 20;
    StepCardMotion(&card);  // x 10 (on target, step kept), y 4
    StepCardMotion(&card);  // x ends, y 8
    EXPECT_EQ(card.x, 10);
    EXPECT_EQ(card.stepX, 0);
    EXPECT_EQ(card.y, 8);
    EXPECT_EQ(card.stepY, 4);
}

// The drawn place is copied before the step is added: x is 5 when the tick begins, so drawnX
// becomes 5 and x becomes 8. Both redraw bits vanish from the flags and are not recorded as drawn.
// CardArriving stays, since settling a pile is the work of AdvanceMotions and not of a single
// card's step.
TEST_F(AnimateTest, StepCommitsWhatTheFrameShowedAndClearsRedrawRequests)
{
    Card card = {};
    card.flags = CardVisible | CardFaceDown | CardRedrawNew | CardRedrawOld | CardArriving;
    card.drawnFlags = 0;
    card.x = 5;
    card.y = 6;
    card.drawnX = -1;
    card.drawnY = -1;
    card.stepX = 3;
    card.targetX = 100;
    StepCardMotion(&card);
    EXPECT_EQ(card.drawnFlags, (DWORD)(CardVisible | CardFaceDown | CardArriving));
    EXPECT_EQ(card.flags, (DWORD)(CardVisible | CardFaceDown | CardArriving));
    EXPECT_EQ(card.drawnX, 5) << "the place before the step";
    EXPECT_EQ(card.drawnY, 6);
    EXPECT_EQ(card.x, 8);
}

// Commits like a tick but leaves the glide alone: the drawn place catches up with x 30 while the
// step of 5 is kept for later. Of the label's flags only LabelDirty is dropped.
TEST_F(AnimateTest, CommittingAFrameRecordsEveryCardAndLabelAsDrawnWithoutMovingThem)
{
    Card& card = deck_[0];
    card.flags = CardVisible | CardHighlighted | CardRedrawNew | CardRedrawOld;
    card.drawnFlags = CardVisible;
    card.x = 30;
    card.y = 40;
    card.drawnX = 0;
    card.drawnY = 0;
    card.stepX = 5;
    card.targetX = 100;
    table.labelCount = 1;
    labels_[0].flags = LabelDirty | LabelOpaque;
    CommitDrawnFrame();
    EXPECT_EQ(card.drawnFlags, (DWORD)(CardVisible | CardHighlighted));
    EXPECT_EQ(card.flags, (DWORD)(CardVisible | CardHighlighted));
    EXPECT_EQ(card.drawnX, 30);
    EXPECT_EQ(card.drawnY, 40);
    EXPECT_EQ(card.x, 30) << "no step";
    EXPECT_EQ(card.stepX, 5);
    EXPECT_EQ(labels_[0].flags, (DWORD)LabelOpaque);
}

// A pile whose cards squeeze into one place, so that a layout shows.
class ArrivalTest : public AnimateTest {
protected:
    void SetUp() override
    {
        AnimateTest::SetUp();
        // The pile is 4 pixels wider than a card, so a layout puts its cards at x 12, 2 pixels in
        // from the left edge at 10. The tests below move a card to x 99 and look for 12 to tell
        // whether a layout ran.
        MakePile(0, 10, 10, 10 + kCardWidth + 4, 100, 0).fanY = 5;
        Deal(0, {1, 2, 3});
        CommitFrame();
        // With this speed the straight glide of 25 pixels in the first test gets a step of 10.
        table.speed = 10;
    }
};

TEST_F(ArrivalTest, ArrivalSettlesThePileOnceInTheTickOfTheLastStep)
{
    // The top card goes from 25 pixels below home to 15, then 5; the third step would pass home by
    // 5, so that tick lands it, clears the step and settles the pile.
    Card* top = &deck_[2];
    int homeY = top->y;
    top->y = homeY + 25;  // glide back home from 25 pixels below
    StartCardMotion(top, top->x, homeY);
    ASSERT_TRUE(table.stateFlags & MotionsRunning);
    ASSERT_EQ(top->stepY, -10);

    AdvanceMotions();  // +15
    AdvanceMotions();  // +5
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    EXPECT_TRUE(top->flags & CardArriving);

    // A card of the pile out of place shows whether the pile was laid out.
    deck_[0].x = 99;
    AdvanceMotions();  // lands on the target: the step ends and the pile settles
    EXPECT_EQ(top->y, homeY);
    EXPECT_EQ(top->stepY, 0);
    EXPECT_FALSE(table.stateFlags & MotionsRunning);
    EXPECT_FALSE(top->flags & CardArriving);
    // Stepping a card clears its redraw bits, so this request has to be made after the step within
    // the same tick, or the next frame would not see it.
    EXPECT_TRUE(top->flags & CardRedrawNew) << "repainted where it rests on the next frame";
    EXPECT_EQ(deck_[0].x, 12) << "the pile was laid out";

    // CardArriving is gone by now, so nothing asks for another layout and the misplaced card stays
    // where it is.
    deck_[0].x = 99;
    AdvanceMotions();
    EXPECT_EQ(deck_[0].x, 99) << "settled once only";
    EXPECT_FALSE(top->flags & CardRedrawNew) << "the redraw request lasts one frame";
}

// No glide runs here and MotionsRunning is clear, yet the pile still has to settle. AdvanceMotions
// therefore must not take a clear MotionsRunning as a sign that there is nothing to do.
TEST_F(ArrivalTest, InstantPlacementIsSettledByTheNextTick)
{
    table.speed = SpeedNoAnimation;
    Card* top = &deck_[2];
    int homeY = top->y;
    top->y = homeY + 25;
    StartCardMotion(top, top->x, homeY);
    ASSERT_FALSE(table.stateFlags & MotionsRunning);
    deck_[0].x = 99;
    AdvanceMotions();
    EXPECT_FALSE(top->flags & CardArriving);
    EXPECT_TRUE(top->flags & CardRedrawNew);
    EXPECT_EQ(deck_[0].x, 12);
}

TEST_F(ArrivalTest, ArrivingCardInNoPileIsSettledWithoutALayout)
{
    Card* free = &deck_[10];
    free->flags = CardVisible | CardArriving;
    // This card belongs to a pile that has nothing arriving, so it must keep its wrong place.
    deck_[0].x = 99;
    AdvanceMotions();
    EXPECT_FALSE(free->flags & CardArriving);
    EXPECT_TRUE(free->flags & CardRedrawNew);
    EXPECT_EQ(deck_[0].x, 99);
}

// The steps are set by hand, without StartCardMotion, so the flag checked is the one
// AdvanceMotions leaves. The second card reaches its target in the first tick and clears its step
// in the next; the first has 100 pixels to go and must hold the flag by itself.
TEST_F(ArrivalTest, MotionsRunningStaysSetWhileAnyCardMoves)
{
    deck_[0].stepX = 1;
    deck_[0].targetX = deck_[0].x + 100;
    deck_[1].stepX = 1;
    deck_[1].targetX = deck_[1].x + 1;
    AdvanceMotions();
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    AdvanceMotions();
    EXPECT_TRUE(table.stateFlags & MotionsRunning) << "the first card still glides";
    EXPECT_EQ(deck_[1].stepX, 0);
}

TEST_F(AnimateTest, TickClearsLabelDirtyBits)
{
    table.labelCount = 2;
    labels_[0].flags = LabelDirty | LabelOpaque;
    labels_[1].flags = LabelSchemeColours;
    AdvanceMotions();
    EXPECT_EQ(labels_[0].flags, (DWORD)LabelOpaque);
    EXPECT_EQ(labels_[1].flags, (DWORD)LabelSchemeColours);
}

// MotionsRunning is set although no card exists to glide; the tick has to clear it without
// touching the null deck, and still commit the labels.
TEST_F(AnimateTest, TickWithoutADeckOnlyCommitsLabels)
{
    table.cards = NULL;
    table.cardCount = 0;
    table.stateFlags |= MotionsRunning;
    table.labelCount = 1;
    labels_[0].flags = LabelDirty;
    AdvanceMotions();
    EXPECT_FALSE(table.stateFlags & MotionsRunning);
    EXPECT_EQ(labels_[0].flags, 0u);
}

// ---------------------------------------------------------------------------
// RedrawMoving: the frame of tick n shows the positions at the end of n - 1.

TEST_F(AnimateTest, FramePaintsTheChangedPlacesThenStepsTheGlides)
{
    Card* card = &deck_[0];
    card->id = 9;
    card->flags = CardVisible;
    card->x = 10;
    card->y = 10;
    card->pileIndex = -1;
    // Painting and then committing makes the drawn state equal the current one, so whatever the
    // later frames paint comes from the glide alone.
    Paint(NULL);
    CommitFrame();

    // Start a glide to (50, 10) in steps of 20: the first frame still shows
    // the card at 10.
    FillWindow(kMarker);
    // The marker now covers the window, so any pixel that still shows it was not painted by the
    // ticks that follow.
    card->stepX = 20;
    card->targetX = 50;
    RedrawMoving(window_);
    EXPECT_EQ(At(15, 15), kMarker) << "nothing changed yet, nothing painted";
    EXPECT_EQ(card->x, 30);

    // The card was drawn at 10 and now stands at 30, so both places are dirty. The probe at 15
    // lies in the old place only, the one at 35 in the new place, and the one at 60 beyond both.
    RedrawMoving(window_);  // paints the move 10 -> 30, steps to 50
    EXPECT_EQ(At(15, 15), RGB(0, 128, 0)) << "old place repainted";
    EXPECT_EQ(At(35, 15), FaceColour(9)) << "new place painted";
    EXPECT_EQ(At(60, 15), kMarker) << "nothing else painted";
    EXPECT_EQ(card->x, 50);

    RECT box;
    EXPECT_NE(GetClipBox(window_, &box), NULLREGION);
    EXPECT_EQ(box.right - box.left, kTableWidth) << "clipping removed from the window DC";
    // A memory DC's clip box is bounded by the bitmap selected into it, so the table-sized bitmap
    // must be in place before the width can tell whether a clip region was left behind.
    HGDIOBJ previous = SelectObject(table.drawDC, table.offscreenBitmap);
    EXPECT_EQ(GetClipBox(table.drawDC, &box), SIMPLEREGION);
    EXPECT_EQ(box.right - box.left, kTableWidth) << "and from drawDC";
    SelectObject(table.drawDC, previous);
}

TEST_F(AnimateTest, ChangedLabelIsRepaintedOnceOnTheNextTick)
{
    table.labelCount = 1;
    Label& label = labels_[0];
    label.rect = {40, 40, 100, 90};
    label.textColour = RGB(255, 255, 0);
    label.format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Nothing else in this test asks for a repaint, so the first tick depends on this call marking
    // the label as changed.
    SetLabelText(&label, "X");
    strcpy(label.font.lfFaceName, "Arial");
    label.font.lfHeight = -40;
    label.font.lfWeight = 700;

    RedrawMoving(window_);
    // The probe is near the corner of the rectangle, away from the centred letter, and so shows
    // the table colour.
    EXPECT_EQ(At(45, 45), RGB(0, 128, 0)) << "the label's rectangle was repainted";
    EXPECT_FALSE(label.flags & LabelDirty);

    FillWindow(kMarker);
    RedrawMoving(window_);
    EXPECT_EQ(At(45, 45), kMarker) << "not again until it changes";
}

// What keeps a tick from resting: each case changes one thing of a table that
// was just drawn and stands still.
struct UnrestCase {
    // Names the case in the failure message.
    const char* change;
    void (*apply)(Card& card, Label& label);
};

// Each change is compared with a card drawn at x 50. A step counts even before the card has moved,
// and so does a flag that does not show, because the drawn flags would still have to be committed.
// CardArriving counts because only a tick settles the pile.
const UnrestCase kUnrestCases[] = {
    {"a card moved across", [](Card& card, Label&) { card.x += 1; }},
    {"a card moved down", [](Card& card, Label&) { card.y -= 1; }},
    {"a glide across", [](Card& card, Label&) { card.stepX = 2; }},
    {"a glide down", [](Card& card, Label&) { card.stepY = -2; }},
    {"a card turned over", [](Card& card, Label&) { card.flags ^= CardFaceDown; }},
    {"a card hidden", [](Card& card, Label&) { card.flags &= ~CardVisible; }},
    {"a flag that does not show", [](Card& card, Label&) { card.flags ^= CardPickable; }},
    {"its new place to repaint", [](Card& card, Label&) { card.flags |= CardRedrawNew; }},
    {"its old place to repaint", [](Card& card, Label&) { card.flags |= CardRedrawOld; }},
    {"its pile to settle", [](Card& card, Label&) { card.flags |= CardArriving; }},
    {"a changed label", [](Card&, Label& label) { label.flags |= LabelDirty; }},
};

TEST_F(AnimateTest, ATableAtRestTicksWithoutPaintingOrMakingADrawingObject)
{
    Card& card = deck_[1];
    // Rebuilds the whole scene, so that no change from an earlier case carries over: the flags are
    // assigned rather than combined, and the steps are zeroed. The label starts out dirty and
    // comes to rest only through the commit at the end.
    auto drawAndRest = [&] {
        for (int i = 0; i < 3; ++i) {
            deck_[i].id = i;
            deck_[i].flags = CardVisible | CardPickable;
            deck_[i].x = 20 + 30 * i;
            deck_[i].y = 30;
            deck_[i].stepX = deck_[i].stepY = 0;
            deck_[i].pileIndex = -1;
        }
        table.labelCount = 1;
        labels_[0].rect = {10, 80, 60, 100};
        labels_[0].flags = LabelDirty;
        Paint(NULL);
        CommitFrame();
    };
    drawAndRest();
    ASSERT_TRUE(TableAtRest());

    // A tick that made any drawing object would lose it here and repaint
    // the whole table instead.
    FillWindow(kMarker);
    // The count alone would miss an object that is made and deleted within the tick. Refusing the
    // very next creation exposes that as well, because the tick would then repaint over the
    // marker.
    int live = kwt::testing::GdiObjectsInUse();
    kwt::testing::FailGdiObjectAfter(0);
    RedrawMoving(window_);
    kwt::testing::FailGdiObjectAfter(-1);
    EXPECT_EQ(kwt::testing::GdiObjectsInUse(), live);
    // One point on the bare table, one in the card at (20, 30) and one in the label's rectangle.
    for (POINT at : {POINT{150, 110}, POINT{25, 35}, POINT{20, 85}}) EXPECT_EQ(At(at.x, at.y), kMarker);
    EXPECT_TRUE(TableAtRest()) << "the tick changed nothing";
    EXPECT_EQ(card.x, 50);

    for (const UnrestCase& c : kUnrestCases) {
        drawAndRest();
        c.apply(card, labels_[0]);
        EXPECT_FALSE(TableAtRest()) << c.change;
    }
}

}  // namespace
}  // namespace rendertest
