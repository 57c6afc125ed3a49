// Resources that lack the card back (bitmap 2053): loading stops there and
// reports failure, and the teardown releases the bitmaps and the surfaces that
// were made before it.
#include <windows.h>

#include "testing/testing.h"

#include "engine/cards.h"
#include "render/images.h"

#include <gtest/gtest.h>

#include <vector>

extern const kwt::resources::ResourceTable missingBackResources;

namespace {

// Loading goes in the order mask, faces 0 to 51, back. With only the back absent, the load fails
// at its last bitmap, when the most has been made and has to be released.
TEST(MissingCardBitmap, LoadFailsAtTheBackAndFreeReleasesWhatWasLoaded)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RenderMissingBack";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "RenderMissingBack", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL,
                                  NULL, NULL);
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);

    // The return value 1 means failure, yet what was loaded stays in the table until
    // FreeCardImages is called.
    ASSERT_EQ(LoadCardImages(window, dc, kwt::testing::ResourceInstance(missingBackResources)), 1);
    EXPECT_NE(table.maskBitmap, nullptr);
    for (int id = 0; id < 52; ++id) EXPECT_NE(table.cardBitmaps[id], nullptr) << id;
    EXPECT_EQ(table.cardBitmaps[CardBackIndex], nullptr);

    // The handles are copied out first, because FreeCardImages nulls the fields and they could not
    // be looked up afterwards.
    std::vector<HGDIOBJ> made = {table.drawDC, table.sourceDC, table.offscreenBitmap, table.maskBitmap};
    for (int id = 0; id < 52; ++id) made.push_back(table.cardBitmaps[id]);
    FreeCardImages();
    for (HGDIOBJ handle : made) EXPECT_EQ(GetObjectType(handle), 0u) << handle;
    EXPECT_EQ(table.drawDC, nullptr);
    EXPECT_EQ(table.sourceDC, nullptr);
    EXPECT_EQ(table.offscreenBitmap, nullptr);
    EXPECT_EQ(table.maskBitmap, nullptr);
    // This covers the back's slot as well, which was null before the release.
    for (HBITMAP bitmap : table.cardBitmaps) EXPECT_EQ(bitmap, nullptr);

    ReleaseDC(window, dc);
    DestroyWindow(window);
}

}  // namespace
