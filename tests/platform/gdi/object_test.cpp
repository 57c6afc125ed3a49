// GDI objects: creation, queries, selection and deletion with Win32's
// ownership rules.
#include "canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>

namespace {

// Reads a bitmap's description and checks that the full structure was filled. The check is an
// EXPECT because gtest's ASSERT can't be used in a function that returns a value; the test goes on
// after a failure.
BITMAP InfoOf(HGDIOBJ bitmap)
{
    BITMAP info{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), int(sizeof info));
    return info;
}

TEST(Objects, AMemoryDCStartsWithAOneByOneMonochromeBitmap)
{
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    // No bitmap was selected, so this is the one the DC was born with.
    BITMAP info = InfoOf(GetCurrentObject(dc, OBJ_BITMAP));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);

    // Compatible with the DC as it is: monochrome until a colour bitmap is in.
    HBITMAP mono = CreateCompatibleBitmap(dc, 10, 10);
    EXPECT_EQ(InfoOf(mono).bmBitsPixel, 1);
    HBITMAP colour = CreateBitmap(4, 4, 1, 32, NULL);
    HGDIOBJ initial = SelectObject(dc, colour);
    HBITMAP screenLike = CreateCompatibleBitmap(dc, 10, 10);
    BITMAP s = InfoOf(screenLike);
    EXPECT_EQ(s.bmBitsPixel, 32);
    // Ten pixels of four bytes each.
    EXPECT_EQ(s.bmWidthBytes, 40);
    EXPECT_EQ(s.bmPlanes, 1);
    // Takes `colour` out of the DC again, without which its deletion below would fail.
    SelectObject(dc, initial);
    EXPECT_TRUE(DeleteObject(mono));
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_TRUE(DeleteObject(screenLike));
    EXPECT_TRUE(DeleteDC(dc));
    // The handle is dead after the first call, and a second deletion reports failure.
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Objects, CompatibleDCOfAnotherDC)
{
    HDC first = CreateCompatibleDC(NULL);
    HDC second = CreateCompatibleDC(first);
    EXPECT_NE(second, nullptr);
    // A valid handle of the wrong kind is refused, not taken for a DC.
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(GetStockObject(WHITE_BRUSH))), nullptr);
    HDC screen = kwt::gdi::CreateScreenDC();
    HBITMAP fromScreen = CreateCompatibleBitmap(screen, 3, 3);
    // A screen DC counts as colour from the start, unlike a memory DC, which follows its selected
    // bitmap.
    EXPECT_EQ(InfoOf(fromScreen).bmBitsPixel, 32);
    EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
    DeleteObject(fromScreen);
    kwt::gdi::ReleaseScreenDC(screen);
    DeleteDC(second);
    DeleteDC(first);
}

TEST(Objects, CreateBitmapTakesWin32RowLayouts)
{
    // Monochrome rows are padded to whole WORDs: 17 pixels take 4 bytes.
    const BYTE bits[2 * 4] = {0x80, 0x00, 0x80, 0x00,    // x = 0 and x = 16 white
                              0x40, 0x00, 0x00, 0x00};   // x = 1 white
    HBITMAP mono = CreateBitmap(17, 2, 1, 1, bits);
    BITMAP info = InfoOf(mono);
    EXPECT_EQ(info.bmWidthBytes, 4);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // The surface is unpacked: one element per pixel and 17 to a row, whatever the padding of the
    // source. The second row therefore starts at element 17.
    kwt::gdi::Surface s = kwt::gdi::BitmapSurface(mono);
    EXPECT_EQ(s.pixels[0], kwt::gdi::kMonoWhite);
    EXPECT_EQ(s.pixels[1], kwt::gdi::kMonoBlack);
    // Pixel 16 is the top bit of the third source byte, so this fails if bytes are skipped or
    // swapped within a row.
    EXPECT_EQ(s.pixels[16], kwt::gdi::kMonoWhite);
    EXPECT_EQ(s.pixels[17 + 1], kwt::gdi::kMonoWhite);
    EXPECT_EQ(s.pixels[17 + 16], kwt::gdi::kMonoBlack);
    EXPECT_TRUE(kwt::gdi::IsMonochromeBitmap(mono));

    // Ten pixels take two bytes.
    HBITMAP ten = CreateBitmap(10, 1, 1, 1, NULL);
    // Ten bits fill two bytes, already a whole WORD. Padding to 32 bits, as in a DIB, would give
    // 4.
    EXPECT_EQ(InfoOf(ten).bmWidthBytes, 2);
    DeleteObject(ten);

    // 32-bit pixels are blue, green, red, unused bytes.
    const BYTE colour[8] = {0x30, 0x20, 0x10, 0x00, 0xFF, 0x00, 0x00, 0x00};
    HBITMAP rgb = CreateBitmap(2, 1, 1, 32, colour);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, rgb);
    // The bytes 30 20 10 are blue, green, red, while RGB takes red first.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0xFF));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(rgb);
    DeleteObject(mono);
}

TEST(Objects, BitmapsOfNoSizeAreTheStockOneByOne)
{
    // One zero side is enough, and the requested 32 bits are dropped as well: the stock bitmap is
    // monochrome.
    HBITMAP none = CreateBitmap(0, 5, 1, 32, NULL);
    ASSERT_NE(none, nullptr);
    BITMAP info = InfoOf(none);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HDC dc = CreateCompatibleDC(NULL);
    // The same handle that a new memory DC holds, so the stock bitmap is a single shared object.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), none);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 3, 0), none);
    EXPECT_TRUE(DeleteObject(none));   // stock: not really deleted
    EXPECT_EQ(InfoOf(none).bmWidth, 1);
    // At 32 bits this would take 40 GB, and even the number of pixels, 10,000,000,000, overflows
    // 32 bits. The call must fail and not make something smaller.
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, NULL), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(NULL, 5, 5), nullptr);
    DeleteDC(dc);
}

// As Win32 makes them: the size's signs dropped, one plane, the depth
// rounded up to 1, 4, 8, 16, 24 or 32 bits; only 1 and the display's 32 go
// into a DC.
TEST(Objects, BitmapsOfEveryDepth)
{
    // Rows are padded to whole WORDs: nine pixels of 4 bits are 36 bits, 5 bytes, padded to 6; at
    // 24 bits, 27 bytes become 28. In rows with `made` false the fields after it are not read.
    const struct {
        int width;
        UINT planes, bits;
        bool made;
        int depth, widthBytes;
        bool selects;
    } cases[] = {
        {-3, 1, 1, true, 1, 2, true},       {9, 1, 2, true, 4, 6, false},    {9, 1, 4, true, 4, 6, false},
        {9, 1, 8, true, 8, 10, false},      {9, 1, 15, true, 16, 18, false}, {9, 1, 16, true, 16, 18, false},
        {9, 1, 24, true, 24, 28, false},    {9, 1, 32, true, 32, 36, true},  {9, 1, 33, false, 0, 0, false},
        {9, 2, 1, false, 0, 0, false},      {9, 1, 0, false, 0, 0, false},
    };
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP colour = CreateBitmap(2, 2, 1, 32, NULL);
    SelectObject(dc, colour);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, " << c.planes << " planes of " << c.bits << " bits");
        HBITMAP bitmap = CreateBitmap(c.width, 3, c.planes, c.bits, NULL);
        EXPECT_EQ(bitmap != nullptr, c.made);
        // A refused bitmap has no description to check, so the rest of the loop is skipped.
        if (!bitmap) continue;
        const BITMAP info = InfoOf(bitmap);
        EXPECT_EQ(info.bmWidth, std::abs(c.width));
        EXPECT_EQ(info.bmBitsPixel, c.depth);
        EXPECT_EQ(info.bmWidthBytes, c.widthBytes);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_EQ(old != nullptr, c.selects);
        // A refused selection returns NULL and leaves the DC as it was. After a successful one the
        // old bitmap must go back, or the deletion on the next line would fail.
        if (old) SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    BITMAP small;
    EXPECT_EQ(GetObjectA(colour, 4, &small), 0);   // too small for a BITMAP: nothing
    // The DC goes first here because `colour` is still selected into it.
    DeleteDC(dc);
    DeleteObject(colour);
}

TEST(Objects, ABitmapIsSelectedIntoOneDCAtATime)
{
    HDC a = CreateCompatibleDC(NULL), b = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, NULL);
    HGDIOBJ initialA = SelectObject(a, bitmap);
    ASSERT_NE(initialA, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    // SelectObject returns what was selected before, which in this case is the bitmap itself.
    EXPECT_EQ(SelectObject(a, bitmap), bitmap);   // again into its own DC: fine
    EXPECT_FALSE(DeleteObject(bitmap));           // selected: cannot go

    EXPECT_EQ(SelectObject(a, initialA), bitmap);
    HGDIOBJ initialB = SelectObject(b, bitmap);
    EXPECT_NE(initialB, nullptr);
    // Deleting the DC lets go of its bitmap.
    DeleteDC(b);
    // `b` was deleted without putting its initial bitmap back, so this works only if deleting a DC
    // frees the bitmap it held.
    EXPECT_NE(SelectObject(a, bitmap), nullptr);
    SelectObject(a, initialA);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));   // already gone
    // 0 is the answer for a handle that names no object.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(SelectObject(a, bitmap), nullptr);
    DeleteDC(a);
}

TEST(Objects, SelectedPensBrushesAndFontsCannotBeDeleted)
{
    HDC dc = CreateCompatibleDC(NULL);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    LOGFONTA lf{};
    lf.lfHeight = -14;
    HFONT font = CreateFontIndirectA(&lf);
    // The same cycle for three kinds: select, fail to delete, put the previous object back,
    // delete. The previous object is the DC's stock one, so the DC is unchanged for the next
    // round.
    for (HGDIOBJ object : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font)}) {
        HGDIOBJ previous = SelectObject(dc, object);
        ASSERT_NE(previous, nullptr);
        EXPECT_FALSE(DeleteObject(object));
        EXPECT_EQ(SelectObject(dc, previous), object);
        EXPECT_TRUE(DeleteObject(object));
    }
    // Deleting the DC releases what it holds.
    HBRUSH second = CreateSolidBrush(RGB(7, 8, 9));
    SelectObject(dc, second);
    DeleteDC(dc);
    // Works although the brush was never deselected: its DC is gone. Before DeleteDC the same call
    // would fail.
    EXPECT_TRUE(DeleteObject(second));
}

TEST(Objects, StockObjectsAreSharedAndNeverDeleted)
{
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(DeleteObject(white));
    LOGBRUSH lb{};
    // Reading the brush after its deletion shows that the stock object is still there and that
    // TRUE didn't mean it was freed.
    EXPECT_EQ(GetObjectA(white, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
    EXPECT_EQ(GetStockObject(-1), nullptr);
    // The stock numbers have a gap: NULL_PEN is 8 and OEM_FIXED_FONT is 10, so 9 is refused
    // although it lies inside the range.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(100), nullptr);
    for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH})
        EXPECT_EQ(GetObjectType(GetStockObject(i)), DWORD(OBJ_BRUSH)) << i;
    for (int i : {WHITE_PEN, BLACK_PEN, NULL_PEN}) EXPECT_EQ(GetObjectType(GetStockObject(i)), DWORD(OBJ_PEN)) << i;
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT,
                  DEFAULT_GUI_FONT})
        EXPECT_EQ(GetObjectType(GetStockObject(i)), DWORD(OBJ_FONT)) << i;

    // A stock pen may sit in many DCs at once.
    HDC a = CreateCompatibleDC(NULL), b = CreateCompatibleDC(NULL);
    SelectObject(a, GetStockObject(NULL_PEN));
    // The rule of one DC at a time holds for bitmaps; pens may be shared.
    EXPECT_NE(SelectObject(b, GetStockObject(NULL_PEN)), nullptr);
    DeleteDC(a);
    DeleteDC(b);
}

TEST(Objects, GetObjectDescribesEachKind)
{
    HPEN pen = CreatePen(PS_INSIDEFRAME, 8, RGB(0, 255, 0));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_INSIDEFRAME));
    // The width of a LOGPEN is a POINT of which x alone carries the value.
    EXPECT_EQ(lp.lopnWidth.x, 8);
    EXPECT_EQ(lp.lopnColor, RGB(0, 255, 0));

    LOGBRUSH lb{};
    GetObjectA(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));

    LOGFONTA in{};
    in.lfHeight = -17;
    in.lfWeight = FW_BOLD;
    std::strcpy(in.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&in);
    LOGFONTA out{};
    EXPECT_EQ(GetObjectA(font, sizeof out, &out), int(sizeof out));
    EXPECT_EQ(out.lfHeight, -17);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_STREQ(out.lfFaceName, "Arial");

    HBITMAP bitmap = CreateBitmap(72, 100, 1, 1, NULL);
    // Without a buffer the call returns the size that is needed, which a caller can ask for first.
    EXPECT_EQ(GetObjectA(bitmap, 0, NULL), int(sizeof(BITMAP)));
    BITMAP partial{};
    EXPECT_EQ(GetObjectA(bitmap, 8, &partial), 0);   // Win32 fills no part of a BITMAP
    // The structure started as zeros, so a 0 here shows that the failed call wrote nothing to the
    // width.
    EXPECT_EQ(partial.bmWidth, 0);
    BITMAP info = InfoOf(bitmap);
    // 72 bits are 9 bytes, padded to 10 for whole WORDs; padding to 32 bits would give 12.
    EXPECT_EQ(info.bmWidthBytes, 10);
    EXPECT_EQ(info.bmBits, nullptr);

    HRGN region = CreateRectRgn(0, 0, 1, 1);
    // A region is a valid object, as its type below confirms, but GetObjectA has no structure to
    // describe it with.
    EXPECT_EQ(GetObjectA(region, sizeof info, &info), 0);
    EXPECT_EQ(GetObjectA(NULL, sizeof info, &info), 0);
    EXPECT_EQ(GetObjectType(region), DWORD(OBJ_REGION));
    EXPECT_EQ(CreateFontIndirectA(NULL), nullptr);
    EXPECT_EQ(CreatePen(3, 1, 0), nullptr);   // dashed styles are not offered

    DeleteObject(region);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteObject(pen);
}

TEST(Objects, CallsOnBadHandlesFail)
{
    // A number that no call has returned as a handle. Each function has its own way to report
    // failure, and the checks below pin those down.
    HDC bogus = reinterpret_cast<HDC>(0x4321);
    EXPECT_EQ(SelectObject(bogus, GetStockObject(WHITE_BRUSH)), nullptr);
    // 0 can't mean failure here, because it is also the colour black; hence CLR_INVALID.
    EXPECT_EQ(SetBkColor(bogus, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(bogus, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(bogus, OPAQUE), 0);
    EXPECT_EQ(GetDeviceCaps(bogus, BITSPIXEL), 0);
    RECT r{0, 0, 1, 1};
    EXPECT_FALSE(FillRect(bogus, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EXPECT_FALSE(Rectangle(bogus, 0, 0, 1, 1));
    EXPECT_FALSE(LineTo(bogus, 1, 1));
    EXPECT_EQ(GetClipBox(bogus, &r), ERROR);
    HDC dc = CreateCompatibleDC(NULL);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x4321)), nullptr);
    // The modes are TRANSPARENT, 1, and OPAQUE, 2. A refused value returns 0 and leaves the
    // current mode in place.
    EXPECT_EQ(SetBkMode(dc, 3), 0);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // The setters return the previous value, so on this new DC they hand back the defaults:
    // OPAQUE, white for the background and black for the text.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
    DeleteDC(dc);
}

TEST(Objects, DeviceCapsReportTheScreen)
{
    HDC dc = CreateCompatibleDC(NULL);
    // The DC holds a 1-bit bitmap at this point, yet the answer is 32: the capabilities describe
    // the display, not the selected bitmap.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    // Qt's offscreen platform has an 800 x 800 primary screen.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 800);
    // The resolution itself depends on the platform, so it is checked just for being positive and
    // equal in both directions.
    EXPECT_GT(GetDeviceCaps(dc, LOGPIXELSX), 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    // -1 is the Win32 answer for devices with more than 8 bits per pixel, where a count of colours
    // makes no sense.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(dc, 9999), 0);
    DeleteDC(dc);
}

}   // namespace
