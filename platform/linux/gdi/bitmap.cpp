// Bitmaps: creation in Win32's row layouts, compatible bitmaps, and the one
// decoder of device-independent bitmaps (.bmp files, packed DIBs and the DIB
// pictures of icon files).
#include "gdi/objects.h"
#include "gdi/shading.h"

#include "base/little_endian.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <tuple>

#include <lz4.h>

namespace kwt::gdi {

namespace {

constexpr int kMaxSide = 32767;
constexpr size_t kMaxPixels = size_t(1) << 27;

bool SizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           size_t(width) * size_t(height) <= kMaxPixels;
}

// The pixels of a bitmap of logical size at a scale, every one black; false
// when the size is not allowed or there is no memory for it.
bool AllocatePixels(BitmapData& bitmap, int width, int height, int scale)
{
    if (!SizeAllowed(width, height)) return false;
    int deviceWidth = ToDevice(width, scale), deviceHeight = ToDevice(height, scale);
    if (!SizeAllowed(deviceWidth, deviceHeight)) return false;
    std::vector<uint32_t> pixels;
    try {
        pixels.assign(size_t(deviceWidth) * size_t(deviceHeight), kOpaque);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bitmap.width = width;
    bitmap.height = height;
    bitmap.scale = scale;
    bitmap.deviceWidth = deviceWidth;
    bitmap.deviceHeight = deviceHeight;
    bitmap.pixels.swap(pixels);
    return true;
}

// A bitmap of the given logical size at a scale with every pixel black, or
// NULL when the size is not allowed or there is no memory for it.
HBITMAP NewBitmap(int width, int height, bool monochrome, int scale, BitmapData** data)
{
    BitmapData bitmap;
    bitmap.monochrome = monochrome;
    if (!AllocatePixels(bitmap, width, height, scale)) return nullptr;
    HGDIOBJ handle = AddObject(OBJ_BITMAP, std::move(bitmap));
    *data = FindData<BitmapData>(handle);
    return reinterpret_cast<HBITMAP>(handle);
}

// Spreads logical rows (width * height, 0xffRRGGBB) over the bitmap's device
// pixels: each device pixel takes the logical pixel that covers it.
void SpreadRows(BitmapData& bitmap, const uint32_t* logical, int stride)
{
    std::vector<int> columns(size_t(bitmap.deviceWidth));
    for (int x = 0; x < bitmap.deviceWidth; ++x) columns[size_t(x)] = ToLogical(x, bitmap.scale);
    for (int y = 0; y < bitmap.deviceHeight; ++y) {
        const uint32_t* row = logical + size_t(ToLogical(y, bitmap.scale)) * size_t(stride);
        uint32_t* out = bitmap.pixels.data() + size_t(y) * size_t(bitmap.deviceWidth);
        for (int x = 0; x < bitmap.deviceWidth; ++x) out[x] = row[columns[size_t(x)]] | kOpaque;
    }
}

void CopyMonoRows(BitmapData& bitmap, const uint8_t* bits, int rowBytes)
{
    std::vector<uint32_t> logical(size_t(bitmap.width) * size_t(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* row = bits + size_t(y) * size_t(rowBytes);
        uint32_t* out = logical.data() + size_t(y) * size_t(bitmap.width);
        for (int x = 0; x < bitmap.width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? kMonoWhite : kMonoBlack;
    }
    SpreadRows(bitmap, logical.data(), bitmap.width);
}

void CopyColourRows(BitmapData& bitmap, const uint32_t* pixels, int stride)
{
    SpreadRows(bitmap, pixels, stride);
}

// Device pixels resampled smoothly (area average) from one size to another:
// a reduction of a picture drawn finer, an enlargement, or a step of one
// pixel. Pure black and pure white are the colours pictures are keyed with:
// a card's corners are black where its mask is white, and a picture with
// hard edges on white is drawn with white transparent. A device pixel more
// than half covered by pure black takes it exactly, so that a reduced face is
// black exactly where its reduced mask is white; in a picture with hard edges
// on white (no pixel nearly but not quite white) a device pixel is white when
// white covers at least half of it, and otherwise takes the average of the
// rest, as the picture was cut: no pale fringe. Other pictures keep their
// antialiasing on white. Every blended colour is one that keeps its hue
// under a selected card's shading. Monochrome pixels are white where white
// covers more than half of them.
void Resize(const uint32_t* in, int inWidth, int inHeight, bool monochrome, uint32_t* out, int width, int height)
{
    if (inWidth == width && inHeight == height) {
        std::memcpy(out, in, size_t(width) * size_t(height) * sizeof(uint32_t));
        return;
    }
    const double fx = double(inWidth) / width, fy = double(inHeight) / height;
    bool hardOnWhite = true;
    for (size_t i = 0; i < size_t(inWidth) * size_t(inHeight); ++i) {
        uint32_t rgb = in[i] & 0xFFFFFF;
        if (rgb != 0xFFFFFF && ((rgb >> 16) & 0xff) >= 200 && ((rgb >> 8) & 0xff) >= 200 && (rgb & 0xff) >= 200) {
            hardOnWhite = false;
            break;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The source area under device pixel (x, y), weighted by coverage.
            double x0 = x * fx, x1 = (x + 1) * fx, y0 = y * fy, y1 = (y + 1) * fy;
            double sum[3] = {0, 0, 0}, total = 0, black = 0, white = 0;
            for (int sy = int(y0); sy < y1 && sy < inHeight; ++sy) {
                double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < x1 && sx < inWidth; ++sx) {
                    double w = wy * (std::min(x1, sx + 1.0) - std::max(x0, double(sx)));
                    uint32_t p = in[size_t(sy) * size_t(inWidth) + size_t(sx)];
                    sum[0] += w * ((p >> 16) & 0xff);
                    sum[1] += w * ((p >> 8) & 0xff);
                    sum[2] += w * (p & 0xff);
                    total += w;
                    if ((p & 0xFFFFFF) == 0) black += w;
                    else if ((p & 0xFFFFFF) == 0xFFFFFF) white += w;
                }
            }
            uint32_t& pixel = out[size_t(y) * size_t(width) + size_t(x)];
            if (monochrome) {
                pixel = 2 * white > total ? kMonoWhite : kMonoBlack;
                continue;
            }
            if (2 * black > total) {
                pixel = kMonoBlack;
                continue;
            }
            if (hardOnWhite && 2 * white >= total) {
                pixel = kMonoWhite;
                continue;
            }
            double weight = total;
            if (hardOnWhite) {
                // The shape alone: white's share taken out of the sums.
                for (double& channel : sum) channel = std::max(0.0, channel - white * 255);
                weight = total - white;
            }
            uint32_t r = uint32_t(std::lround(sum[0] / weight)), g = uint32_t(std::lround(sum[1] / weight)),
                     b = uint32_t(std::lround(sum[2] / weight));
            pixel = shading::SafeColour(kOpaque | (r << 16) | (g << 8) | b);
            // A blend is never the black key it does not mostly cover.
            if ((pixel & 0xFFFFFF) == 0) pixel |= 0x010101;
        }
    }
}

void ResizeInto(BitmapData& bitmap, const DecodedImage& image)
{
    Resize(image.pixels.data(), image.width, image.height, bitmap.monochrome, bitmap.pixels.data(),
           bitmap.deviceWidth, bitmap.deviceHeight);
}

// Pictures resampled to a device size one pixel off a bitmap's own, kept for
// every bitmap of the picture at that scale while the program draws at it:
// made at the first blit that needs one, dropped when the program's scale
// changes (SetProgramScale).
struct VariantKey {
    const ScaledPicture* pictures;
    int scale, width, height;
    bool operator<(const VariantKey& other) const
    {
        return std::tie(pictures, scale, width, height) <
               std::tie(other.pictures, other.scale, other.width, other.height);
    }
};

std::map<VariantKey, std::vector<uint32_t>>& PictureVariants()
{
    static auto* variants = new std::map<VariantKey, std::vector<uint32_t>>;
    return *variants;
}

void DropVariantsNotAt(int scale)
{
    auto& variants = PictureVariants();
    for (auto it = variants.begin(); it != variants.end();)
        it = it->first.scale == scale ? std::next(it) : variants.erase(it);
}

// The picture to draw a bitmap of `scale` from: the one made for the scale,
// else the smallest larger one, else the largest.
const ScaledPicture* BestPicture(const ScaledPicture* pictures, size_t count, int scale)
{
    const ScaledPicture* best = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const ScaledPicture& p = pictures[i];
        if (p.pictureScale == scale) return &p;
        if (p.pictureScale > scale && (!best || best->pictureScale < scale || p.pictureScale < best->pictureScale))
            best = &p;
        else if (p.pictureScale < scale &&
                 (!best || (best->pictureScale < scale && p.pictureScale > best->pictureScale)))
            best = &p;
    }
    return best;
}

bool ReadPicture(const ScaledPicture& picture, bool headerOnly, DecodedImage* image);

// Checks of pictures made ahead of their bitmaps (CheckPicturesAhead), each
// taken by the first bitmap made of its picture.
using PictureKey = std::tuple<const uint8_t*, size_t, size_t>;

PictureKey KeyOf(const ScaledPicture& picture)
{
    return {picture.file, picture.size, picture.unpackedSize};
}

struct PictureCheck {
    bool done = false;
    bool sound = false;
    DecodedImage header;
};

struct ChecksAhead {
    std::mutex mutex;
    std::condition_variable finished;
    std::map<PictureKey, PictureCheck> checks;
};

ChecksAhead& TheChecksAhead()
{
    static auto* ahead = new ChecksAhead;
    return *ahead;
}

std::atomic<int>& CheckCount()
{
    static std::atomic<int> count{0};
    return count;
}

// Every check a picture gets before a bitmap is made of it (ReadPicture
// without its pixels), counted.
bool CheckPicture(const ScaledPicture& picture, DecodedImage* header)
{
    ++CheckCount();
    return ReadPicture(picture, true, header);
}

// The check of a picture a bitmap is made of: the one made ahead, waited
// for while it is under way, else one made now.
bool CheckedPicture(const ScaledPicture& picture, DecodedImage* header)
{
    ChecksAhead& ahead = TheChecksAhead();
    {
        std::unique_lock<std::mutex> lock(ahead.mutex);
        const auto found = ahead.checks.find(KeyOf(picture));
        if (found != ahead.checks.end()) {
            ahead.finished.wait(lock, [&] { return found->second.done; });
            const bool sound = found->second.sound;
            *header = std::move(found->second.header);
            ahead.checks.erase(found);
            return sound;
        }
    }
    return CheckPicture(picture, header);
}

// Makes the bitmap the pictures' at `scale`, its picture not yet decoded:
// its size and kind from the headers of the 1x picture and of the one chosen
// for the scale. False, the bitmap as it was, when either is malformed or the
// chosen one is not the 1x picture's size times its scale.
bool PlanPictures(BitmapData& bitmap, const ScaledPicture* pictures, size_t count, int scale)
{
    DecodedImage logical, chosen;
    if (!pictures || count == 0 || !CheckedPicture(pictures[0], &logical)) return false;
    const ScaledPicture* best = BestPicture(pictures, count, scale);
    if (best != &pictures[0]) {
        if (!CheckedPicture(*best, &chosen)) return false;
        // A picture for another scale is the 1x picture's size times its scale.
        if (chosen.width != ToDevice(logical.width, best->pictureScale) ||
            chosen.height != ToDevice(logical.height, best->pictureScale))
            return false;
    }
    const int deviceWidth = ToDevice(logical.width, scale), deviceHeight = ToDevice(logical.height, scale);
    if (!SizeAllowed(deviceWidth, deviceHeight)) return false;
    bitmap.width = logical.width;
    bitmap.height = logical.height;
    bitmap.scale = scale;
    bitmap.deviceWidth = deviceWidth;
    bitmap.deviceHeight = deviceHeight;
    bitmap.monochrome = logical.monochrome;
    std::vector<uint32_t>().swap(bitmap.pixels);
    bitmap.picturePixels.reset();
    bitmap.undecoded = true;
    bitmap.origin = BitmapOrigin::Pictures;
    bitmap.pictures = pictures;
    bitmap.pictureCount = count;
    return true;
}

// The device pixels of a planned bitmap, decoded from the picture chosen for
// its scale; false when the picture's data is damaged or there is no memory.
bool DecodeAtScale(const BitmapData& bitmap, std::vector<uint32_t>* pixels)
{
    const ScaledPicture* best = BestPicture(bitmap.pictures, bitmap.pictureCount, bitmap.scale);
    DecodedImage chosen;
    if (!best || !DecodePicture(*best, &chosen) || chosen.width != ToDevice(bitmap.width, best->pictureScale) ||
        chosen.height != ToDevice(bitmap.height, best->pictureScale))
        return false;
    BitmapData fresh;
    fresh.monochrome = bitmap.monochrome;
    if (!AllocatePixels(fresh, bitmap.width, bitmap.height, bitmap.scale)) return false;
    if (best == &bitmap.pictures[0]) SpreadRows(fresh, chosen.pixels.data(), chosen.width);
    else ResizeInto(fresh, chosen);
    pixels->swap(fresh.pixels);
    return true;
}

// The decoded pictures, one copy for each set of pictures and scale, alive
// while a bitmap holds it.
struct DecodedKey {
    const ScaledPicture* pictures;
    int scale;
    bool operator<(const DecodedKey& other) const
    {
        return std::tie(pictures, scale) < std::tie(other.pictures, other.scale);
    }
};

std::map<DecodedKey, std::weak_ptr<const std::vector<uint32_t>>>& DecodedPictures()
{
    static auto* decoded = new std::map<DecodedKey, std::weak_ptr<const std::vector<uint32_t>>>;
    return *decoded;
}

int& DecodeCount()
{
    static int count = 0;
    return count;
}

// Resamples what a bitmap holds to another scale, logical pixel by logical
// pixel at the same place within it; false when there is no memory for it.
bool Resample(BitmapData& bitmap, int scale)
{
    BitmapData fresh;
    if (!AllocatePixels(fresh, bitmap.width, bitmap.height, scale)) return false;
    for (int y = 0; y < fresh.deviceHeight; ++y) {
        int ly = ToLogical(y, scale);
        int ky = y - ToDevice(ly, scale), spanY = ToDevice(ly + 1, scale) - ToDevice(ly, scale);
        int oldSpanY = ToDevice(ly + 1, bitmap.scale) - ToDevice(ly, bitmap.scale);
        int sy = ToDevice(ly, bitmap.scale) + ky * oldSpanY / spanY;
        for (int x = 0; x < fresh.deviceWidth; ++x) {
            int lx = ToLogical(x, scale);
            int kx = x - ToDevice(lx, scale), spanX = ToDevice(lx + 1, scale) - ToDevice(lx, scale);
            int oldSpanX = ToDevice(lx + 1, bitmap.scale) - ToDevice(lx, bitmap.scale);
            int sx = ToDevice(lx, bitmap.scale) + kx * oldSpanX / spanX;
            fresh.pixels[size_t(y) * size_t(fresh.deviceWidth) + size_t(x)] =
                bitmap.pixels[size_t(sy) * size_t(bitmap.deviceWidth) + size_t(sx)];
        }
    }
    bitmap.scale = scale;
    bitmap.deviceWidth = fresh.deviceWidth;
    bitmap.deviceHeight = fresh.deviceHeight;
    bitmap.pixels.swap(fresh.pixels);
    return true;
}

using base::ReadLittle16;
using base::ReadLittle32;

// Where a DIB's rows lie: the offset of the first row from the header's
// start, and the bytes of a row.
struct DibRows {
    size_t offset = 0;
    size_t stride = 0;
};

// DecodeDib, and what an icon's picture adds: with `keepAlpha` a 32-bit
// picture keeps its top bytes (0xAARRGGBB) instead of being made opaque.
// With a `wholeSize` only the headers are read: every check is made and the
// size and kind are set, but no pixels are decoded; `size` bytes of the DIB
// are at hand (at least its headers and colour table) of `wholeSize`.
bool DecodeDibPicture(const uint8_t* dib, size_t size, size_t bitsOffset, int rows, bool keepAlpha, DecodedImage* image,
                      DibRows* where, size_t wholeSize = 0)
{
    if (!dib || !image || size < 12) return false;
    uint32_t headerSize = ReadLittle32(dib);
    int64_t width, height;
    int planes, bpp;
    uint32_t compression = BI_RGB, colours = 0;
    size_t entrySize;
    if (headerSize == 12) {
        width = ReadLittle16(dib + 4);
        height = ReadLittle16(dib + 6);
        planes = ReadLittle16(dib + 8);
        bpp = ReadLittle16(dib + 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= size) {
        width = int32_t(ReadLittle32(dib + 4));
        height = int32_t(ReadLittle32(dib + 8));
        planes = ReadLittle16(dib + 12);
        bpp = ReadLittle16(dib + 14);
        compression = ReadLittle32(dib + 16);
        colours = ReadLittle32(dib + 32);
        entrySize = 4;
    } else {
        return false;
    }
    if (planes != 1 || compression != BI_RGB) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (rows > 0) {
        if (rows > height) return false;
        height = rows;
    }
    if (!SizeAllowed(int(width > kMaxSide ? 0 : width), int(height > kMaxSide ? 0 : height))) return false;

    if (colours == 0 && bpp <= 8) colours = 1u << bpp;
    if (colours > 256) return false;
    size_t paletteEnd = headerSize + size_t(colours) * entrySize;
    if (paletteEnd > size) return false;
    if (bitsOffset == 0) bitsOffset = paletteEnd;
    const size_t whole = wholeSize ? wholeSize : size;
    if (bitsOffset < headerSize || bitsOffset > whole) return false;

    size_t stride = (size_t(width) * size_t(bpp) + 31) / 32 * 4;
    if ((whole - bitsOffset) / stride < size_t(height)) return false;

    uint32_t palette[256] = {};
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* e = dib + headerSize + i * entrySize;
        palette[i] = kOpaque | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    for (uint32_t i = colours; i < 256; ++i) palette[i] = kOpaque;   // absent entries read as black

    bool monochrome = bpp == 1 && (palette[0] == kMonoBlack || palette[0] == kMonoWhite) &&
                      (palette[1] == kMonoBlack || palette[1] == kMonoWhite);

    image->width = int(width);
    image->height = int(height);
    image->monochrome = monochrome;
    if (wholeSize) return true;
    try {
        image->pixels.assign(size_t(width) * size_t(height), kOpaque);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (where) *where = DibRows{bitsOffset, stride};
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* in = dib + bitsOffset + size_t(r) * stride;
        int64_t y = topDown ? r : height - 1 - r;
        uint32_t* out = image->pixels.data() + size_t(y) * size_t(width);
        for (int64_t x = 0; x < width; ++x) {
            switch (bpp) {
            case 1: out[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: out[x] = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8: out[x] = palette[in[x]]; break;
            case 24:
                out[x] = kOpaque | (uint32_t(in[3 * x + 2]) << 16) | (uint32_t(in[3 * x + 1]) << 8) | in[3 * x];
                break;
            case 32: out[x] = ReadLittle32(in + 4 * x) | (keepAlpha ? 0 : kOpaque); break;
            }
        }
    }
    return true;
}

// A .bmp file (BITMAPFILEHEADER first) decoded, or with a `wholeSize` only
// its headers read, as DecodeDibPicture does: `size` bytes of the file at
// hand of `wholeSize`.
bool DecodeBmp(const uint8_t* file, size_t size, DecodedImage* image, size_t wholeSize = 0)
{
    constexpr size_t kFileHeader = 14;
    const size_t whole = wholeSize ? wholeSize : size;
    if (!file || size < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') return false;
    size_t offBits = ReadLittle32(file + 10);
    size_t bitsOffset = 0;
    if (offBits != 0) {
        if (offBits < kFileHeader || offBits > whole) return false;
        bitsOffset = offBits - kFileHeader;
    }
    return DecodeDibPicture(file + kFileHeader, size - kFileHeader, bitsOffset, 0, false, image, nullptr,
                            wholeSize ? wholeSize - kFileHeader : 0);
}

}   // namespace

// --- The seam -----------------------------------------------------------------------

HBITMAP CreateColourBitmap(int width, int height, const uint32_t* pixels, int stride)
{
    if (!pixels || stride < width) return nullptr;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, false, kScaleOne, &data);
    if (bitmap) CopyColourRows(*data, pixels, stride);
    return bitmap;
}

HBITMAP CreateMonoBitmap(int width, int height, const uint8_t* bits, int rowBytes)
{
    if (!bits || rowBytes < (width + 7) / 8) return nullptr;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, true, kScaleOne, &data);
    if (bitmap) CopyMonoRows(*data, bits, rowBytes);
    return bitmap;
}

bool DecodeDib(const uint8_t* dib, size_t size, size_t bitsOffset, int rows, DecodedImage* image)
{
    return DecodeDibPicture(dib, size, bitsOffset, rows, false, image, nullptr);
}

bool DecodeIconDib(const uint8_t* dib, size_t size, DecodedImage* image)
{
    if (!dib || !image || size < 40) return false;
    uint32_t headerSize = ReadLittle32(dib);
    int32_t width = int32_t(ReadLittle32(dib + 4));
    int32_t doubledHeight = int32_t(ReadLittle32(dib + 8));
    uint16_t bpp = ReadLittle16(dib + 14);
    // The height counts the colour rows and the mask's; one of each at least.
    if (headerSize < 40 || width <= 0 || width > kMostIconSide || doubledHeight < 2 ||
        doubledHeight > 2 * kMostIconSide)
        return false;
    int height = doubledHeight / 2;
    DibRows rows;
    if (!DecodeDibPicture(dib, size, 0, height, true, image, &rows)) return false;
    image->monochrome = false;
    // A 32-bit picture with an alpha channel carries its own transparency;
    // otherwise the AND mask (1 = transparent) after the colour rows says
    // which pixels are transparent, and the rest are opaque.
    bool anyAlpha = false;
    if (bpp == 32)
        for (uint32_t pixel : image->pixels) anyAlpha = anyAlpha || (pixel >> 24) != 0;
    if (anyAlpha) return true;
    size_t maskAt = rows.offset + rows.stride * size_t(height);
    size_t maskStride = (size_t(width) + 31) / 32 * 4;
    bool hasMask = maskAt <= size && (size - maskAt) / maskStride >= size_t(height);
    for (int y = 0; y < height; ++y) {
        uint32_t* out = image->pixels.data() + size_t(y) * size_t(width);
        const uint8_t* mask = hasMask ? dib + maskAt + maskStride * size_t(height - 1 - y) : nullptr;
        for (int x = 0; x < width; ++x) {
            bool transparent = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
            out[x] = transparent ? 0 : (out[x] | kOpaque);
        }
    }
    return true;
}

bool DecodeBmpFile(const uint8_t* file, size_t size, DecodedImage* image)
{
    return DecodeBmp(file, size, image);
}

namespace {

// A picture's .bmp file unpacked from its LZ4 block into `file`, which holds
// its unpackedSize bytes; false when the block is malformed or unpacks to
// another size than it says. Only the block itself is copied, without the
// resource compiler's zeros.
bool UnpackPicture(const ScaledPicture& picture, uint8_t* file)
{
    std::unique_ptr<char[]> block(new (std::nothrow) char[picture.size ? picture.size : 1]);
    if (!block) return false;
    // The zero byte after each run of three printable characters is the
    // resource compiler's, not the block's.
    size_t length = 0;
    int run = 0;
    for (size_t i = 0; i < picture.size; ++i) {
        const uint8_t c = picture.file[i];
        block[length++] = char(c);
        run = (c == '\t' || (c >= 0x20 && c < 0x7f)) ? run + 1 : 0;
        if (run == 3) {
            if (++i == picture.size || picture.file[i] != 0) return false;
            run = 0;
        }
    }
    const int unpacked = LZ4_decompress_safe(block.get(), reinterpret_cast<char*>(file), int(length),
                                             int(picture.unpackedSize));
    return unpacked >= 0 && size_t(unpacked) == picture.unpackedSize;
}

// Decodes a picture as DecodePicture does, or with `headerOnly` makes every
// check (a packed file is unpacked whole, then let go) and gives its size and
// kind without decoding its pixels.
bool ReadPicture(const ScaledPicture& picture, bool headerOnly, DecodedImage* image)
{
    if (!picture.unpackedSize)
        return DecodeBmp(picture.file, picture.size, image, headerOnly ? picture.size : 0);
    // No picture a bitmap may hold unpacks to more than the most pixels at
    // 32 bits each with the widest rows' padding, headers and colour table.
    constexpr size_t kMostUnpacked = kMaxPixels * 4 + size_t(kMaxSide) * 4 + 2048;
    static_assert(kMostUnpacked <= size_t(LZ4_MAX_INPUT_SIZE));
    if (!picture.file || picture.unpackedSize > kMostUnpacked || picture.size > size_t(LZ4_MAX_INPUT_SIZE))
        return false;
    std::unique_ptr<uint8_t[]> file(new (std::nothrow) uint8_t[picture.unpackedSize]);
    if (!file || !UnpackPicture(picture, file.get())) return false;
    return DecodeBmp(file.get(), picture.unpackedSize, image, headerOnly ? picture.unpackedSize : 0);
}

}   // namespace

bool DecodePicture(const ScaledPicture& picture, DecodedImage* image)
{
    return ReadPicture(picture, false, image);
}

HBITMAP CreateBitmapFromImage(const DecodedImage& image)
{
    if (image.pixels.size() != size_t(image.width) * size_t(image.height)) return nullptr;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(image.width, image.height, image.monochrome, kScaleOne, &data);
    if (bitmap) CopyColourRows(*data, image.pixels.data(), image.width);
    return bitmap;
}

HBITMAP CreateBitmapFromPictures(const ScaledPicture* pictures, size_t count, int scale)
{
    BitmapData bitmap;
    if (!PlanPictures(bitmap, pictures, count, scale)) return nullptr;
    bitmap.followsProgram = true;
    return reinterpret_cast<HBITMAP>(AddObject(OBJ_BITMAP, std::move(bitmap)));
}

uint32_t* BitmapPixels(BitmapData& bitmap)
{
    if (bitmap.undecoded) {
        // Another bitmap of the same pictures and scale may have decoded them.
        auto& decoded = DecodedPictures();
        const DecodedKey key{bitmap.pictures, bitmap.scale};
        auto found = decoded.find(key);
        std::shared_ptr<const std::vector<uint32_t>> shared;
        if (found != decoded.end()) shared = found->second.lock();
        if (!shared) {
            auto fresh = std::make_shared<std::vector<uint32_t>>();
            if (DecodeAtScale(bitmap, fresh.get())) {
                ++DecodeCount();
                shared = std::move(fresh);
                for (auto it = decoded.begin(); it != decoded.end();)
                    it = it->second.expired() ? decoded.erase(it) : std::next(it);
                decoded[key] = shared;
            }
        }
        // Without them (damaged data, no memory) the bitmap has no pixels
        // and draws nothing; the next use tries again.
        if (!shared) return nullptr;
        bitmap.picturePixels = std::move(shared);
        bitmap.undecoded = false;
    }
    if (bitmap.picturePixels) return const_cast<uint32_t*>(bitmap.picturePixels->data());
    return bitmap.pixels.data();
}

const uint32_t* PixelsAtDeviceSize(const BitmapData& bitmap, int width, int height, std::vector<uint32_t>& scratch)
{
    const uint32_t* own = BitmapPixels(const_cast<BitmapData&>(bitmap));
    if (!own) return nullptr;
    if (width == bitmap.deviceWidth && height == bitmap.deviceHeight) return own;
    if (width <= 0 || height <= 0 || !SizeAllowed(width, height)) return nullptr;
    const bool kept = bitmap.origin == BitmapOrigin::Pictures && bitmap.pictures;
    std::vector<uint32_t>* pixels = &scratch;
    if (kept) {
        pixels = &PictureVariants()[VariantKey{bitmap.pictures, bitmap.scale, width, height}];
        if (!pixels->empty()) return pixels->data();
    }
    try {
        pixels->resize(size_t(width) * size_t(height));
    } catch (const std::bad_alloc&) {
        if (kept) PictureVariants().erase(VariantKey{bitmap.pictures, bitmap.scale, width, height});
        return nullptr;
    }
    Resize(own, bitmap.deviceWidth, bitmap.deviceHeight, bitmap.monochrome, pixels->data(), width, height);
    return pixels->data();
}

void SetProgramScale(int scale)
{
    scale = std::clamp(scale, kScaleOne, kScaleMost);
    int& current = ProgramScaleSlot();
    if (current == scale) return;
    current = scale;
    DropVariantsNotAt(scale);
    for (HGDIOBJ handle : AllBitmaps()) {
        BitmapData* bitmap = FindData<BitmapData>(handle);
        if (!bitmap->followsProgram || bitmap->scale == scale) continue;
        EndShowing(*bitmap);   // its pixels are about to be replaced
        // Should any of these fail the bitmap stays at its old scale, which
        // blits resample: the program goes on drawing what it drew.
        switch (bitmap->origin) {
        case BitmapOrigin::Pictures: PlanPictures(*bitmap, bitmap->pictures, bitmap->pictureCount, scale); break;
        case BitmapOrigin::Blank: AllocatePixels(*bitmap, bitmap->width, bitmap->height, scale); break;
        case BitmapOrigin::Drawn: Resample(*bitmap, scale); break;
        }
        if (DeviceContext* dc = FindDC(bitmap->selectedInto)) AttachBitmap(*dc, handle);
    }
}

HBITMAP CreateBitmapFromBmpFile(const uint8_t* file, size_t size)
{
    DecodedImage image;
    if (!DecodeBmpFile(file, size, &image)) return nullptr;
    return CreateBitmapFromImage(image);
}

Surface BitmapSurface(HBITMAP bitmap)
{
    BitmapData* data = FindData<BitmapData>(bitmap);
    uint32_t* pixels = data ? BitmapPixels(*data) : nullptr;
    if (!pixels) return Surface{};
    return Surface{pixels, data->deviceWidth, data->deviceHeight, data->deviceWidth, data->scale};
}

void CheckPicturesAhead(const std::vector<std::vector<ScaledPicture>>& lists, int scale)
{
    ChecksAhead& ahead = TheChecksAhead();
    std::vector<ScaledPicture> pictures;
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        for (const std::vector<ScaledPicture>& list : lists) {
            if (list.empty()) continue;
            for (const ScaledPicture* picture : {&list[0], BestPicture(list.data(), list.size(), scale)})
                if (ahead.checks.emplace(KeyOf(*picture), PictureCheck{}).second) pictures.push_back(*picture);
        }
    }
    if (pictures.empty()) return;
    auto check = [pictures = std::move(pictures)] {
        ChecksAhead& ahead = TheChecksAhead();
        for (const ScaledPicture& picture : pictures) {
            DecodedImage header;
            const bool sound = CheckPicture(picture, &header);
            {
                std::lock_guard<std::mutex> lock(ahead.mutex);
                PictureCheck& done = ahead.checks[KeyOf(picture)];
                done.sound = sound;
                done.header = std::move(header);
                done.done = true;
            }
            ahead.finished.notify_all();
        }
    };
    // Without a thread to spare the checks are made at once, as they would
    // be with each bitmap.
    try {
        std::thread(check).detach();
    } catch (const std::system_error&) {
        check();
    }
}

int PictureChecks()
{
    return CheckCount();
}

int PictureDecodes()
{
    return DecodeCount();
}

size_t DecodedPictureBytes()
{
    size_t bytes = 0;
    for (const auto& [key, copy] : DecodedPictures())
        if (auto pixels = copy.lock()) bytes += pixels->size() * sizeof(uint32_t);
    return bytes;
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
    // As Win32: the size's signs are dropped, one plane only, and a depth is
    // rounded up to one of 1, 4, 8, 16, 24 and 32 bits.
    width = std::abs(width);
    height = std::abs(height);
    if (width == 0 || height == 0) return StockBitmap();
    if (planes != 1 || bitsPerPixel == 0 || bitsPerPixel > 32) return nullptr;
    int depth = 32;
    for (int candidate : {1, 4, 8, 16, 24})
        if (int(bitsPerPixel) <= candidate) {
            depth = candidate;
            break;
        }
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, depth == 1, ProgramScale(), &data);
    if (!bitmap) return bitmap;
    data->followsProgram = true;
    data->bitsPixel = depth;
    if (!bits || (depth != 1 && depth != 32)) {
        data->origin = BitmapOrigin::Blank;
        return bitmap;
    }
    if (depth == 1) {
        CopyMonoRows(*data, static_cast<const uint8_t*>(bits), (width + 15) / 16 * 2);   // rows padded to WORDs
    } else {
        const uint8_t* in = static_cast<const uint8_t*>(bits);   // 4 bytes a pixel: blue, green, red, unused
        std::vector<uint32_t> logical(size_t(width) * size_t(height));
        for (size_t i = 0; i < logical.size(); ++i) logical[i] = ReadLittle32(in + 4 * i) | kOpaque;
        SpreadRows(*data, logical.data(), width);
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
    // still has its initial 1x1 bitmap, and then at the scale of the DC it
    // was made for.
    int scale = dc->screen ? ProgramScale() : dc->surface.scale;
    if (dc->memory && dc->bitmap == StockBitmap()) scale = dc->compatibleScale;
    BitmapData* data = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, dc->memory && dc->monochrome, scale, &data);
    if (bitmap) data->followsProgram = scale == ProgramScale();
    return bitmap;
}
