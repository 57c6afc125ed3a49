// Which pile lies under a point, and the order in which a dropped card's
// piles are offered.
#include "fixture.h"

namespace {

// Sets the pile's rectangle so that it overlaps the card by w x h pixels
// (w up to the card's width, h up to its height).
void Cover(Pile* pile, const Card* card, int w, int h)
{
    pile->left = card->x + table.cardWidth - w;
    pile->right = pile->left + 200;
    pile->top = card->y + table.cardHeight - h;
    pile->bottom = pile->top + 200;
}

TEST_F(EngineTest, PointOnAnEdgeBelongsToThePileAndTheEarlierPileWins)
{
    Pile* a = AddPile(0, 0, 76, 104);
    Pile* b = AddPile(76, 0, 152, 104);   // shares a's right edge
    struct Case { int x, y; Pile* pile; };
    const Case cases[] = {
        {0, 0, a}, {76, 104, a}, {76, 50, a}, {77, 50, b}, {152, 104, b},
        {153, 50, nullptr}, {50, 105, nullptr}, {-1, 10, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PileFromPoint(MAKELPARAM(k.x, k.y)), k.pile) << k.x << "," << k.y;
}

TEST_F(EngineTest, PointsLeftOfOrAboveTheWindowAreSigned)
{
    Pile* offside = AddPile(-200, -200, -100, -100);
    Pile* far = AddPile(65000 - 65536 - 20, 0, 65000 - 65536 + 20, 10);
    EXPECT_EQ(PileFromPoint(MAKELPARAM(-150, -120)), offside);
    EXPECT_EQ(PileFromPoint(MAKELPARAM(65000, 5)), far) << "65000 packed is -536";
    EXPECT_EQ(PileFromPoint(MAKELPARAM(150, 120)), nullptr);
}

TEST_F(EngineTest, InsetsDemandThatTheCardReachesIntoThePile)
{
    Pile* pile = AddPile(100, 100, 176, 204);
    pile->dropInsetX = 6;
    Card* card = C("KS");
    card->y = 100;
    struct Case { int reach; int overlaps; };
    const Case cases[] = {{5, 0}, {6, 1}, {7, 1}};
    for (const Case& k : cases) {
        card->x = 100 + k.reach - table.cardWidth;   // right edge k.reach past the left edge
        EXPECT_EQ(CardOverlapsPile(card, pile), k.overlaps) << k.reach;
    }
    card->x = 176 - 5;   // left edge only 5 short of the right edge
    EXPECT_EQ(CardOverlapsPile(card, pile), 0);
    card->x = 176 - 6;
    EXPECT_EQ(CardOverlapsPile(card, pile), 1);

    pile->dropInsetX = 0;   // without insets touching counts
    card->x = 176;
    EXPECT_EQ(CardOverlapsPile(card, pile), 1);
    card->x = 177;
    EXPECT_EQ(CardOverlapsPile(card, pile), 0);
    pile->dropInsetY = 3;
    card->x = 100;
    card->y = 204 - 2;
    EXPECT_EQ(CardOverlapsPile(card, pile), 0);
    card->y = 204 - 3;
    EXPECT_EQ(CardOverlapsPile(card, pile), 1);
}

TEST_F(EngineTest, DropPileIsTheHighestSumOfOverlapsAndEarlierOnTies)
{
    Pile* a = AddPile(0, 0, 0, 0);
    Pile* b = AddPile(0, 0, 0, 0);
    Card* card = C("KS");
    card->x = 500;
    card->y = 500;
    struct Case { int aw, ah, bw, bh; bool aFirst; };
    const Case cases[] = {
        {10, 90, 60, 40, true},    // 100 and 100: the earlier pile
        {10, 90, 60, 50, false},   // 100 and 110
        {10, 100, 50, 50, true},   // 110 (area 1000) beats 100 (area 2500): the sum counts
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bh);
        Cover(a, card, k.aw, k.ah);
        Cover(b, card, k.bw, k.bh);
        Pile* first = k.aFirst ? a : b;
        Pile* second = k.aFirst ? b : a;
        EXPECT_EQ(FindDropPile(card), first);
        EXPECT_EQ(FindNextDropPile(first, card), second);
        EXPECT_EQ(FindNextDropPile(second, card), nullptr);
    }
}

TEST_F(EngineTest, DropLoopOffersEveryOverlappingPileOnceInDropOrderThenNone)
{
    // Five piles around one card; scores (w + h) 80, 110, 80, -, 110.
    Pile* p0 = AddPile(0, 0, 0, 0);
    Pile* p1 = AddPile(0, 0, 0, 0);
    Pile* p2 = AddPile(0, 0, 0, 0);
    Pile* p3 = AddPile(0, 0, 0, 0);
    Pile* p4 = AddPile(0, 0, 0, 0);
    Card* card = C("KS");
    card->x = 500;
    card->y = 500;
    Cover(p0, card, 40, 40);
    Cover(p1, card, 60, 50);
    Cover(p2, card, 30, 50);
    Cover(p3, card, 30, 50);
    p3->left += 500;   // far away: no overlap, no offer
    Cover(p4, card, 10, 100);

    std::vector<Pile*> offered;
    Pile* p = FindDropPile(card);
    for (int guard = 0; guard < 10; ++guard) {
        offered.push_back(p);
        if (!p) break;   // the hook refuses every pile
        p = FindNextDropPile(p, card);
    }
    EXPECT_EQ(offered, (std::vector<Pile*>{p1, p4, p0, p2, nullptr}));
}

TEST_F(EngineTest, CardAwayFromEveryPileHasNoDropPile)
{
    AddPile(0, 0, 76, 104);
    AddPile(100, 0, 176, 104);
    Card* card = C("KS");
    card->x = 400;
    card->y = 400;
    EXPECT_EQ(FindDropPile(card), nullptr);
    EXPECT_EQ(FindNextDropPile(nullptr, card), nullptr);
}

TEST_F(EngineTest, NextDropPileScoresThePreviousPileEvenWithoutOverlap)
{
    Pile* a = AddPile(0, 0, 0, 0);
    Pile* b = AddPile(0, 0, 0, 0);
    a->dropInsetX = 500;   // a never passes the overlap test
    Card* card = C("KS");
    Cover(a, card, 30, 50);
    Cover(b, card, 30, 50);
    EXPECT_EQ(FindDropPile(card), b);
    EXPECT_EQ(FindNextDropPile(a, card), b) << "same score, b later in the array";
    EXPECT_EQ(FindNextDropPile(b, card), nullptr);
}

}  // namespace
