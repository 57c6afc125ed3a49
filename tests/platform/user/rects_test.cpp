// Rectangle arithmetic: the half-open rectangles of USER.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// One case: two input rectangles, the expected answer of IntersectRect and the rectangles both
// calls must write. The answer expected of UnionRect is not stored, since it follows from
// unionRect.
struct TwoRects {
    RECT a, b;
    BOOL intersects;
    RECT intersection;
    RECT unionRect;
};

const TwoRects kPairs[] = {
    {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
    {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},   // touching edges do not meet
    {{0, 0, 10, 10}, {2, 2, 2, 8}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},      // an empty one adds nothing
    {{3, 3, 3, 3}, {4, 4, 4, 9}, FALSE, {0, 0, 0, 0}, {0, 0, 0, 0}},          // two empty ones: empty
};

TEST(Rects, IntersectAndUnion)
{
    for (const TwoRects& pair : kPairs) {
        RECT result;
        EXPECT_EQ(IntersectRect(&result, &pair.a, &pair.b), pair.intersects);
        // Compared for a FALSE answer too: result starts uninitialised, so this shows that a
        // failed intersection still writes the all-zero rectangle.
        EXPECT_TRUE(EqualRect(&result, &pair.intersection));
        BOOL unionNotEmpty = UnionRect(&result, &pair.a, &pair.b);
        // UnionRect answers zero just for an empty union, which among these pairs is the fourth.
        EXPECT_EQ(unionNotEmpty, !IsRectEmpty(&pair.unionRect));
        EXPECT_TRUE(EqualRect(&result, &pair.unionRect));
    }
}

TEST(Rects, PointsOffsetsAndInflation)
{
    RECT rect;
    SetRect(&rect, 10, 20, 30, 40);
    EXPECT_TRUE(PtInRect(&rect, POINT{10, 20}));
    EXPECT_FALSE(PtInRect(&rect, POINT{30, 20}));   // right and bottom are outside
    EXPECT_FALSE(PtInRect(&rect, POINT{10, 40}));
    // Both edges of an axis move alike: x 10 and 30 become 0 and 20, y 20 and 40 become 25 and 45.
    OffsetRect(&rect, -10, 5);
    RECT expected = {0, 25, 20, 45};
    EXPECT_TRUE(EqualRect(&rect, &expected));
    // Each side moves by the full amount, so the width grows by 4 (0..20 to -2..22) and the height
    // shrinks by 6 (25..45 to 28..42).
    InflateRect(&rect, 2, -3);
    expected = RECT{-2, 28, 22, 42};
    EXPECT_TRUE(EqualRect(&rect, &expected));
    RECT copy;
    CopyRect(&copy, &rect);
    EXPECT_TRUE(EqualRect(&copy, &rect));
    SetRectEmpty(&copy);
    EXPECT_TRUE(IsRectEmpty(&copy));
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}

}   // namespace
