// Loading the card pictures from the program's resources and releasing them.
// This program's resource script carries the real card bitmaps (assets).
#include <windows.h>

#include "testing/testing.h"

#include "engine/allocation.h"
#include "engine/cards.h"
#include "engine/piles.h"
#include "engine/undo.h"
#include "render/images.h"
#include "render/paint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the table below: a plane count, the bits per pixel in each plane, and the number of
// colours the two together should give.
struct ColourCountCase {
    int planes, bitsPerPixel;
    DWORD colours;
};

TEST(ColourCount, IsTwoToThePowerOfTheColourBits)
{
    // The product of planes and bits is the exponent, so {4, 1} and {1, 4} both give 16, and {3,
    // 8} gives 2 to the 24th, 16777216. From 32 bits on the power no longer fits a DWORD, so {1,
    // 32}, {2, 16} and {1, 48} expect the largest DWORD instead.
    const ColourCountCase cases[] = {
        {1, 1, 2},         {1, 4, 16},          {4, 1, 16},          {1, 8, 256},
        {1, 16, 65536},    {1, 24, 16777216},   {3, 8, 16777216},    {1, 32, 0xFFFFFFFFu},
        {2, 16, 0xFFFFFFFFu}, {1, 48, 0xFFFFFFFFu},
    };
    for (const ColourCountCase& c : cases)
        EXPECT_EQ(ColourCountFromBits(c.planes, c.bitsPerPixel), c.colours) << c.planes << " x " << c.bitsPerPixel;
    // A power that wrapped round to 0 would make the deepest displays look like the poorest in a
    // comparison with 256.
    EXPECT_GT(ColourCountFromBits(1, 32), 256u) << "32 bits counts as more than 256 colours";
}

// Gives each test a window that is never shown and its DC, the two things LoadCardImages needs
// besides an instance. The results land in the global table, which the tests share, so TearDown
// frees whatever a test left loaded and then resets the table for the next one.
class ImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "RenderImagesTest";
        // The class stays registered after the first test, so later calls find the name taken. The
        // result is not checked; the window check below shows whether the class can be used.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "RenderImagesTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL, NULL,
                                 NULL);
        ASSERT_NE(window, nullptr);
        dc = GetDC(window);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override
    {
        // The table holds the handles, so they must be released before it is reset, or they would
        // be lost. Tests that have already called FreeCardImages run it a second time here, with
        // the handles null.
        FreeCardImages();
        ReleaseDC(window, dc);
        DestroyWindow(window);
        table = Table{};
    }
    // Every handle the table holds, to check afterwards that each is gone.
    std::vector<HGDIOBJ> Handles()
    {
        // The handles are copied by value, so a list taken before FreeCardImages still has the old
        // values once the table's fields are cleared.
        std::vector<HGDIOBJ> handles = {table.drawDC, table.sourceDC, table.offscreenBitmap, table.maskBitmap,
                                        table.tablePicture};
        for (HBITMAP bitmap : table.cardBitmaps) handles.push_back(bitmap);
        return handles;
    }
    // Checks both halves of a release: the handles taken beforehand no longer name live objects,
    // and the table's own fields are null now. A test where nothing was made passes an empty list
    // and uses only the second half.
    void ExpectAllReleased(const std::vector<HGDIOBJ>& handles)
    {
        for (HGDIOBJ handle : handles) {
            // After a failed load some fields were never filled, and a null entry has nothing to
            // release.
            if (handle) {
                // GetObjectType returns 0 for a handle that no longer names a GDI object.
                EXPECT_EQ(GetObjectType(handle), 0u) << "still alive: " << handle;
            }
        }
        for (HGDIOBJ handle : Handles()) EXPECT_EQ(handle, nullptr) << "handle left behind";
    }
    HWND window = NULL;
    HDC dc = NULL;
};

TEST_F(ImagesTest, LoadClearsTheTableAndSetsItsDefaults)
{
    // Values that differ from the expected ones are put in first, so the checks below show that
    // the load overwrites them: a speed of 75 has to become 200, for instance.
    table.optionFlags = 7;
    table.colourScheme = 3;
    table.pileCount = 4;
    table.speed = 75;
    ASSERT_EQ(LoadCardImages(window, dc, GetModuleHandleA(NULL)), 0);

    EXPECT_EQ(table.optionFlags, 0u);
    EXPECT_EQ(table.colourScheme, 0);
    EXPECT_EQ(table.pileCount, 0);
    EXPECT_EQ(table.speed, 200);
    EXPECT_EQ(table.stateFlags, MovingOnTop);
    EXPECT_EQ(table.backgroundColour, RGB(0, 128, 0));
    EXPECT_EQ(table.timerPeriod, 100u);
    EXPECT_EQ(table.timerId, 0u);
    EXPECT_EQ(table.backIndex, 52);
    EXPECT_EQ(table.tablePicture, nullptr);
    EXPECT_EQ(table.cardWidth, 72);
    EXPECT_EQ(table.cardHeight, 100);

    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(table.screenArea.left, 0);
    EXPECT_EQ(table.screenArea.top, 0);
    EXPECT_EQ(table.screenArea.right, width);
    // The bottom leaves room for a menu, a caption and 30 more pixels. On a screen 1080 high with
    // a menu of 20 and a caption of 23 it would be 1007.
    EXPECT_EQ(table.screenArea.bottom, height - GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYCAPTION) - 30);

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(table.clientRect.right, client.right);
    EXPECT_EQ(table.clientRect.bottom, client.bottom);

    EXPECT_EQ(table.displayColours,
              ColourCountFromBits(GetDeviceCaps(dc, PLANES), GetDeviceCaps(dc, BITSPIXEL)));
    EXPECT_GE(table.displayColours, 256u);

    ASSERT_NE(table.drawDC, nullptr);
    ASSERT_NE(table.sourceDC, nullptr);
    BITMAP offscreen = {};
    ASSERT_TRUE(GetObjectA(table.offscreenBitmap, sizeof offscreen, &offscreen));
    EXPECT_EQ(offscreen.bmWidth, width) << "as large as the screen";
    EXPECT_EQ(offscreen.bmHeight, height);

    BITMAP mask = {};
    ASSERT_TRUE(GetObjectA(table.maskBitmap, sizeof mask, &mask));
    EXPECT_EQ(mask.bmBitsPixel, 1);
    for (int i = 0; i < CardBitmapCount; ++i) {
        BITMAP card = {};
        ASSERT_TRUE(GetObjectA(table.cardBitmaps[i], sizeof card, &card)) << i;
        EXPECT_EQ(card.bmWidth, 72) << i;
        EXPECT_EQ(card.bmHeight, 100) << i;
    }
}

TEST_F(ImagesTest, LoadConnectsTheEnginesSeams)
{
    // Cleared first, because an earlier test's load may have set the hooks already and the checks
    // would then pass without this load doing anything.
    ApplyColourSchemeHook = NULL;
    GetClientRectHook = NULL;
    ASSERT_EQ(LoadCardImages(window, dc, GetModuleHandleA(NULL)), 0);
    EXPECT_EQ(ApplyColourSchemeHook, &ApplyColourScheme);
    EXPECT_NE(GetClientRectHook, nullptr);

    // Undo re-applies the colour scheme through the seam.
    static Card cards[1];
    static Pile piles[1];
    // This has to follow the load, which clears the table.
    table.cards = cards;
    table.cardCount = 1;
    table.piles = piles;
    table.pileCount = 1;
    PushUndo(0);
    // The scheme changes after the undo step is stored. The load left the background at RGB(0,
    // 128, 0), so the red colours expected below can only come from the scheme being applied
    // during Undo.
    table.colourScheme = 1;
    Undo();
    EXPECT_EQ(piles[0].frameColour, RGB(255, 0, 0));
    EXPECT_EQ(table.backgroundColour, RGB(128, 0, 0));
    table.cards = NULL;
    table.cardCount = 0;
    table.pileCount = 0;
}

TEST_F(ImagesTest, FreeReleasesEverythingAndClearsTheHistoryAndLabelTexts)
{
    ASSERT_EQ(LoadCardImages(window, dc, GetModuleHandleA(NULL)), 0);
    // The load leaves this field null, so a small bitmap is put there to have its release checked
    // too.
    table.tablePicture = CreateCompatibleBitmap(dc, 4, 4);
    static Label labels[2];
    table.labels = labels;
    table.labelCount = 2;
    // Counted after the load but before the label text and the undo step, so coming back to this
    // number means the blocks of both were given up.
    int blocksBefore = BlocksInUse();
    SetLabelText(&labels[0], "O");
    static Card cards[1];
    table.cards = cards;
    table.cardCount = 1;
    PushUndo(0);
    EXPECT_GT(BlocksInUse(), blocksBefore);

    std::vector<HGDIOBJ> handles = Handles();
    FreeCardImages();
    ExpectAllReleased(handles);
    EXPECT_EQ(labels[0].text, nullptr);
    EXPECT_EQ(CanUndo(), 0);
    EXPECT_EQ(BlocksInUse(), blocksBefore);
}

TEST_F(ImagesTest, MissingMaskFailsAndWhatWasMadeIsReleased)
{
    // An instance without the card bitmaps: the mask is the first one missing.
    ASSERT_EQ(LoadCardImages(window, dc, NULL), 1);
    EXPECT_NE(table.drawDC, nullptr);
    EXPECT_NE(table.sourceDC, nullptr);
    EXPECT_NE(table.offscreenBitmap, nullptr);
    EXPECT_EQ(table.maskBitmap, nullptr);
    EXPECT_EQ(table.cardBitmaps[0], nullptr);
    std::vector<HGDIOBJ> handles = Handles();
    FreeCardImages();
    ExpectAllReleased(handles);
}

TEST_F(ImagesTest, SurfacesThatCannotBeMadeFailBeforeAnyBitmapIsLoaded)
{
    // A DC that no longer exists: nothing can be made compatible with it.
    HDC gone = CreateCompatibleDC(dc);
    DeleteDC(gone);
    ASSERT_EQ(LoadCardImages(window, gone, GetModuleHandleA(NULL)), 1);
    EXPECT_EQ(table.drawDC, nullptr);
    EXPECT_EQ(table.sourceDC, nullptr);
    EXPECT_EQ(table.offscreenBitmap, nullptr);
    EXPECT_EQ(table.maskBitmap, nullptr);
    EXPECT_EQ(table.cardBitmaps[0], nullptr);
    FreeCardImages();
    ExpectAllReleased({});
}

TEST_F(ImagesTest, EachSurfaceThatCannotBeMadeFailsTheLoadAndFreeLeavesNothing)
{
    // The surfaces are made in this order: drawDC, sourceDC, offscreenBitmap.
    int live = kwt::testing::GdiObjectsInUse();
    // The argument is how many creations succeed before one is refused. With 1, drawDC is made,
    // sourceDC is refused and offscreenBitmap is still made, so the load tries all three surfaces
    // before it reports failure.
    for (int refused = 0; refused < 3; ++refused) {
        kwt::testing::FailGdiObjectAfter(refused);
        EXPECT_EQ(LoadCardImages(window, dc, GetModuleHandleA(NULL)), 1) << refused;
        // Refusal is switched off again before the checks, so it cannot affect later creations.
        kwt::testing::FailGdiObjectAfter(-1);
        HGDIOBJ surfaces[] = {table.drawDC, table.sourceDC, table.offscreenBitmap};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(surfaces[i] == nullptr, i == refused) << i << " with " << refused;
        EXPECT_EQ(table.maskBitmap, nullptr) << "no bitmap is loaded after a failed surface";
        EXPECT_EQ(table.cardBitmaps[0], nullptr);
        std::vector<HGDIOBJ> handles = Handles();
        FreeCardImages();
        ExpectAllReleased(handles);
        EXPECT_EQ(kwt::testing::GdiObjectsInUse(), live) << refused;
    }

    // And a load that succeeds is released just as completely.
    ASSERT_EQ(LoadCardImages(window, dc, GetModuleHandleA(NULL)), 0);
    // Three surfaces, one mask and the card bitmaps; any further object left alive by the load
    // would break this sum.
    EXPECT_EQ(kwt::testing::GdiObjectsInUse(), live + 3 + 1 + CardBitmapCount);
    FreeCardImages();
    EXPECT_EQ(kwt::testing::GdiObjectsInUse(), live);
}

TEST_F(ImagesTest, FreeWithNothingLoadedDoesNothing)
{
    table = Table{};
    FreeCardImages();
    ExpectAllReleased({});
}

}  // namespace
