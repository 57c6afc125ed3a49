// Pile layout: starting point, fans, split fans, flipping, hiding covered
// cards, both compressions, gliding and dragged cards.
#include "fixture.h"

namespace {

using NameList = std::vector<std::string>;

// The helpers walk a pile from first along next and return one value per card, bottom card first,
// so a test can compare the whole pile with a literal list. The numbers in these tests rest on a
// card of 72 by 100 and on a margin of 2 at the corner where a fan starts.
class LayoutTest : public EngineTest {
protected:
    struct Place { int x, y; };
    std::vector<Place> Places(const Pile* pile)
    {
        std::vector<Place> places;
        for (const Card* c = pile->first; c; c = c->next) places.push_back({c->x, c->y});
        return places;
    }
    // The member pointer chooses the field, so the same walk reads y after an in-place layout and
    // targetY after a layout in target mode.
    std::vector<int> Ys(const Pile* pile, int Card::*field = &Card::y)
    {
        std::vector<int> ys;
        for (const Card* c = pile->first; c; c = c->next) ys.push_back(c->*field);
        return ys;
    }
    std::vector<int> Xs(const Pile* pile, int Card::*field = &Card::x)
    {
        std::vector<int> xs;
        for (const Card* c = pile->first; c; c = c->next) xs.push_back(c->*field);
        return xs;
    }
    std::vector<int> Visible(const Pile* pile)
    {
        std::vector<int> v;
        // Comparing with 0 turns the masked bit into exactly 0 or 1, whatever the value of the
        // flag.
        for (const Card* c = pile->first; c; c = c->next) v.push_back((c->flags & CardVisible) != 0);
        return v;
    }
    std::vector<int> FaceDown(const Pile* pile)
    {
        std::vector<int> v;
        for (const Card* c = pile->first; c; c = c->next) v.push_back((c->flags & CardFaceDown) != 0);
        return v;
    }
};

TEST_F(LayoutTest, SquaredPileShowsOnlyItsTopCard)
{
    // A pile of 76 by 104 leaves 4 spare on each axis around the card; half of that is added to
    // the corner (10, 20), which gives (12, 22).
    Pile* pile = AddPile(10, 20, 86, 124, CardVisible | CardPickable, PileHideCovered);
    Deal(pile, {"2D", "3D", "4D", "5D"});
    for (const Card* c = pile->first; c; c = c->next) {
        EXPECT_EQ(c->x, 12);
        EXPECT_EQ(c->y, 22);
        EXPECT_TRUE(c->flags & CardPickable);
    }
    EXPECT_EQ(Visible(pile), (std::vector<int>{0, 0, 0, 1}));

    pile->flags = 0;   // without hiding every card keeps CardVisible
    LayoutPile(pile, LayoutInPlace);
    EXPECT_EQ(Visible(pile), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(LayoutTest, UnfannedPileCentresTheCardTruncatingTowardZero)
{
    struct Case { int right, bottom, x, y; };
    // The slack is the pile's size less the card's, and half of it is the position: 100 - 72 = 28
    // gives x 14, and 150 - 100 = 50 gives y 25.
    const Case cases[] = {
        {100, 150, 14, 25},
        {77, 105, 2, 2},     // odd slack rounds down
        {61, 91, -5, -4},    // smaller than a card: -11 / 2 is -5, not -6
    };
    Pile* pile = AddPile(0, 0, 0, 0);
    Deal(pile, {"KS"});
    for (const Case& k : cases) {
        pile->right = k.right;
        pile->bottom = k.bottom;
        LayoutPile(pile, LayoutInPlace);
        EXPECT_EQ(C("KS")->x, k.x) << k.right;
        EXPECT_EQ(C("KS")->y, k.y) << k.bottom;
    }
}

TEST_F(LayoutTest, ColumnFansDownByItsOffset)
{
    Pile* column = AddPile(200, 10, 276, 400);
    column->fanY = 20;
    Deal(column, {"KS", "QH", "JC", "TD"});
    // On the fanned axis the first card stands 2 below the pile's top edge, at 12, and is not
    // centred; centring in a height of 390 would put it at 155.
    std::vector<int> expected = {12, 32, 52, 72};
    EXPECT_EQ(Ys(column), expected);
    EXPECT_EQ(Xs(column), (std::vector<int>{202, 202, 202, 202}));
}

struct SplitFanCase {
    const char* name;
    RECT pile;
    int splitFanX, splitFanY;
    std::vector<int> xs, ys;
};

TEST_F(LayoutTest, SplitFanStacksTheCardsBelowTheSplit)
{
    // A pile that fans only from its split card starts at its corner on that
    // axis, as a fanned pile does; the other axis is centred.
    const SplitFanCase cases[] = {
        {"across", {100, 0, 250, 104}, 18, 0, {102, 102, 102, 120, 138}, {2, 2, 2, 2, 2}},
        {"down", {100, 0, 176, 300}, 0, 18, {102, 102, 102, 102, 102}, {2, 2, 2, 20, 38}},
    };
    for (const SplitFanCase& k : cases) {
        SCOPED_TRACE(k.name);
        Pile* waste = AddPile(k.pile.left, k.pile.top, k.pile.right, k.pile.bottom, CardVisible | CardPickable,
                              PileHideCovered);
        waste->splitFanX = k.splitFanX;
        waste->splitFanY = k.splitFanY;
        Deal(waste, {"2C", "3C", "4C", "5C", "6C"});
        // The cards up to and including 4C share one place, and each card above it is offset once
        // more: 102, then 120 and 138. So 2C and 3C are exactly covered and hidden, while 4C stays
        // visible because 5C lies 18 away from it.
        waste->splitCard = C("4C");
        LayoutPile(waste, LayoutInPlace);
        SOUND();
        EXPECT_EQ(Xs(waste), k.xs);
        EXPECT_EQ(Ys(waste), k.ys);
        EXPECT_EQ(Visible(waste), (std::vector<int>{0, 0, 1, 1, 1}));
        // A split card that is not in its pile counts as a broken table, so it is reset along with
        // emptying the pile.
        waste->splitCard = nullptr;
        Clear(waste);
    }
}

TEST_F(LayoutTest, FlipBelowSplitTurnsOverTheCardsUnderIt)
{
    Pile* column = AddPile(0, 0, 76, 400, CardVisible | CardPickable, PileFlipBelowSplit);
    column->fanY = 10;
    column->splitFanY = 25;
    Deal(column, {"KS", "QH", "JC", "TD"});
    EXPECT_EQ(FaceDown(column), (std::vector<int>{1, 1, 1, 1})) << "no split card: all flipped";

    // The flip inverts the pile's own face-down bit for the cards below the split card; JC itself
    // and TD above it take the bit as it is.
    column->splitCard = C("JC");
    LayoutPile(column, LayoutInPlace);
    SOUND();
    EXPECT_EQ(FaceDown(column), (std::vector<int>{1, 1, 0, 0}));
    // Up to the split card the step is fanY (2, 12, 22), and above it the step is splitFanY, so TD
    // lands at 22 + 25 = 47.
    EXPECT_EQ(Ys(column), (std::vector<int>{2, 12, 22, 47}));

    column->cardFlags |= CardFaceDown;   // a face-down pile shows faces below the split
    LayoutPile(column, LayoutInPlace);
    EXPECT_EQ(FaceDown(column), (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(LayoutTest, LayoutReplacesOnlyThePileCardBits)
{
    Pile* pile = AddPile(0, 0, 76, 104, CardVisible | CardFaceDown | CardHighlighted | CardArriving);
    C("KS")->flags = CardPickable | CardHighlighted | CardMarked | CardNotYetMoved;
    Deal(pile, {"KS"});
    // CardPickable goes because the pile does not set it, and CardVisible and CardFaceDown come
    // from the pile. CardMarked and CardNotYetMoved belong to the card and survive, and
    // CardArriving is not handed on even though the pile's flags contain it.
    EXPECT_EQ(C("KS")->flags, CardVisible | CardFaceDown | CardHighlighted | CardMarked | CardNotYetMoved);
}

TEST_F(LayoutTest, GlidingCardInTheMiddleKeepsGlidingAndTakesNoPlace)
{
    Pile* column = AddPile(0, 0, 76, 400);
    column->fanY = 20;
    Deal(column, {"KS", "QH", "JC", "TD"});
    Card* gliding = C("QH");
    gliding->x = 300;
    gliding->y = 250;
    // The nonzero step is what makes the card count as gliding. An in-place layout then leaves its
    // position alone and gives the next place, 22, to JC.
    gliding->stepX = -10;
    column->cardFlags |= CardFaceDown;
    LayoutPile(column, LayoutInPlace);
    SOUND();
    EXPECT_EQ(Ys(column), (std::vector<int>{2, 250, 22, 42}));
    EXPECT_EQ(gliding->x, 300);
    EXPECT_EQ(gliding->stepX, -10);
    EXPECT_TRUE(gliding->flags & CardFaceDown) << "it still receives the pile's attributes";

    LayoutPile(column, LayoutTargets);   // targets give every card its place
    EXPECT_EQ(Ys(column, &Card::targetY), (std::vector<int>{2, 22, 42, 62}));
    EXPECT_EQ(Ys(column), (std::vector<int>{2, 250, 22, 42})) << "target mode moves nothing";
}

TEST_F(LayoutTest, HidingComparesCurrentPlacesInTargetMode)
{
    Pile* column = AddPile(0, 0, 76, 400, CardVisible, PileHideCovered);
    Deal(column, {"KS", "QH", "JC"});   // squared: fanY is still 0
    // Changing the fan after dealing makes the current and target places differ: all three cards
    // still lie at y 2 while their targets become 2, 22 and 42. Hiding must follow what is on the
    // screen now, so the lower two stay hidden until the cards are really moved.
    column->fanY = 20;
    LayoutPile(column, LayoutTargets);
    EXPECT_EQ(Visible(column), (std::vector<int>{0, 0, 1}));
    LayoutPile(column, LayoutInPlace);
    EXPECT_EQ(Visible(column), (std::vector<int>{1, 1, 1}));
}

TEST_F(LayoutTest, HidingStopsAtTheFirstCardNotExactlyCovered)
{
    Pile* waste = AddPile(0, 0, 200, 104, CardVisible, PileHideCovered);
    waste->splitFanX = 15;
    Deal(waste, {"2C", "3C", "4C", "5C"});
    waste->splitCard = C("3C");
    LayoutPile(waste, LayoutInPlace);
    // Before the shift the cards stand at x 2, 2, 17 and 32. The check for covered cards runs from
    // the bottom up and ends at 3C, which 4C does not cover, so 4C stays visible although 5C now
    // lies exactly on it.
    OffsetCard(C("5C"), -15, 0);   // lies exactly on 4C, but above the fanned part
    // Target mode leaves x and y alone; an in-place layout would put 5C back at 32 and undo the
    // shift.
    LayoutPile(waste, LayoutTargets);
    EXPECT_EQ(Visible(waste), (std::vector<int>{0, 1, 1, 1}));
}

// A column of seven cards fanned by 20 from y = 2: the top card's lower edge
// is at 222. The pile's bottom is chosen so that the top card overflows
// bottom + fitSlackY by the given amount.
struct SqueezeCase { int overflow; std::vector<int> ys; };
// Seven cards have six gaps, and the overflow is shared among them by integer division: -30 / 6
// takes 5 from each gap and -12 / 6 takes 2. With -3 / 6 the step is 0, so the cards above the
// bottom one all move up by the full 3. The bottom card stays at 2 in each case.
const SqueezeCase kSqueezeCases[] = {
    {-30, {2, 17, 32, 47, 62, 77, 92}},     // 5 less per card from the top down
    {-3, {2, 19, 39, 59, 79, 99, 119}},     // step 0: six cards move up 3
    {0, {2, 22, 42, 62, 82, 102, 122}},     // fits exactly
    {-12, {2, 20, 38, 56, 74, 92, 110}},    // step -2
};

TEST_F(LayoutTest, VerticalCompressionSqueezesTheFanEvenly)
{
    Pile* column = AddPile(0, 0, 76, 0);
    column->fanY = 20;
    column->fitSlackY = 10;
    Deal(column, {"KS", "QH", "JC", "TD", "9S", "8H", "7C"});
    for (const SqueezeCase& k : kSqueezeCases) {
        SCOPED_TRACE(k.overflow);
        // This solves bottom + fitSlackY = 222 + overflow for bottom; an overflow of -30 gives
        // 182, so the fan may reach down to 192.
        column->bottom = 222 - 10 + k.overflow;
        LayoutPile(column, LayoutInPlace);
        EXPECT_EQ(Ys(column), k.ys);
        // The impossible value makes sure that the targets compared below were written by this
        // pass and not left over from an earlier layout.
        for (Card* c = column->first; c; c = c->next) c->targetY = -1;
        LayoutPile(column, LayoutTargets);
        EXPECT_EQ(Ys(column, &Card::targetY), k.ys);
    }
}

TEST_F(LayoutTest, HorizontalCompressionRunsAlongX)
{
    Pile* row = AddPile(0, 0, 0, 104);
    row->fanX = 20;
    row->fitSlackX = 4;
    Deal(row, {"KS", "QH", "JC", "TD", "9S", "8H", "7C"});
    // The fan may reach to 160 + 4 = 164, which is 30 short of 194, so each of the six gaps
    // shrinks from 20 to 15.
    row->right = 194 - 4 - 30;   // the top card's right edge is at 194
    LayoutPile(row, LayoutInPlace);
    EXPECT_EQ(Xs(row), (std::vector<int>{2, 17, 32, 47, 62, 77, 92}));
}

TEST_F(LayoutTest, InPlaceCompressionLeavesGlidingCardsOut)
{
    Pile* column = AddPile(0, 0, 76, 0);
    column->fanY = 20;
    column->fitSlackY = 10;
    Deal(column, {"KS", "QH", "JC", "TD", "9S", "8H", "7C"});
    C("TD")->y = 500;
    C("TD")->stepY = 7;   // still gliding in: takes no place, is not squeezed
    // Without TD six cards are placed, ending at 102 + 100 = 202. The limit is 167 + 10 = 177, so
    // an overflow of 25 is shared by five gaps and each shrinks from 20 to 15.
    column->bottom = 202 - 10 - 25;   // placed without TD, the top card ends at 202
    LayoutPile(column, LayoutInPlace);
    EXPECT_EQ(Ys(column), (std::vector<int>{2, 17, 32, 500, 47, 62, 77}));
}

TEST_F(LayoutTest, NoSlackNoCompression)
{
    Pile* column = AddPile(0, 0, 76, 120);
    column->fanY = 30;
    Deal(column, {"KS", "QH", "JC", "TD", "9S", "8H", "7C"});
    // With fitSlackY left at 0 the fan keeps its full step, 2 + 6 * 30 = 182, although the top
    // card then ends at 282, far below the pile's bottom of 120.
    EXPECT_EQ(GetPileTop(column)->y, 182);
}

struct DragCase {
    const char* dragged;           // the bottom card of the dragged run, up to the top
    std::vector<int> visible, faceDown;
};

TEST_F(LayoutTest, DraggedCardsAreNeitherPlacedNorChangedNorHidden)
{
    const DragCase cases[] = {
        {"JC", {0, 1, 1, 1}, {1, 1, 0, 0}},   // QH is not hidden under the dragged card
        {"KS", {1, 1, 1, 1}, {0, 0, 0, 0}},   // the whole pile is carried: nothing of it is hidden
    };
    for (const DragCase& k : cases) {
        SCOPED_TRACE(k.dragged);
        Pile* pile = AddPile(0, 0, 76, 104, CardVisible | CardPickable, PileHideCovered);
        Deal(pile, {"KS", "QH", "JC", "TD"});
        Card* dragged = C(k.dragged);
        table.dragCard = dragged;
        pile->cardFlags = CardVisible | CardFaceDown;
        // Dealing onto a squared pile has already hidden the covered cards. Setting the run's
        // flags by hand, different from the pile's new ones, shows that the layout neither hides
        // these cards nor turns them over.
        for (Card* c = dragged; c; c = c->next) c->flags = CardVisible | CardPickable;
        LayoutPile(pile, LayoutInPlace);
        SOUND();
        EXPECT_EQ(Visible(pile), k.visible);
        EXPECT_EQ(FaceDown(pile), k.faceDown);

        // The old target is kept for comparison: the run is carried from x 2 to 302, and a target
        // layout must not write a new one for it.
        int target = dragged->targetX;
        OffsetRun(dragged, 300, 400);
        LayoutPile(pile, LayoutTargets);
        EXPECT_EQ(dragged->x, 302);
        EXPECT_EQ(dragged->targetX, target) << "no target for the dragged card";
        // The next pass deals the same cards again, and a dragCard left set would keep the layout
        // from placing them.
        table.dragCard = nullptr;
        Clear(pile);
    }
}

TEST_F(LayoutTest, CompressionDoesNotMoveTheDraggedCards)
{
    Pile* column = AddPile(0, 0, 76, 200);
    column->fanY = 20;
    column->fitSlackY = 10;
    Deal(column, {"KS", "QH", "JC", "TD"});
    table.dragCard = C("TD");
    // TD now ends at 762, well past the limit of 210. It must not be measured, and JC, the highest
    // card still lying on the pile, ends at 142, so nothing is squeezed.
    OffsetCard(C("TD"), 0, 600);   // carried far below the pile
    LayoutPile(column, LayoutInPlace);
    EXPECT_EQ(Ys(column), (std::vector<int>{2, 22, 42, 662}));

    table.dragCard = C("KS");   // the whole pile is dragged
    LayoutPile(column, LayoutInPlace);
    EXPECT_EQ(Ys(column), (std::vector<int>{2, 22, 42, 662}));
}

TEST_F(LayoutTest, EmptyPileAndNoPileAreLeftAlone)
{
    Pile* pile = AddPile(0, 0, 76, 104);
    LayoutPile(pile, LayoutInPlace);
    LayoutPile(nullptr, LayoutTargets);
    EXPECT_EQ(pile->first, nullptr);
}

}  // namespace
