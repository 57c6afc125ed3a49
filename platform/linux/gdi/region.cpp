// Regions: canonical sorted rectangle lists and the Win32 region functions.
#include "gdi/objects.h"

#include <algorithm>

namespace kwt::gdi {

namespace {

// A half-open stretch [left, right) of x inside one band. A Spans list runs left to right with a
// gap between neighbours; CombineSpans and AppendBand depend on that order.
struct Span {
    LONG left, right;
};
using Spans = std::vector<Span>;

// Decides for one cell, from its membership in a and b, whether the result holds it. RGN_DIFF is
// the one mode where swapping a and b matters.
bool Keep(bool inA, bool inB, int mode)
{
    switch (mode) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
    }
}

// The spans a canonical list has in the band [y0, y1), which lies inside one
// of its bands or outside all of them. `cursor` walks the list downwards.
Spans SpansAt(const RectList& list, size_t& cursor, LONG y0)
{
    while (cursor < list.size() && list[cursor].bottom <= y0) ++cursor;
    Spans spans;
    // The skipped rectangles end at or above y0, so a top at or above y0 means this band covers
    // it. In a gap between bands the next top lies below y0 and the spans stay empty. The cursor
    // stays on the band's first rectangle because the other list's edges may cut the same band
    // into several strips.
    if (cursor < list.size() && list[cursor].top <= y0) {
        LONG top = list[cursor].top;
        for (size_t i = cursor; i < list.size() && list[i].top == top; ++i)
            spans.push_back({list[i].left, list[i].right});
    }
    return spans;
}

// Cuts the x axis at the edges of both lists. No edge falls inside a cell [x0, x1), so testing x0
// settles the whole cell. With a = [0,10) and b = [5,15) the cuts are 0, 5, 10, 15: RGN_XOR keeps
// [0,5) and [10,15), RGN_OR grows a single span to [0,15).
Spans CombineSpans(const Spans& a, const Spans& b, int mode)
{
    std::vector<LONG> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (const Span& s : a) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    for (const Span& s : b) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    // A repeated edge would make a cell of no width, which could end up in the result as an empty
    // span.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    Spans out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        LONG x0 = xs[i], x1 = xs[i + 1];
        while (ia < a.size() && a[ia].right <= x0) ++ia;
        while (ib < b.size() && b[ib].right <= x0) ++ib;
        bool inA = ia < a.size() && a[ia].left <= x0;
        bool inB = ib < b.size() && b[ib].left <= x0;
        if (!Keep(inA, inB, mode)) continue;
        // Neighbouring kept cells grow one span, since spans of a canonical band may not touch.
        if (!out.empty() && out.back().right == x0) out.back().right = x1;
        else out.push_back({x0, x1});
    }
    return out;
}

// Appends one band, merging it into the band above when that one ends where
// this one starts and has the same spans.
void AppendBand(RectList& out, size_t& lastBand, const Spans& spans, LONG y0, LONG y1)
{
    // An empty strip adds nothing, yet still separates its neighbours: after [0,5) and an empty
    // [5,10), a band starting at 10 finds bottom 5 and is not merged.
    if (spans.empty()) return;
    // `lastBand` indexes the first rectangle of the newest band, which runs to the end of `out`.
    // The count is zero only while `out` is empty.
    size_t lastCount = out.size() - lastBand;
    if (lastCount == spans.size() && lastCount > 0 && out[lastBand].bottom == y0) {
        bool same = true;
        for (size_t i = 0; i < spans.size() && same; ++i)
            same = out[lastBand + i].left == spans[i].left && out[lastBand + i].right == spans[i].right;
        if (same) {
            // The rectangles of a band share one bottom, so all of them are stretched together.
            for (size_t i = lastBand; i < out.size(); ++i) out[i].bottom = y1;
            return;
        }
    }
    lastBand = out.size();
    for (const Span& s : spans) out.push_back({s.left, y0, s.right, y1});
}

}   // namespace

RectList RectListOf(int left, int top, int right, int bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return {};
    return {RECT{left, top, right, bottom}};
}

// Sweeps downwards over strips cut at the tops and bottoms of both lists, so the spans are
// constant within a strip. For the union of (0,0,10,10) and (5,5,15,15) the cuts 0, 5, 10, 15 give
// three bands with spans 0-10, 0-15 and 5-15. Both inputs must be canonical, or SpansAt misreads
// them.
RectList CombineRectLists(const RectList& a, const RectList& b, int mode)
{
    if (mode == RGN_COPY) return a;
    std::vector<LONG> ys;
    ys.reserve(2 * (a.size() + b.size()));
    for (const RECT& r : a) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const RECT& r : b) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    RectList out;
    // The cursors live across strips: the ys ascend, so neither list has to be searched from its
    // start again.
    size_t lastBand = 0, ca = 0, cb = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        Spans sa = SpansAt(a, ca, ys[i]);
        Spans sb = SpansAt(b, cb, ys[i]);
        AppendBand(out, lastBand, CombineSpans(sa, sb, mode), ys[i], ys[i + 1]);
    }
    return out;
}

RectList IntersectRectLists(const RectList& a, const RectList& b)
{
    // Two single rectangles meet in at most one, so the sweep can be skipped with the same result.
    if (a.size() == 1 && b.size() == 1) {
        RECT r = IntersectRects(a[0], b[0]);
        return RectHasArea(r) ? RectList{r} : RectList{};
    }
    return CombineRectLists(a, b, RGN_AND);
}

RectList RectListFromRects(const RECT* rects, size_t count)
{
    RectList out;
    for (size_t i = 0; i < count; ++i) {
        RectList one = RectListOf(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
        // Adding one rectangle at a time keeps `out` canonical, whatever the order, overlap or
        // repetition of the input.
        if (!one.empty()) out = CombineRectLists(out, one, RGN_OR);
    }
    return out;
}

void OffsetRectList(RectList& list, int dx, int dy)
{
    // One shift for all rectangles preserves order, gaps and bands, so the list stays canonical as
    // long as the sums fit a LONG.
    for (RECT& r : list) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

int RectListKind(const RectList& list)
{
    if (list.empty()) return NULLREGION;
    // The count suffices because a canonical list holds a rectangular area as exactly one element.
    return list.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT RectListBox(const RectList& list)
{
    if (list.empty()) return RECT{0, 0, 0, 0};
    // The first band is the topmost, so its top is final, and the last one gives the bottom. Left
    // and right can be extreme in any band and need the scan.
    RECT box = list.front();
    for (const RECT& r : list) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
    }
    box.bottom = list.back().bottom;
    return box;
}

bool RectListContains(const RectList& list, int x, int y)
{
    for (const RECT& r : list) {
        // Tops never decrease along the list, so nothing further down can hold the point. Right
        // and bottom edges are outside: (0,0,10,10) holds (9,9) but not (10,9).
        if (r.top > y) break;
        if (y < r.bottom && x >= r.left && x < r.right) return true;
    }
    return false;
}

bool RectListTouches(const RectList& list, const RECT& rect)
{
    RECT probe = rect;
    if (probe.left > probe.right) std::swap(probe.left, probe.right);
    if (probe.top > probe.bottom) std::swap(probe.top, probe.bottom);
    for (const RECT& r : list) {
        if (r.top >= probe.bottom) break;
        // Sharing just an edge is no touch, as the overlap then has no area; a probe without area
        // touches nothing for the same reason.
        if (RectHasArea(IntersectRects(r, probe))) return true;
    }
    return false;
}

// --- The seam ---------------------------------------------------------------------

std::vector<RECT> RegionRects(HRGN region)
{
    RegionData* data = FindData<RegionData>(region);
    // The caller gets a copy, and cannot tell a handle without region data from an empty region.
    return data ? data->rects : std::vector<RECT>{};
}

HRGN CreateRegionFromRects(const RECT* rects, size_t count)
{
    return reinterpret_cast<HRGN>(AddObject(OBJ_REGION, RegionData{RectListFromRects(rects, count)}));
}

}   // namespace kwt::gdi

using namespace kwt::gdi;

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom)
{
    if (CreationFails()) return nullptr;
    return reinterpret_cast<HRGN>(AddObject(OBJ_REGION, RegionData{RectListOf(left, top, right, bottom)}));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) return nullptr;
    // Going through CreateRectRgn applies its CreationFails check here too.
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    RegionData* data = FindData<RegionData>(region);
    if (!data) return FALSE;
    data->rects = RectListOf(left, top, right, bottom);
    return TRUE;
}

int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode)
{
    RegionData* out = FindData<RegionData>(dest);
    RegionData* a = FindData<RegionData>(source1);
    // `dest` must already be a region, since its list is replaced rather than a new object made.
    // On ERROR it keeps its old area.
    if (!out || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    // Handled before `source2` is looked up, so a copy succeeds whatever that handle is.
    if (mode == RGN_COPY) {
        out->rects = a->rects;
        return RectListKind(out->rects);
    }
    RegionData* b = FindData<RegionData>(source2);
    if (!b) return ERROR;
    // The result is built in a list of its own before the assignment, so `dest` may also be one of
    // the sources.
    out->rects = CombineRectLists(a->rects, b->rects, mode);
    return RectListKind(out->rects);
}

BOOL WINAPI EqualRgn(HRGN region1, HRGN region2)
{
    RegionData* a = FindData<RegionData>(region1);
    RegionData* b = FindData<RegionData>(region2);
    // ERROR is 0, so callers see the same value as FALSE.
    if (!a || !b) return ERROR;
    if (a->rects.size() != b->rects.size()) return FALSE;
    for (size_t i = 0; i < a->rects.size(); ++i) {
        const RECT& p = a->rects[i];
        const RECT& q = b->rects[i];
        if (p.left != q.left || p.top != q.top || p.right != q.right || p.bottom != q.bottom) return FALSE;
    }
    return TRUE;
}

int WINAPI GetRgnBox(HRGN region, LPRECT rect)
{
    RegionData* data = FindData<RegionData>(region);
    // An empty region is no error: the box becomes all zero and the result is NULLREGION.
    if (!data || !rect) return ERROR;
    *rect = RectListBox(data->rects);
    return RectListKind(data->rects);
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y)
{
    RegionData* data = FindData<RegionData>(region);
    return data && RectListContains(data->rects, x, y);
}

BOOL WINAPI RectInRegion(HRGN region, const RECT* rect)
{
    RegionData* data = FindData<RegionData>(region);
    return data && rect && RectListTouches(data->rects, *rect);
}

int WINAPI OffsetRgn(HRGN region, int x, int y)
{
    RegionData* data = FindData<RegionData>(region);
    if (!data) return ERROR;
    OffsetRectList(data->rects, x, y);
    return RectListKind(data->rects);
}
