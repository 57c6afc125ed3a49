// Raster operations: BitBlt, PatBlt, FillRect, FrameRect, GetPixel, SetPixel.
//
// A ternary raster operation is a truth table over pattern, source and
// destination bits. Split on the pattern bit, it is two functions of source
// and destination; each of those is one of sixteen bitwise row kernels, picked
// from the table once per call. With a solid brush whose colour is all ones or
// all zeros (always so on monochrome surfaces) one kernel does the whole job;
// other brush colours run both kernels and pick per bit.
#include "gdi/objects.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kwt::gdi {

namespace {

// Rows are processed four pixels at a time with the compiler's vector
// extensions (SSE2 on x86-64), whatever the optimisation level.
typedef uint32_t Quad __attribute__((vector_size(16)));

inline Quad LoadQuad(const uint32_t* p)
{
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

inline void StoreQuad(uint32_t* p, Quad q)
{
    std::memcpy(p, &q, sizeof q);
}

inline Quad Splat(uint32_t v)
{
    return Quad{v, v, v, v};
}

// Truth table index within a half: bit ((S << 1) | D). V is a pixel or a Quad.
template <unsigned T, class V>
inline V Binary(V s, V d)
{
    if constexpr (T == 0x0) return s & ~s;
    else if constexpr (T == 0x1) return ~(s | d);
    else if constexpr (T == 0x2) return ~s & d;
    else if constexpr (T == 0x3) return ~s;
    else if constexpr (T == 0x4) return s & ~d;
    else if constexpr (T == 0x5) return ~d;
    else if constexpr (T == 0x6) return s ^ d;
    else if constexpr (T == 0x7) return ~(s & d);
    else if constexpr (T == 0x8) return s & d;
    else if constexpr (T == 0x9) return ~(s ^ d);
    else if constexpr (T == 0xA) return d;
    else if constexpr (T == 0xB) return ~s | d;
    else if constexpr (T == 0xC) return s;
    else if constexpr (T == 0xD) return s | ~d;
    else if constexpr (T == 0xE) return s | d;
    else return s | ~s;
}

using RowOp = void (*)(uint32_t* dest, const uint32_t* source, int count);

template <unsigned T>
void RowKernel(uint32_t* dest, const uint32_t* source, int count)
{
    if constexpr (T == 0xA) {
        return;   // the destination stays
    } else if constexpr (T == 0xC) {
        if (dest != source) std::memmove(dest, source, size_t(count) * sizeof(uint32_t));
    } else {
        const Quad opaque = Splat(kOpaque);
        int i = 0;
        for (; i + 4 <= count; i += 4)
            StoreQuad(dest + i, Binary<T>(LoadQuad(source + i), LoadQuad(dest + i)) | opaque);
        for (; i < count; ++i) dest[i] = Binary<T>(source[i], dest[i]) | kOpaque;
    }
}

template <size_t... I>
constexpr auto MakeKernels(std::index_sequence<I...>)
{
    return std::array<RowOp, sizeof...(I)>{&RowKernel<unsigned(I)>...};
}

constexpr auto kKernels = MakeKernels(std::make_index_sequence<16>{});

struct RopPlan {
    unsigned patternSet;     // the (S, D) table where the pattern bit is 1
    unsigned patternClear;   // where it is 0
    bool usesPattern;
    bool usesSource;
};

RopPlan PlanRop(DWORD rop)
{
    unsigned table = (rop >> 16) & 0xFF;
    RopPlan plan;
    plan.patternSet = table >> 4;
    plan.patternClear = table & 0xF;
    plan.usesPattern = plan.patternSet != plan.patternClear;
    plan.usesSource = ((table >> 2) & 0x33) != (table & 0x33);
    return plan;
}

enum class Conversion { None, MonoToColour, ColourToMono };

// Where a blit reads. Logical source pixel (x + dx, y + dy) for logical
// destination pixel (x, y); the source's device pixels lie at `scale`, and
// pixels[0] is device pixel (baseX, baseY) of the source surface. With
// `direct`, destination device pixel (p, q) reads source device pixel
// (p + deviceDx, q + deviceDy), one for one.
struct SourceRows {
    const uint32_t* pixels = nullptr;
    int stride = 0;
    int scale = kScaleOne;
    int baseX = 0, baseY = 0;
    int dx = 0, dy = 0;
    bool direct = false;
    int deviceDx = 0, deviceDy = 0;
    Conversion conversion = Conversion::None;
    uint32_t text = 0, bk = 0;   // MonoToColour: the destination's; ColourToMono: bk is the source's
};

// The source device coordinate for each destination device coordinate from
// `first` up to `last`: the source's logical pixel at the same place, and the
// device pixel at the same position within it.
void MapDeviceLine(int first, int last, int destScale, int offset, int sourceScale, int base, std::vector<int>& map)
{
    map.resize(size_t(last - first));
    for (int p = first; p < last; ++p) {
        int x = ToLogical(p, destScale);
        int start = ToDevice(x, destScale), span = ToDevice(x + 1, destScale) - start;
        int sourceStart = ToDevice(x + offset, sourceScale);
        int sourceSpan = ToDevice(x + offset + 1, sourceScale) - sourceStart;
        map[size_t(p - first)] = sourceStart + (p - start) * sourceSpan / span - base;
    }
}

// Whether logical offset d moves device pixels by a whole number at the scale:
// then every destination device pixel reads its counterpart one for one.
bool WholeDeviceOffset(int d, int scale)
{
    return (int64_t(d) * scale) % kScaleOne == 0;
}

void ConvertRow(const SourceRows& source, const uint32_t* in, uint32_t* out, int count)
{
    const uint32_t bk = source.bk, text = source.text;
    int i = 0;
    if (source.conversion == Conversion::MonoToColour) {
        // 1 bits (all ones) take the background colour, 0 bits the text colour.
        const Quad bkq = Splat(bk), textq = Splat(text);
        for (; i + 4 <= count; i += 4) {
            Quad q = LoadQuad(in + i);
            StoreQuad(out + i, (q & bkq) | (~q & textq));
        }
        for (; i < count; ++i) out[i] = (in[i] & bk) | (~in[i] & text);
    } else {
        // The source's background colour becomes white, all else black.
        const Quad bkq = Splat(bk), rgb = Splat(0xFFFFFF), black = Splat(kMonoBlack), zero = Splat(0);
        for (; i + 4 <= count; i += 4) {
            Quad equal = Quad(((LoadQuad(in + i) ^ bkq) & rgb) == zero);
            StoreQuad(out + i, (equal & rgb) | black);
        }
        for (; i < count; ++i) out[i] = ((in[i] ^ bk) & 0xFFFFFF) == 0 ? kMonoWhite : kMonoBlack;
    }
}

// Per bit: the pattern's 1 bits take `set`, its 0 bits keep `dest`.
void SelectByPattern(uint32_t* dest, const uint32_t* set, uint32_t pattern, int count)
{
    const Quad p = Splat(pattern), opaque = Splat(kOpaque);
    int i = 0;
    for (; i + 4 <= count; i += 4) StoreQuad(dest + i, (p & LoadQuad(set + i)) | (~p & LoadQuad(dest + i)) | opaque);
    for (; i < count; ++i) dest[i] = (pattern & set[i]) | (~pattern & dest[i]) | kOpaque;
}

std::vector<uint32_t>& Scratch(int which, size_t count)
{
    static std::vector<uint32_t> buffers[3];
    if (buffers[which].size() < count) buffers[which].resize(count);
    return buffers[which];
}

// Runs a planned raster operation over `area` (destination logical surface
// coordinates) within the destination's clip.
void Raster(DeviceContext& dc, const RECT& area, const RopPlan& plan, uint32_t pattern, const SourceRows* source)
{
    unsigned single = plan.patternClear;
    bool mixed = false;
    if (plan.usesPattern) {
        uint32_t bits = pattern & 0xFFFFFF;
        if (bits == 0xFFFFFF) single = plan.patternSet;
        else if (bits == 0) single = plan.patternClear;
        else mixed = true;
    }
    RowOp kernel = kKernels[single];
    RowOp setKernel = kKernels[plan.patternSet];
    RowOp clearKernel = kKernels[plan.patternClear];
    const int scale = dc.surface.scale;

    // One for one, or through maps of device columns and rows.
    const bool direct = !source || source->direct;
    const int ddx = source ? source->deviceDx : 0, ddy = source ? source->deviceDy : 0;
    std::vector<int> columns, rows;

    ForEachClipped(dc, area, [&](const RECT& logicalPart) {
        RECT part = ToDeviceRect(logicalPart, scale);
        int count = part.right - part.left;
        if (count <= 0 || part.bottom <= part.top) return;
        uint32_t* converted = nullptr;
        uint32_t* alternative = nullptr;
        uint32_t* gathered = nullptr;
        if (source && source->conversion != Conversion::None) converted = Scratch(0, size_t(count)).data();
        if (mixed) alternative = Scratch(1, size_t(count)).data();
        if (source && !direct) {
            gathered = Scratch(2, size_t(count)).data();
            MapDeviceLine(part.left, part.right, scale, source->dx, source->scale, source->baseX, columns);
            MapDeviceLine(part.top, part.bottom, scale, source->dy, source->scale, source->baseY, rows);
        }
        for (int y = part.top; y < part.bottom; ++y) {
            uint32_t* d = dc.surface.pixels + size_t(y) * size_t(dc.surface.stride) + part.left;
            const uint32_t* s = d;
            if (source) {
                if (direct) {
                    s = source->pixels + size_t(y + ddy - source->baseY) * size_t(source->stride) +
                        (part.left + ddx - source->baseX);
                } else {
                    const uint32_t* row = source->pixels + size_t(rows[size_t(y - part.top)]) * size_t(source->stride);
                    for (int i = 0; i < count; ++i) gathered[i] = row[columns[size_t(i)]];
                    s = gathered;
                }
                if (converted) {
                    ConvertRow(*source, s, converted, count);
                    s = converted;
                }
            }
            if (!mixed) {
                kernel(d, s, count);
                continue;
            }
            std::memcpy(alternative, d, size_t(count) * sizeof(uint32_t));
            setKernel(alternative, s, count);
            clearKernel(d, s, count);
            SelectByPattern(d, alternative, pattern, count);
        }
    });
}

// The pattern of a DC's brush; false when the brush paints nothing.
bool BrushPattern(const DeviceContext& dc, HGDIOBJ brush, uint32_t* pattern)
{
    BrushData* data = FindData<BrushData>(brush);
    if (!data || data->hollow) return false;
    *pattern = DevicePixel(dc, data->colour);
    return true;
}

// A system colour's brush value, COLOR_... + 1, which FillRect and FrameRect
// take as Win32's do: false (and nothing drawn) for any other value.
bool SystemColourPattern(const DeviceContext& dc, HBRUSH brush, uint32_t* pattern)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    COLORREF colour = 0;
    if (value == 0 || value > 31 || !SystemColour(int(value) - 1, &colour)) return false;
    *pattern = DevicePixel(dc, colour);
    return true;
}

// A FillRect or FrameRect brush: a brush of ours or a system colour's value.
// Answers whether the call is good; *draws whether there is anything to draw.
bool FillPattern(const DeviceContext& dc, HBRUSH brush, uint32_t* pattern, bool* draws)
{
    *draws = false;
    if (SystemColourPattern(dc, brush, pattern)) return *draws = true;
    if (!FindData<BrushData>(brush)) return false;
    *draws = BrushPattern(dc, brush, pattern);
    return true;
}

RECT SurfaceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    return RECT{left + dc.origin.x, top + dc.origin.y, right + dc.origin.x, bottom + dc.origin.y};
}

}   // namespace

namespace {

void FillDeviceRect(DeviceContext& dc, const RECT& part, uint32_t pixel)
{
    for (int y = part.top; y < part.bottom; ++y) {
        uint32_t* d = dc.surface.pixels + size_t(y) * size_t(dc.surface.stride);
        std::fill(d + part.left, d + part.right, pixel);
    }
}

}   // namespace

void FillDevice(DeviceContext& dc, const RECT& logicalPart, uint32_t pixel)
{
    FillDeviceRect(dc, ToDeviceRect(logicalPart, dc.surface.scale), pixel);
}

void FillDeviceWithin(DeviceContext& dc, const RECT& area, const RECT& device, uint32_t pixel)
{
    ForEachClipped(dc, area, [&](const RECT& part) {
        FillDeviceRect(dc, IntersectRects(ToDeviceRect(part, dc.surface.scale), device), pixel);
    });
}

void FillLine(DeviceContext& dc, const RECT& line, bool horizontal, bool farEdge, uint32_t pixel)
{
    const int width = LineWidth(dc.surface.scale);
    RECT band = ToDeviceRect(line, dc.surface.scale);
    int& near = horizontal ? band.top : band.left;
    int& far = horizontal ? band.bottom : band.right;
    if (farEdge) near = far - width;
    else far = near + width;
    FillDeviceWithin(dc, line, band, pixel);
}

void FillClipped(DeviceContext& dc, const RECT& area, uint32_t pixel)
{
    ForEachClipped(dc, area, [&](const RECT& part) { FillDevice(dc, part, pixel); });
}

}   // namespace kwt::gdi

using namespace kwt::gdi;

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    DeviceContext* dc = FindDC(dest);
    if (!dc) return FALSE;
    RopPlan plan = PlanRop(rop);
    DeviceContext* src = nullptr;
    if (plan.usesSource) {
        src = FindDC(source);
        if (!src) return FALSE;
    }
    if (width <= 0 || height <= 0) return TRUE;
    uint32_t pattern = 0;
    if (plan.usesPattern && !BrushPattern(*dc, dc->brush, &pattern)) return TRUE;

    RECT area = SurfaceRect(*dc, x, y, x + width, y + height);
    if (!src) {
        Raster(*dc, area, plan, pattern, nullptr);
        return TRUE;
    }

    PrepareRead(*src);
    if (src->surface.shown && !src->surface.pixels) return FALSE;   // no memory for the window's pixels
    SourceRows rows;
    rows.pixels = src->surface.pixels;
    rows.stride = src->surface.stride;
    rows.scale = src->surface.scale;
    rows.dx = (sourceX + src->origin.x) - area.left;
    rows.dy = (sourceY + src->origin.y) - area.top;
    const RECT sourceArea{area.left + rows.dx, area.top + rows.dy, area.right + rows.dx, area.bottom + rows.dy};
    // A whole bitmap lands one for one on the destination's device pixels
    // wherever it lies, resampled when the place makes it a pixel larger or
    // smaller; so does any copy that moves by whole device pixels.
    std::vector<uint32_t> resampled;
    if (rows.scale == dc->surface.scale) {
        const int scale = rows.scale;
        if (WholeDeviceOffset(rows.dx, scale) && WholeDeviceOffset(rows.dy, scale)) {
            rows.direct = true;
            rows.deviceDx = int(int64_t(rows.dx) * scale / kScaleOne);
            rows.deviceDy = int(int64_t(rows.dy) * scale / kScaleOne);
        } else if (src->memory && sourceArea.left == 0 && sourceArea.top == 0 && sourceArea.right == src->width &&
                   sourceArea.bottom == src->height) {
            const RECT to = ToDeviceRect(area, scale), from = ToDeviceRect(sourceArea, scale);
            const int width = to.right - to.left, height = to.bottom - to.top;
            const BitmapData* bitmap = nullptr;
            if (width == from.right - from.left && height == from.bottom - from.top) {
                rows.direct = true;
                rows.deviceDx = from.left - to.left;
                rows.deviceDy = from.top - to.top;
            } else if ((bitmap = FindData<BitmapData>(src->bitmap)) && std::abs(width - bitmap->deviceWidth) <= 1 &&
                       std::abs(height - bitmap->deviceHeight) <= 1) {
                if (const uint32_t* pixels = PixelsAtDeviceSize(*bitmap, width, height, resampled)) {
                    rows.pixels = pixels;
                    rows.stride = width;
                    rows.direct = true;
                    rows.deviceDx = -to.left;
                    rows.deviceDy = -to.top;
                }
            }
        }
    }
    // Only what the source surface has can be copied.
    RECT readable{-rows.dx, -rows.dy, src->width - rows.dx, src->height - rows.dy};
    area = IntersectRects(area, readable);
    if (!RectHasArea(area)) return TRUE;

    if (rop == SRCCOPY && rows.direct && rows.deviceDx == 0 && rows.deviceDy == 0 &&
        rows.pixels == src->surface.pixels && ShowBitmapBlit(*dc, *src, area))
        return TRUE;
    // Any other drawing on a window that shows a bitmap takes the window's own
    // pixels first, before the rows below are read.
    if (dc->surface.shown && !TakeOwnSurface(*dc)) return TRUE;

    if (src->monochrome && !dc->monochrome) {
        rows.conversion = Conversion::MonoToColour;
        rows.text = PixelFromColour(dc->textColour);
        rows.bk = PixelFromColour(dc->bkColour);
    } else if (!src->monochrome && dc->monochrome) {
        rows.conversion = Conversion::ColourToMono;
        rows.bk = PixelFromColour(src->bkColour);
    }

    // Reading and writing overlapping parts of one surface: read a copy.
    std::vector<uint32_t> copy;
    if (rows.pixels == dc->surface.pixels) {
        RECT read = ToDeviceRect(
            RECT{area.left + rows.dx, area.top + rows.dy, area.right + rows.dx, area.bottom + rows.dy}, rows.scale);
        if (RectHasArea(IntersectRects(read, ToDeviceRect(area, dc->surface.scale)))) {
            int w = read.right - read.left, h = read.bottom - read.top;
            copy.resize(size_t(w) * size_t(h));
            for (int row = 0; row < h; ++row)
                std::memcpy(copy.data() + size_t(row) * size_t(w),
                            rows.pixels + size_t(read.top + row) * size_t(rows.stride) + read.left,
                            size_t(w) * sizeof(uint32_t));
            rows.pixels = copy.data();
            rows.stride = w;
            rows.baseX = read.left;
            rows.baseY = read.top;
        }
    }
    Raster(*dc, area, plan, pattern, &rows);
    return TRUE;
}

namespace {

// The pixels of a blit's extent. A negative width or height mirrors the
// extent about its corner, the corner's own pixel included, as on Win32:
// x 4 with width -2 covers 3 and 4.
RECT Extent(int x, int y, int width, int height)
{
    if (width < 0) {
        x += width + 1;
        width = -width;
    }
    if (height < 0) {
        y += height + 1;
        height = -height;
    }
    return RECT{x, y, x + width, y + height};
}

}   // namespace

BOOL WINAPI PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    RopPlan plan = PlanRop(rop);
    if (plan.usesSource) return FALSE;
    uint32_t pattern = 0;
    if (plan.usesPattern && !BrushPattern(*dc, dc->brush, &pattern)) return TRUE;
    const RECT area = Extent(x, y, width, height);
    Raster(*dc, SurfaceRect(*dc, area.left, area.top, area.right, area.bottom), plan, pattern, nullptr);
    return TRUE;
}

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDC(handle);
    uint32_t pattern = 0;
    bool draws = false;
    if (!dc || !rect || !FillPattern(*dc, brush, &pattern, &draws)) return FALSE;
    if (!draws) return TRUE;
    // Win32 fills as PatBlt does: a rectangle given backwards is mirrored.
    const RECT area = Extent(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    FillClipped(*dc, SurfaceRect(*dc, area.left, area.top, area.right, area.bottom), pattern);
    return TRUE;
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = FindDC(handle);
    uint32_t pattern = 0;
    bool draws = false;
    if (!dc || !rect || !FillPattern(*dc, brush, &pattern, &draws)) return FALSE;
    if (!draws) return TRUE;
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    // Lines along the rectangle's device edges; the sides run its whole
    // height, so the corners close whatever the line width.
    FillLine(*dc, SurfaceRect(*dc, r.left, r.top, r.right, r.top + 1), true, false, pattern);
    FillLine(*dc, SurfaceRect(*dc, r.left, r.bottom - 1, r.right, r.bottom), true, true, pattern);
    FillLine(*dc, SurfaceRect(*dc, r.left, r.top, r.left + 1, r.bottom), false, false, pattern);
    FillLine(*dc, SurfaceRect(*dc, r.right - 1, r.top, r.right, r.bottom), false, true, pattern);
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return CLR_INVALID;
    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    if (!ClipContains(*dc, sx, sy)) return CLR_INVALID;
    PrepareRead(*dc);
    if (dc->surface.shown && !dc->surface.pixels) return CLR_INVALID;
    int scale = dc->surface.scale;
    return ColourFromPixel(
        dc->surface.pixels[size_t(ToDevice(sy, scale)) * size_t(dc->surface.stride) + size_t(ToDevice(sx, scale))]);
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF colour)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return CLR_INVALID;
    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    if (!ClipContains(*dc, sx, sy)) return CLR_INVALID;
    uint32_t pixel = DevicePixel(*dc, colour);
    RECT logical{sx, sy, sx + 1, sy + 1};
    if (!NoteChange(*dc, logical)) return CLR_INVALID;
    FillDevice(*dc, logical, pixel);
    return ColourFromPixel(pixel);
}
