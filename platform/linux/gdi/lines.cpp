// Pens at work: MoveToEx, LineTo and Rectangle.
//
// Pens of width 0 and 1 draw one-pixel lines that leave out their last pixel.
// Wider pens stroke with round ends and round joins: a pixel is painted when
// its centre lies within half the pen's width of the path. An odd-width path
// runs through pixel centres, an even-width one along pixel corners, so a pen
// of width w covers exactly w rows or columns of a straight edge.
#include "gdi/objects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kwt::gdi {

namespace {

constexpr double kTie = 1e-9;

struct Interval {
    double low, high;
    bool empty() const { return low > high; }
};

// X values for which a*X + b lies in [low, high].
Interval Solve(double a, double b, double low, double high)
{
    if (std::fabs(a) < 1e-12) {
        return (b >= low - kTie && b <= high + kTie) ? Interval{-1e18, 1e18} : Interval{1, 0};
    }
    double x0 = (low - b) / a, x1 = (high - b) / a;
    return x0 < x1 ? Interval{x0, x1} : Interval{x1, x0};
}

Interval Hull(Interval a, Interval b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Interval{std::min(a.low, b.low), std::max(a.high, b.high)};
}

Interval Meet(Interval a, Interval b)
{
    return Interval{std::max(a.low, b.low), std::min(a.high, b.high)};
}

Interval DiscRow(double cx, double cy, double radius, double y)
{
    double dy = y - cy;
    if (std::fabs(dy) > radius + kTie) return Interval{1, 0};
    double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    return Interval{cx - half, cx + half};
}

// Paints the pixels whose centres lie within `radius` of the segment from
// (ax, ay) to (bx, by), in surface coordinates.
void StrokeSegment(DeviceContext& dc, double ax, double ay, double bx, double by, double radius, uint32_t pixel)
{
    double length = std::hypot(bx - ax, by - ay);
    double ux = length > 0 ? (bx - ax) / length : 0, uy = length > 0 ? (by - ay) / length : 0;
    int firstRow = int(std::floor(std::min(ay, by) - radius - 0.5));
    int lastRow = int(std::ceil(std::max(ay, by) + radius));
    for (int row = firstRow; row <= lastRow; ++row) {
        double y = row + 0.5;
        Interval span = Hull(DiscRow(ax, ay, radius, y), DiscRow(bx, by, radius, y));
        if (length > 0) {
            Interval along = Solve(ux, -ax * ux + (y - ay) * uy, 0, length);
            Interval across = Solve(-uy, ax * uy + (y - ay) * ux, -radius, radius);
            Interval strip = Meet(along, across);
            span = Hull(span, strip);
        }
        if (span.empty()) continue;
        int left = int(std::ceil(span.low - 0.5 - kTie));
        int right = int(std::floor(span.high - 0.5 + kTie));
        if (right >= left) FillClipped(dc, RECT{left, row, right + 1, row + 1}, pixel);
    }
}

// One pixel of a thin line: LineWidth device pixels square at the start of
// the logical pixel.
void PlotPixel(DeviceContext& dc, int x, int y, uint32_t pixel)
{
    const int scale = dc.surface.scale, width = LineWidth(scale);
    const RECT logical{x, y, x + 1, y + 1};
    const RECT device{ToDevice(x, scale), ToDevice(y, scale), ToDevice(x, scale) + width, ToDevice(y, scale) + width};
    FillDeviceWithin(dc, logical, device, pixel);
}

// A one-pixel line from (x0, y0) up to, but not including, (x1, y1); surface
// coordinates. One constant device width wherever it lies (FillLine).
void ThinLine(DeviceContext& dc, int x0, int y0, int x1, int y1, uint32_t pixel)
{
    if (y0 == y1) {
        if (x1 > x0) FillLine(dc, RECT{x0, y0, x1, y0 + 1}, true, false, pixel);
        else if (x1 < x0) FillLine(dc, RECT{x1 + 1, y0, x0 + 1, y0 + 1}, true, false, pixel);
        return;
    }
    if (x0 == x1) {
        if (y1 > y0) FillLine(dc, RECT{x0, y0, x0 + 1, y1}, false, false, pixel);
        else FillLine(dc, RECT{x0, y1 + 1, x0 + 1, y0 + 1}, false, false, pixel);
        return;
    }
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    int error = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        PlotPixel(dc, x, y, pixel);
        int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
}

double PathOffset(int width)
{
    return (width & 1) ? 0.5 : 0.0;
}

}   // namespace

}   // namespace kwt::gdi

using namespace kwt::gdi;

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    POINT from = dc->position;
    dc->position = POINT{x, y};
    PenData* pen = FindData<PenData>(dc->pen);
    if (!pen || pen->style == PS_NULL) return TRUE;
    uint32_t pixel = DevicePixel(*dc, pen->colour);
    int ox = dc->origin.x, oy = dc->origin.y;
    if (pen->width <= 1) {
        ThinLine(*dc, from.x + ox, from.y + oy, x + ox, y + oy, pixel);
    } else {
        double c = PathOffset(pen->width);
        StrokeSegment(*dc, from.x + ox + c, from.y + oy + c, x + ox + c, y + oy + c, pen->width / 2.0, pixel);
    }
    return TRUE;
}

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDC(handle);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return TRUE;
    left += dc->origin.x;
    right += dc->origin.x;
    top += dc->origin.y;
    bottom += dc->origin.y;

    PenData* pen = FindData<PenData>(dc->pen);
    BrushData* brush = FindData<BrushData>(dc->brush);
    bool fill = brush && !brush->hollow;
    uint32_t brushPixel = fill ? DevicePixel(*dc, brush->colour) : 0;

    if (!pen || pen->style == PS_NULL) {
        // Without a pen the filled area is one pixel narrower and shorter.
        if (fill) FillClipped(*dc, RECT{left, top, right - 1, bottom - 1}, brushPixel);
        return TRUE;
    }
    uint32_t penPixel = DevicePixel(*dc, pen->colour);
    if (pen->width <= 1) {
        // The outline along the rectangle's device edges, the fill everything
        // inside it: no device pixel between the two is left out.
        const int scale = dc->surface.scale, width = LineWidth(scale);
        const RECT outer = ToDeviceRect(RECT{left, top, right, bottom}, scale);
        if (fill)
            FillDeviceWithin(*dc, RECT{left, top, right, bottom},
                             RECT{outer.left + width, outer.top + width, outer.right - width, outer.bottom - width},
                             brushPixel);
        FillLine(*dc, RECT{left, top, right, top + 1}, true, false, penPixel);
        FillLine(*dc, RECT{left, bottom - 1, right, bottom}, true, true, penPixel);
        FillLine(*dc, RECT{left, top, left + 1, bottom}, false, false, penPixel);
        FillLine(*dc, RECT{right - 1, top, right, bottom}, false, true, penPixel);
        return TRUE;
    }

    double half = pen->width / 2.0;
    double pl, pt, pr, pb;
    if (pen->style == PS_INSIDEFRAME) {
        // The outer edge of the stroke is the rectangle itself.
        pl = left + half;
        pr = right - half;
        pt = top + half;
        pb = bottom - half;
        if (pl > pr) pl = pr = (left + right) / 2.0;
        if (pt > pb) pt = pb = (top + bottom) / 2.0;
    } else {
        double c = PathOffset(pen->width);
        pl = left + c;
        pr = right - 1 + c;
        pt = top + c;
        pb = bottom - 1 + c;
    }
    if (fill) {
        // Pixels whose centres lie strictly inside the path.
        int fl = int(std::floor(pl - 0.5)) + 1, fr = int(std::ceil(pr - 0.5));
        int ft = int(std::floor(pt - 0.5)) + 1, fb = int(std::ceil(pb - 0.5));
        FillClipped(*dc, RECT{fl, ft, fr, fb}, brushPixel);
    }
    StrokeSegment(*dc, pl, pt, pr, pt, half, penPixel);
    StrokeSegment(*dc, pr, pt, pr, pb, half, penPixel);
    StrokeSegment(*dc, pr, pb, pl, pb, half, penPixel);
    StrokeSegment(*dc, pl, pb, pl, pt, half, penPixel);
    return TRUE;
}
