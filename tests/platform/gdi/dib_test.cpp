// Decoding .bmp files, packed DIBs and the DIB pictures of icon files.
#include "gdi/gdi.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of the value, least significant first, so the result doesn't
// depend on the host's byte order or on struct padding: Put(b, 0x0102, 2) adds 02 01. Higher bytes
// are dropped.
void Put(Bytes& b, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(value >> (8 * i)));
}

const int kW = 5, kH = 3;   // an odd width exercises the row padding

// The test picture: colour index per pixel, top row first.
const int kIndex[kH][kW] = {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}};

// Gives the picture's fifteen indexes distinct colours with unequal channels, so a wrong index or
// swapped red and blue shows up: index 7 is RGB(75, 185, 3). Indexes above 25 wrap to a byte,
// which is harmless here because the picture stops at 14.
COLORREF PaletteColour(int i)
{
    return RGB(10 * i + 5, 255 - 10 * i, (i * 37) & 0xFF);
}

// What a 1-bit picture shows: index parity picks the palette entry.
int MonoIndex(int x, int y)
{
    // Five pixels a row make the parity alternate between rows too: row 0 starts with 0, row 1
    // with 5, hence 1. The result is a checkerboard.
    return kIndex[y][x] & 1;
}

// Describes one file for MakeBmp to build. Leave `topDown` false with a core header: the row order
// is told by a negative height, and MakeBmp writes the core header's height as it is.
struct BmpSpec {
    int bpp;
    bool topDown;
    bool coreHeader;
    // The length goes into the info header as the number of colours used. A core header has no
    // such field, so an 8-bit picture with one must bring the full 256 entries.
    std::vector<COLORREF> palette;   // for 1, 4 and 8 bits
};

// Builds the DIB first and puts the 14-byte file header in front at the end, because that header
// holds the total size and the offset of the pixels.
Bytes MakeBmp(const BmpSpec& format)
{
    Bytes dib;
    // Bytes per palette entry: blue, green, red after a core header, and a fourth unused byte
    // after an info header. The pixel offset computed below depends on it too.
    size_t entry = format.coreHeader ? 3 : 4;
    if (format.coreHeader) {
        Put(dib, 12, 4);
        Put(dib, kW, 2);
        Put(dib, kH, 2);
        Put(dib, 1, 2);
        Put(dib, uint32_t(format.bpp), 2);
    } else {
        Put(dib, 40, 4);
        Put(dib, kW, 4);
        // A negative height marks rows stored top first; -3 is written as its two's complement,
        // 0xFFFFFFFD.
        Put(dib, uint32_t(format.topDown ? -kH : kH), 4);
        Put(dib, 1, 2);
        Put(dib, uint32_t(format.bpp), 2);
        Put(dib, BI_RGB, 4);
        Put(dib, 0, 4);
        Put(dib, 2835, 4);
        Put(dib, 2835, 4);
        Put(dib, uint32_t(format.palette.size()), 4);
        Put(dib, 0, 4);
    }
    for (COLORREF c : format.palette) {
        dib.push_back(GetBValue(c));
        dib.push_back(GetGValue(c));
        dib.push_back(GetRValue(c));
        if (entry == 4) dib.push_back(0);
    }
    // Rows are padded to whole 32-bit units, so the division has to come before the
    // multiplication. At 24 bits: 120 + 31 = 151, 151 / 32 = 4, times 4 gives 16 bytes, 15 of
    // pixels and one of padding.
    size_t stride = (size_t(kW) * size_t(format.bpp) + 31) / 32 * 4;
    for (int r = 0; r < kH; ++r) {
        // `r` counts rows as stored, `y` as seen. Bottom-up, the first stored row is y = 2.
        int y = format.topDown ? r : kH - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < kW; ++x) {
            int i = format.bpp == 1 ? MonoIndex(x, y) : kIndex[y][x];
            COLORREF c = PaletteColour(kIndex[y][x]);
            switch (format.bpp) {
            // The leftmost pixel takes the highest bit. The OR relies on the row having started as
            // zeros.
            case 1: row[size_t(x / 8)] |= uint8_t(i << (7 - x % 8)); break;
            // An even x fills the high half of the byte, so the top row 0 1 2 3 4 is stored as 01
            // 23 40 and a zero padding byte.
            case 4: row[size_t(x / 2)] |= uint8_t(i << (x % 2 ? 0 : 4)); break;
            case 8: row[size_t(x)] = uint8_t(i); break;
            case 24:
            case 32: {
                // Pixels are stored blue first. At 32 bits the fourth byte stays 0, and the
                // picture must still decode to its plain colours.
                size_t at = size_t(x) * size_t(format.bpp / 8);
                row[at] = GetBValue(c);
                row[at + 1] = GetGValue(c);
                row[at + 2] = GetRValue(c);
                break;
            }
            }
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    Bytes file;
    file.push_back('B');
    file.push_back('M');
    Put(file, uint32_t(14 + dib.size()), 4);
    Put(file, 0, 4);
    // Offset of the pixels from the start of the file. With an info header and 15 colours it is 14
    // + 40 + 15 * 4 = 114; with a core header and 256 colours, 14 + 12 + 256 * 3 = 794.
    Put(file, uint32_t(14 + (format.coreHeader ? 12 : 40) + format.palette.size() * entry), 4);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<COLORREF> Palette(int n)
{
    std::vector<COLORREF> p;
    for (int i = 0; i < n; ++i) p.push_back(PaletteColour(i));
    return p;
}

// The 15-colour palettes are shorter than 8 bits allow, so a decoder that assumes 256 entries
// would look for the pixels in the wrong place.
const BmpSpec kFormats[] = {
    {4, false, false, Palette(16)},
    {4, true, false, Palette(16)},
    {8, false, false, Palette(15)},
    {8, true, false, Palette(15)},
    {8, false, true, Palette(256)},
    {24, false, false, {}},
    {24, true, false, {}},
    {24, false, true, {}},
    {32, false, false, {}},
    {32, true, false, {}},
    {1, false, false, {RGB(200, 0, 0), RGB(0, 0, 200)}},   // coloured: a colour bitmap
};

TEST(Dib, EveryDepthAndRowOrderDecodes)
{
    for (const BmpSpec& format : kFormats) {
        Bytes file = MakeBmp(format);
        HBITMAP bitmap = kwt::gdi::CreateBitmapFromBmpFile(file.data(), file.size());
        ASSERT_NE(bitmap, nullptr) << format.bpp << (format.topDown ? " top-down" : " bottom-up");
        EXPECT_FALSE(kwt::gdi::IsMonochromeBitmap(bitmap));
        HDC dc = CreateCompatibleDC(NULL);
        // The previous bitmap is kept so that it can go back in before the clean-up: a bitmap
        // still selected into a DC can't be deleted.
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // A 1-bit picture is checked against its own two colours, since its pixels hold
                // the parity and not the index itself.
                COLORREF want = format.bpp == 1 ? format.palette[size_t(MonoIndex(x, y))] : PaletteColour(kIndex[y][x]);
                EXPECT_EQ(GetPixel(dc, x, y), want) << format.bpp << " at " << x << "," << y;
            }
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

TEST(Dib, BlackAndWhiteOneBitPicturesBecomeMonochromeBitmaps)
{
    for (bool inverted : {false, true}) {
        BmpSpec format{1, false, false, {RGB(0, 0, 0), RGB(255, 255, 255)}};
        // Swapping the colours leaves the stored bits as they were, so the decoder has to go by
        // the palette and not copy bits: pixel (0, 0) has index 0 and is black in the first round,
        // white in the second.
        if (inverted) std::swap(format.palette[0], format.palette[1]);
        Bytes file = MakeBmp(format);
        HBITMAP mask = kwt::gdi::CreateBitmapFromBmpFile(file.data(), file.size());
        ASSERT_NE(mask, nullptr);
        EXPECT_TRUE(kwt::gdi::IsMonochromeBitmap(mask));
        BITMAP info{};
        GetObjectA(mask, sizeof info, &info);
        EXPECT_EQ(info.bmBitsPixel, 1);
        EXPECT_EQ(info.bmWidth, kW);
        kwt::gdi::Surface s = kwt::gdi::BitmapSurface(mask);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                bool white = format.palette[size_t(MonoIndex(x, y))] == RGB(255, 255, 255);
                // The surface holds one element per pixel even for a monochrome bitmap, and its
                // stride counts elements, not packed bytes.
                EXPECT_EQ(s.pixels[size_t(y) * size_t(s.stride) + size_t(x)],
                          white ? kwt::gdi::kMonoWhite : kwt::gdi::kMonoBlack);
            }
        }
        DeleteObject(mask);
    }
}

TEST(Dib, PackedDibsAndRowCounts)
{
    Bytes file = MakeBmp({24, false, false, {}});
    kwt::gdi::DecodedImage image;
    // The DIB without its file header; only the first two stored rows
    // (the bottom two of a bottom-up picture), as icons keep their pictures.
    ASSERT_TRUE(kwt::gdi::DecodeDib(file.data() + 14, file.size() - 14, 0, 2, &image));
    EXPECT_EQ(image.width, kW);
    // The height is the number of rows asked for, not the 3 in the header.
    EXPECT_EQ(image.height, 2);
    // The stored rows are y = 2 and then y = 1, but the decoded image runs top row first, so y = 1
    // comes out at the start and y = 2 one width later.
    EXPECT_EQ(image.pixels[0], kwt::gdi::PixelFromColour(PaletteColour(kIndex[1][0])));
    EXPECT_EQ(image.pixels[size_t(kW)], kwt::gdi::PixelFromColour(PaletteColour(kIndex[2][0])));
    // Asking for four rows of a three-row picture fails as a whole instead of returning the rows
    // there are.
    EXPECT_FALSE(kwt::gdi::DecodeDib(file.data() + 14, file.size() - 14, 0, 4, &image));
}

// Overwrites a little-endian field in place without changing the length. There is no bounds check:
// `at + bytes` must lie within the buffer.
void Patch(Bytes& b, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(Dib, MalformedFilesAreRefused)
{
    const Bytes good = MakeBmp({8, false, false, Palette(15)});
    // Offsets count from the start of the file, so a field of the info header lies 14 bytes
    // further on than in the DIB: the width, at 4 in the header, is at 18.
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
        int bytes;
    };
    const Damage damages[] = {
        {"magic", 0, 'X', 1},
        {"header size", 14, 20, 4},
        {"zero width", 18, 0, 4},
        {"negative width", 18, uint32_t(-5), 4},
        {"zero height", 22, 0, 4},
        {"huge width", 18, 40000, 4},
        {"two planes", 26, 2, 2},
        {"16 bits", 28, 16, 2},
        {"run-length", 30, 1, 4},
        {"too many colours", 46, 300, 4},
        {"bits beyond the end", 10, 100000, 4},
    };
    kwt::gdi::DecodedImage image;
    // The undamaged file has to decode first; otherwise the refusals below could come from
    // something other than the damage.
    ASSERT_TRUE(kwt::gdi::DecodeBmpFile(good.data(), good.size(), &image));
    for (const Damage& d : damages) {
        Bytes bad = good;
        Patch(bad, d.at, d.value, d.bytes);
        EXPECT_FALSE(kwt::gdi::DecodeBmpFile(bad.data(), bad.size(), &image)) << d.what;
        EXPECT_EQ(kwt::gdi::CreateBitmapFromBmpFile(bad.data(), bad.size()), nullptr) << d.what;
    }
    // The cuts leave nothing, part of the file header, part of the info header, and a file one
    // byte short. That last byte is mere padding, as five 8-bit pixels sit in an 8-byte row, yet
    // its absence is refused as well.
    for (size_t cut : {size_t(0), size_t(10), size_t(30), good.size() - 1}) {
        EXPECT_FALSE(kwt::gdi::DecodeBmpFile(good.data(), cut, &image)) << "cut at " << cut;
    }
    EXPECT_FALSE(kwt::gdi::DecodeBmpFile(nullptr, 100, &image));
}

// An icon's DIB picture: the header's height counts the colour rows and the
// mask's; `pixels` are 0xAARRGGBB for 32 bits, palette indexes otherwise,
// top row first; mask bits 1 = transparent. Without `withMask` the mask's
// rows are left out.
Bytes MakeIconDib(int width, int height, int bpp, const std::vector<uint32_t>& pixels,
                  const std::vector<int>& transparent, bool withMask = true)
{
    Bytes dib;
    Put(dib, 40, 4);
    Put(dib, uint32_t(width), 4);
    Put(dib, uint32_t(2 * height), 4);
    Put(dib, 1, 2);
    Put(dib, uint32_t(bpp), 2);
    // Compression, image size, the two resolutions and the two colour counts. Zero colours used
    // means the full palette of the depth, hence the 16 entries written for 4 bits.
    for (int i = 0; i < 6; ++i) Put(dib, 0, 4);
    // Masking off the top byte leaves 0x00RRGGBB, which Put lays down as blue, green, red and a
    // zero byte.
    if (bpp == 4)
        for (int i = 0; i < 16; ++i) Put(dib, kwt::gdi::PixelFromColour(PaletteColour(i)) & 0xffffff, 4);
    size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y * width + x)];
            if (bpp == 4) row[size_t(x / 2)] |= uint8_t(p << (x % 2 ? 0 : 4));
            else
                for (int b = 0; b < 4; ++b) row[size_t(4 * x + b)] = uint8_t(p >> (8 * b));
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    if (!withMask) return dib;
    // The mask has one bit per pixel whatever the depth of the picture, with its own padding: a
    // width of 2 takes 4 bytes a row.
    size_t maskStride = (size_t(width) + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < width; ++x)
            if (transparent[size_t(y * width + x)]) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

TEST(IconDib, TheMaskOrTheAlphaChannelMakesTheTransparency)
{
    // Top left and bottom right are transparent. A mask read with its rows upside down would give
    // 0, 1, 1, 0 and fail.
    const std::vector<int> mask = {1, 0, 0, 1};
    const uint32_t indexed = kwt::gdi::PixelFromColour(PaletteColour(7));
    // `red` has an alpha byte of 0 and `half` one of 0x80. A single pixel with alpha switches the
    // picture from mask to alpha, so in the last case `red` stays fully transparent.
    const uint32_t red = 0x00ff0000, half = 0x80204060;
    struct Case {
        const char* what;
        int bpp;
        std::vector<uint32_t> pixels;
        bool withMask;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"4 bits: the mask", 4, {3, 7, 7, 3}, true, {0, indexed, indexed, 0}},
        {"4 bits without mask rows: opaque", 4, {7, 7, 7, 7}, false, {indexed, indexed, indexed, indexed}},
        {"32 bits, no alpha: the mask", 32, {red, red, red, red}, true, {0, 0xffff0000, 0xffff0000, 0}},
        {"32 bits with alpha: kept, the mask ignored", 32, {half, red, 0, 0xff000000 | red}, true,
         {half, red, 0, 0xff000000 | red}},
    };
    for (const Case& c : cases) {
        Bytes dib = MakeIconDib(2, 2, c.bpp, c.pixels, mask, c.withMask);
        kwt::gdi::DecodedImage image;
        ASSERT_TRUE(kwt::gdi::DecodeIconDib(dib.data(), dib.size(), &image)) << c.what;
        EXPECT_EQ(image.width, 2) << c.what;
        EXPECT_EQ(image.height, 2) << c.what;
        EXPECT_EQ(image.pixels, c.expected) << c.what;
    }
    // The same decoder reads a bitmap's 32-bit picture opaque, whatever its
    // top bytes: the picture's colour rows alone, as a packed DIB.
    Bytes dib = MakeIconDib(2, 2, 32, {half, red, 0, red}, mask);
    // Offset 8 is the height. Cutting it from 4 to 2 leaves the colour rows alone; otherwise the
    // mask would be counted as picture rows too.
    Patch(dib, 8, 2, 4);
    kwt::gdi::DecodedImage bitmap;
    // A row count of 0 takes the height from the header.
    ASSERT_TRUE(kwt::gdi::DecodeDib(dib.data(), dib.size(), 0, 0, &bitmap));
    EXPECT_EQ(bitmap.pixels, (std::vector<uint32_t>{0xff204060, 0xffff0000, 0xff000000, 0xffff0000}));
}

TEST(IconDib, MalformedPicturesAreRefused)
{
    const Bytes good = MakeIconDib(2, 2, 4, {1, 2, 3, 4}, {0, 0, 0, 0});
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Offsets count from the start of the DIB here. Half the height is the number of colour rows,
    // so 1 leaves none, and 200 calls for 100 rows of 4 bytes while the picture has 120 bytes in
    // all.
    const Damage damages[] = {
        {"a core header", 0, 12},
        {"zero width", 4, 0},
        {"wider than an icon", 4, uint32_t(kwt::gdi::kMostIconSide + 1)},
        {"top-down", 8, uint32_t(-4)},
        {"no mask row", 8, 1},
        {"taller than an icon", 8, uint32_t(2 * kwt::gdi::kMostIconSide + 2)},
        {"colour rows past the end", 8, 200},
    };
    kwt::gdi::DecodedImage image;
    ASSERT_TRUE(kwt::gdi::DecodeIconDib(good.data(), good.size(), &image));
    for (const Damage& d : damages) {
        Bytes bad = good;
        Patch(bad, d.at, d.value, 4);
        EXPECT_FALSE(kwt::gdi::DecodeIconDib(bad.data(), bad.size(), &image)) << d.what;
    }
    EXPECT_FALSE(kwt::gdi::DecodeIconDib(good.data(), 39, &image)) << "cut inside the header";
    EXPECT_FALSE(kwt::gdi::DecodeIconDib(nullptr, good.size(), &image));
}

TEST(Dib, BitmapsFromPixelRows)
{
    const uint32_t colour[4] = {0x00112233, 0xff445566, 0x00778899, 0x00000000};
    HBITMAP c = kwt::gdi::CreateColourBitmap(1, 2, colour, 2);   // stride 2: skips every other pixel
    kwt::gdi::Surface s = kwt::gdi::BitmapSurface(c);
    EXPECT_EQ(s.pixels[0], 0xff112233u);
    // The bitmap is one pixel wide, so element 1 is the second row, taken from colour[2]. The top
    // byte comes out as 0xff whatever the source had.
    EXPECT_EQ(s.pixels[1], 0xff778899u);
    // The highest bit is the leftmost pixel: 0xA0 starts 101, white, black, white, and 0x40 starts
    // 010, which makes element 3 + 1 = 4 white.
    const uint8_t mono[2] = {0xA0, 0x40};
    HBITMAP m = kwt::gdi::CreateMonoBitmap(3, 2, mono, 1);
    EXPECT_TRUE(kwt::gdi::IsMonochromeBitmap(m));
    s = kwt::gdi::BitmapSurface(m);
    EXPECT_EQ(s.pixels[0], kwt::gdi::kMonoWhite);
    EXPECT_EQ(s.pixels[1], kwt::gdi::kMonoBlack);
    EXPECT_EQ(s.pixels[2], kwt::gdi::kMonoWhite);
    EXPECT_EQ(s.pixels[4], kwt::gdi::kMonoWhite);
    EXPECT_EQ(kwt::gdi::CreateMonoBitmap(9, 1, mono, 1), nullptr);   // rows too short
    // A handle of another kind yields a surface without pixels, which callers can test for.
    EXPECT_EQ(kwt::gdi::BitmapSurface(reinterpret_cast<HBITMAP>(GetStockObject(WHITE_BRUSH))).pixels, nullptr);
    DeleteObject(c);
    DeleteObject(m);
}

}   // namespace
