// Windows that show a bitmap's pixels instead of holding a copy of them (see
// "Shown bitmaps" in gdi.h). Coordinates here are device pixels of the
// bitmap, which are the window surface's too.
#include "gdi/objects.h"

#include <cstring>
#include <map>
#include <new>

namespace kwt::gdi {

namespace {

std::map<const SurfaceOwner*, BitmapShare*>& ShownBy()
{
    static auto* shown = new std::map<const SurfaceOwner*, BitmapShare*>;
    return *shown;
}

BitmapShare* ShareOf(const SurfaceOwner* owner)
{
    auto found = ShownBy().find(owner);
    return found == ShownBy().end() ? nullptr : found->second;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void CopyRows(const uint32_t* from, size_t fromStride, uint32_t* to, size_t toStride, int width, int height)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(to + size_t(y) * toStride, from + size_t(y) * fromStride, size_t(width) * sizeof(uint32_t));
}

BitmapData* SharedBitmap(const BitmapShare& share)
{
    return FindData<BitmapData>(share.bitmap);
}

// The bitmap's pixels within `device` become the window's in every piece
// they meet: pieces wholly inside go, the others take them over that part.
void RestoreShown(BitmapShare& share, const BitmapData& bitmap, const RECT& device)
{
    bool dropped = false;
    for (auto piece = share.pieces.begin(); piece != share.pieces.end();) {
        const RECT overlap = IntersectRects(piece->device, device);
        if (!RectHasArea(overlap)) {
            ++piece;
            continue;
        }
        if (Inside(piece->device, device)) {
            piece = share.pieces.erase(piece);
            dropped = true;
            continue;
        }
        const int width = piece->device.right - piece->device.left;
        CopyRows(bitmap.pixels.data() + size_t(overlap.top) * size_t(bitmap.deviceWidth) + size_t(overlap.left),
                 size_t(bitmap.deviceWidth),
                 piece->pixels.get() + size_t(overlap.top - piece->device.top) * size_t(width) +
                     size_t(overlap.left - piece->device.left),
                 size_t(width), overlap.right - overlap.left, overlap.bottom - overlap.top);
        ++piece;
    }
    if (dropped) {
        std::vector<RECT> rects;
        for (const auto& piece : share.pieces) rects.push_back(piece.device);
        share.kept = RectListFromRects(rects.data(), rects.size());
    }
}

// Whether the parts of `area` within the DC's clip cover all of its surface.
bool CoversSurface(const DeviceContext& dc, const RECT& area)
{
    const RectList whole = RectListOf(0, 0, dc.width, dc.height);
    const RectList covered = IntersectRectLists(dc.clip, RectListOf(area.left, area.top, area.right, area.bottom));
    return CombineRectLists(whole, covered, RGN_DIFF).empty();
}

}   // namespace

void KeepShownPixels(DeviceContext& dc, const RECT& surfaceRect)
{
    BitmapShare& share = *dc.share;
    const RECT device = IntersectRects(ToDeviceRect(surfaceRect, dc.surface.scale), RECT{0, 0, share.width, share.height});
    if (!RectHasArea(device)) return;
    for (const auto& piece : share.pieces)
        if (Inside(device, piece.device)) return;
    const RectList missing = CombineRectLists(RectListOf(device.left, device.top, device.right, device.bottom),
                                              share.kept, RGN_DIFF);
    try {
        for (const RECT& rect : missing) {
            const int width = rect.right - rect.left, height = rect.bottom - rect.top;
            BitmapShare::Piece piece{rect, std::unique_ptr<uint32_t[]>(new uint32_t[size_t(width) * size_t(height)])};
            CopyRows(dc.surface.pixels + size_t(rect.top) * size_t(dc.surface.stride) + size_t(rect.left),
                     size_t(dc.surface.stride), piece.pixels.get(), size_t(width), width, height);
            share.pieces.push_back(std::move(piece));
        }
        share.kept = CombineRectLists(share.kept, missing, RGN_OR);
    } catch (const std::bad_alloc&) {
        // No room to set them aside: the window takes all of its pixels now
        // (the pieces already kept are in place), or is painted anew.
        share.owner->TakeOwnPixels();
    }
}

bool TakeOwnSurface(DeviceContext& dc)
{
    if (dc.owner) dc.owner->TakeOwnPixels();
    return !dc.surface.shown && dc.surface.pixels;
}

void PrepareRead(DeviceContext& dc)
{
    if (dc.memory || !dc.surface.shown || !dc.owner) return;
    BitmapShare* share = ShareOf(dc.owner);
    if (!dc.surface.pixels || (share && !share->pieces.empty())) dc.owner->TakeOwnPixels();
}

bool ShowBitmapBlit(DeviceContext& dest, DeviceContext& source, const RECT& area)
{
    if (dest.memory || !dest.owner || !source.memory || dest.monochrome || source.monochrome) return false;
    BitmapData* bitmap = FindData<BitmapData>(source.bitmap);
    if (!bitmap || bitmap->picturePixels || bitmap->undecoded || bitmap->pixels.empty() ||
        bitmap->scale != dest.surface.scale)
        return false;
    BitmapShare* shown = ShareOf(dest.owner);
    if (shown && shown == bitmap->share.get()) {
        // Showing it already: the copy puts the bitmap's pixels in place of
        // the window's own set aside where it reaches.
        const RECT limited = IntersectRects(area, dest.clipBox);
        for (const RECT& clip : dest.clip) {
            const RECT part = IntersectRects(limited, clip);
            if (!RectHasArea(part)) continue;
            dest.changed = UniteRects(dest.changed, part);
            if (!shown->pieces.empty()) RestoreShown(*shown, *bitmap, ToDeviceRect(part, dest.surface.scale));
        }
        return true;
    }
    // Showing it from here on: the copy covers all of the window's surface
    // (its own pixels, or none made yet) with the bitmap's, none of the
    // window's own left to keep.
    const Surface& surface = dest.surface;
    if (shown || bitmap->share || (surface.shown && surface.pixels) || surface.width > bitmap->deviceWidth ||
        surface.height > bitmap->deviceHeight || ToDevice(dest.width, surface.scale) != surface.width ||
        ToDevice(dest.height, surface.scale) != surface.height || !CoversSurface(dest, area))
        return false;
    std::shared_ptr<BitmapShare> share;
    try {
        share = std::make_shared<BitmapShare>();
        ShownBy()[dest.owner] = share.get();
    } catch (const std::bad_alloc&) {
        return false;
    }
    share->owner = dest.owner;
    share->bitmap = source.bitmap;
    share->width = surface.width;
    share->height = surface.height;
    bitmap->share = share;
    source.share = share.get();
    dest.changed = UniteRects(dest.changed, IntersectRects(area, dest.clipBox));
    Surface view{bitmap->pixels.data(), share->width, share->height, bitmap->deviceWidth, bitmap->scale, true};
    dest.owner->ShowBitmapPixels(view);
    return true;
}

void EndShowing(BitmapData& bitmap)
{
    if (bitmap.share) bitmap.share->owner->TakeOwnPixels();
    // A window that could not take its pixels has stopped showing them all the same.
    if (bitmap.share) StopShowingBitmap(bitmap.share->owner);
}

bool CopyShownPixels(const SurfaceOwner* owner, uint32_t* out, int stride)
{
    const BitmapShare* share = ShareOf(owner);
    const BitmapData* bitmap = share ? SharedBitmap(*share) : nullptr;
    if (!bitmap) return false;
    CopyRows(bitmap->pixels.data(), size_t(bitmap->deviceWidth), out, size_t(stride), share->width, share->height);
    for (const auto& piece : share->pieces) {
        const int width = piece.device.right - piece.device.left;
        CopyRows(piece.pixels.get(), size_t(width),
                 out + size_t(piece.device.top) * size_t(stride) + size_t(piece.device.left), size_t(stride), width,
                 piece.device.bottom - piece.device.top);
    }
    return true;
}

std::vector<ShownPiece> ShownPieces(const SurfaceOwner* owner)
{
    std::vector<ShownPiece> pieces;
    if (const BitmapShare* share = ShareOf(owner))
        for (const auto& piece : share->pieces) pieces.push_back(ShownPiece{piece.device, piece.pixels.get()});
    return pieces;
}

void StopShowingBitmap(const SurfaceOwner* owner)
{
    BitmapShare* share = ShareOf(owner);
    if (!share) return;
    ShownBy().erase(owner);
    BitmapData* bitmap = SharedBitmap(*share);
    if (!bitmap) return;
    if (DeviceContext* dc = FindDC(bitmap->selectedInto)) dc->share = nullptr;
    bitmap->share.reset();   // the last reference: `share` is gone
}

}   // namespace kwt::gdi
