// DrawTextA: placement by the DT_ flags, clipping, colours and modes, and
// fonts from LOGFONTA (heights, weights, faces through fontconfig).
#include "canvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const COLORREF kBack = RGB(0, 128, 0);
const COLORREF kText = RGB(255, 255, 0);

// A negative height asks for a character height and a positive one for a cell height, as LOGFONTA
// defines it. The caller owns the font and must select it out of a DC before deleting it.
HFONT MakeFont(const char* face, LONG height, LONG weight = FW_NORMAL)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name always
    // ends in a null. Longer names are cut silently.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// The font is selected while the members are built, before SetUp runs. Tests that select another
// font must put this one back, because the helpers measure and draw with whatever is selected.
struct TextCanvas : testing::Test {
    Canvas canvas{200, 80, kBack};
    HFONT font = MakeFont("Liberation Sans", -20);
    // Needs both canvas and font, so it has to stay declared after them.
    HGDIOBJ oldFont = SelectObject(canvas.dc, font);

    void SetUp() override
    {
        SetTextColor(canvas.dc, kText);
        SetBkMode(canvas.dc, TRANSPARENT);
    }
    void TearDown() override
    {
        // The old font goes back first, so that the font is no longer selected when it is deleted.
        SelectObject(canvas.dc, oldFont);
        DeleteObject(font);
    }

    // Uses DT_CALCRECT, so the rectangle is sized and nothing is drawn. It starts at the origin,
    // which is why the returned height must equal its bottom.
    SIZE Measure(const char* text, UINT format = DT_SINGLELINE)
    {
        RECT r{0, 0, 0, 0};
        int height = DrawTextA(canvas.dc, text, -1, &r, format | DT_CALCRECT);
        EXPECT_EQ(height, r.bottom);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    // Draws and returns the box around the ink.
    RECT Draw(const char* text, RECT rect, UINT format, int* result = nullptr)
    {
        // Wiping the canvas first makes the box belong to this drawing alone. It covers everything
        // that differs from kBack, so soft glyph edges count, and in opaque mode the filled cell
        // does too.
        canvas.Fill(kBack);
        int r = DrawTextA(canvas.dc, text, -1, &rect, format);
        if (result) *result = r;
        RECT box;
        canvas.CountOther(kBack, &box);
        return box;
    }
};

TEST_F(TextCanvas, CalcRectMeasuresWithoutDrawing)
{
    SIZE one = Measure("Ab");
    EXPECT_GT(one.cx, 10);
    EXPECT_GT(one.cy, 20);   // the cell is taller than the 20-pixel characters
    EXPECT_EQ(canvas.CountOther(kBack), 0);

    SIZE two = Measure("Ab\nAbcd", DT_LEFT);
    EXPECT_EQ(two.cy, 2 * one.cy);
    // The width is that of the widest line, here the second.
    EXPECT_EQ(two.cx, Measure("Abcd").cx);
    // A CR LF pair is one break and a lone CR is another, giving the three lines Ab, Abcd and A.
    EXPECT_EQ(Measure("Ab\r\nAbcd\rA", DT_LEFT).cy, 3 * one.cy);
    // On a single line the line breaks are just characters.
    EXPECT_EQ(Measure("Ab\nAbcd", DT_SINGLELINE).cy, one.cy);
}

// States where the text should end up, separately from the flags that ask for it. All four false
// means left and top; centring is looked at before right or bottom.
struct PlacementCase {
    const char* what;
    UINT format;
    bool centreX, right, centreY, bottom;
};

// The combined row also passes DT_NOPREFIX and DT_NOCLIP, which must not move a text that has no
// ampersand and fits the rectangle.
const PlacementCase kPlacements[] = {
    {"left top", DT_LEFT | DT_TOP | DT_SINGLELINE, false, false, false, false},
    {"centre", DT_CENTER | DT_SINGLELINE, true, false, false, false},
    {"right", DT_RIGHT | DT_SINGLELINE, false, true, false, false},
    {"vcentre", DT_VCENTER | DT_SINGLELINE, false, false, true, false},
    {"bottom", DT_BOTTOM | DT_SINGLELINE, false, false, false, true},
    {"centre vcentre", DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, true, false, true, false},
    {"right bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, false, true, false, true},
    // Without DT_SINGLELINE the vertical flags do nothing.
    {"vcentre needs single line", DT_VCENTER | DT_CENTER, true, false, false, false},
};

TEST_F(TextCanvas, FlagsPlaceTheTextInTheRectangle)
{
    const RECT rect{10, 10, 190, 70};
    SIZE size = Measure("Kestrel");
    // Ink seldom starts exactly at the cell's edge, so every case is compared with this left-top
    // drawing, moved by the expected offset, rather than with the rectangle itself.
    RECT reference = Draw("Kestrel", rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
    ASSERT_GT(reference.right, reference.left);
    for (const PlacementCase& c : kPlacements) {
        int result = 0;
        RECT box = Draw("Kestrel", rect, c.format, &result);
        // The rectangle is 180 wide and 60 high. Halves are cut to whole pixels: a text 71 wide
        // would move by (180 - 71) / 2 = 54. The drawing has to round the same way.
        int dx = c.centreX ? (180 - size.cx) / 2 : c.right ? 180 - size.cx : 0;
        int dy = c.centreY ? (60 - size.cy) / 2 : c.bottom ? 60 - size.cy : 0;
        EXPECT_EQ(box.left, reference.left + dx) << c.what;
        EXPECT_EQ(box.right, reference.right + dx) << c.what;
        EXPECT_EQ(box.top, reference.top + dy) << c.what;
        EXPECT_EQ(box.bottom, reference.bottom + dy) << c.what;
        // The height of the text, or for centred and bottom lines the offset
        // from the top of the rectangle to the bottom of the text.
        EXPECT_EQ(result, dy + size.cy) << c.what;
    }
}

TEST_F(TextCanvas, LinesStackDownwards)
{
    SIZE size = Measure("H");
    RECT one = Draw("H", RECT{10, 5, 190, 75}, DT_LEFT);
    int result = 0;
    // The empty first line still takes a full line's height, so the H moves down by one cell and
    // the result counts both lines.
    RECT two = Draw("\nH", RECT{10, 5, 190, 75}, DT_LEFT, &result);
    EXPECT_EQ(two.top, one.top + size.cy);
    EXPECT_EQ(two.left, one.left);
    EXPECT_EQ(result, 2 * size.cy);
}

TEST_F(TextCanvas, TextIsClippedToTheRectangleUnlessNoClip)
{
    // Only 20x10 pixels, smaller than the text in both directions, so the right and bottom edges
    // both have to cut.
    const RECT small{20, 20, 40, 30};
    RECT clipped = Draw("Kestrel Card Table", small, DT_LEFT | DT_SINGLELINE);
    EXPECT_GE(clipped.left, small.left);
    EXPECT_GE(clipped.top, small.top);
    EXPECT_LE(clipped.right, small.right);
    EXPECT_LE(clipped.bottom, small.bottom);
    // The same call plus DT_NOCLIP shows that the text does reach past the rectangle, so the
    // limits above were the clip's doing.
    RECT spilled = Draw("Kestrel Card Table", small, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(spilled.right, small.right + 50);
    EXPECT_GT(spilled.bottom, small.bottom);
}

TEST_F(TextCanvas, OpaqueModeFillsTheTextCellWithTheBackgroundColour)
{
    // Text and canvas colours both have no blue, so no blend of the two at a glyph's edge can be
    // mistaken for this colour.
    const COLORREF bk = RGB(0, 0, 255);
    SetBkColor(canvas.dc, bk);
    SIZE size = Measure("Ace");
    RECT rect{30, 20, 190, 70};
    Draw("Ace", rect, DT_LEFT | DT_SINGLELINE);
    // In transparent mode the background colour must not appear anywhere, even though it is set.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_NE(canvas.At(x, y), bk);

    SetBkMode(canvas.dc, OPAQUE);
    RECT box = Draw("Ace", rect, DT_LEFT | DT_SINGLELINE);
    // Now the whole cell differs from the canvas, so the box is exactly the measured size and no
    // longer just the ink.
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 30 + size.cx);
    EXPECT_EQ(box.bottom, 20 + size.cy);
    EXPECT_EQ(canvas.At(30, 20), bk);
    EXPECT_EQ(canvas.At(30 + size.cx - 1, 20 + size.cy - 1), bk);
    // Counts only the exact text colour. Blended edge pixels are left out, so glyphs drawn too
    // faintly would fail.
    int text = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) text += canvas.At(x, y) == kText;
    EXPECT_GT(text, 20);   // glyph interiors in the exact text colour
}

TEST_F(TextCanvas, AmpersandsUnderlineUnlessNoPrefix)
{
    // The prefix is swallowed and adds no width; with DT_NOPREFIX it is measured as a character of
    // its own. A doubled one counts as a single ampersand.
    EXPECT_EQ(Measure("&Deal").cx, Measure("Deal").cx);
    EXPECT_GT(Measure("&Deal", DT_SINGLELINE | DT_NOPREFIX).cx, Measure("Deal").cx);
    EXPECT_EQ(Measure("A&&B").cx, Measure("A&B", DT_SINGLELINE | DT_NOPREFIX).cx);

    RECT rect{10, 10, 190, 70};
    RECT plain = Draw("Deal", rect, DT_LEFT | DT_SINGLELINE);
    RECT marked = Draw("&Deal", rect, DT_LEFT | DT_SINGLELINE);
    // No letter of Deal goes below the baseline, so a lower bottom edge can only come from the
    // underline.
    EXPECT_GT(marked.bottom, plain.bottom);   // the underline lies below the baseline
    EXPECT_EQ(marked.left, 10);   // the underline spans the whole advance of the D
    RECT raw = Draw("&Deal", rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(raw.right, plain.right);
}

TEST_F(TextCanvas, CountAndEmptyText)
{
    RECT rect{10, 10, 190, 70};
    canvas.Fill(kBack);
    // No text gives a result of 0, whether the string is empty or the count is 0, and the canvas
    // stays untouched.
    EXPECT_EQ(DrawTextA(canvas.dc, "", -1, &rect, DT_LEFT), 0);
    EXPECT_EQ(DrawTextA(canvas.dc, "Kestrel", 0, &rect, DT_LEFT), 0);
    EXPECT_EQ(canvas.CountOther(kBack), 0);
    RECT r{0, 0, 0, 0};
    // A count of 2 stops after Ke although the string goes on, so the width must match that of the
    // shorter string.
    DrawTextA(canvas.dc, "Kestrel", 2, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, Measure("Ke").cx);
    EXPECT_EQ(DrawTextA(NULL, "Kestrel", -1, &rect, DT_LEFT), 0);
    EXPECT_EQ(DrawTextA(canvas.dc, NULL, -1, &rect, DT_LEFT), 0);
}

TEST_F(TextCanvas, LogFontHeightsAreCharacterOrCellHeights)
{
    // A positive height bounds the whole cell, and the font may come out up to two pixels smaller:
    // 33 allows 31 to 33. The same number negated sizes the characters alone, so the cell grows
    // beyond it.
    for (LONG height : {12, 20, 33}) {
        HFONT cell = MakeFont("Liberation Sans", height);
        SelectObject(canvas.dc, cell);
        SIZE size = Measure("Ag");
        EXPECT_LE(size.cy, height);
        EXPECT_GE(size.cy, height - 2);
        HFONT character = MakeFont("Liberation Sans", -height);
        SelectObject(canvas.dc, character);
        EXPECT_GT(Measure("Ag").cy, height);   // plus the internal leading
        // Puts the fixture's font back before the two are deleted, since one of them is still
        // selected.
        SelectObject(canvas.dc, font);
        DeleteObject(cell);
        DeleteObject(character);
    }
}

// Returns how many pixels differ from the background. It restores the fixture's font, so the
// caller may delete f straight afterwards.
int InkOf(TextCanvas& t, HFONT f, const char* text)
{
    SelectObject(t.canvas.dc, f);
    t.Draw(text, RECT{0, 0, 200, 80}, DT_LEFT | DT_SINGLELINE);
    SelectObject(t.canvas.dc, t.font);
    return t.canvas.CountOther(kBack);
}

TEST_F(TextCanvas, HeavierWeightsPutMoreInkDown)
{
    HFONT normal = MakeFont("Liberation Sans", -24, FW_NORMAL);
    HFONT bold = MakeFont("Liberation Sans", -24, FW_BOLD);
    HFONT dontCare = MakeFont("Liberation Sans", -24, FW_DONTCARE);
    int n = InkOf(*this, normal, "Harbor");
    // Asks for over a fifth more ink, so that a small difference in rendering does not pass as
    // bold: with n at 500, bold needs more than 600.
    EXPECT_GT(InkOf(*this, bold, "Harbor"), n + n / 5);
    // FW_DONTCARE must choose the normal weight, down to the same pixel count.
    EXPECT_EQ(InkOf(*this, dontCare, "Harbor"), n);
    DeleteObject(normal);
    DeleteObject(bold);
    DeleteObject(dontCare);
}

// Draws text in a face and returns every pixel.
std::vector<COLORREF> Rendered(TextCanvas& t, const char* face)
{
    // The font lives only for this call: it is selected, drawn with, replaced by the fixture's
    // font and then deleted.
    HFONT f = MakeFont(face, -22);
    SelectObject(t.canvas.dc, f);
    t.Draw("Lantern 42", RECT{0, 0, 200, 80}, DT_LEFT | DT_SINGLELINE);
    SelectObject(t.canvas.dc, t.font);
    DeleteObject(f);
    // Row by row, 200 * 80 = 16000 colours, so comparing two results compares the drawings pixel
    // for pixel.
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) pixels.push_back(t.canvas.At(x, y));
    return pixels;
}

TEST_F(TextCanvas, ArialFindsItsMetricCompatibleFace)
{
    std::vector<COLORREF> arial = Rendered(*this, "Arial");
    EXPECT_EQ(arial, Rendered(*this, "Liberation Sans"));
    // The unequal cases show that the comparison can tell faces apart. If every name fell back to
    // one font, the equality above would hold but these would fail.
    EXPECT_NE(arial, Rendered(*this, "Liberation Serif"));
    EXPECT_NE(arial, Rendered(*this, "Liberation Mono"));
    EXPECT_EQ(Rendered(*this, "Times New Roman"), Rendered(*this, "Liberation Serif"));
}

// The classic dialog faces, which fontconfig matches with nothing like them,
// draw in the face of their metrics, whatever the case of their names; other
// unknown faces are left to fontconfig.
TEST_F(TextCanvas, DialogFacesDrawInTheFaceOfTheirMetrics)
{
    const std::vector<COLORREF> metric = Rendered(*this, "Liberation Sans");
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "ms sans serif"})
        EXPECT_EQ(Rendered(*this, face), metric) << face;
    // The start of a listed name is not enough; the whole name has to match.
    EXPECT_NE(Rendered(*this, "MS Sans"), metric);
}

// DrawTextA draws the characters of the bytes: the euro sign's byte draws the
// euro sign, not the control character of its number.
TEST_F(TextCanvas, DrawTextDrawsWindows1252)
{
    // Byte 0x80 is the euro sign in Windows-1252 but a control character when taken as a code
    // point. The ink and width limits rule out an empty drawing.
    const RECT euro = Draw("\x80", RECT{0, 0, 200, 80}, DT_LEFT | DT_SINGLELINE);
    const int euroInk = canvas.CountOther(kBack);
    EXPECT_GT(euroInk, 20);
    EXPECT_GT(euro.right - euro.left, 4);
    Draw("\x81", RECT{0, 0, 200, 80}, DT_LEFT | DT_SINGLELINE);   // undefined: a control, no glyph
    // Asks only for less ink than the euro sign, so it does not matter whether the control draws
    // nothing or a little.
    EXPECT_LT(canvas.CountOther(kBack), euroInk);
}

TEST(Text, MonochromeSurfacesGetOnlyBlackAndWhite)
{
    Canvas canvas(120, 40, RGB(255, 255, 255), true);
    HFONT f = MakeFont("Liberation Sans", -24);
    HGDIOBJ old = SelectObject(canvas.dc, f);
    // A dark grey rather than black, so the surface has to turn the text colour into one it can
    // hold.
    SetTextColor(canvas.dc, RGB(40, 40, 40));
    RECT rect{0, 0, 120, 40};
    EXPECT_GT(DrawTextA(canvas.dc, "Mask", -1, &rect, DT_LEFT | DT_SINGLELINE), 0);
    int black = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            COLORREF c = canvas.At(x, y);
            // No greys may appear, so glyph edges must be drawn without blending.
            ASSERT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255));
            black += c == RGB(0, 0, 0);
        }
    }
    // White alone would pass the check in the loop, so this makes sure that the text was really
    // drawn in black.
    EXPECT_GT(black, 50);
    SelectObject(canvas.dc, old);
    DeleteObject(f);
}

TEST(Text, TheDefaultFontDraws)
{
    // No font is selected here, so the text has to come out in the one the DC starts with.
    Canvas canvas(120, 40, RGB(255, 255, 255));
    RECT rect{0, 0, 120, 40};
    EXPECT_GT(DrawTextA(canvas.dc, "Deal", -1, &rect, DT_LEFT | DT_SINGLELINE), 0);
    EXPECT_GT(canvas.CountOther(RGB(255, 255, 255)), 20);
}

}   // namespace
