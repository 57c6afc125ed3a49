// The test seam's own answers (testing/testing.h, testing/controls.h,
// testing/help_windows.h): the windows and class styles it reports, the menu
// bar as the player works it, a window's pixels and pictures, and what each
// answers when there is nothing to find.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "testing/testing.h"
#include "testing/controls.h"
#include "testing/help_windows.h"

#include "support/scratch.h"

#include <algorithm>

namespace {

using kwt::testing::MenuItemState;

// The helpers are compared with what Win32 calls report or with values worked out by hand. Beside
// the answers for real windows, menus and pixels stand those for nothing found: false, zero,
// Missing or an empty result.
class Seam : public UserTest {};

bool Contains(const std::vector<HWND>& windows, HWND window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Children are listed by AllWindows but not by TopLevelWindows. The class style belongs to the
// window's class, and a destroyed window answers 0.
TEST_F(Seam, ListsWindowsAndTheirClassStyles)
{
    HWND frame = MakeFrame();
    HWND child = MakeChild(frame);
    EXPECT_TRUE(Contains(kwt::testing::AllWindows(), frame));
    EXPECT_TRUE(Contains(kwt::testing::AllWindows(), child));
    EXPECT_TRUE(Contains(kwt::testing::TopLevelWindows(), frame));
    EXPECT_FALSE(Contains(kwt::testing::TopLevelWindows(), child));
    EXPECT_EQ(UINT(CS_HREDRAW | CS_VREDRAW), kwt::testing::ClassStyle(frame));
    EXPECT_EQ(UINT(CS_DBLCLKS), kwt::testing::ClassStyle(child));
    DestroyWindow(frame);
    EXPECT_EQ(0u, kwt::testing::ClassStyle(frame));
    // Destroying the frame destroys its child too, so the child must leave the list without a call
    // of its own.
    EXPECT_FALSE(Contains(kwt::testing::AllWindows(), child));
}

TEST_F(Seam, WorksTheMenuBarAsThePlayerDoes)
{
    HMENU bar = CreateMenu();
    HMENU game = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(game, MF_STRING, 104, "&Deal"));
    ASSERT_TRUE(AppendMenuA(game, MF_STRING | MF_GRAYED, 105, "&Undo"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, (UINT_PTR)game, "&Game"));
    HWND frame = CreateWindowExA(0, kFrameClass, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 bar, nullptr, nullptr);
    Pump();
    ClearLog();
    // The log was just cleared, so the WM_INITMENUPOPUP counted next comes from this opening.
    ASSERT_TRUE(kwt::testing::OpenMenuPopup(frame, 0));
    EXPECT_EQ(1u, Messages(frame, {WM_INITMENUPOPUP}).size()) << "the popup is set up as it opens";
    // The bar holds a single popup, at position 0, so 1 is just past the end.
    EXPECT_FALSE(kwt::testing::OpenMenuPopup(frame, 1));
    EXPECT_FALSE(kwt::testing::OpenMenuPopup(frame, -1));

    struct Case {
        UINT command;
        MenuItemState state;
        std::vector<UINT> commands;  // what choosing it sends
    };
    // 105 was added greyed and 999 was never added, so neither may send a command.
    const Case cases[] = {
        {104, MenuItemState::Enabled, {104}},
        {105, MenuItemState::Greyed, {}},
        {999, MenuItemState::Missing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(c.state, kwt::testing::ShownMenuItemState(frame, 0, c.command));
        // Keeps a command sent for one case from being counted in the next.
        ClearLog();
        // False covers both greyed and missing items; ShownMenuItemState is what tells them apart.
        EXPECT_EQ(c.state == MenuItemState::Enabled, kwt::testing::TriggerMenuItem(frame, 0, c.command));
        Pump();
        std::vector<UINT> sent;
        // The low word of WM_COMMAND's wParam is the identifier of the chosen item.
        for (const Logged& entry : Entries(frame, WM_COMMAND)) sent.push_back(LOWORD(entry.wParam));
        EXPECT_EQ(c.commands, sent);
    }

    HWND plain = MakeFrame();  // no menu bar
    EXPECT_FALSE(kwt::testing::OpenMenuPopup(plain, 0));
    EXPECT_EQ(MenuItemState::Missing, kwt::testing::ShownMenuItemState(plain, 0, 104));
    EXPECT_FALSE(kwt::testing::TriggerMenuItem(plain, 0, 104));
}

TEST_F(Seam, ReadsAndSavesAWindowsPixels)
{
    HWND frame = MakeFrame();
    Pump();
    HDC dc = GetDC(frame);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT corner = {0, 0, 4, 4};
    FillRect(dc, &corner, brush);
    DeleteObject(brush);
    ReleaseDC(frame, dc);

    RECT client = {};
    GetClientRect(frame, &client);
    kwt::testing::Pixels pixels = kwt::testing::ReadWindowPixels(frame);
    ASSERT_EQ(client.right, pixels.width);
    ASSERT_EQ(client.bottom, pixels.height);
    // One value for each pixel, with no padding between rows. The cast comes first so that the
    // product is worked out in size_t.
    ASSERT_EQ(size_t(pixels.width) * pixels.height, pixels.pixels.size());
    // Alpha, red, green, blue from the top byte down: 10, 20, 30 are 0a, 14, 1e. A COLORREF holds
    // red in its lowest byte, so the order is turned round.
    EXPECT_EQ(0xff0a141eu, pixels.pixels[0]);

    kwt::support::ScratchDirectory scratch("seam", kwt::support::ScratchDirectory::Stay);
    EXPECT_TRUE(kwt::testing::SavePixels(pixels, scratch.File("shot.png")));
    // A PNG file begins with these four bytes.
    EXPECT_EQ("\x89PNG", kwt::support::ReadFile(scratch.File("shot.png")).substr(0, 4));
    EXPECT_FALSE(kwt::testing::SavePixels(pixels, scratch.File("no/such/folder/shot.png")));

    EXPECT_EQ(0, kwt::testing::ReadWindowPixels(nullptr).width);
    EXPECT_TRUE(kwt::testing::ReadWindowPixels(nullptr).pixels.empty());
}

TEST_F(Seam, DrawsOnPixelsOfItsOwnAndReadsBitmapsAndPictures)
{
    using kwt::testing::Pixels;
    const int scale = 2 * kwt::testing::ScaleOne;
    // Twice ScaleOne is two device pixels to a logical unit, so 72 becomes 144.
    EXPECT_EQ(144, kwt::testing::ToDevice(72, scale));
    EXPECT_EQ(0xff010203u, kwt::testing::DevicePixel(RGB(1, 2, 3)));
    // 8 x 6 = 48 opaque black pixels. The DC draws into this storage, which therefore has to
    // outlive it.
    Pixels pixels{8, 6, std::vector<uint32_t>(48, kwt::testing::DevicePixel(RGB(0, 0, 0)))};
    HDC dc = kwt::testing::CreatePixelsDC(pixels, scale);
    ASSERT_TRUE(dc);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    RECT logical = {0, 0, 1, 1};   // two device pixels each way at 2x
    FillRect(dc, &logical, brush);
    DeleteObject(brush);
    EXPECT_TRUE(kwt::testing::DeletePixelsDC(dc));
    // The index is row times width plus column. The filled unit covers device rows and columns 0
    // and 1, so (1, 1) is its last pixel and (2, 2) lies just outside.
    EXPECT_EQ(0xff010203u, pixels.pixels[1 * 8 + 1]);
    EXPECT_EQ(0xff000000u, pixels.pixels[2 * 8 + 2]);

    // No bits are given, so only the size is checked below, not the colours.
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    Pixels read = kwt::testing::BitmapPixels(bitmap);
    // A bitmap 3 wide holds more pixels when the program's scale is above one, hence ToDevice
    // instead of a plain 3.
    EXPECT_EQ(kwt::testing::ToDevice(3, kwt::testing::ProgramScale()), read.width);
    EXPECT_EQ(size_t(read.width) * read.height, read.pixels.size());
    DeleteObject(bitmap);
    EXPECT_TRUE(kwt::testing::BitmapPixels(nullptr).pixels.empty());

    kwt::support::ScratchDirectory scratch("seam", kwt::support::ScratchDirectory::Stay);
    ASSERT_TRUE(kwt::testing::SavePixels(pixels, scratch.File("small.png")));
    Pixels again = kwt::testing::ReadPicture(scratch.File("small.png"));
    // PNG loses nothing, so the values come back exactly.
    EXPECT_EQ(pixels.pixels, again.pixels);
    EXPECT_EQ(0, kwt::testing::ReadPicture(scratch.File("none.bmp")).width);
}

// The parts of a real bar are pressed by the options dialog's tests (tests/shell).
TEST_F(Seam, AWindowThatIsNoScrollBarHasNoParts)
{
    // A plain frame stands in for any window that is not a scroll bar; both parts come back with
    // no width and no height.
    HWND frame = MakeFrame();
    for (auto part : {kwt::testing::ScrollBarPart::Thumb, kwt::testing::ScrollBarPart::Trough}) {
        RECT none = kwt::testing::ScrollBarPartRect(frame, part);
        EXPECT_EQ(0, none.right - none.left);
        EXPECT_EQ(0, none.bottom - none.top);
    }
}

// Asking about a help window, or hiding one, must not bring it into being or fail when there is
// none.
TEST_F(Seam, NoHelpWindowBeforeHelpIsAskedFor)
{
    using kwt::testing::HelpWindow;
    for (HelpWindow which : {HelpWindow::Message, HelpWindow::Viewer}) {
        EXPECT_FALSE(kwt::testing::HelpWindowExists(which));
        EXPECT_FALSE(kwt::testing::HelpWindowShown(which));
        kwt::testing::HideHelpWindow(which);  // nothing to hide
    }
    EXPECT_EQ("", kwt::testing::HelpMessageText());
}

}  // namespace
