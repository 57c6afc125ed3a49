// The test seam for running out of resources: creations that return NULL on
// request, and the count of live handles that shows a leak.
#include "gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kwt::gdi::FailGdiObjectAfter;
using kwt::gdi::GdiObjectsInUse;

// Makes one object of a kind and hands back its handle (NULL when refused).
struct CreationCase {
    const char* name;
    // Gets the fixture's screen DC, which creations that need no DC ignore. The lambdas below
    // capture nothing, so they convert to this plain function pointer.
    HGDIOBJ (*create)(HDC);
};

LOGFONTA ArialFont()
{
    LOGFONTA font{};
    font.lfHeight = -12;
    strcpy(font.lfFaceName, "Arial");
    return font;
}

const CreationCase kCreations[] = {
    {"CreateSolidBrush", [](HDC) -> HGDIOBJ { return CreateSolidBrush(RGB(1, 2, 3)); }},
    {"CreatePen", [](HDC) -> HGDIOBJ { return CreatePen(PS_INSIDEFRAME, 8, RGB(1, 2, 3)); }},
    {"CreateFontIndirectA", [](HDC) -> HGDIOBJ {
         LOGFONTA font = ArialFont();
         return CreateFontIndirectA(&font);
     }},
    {"CreateRectRgn", [](HDC) -> HGDIOBJ { return CreateRectRgn(0, 0, 5, 5); }},
    {"CreateRectRgnIndirect", [](HDC) -> HGDIOBJ {
         RECT rect = {0, 0, 5, 5};
         return CreateRectRgnIndirect(&rect);
     }},
    {"CreateCompatibleDC", [](HDC dc) -> HGDIOBJ { return CreateCompatibleDC(dc); }},
    {"CreateCompatibleBitmap", [](HDC dc) -> HGDIOBJ { return CreateCompatibleBitmap(dc, 8, 8); }},
    {"CreateBitmap", [](HDC) -> HGDIOBJ { return CreateBitmap(8, 8, 1, 1, NULL); }},
    // Empty sizes stand for the stock bitmap; the failure still comes first.
    {"CreateCompatibleBitmap 0x0", [](HDC dc) -> HGDIOBJ { return CreateCompatibleBitmap(dc, 0, 0); }},
};

// DCs and other objects are freed by different calls, so the kind is asked first. A NULL handle,
// as a refused creation gives, takes the DeleteObject branch.
void Release(HGDIOBJ handle)
{
    if (GetObjectType(handle) == OBJ_MEMDC) {
        DeleteDC(reinterpret_cast<HDC>(handle));
    } else {
        DeleteObject(handle);
    }
}

class GdiFaults : public ::testing::Test {
protected:
    // The screen DC is made before a test takes its starting count, so it is part of that count.
    void SetUp() override { screen = kwt::gdi::CreateScreenDC(); }
    void TearDown() override
    {
        // The pending failure is state shared by the whole process. Without this reset, one left
        // over from a test that stopped early would hit a creation in a later test.
        FailGdiObjectAfter(-1);
        kwt::gdi::ReleaseScreenDC(screen);
    }
    HDC screen = NULL;
};

TEST_F(GdiFaults, EachCreationFailsOnceWhenItsTurnComes)
{
    for (const CreationCase& c : kCreations) {
        // Taken afresh for each kind, so that a leak in one case isn't reported again for those
        // after it.
        int before = GdiObjectsInUse();
        // 0 lets no creation succeed first: the very next one fails. The second call below, with
        // no new request, must succeed.
        FailGdiObjectAfter(0);
        EXPECT_EQ(c.create(screen), nullptr) << c.name;
        EXPECT_EQ(GdiObjectsInUse(), before) << c.name << ": a refused creation leaves nothing behind";
        HGDIOBJ made = c.create(screen);
        EXPECT_NE(made, nullptr) << c.name << ": only one creation fails";
        Release(made);
        EXPECT_EQ(GdiObjectsInUse(), before) << c.name;
    }
}

TEST_F(GdiFaults, FailureFallsOnTheCreationAfterTheSuccesses)
{
    // With 2 successes the brush and the region are made, the DC is refused, and the pen and the
    // bitmap are made again. The five creations outnumber the successes, so the failure is used up
    // before the next round.
    for (int successes = 0; successes < 4; ++successes) {
        // The array below is filled from a braced list, which C++ evaluates left to right, so an
        // object's index is also its turn.
        FailGdiObjectAfter(successes);
        // Kinds mixed, to show that every creation counts towards the turn.
        HGDIOBJ made[5] = {CreateSolidBrush(RGB(0, 0, 0)), CreateRectRgn(0, 0, 1, 1), CreateCompatibleDC(screen),
                           CreatePen(PS_SOLID, 0, RGB(0, 0, 0)), CreateBitmap(2, 2, 1, 1, NULL)};
        for (int i = 0; i < 5; ++i) {
            if (i == successes) {
                EXPECT_EQ(made[i], nullptr) << successes << " successes, creation " << i;
            } else {
                EXPECT_NE(made[i], nullptr) << successes << " successes, creation " << i;
            }
            Release(made[i]);
        }
    }
}

TEST_F(GdiFaults, NegativeCountCancelsAPendingFailure)
{
    FailGdiObjectAfter(1);
    FailGdiObjectAfter(-1);
    // Had the first request survived, the second brush would have been refused, so three creations
    // are enough to show the cancelling.
    for (int i = 0; i < 3; ++i) {
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
        EXPECT_NE(brush, nullptr) << i;
        DeleteObject(brush);
    }
}

TEST_F(GdiFaults, TheLayersOwnObjectsDoNotTakeThePendingFailure)
{
    // The failure is armed before the layer's own functions run, so each of them would return NULL
    // if it counted as a creation.
    FailGdiObjectAfter(0);
    HDC other = kwt::gdi::CreateScreenDC();
    EXPECT_NE(other, nullptr);
    const uint32_t pixels[4] = {};
    HBITMAP bitmap = kwt::gdi::CreateColourBitmap(2, 2, pixels, 2);
    EXPECT_NE(bitmap, nullptr);
    RECT rect = {0, 0, 3, 3};
    HRGN region = kwt::gdi::CreateRegionFromRects(&rect, 1);
    EXPECT_NE(region, nullptr);
    // This creation takes the failure at last, which proves that the calls above passed it by and
    // didn't cancel it.
    EXPECT_EQ(CreateSolidBrush(RGB(0, 0, 0)), nullptr) << "the failure is still pending";
    DeleteObject(region);
    DeleteObject(bitmap);
    kwt::gdi::ReleaseScreenDC(other);
}

TEST_F(GdiFaults, LiveCountHoldsObjectsAndDCsButNotStockObjects)
{
    int start = GdiObjectsInUse();
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    // The fixture's screen DC is already in `start`; the three are the memory DC, the bitmap and
    // the brush.
    EXPECT_EQ(GdiObjectsInUse(), start + 3);

    // Stock objects are neither counted nor ever deleted.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    HBITMAP empty = CreateCompatibleBitmap(screen, 0, 0);   // the stock 1x1 bitmap
    EXPECT_EQ(empty, CreateBitmap(0, 0, 1, 1, NULL));
    // Deleting a stock object reports success but does nothing, so callers can delete what they
    // got for an empty size without checking.
    EXPECT_TRUE(DeleteObject(empty));
    EXPECT_EQ(GdiObjectsInUse(), start + 3);

    // A selected bitmap refuses deletion and stays alive until it is let go.
    HGDIOBJ initial = SelectObject(dc, bitmap);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GdiObjectsInUse(), start + 3);
    // Putting the initial bitmap back is what makes the deletion possible. After it the count
    // drops from 3 to 1 above the start, and to 0 once the DC is gone.
    SelectObject(dc, initial);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GdiObjectsInUse(), start + 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GdiObjectsInUse(), start);
}

}  // namespace
