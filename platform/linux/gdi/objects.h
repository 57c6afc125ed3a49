// The records behind GDI handles, and the table that maps handles to them.
//
// Every handle (objects and DCs alike) is a number from one counter, so a
// handle of one kind is never mistaken for another and a deleted handle is
// never valid again. Stock objects live for the whole run; deleting them is a
// harmless no-op, as in Win32.
#pragma once

#include <QFont>

#include <windows.h>

#include "gdi/gdi.h"
#include "gdi/region.h"

#include <algorithm>
#include <memory>
#include <variant>

namespace kwt::gdi {

// How a bitmap was made, for making it again at another program scale.
enum class BitmapOrigin {
    Drawn,      // compatible with a DC, or drawn on: resampled
    Blank,      // made without a DC and not drawn on since: made afresh
    Pictures,   // from pictures and not drawn on since: chosen afresh
};

// A bitmap a window shows (gdi.h, "Shown bitmaps"): the window's device
// pixels are the bitmap's from (0,0) over width x height, but where pieces
// hold the window's own. `kept` is the union of the pieces' rectangles.
struct BitmapShare {
    SurfaceOwner* owner = nullptr;
    HGDIOBJ bitmap = nullptr;
    int width = 0;
    int height = 0;
    struct Piece {
        RECT device;
        std::unique_ptr<uint32_t[]> pixels;   // (right - left) per row; never filled before it is copied into
    };
    std::vector<Piece> pieces;
    std::vector<RECT> kept;
};

struct BitmapData {
    int width = 0;   // logical
    int height = 0;
    int scale = kScaleOne;
    int deviceWidth = 0;   // ToDevice(width, scale)
    int deviceHeight = 0;
    bool monochrome = false;
    // What GetObjectA says: 1, 32, or the depth CreateBitmap was asked for.
    // A bitmap of another depth than 1 or the display's (32) never goes into
    // a DC, as on Win32, so its pixels are never read.
    int bitsPixel = 32;
    std::vector<uint32_t> pixels;   // deviceWidth * deviceHeight, see gdi.h
    HDC selectedInto = nullptr;     // the one DC holding it (not for the stock bitmap)
    BitmapOrigin origin = BitmapOrigin::Drawn;
    bool followsProgram = false;   // made at the program's scale, follows it
    const ScaledPicture* pictures = nullptr;
    size_t pictureCount = 0;
    // A bitmap from pictures holds no pixels of its own: the picture is
    // decoded at the bitmap's scale when the bitmap is first selected or read
    // (`undecoded` until then), and every bitmap of the same pictures and
    // scale shares that one copy. Drawing on the bitmap gives it a copy of
    // its own in `pixels` first (NoteBitmapDrawn).
    bool undecoded = false;
    std::shared_ptr<const std::vector<uint32_t>> picturePixels;
    // The window that shows this bitmap's pixels, if one does.
    std::shared_ptr<BitmapShare> share;
};

// The bitmap's device pixels, its picture decoded first if it has not been.
// Written to only through a DC after NoteBitmapDrawn.
uint32_t* BitmapPixels(BitmapData& bitmap);

struct BrushData {
    bool hollow = false;
    COLORREF colour = 0;
};

struct PenData {
    int style = PS_SOLID;
    int width = 0;
    COLORREF colour = 0;
};

// The Qt font and its metrics are resolved on first use (they need the
// application's font database).
struct FontData {
    LOGFONTA logFont{};
    bool resolved = false;
    QFont font;
};

struct RegionData {
    RectList rects;
};

struct GdiObject {
    DWORD type = 0;   // OBJ_BITMAP, OBJ_BRUSH, OBJ_PEN, OBJ_FONT, OBJ_REGION
    bool stock = false;
    int selections = 0;   // DCs holding this object
    std::variant<BitmapData, BrushData, PenData, FontData, RegionData> data;
};

// Coordinates below are logical; `surface` is in device pixels at its scale.
struct DeviceContext {
    bool memory = false;   // a memory DC (its surface is the selected bitmap)
    Surface surface;
    int width = 0;   // the surface's logical extent
    int height = 0;
    int compatibleScale = kScaleOne;   // memory DCs: the scale of the DC they were made for
    bool screen = false;               // GetDC(NULL): compatible with the program's scale
    bool parked = false;               // a released window DC the window system keeps (ParkSurfaceDC)
    bool monochrome = false;
    POINT origin{0, 0};    // where the DC's (0,0) lies on the surface
    RectList systemClip;   // DC coordinates: the most the DC may ever touch
    bool hasClip = false;
    RectList userClip;          // DC coordinates, from SelectClipRgn
    RectList clip;              // surface coordinates: systemClip and userClip, within the surface
    RECT clipBox{0, 0, 0, 0};   // surface coordinates

    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;

    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT position{0, 0};

    RECT changed{0, 0, 0, 0};   // surface coordinates
    SurfaceOwner* owner = nullptr;   // window DCs: the window system's side of the surface
    BitmapShare* share = nullptr;    // memory DCs: set while a window shows the selected bitmap
    // The shared picture pixels the selected bitmap held before it was first
    // drawn on, kept until the next selection: a drawing call that began
    // reading them may go on doing so.
    std::shared_ptr<const std::vector<uint32_t>> formerPixels;
};

// --- The handle table ------------------------------------------------------------

HGDIOBJ AddObject(DWORD type, decltype(GdiObject::data) data);
GdiObject* FindObject(HGDIOBJ handle);
void RemoveObject(HGDIOBJ handle);

template <class T>
T* FindData(HGDIOBJ handle)
{
    GdiObject* object = FindObject(handle);
    return object ? std::get_if<T>(&object->data) : nullptr;
}

HDC AddDC(std::unique_ptr<DeviceContext> dc);
// How many DCs are parked: they count as no object in use.
int& ParkedDCs();
DeviceContext* FindDC(HDC handle);
void RemoveDC(HDC handle);

HGDIOBJ StockObject(int index);
// Every bitmap that is not a stock object.
std::vector<HGDIOBJ> AllBitmaps();
// Where ProgramScale keeps its value (0 until first asked).
int& ProgramScaleSlot();

// True when a failure injected with FailGdiObjectAfter falls on this creation;
// the public creation functions ask it first and return NULL when it answers true.
bool CreationFails();
HBITMAP StockBitmap();   // the 1x1 monochrome bitmap every memory DC starts with

// --- DC helpers shared by the drawing files ------------------------------------------

// Sets up a new DC's defaults (stock pen, brush and font, default colours).
void InitialiseDC(DeviceContext& dc);
// Rebuilds `clip` and `clipBox` after the surface, origin or a clip changed.
void UpdateClip(DeviceContext& dc);
// Points a memory DC at the bitmap's pixels.
void AttachBitmap(DeviceContext& dc, HGDIOBJ bitmap);
// Points a DC at a surface and takes its logical extent.
void SetDeviceSurface(DeviceContext& dc, const Surface& surface);
// A drawing call is about to change the DC's bitmap: it no longer holds only
// what it was made with, and a picture's shared pixels become its own copy.
// Every call that writes a memory DC's pixels makes it first (NoteChange does).
void NoteBitmapDrawn(DeviceContext& dc);
// Drops every selection of a DC that is going away.
void ReleaseSelections(DeviceContext& dc, HDC handle);

// The device pixel for a colour: exact on colour surfaces, the nearer of
// black and white on monochrome ones.
uint32_t DevicePixel(const DeviceContext& dc, COLORREF colour);
uint32_t NearestMonoPixel(COLORREF colour);

// Shown bitmaps (share.cpp). Sets the window's pixels aside before a memory
// DC draws on a bitmap the window shows, within `surfaceRect`.
void KeepShownPixels(DeviceContext& dc, const RECT& surfaceRect);
// A window DC on a shown bitmap's view: has the window take its own pixels;
// false when it has none to draw on.
bool TakeOwnSurface(DeviceContext& dc);
// Before a window DC is read: a window with no pixels yet, or with pixels
// set aside, takes its own first, so that its surface reads as what it shows.
// The pixels may still be missing after it (no memory for them).
void PrepareRead(DeviceContext& dc);
// A SRCCOPY blit of a memory DC's bitmap, one for one at the same device
// coordinates, onto a window DC over `area` (surface coordinates, within what
// the source has): when it shows or keeps showing the bitmap it is done, and
// true; false to blit as any other.
bool ShowBitmapBlit(DeviceContext& dest, DeviceContext& source, const RECT& area);
// A bitmap about to be deleted or made anew: the window showing it takes its
// own pixels first.
void EndShowing(BitmapData& bitmap);

// Before a drawing call writes within `surfaceRect` (surface coordinates):
// what the DC's surface needs first. False when there is nothing to draw on.
inline bool PrepareWrite(DeviceContext& dc, const RECT& surfaceRect)
{
    if (dc.memory) {
        if (!RectHasArea(dc.changed)) NoteBitmapDrawn(dc);
        if (dc.share) KeepShownPixels(dc, surfaceRect);
        return true;
    }
    return !dc.surface.shown || TakeOwnSurface(dc);
}

// PrepareWrite, and the rectangle recorded as changed.
inline bool NoteChange(DeviceContext& dc, const RECT& surfaceRect)
{
    if (!PrepareWrite(dc, surfaceRect)) return false;
    dc.changed = UniteRects(dc.changed, surfaceRect);
    return true;
}

// Calls f(rect) for each part of `area` (logical surface coordinates) inside
// the clip, and records the parts as changed.
template <class F>
void ForEachClipped(DeviceContext& dc, const RECT& area, F&& f)
{
    RECT limited = IntersectRects(area, dc.clipBox);
    if (!RectHasArea(limited)) return;
    // Bottoms never decrease along a canonical list: skip the bands above.
    auto first = std::partition_point(dc.clip.begin(), dc.clip.end(),
                                      [&](const RECT& c) { return c.bottom <= limited.top; });
    for (auto it = first; it != dc.clip.end(); ++it) {
        const RECT& c = *it;
        if (c.top >= limited.bottom) break;
        RECT part = IntersectRects(limited, c);
        if (!RectHasArea(part)) continue;
        if (!NoteChange(dc, part)) return;
        f(part);
    }
}

// A bitmap's device pixels at a device size at most one pixel off its own
// (what a fractional position makes of its logical rectangle): its own
// pixels at its size, else smoothly resampled; a picture's are kept and
// shared, another bitmap's are made in `scratch`. Null when there is no
// memory for them.
const uint32_t* PixelsAtDeviceSize(const BitmapData& bitmap, int width, int height, std::vector<uint32_t>& scratch);

// Paints the device pixels of `device` (device surface coordinates) that lie
// within the logical area `area` and the clip; the area is what is recorded
// as changed.
void FillDeviceWithin(DeviceContext& dc, const RECT& area, const RECT& device, uint32_t pixel);
// A line one logical pixel wide over the logical rectangle `line`, across
// (horizontal: one pixel tall) LineWidth device pixels at the start of its
// logical pixel, or at its end with `farEdge` (a rectangle's right and bottom
// edges, so that outlines lie along the rectangle's device edges).
void FillLine(DeviceContext& dc, const RECT& line, bool horizontal, bool farEdge, uint32_t pixel);

// Paints `area` (logical surface coordinates) with one device pixel, within the clip.
void FillClipped(DeviceContext& dc, const RECT& area, uint32_t pixel);
// Paints the device pixels of a logical rectangle already within the clip.
void FillDevice(DeviceContext& dc, const RECT& part, uint32_t pixel);

inline bool ClipContains(const DeviceContext& dc, int x, int y)
{
    return RectListContains(dc.clip, x, y);
}

// Win32's system colours (COLOR_...), taken from the desktop's palette that
// Qt draws the controls with; false for an index past Win32's.
bool SystemColour(int index, COLORREF* colour);

}   // namespace kwt::gdi
