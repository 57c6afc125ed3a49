// Blits and raster operations on screen-compatible bitmaps: each named
// raster operation over a source, destination and brush whose channels hold
// every combination of bits; monochrome to colour and back; PatBlt; edges
// and clipping; the shapes the games draw (rectangles, lines, frames).
#include "probe.h"

using probe::Say;
using probe::YesNo;

namespace {

// Per channel, the source, destination and pattern hold the classic truth
// table operands; different per channel, so that a mixed-up channel shows.
const COLORREF kSource = RGB(0xCC, 0x33, 0x0F);
// In the red channel the operands are the bytes CC, AA and, for the pattern, F0, so the result's
// red byte is the operation's truth table: SRCAND gives CC & AA = 88. Red is the last pair of
// digits printed.
const COLORREF kDest = RGB(0xAA, 0x55, 0x3C);
const COLORREF kPattern = RGB(0xF0, 0x0F, 0x66);

// Every MakeDC call needs it, so it is fetched first in WinMain and released after the last DC is
// gone.
HDC screen;

// The new bitmap's handle is kept nowhere but in the DC, so the result must go to FreeDC; DeleteDC
// alone would leave the bitmap behind.
HDC MakeDC(int width, int height, COLORREF fill)
{
    HDC dc = CreateCompatibleDC(screen);
    SelectObject(dc, CreateCompatibleBitmap(screen, width, height));
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    return dc;
}

// A selected bitmap cannot be deleted. Selecting a one-pixel monochrome bitmap, which fits any
// memory DC, pushes the old one out and returns its handle.
void FreeDC(HDC dc)
{
    HGDIOBJ bitmap = SelectObject(dc, CreateBitmap(1, 1, 1, 1, NULL));
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Prints the pixels from `from` up to but not including `to`, as blue, green, red. A pixel that
// cannot be read shows as ffffffff.
void Row(const char* key, HDC dc, int y, int from, int to)
{
    char line[600] = "";
    for (int x = from; x < to; ++x) {
        char one[16];
        snprintf(one, sizeof one, " %06lx", (unsigned long)GetPixel(dc, x, y));
        strncat(line, one, sizeof line - strlen(line) - 1);
    }
    Say(key, "%s", line + 1);
}

const struct {
    const char* name;
    // Bits 16 to 23 of the code are its truth table, so they should reappear as the red byte. For
    // PSDPxax: D xor P is 5A, and S is 48, xor P is B8, as in 0x00B8074A.
    DWORD rop;
} kRops[] = {{"SRCCOPY", SRCCOPY},       {"SRCPAINT", SRCPAINT},     {"SRCAND", SRCAND},
             {"SRCINVERT", SRCINVERT},   {"SRCERASE", SRCERASE},     {"NOTSRCCOPY", NOTSRCCOPY},
             {"NOTSRCERASE", NOTSRCERASE}, {"MERGECOPY", MERGECOPY}, {"MERGEPAINT", MERGEPAINT},
             {"PATCOPY", PATCOPY},       {"PATPAINT", PATPAINT},     {"PATINVERT", PATINVERT},
             {"DSTINVERT", DSTINVERT},   {"BLACKNESS", BLACKNESS},   {"WHITENESS", WHITENESS},
             {"0x00220326 DSna", 0x00220326}, {"0x00B8074A PSDPxax", 0x00B8074A}};

}   // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    screen = GetDC(NULL);
    HBRUSH pattern = CreateSolidBrush(kPattern);
    for (const auto& rop : kRops) {
        // New surfaces for each operation, so that no result builds on the one before. They are
        // uniform, so one pixel speaks for the whole.
        HDC source = MakeDC(4, 4, kSource);
        HDC dest = MakeDC(4, 4, kDest);
        SelectObject(dest, pattern);
        BOOL done = BitBlt(dest, 0, 0, 4, 4, source, 0, 0, rop.rop);
        char key[64];
        snprintf(key, sizeof key, "BitBlt %s", rop.name);
        Say(key, "%s %06lx", YesNo(done), (unsigned long)GetPixel(dest, 1, 1));
        HDC patDest = MakeDC(4, 4, kDest);
        SelectObject(patDest, pattern);
        snprintf(key, sizeof key, "PatBlt %s", rop.name);
        // PatBlt has no source to offer; for operations that use one, the printed answer shows
        // whether the call was accepted.
        done = PatBlt(patDest, 0, 0, 4, 4, rop.rop);
        Say(key, "%s %06lx", YesNo(done), (unsigned long)GetPixel(patDest, 1, 1));
        FreeDC(source);
        FreeDC(dest);
        FreeDC(patDest);
    }

    // Monochrome to colour: 0 bits take the text colour, 1 bits the background.
    HDC mono = CreateCompatibleDC(screen);
    const unsigned char bits[] = {0xA0, 0x00};
    HBITMAP monoBitmap = CreateBitmap(4, 1, 1, 1, bits);
    HGDIOBJ oldMono = SelectObject(mono, monoBitmap);
    HDC colour = MakeDC(4, 1, RGB(9, 9, 9));
    SetTextColor(colour, RGB(200, 0, 0));
    SetBkColor(colour, RGB(0, 0, 200));
    // 0xA0 starts with the bits 1010, so the row is background, text, background, text: c80000
    // 0000c8 c80000 0000c8.
    BitBlt(colour, 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
    Row("monochrome to colour SRCCOPY", colour, 0, 0, 4);
    // The destination already holds these same colours, so combining them by AND should leave the
    // row as it was.
    BitBlt(colour, 0, 0, 4, 1, mono, 0, 0, SRCAND);
    Row("monochrome to colour SRCAND", colour, 0, 0, 4);

    // Colour to monochrome: the source's background colour becomes 1.
    HDC picture = MakeDC(4, 1, RGB(255, 255, 255));
    SetPixel(picture, 1, 0, RGB(0, 0, 0));
    SetPixel(picture, 2, 0, RGB(10, 200, 30));
    SetBkColor(picture, RGB(10, 200, 30));
    // The picture is white, black, green, white. With green as its background colour the bits
    // become 0010; with white, below, they become 1001.
    BitBlt(mono, 0, 0, 4, 1, picture, 0, 0, SRCCOPY);
    Row("colour to monochrome", mono, 0, 0, 4);
    SetBkColor(picture, RGB(255, 255, 255));
    BitBlt(mono, 0, 0, 4, 1, picture, 0, 0, SRCCOPY);
    Row("colour to monochrome white background", mono, 0, 0, 4);
    SelectObject(mono, oldMono);
    DeleteObject(monoBitmap);
    DeleteDC(mono);
    FreeDC(colour);
    FreeDC(picture);

    // Edges: a blit partly outside both bitmaps, negative places, overlap.
    HDC source = MakeDC(6, 1, RGB(0, 0, 0));
    // The reds are 0, 40, 80, 120, 160 and 200, so each pixel tells which column it came from. The
    // blits below build on each other's results.
    for (int x = 0; x < 6; ++x) SetPixel(source, x, 0, RGB(x * 40, 0, 0));
    HDC dest = MakeDC(6, 1, RGB(1, 1, 1));
    BitBlt(dest, 3, 0, 6, 1, source, 0, 0, SRCCOPY);
    Row("BitBlt past the right edge", dest, 0, 0, 6);
    // Columns 0 to 3 take source columns 2 to 5, while columns 4 and 5 keep the 40 and 80 of the
    // blit before.
    BitBlt(dest, -2, 0, 6, 1, source, 0, 0, SRCCOPY);
    Row("BitBlt from a negative place", dest, 0, 0, 6);
    BitBlt(dest, 0, 0, 6, 1, source, 3, 0, SRCCOPY);
    Row("BitBlt source past its edge", dest, 0, 0, 6);
    // Reds 0, 40, 80, 120 must land in columns 1 to 4 as they were before the call; a plain copy
    // from left to right would spread the first 0 over all four.
    BitBlt(source, 1, 0, 4, 1, source, 0, 0, SRCCOPY);
    Row("BitBlt onto itself overlapping", source, 0, 0, 6);
    Say("BitBlt zero size", "%s", YesNo(BitBlt(dest, 0, 0, 0, 0, source, 0, 0, SRCCOPY)));
    Say("BitBlt no source for SRCCOPY", "%s", YesNo(BitBlt(dest, 0, 0, 2, 1, NULL, 0, 0, SRCCOPY)));
    Say("PatBlt negative width", "%s", YesNo(PatBlt(dest, 4, 0, -2, 1, BLACKNESS)));
    Row("PatBlt negative width pixels", dest, 0, 0, 6);
    FreeDC(source);
    FreeDC(dest);

    // Clipping to a region.
    HDC clipped = MakeDC(8, 1, RGB(0, 0, 0));
    HRGN clip = CreateRectRgn(2, 0, 5, 1);
    Say("SelectClipRgn", "%d", SelectClipRgn(clipped, clip));
    RECT box = {};
    Say("GetClipBox", "%d %s", GetClipBox(clipped, &box), probe::Rect(box));
    PatBlt(clipped, 0, 0, 8, 1, WHITENESS);
    Say("GetPixel outside the clip region", "%08lx", (unsigned long)GetPixel(clipped, 0, 0));
    // The clip region also keeps GetPixel from reading outside it, so it has to go before the
    // whole row is printed. Columns 2, 3 and 4 should be the white ones.
    Say("SelectClipRgn NULL", "%d", SelectClipRgn(clipped, NULL));
    Row("PatBlt clipped", clipped, 0, 0, 8);
    Say("GetClipBox none", "%d %s", GetClipBox(clipped, &box), probe::Rect(box));
    DeleteObject(clip);
    FreeDC(clipped);

    // The shapes: Rectangle with a pen and brush, FillRect, FrameRect, lines.
    HDC shapes = MakeDC(8, 8, RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH fill = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(shapes, pen);
    HGDIOBJ oldBrush = SelectObject(shapes, fill);
    // The right and bottom edges are excluded: the border runs over columns 1 to 5 and rows 1 to
    // 4. The rows printed take in a margin on every side.
    Rectangle(shapes, 1, 1, 6, 5);
    for (int y = 0; y < 6; ++y) {
        char key[32];
        snprintf(key, sizeof key, "Rectangle row %d", y);
        Row(key, shapes, y, 0, 7);
    }
    PatBlt(shapes, 0, 0, 8, 8, WHITENESS);
    SelectObject(shapes, GetStockObject(NULL_BRUSH));
    Rectangle(shapes, 1, 1, 4, 4);
    Row("Rectangle NULL_BRUSH row 2", shapes, 2, 0, 5);
    PatBlt(shapes, 0, 0, 8, 8, WHITENESS);
    POINT previous = {-1, -1};
    MoveToEx(shapes, 1, 1, &previous);
    LineTo(shapes, 5, 1);
    // LineTo leaves out its end point. The first line stops at column 4, this one draws the corner
    // 5,1 and stops at row 3, so 5,4 stays white.
    LineTo(shapes, 5, 4);
    Row("LineTo row 1", shapes, 1, 0, 7);
    Row("LineTo column 5", shapes, 0, 5, 6);
    Say("LineTo column 5 rows", "%06lx %06lx %06lx", (unsigned long)GetPixel(shapes, 5, 2),
        (unsigned long)GetPixel(shapes, 5, 3), (unsigned long)GetPixel(shapes, 5, 4));
    // LineTo moves the current position even though it does not draw the end, so the previous
    // position is 5,4.
    MoveToEx(shapes, 0, 0, &previous);
    Say("MoveToEx previous", "%ld,%ld", (long)previous.x, (long)previous.y);
    PatBlt(shapes, 0, 0, 8, 8, WHITENESS);
    MoveToEx(shapes, 0, 0, NULL);
    LineTo(shapes, 4, 4);
    Say("LineTo diagonal", "%06lx %06lx %06lx %06lx", (unsigned long)GetPixel(shapes, 0, 0),
        (unsigned long)GetPixel(shapes, 2, 2), (unsigned long)GetPixel(shapes, 3, 3),
        (unsigned long)GetPixel(shapes, 4, 4));
    PatBlt(shapes, 0, 0, 8, 8, WHITENESS);
    RECT frame = {1, 1, 5, 4};
    // The border is drawn with the brush, one pixel wide, and not with the selected pen: row 2 has
    // it in columns 1 and 4 alone.
    FrameRect(shapes, &frame, fill);
    Row("FrameRect row 1", shapes, 1, 0, 6);
    Row("FrameRect row 2", shapes, 2, 0, 6);
    Row("FrameRect row 3", shapes, 3, 0, 6);
    PatBlt(shapes, 0, 0, 8, 8, WHITENESS);
    RECT backwards = {5, 5, 1, 1};
    Say("FillRect backwards", "%d", FillRect(shapes, &backwards, fill));
    Row("FillRect backwards row 2", shapes, 2, 0, 6);
    // These stock objects push out the pen and the brush made above, which can be deleted only
    // when no DC holds them.
    SelectObject(shapes, GetStockObject(BLACK_PEN));
    SelectObject(shapes, GetStockObject(WHITE_BRUSH));
    PatBlt(shapes, 0, 0, 8, 8, BLACKNESS);
    // A single pixel is all border, drawn in black on black; white would mean that the brush had
    // come through.
    Rectangle(shapes, 2, 2, 3, 3);
    Row("Rectangle one pixel row 2", shapes, 2, 1, 4);
    SelectObject(shapes, oldPen);
    SelectObject(shapes, oldBrush);
    DeleteObject(pen);
    DeleteObject(fill);
    FreeDC(shapes);

    DeleteObject(pattern);
    ReleaseDC(NULL, screen);
    Say("end", "blits");
    return 0;
}
