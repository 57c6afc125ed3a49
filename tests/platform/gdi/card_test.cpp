// A card composed on the table the way the table painter does it: the mask
// with SRCAND, the face with SRCPAINT, then the highlight.
#include "canvas.h"

#include <gtest/gtest.h>

namespace {

const int kCardW = 72, kCardH = 100;
const COLORREF kTable = RGB(0, 128, 0);
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

// Outside a card with corners of radius 3: the four rounded corners.
bool InCorner(int x, int y)
{
    int cx = x < 3 ? 3 : x >= kCardW - 3 ? kCardW - 4 : x;
    int cy = y < 3 ? 3 : y >= kCardH - 3 ? kCardH - 4 : y;
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy > 9;
}

// The mask: monochrome, white (1) in the corners, black (0) on the card.
HBITMAP MakeMask()
{
    std::vector<uint8_t> bits(size_t((kCardW + 15) / 16 * 2) * kCardH, 0);
    for (int y = 0; y < kCardH; ++y)
        for (int x = 0; x < kCardW; ++x)
            if (InCorner(x, y)) bits[size_t(y) * ((kCardW + 15) / 16 * 2) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    return CreateBitmap(kCardW, kCardH, 1, 1, bits.data());
}

// The face: white card with a red pip in the middle, black in the corners.
HBITMAP MakeFace()
{
    std::vector<uint32_t> pixels(size_t(kCardW) * kCardH);
    for (int y = 0; y < kCardH; ++y)
        for (int x = 0; x < kCardW; ++x) {
            uint32_t p = 0xFFFFFF;
            if (InCorner(x, y)) p = 0;
            else if (x >= 30 && x < 42 && y >= 40 && y < 60) p = 0xFF0000;
            pixels[size_t(y) * kCardW + size_t(x)] = p;
        }
    return kwt::gdi::CreateColourBitmap(kCardW, kCardH, pixels.data(), kCardW);
}

TEST(Card, ComposedOnTheTableCornersKeepTheTableColour)
{
    Canvas table(120, 140, kTable);
    HDC source = CreateCompatibleDC(table.dc);
    HBITMAP mask = MakeMask(), face = MakeFace();
    const int x = 20, y = 15;

    HGDIOBJ old = SelectObject(source, mask);
    ASSERT_TRUE(BitBlt(table.dc, x, y, kCardW, kCardH, source, 0, 0, SRCAND));
    SelectObject(source, face);
    ASSERT_TRUE(BitBlt(table.dc, x, y, kCardW, kCardH, source, 0, 0, SRCPAINT));

    auto check = [&](COLORREF card, COLORREF pip) {
        for (int py = 0; py < 140; ++py) {
            for (int px = 0; px < 120; ++px) {
                int cx = px - x, cy = py - y;
                bool onCard = cx >= 0 && cx < kCardW && cy >= 0 && cy < kCardH && !InCorner(cx, cy);
                bool onPip = onCard && cx >= 30 && cx < 42 && cy >= 40 && cy < 60;
                COLORREF want = onPip ? pip : onCard ? card : kTable;
                ASSERT_EQ(table.At(px, py), want) << px << "," << py;
            }
        }
    };
    check(kWhite, kRed);
    EXPECT_EQ(table.At(x, y), kTable);
    EXPECT_EQ(table.At(x + kCardW - 1, y + kCardH - 1), kTable);
    EXPECT_EQ(table.At(x + 3, y), kWhite);

    // The highlight: mask ANDed in with grey text and white background.
    SelectObject(source, mask);
    COLORREF oldBk = SetBkColor(table.dc, kWhite);
    COLORREF oldText = SetTextColor(table.dc, RGB(192, 192, 192));
    ASSERT_TRUE(BitBlt(table.dc, x, y, kCardW, kCardH, source, 0, 0, SRCAND));
    SetBkColor(table.dc, oldBk);
    SetTextColor(table.dc, oldText);
    check(RGB(192, 192, 192), RGB(192, 0, 0));

    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(mask);
    DeleteObject(face);
}

TEST(Card, TransparentPictureThroughAMonochromeMask)
{
    // A picture whose top-left colour is see-through, drawn as the table
    // does: mask made by colour-to-monochrome, then AND, XOR, AND-with-key, XOR.
    const COLORREF key = kWhite, ink = RGB(40, 30, 20);
    Canvas picture(6, 4, key);
    SetPixel(picture.dc, 2, 1, ink);
    SetPixel(picture.dc, 3, 2, ink);
    Canvas mask(6, 4, kBlack, true);
    Canvas table(8, 6, kTable);

    SetBkColor(picture.dc, GetPixel(picture.dc, 0, 0));
    BitBlt(mask.dc, 0, 0, 6, 4, picture.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.At(0, 0), kWhite);
    EXPECT_EQ(mask.At(2, 1), kBlack);

    BitBlt(table.dc, 1, 1, 6, 4, mask.dc, 0, 0, SRCAND);
    BitBlt(table.dc, 1, 1, 6, 4, picture.dc, 0, 0, SRCINVERT);
    COLORREF oldBk = SetBkColor(table.dc, key);
    BitBlt(table.dc, 1, 1, 6, 4, mask.dc, 0, 0, SRCINVERT);
    SetBkColor(table.dc, oldBk);

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inked = (x == 3 && y == 2) || (x == 4 && y == 3);
            EXPECT_EQ(table.At(x, y), inked ? ink : kTable) << x << "," << y;
        }
}

}   // namespace
