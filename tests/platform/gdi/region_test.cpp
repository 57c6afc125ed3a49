// Region algebra, kinds and the canonical rectangle lists behind them.
#include "gdi/gdi.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Rects = std::vector<RECT>;

// The rectangles may come in any order, overlap or be empty; the region's list is canonical
// regardless. The caller deletes the handle.
HRGN Make(const Rects& rects)
{
    return kwt::gdi::CreateRegionFromRects(rects.data(), rects.size());
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult HasRects(HRGN region, const Rects& expected)
{
    Rects got = kwt::gdi::RegionRects(region);
    // Sizes are compared first, so that indexing expected stays in range. Order matters too,
    // because a canonical list has just one valid order.
    bool equal = got.size() == expected.size();
    for (size_t i = 0; equal && i < got.size(); ++i) equal = Same(got[i], expected[i]);
    if (equal) return ::testing::AssertionSuccess();
    // The message lists the rectangles actually found, which makes a wrong split or a missed merge
    // readable.
    auto result = ::testing::AssertionFailure() << "got";
    for (const RECT& r : got) result << " (" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return result;
}

// One CombineRgn call, with the exact rectangle list and the kind it has to return.
struct CombineCase {
    const char* what;
    Rects a, b;
    int mode;
    Rects expected;
    int kind;
};

// Expected lists run in horizontal bands from top to bottom, left to right within a band. In
// "overlap union" rows 0..2 belong to the first square alone, rows 3..5 to both and so span 0..9,
// and rows 6..8 to the second alone, which gives three rectangles.
const CombineCase kCombineCases[] = {
    {"side by side merge", {{0, 0, 5, 5}}, {{5, 0, 10, 5}}, RGN_OR, {{0, 0, 10, 5}}, SIMPLEREGION},
    {"stacked merge", {{0, 0, 5, 5}}, {{0, 5, 5, 9}}, RGN_OR, {{0, 0, 5, 9}}, SIMPLEREGION},
    {"L shape", {{0, 0, 10, 4}}, {{0, 4, 4, 10}}, RGN_OR, {{0, 0, 10, 4}, {0, 4, 4, 10}}, COMPLEXREGION},
    {"overlap union", {{0, 0, 6, 6}}, {{3, 3, 9, 9}}, RGN_OR,
     {{0, 0, 6, 3}, {0, 3, 9, 6}, {3, 6, 9, 9}}, COMPLEXREGION},
    {"overlap intersection", {{0, 0, 6, 6}}, {{3, 3, 9, 9}}, RGN_AND, {{3, 3, 6, 6}}, SIMPLEREGION},
    {"disjoint intersection", {{0, 0, 3, 3}}, {{3, 0, 6, 3}}, RGN_AND, {}, NULLREGION},
    {"hole", {{0, 0, 9, 9}}, {{3, 3, 6, 6}}, RGN_DIFF,
     {{0, 0, 9, 3}, {0, 3, 3, 6}, {6, 3, 9, 6}, {0, 6, 9, 9}}, COMPLEXREGION},
    {"difference to nothing", {{2, 2, 4, 4}}, {{0, 0, 9, 9}}, RGN_DIFF, {}, NULLREGION},
    {"xor of overlap", {{0, 0, 6, 6}}, {{3, 3, 9, 9}}, RGN_XOR,
     {{0, 0, 6, 3}, {0, 3, 3, 6}, {6, 3, 9, 6}, {3, 6, 9, 9}}, COMPLEXREGION},
    {"xor of equals", {{1, 1, 4, 4}}, {{1, 1, 4, 4}}, RGN_XOR, {}, NULLREGION},
    {"copy ignores second", {{0, 0, 6, 6}, {8, 0, 9, 6}}, {{3, 3, 9, 9}}, RGN_COPY,
     {{0, 0, 6, 6}, {8, 0, 9, 6}}, COMPLEXREGION},
    {"union with nothing", {}, {{1, 2, 3, 4}}, RGN_OR, {{1, 2, 3, 4}}, SIMPLEREGION},
};

TEST(Region, CombineModesGiveCanonicalListsAndKinds)
{
    for (const CombineCase& c : kCombineCases) {
        // CombineRgn writes into an existing region, so out has to be created beforehand, here as
        // an empty one.
        HRGN a = Make(c.a), b = Make(c.b), out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.what;
        EXPECT_TRUE(HasRects(out, c.expected)) << c.what;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST(Region, DestinationMayBeOneOfTheSources)
{
    HRGN a = CreateRectRgn(0, 0, 6, 6);
    HRGN b = CreateRectRgn(3, 3, 9, 9);
    EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), SIMPLEREGION);
    EXPECT_TRUE(HasRects(a, {{3, 3, 6, 6}}));
    // Here a is already the 3..6 square left by the AND above, so the XOR removes that corner from
    // b and leaves an L.
    EXPECT_EQ(CombineRgn(b, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_TRUE(HasRects(b, {{6, 3, 9, 6}, {3, 6, 9, 9}}));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Region, BadArgumentsAreErrors)
{
    HRGN a = CreateRectRgn(0, 0, 6, 6);
    // The valid modes run from RGN_AND (1) to RGN_COPY (5); 0 and 6 lie just outside.
    EXPECT_EQ(CombineRgn(a, a, a, 0), ERROR);
    EXPECT_EQ(CombineRgn(a, a, a, 6), ERROR);
    EXPECT_EQ(CombineRgn(a, a, NULL, RGN_OR), ERROR);
    // RGN_COPY reads the first source alone, so a null second one is accepted.
    EXPECT_EQ(CombineRgn(a, a, NULL, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(NULL, a, a, RGN_OR), ERROR);
    RECT box;
    // A live GDI object that is not a region is refused as well.
    EXPECT_EQ(GetRgnBox(reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH)), &box), ERROR);
    EXPECT_EQ(OffsetRgn(NULL, 1, 1), ERROR);
    DeleteObject(a);
    EXPECT_EQ(GetRgnBox(a, &box), ERROR);   // deleted
}

TEST(Region, RectRegionsAreNormalisedAndQueried)
{
    HRGN r = CreateRectRgn(10, 8, 2, 4);   // corners in either order
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_TRUE(Same(box, RECT{2, 4, 10, 8}));
    EXPECT_TRUE(PtInRegion(r, 2, 4));
    EXPECT_FALSE(PtInRegion(r, 10, 4));   // right and bottom edges are outside
    EXPECT_FALSE(PtInRegion(r, 2, 8));
    // The first rectangle shares just pixels (8, 7) and (9, 7) and beyond its own left edge at
    // most (9, 7) counts; the second begins at column 10, the excluded right edge.
    RECT inside{9, 7, 20, 20}, outside{10, 0, 20, 20};
    EXPECT_TRUE(RectInRegion(r, &inside));
    EXPECT_FALSE(RectInRegion(r, &outside));

    // Both edges of an axis move together: 2..10 becomes 0..8 and 4..8 becomes 10..14.
    EXPECT_EQ(OffsetRgn(r, -2, 6), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_TRUE(Same(box, RECT{0, 10, 8, 14}));

    EXPECT_TRUE(SetRectRgn(r, 5, 5, 5, 9));
    EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
    // An empty region reports an all-zero box and not the degenerate corners it was given.
    EXPECT_TRUE(Same(box, RECT{0, 0, 0, 0}));
    EXPECT_FALSE(PtInRegion(r, 5, 5));
    DeleteObject(r);
}

TEST(Region, HoleIsOutsideAndFrameInside)
{
    HRGN frame = CreateRectRgn(0, 0, 9, 9);
    HRGN hole = CreateRectRgn(3, 3, 6, 6);
    ASSERT_EQ(CombineRgn(frame, frame, hole, RGN_DIFF), COMPLEXREGION);
    // The first rectangle fills the hole exactly and so meets no part of the region; the second
    // covers columns 5 and 6, and column 6 belongs to the frame.
    RECT inHole{3, 3, 6, 6}, acrossEdge{5, 5, 7, 6};
    EXPECT_FALSE(RectInRegion(frame, &inHole));
    EXPECT_TRUE(RectInRegion(frame, &acrossEdge));
    EXPECT_FALSE(PtInRegion(frame, 4, 4));
    EXPECT_TRUE(PtInRegion(frame, 6, 4));
    RECT box;
    EXPECT_EQ(GetRgnBox(frame, &box), COMPLEXREGION);
    EXPECT_TRUE(Same(box, RECT{0, 0, 9, 9}));
    // The same area given out of band order; it compares equal because both regions hold the
    // canonical list.
    HRGN same = Make({{0, 0, 9, 3}, {0, 6, 9, 9}, {0, 3, 3, 6}, {6, 3, 9, 6}});
    EXPECT_TRUE(EqualRgn(frame, same));
    DeleteObject(frame);
    DeleteObject(hole);
    DeleteObject(same);
}

// Checks the form in which a pixel set has just one list: non-empty rectangles, ordered and
// disjoint bands, gaps between neighbours in a band, and no two touching bands that could be one.
bool Canonical(const Rects& rects)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        if (r.left >= r.right || r.top >= r.bottom) return false;
        if (i == 0) continue;
        const RECT& p = rects[i - 1];
        if (p.top == r.top) {
            if (p.bottom != r.bottom || p.right >= r.left) return false;   // same band: sorted, not touching
        } else if (r.top < p.bottom) {
            return false;   // bands must not overlap
        }
    }
    // No two adjacent bands with the same spans.
    size_t start = 0;
    std::vector<std::pair<size_t, size_t>> bands;
    for (size_t i = 1; i <= rects.size(); ++i) {
        // The step at i == size closes the last band, and testing it first keeps rects[i] in
        // range. Bands are half-open index ranges; an empty list never enters the loop.
        if (i == rects.size() || rects[i].top != rects[start].top) {
            bands.push_back({start, i});
            start = i;
        }
    }
    for (size_t b = 1; b < bands.size(); ++b) {
        auto [s0, e0] = bands[b - 1];
        auto [s1, e1] = bands[b];
        // Bands can merge only if they touch and have equally many spans. {0,0,5,5} followed by
        // {0,5,5,9} is rejected, since it should be {0,0,5,9}.
        if (rects[s0].bottom != rects[s1].top || e0 - s0 != e1 - s1) continue;
        bool same = true;
        for (size_t k = 0; k < e0 - s0 && same; ++k)
            same = rects[s0 + k].left == rects[s1 + k].left && rects[s0 + k].right == rects[s1 + k].right;
        if (same) return false;
    }
    return true;
}

TEST(Region, RandomAlgebraMatchesPixelSetsAndStaysCanonical)
{
    // The fixed seed repeats the same cases on each run with a given standard library.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 16);
    auto randomRects = [&](int n) {
        Rects rects;
        for (int i = 0; i < n; ++i)
            rects.push_back({coordinate(random), coordinate(random), coordinate(random), coordinate(random)});
        // Corners are sorted because inAny needs left <= right and top <= bottom. Equal
        // coordinates remain possible and give empty rectangles, which cover no pixel.
        for (RECT& r : rects) {
            if (r.left > r.right) std::swap(r.left, r.right);
            if (r.top > r.bottom) std::swap(r.top, r.bottom);
        }
        return rects;
    };
    // The reference model: a pixel is in the set if some rectangle holds it, with right and bottom
    // edges excluded.
    auto inAny = [](const Rects& rects, int x, int y) {
        for (const RECT& r : rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    };
    for (int round = 0; round < 300; ++round) {
        // One to four rectangles against one to three; all twelve pairings recur every twelve
        // rounds.
        Rects ra = randomRects(1 + round % 4), rb = randomRects(1 + round % 3);
        HRGN a = Make(ra), b = Make(rb), out = CreateRectRgn(0, 0, 0, 0);
        for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
            int kind = CombineRgn(out, a, b, mode);
            Rects got = kwt::gdi::RegionRects(out);
            ASSERT_TRUE(Canonical(got)) << "round " << round << " mode " << mode;
            ASSERT_EQ(kind, got.empty() ? NULLREGION : got.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
            // Coordinates go up to 16 and right and bottom edges are excluded, so row and column
            // 16 must come out empty in each mode.
            for (int y = 0; y < 17; ++y) {
                for (int x = 0; x < 17; ++x) {
                    bool pa = inAny(ra, x, y), pb = inAny(rb, x, y);
                    bool want = mode == RGN_AND ? pa && pb : mode == RGN_OR ? pa || pb : mode == RGN_XOR ? pa != pb : pa && !pb;
                    ASSERT_EQ(bool(PtInRegion(out, x, y)), want) << "round " << round << " mode " << mode << " at " << x << "," << y;
                }
            }
        }
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

}   // namespace
