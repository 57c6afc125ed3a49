// Raster operations and colour conversions, pixel by pixel.
#include "canvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The reference: every bit of the result looked up in the truth table.
COLORREF Ternary(unsigned table, COLORREF p, COLORREF s, COLORREF d)
{
    // Bits 24 to 31 of the result stay zero, so it can be compared directly with a pixel read back
    // from a surface.
    COLORREF r = 0;
    for (int bit = 0; bit < 24; ++bit) {
        // The three bits form the index 4P + 2S + D into the eight-bit table. With table 0xCC,
        // which is SRCCOPY, P=0, S=1, D=0 gives index 2; bit 2 of 0xCC is set, so the result
        // follows the source.
        unsigned i = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
        r |= COLORREF((table >> i) & 1) << bit;
    }
    return r;
}

// Eleven pixels: rows are worked four at a time, so this takes in a remainder too.
const int kRow = 11;
// Channels differ within several colours, such as 0x12, 0x34, 0x56, so that a swap of red and blue
// would show.
const COLORREF kSource[kRow] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0x34, 0x56), RGB(0xF0, 0x0F, 0xAA),
                                RGB(0, 128, 0), RGB(192, 192, 192), RGB(0x81, 0x7E, 0x01), RGB(255, 0, 255),
                                RGB(0x3C, 0xC3, 0x5A), RGB(0, 0, 0), RGB(7, 0x80, 0xFE)};
// Together with kSource this yields all four (S, D) bit pairs: pixel 0 gives 00 and 01, pixel 1
// gives 10, and the top green bit of pixel 4 gives 11. Keep that property when changing either
// row, or parts of the truth tables go untested.
const COLORREF kDest[kRow] = {RGB(0x55, 0xAA, 0x55), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x0F, 0xF0, 0x33),
                              RGB(0, 128, 0), RGB(0x99, 0x66, 0x11), RGB(1, 2, 3), RGB(0xFE, 0xDC, 0xBA),
                              RGB(255, 255, 255), RGB(0xA5, 0x5A, 0xC3), RGB(0x10, 0x20, 0x40)};

// Ties the Win32 constant to a formula written independently of Ternary, so a wrong constant and a
// wrong evaluation can be told apart.
struct NamedRop {
    const char* name;
    DWORD rop;
    // The result may have its top byte set, as with ~s; the caller masks it off.
    std::function<COLORREF(COLORREF, COLORREF, COLORREF)> expected;   // (pattern, source, destination)
};

const NamedRop kNamedRops[] = {
    {"SRCCOPY", SRCCOPY, [](COLORREF, COLORREF s, COLORREF) { return s; }},
    {"SRCPAINT", SRCPAINT, [](COLORREF, COLORREF s, COLORREF d) { return s | d; }},
    {"SRCAND", SRCAND, [](COLORREF, COLORREF s, COLORREF d) { return s & d; }},
    {"SRCINVERT", SRCINVERT, [](COLORREF, COLORREF s, COLORREF d) { return s ^ d; }},
    {"SRCERASE", SRCERASE, [](COLORREF, COLORREF s, COLORREF d) { return s & ~d; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](COLORREF, COLORREF s, COLORREF) { return ~s; }},
    {"NOTSRCERASE", NOTSRCERASE, [](COLORREF, COLORREF s, COLORREF d) { return ~(s | d); }},
    {"MERGECOPY", MERGECOPY, [](COLORREF p, COLORREF s, COLORREF) { return p & s; }},
    {"MERGEPAINT", MERGEPAINT, [](COLORREF, COLORREF s, COLORREF d) { return ~s | d; }},
    {"PATCOPY", PATCOPY, [](COLORREF p, COLORREF, COLORREF) { return p; }},
    {"PATPAINT", PATPAINT, [](COLORREF p, COLORREF s, COLORREF d) { return p | ~s | d; }},
    {"PATINVERT", PATINVERT, [](COLORREF p, COLORREF, COLORREF d) { return p ^ d; }},
    {"DSTINVERT", DSTINVERT, [](COLORREF, COLORREF, COLORREF d) { return ~d; }},
    {"BLACKNESS", BLACKNESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF(0); }},
    {"WHITENESS", WHITENESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF(0xFFFFFF); }},
};

// The source row is written once per test and then just read, while the destination is rewritten
// before each blit. Both canvases are one pixel high and kRow wide.
struct RopFixture : testing::Test {
    Canvas source{kRow, 1, RGB(0, 0, 0)};
    Canvas dest{kRow, 1, RGB(0, 0, 0)};

    void SetUp() override
    {
        for (int x = 0; x < kRow; ++x) SetPixel(source.dc, x, 0, kSource[x]);
    }

    // Operations that read D would otherwise work on the result of the previous blit, and the
    // expectations are computed from kDest.
    void ResetDest()
    {
        for (int x = 0; x < kRow; ++x) SetPixel(dest.dc, x, 0, kDest[x]);
    }

    // Blits the source row over the destination row with a brush of `pattern`.
    void Blit(DWORD rop, COLORREF pattern)
    {
        ResetDest();
        HBRUSH brush = CreateSolidBrush(pattern);
        HGDIOBJ old = SelectObject(dest.dc, brush);
        // ASSERT_TRUE needs a function returning void, so Blit reports failure through gtest and
        // not through a return value.
        ASSERT_TRUE(BitBlt(dest.dc, 0, 0, kRow, 1, source.dc, 0, 0, rop));
        // The brush has to leave the device context before it is deleted.
        SelectObject(dest.dc, old);
        DeleteObject(brush);
    }
};

TEST_F(RopFixture, NamedOperationsDoWhatTheirNamesSay)
{
    // Each channel mixes ones and zeros, so operations that use the pattern are tested with both
    // values of P.
    const COLORREF pattern = RGB(0xA5, 0x3C, 0x0F);
    for (const NamedRop& op : kNamedRops) {
        Blit(op.rop, pattern);
        // The formulas work on 32 bits, hence the mask: NOTSRCCOPY of a black source gives
        // 0xFFFFFFFF, but the pixel reads back as 0xFFFFFF.
        for (int x = 0; x < kRow; ++x)
            EXPECT_EQ(dest.At(x, 0), op.expected(pattern, kSource[x], kDest[x]) & 0xFFFFFF) << op.name << " at " << x;
    }
}

TEST_F(RopFixture, EveryTruthTableIsEvaluatedBitByBit)
{
    // Mixed brush bits, and the all-ones and all-zeros brushes that take the
    // single-kernel path.
    const COLORREF patterns[] = {RGB(0xA5, 0x3C, 0x0F), RGB(255, 255, 255), RGB(0, 0, 0)};
    // The zeros brush reaches table indices 0 to 3 and the ones brush 4 to 7, so these two already
    // touch each table entry; the mixed brush uses both halves within one pixel.
    for (COLORREF pattern : patterns) {
        for (unsigned table = 0; table < 256; ++table) {
            // A raster operation code holds its truth table in bits 16 to 23: SRCCOPY is
            // 0x00CC0020, table 0xCC. The low word is left zero here, so the blit has to go by the
            // table alone.
            Blit(DWORD(table) << 16, pattern);
            for (int x = 0; x < kRow; ++x)
                ASSERT_EQ(dest.At(x, 0), Ternary(table, pattern, kSource[x], kDest[x]))
                    << "table " << std::hex << table << " pattern " << pattern << " at " << x;
        }
    }
}

// On one-bit surfaces four pixels hold every (S, D) pair, so a blit with a black brush shows the
// lower half of the table and one with a white brush the upper half.
TEST(Raster, EveryTruthTableOnMonochromeSurfaces)
{
    Canvas source(4, 1, RGB(0, 0, 0), true);
    Canvas dest(4, 1, RGB(0, 0, 0), true);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // (S, D) pairs: 00, 01, 10, 11.
    const COLORREF s[4] = {black, black, white, white};
    // Pixel x has S = x / 2 and D = x % 2, so it shows table bit x under the black brush and bit x
    // + 4 under the white one. Table 0xCC with the black brush turns pixels 2 and 3 white.
    const COLORREF d[4] = {black, white, black, white};
    for (int x = 0; x < 4; ++x) SetPixel(source.dc, x, 0, s[x]);
    for (COLORREF pattern : {black, white}) {
        HBRUSH brush = CreateSolidBrush(pattern);
        HGDIOBJ old = SelectObject(dest.dc, brush);
        for (unsigned table = 0; table < 256; ++table) {
            // The destination is an operand too, so it is restored before each table; the source
            // is just read.
            for (int x = 0; x < 4; ++x) SetPixel(dest.dc, x, 0, d[x]);
            ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, DWORD(table) << 16));
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(dest.At(x, 0), Ternary(table, pattern, s[x], d[x])) << std::hex << table;
        }
        SelectObject(dest.dc, old);
        DeleteObject(brush);
    }
}

// One pixel blitted between two surfaces. The destination's text and background colours matter
// when a monochrome source meets a colour destination, the source's background colour in the
// opposite direction; in the remaining rows they are there to be ignored.
struct ConversionCase {
    const char* what;
    bool sourceMono, destMono;
    COLORREF sourcePixel, sourceBk;
    COLORREF destText, destBk;
    DWORD rop;
    // In the SRCCOPY rows destBefore differs from expected, so a blit that reports success but
    // writes nothing fails.
    COLORREF destBefore, expected;
};

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// Conversion comes before the raster operation: a 0 bit with text colour 192,192,192 ANDed onto
// 255,64,255 gives 192,64,192. Matching the background colour is exact: 12,34,57 against 12,34,56
// becomes 0, although they differ by one step of blue.
const ConversionCase kConversions[] = {
    // Monochrome to colour: 0 bits take the destination's text colour, 1 bits its background colour.
    {"mono 0 to colour", true, false, kBlack, kWhite, RGB(10, 20, 30), RGB(200, 100, 50), SRCCOPY, kBlack, RGB(10, 20, 30)},
    {"mono 1 to colour", true, false, kWhite, kWhite, RGB(10, 20, 30), RGB(200, 100, 50), SRCCOPY, kBlack, RGB(200, 100, 50)},
    {"mono 1 ANDed with grey bk", true, false, kWhite, kBlack, RGB(192, 192, 192), kWhite, SRCAND, RGB(0, 128, 0), RGB(0, 128, 0)},
    {"mono 0 ANDed with grey text", true, false, kBlack, kBlack, RGB(192, 192, 192), kWhite, SRCAND, RGB(255, 64, 255), RGB(192, 64, 192)},
    {"mono 0 ORed", true, false, kBlack, kWhite, RGB(0, 0, 255), kWhite, SRCPAINT, RGB(255, 0, 0), RGB(255, 0, 255)},
    {"mono 1 XORed", true, false, kWhite, kWhite, kBlack, RGB(0, 255, 0), SRCINVERT, RGB(0, 255, 255), RGB(0, 0, 255)},
    // Colour to monochrome: the source's background colour becomes 1, every other colour 0.
    {"bk colour to mono", false, true, RGB(12, 34, 56), RGB(12, 34, 56), kBlack, kWhite, SRCCOPY, kBlack, kWhite},
    {"other colour to mono", false, true, RGB(12, 34, 57), RGB(12, 34, 56), kBlack, kWhite, SRCCOPY, kWhite, kBlack},
    {"white, not bk, to mono", false, true, kWhite, RGB(0, 0, 0), kBlack, kWhite, SRCCOPY, kWhite, kBlack},
    {"black bk to mono", false, true, kBlack, kBlack, kWhite, kBlack, SRCCOPY, kBlack, kWhite},
    {"converted then ORed", false, true, RGB(1, 1, 1), RGB(1, 1, 1), kBlack, kWhite, SRCPAINT, kBlack, kWhite},
    // Between surfaces of one kind nothing is converted, whatever the colours.
    {"mono to mono", true, true, kWhite, kBlack, RGB(1, 2, 3), RGB(4, 5, 6), SRCCOPY, kBlack, kWhite},
    {"mono 0 to mono", true, true, kBlack, kWhite, kWhite, kWhite, SRCCOPY, kWhite, kBlack},
    {"colour to colour", false, false, RGB(12, 34, 56), RGB(12, 34, 56), kBlack, kWhite, SRCCOPY, kBlack, RGB(12, 34, 56)},
};

TEST(Raster, ConversionsBetweenColourAndMonochrome)
{
    for (const ConversionCase& c : kConversions) {
        Canvas source(2, 2, kBlack, c.sourceMono);
        Canvas dest(2, 2, kBlack, c.destMono);
        // The pixel sits at (1, 1) and is copied to (0, 0), so the source offset takes part; the
        // rest of the source stays black.
        SetPixel(source.dc, 1, 1, c.sourcePixel);
        SetBkColor(source.dc, c.sourceBk);
        SetTextColor(dest.dc, c.destText);
        SetBkColor(dest.dc, c.destBk);
        SetPixel(dest.dc, 0, 0, c.destBefore);
        ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 1, 1, c.rop)) << c.what;
        EXPECT_EQ(dest.At(0, 0), c.expected) << c.what;
    }
}

TEST(Raster, SourceCopyIsClippedToTheSourceBitmap)
{
    Canvas source(4, 4, RGB(255, 0, 0));
    // The request also runs past the destination's right and bottom edges, since 3 + 8 is 11 on a
    // canvas of 10.
    Canvas dest(10, 10, RGB(0, 0, 255));
    // Asks for 8x8 starting at source (-2, 1): only source columns 0..3, rows 1..3 exist.
    ASSERT_TRUE(BitBlt(dest.dc, 3, 3, 8, 8, source.dc, -2, 1, SRCCOPY));
    RECT box;
    // Source column 0 lies two columns into the request and lands on 3 + 2 = 5, so columns 5..8
    // are written. Rows 1..3 land on 3..5. That makes 4 x 3 = 12 pixels, and the box has exclusive
    // right and bottom edges.
    EXPECT_EQ(dest.CountOther(RGB(0, 0, 255), &box), 12);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 9);
    EXPECT_EQ(box.bottom, 6);
}

TEST(Raster, OverlappingCopyWithinOneBitmap)
{
    struct Shift { int dx, dy; };
    // The shifts cover both directions on each axis, because a copy order that suits one direction
    // overwrites unread source pixels in the other. For (2, 1), pixel (6, 5) is written from (4,
    // 4) but is itself the source of (8, 6), which must end up as RGB(120, 100, 7).
    for (Shift shift : {Shift{2, 1}, Shift{-2, -1}, Shift{0, 3}, Shift{-3, 0}}) {
        Canvas canvas(12, 12, kBlack);
        // Each pixel gets a colour of its own, so a misplaced one is noticed. The largest channel
        // value is 11 * 20 = 220, which fits a byte.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) SetPixel(canvas.dc, x, y, RGB(x * 20, y * 20, 7));
        ASSERT_TRUE(BitBlt(canvas.dc, 4 + shift.dx, 4 + shift.dy, 5, 5, canvas.dc, 4, 4, SRCCOPY));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(canvas.At(4 + shift.dx + x, 4 + shift.dy + y), RGB((4 + x) * 20, (4 + y) * 20, 7))
                    << shift.dx << "," << shift.dy << " at " << x << "," << y;
    }
}

TEST(Raster, MissingSourceFailsOnlyWhenTheOperationReadsIt)
{
    Canvas dest(4, 4, RGB(0, 128, 0));
    // An operation needs a source if its table changes with the S bit. SRCCOPY (0xCC) does;
    // DSTINVERT (0x55) and BLACKNESS (0x00) do not.
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 4, 4, NULL, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 4, 4, reinterpret_cast<HDC>(0x1234), 0, 0, SRCAND));
    // A refused blit leaves the destination untouched.
    EXPECT_EQ(dest.CountOther(RGB(0, 128, 0)), 0);
    EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 2, 4, NULL, 0, 0, BLACKNESS));
    EXPECT_TRUE(BitBlt(dest.dc, 2, 0, 2, 4, NULL, 0, 0, DSTINVERT));
    EXPECT_EQ(dest.At(1, 3), RGB(0, 0, 0));
    // The complement of 0,128,0 channel by channel.
    EXPECT_EQ(dest.At(2, 0), RGB(255, 127, 255));
    // The destination is required even when the operation reads neither source nor destination.
    EXPECT_FALSE(BitBlt(NULL, 0, 0, 4, 4, NULL, 0, 0, BLACKNESS));
}

TEST(Raster, PatBltFillsWithTheBrushAndRefusesSourceOperations)
{
    Canvas canvas(10, 10, RGB(0, 128, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc, red);
    EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 10, 10, SRCCOPY));
    EXPECT_EQ(canvas.CountOther(RGB(0, 128, 0)), 0);

    // Negative extents mirror about the corner, its own pixel included, as
    // on Win32: columns 4..6, rows 2..3.
    ASSERT_TRUE(PatBlt(canvas.dc, 6, 3, -3, -2, PATCOPY));
    RECT box;
    // The area is 3 x 2 = 6 pixels; the box ends at 7 and 4 because its right and bottom edges are
    // exclusive.
    EXPECT_EQ(canvas.CountOther(RGB(0, 128, 0), &box), 6);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 7);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_EQ(canvas.At(6, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(3, 1), RGB(0, 128, 0));
    // Rows 0..4 turn red so that the green fill below shows; rows 5..9 are green already.
    PatBlt(canvas.dc, 0, 0, 10, 5, PATCOPY);
    // With no colour in the selected brush, the result shows that FillRect paints with the brush
    // passed to it.
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    // FillRect mirrors a rectangle given backwards the same way: from
    // (10, 5) back to (0, 0) it covers columns 1..10 and rows 1..5.
    RECT backwards = {10, 5, 0, 0};
    EXPECT_TRUE(FillRect(canvas.dc, &backwards, green));
    // Column 10 falls off the canvas. Column 0 adds just rows 1..4 to the ten pixels of row 0,
    // since row 5 was green before the fill.
    EXPECT_EQ(canvas.CountOther(RGB(0, 128, 0)), 10 + 4);   // row 0 and column 0 stay red
    EXPECT_EQ(canvas.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 128, 0));
    DeleteObject(green);
    SelectObject(canvas.dc, red);

    ASSERT_TRUE(PatBlt(canvas.dc, 0, 5, 10, 1, PATINVERT));
    // Red XOR the green already there: 255,0,0 with 0,128,0 gives 255,128,0.
    EXPECT_EQ(canvas.At(0, 5), RGB(255, 128, 0));
    ASSERT_TRUE(PatBlt(canvas.dc, 0, 6, 10, 1, WHITENESS));
    EXPECT_EQ(canvas.At(9, 6), RGB(255, 255, 255));

    // The hollow brush paints nothing with a pattern, but BLACKNESS needs none.
    SelectObject(canvas.dc, GetStockObject(HOLLOW_BRUSH));
    ASSERT_TRUE(PatBlt(canvas.dc, 0, 8, 10, 1, PATCOPY));
    EXPECT_EQ(canvas.At(0, 8), RGB(0, 128, 0));
    ASSERT_TRUE(PatBlt(canvas.dc, 0, 9, 10, 1, BLACKNESS));
    EXPECT_EQ(canvas.At(0, 9), RGB(0, 0, 0));
    SelectObject(canvas.dc, old);
    DeleteObject(red);
}

TEST(Raster, FillRectAndFrameRectLeaveOutRightAndBottomEdges)
{
    Canvas canvas(8, 6, RGB(0, 0, 0));
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RECT frame{1, 1, 7, 5};
    // The frame covers columns 1..6 and rows 1..4, one pixel thick.
    ASSERT_TRUE(FrameRect(canvas.dc, &frame, white));
    RECT inner{3, 2, 5, 4};
    FillWith(canvas.dc, inner, RGB(255, 0, 0));
    std::vector<std::string> expected = {
        "........",
        ".######.",
        ".#.RR.#.",
        ".#.RR.#.",
        ".######.",
        "........",
    };
    EXPECT_EQ(canvas.Picture(RECT{0, 0, 8, 6}, {{kBlack, '.'}, {kWhite, '#'}, {RGB(255, 0, 0), 'R'}}), expected);

    // Zero width with a height of four: both calls succeed and paint nothing.
    RECT empty{5, 5, 5, 9};
    EXPECT_TRUE(FillRect(canvas.dc, &empty, white));
    EXPECT_TRUE(FrameRect(canvas.dc, &empty, white));
    EXPECT_EQ(canvas.At(5, 5), kBlack);
    // A valid handle of the wrong kind is refused; the rectangle is good, so the brush argument
    // must be the cause.
    EXPECT_FALSE(FillRect(canvas.dc, &frame, reinterpret_cast<HBRUSH>(canvas.bitmap)));
}

TEST(Raster, PixelsOnColourAndMonochromeSurfaces)
{
    Canvas colour(4, 4, kBlack);
    // SetPixel returns the colour actually stored, which on the monochrome surface below differs
    // from the one asked for.
    EXPECT_EQ(SetPixel(colour.dc, 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(colour.dc, 1, 2), RGB(1, 2, 3));
    // Column 4 is the first one past the right edge.
    EXPECT_EQ(GetPixel(colour.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(colour.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(colour.dc, 0, 4, kWhite), CLR_INVALID);

    // A monochrome surface holds the nearer of black and white.
    Canvas mono(4, 4, kBlack, true);
    EXPECT_EQ(SetPixel(mono.dc, 0, 0, RGB(200, 200, 200)), kWhite);
    EXPECT_EQ(SetPixel(mono.dc, 1, 0, RGB(100, 100, 100)), kBlack);
    // Yellow differs from white in one channel and from black in two, so it becomes white.
    EXPECT_EQ(SetPixel(mono.dc, 2, 0, RGB(255, 255, 0)), kWhite);
    EXPECT_EQ(GetPixel(mono.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(mono.dc, 1, 0), kBlack);
}

}   // namespace
