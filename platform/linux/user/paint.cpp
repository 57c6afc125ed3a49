// Painting: every window has a backing surface of its client area; window DCs
// (GetDC, BeginPaint) draw on it through the software GDI, and what a DC
// changed goes to Qt as one update of the client widget when the DC is
// released (and at every turn of the pump for DCs kept longer). Qt's expose
// and paint events copy from the surface and never reach the window
// procedure; WM_PAINT comes only from the update region.
#include "user/window_private.h"

#include "gdi/gdi.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <set>
#include <utility>

namespace kwt::user {

namespace {

constexpr uint32_t kFreshPixel = 0xffffffffu;   // what a surface holds before anything is drawn

std::set<HDC>& ScreenDCs()
{
    static std::set<HDC>* dcs = new std::set<HDC>;
    return *dcs;
}

// The windows each turn of the pump has to look at, kept up to date as they
// change so that a turn at rest reads no window record: those with an update
// region, and those with DCs out on their surface. Sorted by handle, which
// is the order the windows were made in.
struct PaintBook {
    std::vector<HWND> toPaint;
    std::vector<HWND> withDCs;
};

PaintBook& Book()
{
    static PaintBook* book = new PaintBook;
    return *book;
}

void KeepListed(std::vector<HWND>& list, HWND window, bool listed)
{
    auto at = std::lower_bound(list.begin(), list.end(), window);
    bool present = at != list.end() && *at == window;
    if (listed && !present) list.insert(at, window);
    if (!listed && present) list.erase(at);
}

void NoteUpdateRegion(const Window* window)
{
    KeepListed(Book().toPaint, window->handle, !window->updateRegion.isEmpty());
}

void NoteDCs(const Window* window)
{
    KeepListed(Book().withDCs, window->handle, !window->dcs.empty());
}

int ScaleOf(const Window* window)
{
    return window->surfaceScale ? window->surfaceScale : gdi::kScaleOne;
}

// What the window's DCs draw on: its own pixels, the view of a bitmap it
// shows, or, before anything was drawn, a surface of its size with no pixels
// that GDI has the window make at the first drawing or reading (as it takes
// a shown bitmap's pixels back).
gdi::Surface SurfaceOf(Window* window)
{
    if (window->shown)
        return gdi::Surface{window->shown, window->deviceWidth, window->deviceHeight, window->shownStride,
                            ScaleOf(window), true};
    if (window->pixels.empty())
        return gdi::Surface{nullptr, window->deviceWidth, window->deviceHeight, window->deviceWidth, ScaleOf(window),
                            true};
    return gdi::Surface{window->pixels.data(), window->deviceWidth, window->deviceHeight, window->deviceWidth,
                        ScaleOf(window)};
}

// The scale the window's widget shows at; the program's before it has one.
int WidgetScale(const Window* window)
{
    if (!window->client) return gdi::ProgramScale();
    return gdi::ScaleFromRatio(window->client->devicePixelRatioF());
}

QRect ClientBounds(const Window* window)
{
    return QRect(0, 0, window->clientRect.right - window->clientRect.left,
                 window->clientRect.bottom - window->clientRect.top);
}

HRGN RegionHandle(const QRegion& region)
{
    std::vector<RECT> rects;
    for (const QRect& rect : region) rects.push_back(RectFromQ(rect));
    return gdi::CreateRegionFromRects(rects.data(), rects.size());
}

QRegion RegionFromHandle(HRGN region)
{
    QRegion result;
    for (const RECT& rect : gdi::RegionRects(region)) result += QFromRect(rect);
    return result;
}

// Whether a surface of that many device pixels may be had: no more than a
// window can sensibly hold (512 MB). A window size read from a file or sent
// by a program must not end the program.
bool SurfaceSizeAllowed(int64_t deviceWidth, int64_t deviceHeight)
{
    constexpr int64_t kMostPixels = int64_t(1) << 27;
    return deviceWidth >= 0 && deviceHeight >= 0 && deviceWidth <= kMostPixels && deviceHeight <= kMostPixels &&
           deviceWidth * deviceHeight <= kMostPixels;
}

// A surface's pixels, all white, or false when they cannot be had: a size
// not allowed, or more than the memory there is.
bool AllocateSurfacePixels(int64_t deviceWidth, int64_t deviceHeight, std::vector<uint32_t>& pixels)
{
    if (!SurfaceSizeAllowed(deviceWidth, deviceHeight)) return false;
    try {
        pixels.assign(size_t(deviceWidth) * size_t(deviceHeight), kFreshPixel);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void Invalidate(Window* window, const QRegion& region, bool erase);

// The window's DCs draw on the rows it holds now, of the same size: GDI may
// be in the middle of drawing on one of them.
void RetargetPixels(Window* window)
{
    for (auto& entry : window->dcs) gdi::SetSurfaceDCPixels(entry.dc, SurfaceOf(window));
}

void RetargetDCs(Window* window)
{
    for (auto& entry : window->dcs) {
        HRGN base = entry.paint ? RegionHandle(entry.clip) : nullptr;
        gdi::SetSurfaceDCTarget(entry.dc, SurfaceOf(window), POINT{0, 0}, base);
        if (base) DeleteObject(base);
    }
}

// The window holds its pixels again: what the bitmap it shows shows, or
// white when nothing was drawn yet. Without the memory for them it holds
// none, shows white and is painted anew.
void HoldOwnPixels(Window* window)
{
    if (!window->pixels.empty() || window->deviceWidth <= 0 || window->deviceHeight <= 0) return;
    std::vector<uint32_t> pixels;
    bool had = AllocateSurfacePixels(window->deviceWidth, window->deviceHeight, pixels) &&
               (!window->shown || gdi::CopyShownPixels(window->surfaceOwner.get(), pixels.data(), window->deviceWidth));
    if (window->shown) gdi::StopShowingBitmap(window->surfaceOwner.get());
    window->shown = nullptr;
    if (had) {
        window->pixels.swap(pixels);
    } else {
        Invalidate(window, ClientBounds(window), true);
    }
    RetargetPixels(window);
}

// A window that shows a bitmap holds its pixels again (before its surface
// is made anew).
void StopShowing(Window* window)
{
    if (window->shown) HoldOwnPixels(window);
}

class WindowSurfaceOwner final : public gdi::SurfaceOwner {
public:
    explicit WindowSurfaceOwner(HWND window) : window_(window) {}

    void ShowBitmapPixels(const gdi::Surface& view) override
    {
        Window* window = FindWindowRecord(window_);
        if (!window) return;
        std::vector<uint32_t>().swap(window->pixels);
        window->shown = view.pixels;
        window->shownStride = view.stride;
        window->surfaceDrawn = true;
        RetargetPixels(window);
    }

    void TakeOwnPixels() override
    {
        if (Window* window = FindWindowRecord(window_)) HoldOwnPixels(window);
    }

private:
    HWND window_;
};

// Makes the surface of logical size at a scale, keeping what the old one
// shows where both have it (device pixel for device pixel at one scale, the
// logical pixel's first device pixel across scales), and points the window's
// DCs at it. False, the surface as it was, when the new one cannot be had.
bool RebuildSurface(Window* window, int width, int height, int scale)
{
    StopShowing(window);
    int oldScale = window->surfaceScale ? window->surfaceScale : scale;
    const int64_t wantedWidth = int64_t(width) * scale / gdi::kScaleOne,
                  wantedHeight = int64_t(height) * scale / gdi::kScaleOne;
    int deviceWidth = gdi::ToDevice(width, scale), deviceHeight = gdi::ToDevice(height, scale);
    if (window->pixels.empty()) {
        // Nothing drawn yet: the new surface is white too, made when a DC needs it.
        if (!SurfaceSizeAllowed(wantedWidth, wantedHeight)) return false;
        window->surfaceWidth = width;
        window->surfaceHeight = height;
        window->surfaceScale = scale;
        window->deviceWidth = deviceWidth;
        window->deviceHeight = deviceHeight;
        RetargetDCs(window);
        return true;
    }
    std::vector<uint32_t> pixels;
    if (!AllocateSurfacePixels(wantedWidth, wantedHeight, pixels)) return false;
    if (oldScale == scale) {
        int keepWidth = std::min(deviceWidth, window->deviceWidth);
        for (int y = 0; y < std::min(deviceHeight, window->deviceHeight); ++y)
            memcpy(&pixels[(size_t)y * deviceWidth], &window->pixels[(size_t)y * window->deviceWidth],
                   keepWidth * sizeof(uint32_t));
    } else {
        int keepWidth = std::min(width, window->surfaceWidth), keepHeight = std::min(height, window->surfaceHeight);
        for (int y = 0; y < gdi::ToDevice(keepHeight, scale); ++y) {
            int oldY = gdi::ToDevice(gdi::ToLogical(y, scale), oldScale);
            for (int x = 0; x < gdi::ToDevice(keepWidth, scale); ++x)
                pixels[(size_t)y * deviceWidth + x] = window->pixels[(size_t)oldY * window->deviceWidth +
                                                                     gdi::ToDevice(gdi::ToLogical(x, scale), oldScale)];
        }
    }
    window->pixels.swap(pixels);
    window->surfaceWidth = width;
    window->surfaceHeight = height;
    window->surfaceScale = scale;
    window->deviceWidth = deviceWidth;
    window->deviceHeight = deviceHeight;
    RetargetDCs(window);
    return true;
}

void Invalidate(Window* window, const QRegion& region, bool erase)
{
    if (!IsReallyVisible(window)) return;
    QRegion clipped = region & ClientBounds(window);
    if (!clipped.isEmpty()) {
        window->updateRegion += clipped;
        NoteUpdateRegion(window);
        if (erase) window->erasePending = true;
    }
    if (window->style & WS_CLIPCHILDREN) return;
    for (HWND handle : window->children) {
        Window* child = FindWindowRecord(handle);
        if (!child) continue;
        QPoint offset(child->windowRect.left + child->clientRect.left, child->windowRect.top + child->clientRect.top);
        Invalidate(child, region.translated(-offset), erase);
    }
}

void Validate(Window* window, const QRegion& region)
{
    window->updateRegion -= region;
    NoteUpdateRegion(window);
    if (window->updateRegion.isEmpty()) window->erasePending = false;
}

// ValidateRect and ValidateRgn: as Invalidate does, the region reaches the
// children too unless the window clips them.
void ValidateWithChildren(Window* window, const QRegion& region)
{
    Validate(window, region);
    if (window->style & WS_CLIPCHILDREN) return;
    for (HWND handle : window->children) {
        Window* child = FindWindowRecord(handle);
        if (!child) continue;
        QPoint offset(child->windowRect.left + child->clientRect.left, child->windowRect.top + child->clientRect.top);
        ValidateWithChildren(child, region.translated(-offset));
    }
}

void ShowChanges(Window* window, HDC dc)
{
    RECT changed;
    if (!gdi::TakeSurfaceDCChanges(dc, &changed)) return;
    window->surfaceDrawn = true;
    if (!window->ownClient) return;
    // Qt rounds a logical rectangle onto the screen's device pixels its own
    // way, which at a fractional scale can leave out a device row or column
    // that GDI's edges (floor) put inside; two logical pixels more on each
    // side cover them, and the surface shows the same pixels there anyway.
    QRect area = QFromRect(changed);
    if (window->surfaceScale % gdi::kScaleOne != 0) area.adjust(-2, -2, 2, 2);
    window->client->update(area);
}

// Whether the window's visible children, which its drawing leaves alone,
// cover all of `region` (client coordinates).
bool CoveredByChildren(const Window* window, const QRegion& region)
{
    if (!(window->style & WS_CLIPCHILDREN)) return false;
    QRegion uncovered = region;
    for (HWND handle : window->children) {
        const Window* child = FindWindowRecord(handle);
        if (child && (child->style & WS_VISIBLE)) uncovered -= QFromRect(child->windowRect);
    }
    return uncovered.isEmpty();
}

HDC MakeSurfaceDC(Window* window, bool paint, const QRegion& clip)
{
    gdi::Surface surface = SurfaceOf(window);
    // A paint that can touch nothing (a frame under the table that fills it)
    // draws on no surface.
    if (window->pixels.empty() && !window->shown && paint && CoveredByChildren(window, clip))
        surface = gdi::Surface{nullptr, 0, 0, 0, surface.scale};
    if (!window->surfaceOwner) window->surfaceOwner = std::make_shared<WindowSurfaceOwner>(window->handle);
    HDC dc = nullptr;
    if (!paint && window->keptDC) {
        // Gone if the program deleted it after releasing it.
        HDC kept = std::exchange(window->keptDC, nullptr);
        if (gdi::SetSurfaceDCTarget(kept, surface, POINT{0, 0}, nullptr)) dc = kept;
    }
    if (!dc) {
        HRGN base = paint ? RegionHandle(clip) : nullptr;
        dc = gdi::CreateSurfaceDC(surface, POINT{0, 0}, base, window->surfaceOwner.get());
        if (base) DeleteObject(base);
    }
    if (dc) {
        window->dcs.push_back(Window::SurfaceDC{dc, paint, clip});
        NoteDCs(window);
    }
    return dc;
}

// A surface still all white, with no DC out on it, gives its pixels back.
void DropUndrawnSurface(Window* window)
{
    if (!window->surfaceDrawn && window->dcs.empty()) std::vector<uint32_t>().swap(window->pixels);
}

bool ReleaseSurfaceDC(Window* window, HDC dc)
{
    auto found = std::find_if(window->dcs.begin(), window->dcs.end(),
                              [&](const Window::SurfaceDC& entry) { return entry.dc == dc; });
    if (found == window->dcs.end()) return false;
    ShowChanges(window, dc);
    const bool paint = found->paint;
    window->dcs.erase(found);
    NoteDCs(window);
    // As Win32 hands its common DCs out again, the last GetDC DC released is
    // kept for the next GetDC (a table's timer takes one on every tick),
    // drawing on nothing meanwhile.
    if (!paint && !window->keptDC && gdi::ParkSurfaceDC(dc))
        window->keptDC = dc;
    else
        gdi::DeleteSurfaceDC(dc);
    DropUndrawnSurface(window);
    return true;
}

Window* OwnerOfDC(HDC dc)
{
    for (HWND handle : AllWindows()) {
        Window* window = FindWindowRecord(handle);
        for (const auto& entry : window->dcs)
            if (entry.dc == dc) return window;
    }
    return nullptr;
}

}   // namespace

bool NeedsPaint(const Window* window)
{
    return !window->updateRegion.isEmpty();
}

bool FindPaintMessage(MSG* message, HWND filter)
{
    for (HWND handle : Book().toPaint) {
        Window* window = FindWindowRecord(handle);
        if (!window || !NeedsPaint(window) || !IsReallyVisible(window)) continue;
        if (filter && filter != handle && !IsChild(filter, handle)) continue;
        *message = MSG{handle, WM_PAINT, 0, 0, 0, {}};
        return true;
    }
    return false;
}

bool ResizeSurface(Window* window, int width, int height, bool invalidate)
{
    width = std::max(1, width);
    height = std::max(1, height);
    int oldWidth = window->surfaceWidth;
    int oldHeight = window->surfaceHeight;
    int scale = window->surfaceScale ? window->surfaceScale : WidgetScale(window);
    if (width == oldWidth && height == oldHeight && scale == window->surfaceScale) return true;
    if (!RebuildSurface(window, width, height, scale)) return false;
    if (!invalidate || oldWidth == 0) return true;
    UINT classStyle = window->windowClass->style;
    bool whole = ((classStyle & CS_HREDRAW) && width != oldWidth) || ((classStyle & CS_VREDRAW) && height != oldHeight);
    QRegion fresh = QRegion(0, 0, width, height);
    if (!whole) fresh -= QRegion(0, 0, oldWidth, oldHeight);
    Invalidate(window, fresh, true);
    return true;
}

void FollowScale(Window* window, int scale)
{
    if (window->surfaceScale == 0 || window->surfaceScale == scale) return;
    if (IsTopLevel(window)) gdi::SetProgramScale(scale);
    if (!RebuildSurface(window, window->surfaceWidth, window->surfaceHeight, scale)) return;   // keeps the old scale
    Invalidate(window, ClientBounds(window), true);
    if (window->ownClient) window->client->update();
}

void InvalidateShown(Window* window)
{
    if (!IsReallyVisible(window)) return;
    Invalidate(window, ClientBounds(window), true);
    for (HWND handle : window->children)
        if (Window* child = FindWindowRecord(handle)) InvalidateShown(child);
}

void FlushSurfaceChanges()
{
    for (HWND handle : Book().withDCs)
        if (Window* window = FindWindowRecord(handle))
            for (const auto& entry : window->dcs) ShowChanges(window, entry.dc);
}

std::vector<HWND> WindowsWithPaintWork()
{
    std::vector<HWND> windows;
    std::set_union(Book().toPaint.begin(), Book().toPaint.end(), Book().withDCs.begin(), Book().withDCs.end(),
                   std::back_inserter(windows));
    return windows;
}

void ForgetPaintOf(Window* window)
{
    for (const auto& entry : window->dcs) gdi::DeleteSurfaceDC(entry.dc);
    window->dcs.clear();
    gdi::StopShowingBitmap(window->surfaceOwner.get());
    window->shown = nullptr;
    NoteDCs(window);
    if (window->keptDC) gdi::DeleteSurfaceDC(std::exchange(window->keptDC, nullptr));
    window->updateRegion = QRegion();
    window->erasePending = false;
    NoteUpdateRegion(window);
    DropUndrawnSurface(window);
}

// ---- The client widget ----

ClientWidget::ClientWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {}

bool ClientWidget::event(QEvent* event)
{
    // Sent to every widget of a window that moved to another screen.
    if (event->type() == QEvent::ScreenChangeInternal) {
        if (Window* window = FindWindowRecord(window_)) FollowScale(window, WidgetScale(window));
    }
    return QWidget::event(event);
}

void ClientWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    Window* window = FindWindowRecord(window_);
    QRect surfaceRect;
    if (window && window->pixels.empty() && !window->shown && window->surfaceWidth > 0) {
        // Nothing drawn on the surface yet: it is white.
        surfaceRect = QRect(0, 0, window->surfaceWidth, window->surfaceHeight);
        for (const QRect& rect : event->region() & surfaceRect) painter.fillRect(rect, QColor::fromRgb(kFreshPixel));
    } else if (window && (!window->pixels.empty() || window->shown)) {
        // The surface's device pixels, shown at its scale: Qt draws them one
        // for one when the widget's ratio is the surface's. A window showing
        // a bitmap shows its rows, and over them the pieces it keeps aside.
        const uint32_t* pixels = window->shown ? window->shown : window->pixels.data();
        int stride = window->shown ? window->shownStride : window->deviceWidth;
        std::vector<gdi::ShownPiece> pieces = gdi::ShownPieces(window->surfaceOwner.get());
        std::vector<uint32_t> composed;
        if (!pieces.empty() && gdi::ScaleFromRatio(devicePixelRatioF()) != window->surfaceScale) {
            // Resampled below, which wants one image.
            composed.resize(size_t(window->deviceWidth) * size_t(window->deviceHeight));
            gdi::CopyShownPixels(window->surfaceOwner.get(), composed.data(), window->deviceWidth);
            pixels = composed.data();
            stride = window->deviceWidth;
            pieces.clear();
        }
        QImage image((const uchar*)pixels, window->deviceWidth, window->deviceHeight, stride * (int)sizeof(uint32_t),
                     QImage::Format_RGB32);
        double ratio = gdi::RatioOfScale(window->surfaceScale);
        surfaceRect = QRect(0, 0, window->surfaceWidth, window->surfaceHeight);
        if (gdi::ScaleFromRatio(devicePixelRatioF()) == window->surfaceScale) {
            // The whole surface one for one on the device pixels, the
            // painter's clip (what Qt repaints, rounded its way) choosing
            // which: drawing logical rectangles would put a fractional
            // scale's device edges elsewhere than GDI's and resample.
            painter.save();
            painter.setClipRegion(event->region() & surfaceRect, Qt::IntersectClip);
            painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
            painter.drawImage(QPointF(0, 0), image);
            for (const gdi::ShownPiece& piece : pieces) {
                const int width = piece.device.right - piece.device.left;
                QImage part((const uchar*)piece.pixels, width, piece.device.bottom - piece.device.top,
                            width * (int)sizeof(uint32_t), QImage::Format_RGB32);
                painter.drawImage(QPointF(piece.device.left, piece.device.top), part);
            }
            painter.restore();
        } else {
            image.setDevicePixelRatio(ratio);
            for (const QRect& rect : event->region() & surfaceRect) {
                RECT device = gdi::ToDeviceRect(RectFromQ(rect), window->surfaceScale);
                painter.drawImage(QRectF(rect), image, QRectF(QFromRect(device)));
            }
        }
    }
    for (const QRect& rect : event->region() - QRegion(surfaceRect)) painter.fillRect(rect, palette().window());
}

}   // namespace kwt::user

using namespace kwt::user;

BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    if (!handle) {
        for (HWND window : AllWindows())
            if (!FindWindowRecord(window)->parent) InvalidateRect(window, nullptr, erase);
        return TRUE;
    }
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    Invalidate(window, rect ? QRegion(QFromRect(*rect)) : QRegion(ClientBounds(window)), erase != FALSE);
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND handle, HRGN region, BOOL erase)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    Invalidate(window, region ? RegionFromHandle(region) : QRegion(ClientBounds(window)), erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND handle, const RECT* rect)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    ValidateWithChildren(window, rect ? QRegion(QFromRect(*rect)) : QRegion(ClientBounds(window)));
    return TRUE;
}

BOOL WINAPI ValidateRgn(HWND handle, HRGN region)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    ValidateWithChildren(window, region ? RegionFromHandle(region) : QRegion(ClientBounds(window)));
    return TRUE;
}

int WINAPI GetUpdateRgn(HWND handle, HRGN region, BOOL erase)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !region) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : 1400);
        return ERROR;
    }
    if (erase && window->erasePending) {
        HDC dc = MakeSurfaceDC(window, true, window->updateRegion);
        if (dc) {
            if (SendMessageA(handle, WM_ERASEBKGND, (WPARAM)dc, 0) && (window = FindWindowRecord(handle)))
                window->erasePending = false;
            if ((window = FindWindowRecord(handle))) ReleaseSurfaceDC(window, dc);
        }
        if (!window) return ERROR;
    }
    HRGN copy = RegionHandle(window->updateRegion);
    int type = CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    return type;
}

BOOL WINAPI GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    if (erase && window->erasePending) {
        HRGN scratch = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(handle, scratch, TRUE);
        DeleteObject(scratch);
        if (!(window = FindWindowRecord(handle))) return FALSE;
    }
    if (rect) *rect = RectFromQ(window->updateRegion.boundingRect());
    if (rect && window->updateRegion.isEmpty()) *rect = RECT{0, 0, 0, 0};
    return !window->updateRegion.isEmpty();
}

BOOL WINAPI UpdateWindow(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    if (NeedsPaint(window) && IsReallyVisible(window)) SendMessageA(handle, WM_PAINT, 0, 0);
    if (!(window = FindWindowRecord(handle))) return TRUE;
    std::vector<HWND> children = window->children;
    for (HWND child : children) UpdateWindow(child);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !paint) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : 1400);
        return nullptr;
    }
    QRegion region = window->updateRegion;
    bool erase = window->erasePending;
    window->updateRegion = QRegion();   // BeginPaint validates what it paints
    window->erasePending = false;
    NoteUpdateRegion(window);
    memset(paint, 0, sizeof *paint);
    HDC dc = MakeSurfaceDC(window, true, region);
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : RectFromQ(region.boundingRect());
    paint->fErase = FALSE;
    if (erase) paint->fErase = SendMessageA(handle, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
    return dc;
}

BOOL WINAPI EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !paint) return FALSE;
    return ReleaseSurfaceDC(window, paint->hdc);
}

HDC WINAPI GetDC(HWND handle)
{
    if (!handle) {
        HDC dc = kwt::gdi::CreateScreenDC();
        if (dc) ScreenDCs().insert(dc);
        return dc;
    }
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return nullptr;
    }
    return MakeSurfaceDC(window, false, QRegion());
}

int WINAPI ReleaseDC(HWND handle, HDC dc)
{
    if (ScreenDCs().erase(dc)) return kwt::gdi::ReleaseScreenDC(dc) ? 1 : 0;
    Window* window = FindWindowRecord(handle);
    if (!window) return 0;
    return ReleaseSurfaceDC(window, dc) ? 1 : 0;
}

HWND WINAPI WindowFromDC(HDC dc)
{
    Window* window = OwnerOfDC(dc);
    return window ? window->handle : nullptr;
}
