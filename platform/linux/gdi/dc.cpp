// Device contexts: memory DCs, DCs on surfaces the window system owns, the
// screen DC, clipping, colours and modes, and the device capabilities.
#include <QGuiApplication>
#include <QScreen>

#include "gdi/objects.h"

#include <algorithm>
#include <cmath>

namespace kwt::gdi {

namespace {

// Creates, retargets, parks and deletes device contexts and keeps each one's clip in step with its
// surface. CreateSurfaceDC and CreateCompatibleDC both fill a DeviceContext, give it the stock
// objects through InitialiseDC and register it for a handle, by which the Win32 calls look it up
// again. Surface size and origin have to be set before the system clip, and UpdateClip has to
// follow a change to any of them or to the program's clip, since drawing limits are kept as a
// precomputed list. Selections are counted on the objects, so InitialiseDC's increments are paired
// with ReleaseSelections.
struct ScreenSurface {
    std::vector<uint32_t> pixels;
    Surface surface;
};

QScreen* PrimaryScreen()
{
    return qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
}

// GDI's own pixels behind GetDC(NULL), as large as the primary screen was when
// the first screen DC was made.
Surface& TheScreenSurface()
{
    static ScreenSurface screen;
    // Null pixels mean the surface is not made yet. The sides are at least 1, so the buffer is
    // never empty and this branch runs once; the surface then points into the vector, which must
    // not be resized.
    if (!screen.surface.pixels) {
        int width = 1, height = 1;
        if (QScreen* s = PrimaryScreen()) {
            width = std::max(1, s->geometry().width());
            height = std::max(1, s->geometry().height());
        }
        screen.pixels.assign(size_t(width) * size_t(height), kOpaque);
        screen.surface = Surface{screen.pixels.data(), width, height, width};
    }
    return screen.surface;
}

// The list of one rectangle, or none when it has no area, in the list's own
// storage: a window DC's clip is worked out on every GetDC.
void AssignRect(RectList& list, const RECT& rect)
{
    list.clear();
    if (RectHasArea(rect)) list.push_back(rect);
}

// Needs the DC's size and origin set first. Without a region the clip is the whole surface in DC
// coordinates: on a 200 x 100 surface with origin (8, 30) it is (-8, -30, 192, 70), which
// UpdateClip moves back to (0, 0, 200, 100).
void SetSystemClip(DeviceContext& dc, HRGN baseClip)
{
    if (RegionData* region = FindData<RegionData>(baseClip)) {
        dc.systemClip = region->rects;
    } else {
        AssignRect(dc.systemClip, RECT{-dc.origin.x, -dc.origin.y, dc.width - dc.origin.x, dc.height - dc.origin.y});
    }
}

int PrimaryScreenScale()
{
    QScreen* screen = PrimaryScreen();
    return screen ? ScaleFromRatio(screen->devicePixelRatio()) : kScaleOne;
}

// Turns memory DCs away, so the seam's functions cannot retarget or park one, whose surface comes
// from its selected bitmap.
DeviceContext* FindSurfaceDC(HDC handle)
{
    DeviceContext* dc = FindDC(handle);
    return dc && !dc->memory ? dc : nullptr;
}

}   // namespace

// Expects `memory` to be set already: only a memory DC starts with the stock bitmap selected.
// Selections held before are not released here, so a DC in use must go through ReleaseSelections
// first.
void InitialiseDC(DeviceContext& dc)
{
    dc.brush = StockObject(WHITE_BRUSH);
    dc.pen = StockObject(BLACK_PEN);
    dc.font = StockObject(SYSTEM_FONT);
    for (HGDIOBJ object : {dc.brush, dc.pen, dc.font}) ++FindObject(object)->selections;
    if (dc.memory) {
        dc.bitmap = StockBitmap();
        ++FindObject(dc.bitmap)->selections;
        AttachBitmap(dc, dc.bitmap);
    }
}

// Points the DC at a bitmap's pixels without touching dc.bitmap or the selection counts, which are
// the caller's to keep. The handle must name a bitmap.
void AttachBitmap(DeviceContext& dc, HGDIOBJ bitmap)
{
    BitmapData* data = FindData<BitmapData>(bitmap);
    dc.formerPixels.reset();
    // A bitmap whose picture cannot be decoded gives the DC nothing to draw on.
    uint32_t* pixels = BitmapPixels(*data);
    SetDeviceSurface(dc, pixels ? Surface{pixels, data->deviceWidth, data->deviceHeight, data->deviceWidth, data->scale}
                                : Surface{nullptr, 0, 0, 0, data->scale});
    dc.monochrome = data->monochrome;
    dc.share = data->share.get();
    // Logical size, where the surface above is in device pixels. When there are no pixels the DC's
    // extent is 0, so UpdateClip still ends with an empty clip.
    dc.systemClip = RectListOf(0, 0, data->width, data->height);
    dc.changed = RECT{0, 0, 0, 0};   // the first change marks the new bitmap drawn
    UpdateClip(dc);
}

void SetDeviceSurface(DeviceContext& dc, const Surface& surface)
{
    dc.surface = surface;
    // Logical pixels that fit whole: 101 device pixels at scale 150 (1.25x) give 81, as logical
    // edge 81 lies on device edge 101 and edge 82 on 102.
    dc.width = LogicalExtent(surface.width, surface.scale);
    dc.height = LogicalExtent(surface.height, surface.scale);
}

void NoteBitmapDrawn(DeviceContext& dc)
{
    BitmapData* data = FindData<BitmapData>(dc.bitmap);
    if (!data) return;
    data->origin = BitmapOrigin::Drawn;
    if (!data->picturePixels) return;
    // A picture's shared pixels never change: the bitmap takes a copy, and
    // the DC draws on it from here on.
    data->pixels = *data->picturePixels;
    // The move leaves picturePixels null, so later calls return early and the copy is made once.
    // Holding the old pixels here keeps rows already handed out valid until AttachBitmap lets them
    // go.
    dc.formerPixels = std::move(data->picturePixels);
    dc.surface.pixels = data->pixels.data();
}

// Rebuilds dc.clip, in logical surface coordinates, from the system and program clips, which are
// in DC coordinates. With origin (8, 30) on a 104 x 60 surface, a system clip of (0, 0, 100, 50)
// becomes (8, 30, 108, 80) and is cut to (8, 30, 104, 60).
void UpdateClip(DeviceContext& dc)
{
    if (!dc.hasClip && dc.systemClip.size() <= 1) {
        // One rectangle or none, as for every GetDC: no list is made.
        RECT rect = dc.systemClip.empty() ? RECT{0, 0, 0, 0} : dc.systemClip.front();
        rect = IntersectRects(RECT{rect.left + dc.origin.x, rect.top + dc.origin.y, rect.right + dc.origin.x,
                                   rect.bottom + dc.origin.y},
                              RECT{0, 0, dc.width, dc.height});
        AssignRect(dc.clip, rect);
        dc.clipBox = RectListBox(dc.clip);
        return;
    }
    RectList clip = dc.systemClip;
    if (dc.hasClip) clip = IntersectRectLists(clip, dc.userClip);
    OffsetRectList(clip, dc.origin.x, dc.origin.y);
    dc.clip = IntersectRectLists(clip, RectListOf(0, 0, dc.width, dc.height));
    dc.clipBox = RectListBox(dc.clip);
}

// Rounds to the nearest 1/120th: 1.25 gives 150 and 1.5 gives 180. Infinity and large ratios stop
// at 960, before the conversion to int could overflow.
int ScaleFromRatio(double ratio)
{
    if (!(ratio > 1.0)) return kScaleOne;   // also NaN
    if (ratio >= RatioOfScale(kScaleMost)) return kScaleMost;
    return std::max(kScaleOne, int(std::lround(ratio * kScaleOne)));
}

// Zero can stand for "not taken" because ScaleFromRatio never returns less than 120.
int& ProgramScaleSlot()
{
    static int scale = 0;   // 0: not yet taken from the screen
    return scale;
}

int ProgramScale()
{
    int& scale = ProgramScaleSlot();
    if (scale == 0) {
        if (!qGuiApp) return kScaleOne;   // no screen to ask yet: ask again later
        scale = PrimaryScreenScale();
    }
    return scale;
}

// Leaves the DC's own handles as they were, so the caller must then remove or reset the DC; a
// second call would count the same selections down twice.
void ReleaseSelections(DeviceContext& dc, HDC handle)
{
    for (HGDIOBJ object : {dc.bitmap, dc.brush, dc.pen, dc.font}) {
        GdiObject* target = FindObject(object);
        if (!target) continue;
        --target->selections;
        if (BitmapData* bitmap = std::get_if<BitmapData>(&target->data)) {
            if (bitmap->selectedInto == handle) bitmap->selectedInto = nullptr;
        }
    }
}

uint32_t NearestMonoPixel(COLORREF colour)
{
    // Nearer to white than to black in RGB space.
    int sum = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
    // The midpoint is 382.5, so no colour ties: a sum of 383 gives 766 > 765 and is white, 382
    // gives 764 and is black.
    return 2 * sum > 3 * 255 ? kMonoWhite : kMonoBlack;
}

uint32_t DevicePixel(const DeviceContext& dc, COLORREF colour)
{
    return dc.monochrome ? NearestMonoPixel(colour) : PixelFromColour(colour);
}

// --- The seam ---------------------------------------------------------------------------

HDC CreateSurfaceDC(const Surface& surface, POINT origin, HRGN baseClip, SurfaceOwner* owner)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->owner = owner;
    SetDeviceSurface(*dc, surface);
    dc->origin = origin;
    SetSystemClip(*dc, baseClip);
    InitialiseDC(*dc);
    UpdateClip(*dc);
    return AddDC(std::move(dc));
}

// Keeps the selections, colours and program clip; UpdateClip combines that clip with the new
// system clip. A parked DC comes back into use here and leaves the parked count.
BOOL SetSurfaceDCTarget(HDC handle, const Surface& surface, POINT origin, HRGN baseClip)
{
    DeviceContext* dc = FindSurfaceDC(handle);
    if (!dc) return FALSE;
    if (dc->parked) {
        dc->parked = false;
        --ParkedDCs();
    }
    SetDeviceSurface(*dc, surface);
    dc->origin = origin;
    SetSystemClip(*dc, baseClip);
    UpdateClip(*dc);
    return TRUE;
}

BOOL SetSurfaceDCPixels(HDC handle, const Surface& surface)
{
    DeviceContext* dc = FindSurfaceDC(handle);
    // Equal size and scale mean the logical extents and the clip still hold, so only the surface
    // is replaced and nothing is recomputed.
    if (!dc || surface.width != dc->surface.width || surface.height != dc->surface.height ||
        surface.scale != dc->surface.scale)
        return FALSE;
    dc->surface = surface;
    return TRUE;
}

BOOL ParkSurfaceDC(HDC handle)
{
    DeviceContext* dc = FindSurfaceDC(handle);
    if (!dc || dc->screen || dc->parked) return FALSE;
    HGDIOBJ brush = StockObject(WHITE_BRUSH), pen = StockObject(BLACK_PEN), font = StockObject(SYSTEM_FONT);
    // Decides how the counts stay balanced: with the stock objects still selected they are left
    // alone and the handles put back below, otherwise ReleaseSelections counts down and
    // InitialiseDC counts up again.
    const bool stockSelected = dc->brush == brush && dc->pen == pen && dc->font == font && !dc->bitmap;
    if (!stockSelected) ReleaseSelections(*dc, handle);
    // Everything back as a new DC has it; the clip lists keep their storage.
    RectList systemClip = std::move(dc->systemClip), clip = std::move(dc->clip);
    SurfaceOwner* owner = dc->owner;   // the same window's DC still
    *dc = DeviceContext{};
    dc->owner = owner;
    dc->systemClip = std::move(systemClip);
    dc->clip = std::move(clip);
    // An empty surface has extent 0, so the system clip and then the clip come out empty and
    // nothing can be drawn while parked.
    SetDeviceSurface(*dc, Surface{});
    SetSystemClip(*dc, nullptr);
    if (stockSelected) {
        dc->brush = brush;   // still counted as selected
        dc->pen = pen;
        dc->font = font;
    } else {
        InitialiseDC(*dc);
    }
    UpdateClip(*dc);
    dc->parked = true;
    ++ParkedDCs();
    return TRUE;
}

BOOL DeleteSurfaceDC(HDC handle)
{
    if (!FindSurfaceDC(handle)) return FALSE;
    return DeleteDC(handle);
}

// Reading also resets, even when `changed` is null. Memory DCs are accepted too.
BOOL TakeSurfaceDCChanges(HDC handle, RECT* changed)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    RECT result = dc->changed;
    dc->changed = RECT{0, 0, 0, 0};
    if (changed) *changed = RectHasArea(result) ? result : RECT{0, 0, 0, 0};
    return RectHasArea(result);
}

HDC CreateScreenDC()
{
    HDC handle = CreateSurfaceDC(TheScreenSurface(), POINT{0, 0}, nullptr);
    // The mark makes CreateCompatibleDC use the program's scale instead of this surface's 1x, and
    // makes ParkSurfaceDC refuse the DC.
    if (DeviceContext* dc = FindDC(handle)) dc->screen = true;
    return handle;
}

BOOL ReleaseScreenDC(HDC handle)
{
    return DeleteSurfaceDC(handle);
}

}   // namespace kwt::gdi

using namespace kwt::gdi;

HDC WINAPI CreateCompatibleDC(HDC handle)
{
    // Asked before the handle is checked, so a call with a bad handle counts as a creation too.
    if (CreationFails()) return nullptr;
    DeviceContext* model = handle ? FindDC(handle) : nullptr;
    if (handle && !model) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    // A memory DC passes on the scale it was made with, not that of the bitmap now selected; a
    // window DC passes on its surface's.
    dc->compatibleScale = (!model || model->screen) ? ProgramScale()
                          : model->memory           ? model->compatibleScale
                                                    : model->surface.scale;
    InitialiseDC(*dc);
    return AddDC(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC handle)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    if (dc->parked) --ParkedDCs();
    // Must come before RemoveDC, as the selected handles are read from the DC.
    ReleaseSelections(*dc, handle);
    RemoveDC(handle);
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC handle, int index)
{
    // The handle is only checked for existence: the answers describe the primary screen whichever
    // DC is asked. HORZSIZE and VERTSIZE are in millimetres, the resolutions in Qt's logical
    // pixels.
    if (!FindDC(handle)) return 0;
    QScreen* screen = PrimaryScreen();
    switch (index) {
    case BITSPIXEL: {
        // The display's own depth, but a 24-bit display keeps its pixels in
        // 32 bits, as its bitmaps here do: Win32 says 32 for it.
        const int depth = screen && screen->depth() > 0 ? screen->depth() : 32;
        return depth == 24 ? 32 : depth;
    }
    case PLANES: return 1;
    case NUMCOLORS: return -1;   // more than 256 colours
    case HORZRES: return screen ? screen->geometry().width() : 0;
    case VERTRES: return screen ? screen->geometry().height() : 0;
    case HORZSIZE: return screen ? int(std::lround(screen->physicalSize().width())) : 0;
    case VERTSIZE: return screen ? int(std::lround(screen->physicalSize().height())) : 0;
    case LOGPIXELSX: return screen ? int(std::lround(screen->logicalDotsPerInchX())) : 96;
    case LOGPIXELSY: return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
    }
    return 0;
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF colour)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return CLR_INVALID;
    COLORREF previous = dc->bkColour;
    // Dropping the top byte keeps a stored colour distinct from CLR_INVALID: 0xFFFFFFFF is stored
    // as 0x00FFFFFF.
    dc->bkColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF WINAPI GetBkColor(HDC handle)
{
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->bkColour : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF colour)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return CLR_INVALID;
    COLORREF previous = dc->textColour;
    dc->textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF WINAPI GetTextColor(HDC handle)
{
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->textColour : CLR_INVALID;
}

int WINAPI SetBkMode(HDC handle, int mode)
{
    DeviceContext* dc = FindDC(handle);
    // 0 can signal failure because neither mode has that value; a bad mode leaves the current one
    // in place.
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

int WINAPI GetBkMode(HDC handle)
{
    DeviceContext* dc = FindDC(handle);
    return dc ? dc->bkMode : 0;
}

// A null region removes the program's clip, while an empty region is a clip that lets nothing
// through. A handle that names no region returns ERROR and leaves the old clip. The result
// describes the clip after the system clip and surface bounds are applied.
int WINAPI SelectClipRgn(HDC handle, HRGN region)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return ERROR;
    if (!region) {
        dc->hasClip = false;
        dc->userClip.clear();
    } else {
        RegionData* data = FindData<RegionData>(region);
        if (!data) return ERROR;
        dc->hasClip = true;
        dc->userClip = data->rects;   // a copy: the caller keeps its region
    }
    UpdateClip(*dc);
    return RectListKind(dc->clip);
}

int WINAPI GetClipBox(HDC handle, LPRECT rect)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc || !rect) return ERROR;
    if (dc->clip.empty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = dc->clipBox;
    // From surface to DC coordinates: with origin (8, 30), a box of (8, 30, 104, 60) is reported
    // as (0, 0, 96, 30).
    rect->left -= dc->origin.x;
    rect->right -= dc->origin.x;
    rect->top -= dc->origin.y;
    rect->bottom -= dc->origin.y;
    return RectListKind(dc->clip);
}
