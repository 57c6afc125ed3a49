// The software GDI's seam for the rest of the platform layer (the window
// system's surfaces and DCs, bitmap loading, the test seam, tests). Nothing
// here is Win32; code above platform/linux never sees it.
//
// Pixels. Every surface is rows of 32-bit pixels in QImage::Format_RGB32 layout:
// 0xffRRGGBB, the top byte always 0xff. Monochrome bitmaps use the same layout
// and hold only 0xff000000 (bit 0, black) and 0xffffffff (bit 1, white), so a
// QImage can wrap any surface and raster operations stay bitwise.
//
// Scale. A surface has one scale factor s >= 1 (a window's takes Qt's device
// pixel ratio); its pixels are device pixels, while every coordinate a program
// passes or reads is a logical pixel, as at scale 1. A logical edge at x lies
// on the device edge floor(x * s), so logical pixel x covers the device pixels
// [floor(x * s), floor((x + 1) * s)). Every rectangle, clip and region maps by
// that one edge function: rectangles that tile logically tile the device
// exactly, with no seam and no overlap, and nothing an operation paints ever
// leaves the device pixels of the logical area it was asked to paint, so a
// later repaint of that area (invalidated, clipped and painted through the
// same edges) replaces all of it. Fills paint at scale s what they paint at
// scale 1, each logical pixel spread over its device pixels. Lines one
// logical pixel wide (thin pens, FrameRect) are LineWidth(s) device pixels
// across wherever they lie: the fewest device pixels a logical pixel covers,
// so a line stays within its logical pixels; outlines of rectangles lie along
// the rectangle's device edges.
// A blit of a whole bitmap (pictures are drawn finer than logical pixels)
// between surfaces of one scale copies its device pixels one for one at the
// device corner of the destination, wherever it lies; where a fractional
// position makes the destination one device pixel wider or taller than the
// bitmap, it shows the bitmap smoothly resampled to that size (kept for
// pictures, see PixelsAtDeviceSize), black and white kept exact where they
// cover most of a pixel. So a card's mask, face and highlight land on exactly
// the same device pixels and show the same pixels at every position. Blits of
// part of a bitmap copy one for one when the offset is whole device pixels
// (always at whole scales); otherwise each device pixel reads the source's
// logical pixel at the same place, at its position within that pixel.
// Logical reads stay scale-1 answers: GetPixel reads the first device pixel of
// the logical one, GetObject gives a bitmap's logical size, clip boxes and
// region boxes are logical. Scales are held in 1/120ths (kScaleOne is 1x, 180
// is 1.5x), which keeps the arithmetic exact for the usual factors.
//
// Bitmaps made compatible with a DC take its scale. Bitmaps made without one
// (CreateBitmap, LoadBitmap) and those compatible with the screen DC take the
// program's scale: the scale of the screen its windows are on
// (SetProgramScale).
//
// Window DCs. The window system owns a backing surface per window and makes a
// DC on it with CreateSurfaceDC: `origin` is where the DC's (0,0) lies on the
// surface (the client area's corner), `baseClip` (DC coordinates, copied; NULL
// means the whole surface) is the system clip that SelectClipRgn never widens,
// e.g. the update region for BeginPaint. The surface must outlive the DC, or be
// replaced with SetSurfaceDCTarget. Release such a DC with DeleteSurfaceDC (or
// DeleteDC). Every drawing call on a DC grows its changed rectangle (logical
// surface coordinates); TakeSurfaceDCChanges hands it out and starts afresh.
//
// Shown bitmaps. A window that composes off-screen and copies the bitmap onto
// itself whole would hold the same pixels twice. So a SRCCOPY blit from a
// memory DC onto a window DC that covers the whole window surface, one for
// one with the bitmap's device pixels at the same coordinates (the bitmap at
// least as large, of the same scale, colour on colour), makes the window show
// the bitmap's pixels: the window system drops its own
// (SurfaceOwner::ShowBitmapPixels) and its DCs get a view of the bitmap's rows
// that nothing writes through. The window still behaves as if it held them:
//  - Before the bitmap is drawn on where the window shows it, GDI sets the
//    window's pixels there aside (ShownPieces); a later blit of that kind puts
//    the bitmap's pixels back for what it covers. A frame drawn off-screen
//    and copied to the window in one go sets aside about as many pixels as
//    the copy itself used to move.
//  - Drawing on the window in any other way, reading it while pieces are set
//    aside, or the bitmap being deleted or made again at another scale, first
//    has the window system take pixels of the window's own back
//    (SurfaceOwner::TakeOwnPixels, with CopyShownPixels).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kwt::gdi {

// --- Scale --------------------------------------------------------------------------

constexpr int kScaleOne = 120;
constexpr int kScaleMost = 8 * kScaleOne;

// A device pixel ratio as a scale: in 1/120ths, from 1x to 8x (a ratio below
// one draws at 1x, as a screen never gets fewer pixels than the program sees).
int ScaleFromRatio(double ratio);
inline double RatioOfScale(int scale)
{
    return double(scale) / kScaleOne;
}

// The device edge of logical edge x: floor(x * scale).
inline int ToDevice(int x, int scale)
{
    int64_t product = int64_t(x) * scale;
    int64_t edge = product >= 0 ? product / kScaleOne : -((-product + kScaleOne - 1) / kScaleOne);
    return int(edge);
}

// The logical pixel that covers device pixel p.
inline int ToLogical(int p, int scale)
{
    int64_t numerator = (int64_t(p) + 1) * kScaleOne;   // ceil(numerator / scale) - 1
    int64_t quotient = numerator >= 0 ? (numerator + scale - 1) / scale : -((-numerator) / scale);
    return int(quotient - 1);
}

inline RECT ToDeviceRect(const RECT& r, int scale)
{
    return RECT{ToDevice(r.left, scale), ToDevice(r.top, scale), ToDevice(r.right, scale), ToDevice(r.bottom, scale)};
}

// The device width of a line one logical pixel wide: the fewest device pixels
// any logical pixel covers at the scale (1 at 1.25x, 1.5x and 1.75x, 2 at 2x).
inline int LineWidth(int scale)
{
    return scale < 2 * kScaleOne ? 1 : scale / kScaleOne;
}

// The logical extent of a surface `device` pixels long: the most logical
// pixels that fit whole.
inline int LogicalExtent(int device, int scale)
{
    return ToLogical(device, scale);
}

// The scale of bitmaps made without a DC. Starts as the primary screen's;
// the window system sets it when the program's windows move to a screen of
// another scale, and then every such bitmap that still holds only what it was
// made with (a picture from the resources, a blank bitmap) is made again at
// the new scale; other bitmaps are resampled.
int ProgramScale();
void SetProgramScale(int scale);

// A view of pixel rows owned by someone else. `stride` is in pixels. Width,
// height and stride count device pixels.
struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int scale = kScaleOne;
    // The rows are a bitmap's that the window shows (see "Shown bitmaps"
    // below), or none yet (`pixels` null): DCs never write through them, and
    // ask the owner for pixels of the window's own first.
    bool shown = false;
};

constexpr uint32_t kOpaque = 0xff000000u;
constexpr uint32_t kMonoBlack = 0xff000000u;
constexpr uint32_t kMonoWhite = 0xffffffffu;

inline uint32_t PixelFromColour(COLORREF c)
{
    return kOpaque | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

inline COLORREF ColourFromPixel(uint32_t p)
{
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

// --- DCs on surfaces owned by the window system -------------------------------

// The window system's side of a window surface, for showing bitmaps.
class SurfaceOwner {
public:
    // A blit made the window show a bitmap: drop the window's own pixels and
    // point every DC on the window at `view` (the bitmap's rows, marked shown).
    virtual void ShowBitmapPixels(const Surface& view) = 0;
    // The window must hold pixels of its own (it shows a bitmap, or has none
    // yet): take what it shows with CopyShownPixels (white when it has none),
    // StopShowingBitmap, and point its DCs at them. On no memory,
    // StopShowingBitmap all the same and leave the window to be painted anew.
    virtual void TakeOwnPixels() = 0;

protected:
    ~SurfaceOwner() = default;
};

// Window DCs take their owner (NULL for none: no bitmap is ever shown).
HDC CreateSurfaceDC(const Surface& surface, POINT origin, HRGN baseClip, SurfaceOwner* owner = nullptr);
BOOL SetSurfaceDCTarget(HDC dc, const Surface& surface, POINT origin, HRGN baseClip);
// Points the DC at other rows of a surface of the same size and scale (a
// window taking its own pixels, or showing a bitmap's), keeping everything
// else; safe while GDI is drawing on it. FALSE for another size.
BOOL SetSurfaceDCPixels(HDC dc, const Surface& surface);
BOOL DeleteSurfaceDC(HDC dc);
// Keeps a released window DC for the next GetDC, as Win32 hands its common
// DCs out again: it is set back as CreateSurfaceDC makes one (stock objects,
// what the program selected free again, default colours, modes, position, no
// clip of the program's) and draws on nothing until SetSurfaceDCTarget points
// it at a surface. Cheap when the program left the DC as it got it. A parked
// DC is the window system's and counts as no object in use. FALSE for the
// screen DC, a DC parked already and a handle that names no window DC.
BOOL ParkSurfaceDC(HDC dc);
// The changed rectangle since the last call, in surface coordinates; FALSE
// (and an empty rectangle) when nothing was drawn.
BOOL TakeSurfaceDCChanges(HDC dc, RECT* changed);

// What the owner's window shows while it shows a bitmap: its device pixels,
// `stride` apart, into `out` (the view's width and height); false when it
// shows none.
bool CopyShownPixels(const SurfaceOwner* owner, uint32_t* out, int stride);
// The window's own pixels set aside, each over a device rectangle, drawn
// over the bitmap's to show the window; empty when it shows no bitmap.
struct ShownPiece {
    RECT device;
    const uint32_t* pixels;   // (right - left) per row
};
std::vector<ShownPiece> ShownPieces(const SurfaceOwner* owner);
// The window no longer shows the bitmap (it took its pixels, or is going).
void StopShowingBitmap(const SurfaceOwner* owner);

// The screen DC behind GetDC(NULL): a DC in the screen's format on a surface
// of the primary screen's size that GDI owns. Each call makes a new DC on the
// same surface; release it with ReleaseScreenDC.
HDC CreateScreenDC();
BOOL ReleaseScreenDC(HDC dc);

// --- Bitmaps from pixel data ----------------------------------------------------

// 32-bit colour rows (0x00RRGGBB or 0xffRRGGBB, the top byte is ignored),
// `stride` in pixels, top-down.
HBITMAP CreateColourBitmap(int width, int height, const uint32_t* pixels, int stride);
// 1-bit rows, most significant bit leftmost, 1 = white; `rowBytes` per row, top-down.
HBITMAP CreateMonoBitmap(int width, int height, const uint8_t* bits, int rowBytes);

// A decoded device-independent bitmap, top-down. `monochrome` is set for 1-bit
// pictures whose two colours are black and white: they become monochrome bitmaps.
struct DecodedImage {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<uint32_t> pixels;   // 0xffRRGGBB, width * height
};

// Decodes a packed DIB (BITMAPINFOHEADER or BITMAPCOREHEADER, colour table,
// then the bits) of 1, 4, 8, 24 or 32 bits per pixel, BI_RGB, bottom-up or
// top-down. `bitsOffset` is where the bits start counted from `dib` (0: right
// after the colour table). `rows` overrides the header's height when nonzero
// (icons store two pictures in one DIB). False on any malformed input.
bool DecodeDib(const uint8_t* dib, size_t size, size_t bitsOffset, int rows, DecodedImage* image);
// Decodes one picture of an icon file that is a DIB: a BITMAPINFOHEADER, the
// colour table, the colour rows, then the 1-bit AND mask (1 = transparent),
// the header's height counting both; 1, 4, 8, 24 or 32 bits per pixel, at
// most kMostIconSide pixels a side, bottom-up. The pixels are 0xAARRGGBB: a
// 32-bit picture with an alpha channel keeps it, any other is opaque where
// the mask is clear and 0 where it is set (no mask: opaque). False on any
// malformed input. The same decoder as DecodeDib.
constexpr int kMostIconSide = 1024;
bool DecodeIconDib(const uint8_t* dib, size_t size, DecodedImage* image);
// Decodes a whole .bmp file (BITMAPFILEHEADER first).
bool DecodeBmpFile(const uint8_t* file, size_t size, DecodedImage* image);
HBITMAP CreateBitmapFromImage(const DecodedImage& image);
// A .bmp file in memory as a bitmap, as LoadBitmap makes it; NULL if malformed.
HBITMAP CreateBitmapFromBmpFile(const uint8_t* file, size_t size);

// A picture drawn for a scale. `pictureScale` is the scale it was drawn for
// (kScaleOne, 2x, 3x): the file holds the logical size times that. With an
// `unpackedSize` the `size` bytes are the .bmp file compressed (one LZ4
// block) that unpacks to exactly that many bytes, with a zero byte after every run
// of three printable characters (tab, space to tilde), as the resource
// compiler stores bitmaps; without one they are the file itself.
struct ScaledPicture {
    int pictureScale = kScaleOne;
    const uint8_t* file = nullptr;
    size_t size = 0;
    size_t unpackedSize = 0;
};
// Decodes a picture, unpacking it first when it is stored compressed: the one
// place pictures are read. False when the block is damaged, unpacks to
// another size than it says, or holds a malformed file.
bool DecodePicture(const ScaledPicture& picture, DecodedImage* image);
// A bitmap of logical size (the 1x picture's) at `scale`, from the best of the
// pictures: the one drawn for the scale, else the next larger one smoothly
// reduced, else the largest there is enlarged. pictures[0] is the 1x picture.
// A reduction keeps the key colours exact where they cover most of a device
// pixel (black, and white in pictures with hard edges on white), so masks,
// faces and keyed pictures still compose without blended pixels; the blended
// colours it makes keep their hue under a selected card's shading (shading.h).
// NULL when the picture chosen is malformed or its size does not fit.
HBITMAP CreateBitmapFromPictures(const ScaledPicture* pictures, size_t count, int scale);
// The bitmap keeps the pictures (which must outlive it, as resources do) so
// that SetProgramScale can make it again at another scale.
//
// Making the bitmap checks the 1x picture and the one chosen for the scale
// (a packed one is unpacked whole, then let go). CheckPicturesAhead makes
// those checks for each list of pictures on a thread of its own, so that a
// program's pictures are checked while it sets itself up: the first bitmap
// made of a picture takes its check from there (waiting for it while it is
// under way), and is refused as before when the picture is damaged.
void CheckPicturesAhead(const std::vector<std::vector<ScaledPicture>>& lists, int scale);

// --- Reading bitmaps and regions ---------------------------------------------------

// The pixels of a bitmap (a view that stays valid until the bitmap is deleted);
// an empty surface for anything that is not a bitmap.
Surface BitmapSurface(HBITMAP bitmap);
bool IsMonochromeBitmap(HBITMAP bitmap);

// A region's rectangles, sorted in bands top to bottom, left to right.
std::vector<RECT> RegionRects(HRGN region);
// A region made of the union of the rectangles.
HRGN CreateRegionFromRects(const RECT* rects, size_t count);

// --- Test only: creations that fail, and counting what is alive ------------------
//
// Programs never call these; tests use them to reach the paths where Win32 runs
// out of resources and a creation returns NULL.
//
// FailGdiObjectAfter lets the next `successes` creations succeed and makes the
// one after them return NULL, once; a negative value cancels a pending failure.
// A creation is any call of CreateSolidBrush, CreatePen, CreateFontIndirectA,
// CreateRectRgn (also when CreateRectRgnIndirect calls it), CreateCompatibleDC,
// CreateCompatibleBitmap or CreateBitmap, whoever makes it and whatever its
// arguments. What the layer makes through the functions of this header (window
// and screen DCs, regions and bitmaps from rectangles, pixels and resources)
// never fails this way.
void FailGdiObjectAfter(int successes);
// Pictures decoded so far: a set of pictures decoded at a scale counts once,
// however many bitmaps share the result. And the bytes of decoded picture
// pixels alive now, each shared copy once.
int PictureDecodes();
// Pictures checked so far, ahead or as their bitmaps were made.
int PictureChecks();
size_t DecodedPictureBytes();
// GDI handles that exist and are not stock objects: objects and DCs of every
// kind, the layer's own included, but for the window DCs kept for the next
// GetDC (ParkSurfaceDC). Unchanged across a piece of code when it leaks nothing.
int GdiObjectsInUse();

}   // namespace kwt::gdi
