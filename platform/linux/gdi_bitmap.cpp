// Bitmaps: creation in Win32's row layouts, compatible bitmaps, and decoding
// of device-independent bitmaps (.bmp files and packed DIBs).
#include "gdi_objects.h"

#include <cstring>
#include <new>

namespace kwt::gdi {

namespace {

// Inclusive limit for either side of a bitmap, tested by SizeAllowed before any product of the
// sides is formed.
constexpr int kMaxSide = 32767;
// 1 << 27 is 134217728 pixels, 512 MiB at four bytes each. Two sides within kMaxSide can still
// fail on this: 32767 x 32767 is about 2^30.
constexpr size_t kMaxPixels = size_t(1) << 27;

// The sides must be positive before the casts to size_t, where a negative one would turn huge.
// 20000 x 6000 passes with 120 million pixels, 20000 x 7000 fails with 140 million.
bool SizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           size_t(width) * size_t(height) <= kMaxPixels;
}

// A bitmap of the given size with every pixel black, or NULL when the size is
// not allowed or there is no memory for it.
HBITMAP NewBitmap(int width, int height, bool monochrome, BitmapData** data)
{
    if (!SizeAllowed(width, height)) return nullptr;
    BitmapData bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.monochrome = monochrome;
    // A failed allocation ends here, before AddObject has made a handle, so there is nothing to
    // undo.
    try {
        bitmap.pixels.assign(size_t(width) * size_t(height), kOpaque);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The local bitmap is given up to the object table, so callers reach the pixels only through
    // the pointer looked up from the new handle. On failure *data is left as it was.
    HGDIOBJ handle = AddObject(OBJ_BITMAP, std::move(bitmap));
    *data = FindData<BitmapData>(handle);
    return reinterpret_cast<HBITMAP>(handle);
}

// Widens one bit a pixel to a full pixel, the leftmost in the highest bit: x = 10 reads byte 10 >>
// 3 = 1 with mask 0x80 >> 2 = 0x20. The caller must supply height rows of rowBytes bytes each.
void CopyMonoRows(BitmapData& bitmap, const uint8_t* bits, int rowBytes)
{
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* row = bits + size_t(y) * size_t(rowBytes);
        uint32_t* out = bitmap.pixels.data() + size_t(y) * size_t(bitmap.width);
        for (int x = 0; x < bitmap.width; ++x)
            out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? kMonoWhite : kMonoBlack;
    }
}

// The stride counts pixels here, not bytes as rowBytes does above. kOpaque is ORed in because a
// source may leave those bits clear.
void CopyColourRows(BitmapData& bitmap, const uint32_t* pixels, int stride)
{
    for (int y = 0; y < bitmap.height; ++y) {
        const uint32_t* row = pixels + size_t(y) * size_t(stride);
        uint32_t* out = bitmap.pixels.data() + size_t(y) * size_t(bitmap.width);
        for (int x = 0; x < bitmap.width; ++x) out[x] = row[x] | kOpaque;
    }
}

// Goes from the last byte down so that p[0] ends up lowest: 28 00 00 00 gives 40. Reading single
// bytes works at any alignment and on any host byte order.
uint32_t ReadLE(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

}   // namespace

// --- The seam -----------------------------------------------------------------------

HBITMAP CreateColourBitmap(int width, int height, const uint32_t* pixels, int stride)
{
    // A stride below the width would let each row run into the next one. Zero and negative sizes
    // are left for NewBitmap to refuse.
    if (!pixels || stride < width) return nullptr;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, false, &data);
    if (bitmap) CopyColourRows(*data, pixels, stride);
    return bitmap;
}

HBITMAP CreateMonoBitmap(int width, int height, const uint8_t* bits, int rowBytes)
{
    // (width + 7) / 8 is the fewest bytes that hold a row: 9 pixels need 2. Longer rows are
    // accepted and their tail is skipped.
    if (!bits || rowBytes < (width + 7) / 8) return nullptr;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, true, &data);
    if (bitmap) CopyMonoRows(*data, bits, rowBytes);
    return bitmap;
}

// Decodes to opaque 32-bit pixels, top row first. bitsOffset counts from the DIB header, and 0
// means the pixels follow the palette; a positive rows replaces the header's height. The image is
// untouched until the checks have passed, but a failed allocation leaves its size already set.
bool DecodeDib(const uint8_t* dib, size_t size, size_t bitsOffset, int rows, DecodedImage* image)
{
    if (!dib || !image || size < 12) return false;
    uint32_t headerSize = ReadLE(dib, 4);
    int64_t width, height;
    int planes, bpp;
    uint32_t compression = BI_RGB, colours = 0;
    size_t entrySize;
    // The 12-byte header has unsigned 16-bit sizes, so it is never top-down, and palette entries
    // of three bytes. From 40 bytes on the sizes are signed and an entry takes four bytes.
    if (headerSize == 12) {
        width = ReadLE(dib + 4, 2);
        height = ReadLE(dib + 6, 2);
        planes = int(ReadLE(dib + 8, 2));
        bpp = int(ReadLE(dib + 10, 2));
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= size) {
        width = int32_t(ReadLE(dib + 4, 4));
        height = int32_t(ReadLE(dib + 8, 4));
        planes = int(ReadLE(dib + 12, 2));
        bpp = int(ReadLE(dib + 14, 2));
        compression = ReadLE(dib + 16, 4);
        colours = ReadLE(dib + 32, 4);
        entrySize = 4;
    } else {
        return false;
    }
    if (planes != 1 || compression != BI_RGB) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    bool topDown = height < 0;
    // The 64-bit type matters here: -2147483648 has no positive counterpart in 32 bits.
    if (topDown) height = -height;
    // The rows kept are the first ones in the data, which in a bottom-up image are the lowest of
    // the picture.
    if (rows > 0) {
        if (rows > height) return false;
        height = rows;
    }
    // A side over kMaxSide is passed as 0, which SizeAllowed refuses, since a height of 2147483648
    // would not survive the cast to int.
    if (!SizeAllowed(int(width > kMaxSide ? 0 : width), int(height > kMaxSide ? 0 : height))) return false;

    // A count of 0 stands for the full palette of the depth: 2, 16 or 256 entries.
    if (colours == 0 && bpp <= 8) colours = 1u << bpp;
    if (colours > 256) return false;
    size_t paletteEnd = headerSize + size_t(colours) * entrySize;
    if (paletteEnd > size) return false;
    if (bitsOffset == 0) bitsOffset = paletteEnd;
    if (bitsOffset < headerSize || bitsOffset > size) return false;

    // Rows are padded to 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes.
    size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
    // Dividing the bytes that are left avoids a product that could overflow. The stride is at
    // least 4, as the width is positive by now.
    if ((size - bitsOffset) / stride < size_t(height)) return false;

    uint32_t palette[256] = {};
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* e = dib + headerSize + i * entrySize;
        palette[i] = kOpaque | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    for (uint32_t i = colours; i < 256; ++i) palette[i] = kOpaque;   // absent entries read as black

    // Either order of black and white will do, because the pixels are stored as palette colours
    // and not as bits. A 1-bit image with any other colour becomes a colour bitmap.
    bool monochrome = bpp == 1 && (palette[0] == kMonoBlack || palette[0] == kMonoWhite) &&
                      (palette[1] == kMonoBlack || palette[1] == kMonoWhite);

    image->width = int(width);
    image->height = int(height);
    image->monochrome = monochrome;
    try {
        image->pixels.assign(size_t(width) * size_t(height), kOpaque);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* in = dib + bitsOffset + size_t(r) * stride;
        // r counts rows in the data and y rows in the picture: bottom-up with height 3, r = 0
        // lands on y = 2.
        int64_t y = topDown ? r : height - 1 - r;
        uint32_t* out = image->pixels.data() + size_t(y) * size_t(width);
        for (int64_t x = 0; x < width; ++x) {
            switch (bpp) {
            case 1:  out[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4:  out[x] = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8:  out[x] = palette[in[x]]; break;
            case 24: out[x] = kOpaque | (uint32_t(in[3 * x + 2]) << 16) | (uint32_t(in[3 * x + 1]) << 8) | in[3 * x]; break;
            case 32: out[x] = kOpaque | (uint32_t(in[4 * x + 2]) << 16) | (uint32_t(in[4 * x + 1]) << 8) | in[4 * x]; break;
            }
        }
    }
    return true;
}

bool DecodeBmpFile(const uint8_t* file, size_t size, DecodedImage* image)
{
    constexpr size_t kFileHeader = 14;
    if (!file || size < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') return false;
    size_t offBits = ReadLE(file + 10, 4);
    size_t bitsOffset = 0;
    if (offBits != 0) {
        if (offBits < kFileHeader || offBits > size) return false;
        // The file counts its offset from its first byte, DecodeDib from the DIB header: 54
        // becomes 40.
        bitsOffset = offBits - kFileHeader;
    }
    return DecodeDib(file + kFileHeader, size - kFileHeader, bitsOffset, 0, image);
}

HBITMAP CreateBitmapFromImage(const DecodedImage& image)
{
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) return nullptr;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(image.width, image.height, image.monochrome, &data);
    if (bitmap) CopyColourRows(*data, image.pixels.data(), image.width);
    return bitmap;
}

HBITMAP CreateBitmapFromBmpFile(const uint8_t* file, size_t size)
{
    DecodedImage image;
    if (!DecodeBmpFile(file, size, &image)) return nullptr;
    return CreateBitmapFromImage(image);
}

// The surface points into the bitmap's own pixels and must not outlive them. Rows are stored
// without gaps, so the stride equals the width; an unknown handle gives an empty surface.
Surface BitmapSurface(HBITMAP bitmap)
{
    BitmapData* data = FindData<BitmapData>(bitmap);
    if (!data) return Surface{};
    return Surface{data->pixels.data(), data->width, data->height, data->width};
}

bool IsMonochromeBitmap(HBITMAP bitmap)
{
    BitmapData* data = FindData<BitmapData>(bitmap);
    return data && data->monochrome;
}

}   // namespace kwt::gdi

using namespace kwt::gdi;

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (CreationFails()) return nullptr;
    if (width < 0 || height < 0) return nullptr;
    // This comes before the depth test, so an empty size gets the stock bitmap whatever the depth.
    if (width == 0 || height == 0) return StockBitmap();
    UINT depth = planes * bitsPerPixel;
    if (depth != 1 && !(planes == 1 && bitsPerPixel == 32)) return nullptr;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, depth == 1, &data);
    if (!bitmap || !bits) return bitmap;
    if (depth == 1) {
        // 17 pixels take (17 + 15) / 16 * 2 = 4 bytes.
        CopyMonoRows(*data, static_cast<const uint8_t*>(bits), (width + 15) / 16 * 2);   // rows padded to WORDs
    } else {
        const uint8_t* in = static_cast<const uint8_t*>(bits);   // 4 bytes a pixel: blue, green, red, unused
        for (size_t i = 0; i < data->pixels.size(); ++i) data->pixels[i] = ReadLE(in + 4 * i, 4) | kOpaque;
    }
    return bitmap;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC handle, int width, int height)
{
    if (CreationFails()) return nullptr;
    DeviceContext* dc = FindDC(handle);
    if (!dc || width < 0 || height < 0) return nullptr;
    if (width == 0 || height == 0) return StockBitmap();
    // A memory DC makes bitmaps like the one it holds: monochrome while it
    // still has its initial 1x1 bitmap.
    BitmapData* data = nullptr;
    return NewBitmap(width, height, dc->memory && dc->monochrome, &data);
}
