// Bitmaps of every depth: what CreateBitmap makes of each bits-per-pixel
// value, what GetObjectA says of it, which colours a pixel keeps, and what
// the screen and compatible bitmaps are.
#include "probe.h"

using probe::Say;
using probe::YesNo;

namespace {

// A null bitmap is described too: GetObjectA is skipped and the zeroed structure prints as zeros,
// so a refused creation still makes a line to compare.
void Describe(const char* key, HBITMAP bitmap)
{
    BITMAP info = {};
    const int size = bitmap ? GetObjectA(bitmap, sizeof info, &info) : 0;
    Say(key, "made=%s size=%s %ldx%ld widthBytes=%ld planes=%u bits=%u", YesNo(bitmap != NULL),
        size == (int)sizeof info ? "BITMAP" : size ? "other" : "0",
        (long)info.bmWidth, (long)info.bmHeight, (long)info.bmWidthBytes, info.bmPlanes, info.bmBitsPixel);
}

const COLORREF kColours[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),    RGB(0, 255, 0),
                             RGB(0, 0, 255),     RGB(128, 0, 0),     RGB(192, 192, 192), RGB(10, 20, 30),
                             RGB(200, 100, 50), RGB(127, 127, 127)};

// Writes every colour to the same pixel and reads it back, which shows what the bitmap's depth
// makes of it. The bitmap must be at least 2x2 for pixel 1,1 to exist, and must not be selected
// into another DC.
void Pixels(const char* key, HDC dc, HBITMAP bitmap)
{
    HGDIOBJ old = SelectObject(dc, bitmap);
    if (!old) {
        Say(key, "not selected");
        return;
    }
    char line[400] = "";
    for (COLORREF colour : kColours) {
        SetPixel(dc, 1, 1, colour);
        char one[16];
        // A COLORREF has red in its lowest byte, so the digits read blue, green, red: pure red
        // prints as 0000ff.
        snprintf(one, sizeof one, " %06lx", (unsigned long)GetPixel(dc, 1, 1));
        strncat(line, one, sizeof line - strlen(line) - 1);
    }
    // The callers delete the bitmap or select it elsewhere afterwards, and both need it out of
    // this DC.
    SelectObject(dc, old);
    Say(key, "%s", line + 1);
}

}   // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HDC screen = GetDC(NULL);
    const int screenBits = GetDeviceCaps(screen, BITSPIXEL);
    Say("screen BITSPIXEL PLANES", "%d %d", screenBits, GetDeviceCaps(screen, PLANES));
    HDC memory = CreateCompatibleDC(screen);
    Say("memory dc BITSPIXEL", "%d", GetDeviceCaps(memory, BITSPIXEL));

    const UINT depths[] = {1, 2, 4, 8, 15, 16, 24, 32, 33, 48};
    for (UINT depth : depths) {
        char key[64];
        snprintf(key, sizeof key, "CreateBitmap %u bits", depth);
        SetLastError(0);
        // The odd width makes the row padding visible: 9 pixels of 24 bits are 27 bytes, which
        // rounding to 16-bit words makes 28.
        HBITMAP bitmap = CreateBitmap(9, 3, 1, depth, NULL);
        Describe(key, bitmap);
        if (bitmap) {
            snprintf(key, sizeof key, "CreateBitmap %u bits pixels", depth);
            Pixels(key, memory, bitmap);
            DeleteObject(bitmap);
        }
    }
    Describe("CreateBitmap screen depth", CreateBitmap(4, 4, 1, (UINT)screenBits, NULL));
    Describe("CreateBitmap two planes", CreateBitmap(4, 4, 2, 1, NULL));
    // A size of zero is asked for at two depths, so the lines show whether the depth has a say in
    // what comes back.
    Describe("CreateBitmap 0x0", CreateBitmap(0, 0, 1, 1, NULL));
    Describe("CreateBitmap 0x0 32 bits", CreateBitmap(0, 0, 1, 32, NULL));
    Describe("CreateBitmap negative", CreateBitmap(-4, 4, 1, 1, NULL));

    // A monochrome bitmap from bits: rows of 16-bit words, the top bit leftmost.
    const unsigned char bits[] = {0xA5, 0x00, 0x0F, 0x00};
    // 0xA5 is 10100101 and 0x0F is 00001111, the two rows to expect when a set bit reads as white.
    // The zero after each is the padding to a word.
    HBITMAP mono = CreateBitmap(8, 2, 1, 1, bits);
    Describe("monochrome from bits", mono);
    HGDIOBJ old = SelectObject(memory, mono);
    char row[32] = "";
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x) row[x] = GetPixel(memory, x, y) == RGB(255, 255, 255) ? '1' : '0';
        row[8] = 0;
        char key[32];
        snprintf(key, sizeof key, "monochrome row %d", y);
        Say(key, "%s", row);
    }
    SelectObject(memory, old);
    DeleteObject(mono);

    // A 32-bit bitmap from bits: blue, green, red, unused per pixel.
    const unsigned char colourBits[] = {0x10, 0x20, 0x30, 0x00, 0xFF, 0x00, 0x00, 0x00};
    // The first pixel's bytes 10 20 30 are blue, green, red and print in that same order as
    // 102030; the second is pure blue, ff0000.
    HBITMAP colour = CreateBitmap(2, 1, 1, 32, colourBits);
    old = SelectObject(memory, colour);
    Say("32 bits from bits", "%06lx %06lx", (unsigned long)GetPixel(memory, 0, 0), (unsigned long)GetPixel(memory, 1, 0));
    SelectObject(memory, old);
    DeleteObject(colour);
    // 24 bits: rows padded to 16-bit words.
    const unsigned char bits24[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x00,
                                    0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x00};
    // Three pixels take 9 bytes and one of padding, so the second row starts at 0x0A. Pixel 0,1
    // then reads 0a0b0c; without the padding it would start a byte early, at the 0x00.
    HBITMAP wide = CreateBitmap(3, 2, 1, 24, bits24);
    Describe("24 bits from bits", wide);
    if (wide) {
        old = SelectObject(memory, wide);
        Say("24 bits from bits pixels", "%06lx %06lx %06lx", (unsigned long)GetPixel(memory, 0, 0),
            (unsigned long)GetPixel(memory, 2, 0), (unsigned long)GetPixel(memory, 0, 1));
        SelectObject(memory, old);
        DeleteObject(wide);
    }

    // Compatible bitmaps: with the screen, and with a memory DC that still
    // holds its first (monochrome) bitmap.
    HBITMAP compatible = CreateCompatibleBitmap(screen, 5, 5);
    Describe("CreateCompatibleBitmap screen", compatible);
    Pixels("CreateCompatibleBitmap screen pixels", memory, compatible);
    HDC fresh = CreateCompatibleDC(screen);
    Describe("CreateCompatibleBitmap fresh memory dc", CreateCompatibleBitmap(fresh, 5, 5));
    // This handle is merely looked up and still belongs to the DC, so it is not deleted here.
    HBITMAP first = (HBITMAP)GetCurrentObject(fresh, OBJ_BITMAP);
    Describe("memory dc's first bitmap", first);
    // A bitmap can be in one DC at a time; this works because Pixels has put the memory DC's
    // former bitmap back.
    SelectObject(fresh, compatible);
    Describe("CreateCompatibleBitmap memory dc holding a colour bitmap", CreateCompatibleBitmap(fresh, 5, 5));
    // Eight digits, because a failed call returns CLR_INVALID, which fills all 32 bits; the bitmap
    // is 5x5.
    Say("GetPixel outside", "%08lx", (unsigned long)GetPixel(fresh, 10, 10));
    Say("SetPixel outside", "%08lx", (unsigned long)SetPixel(fresh, 10, 10, RGB(1, 2, 3)));
    Say("SetPixel inside", "%06lx", (unsigned long)SetPixel(fresh, 1, 1, RGB(1, 2, 3)));
    // The row buffer serves again as plain storage, offering 4 of its 32 bytes, fewer than a
    // BITMAP needs.
    Say("GetObjectA small buffer", "%d", GetObjectA(compatible, 4, row));
    Say("GetObjectA NULL buffer", "%s", GetObjectA(compatible, 0, NULL) == (int)sizeof(BITMAP) ? "BITMAP" : "other");
    // The DC goes first, since it still holds the compatible bitmap, which cannot be deleted while
    // selected.
    DeleteDC(fresh);
    DeleteObject(compatible);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    Say("end", "bitmaps");
    return 0;
}
