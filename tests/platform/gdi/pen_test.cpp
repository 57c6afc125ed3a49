// Pens: one-pixel lines without their last pixel, wide pens with round ends
// and joins, rectangles with pens and brushes, inside-frame pens.
#include "canvas.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kBack = RGB(0, 0, 0);
const COLORREF kPen = RGB(255, 255, 255);
const COLORREF kOther = RGB(255, 0, 0);
const COLORREF kFill = RGB(0, 0, 255);
const std::map<COLORREF, char> kLegend = {{kBack, '.'}, {kPen, '#'}, {kOther, 'o'}, {kFill, '+'}};

struct PenScope {
    PenScope(HDC dc, int style, int width, COLORREF colour)
        : dc(dc), pen(CreatePen(style, width, colour)), old(SelectObject(dc, pen)) {}
    ~PenScope()
    {
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
};

struct LineCase {
    const char* what;
    int x0, y0, x1, y1;
    std::vector<std::string> expected;
};

const LineCase kLines[] = {
    {"rightwards", 1, 1, 5, 1, {"......", ".####.", "......", "......", "......", "......"}},
    {"leftwards", 5, 1, 1, 1, {"......", "..####", "......", "......", "......", "......"}},
    {"downwards", 2, 0, 2, 4, {"..#...", "..#...", "..#...", "..#...", "......", "......"}},
    {"upwards", 2, 5, 2, 1, {"......", "......", "..#...", "..#...", "..#...", "..#..."}},
    {"diagonal", 0, 0, 4, 4, {"#.....", ".#....", "..#...", "...#..", "......", "......"}},
    {"back diagonal", 5, 0, 1, 4, {".....#", "....#.", "...#..", "..#...", "......", "......"}},
    {"steep", 1, 0, 3, 5, {".#....", ".#....", "..#...", "..#...", "...#..", "......"}},
    {"a point is nothing", 3, 3, 3, 3, {"......", "......", "......", "......", "......", "......"}},
};

TEST(Pen, ThinLinesLeaveOutTheirLastPixel)
{
    for (int width : {0, 1}) {
        for (const LineCase& c : kLines) {
            Canvas canvas(6, 6, kBack);
            PenScope pen(canvas.dc, PS_SOLID, width, kPen);
            MoveToEx(canvas.dc, c.x0, c.y0, NULL);
            ASSERT_TRUE(LineTo(canvas.dc, c.x1, c.y1));
            EXPECT_EQ(canvas.Picture(RECT{0, 0, 6, 6}, kLegend), c.expected) << c.what << " width " << width;
        }
    }
}

TEST(Pen, LineToMovesTheCurrentPosition)
{
    Canvas canvas(6, 6, kBack);
    PenScope pen(canvas.dc, PS_SOLID, 0, kPen);
    POINT previous{-1, -1};
    ASSERT_TRUE(MoveToEx(canvas.dc, 1, 1, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    LineTo(canvas.dc, 4, 1);
    LineTo(canvas.dc, 4, 4);
    LineTo(canvas.dc, 1, 4);
    LineTo(canvas.dc, 1, 1);
    MoveToEx(canvas.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 1);
    EXPECT_EQ(previous.y, 1);
    std::vector<std::string> square = {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"};
    EXPECT_EQ(canvas.Picture(RECT{0, 0, 6, 6}, kLegend), square);
}

TEST(Pen, NullPenDrawsNoLineButMoves)
{
    Canvas canvas(6, 6, kBack);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveToEx(canvas.dc, 0, 2, NULL);
    ASSERT_TRUE(LineTo(canvas.dc, 6, 2));
    EXPECT_EQ(canvas.CountOther(kBack), 0);
    POINT at;
    MoveToEx(canvas.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 6);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
}

TEST(Pen, WidePensHaveRoundEnds)
{
    Canvas canvas(14, 10, kBack);
    {
        PenScope pen(canvas.dc, PS_SOLID, 3, kPen);
        MoveToEx(canvas.dc, 3, 2, NULL);
        LineTo(canvas.dc, 10, 2);
    }
    {
        PenScope pen(canvas.dc, PS_SOLID, 4, kOther);
        MoveToEx(canvas.dc, 4, 7, NULL);
        LineTo(canvas.dc, 9, 7);
    }
    // Width 3 runs through pixel centres: rows 1..3, and its round ends reach
    // one pixel beyond the end points. Width 4 runs along pixel corners:
    // rows 5..8, with ends rounded off by a radius of two.
    std::vector<std::string> expected = {
        "..............",
        "..##########..",
        "..##########..",
        "..##########..",
        "..............",
        "...ooooooo....",
        "..ooooooooo...",
        "..ooooooooo...",
        "...ooooooo....",
        "..............",
    };
    EXPECT_EQ(canvas.Picture(RECT{0, 0, 14, 10}, kLegend), expected);
}

TEST(Pen, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    Canvas canvas(8, 7, kBack);
    HBRUSH brush = CreateSolidBrush(kFill);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    {
        PenScope pen(canvas.dc, PS_SOLID, 1, kPen);
        ASSERT_TRUE(Rectangle(canvas.dc, 1, 1, 7, 6));
    }
    std::vector<std::string> withPen = {
        "........",
        ".######.",
        ".#++++#.",
        ".#++++#.",
        ".#++++#.",
        ".######.",
        "........",
    };
    EXPECT_EQ(canvas.Picture(RECT{0, 0, 8, 7}, kLegend), withPen);

    // Without a pen the filled area is a pixel narrower and shorter.
    canvas.Fill(kBack);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    ASSERT_TRUE(Rectangle(canvas.dc, 1, 1, 7, 6));
    std::vector<std::string> withoutPen = {
        "........",
        ".+++++..",
        ".+++++..",
        ".+++++..",
        ".+++++..",
        "........",
        "........",
    };
    EXPECT_EQ(canvas.Picture(RECT{0, 0, 8, 7}, kLegend), withoutPen);

    // A hollow brush leaves the inside alone.
    canvas.Fill(kOther);
    SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH));
    SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
    ASSERT_TRUE(Rectangle(canvas.dc, 1, 1, 7, 6));
    EXPECT_EQ(canvas.At(3, 3), kOther);
    EXPECT_EQ(canvas.At(1, 1), kPen);
    EXPECT_EQ(canvas.At(6, 5), kPen);
    EXPECT_EQ(canvas.At(7, 6), kOther);

    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(brush);
}

TEST(Pen, InsideFramePenOfWidthEightStaysInsideWithRoundCorners)
{
    Canvas canvas(30, 26, kBack);
    SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH));
    {
        PenScope pen(canvas.dc, PS_INSIDEFRAME, 8, kPen);
        ASSERT_TRUE(Rectangle(canvas.dc, 2, 2, 28, 24));
    }
    // Build the expectation from the geometry instead of typing all 26 rows:
    // an 8-pixel band inside (2,2)-(28,24), whose outer corners lose the
    // three pixels that lie beyond a radius of four.
    std::vector<std::string> want(26, std::string(30, '.'));
    for (int y = 2; y < 24; ++y)
        for (int x = 2; x < 28; ++x)
            if (x < 10 || x >= 20 || y < 10 || y >= 16) want[size_t(y)][size_t(x)] = '#';
    struct Corner { int x, y, dx, dy; };
    for (Corner c : {Corner{2, 2, 1, 1}, Corner{27, 2, -1, 1}, Corner{2, 23, 1, -1}, Corner{27, 23, -1, -1}}) {
        want[size_t(c.y)][size_t(c.x)] = '.';
        want[size_t(c.y)][size_t(c.x + c.dx)] = '.';
        want[size_t(c.y + c.dy)][size_t(c.x)] = '.';
    }
    EXPECT_EQ(canvas.Picture(RECT{0, 0, 30, 26}, kLegend), want);
}

TEST(Pen, ThickPileOutlineEndsWithAOnePixelShadowFrame)
{
    // A thick outline as the table draws it: an inside frame of width 8, then
    // a one-pixel frame in the shadow colour that squares the corners off.
    Canvas canvas(24, 24, RGB(0, 128, 0));
    SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH));
    {
        PenScope pen(canvas.dc, PS_INSIDEFRAME, 8, RGB(0, 255, 0));
        Rectangle(canvas.dc, 2, 2, 22, 22);
    }
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 128, 0));   // rounded away
    EXPECT_EQ(canvas.At(9, 9), RGB(0, 255, 0));   // inner corner is square
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 128, 0));
    HBRUSH shadow = CreateSolidBrush(RGB(0, 0, 0));
    RECT r{2, 2, 22, 22};
    FrameRect(canvas.dc, &r, shadow);
    DeleteObject(shadow);
    for (int i = 2; i < 22; ++i) {
        EXPECT_EQ(canvas.At(i, 2), RGB(0, 0, 0));
        EXPECT_EQ(canvas.At(21, i), RGB(0, 0, 0));
    }
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 128, 0));
    EXPECT_EQ(canvas.At(22, 22), RGB(0, 128, 0));
}

TEST(Pen, BevelLinesGiveTheCornersToTheLastPenThatReachesThem)
{
    Canvas canvas(8, 7, kBack);
    {
        // Bottom edge, then right edge upwards, with the first pen.
        PenScope first(canvas.dc, PS_SOLID, 0, kPen);
        MoveToEx(canvas.dc, 1, 5, NULL);
        LineTo(canvas.dc, 6, 5);
        LineTo(canvas.dc, 6, 1);
    }
    {
        // Top edge leftwards, then left edge downwards, with the second.
        PenScope second(canvas.dc, PS_SOLID, 0, kOther);
        LineTo(canvas.dc, 1, 1);
        LineTo(canvas.dc, 1, 5);
    }
    std::vector<std::string> expected = {
        "........",
        ".oooooo.",
        ".o....#.",
        ".o....#.",
        ".o....#.",
        ".######.",
        "........",
    };
    EXPECT_EQ(canvas.Picture(RECT{0, 0, 8, 7}, kLegend), expected);
}

}   // namespace
