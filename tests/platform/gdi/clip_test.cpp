// Clipping: every drawing call stays inside the DC's clip region.
#include "canvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Clips a 20x20 canvas filled with kTable, draws kInk over it and checks which pixels changed or
// what clip box the DC reports. One test runs a table of drawing calls, with a fresh canvas for
// each, against a region with a hole and an island; PtInRegion on that same region decides which
// pixels may change. The others pin down the clip itself: it is a copy of the caller's region,
// NULL removes it, an empty region blocks all drawing, and the selected bitmap bounds it.
const COLORREF kTable = RGB(0, 128, 0);
const COLORREF kInk = RGB(255, 255, 0);

// A square ring with a hole, and an island to its right: three bands, a hole
// and two parts.
HRGN ComplexRegion()
{
    // Rectangles leave out their right and bottom edges: the square covers 2 to 13 both ways (144
    // pixels), the hole takes 36 and the island adds 3 x 14 = 42, so the region holds 150 pixels.
    HRGN region = CreateRectRgn(2, 2, 14, 14);
    HRGN hole = CreateRectRgn(5, 5, 11, 11);
    HRGN island = CreateRectRgn(16, 4, 19, 18);
    // The region is both a source and the destination, which CombineRgn allows. The two helpers
    // can go afterwards, and the caller owns the result.
    CombineRgn(region, region, hole, RGN_DIFF);
    CombineRgn(region, region, island, RGN_OR);
    DeleteObject(hole);
    DeleteObject(island);
    return region;
}

// One row of the sweep. The name only labels a failure; draw gets a DC whose clip is already set
// and may leave its colours changed, as the canvas is not used again.
struct DrawingCall {
    const char* name;
    std::function<void(HDC)> draw;   // tries to cover the whole 20x20 canvas with kInk
};

// Runs draw with a solid kInk pen of the given width selected. The old pen goes back first because
// a selected pen refuses deletion.
void WithPen(HDC dc, int width, const std::function<void()>& draw)
{
    HPEN pen = CreatePen(PS_SOLID, width, kInk);
    HGDIOBJ old = SelectObject(dc, pen);
    draw();
    SelectObject(dc, old);
    DeleteObject(pen);
}

const DrawingCall kCalls[] = {
    {"FillRect", [](HDC dc) { FillWith(dc, RECT{0, 0, 20, 20}, kInk); }},
    {"PatBlt", [](HDC dc) {
         HBRUSH brush = CreateSolidBrush(kInk);
         HGDIOBJ old = SelectObject(dc, brush);
         PatBlt(dc, 0, 0, 20, 20, PATCOPY);
         SelectObject(dc, old);
         DeleteObject(brush);
     }},
    {"BitBlt colour", [](HDC dc) {
         Canvas source(20, 20, kInk);
         BitBlt(dc, 0, 0, 20, 20, source.dc, 0, 0, SRCCOPY);
     }},
    {"BitBlt mono", [](HDC dc) {
         // The source is all black, and a mono-to-colour blit turns black into the destination's
         // text colour. Setting that to kInk is what makes the whole copy come out as ink.
         Canvas source(20, 20, RGB(0, 0, 0), true);
         SetTextColor(dc, kInk);
         BitBlt(dc, 0, 0, 20, 20, source.dc, 0, 0, SRCCOPY);
     }},
    {"FrameRect", [](HDC dc) {
         HBRUSH brush = CreateSolidBrush(kInk);
         // A frame is one pixel thick, so ten nested ones fill the square: i = 0 frames 0 to 20,
         // and i = 9 frames the 2x2 block in the middle.
         for (int i = 0; i < 10; ++i) {
             RECT r{i, i, 20 - i, 20 - i};
             FrameRect(dc, &r, brush);
         }
         DeleteObject(brush);
     }},
    {"LineTo thin", [](HDC dc) {
         WithPen(dc, 1, [&] {
             // LineTo leaves out its end point, so a line to x = 20 paints up to x = 19.
             for (int y = 0; y < 20; ++y) { MoveToEx(dc, 0, y, NULL); LineTo(dc, 20, y); }
         });
     }},
    {"LineTo diagonal", [](HDC dc) {
         WithPen(dc, 0, [&] {
             // Line k covers the pixels where x - y = k. On the canvas that difference runs from
             // -19 to 19, so the loop reaches every pixel.
             for (int k = -20; k < 20; ++k) { MoveToEx(dc, k, 0, NULL); LineTo(dc, k + 20, 20); }
         });
     }},
    {"LineTo wide", [](HDC dc) {
         WithPen(dc, 6, [&] {
             for (int y = 0; y < 20; y += 3) { MoveToEx(dc, 0, y, NULL); LineTo(dc, 19, y); }
         });
     }},
    {"Rectangle", [](HDC dc) {
         HBRUSH brush = CreateSolidBrush(kInk);
         HGDIOBJ old = SelectObject(dc, brush);
         // The edges lie 3 pixels outside the canvas, but half of the 9-pixel pen reaches back
         // over the border. Both the outline and the brush-filled interior therefore have to be
         // clipped.
         WithPen(dc, 9, [&] { Rectangle(dc, -3, -3, 23, 23); });
         SelectObject(dc, old);
         DeleteObject(brush);
     }},
    {"SetPixel", [](HDC dc) {
         for (int y = 0; y < 20; ++y)
             for (int x = 0; x < 20; ++x) SetPixel(dc, x, y, kInk);
     }},
    {"DrawText", [](HDC dc) {
         // The opaque background paints the text cells with ink, so the result does not hang on
         // the glyph shapes alone.
         SetBkColor(dc, kInk);
         SetBkMode(dc, OPAQUE);
         RECT all{0, 0, 20, 20};
         // DT_NOCLIP turns off DrawText's own clipping to the rectangle, leaving the DC's clip as
         // the limit under test.
         DrawTextA(dc, "MMMM\nMMMM\nMMMM\nMMMM", -1, &all, DT_LEFT | DT_NOCLIP);
     }},
};

TEST(Clip, EveryDrawingCallStaysInsideAComplexRegion)
{
    HRGN region = ComplexRegion();
    for (const DrawingCall& call : kCalls) {
        Canvas canvas(20, 20, kTable);
        ASSERT_EQ(SelectClipRgn(canvas.dc, region), COMPLEXREGION);
        call.draw(canvas.dc);
        int inside = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Any colour other than kTable counts as drawn, which includes the black glyphs of
                // DrawText.
                bool changed = canvas.At(x, y) != kTable;
                if (PtInRegion(region, x, y)) inside += changed;
                else ASSERT_FALSE(changed) << call.name << " drew outside at " << x << "," << y;
            }
        }
        // Without this, a call that drew nothing at all would pass. The bound is well below the
        // region's 150 pixels, so full coverage is not demanded.
        EXPECT_GT(inside, 20) << call.name;
    }
    DeleteObject(region);
}

TEST(Clip, SelectedRegionIsACopyAndNullRemovesIt)
{
    Canvas canvas(20, 20, kTable);
    HRGN region = CreateRectRgn(5, 5, 10, 10);
    EXPECT_EQ(SelectClipRgn(canvas.dc, region), SIMPLEREGION);
    SetRectRgn(region, 0, 0, 20, 20);   // changing the caller's region changes nothing
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 10);
    DeleteObject(region);                // nor does deleting it
    FillWith(canvas.dc, RECT{0, 0, 20, 20}, kInk);
    // The clip is still 5 to 10 both ways, so the fill reaches 5 x 5 = 25 pixels.
    EXPECT_EQ(canvas.CountOther(kTable), 25);
    // (4,4) lies on the bitmap but outside the clip, and GetPixel reports such a point as invalid
    // instead of reading it.
    EXPECT_EQ(GetPixel(canvas.dc, 4, 4), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), kInk);

    // With no clip region, the whole bitmap is the drawable area, which is still reported as one
    // simple rectangle.
    EXPECT_EQ(SelectClipRgn(canvas.dc, NULL), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 20);
    FillWith(canvas.dc, RECT{0, 0, 20, 20}, kInk);
    EXPECT_EQ(canvas.CountOther(kTable), 400);
    // A bitmap handle is not a region, so the call must report ERROR.
    EXPECT_EQ(SelectClipRgn(canvas.dc, reinterpret_cast<HRGN>(canvas.bitmap)), ERROR);
}

TEST(Clip, EmptyAndOutsideRegionsDrawNothing)
{
    Canvas canvas(20, 20, kTable);
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // An empty region is not the same as NULL: it leaves no pixel to draw on, whereas NULL lifts
    // the clip.
    EXPECT_EQ(SelectClipRgn(canvas.dc, empty), NULLREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), NULLREGION);
    FillWith(canvas.dc, RECT{0, 0, 20, 20}, kInk);
    EXPECT_EQ(canvas.CountOther(kTable), 0);

    // A clip beyond the bitmap is cut to it.
    HRGN beyond = CreateRectRgn(15, 15, 40, 40);
    // A new clip replaces the old one. Were the two intersected, the empty clip from above would
    // keep this one empty too.
    EXPECT_EQ(SelectClipRgn(canvas.dc, beyond), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 20);
    DeleteObject(empty);
    DeleteObject(beyond);
}

TEST(Clip, SelectObjectWithARegionSelectsTheClip)
{
    Canvas canvas(20, 20, kTable);
    HRGN region = ComplexRegion();
    // For a region, SelectObject returns the complexity code in place of a previous handle, hence
    // the cast to an integer.
    EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(canvas.dc, region)), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    // The box encloses all parts: its left comes from the ring (2) and its right from the island
    // (19).
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 19);
    EXPECT_TRUE(DeleteObject(region));   // the DC holds a copy, not the region
}

TEST(Clip, AnotherBitmapKeepsTheClipButBoundsItAnew)
{
    Canvas canvas(20, 20, kTable);
    HRGN region = CreateRectRgn(4, 4, 30, 30);
    SelectClipRgn(canvas.dc, region);
    HBITMAP small = CreateBitmap(8, 8, 1, 32, NULL);
    // On the 8x8 bitmap the region 4 to 30 is cut to 4 to 8. The canvas's own bitmap is kept in
    // big so that it can go back.
    HGDIOBJ big = SelectObject(canvas.dc, small);
    RECT box;
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 8);
    SelectObject(canvas.dc, big);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    // The right edge returns to 20, so the smaller bitmap limited the clip only while it was
    // selected and did not shrink it for good.
    EXPECT_EQ(box.right, 20);
    DeleteObject(small);
    DeleteObject(region);
}

}   // namespace
