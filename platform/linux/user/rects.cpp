// Rectangle arithmetic as USER does it: a rectangle holds the points with
// left <= x < right and top <= y < bottom, and one with no such point is empty.
#include <windows.h>

#include <algorithm>

// The edges are stored as given, without swapping, so right < left is kept and counts as empty.
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect)
{
    // SetRect's null check serves here too.
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL WINAPI CopyRect(LPRECT dest, const RECT* source)
{
    if (!dest || !source) return FALSE;
    *dest = *source;
    return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT* rect)
{
    // A null pointer counts as empty, and so does an inverted rectangle.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point)
{
    // {0, 0, 10, 10} holds (9, 9) but not (10, 9).
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect) return FALSE;
    // Each side moves, so the width grows by 2 * dx. Negative values shrink: {0, 0, 10, 10} with
    // dx = -6 gets left 6 and right 4, which is empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT dest, const RECT* source1, const RECT* source2)
{
    if (!dest || !source1 || !source2) return FALSE;
    // Built apart from dest, which may be one of the sources.
    RECT result = {std::max(source1->left, source2->left), std::max(source1->top, source2->top),
                   std::min(source1->right, source2->right), std::min(source1->bottom, source2->bottom)};
    // Rectangles that only touch do not intersect: right edge 10 against left edge 10 gives zero
    // width.
    if (IsRectEmpty(source1) || IsRectEmpty(source2) || IsRectEmpty(&result)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = result;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT dest, const RECT* source1, const RECT* source2)
{
    if (!dest || !source1 || !source2) return FALSE;
    bool empty1 = IsRectEmpty(source1);
    bool empty2 = IsRectEmpty(source2);
    if (empty1 && empty2) {
        SetRectEmpty(dest);
        return FALSE;
    }
    // An empty source adds nothing, wherever it lies: {50, 50, 50, 50} with {0, 0, 10, 10} gives
    // {0, 0, 10, 10}.
    if (empty1) {
        *dest = *source2;
    } else if (empty2) {
        *dest = *source1;
    } else {
        *dest = RECT{std::min(source1->left, source2->left), std::min(source1->top, source2->top),
                     std::max(source1->right, source2->right), std::max(source1->bottom, source2->bottom)};
    }
    return TRUE;
}

BOOL WINAPI EqualRect(const RECT* rect1, const RECT* rect2)
{
    // Edges are compared, not points, so two empty rectangles with different edges are unequal.
    return rect1 && rect2 && rect1->left == rect2->left && rect1->top == rect2->top && rect1->right == rect2->right &&
           rect1->bottom == rect2->bottom;
}
