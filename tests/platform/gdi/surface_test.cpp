// DCs on surfaces that someone else owns (windows' backing surfaces), and the
// screen DC.
#include "canvas.h"

#include <gtest/gtest.h>

namespace {

using kwt::gdi::Surface;

// The surface points into the vector it sits beside, so a copied OwnedSurface would still draw
// into the source's pixels. Keep it in place and pass it by reference.
struct OwnedSurface {
    // A surface with a margin column on the right, so rows are longer than
    // the width and the stride matters.
    OwnedSurface(int w, int h) : pixels(size_t(w + 3) * size_t(h), kwt::gdi::PixelFromColour(RGB(9, 9, 9))),
                                 surface{pixels.data(), w, h, w + 3} {}
    // Steps rows by the stride, so x may run on into the margin, up to stride - 1. Nothing checks
    // the bounds.
    COLORREF At(int x, int y) const { return kwt::gdi::ColourFromPixel(pixels[size_t(y) * size_t(surface.stride) + size_t(x)]); }
    // Scans to the stride rather than the width, so a drawing that spills into the margin raises
    // the count. A 20x10 surface has a stride of 23, so 230 pixels are looked at.
    int CountOther(COLORREF colour) const
    {
        int n = 0;
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.stride; ++x) n += At(x, y) != colour;
        return n;
    }
    // Must stay declared before surface: members are initialised in this order, and surface takes
    // its pointer from pixels.data().
    std::vector<uint32_t> pixels;
    Surface surface;
};

// Has to equal the colour the OwnedSurface constructor fills with, or every count of changed
// pixels is off.
const COLORREF kUntouched = RGB(9, 9, 9);
const COLORREF kInk = RGB(200, 0, 0);

TEST(Surface, DrawingLandsAtTheOriginWithinTheBaseClip)
{
    OwnedSurface owned(40, 30);
    // A client area at (10, 5) whose update region is its top-left 8x6 corner.
    HRGN update = CreateRectRgn(0, 0, 8, 6);
    // The region is given in the DC's coordinates, not the surface's: its corner (0, 0) lands on
    // surface pixel (10, 5).
    HDC dc = kwt::gdi::CreateSurfaceDC(owned.surface, POINT{10, 5}, update);
    DeleteObject(update);   // the DC keeps a copy
    ASSERT_NE(dc, nullptr);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 6);

    // The rectangle overshoots the clip on all four sides, so only the base clip decides what
    // changes: 8 * 6 = 48 pixels.
    FillWith(dc, RECT{-100, -100, 100, 100}, kInk);
    EXPECT_EQ(owned.CountOther(kUntouched), 48);
    EXPECT_EQ(owned.At(10, 5), kInk);
    // The last pixel inside: 10 + 8 - 1 = 17 across and 5 + 6 - 1 = 10 down. One further right is
    // already outside.
    EXPECT_EQ(owned.At(17, 10), kInk);
    EXPECT_EQ(owned.At(18, 10), kUntouched);
    EXPECT_EQ(GetPixel(dc, 0, 0), kInk);
    // Reading is clipped as well: x = 8 exists on the surface but lies outside the region, so no
    // colour comes back.
    EXPECT_EQ(GetPixel(dc, 8, 0), CLR_INVALID);

    // The application's clip narrows the base clip but never widens it.
    HRGN wide = CreateRectRgn(4, 2, 30, 30);
    // Intersecting (4, 2)-(30, 30) with the base (0, 0)-(8, 6) leaves (4, 2)-(8, 6), which the box
    // below must show.
    EXPECT_EQ(SelectClipRgn(dc, wide), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 6);
    SelectClipRgn(dc, NULL);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 8);   // back to the base clip, not the whole surface
    DeleteObject(wide);
    EXPECT_TRUE(kwt::gdi::DeleteSurfaceDC(dc));
}

TEST(Surface, WithoutABaseClipTheWholeSurfaceIsReachable)
{
    OwnedSurface owned(20, 10);
    // With NULL the clip box is the surface shifted by the origin: 20x10 at (5, 2) runs from -5 to
    // 15 across and from -2 to 8 down. Negative coordinates are therefore drawable.
    HDC dc = kwt::gdi::CreateSurfaceDC(owned.surface, POINT{5, 2}, NULL);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.top, -2);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(box.bottom, 8);
    FillWith(dc, RECT{-5, -2, 15, 8}, kInk);
    EXPECT_EQ(owned.CountOther(kUntouched), 200);   // the margin columns stay
    kwt::gdi::DeleteSurfaceDC(dc);
}

TEST(Surface, ChangesAreReportedInSurfaceCoordinatesOnce)
{
    OwnedSurface owned(40, 30);
    HDC dc = kwt::gdi::CreateSurfaceDC(owned.surface, POINT{10, 5}, NULL);
    RECT changed;
    // Nothing has been drawn yet, so a new DC must not report its creation as a change.
    EXPECT_FALSE(kwt::gdi::TakeSurfaceDCChanges(dc, &changed));
    SetPixel(dc, 1, 1, kInk);
    // The pixel covers (11, 6)-(12, 7) on the surface and this fill (13, 9)-(16, 14). One report
    // holds the box around both, (11, 6)-(16, 14), including pixels between them that were not
    // drawn.
    FillWith(dc, RECT{3, 4, 6, 9}, kInk);
    ASSERT_TRUE(kwt::gdi::TakeSurfaceDCChanges(dc, &changed));
    EXPECT_EQ(changed.left, 11);
    EXPECT_EQ(changed.top, 6);
    EXPECT_EQ(changed.right, 16);
    EXPECT_EQ(changed.bottom, 14);
    // Taking the changes clears them, so a second call finds none. It still writes the rectangle,
    // emptying it, which the next check relies on.
    EXPECT_FALSE(kwt::gdi::TakeSurfaceDCChanges(dc, &changed));
    EXPECT_EQ(changed.right, 0);

    // A blit from a memory DC, cut by the surface's edge.
    Canvas source(30, 30, kInk);
    // Position (20, 20) is (30, 25) on the surface, and the full blit would reach (60, 55). The
    // report stops at the edge, (40, 30).
    BitBlt(dc, 20, 20, 30, 30, source.dc, 0, 0, SRCCOPY);
    ASSERT_TRUE(kwt::gdi::TakeSurfaceDCChanges(dc, &changed));
    EXPECT_EQ(changed.left, 30);
    EXPECT_EQ(changed.top, 25);
    EXPECT_EQ(changed.right, 40);
    EXPECT_EQ(changed.bottom, 30);

    // Drawing that the clip removes entirely changes nothing.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // An empty region is not the same as NULL: it shuts out every pixel, while NULL would lift the
    // application's clip.
    SelectClipRgn(dc, empty);
    FillWith(dc, RECT{0, 0, 10, 10}, kInk);
    EXPECT_FALSE(kwt::gdi::TakeSurfaceDCChanges(dc, &changed));
    DeleteObject(empty);
    kwt::gdi::DeleteSurfaceDC(dc);
}

TEST(Surface, RetargetingFollowsANewSurface)
{
    OwnedSurface first(10, 10), second(30, 20);
    HDC dc = kwt::gdi::CreateSurfaceDC(first.surface, POINT{0, 0}, NULL);
    HRGN clip = CreateRectRgn(0, 0, 5, 5);
    SelectClipRgn(dc, clip);
    // The clip is kept in DC coordinates, so it moves with the new origin: (0, 0)-(5, 5) becomes
    // (2, 2)-(7, 7) on the second surface, 25 pixels.
    ASSERT_TRUE(kwt::gdi::SetSurfaceDCTarget(dc, second.surface, POINT{2, 2}, NULL));
    FillWith(dc, RECT{0, 0, 30, 30}, kInk);
    EXPECT_EQ(first.CountOther(kUntouched), 0);
    EXPECT_EQ(second.CountOther(kUntouched), 25);   // the application's clip stays
    EXPECT_EQ(second.At(2, 2), kInk);
    EXPECT_EQ(second.At(6, 6), kInk);
    EXPECT_EQ(second.At(7, 7), kUntouched);
    DeleteObject(clip);
    kwt::gdi::DeleteSurfaceDC(dc);
    // The DC was deleted just above, so its handle has to be refused rather than retargeted.
    EXPECT_FALSE(kwt::gdi::SetSurfaceDCTarget(dc, second.surface, POINT{0, 0}, NULL));

    // A memory DC is not a surface DC.
    HDC memory = CreateCompatibleDC(NULL);
    EXPECT_FALSE(kwt::gdi::SetSurfaceDCTarget(memory, second.surface, POINT{0, 0}, NULL));
    // The refusal leaves the memory DC alive, which is why DeleteDC still has to follow.
    EXPECT_FALSE(kwt::gdi::DeleteSurfaceDC(memory));
    DeleteDC(memory);
}

TEST(Surface, AParkedDCDrawsOnNothingAndComesBackAsANewOne)
{
    OwnedSurface owned(20, 10);
    // Taken before the DC exists, so the later counts are differences and do not depend on what
    // else is in use.
    const int live = kwt::gdi::GdiObjectsInUse();
    HDC dc = kwt::gdi::CreateSurfaceDC(owned.surface, POINT{4, 2}, NULL);
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(kInk);
    HPEN pen = CreatePen(PS_SOLID, 1, kInk);
    LOGFONTA face = {};
    face.lfHeight = -12;
    HFONT font = CreateFontIndirectA(&face);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));
    SetBkMode(dc, TRANSPARENT);
    HRGN corner = CreateRectRgn(0, 0, 3, 3);
    SelectClipRgn(dc, corner);
    DeleteObject(corner);
    MoveToEx(dc, 7, 8, nullptr);
    // This change is deliberately left untaken, so that the check after parking can show it was
    // dropped. It lands on surface pixel (5, 3), inside the 3x3 clip.
    SetPixel(dc, 1, 1, kInk);

    ASSERT_TRUE(kwt::gdi::ParkSurfaceDC(dc));
    EXPECT_FALSE(kwt::gdi::ParkSurfaceDC(dc)) << "parked already";
    EXPECT_EQ(kwt::gdi::GdiObjectsInUse(), live + 3) << "the three objects, not the parked DC";
    // The objects are deleted without being selected out first; parking must already have put them
    // out of the DC.
    for (HGDIOBJ object : {(HGDIOBJ)brush, (HGDIOBJ)pen, (HGDIOBJ)font})
        EXPECT_TRUE(DeleteObject(object)) << "parked, the DC holds on to nothing the program made";
    EXPECT_EQ(kwt::gdi::GdiObjectsInUse(), live);

    // Parked, it reaches no pixel, and what it drew before is no change to report.
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    // The pixel set before parking still counts, so the comparison is with this number and not
    // with zero.
    const int before = owned.CountOther(kUntouched);
    FillWith(dc, RECT{-10, -10, 30, 30}, RGB(0, 0, 200));
    SetPixel(dc, 0, 0, RGB(0, 0, 200));
    EXPECT_EQ(owned.CountOther(kUntouched), before);
    RECT changed;
    EXPECT_FALSE(kwt::gdi::TakeSurfaceDCChanges(dc, &changed));

    // Pointed at a surface again, it is as a new DC is.
    ASSERT_TRUE(kwt::gdi::SetSurfaceDCTarget(dc, owned.surface, POINT{4, 2}, NULL));
    // Retargeting brings the DC back into the count. The program's three objects are gone, so it
    // is the only addition.
    EXPECT_EQ(kwt::gdi::GdiObjectsInUse(), live + 1);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // Starts at (-1, -1) so that the zeros can only come from MoveToEx, which hands back the
    // previous position. A position kept through parking would show as (7, 8).
    POINT position{-1, -1};
    MoveToEx(dc, 0, 0, &position);
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y, 0);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // The box is the whole surface seen from origin (4, 2), so the 3x3 clip selected before
    // parking is gone too.
    EXPECT_EQ(box.left, -4);
    EXPECT_EQ(box.top, -2);
    EXPECT_EQ(box.right, 16);
    EXPECT_EQ(box.bottom, 8);
    FillWith(dc, RECT{-4, -2, 16, 8}, kInk);
    EXPECT_EQ(owned.CountOther(kUntouched), 200);

    // Parked again with nothing of the program's selected, and deleted so.
    ASSERT_TRUE(kwt::gdi::ParkSurfaceDC(dc));
    EXPECT_EQ(kwt::gdi::GdiObjectsInUse(), live);
    // Parking has already taken the DC out of the count, so deleting it must not lower the count
    // again.
    EXPECT_TRUE(kwt::gdi::DeleteSurfaceDC(dc));
    EXPECT_EQ(kwt::gdi::GdiObjectsInUse(), live);
    HDC next = kwt::gdi::CreateSurfaceDC(owned.surface, POINT{0, 0}, NULL);
    EXPECT_EQ(kwt::gdi::GdiObjectsInUse(), live + 1) << "a deleted parked DC is counted out once";
    kwt::gdi::DeleteSurfaceDC(next);

    // Only a window DC is parked.
    EXPECT_FALSE(kwt::gdi::ParkSurfaceDC(dc)) << "deleted";
    EXPECT_FALSE(kwt::gdi::ParkSurfaceDC(nullptr));
    HDC memory = CreateCompatibleDC(NULL);
    EXPECT_FALSE(kwt::gdi::ParkSurfaceDC(memory));
    DeleteDC(memory);
    HDC screen = kwt::gdi::CreateScreenDC();
    EXPECT_FALSE(kwt::gdi::ParkSurfaceDC(screen));
    kwt::gdi::ReleaseScreenDC(screen);
    EXPECT_EQ(kwt::gdi::GdiObjectsInUse(), live);
}

TEST(Surface, TheScreenDCIsAColourDCOfTheScreensSize)
{
    HDC screen = kwt::gdi::CreateScreenDC();
    ASSERT_NE(screen, nullptr);
    RECT box;
    EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, GetDeviceCaps(screen, HORZRES));
    EXPECT_EQ(box.bottom, GetDeviceCaps(screen, VERTRES));
    SetPixel(screen, 3, 3, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(screen, 3, 3), RGB(1, 2, 3));
    // A memory DC made from it draws in colour once given a compatible bitmap.
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // SetPixel returns the colour it really stored, so getting the exact value back shows that the
    // bitmap holds colour.
    EXPECT_EQ(SetPixel(memory, 0, 0, RGB(10, 20, 30)), RGB(10, 20, 30));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EXPECT_TRUE(kwt::gdi::ReleaseScreenDC(screen));
    // The first call ended the handle, so releasing it again has to report failure.
    EXPECT_FALSE(kwt::gdi::ReleaseScreenDC(screen));
}

}   // namespace
