// Region algebra on sorted rectangle lists.
//
// A list is canonical: rectangles are grouped in bands of equal top and
// bottom, bands run top to bottom without overlap, rectangles within a band
// run left to right without touching, and two adjacent bands never carry the
// same spans (they would have been merged). Two canonical lists of the same
// area are therefore equal element by element.
#pragma once

#include <windef.h>

#include <cstddef>
#include <vector>

namespace kwt::gdi {

using RectList = std::vector<RECT>;

// The list of one rectangle: corners put in order, empty if it has no area.
RectList RectListOf(int left, int top, int right, int bottom);
// The union of any rectangles, in canonical form.
RectList RectListFromRects(const RECT* rects, size_t count);
// RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY of two canonical lists.
RectList CombineRectLists(const RectList& a, const RectList& b, int mode);
RectList IntersectRectLists(const RectList& a, const RectList& b);

void OffsetRectList(RectList& list, int dx, int dy);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RectListKind(const RectList& list);
// The bounding box; all zero for an empty list.
RECT RectListBox(const RectList& list);
bool RectListContains(const RectList& list, int x, int y);
bool RectListTouches(const RectList& list, const RECT& rect);

inline bool RectHasArea(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top;
}

inline RECT IntersectRects(const RECT& a, const RECT& b)
{
    RECT r;
    r.left = a.left > b.left ? a.left : b.left;
    r.top = a.top > b.top ? a.top : b.top;
    r.right = a.right < b.right ? a.right : b.right;
    r.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return r;
}

// Smallest rectangle holding both; an empty rectangle counts as nothing.
inline RECT UniteRects(const RECT& a, const RECT& b)
{
    if (!RectHasArea(a)) return b;
    if (!RectHasArea(b)) return a;
    RECT r;
    r.left = a.left < b.left ? a.left : b.left;
    r.top = a.top < b.top ? a.top : b.top;
    r.right = a.right > b.right ? a.right : b.right;
    r.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return r;
}

}   // namespace kwt::gdi
