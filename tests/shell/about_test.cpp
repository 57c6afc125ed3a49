// The about box and the splash window.
#include "program.h"

#include "shell/about.h"
#include "shell/main.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

// Runs the test game's whole program and examines two windows it puts up, the modal about box and
// the splash. Each fixture test resets the game, starts the program and pumps messages until idle
// before it looks at a window, and the teardown stops the program while the scratch directory, a
// member, still exists. Dialog checks run in a callback handed to RunModal, because the call that
// shows the box does not return while it is open. The colour count is also tested alone, without a
// program.
class About : public ::testing::Test {
protected:
    void SetUp() override { ResetTestGame(); }
    void TearDown() override { StopTestProgram(); }
    ScratchDirectory directory;
};

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST_F(About, ShowsTheGameItsVersionAndTheSystem)
{
    // A zero result means the program started. The assertion ends the test at once otherwise, as
    // nothing after it makes sense without a frame.
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    HWND frame = Frame();
    HWND seen = RunModal([&] { SendMessageA(frame, WM_COMMAND, CommandAbout, 0); },
                         [&](HWND dialog) {
                             char title[128] = "";
                             GetWindowTextA(dialog, title, sizeof title);
                             EXPECT_STREQ("About Kestrel's Test Patience", title);
                             EXPECT_EQ(frame, GetWindow(dialog, GW_OWNER));
                             EXPECT_EQ("Version 1.1", ItemText(dialog, AboutVersionTextId));

                             HDC screen = GetDC(NULL);
                             // The depth is planes times bits per pixel, so 1 plane of 32 bits and
                             // 4 planes of 8 bits both give 32.
                             int bits = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
                             ReleaseDC(NULL, screen);
                             EXPECT_EQ(std::to_string(1ULL << bits) + " Colors", ItemText(dialog, AboutColoursTextId));

                             MEMORYSTATUS memory = {};
                             memory.dwLength = sizeof memory;
                             GlobalMemoryStatus(&memory);
                             std::string free = ItemText(dialog, AboutMemoryTextId);
                             // The suffix " KB Free" is eight characters long. A shorter text
                             // would make size() - 8 wrap around and substr throw, so the length
                             // is asserted first.
                             ASSERT_GT(free.size(), 8u);
                             EXPECT_EQ(" KB Free", free.substr(free.size() - 8));
                             double shown = strtod(free.c_str(), NULL);
                             double now = (double)(memory.dwAvailVirtual / 1024);
                             // Free memory moves between the dialog's reading and this one, so the
                             // match is loose: 5 percent plus 1024 KB. With 1,000,000 KB free now,
                             // the shown figure may differ by 51,024 KB.
                             EXPECT_NEAR(now, shown, now * 0.05 + 1024);

                             EXPECT_EQ(sizeof(void*) == 8 ? "(64-Bit Version)" : "(32-Bit Version)",
                                       ItemText(dialog, AboutBuildTextId));
                         },
                         0, IDOK);
    EXPECT_TRUE(seen != NULL);
    // The handle outlives the dialog, so it can still be asked whether the window was destroyed.
    EXPECT_FALSE(IsWindow(seen));
}

TEST_F(About, OkClosesIt)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    // The closing command given here is IDCANCEL, unlike the OK that Enter stands for, and
    // ModalClosedByTest tells whether the key or the harness ended the dialog.
    HWND seen = RunModal([&] { ShowAbout(Frame()); }, [&](HWND dialog) { PressKey(dialog, VK_RETURN); }, 300, IDCANCEL);
    ASSERT_TRUE(seen != NULL);
    EXPECT_FALSE(ModalClosedByTest());
}

TEST_F(About, EscapeClosesItLikeOk)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    HWND seen = RunModal([&] { ShowAbout(Frame()); }, [&](HWND dialog) { PressKey(dialog, VK_ESCAPE); }, 300, IDOK);
    ASSERT_TRUE(seen != NULL);
    EXPECT_FALSE(ModalClosedByTest());
    EXPECT_FALSE(IsWindow(seen));
}

TEST(ColourCount, IsTwoToThePowerOfTheColourBitsCountedIn64Bits)
{
    // The row of 4 planes and 1 bit shows that both factors count. At 32 bits the result,
    // 4294967296, no longer fits 32 bits, and a depth of 0 gives two to the power 0, which is 1.
    struct { int planes, bits; const char* text; } const cases[] = {
        {1, 1, "2 Colors"},
        {1, 4, "16 Colors"},
        {4, 1, "16 Colors"},
        {1, 8, "256 Colors"},
        {1, 16, "65536 Colors"},
        {1, 24, "16777216 Colors"},
        {1, 32, "4294967296 Colors"},
        {0, 0, "1 Colors"},
    };
    for (const auto& c : cases) {
        char text[64] = "";
        FormatColourCount(c.planes, c.bits, text, sizeof text);
        EXPECT_STREQ(c.text, text) << c.planes << " x " << c.bits;
    }
}

// ---- Splash ----

void ExpectCentredSplash()
{
    // The assertion below leaves only this helper when there is no splash; the calling test goes
    // on.
    HWND splash = FindSplash();
    ASSERT_TRUE(splash != NULL);
    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_FALSE(IsWindowEnabled(splash));
    EXPECT_EQ(Frame(), GetWindow(splash, GW_OWNER));
    RECT rect = {};
    GetWindowRect(splash, &rect);
    EXPECT_EQ(359, rect.right - rect.left);
    EXPECT_EQ(216, rect.bottom - rect.top);
    // The division drops the half pixel: on a screen 1024 wide, (1024 - 359) / 2 is 332.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 359) / 2, rect.left);
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - 216) / 2, rect.top);
}

TEST_F(About, SplashIsCentredOnTheScreenAndGoesAfterOneAndAHalfSeconds)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    // The clock is read after the start has returned, so the time measured can fall a little short
    // of the splash's full life. The bound of 1450 instead of 1500 allows for that.
    DWORD shown = GetTickCount();
    PumpUntilIdle();
    ExpectCentredSplash();
    // Everything queued at the start has run and the splash stays; it goes
    // by its timer (a late timer only keeps it longer), not before a second
    // and a half, which also says it was there a second after it showed.
    EXPECT_TRUE(PumpUntil([] { return FindSplash() == NULL; })) << "the splash goes by itself";
    DWORD gone = GetTickCount() - shown;
    EXPECT_GE(gone, 1450u);
    EXPECT_TRUE(IsWindowVisible(Frame()));
}

TEST_F(About, SplashIsCentredOnTheScreenAlsoWhenTheFrameIsNotMaximized)
{
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    // This must be written before the start, which reads it. Show state 1 is a normal window, and
    // its 290 x 190 rectangle near the corner would put a splash centred on the frame somewhere
    // else than one centred on the screen.
    WritePrivateProfileStringA("Configuration", "Window", "0 1 -1 -1 -1 -1 10 10 300 200", path.c_str());
    ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
    PumpUntilIdle();
    ASSERT_FALSE(IsZoomed(Frame()));
    ExpectCentredSplash();
}

TEST_F(About, SplashShowsThePicture)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    HWND splash = FindSplash();
    ASSERT_TRUE(splash != NULL);
    HBITMAP picture = LoadBitmapA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(SplashBitmapId));
    HDC source = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(source, picture);
    HDC dc = GetDC(splash);
    int differing = 0;
    // A grid of 10 rows and 12 columns, 120 pixels in all, is compared with the bitmap resource.
    for (int y = 5; y < 216; y += 23)
        for (int x = 7; x < 359; x += 31) differing += GetPixel(dc, x, y) != GetPixel(source, x, y);
    EXPECT_EQ(0, differing);
    ReleaseDC(splash, dc);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(picture);
}

TEST_F(About, ClickingTheSplashDoesNothing)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    HWND splash = FindSplash();
    ASSERT_TRUE(splash != NULL);
    PressAt(splash, 100, 100);
    ReleaseAt(splash, 100, 100);
    PumpUntilIdle();
    EXPECT_EQ(splash, FindSplash());
    // The click must not reach the game through the splash either.
    EXPECT_EQ(0, testGame.Count("GameLButtonDown"));
}

TEST_F(About, WithoutASplashPictureTheProgramRunsWithoutASplash)
{
    // The instance decides which resources are found, so the program is started here through
    // InitApplication with a module that has no splash bitmap.
    ASSERT_EQ(0, InitApplication(NoSplashInstance(), NULL, SW_SHOWDEFAULT));
    PumpUntilIdle();
    EXPECT_EQ(NULL, FindSplash());
    EXPECT_TRUE(IsWindowVisible(Frame()));
    EXPECT_TRUE(IsWindowVisible(TableWindow()));
}

}  // namespace
