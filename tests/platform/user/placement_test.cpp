// Window placement, ShowWindow's commands, moving and sizing, the display's
// own changes, and system metrics.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "testing/testing.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace {

using Trail = std::vector<UINT>;

// Win32 calls are made on frames and children, and the outcome is read back through the Win32
// getters, the log of messages the windows received and the Qt widget behind the window. Most
// tests pump and then clear the log before the step under test, so that messages from creating a
// window are not counted. Where the platform decides a size, the expected value is worked out from
// the Qt screen, the frame margins or a system metric.
class Placement : public UserTest {};

// The outer rectangle in screen coordinates, frame included. The window must exist, as rect holds
// only what GetWindowRect writes.
RECT WindowRectOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

// Sets length as well, because SetWindowPlacement refuses a placement whose length is 0. The
// normal rectangle is given by its edges, so {30, 40, 330, 240} is 300 wide and 200 high.
WINDOWPLACEMENT MakePlacement(UINT showCmd, UINT flags, POINT min, POINT max, RECT normal)
{
    WINDOWPLACEMENT placement;
    placement.length = sizeof placement;
    placement.flags = flags;
    placement.showCmd = showCmd;
    placement.ptMinPosition = min;
    placement.ptMaxPosition = max;
    placement.rcNormalPosition = normal;
    return placement;
}

// One placement to set and read back, with the state the frame must then be in. A window minimized
// from maximized counts as iconic only; that it was maximized is kept in flags.
struct RoundTrip {
    UINT showCmd;
    UINT flags;
    // {-1, -1} is the Win32 value for a position that was never set. Rows with other points check
    // that those are kept as given, negative ones too.
    POINT min, max;
    bool zoomed, iconic;
};

// The row with WPF_RESTORETOMAXIMIZED needs two restores to reach the normal rectangle: iconic to
// zoomed, then zoomed to normal.
const RoundTrip kRoundTrips[] = {
    {SW_SHOWNORMAL, 0, {-1, -1}, {-1, -1}, false, false},
    {SW_SHOWMAXIMIZED, 0, {-1, -1}, {-1, -1}, true, false},
    {SW_SHOWMINIMIZED, 0, {-1, -1}, {-1, -1}, false, true},
    {SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, {3, 4}, {0, 0}, false, true},
    {SW_SHOWNORMAL, 0, {10, 700}, {-4, -4}, false, false},
};

// A fresh frame for each row keeps one row's state out of the next. The normal rectangle has to
// survive maximizing and minimizing, since restoring depends on it.
TEST_F(Placement, RoundTripsNormalMaximizedAndMinimized)
{
    const RECT normal = {30, 40, 330, 240};
    for (const RoundTrip& trip : kRoundTrips) {
        HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        WINDOWPLACEMENT set = MakePlacement(trip.showCmd, trip.flags, trip.min, trip.max, normal);
        ASSERT_TRUE(SetWindowPlacement(frame, &set));
        Pump();
        WINDOWPLACEMENT got = {};
        // GetWindowPlacement expects length to be filled in by the caller.
        got.length = sizeof got;
        ASSERT_TRUE(GetWindowPlacement(frame, &got));
        // Three UINTs, two POINTs and a RECT make 12 + 16 + 16 = 44 bytes, the size of the
        // structure on Win32.
        EXPECT_EQ(got.length, 44u);
        EXPECT_EQ(got.showCmd, trip.showCmd);
        EXPECT_EQ(got.flags, trip.flags);
        EXPECT_EQ(got.ptMinPosition.x, trip.min.x);
        EXPECT_EQ(got.ptMinPosition.y, trip.min.y);
        EXPECT_EQ(got.ptMaxPosition.x, trip.max.x);
        EXPECT_EQ(got.ptMaxPosition.y, trip.max.y);
        EXPECT_TRUE(SameRect(got.rcNormalPosition, normal));
        EXPECT_EQ(IsZoomed(frame) != FALSE, trip.zoomed);
        EXPECT_EQ(IsIconic(frame) != FALSE, trip.iconic);
        // Only a normal window stands at its normal rectangle; for a zoomed or iconic one it is
        // just remembered.
        if (trip.showCmd == SW_SHOWNORMAL) {
            EXPECT_TRUE(SameRect(WindowRectOf(frame), normal));
        }

        // Restoring goes back to the normal rectangle (or, for a window
        // minimized from maximized, to maximized).
        ShowWindow(frame, SW_RESTORE);
        Pump();
        if (trip.flags & WPF_RESTORETOMAXIMIZED) {
            EXPECT_TRUE(IsZoomed(frame));
            ShowWindow(frame, SW_RESTORE);
        }
        // After a second restore there is no Pump, so state and rectangle must be right as soon as
        // ShowWindow returns.
        EXPECT_FALSE(IsZoomed(frame) || IsIconic(frame));
        EXPECT_TRUE(SameRect(WindowRectOf(frame), normal));
        DestroyWindow(frame);
    }
}

// A refused call leaves the frame alone: still hidden although SW_SHOWNORMAL was asked for, and
// still 300 wide although the rectangle is 50 wide.
TEST_F(Placement, WrongLengthIsRefused)
{
    HWND frame = MakeFrame();
    WINDOWPLACEMENT set = MakePlacement(SW_SHOWNORMAL, 0, {-1, -1}, {-1, -1}, {0, 0, 50, 50});
    set.length = 0;
    EXPECT_FALSE(SetWindowPlacement(frame, &set));
    EXPECT_FALSE(IsWindowVisible(frame));
    RECT rect = WindowRectOf(frame);
    EXPECT_EQ(rect.right - rect.left, 300);
}

TEST_F(Placement, SetWindowPlacementOnAHiddenWindowRecordsAndShowsNothing)
{
    // The shell's start: a hidden frame created maximized, the saved placement
    // applied with show state 0, then shown with the saved command.
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 0, 0, 800, 800);
    ASSERT_TRUE(frame);
    // WS_MAXIMIZE alone makes the frame zoomed; without WS_VISIBLE it is not shown.
    EXPECT_TRUE(IsZoomed(frame));
    EXPECT_FALSE(IsWindowVisible(frame));
    const RECT normal = {50, 60, 450, 360};
    WINDOWPLACEMENT set = MakePlacement(SW_HIDE, 0, {-1, -1}, {-1, -1}, normal);
    ClearLog();
    ASSERT_TRUE(SetWindowPlacement(frame, &set));
    Pump();
    EXPECT_FALSE(IsWindowVisible(frame));
    // The Qt window is asked as well, since the Win32 state could say hidden while the display
    // shows something.
    EXPECT_FALSE(kwt::testing::WidgetOf(frame)->window()->isVisible());
    EXPECT_TRUE(Entries(frame, WM_SHOWWINDOW).empty());
    EXPECT_TRUE(Entries(frame, WM_PAINT).empty());
    WINDOWPLACEMENT got = {};
    got.length = sizeof got;
    GetWindowPlacement(frame, &got);
    // The frame is still maximized underneath, so that is reported and not the SW_HIDE that was
    // set.
    EXPECT_EQ(got.showCmd, (UINT)SW_SHOWMAXIMIZED);
    EXPECT_TRUE(SameRect(got.rcNormalPosition, normal));

    ShowWindow(frame, SW_SHOWNORMAL);
    Pump();
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_FALSE(IsZoomed(frame));
    EXPECT_TRUE(SameRect(WindowRectOf(frame), normal));
    // The log was last cleared before SetWindowPlacement, so this one message covers both calls.
    EXPECT_EQ(Entries(frame, WM_SHOWWINDOW).size(), 1u);

    // A hidden normal window moves to the rectangle, still hidden.
    HWND other = MakeFrame();
    ASSERT_TRUE(SetWindowPlacement(other, &set));
    EXPECT_FALSE(IsWindowVisible(other));
    EXPECT_TRUE(SameRect(WindowRectOf(other), normal));
}

// The state a hidden frame must be in after one command; activated says whether it took activation
// from another window.
struct ShowCase {
    int command;
    bool visible, zoomed, iconic, activated;
};

// Iconic rows are visible too, because IsWindowVisible goes by the window's visible state and not
// by what can be seen. SW_SHOWMINIMIZED and SW_MINIMIZE differ only in activation.
const ShowCase kShowCases[] = {
    {SW_SHOWNORMAL, true, false, false, true},     {SW_SHOWMINIMIZED, true, false, true, true},
    {SW_SHOWMAXIMIZED, true, true, false, true},   {SW_SHOWNOACTIVATE, true, false, false, false},
    {SW_SHOW, true, false, false, true},           {SW_MINIMIZE, true, false, true, false},
    {SW_SHOWMINNOACTIVE, true, false, true, false}, {SW_SHOWNA, true, false, false, false},
    {SW_RESTORE, true, false, false, true},        {SW_SHOWDEFAULT, true, false, false, true},
    {SW_FORCEMINIMIZE, true, false, true, false},  {SW_HIDE, false, false, false, false},
};

// ShowWindow returns whether the window was visible before the call, not whether the call worked.
TEST_F(Placement, ShowWindowCommands)
{
    // A place for activation to rest before each row, so that a frame found active got there by
    // its own command.
    HWND other = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 400, 100, 100);
    Pump();
    for (const ShowCase& show : kShowCases) {
        SetActiveWindow(other);
        HWND frame = MakeFrame();
        EXPECT_FALSE(ShowWindow(frame, show.command));   // it was hidden
        Pump();
        EXPECT_EQ(IsWindowVisible(frame) != FALSE, show.visible) << show.command;
        EXPECT_EQ(IsZoomed(frame) != FALSE, show.zoomed) << show.command;
        EXPECT_EQ(IsIconic(frame) != FALSE, show.iconic) << show.command;
        EXPECT_EQ(GetActiveWindow() == frame, show.activated) << show.command;
        // Called for its return value, which tells what the row's command left behind: false after
        // SW_HIDE, true after the others.
        EXPECT_EQ(ShowWindow(frame, SW_SHOWNA) != FALSE, show.visible) << show.command;
        DestroyWindow(frame);
    }
    // No such command. The window is visible, so a valid command would have returned TRUE.
    EXPECT_FALSE(ShowWindow(other, 99));
}

TEST_F(Placement, MaximizedFrameFillsTheWorkAreaAndReportsIt)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    ClearLog();
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    Pump();
    QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    RECT rect = WindowRectOf(frame);
    EXPECT_EQ(rect.left, work.left());
    EXPECT_EQ(rect.top, work.top());
    EXPECT_EQ(rect.right - rect.left, work.width());
    EXPECT_EQ(rect.bottom - rect.top, work.height());
    // Maximizing may bring several WM_SIZE messages as the display settles, so only the last has
    // to carry the final size.
    std::vector<Logged> sizes = Entries(frame, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, (WPARAM)SIZE_MAXIMIZED);
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_EQ(LOWORD(sizes.back().lParam), client.right);
    EXPECT_EQ(HIWORD(sizes.back().lParam), client.bottom);
    // What the display shows is what the window reports.
    EXPECT_EQ(kwt::testing::WidgetOf(frame)->size(), QSize(client.right, client.bottom));

    ClearLog();
    ShowWindow(frame, SW_MINIMIZE);
    // No Pump comes first: ShowWindow must have sent the WM_SIZE by the time it returns.
    sizes = Entries(frame, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, (WPARAM)SIZE_MINIMIZED);
    GetClientRect(frame, &client);
    EXPECT_TRUE(IsRectEmpty(&client));
}

// The child starts at (0, 0) with 100 by 80, and each call sends only what differs from the call
// before. Three calls thus make two messages.
TEST_F(Placement, MoveWindowSendsWhatChanged)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = MakeChild(frame, 1, WS_CHILD | WS_VISIBLE, 0, 0, 100, 80);
    Pump();
    ClearLog();
    MoveWindow(child, 10, 0, 100, 80, TRUE);   // moved only
    MoveWindow(child, 10, 0, 120, 80, TRUE);   // sized only
    MoveWindow(child, 10, 0, 120, 80, TRUE);   // nothing
    EXPECT_EQ(Messages(child, {WM_MOVE, WM_SIZE}), (Trail{WM_MOVE, WM_SIZE}));
    // For a child, WM_MOVE gives the position in the parent's client area, not on the screen.
    EXPECT_EQ(Entries(child, WM_MOVE).at(0).lParam, MAKELPARAM(10, 0));
    EXPECT_EQ(Entries(child, WM_SIZE).at(0).lParam, MAKELPARAM(120, 80));
    RECT rect = WindowRectOf(child);
    POINT corner = {10, 0};
    // Turns the child's corner into screen coordinates, which GetWindowRect reports and
    // WindowFromPoint expects.
    ClientToScreen(frame, &corner);
    EXPECT_EQ(rect.left, corner.x);
    EXPECT_EQ(rect.top, corner.y);
    EXPECT_EQ(kwt::testing::WidgetOf(child)->geometry(), QRect(10, 0, 120, 80));

    POINT point = {5, 6};
    ClientToScreen(child, &point);
    ScreenToClient(frame, &point);
    // The child lies at (10, 0) in the frame, so x is 5 + 10 = 15 and y stays 6.
    EXPECT_EQ(point.x, 15);
    EXPECT_EQ(point.y, 6);
    POINT points[1] = {{1, 1}};
    MapWindowPoints(child, frame, points, 1);
    // The same mapping in one call: 1 + 10 = 11.
    EXPECT_EQ(points[0].x, 11);
    EXPECT_EQ(WindowFromPoint(corner), child);

    // SWP_NOSIZE makes the two zeros count for nothing, so the child stays 120 by 80.
    SetWindowPos(child, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(kwt::testing::WidgetOf(child)->geometry(), QRect(20, 30, 120, 80));
    SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(child));
}

// A window whose surface cannot be had fails the call that asked for it and
// stays as it was; nothing ends the program. Child windows are not held to
// the screen's tracking size, so they reach the surface's own limit.
TEST_F(Placement, TooLargeForASurfaceFailsTheCallAndKeepsTheWindow)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The sizes strain different limits. 100000 x 100000 is more pixels than 32 bits can count,
    // and 60000 x 60000 is 3.6 billion, too many for a signed int. 2000000000 x 2 has one extreme
    // side. 40000 x 40000 is 1.6 billion, which fits an int, but at four bytes a pixel comes to
    // 6.4 billion bytes.
    struct Size { int width, height; } const sizes[] = {
        {100000, 100000}, {60000, 60000}, {2000000000, 2}, {40000, 40000},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // Cleared so that the error read below does not come from an earlier row.
        SetLastError(0);
        EXPECT_EQ(MakeChild(frame, 3, WS_CHILD | WS_VISIBLE, 0, 0, size.width, size.height), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));

        // An ordinary child made right after the failure shows that the frame still takes
        // children.
        HWND child = MakeChild(frame, 4, WS_CHILD | WS_VISIBLE, 5, 6, 100, 80);
        ASSERT_NE(child, nullptr);
        RECT before = WindowRectOf(child);
        Pump();
        ClearLog();
        EXPECT_FALSE(MoveWindow(child, 5, 6, size.width, size.height, TRUE));
        EXPECT_FALSE(SetWindowPos(child, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_TRUE(SameRect(WindowRectOf(child), before));
        // A WM_SIZE here would tell the window of a size it never got.
        EXPECT_EQ(Messages(child, {WM_MOVE, WM_SIZE}), Trail{});
        RECT client;
        GetClientRect(child, &client);
        EXPECT_EQ(client.right, 100);
        EXPECT_EQ(client.bottom, 80);
        // The window still draws.
        HDC dc = GetDC(child);
        // (99, 79) is the last pixel of a 100 by 80 client area, so the old surface must still be
        // there in full. SetPixel returns -1 when it fails.
        EXPECT_TRUE(SetPixel(dc, 99, 79, RGB(1, 2, 3)) != (COLORREF)-1);
        EXPECT_EQ(GetPixel(dc, 99, 79), RGB(1, 2, 3));
        ReleaseDC(child, dc);
        DestroyWindow(child);
    }
    EXPECT_TRUE(MoveWindow(frame, 10, 20, 320, 220, TRUE));   // a size that can be had still works
}

// Changes made on the Qt side, without a Win32 call, have to turn up as Win32 state and messages.
TEST_F(Placement, TheDisplaysOwnChangesReachTheWindow)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200);
    Pump();
    ClearLog();
    QWidget* top = kwt::testing::WidgetOf(frame)->window();
    // Qt's resize leaves out the platform's frame, so 400 becomes the client width and not the
    // outer one.
    top->resize(400, 250);   // as a window manager resizes a window
    Pump();
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_EQ(QSize(client.right, client.bottom), kwt::testing::WidgetOf(frame)->size());
    EXPECT_EQ(client.right, 400);
    ASSERT_FALSE(Entries(frame, WM_SIZE).empty());
    EXPECT_EQ(Entries(frame, WM_SIZE).back().lParam, MAKELPARAM(client.right, client.bottom));
    WINDOWPLACEMENT got = {};
    got.length = sizeof got;
    GetWindowPlacement(frame, &got);
    // The normal rectangle follows a resize of a normal window; otherwise a later restore would
    // bring back the size from creation.
    EXPECT_EQ(got.rcNormalPosition.right - got.rcNormalPosition.left, WindowRectOf(frame).right - WindowRectOf(frame).left);

    ClearLog();
    top->setWindowState(Qt::WindowMaximized);   // the maximize button
    Pump();
    EXPECT_TRUE(IsZoomed(frame));
    ASSERT_FALSE(Entries(frame, WM_SIZE).empty());
    EXPECT_EQ(Entries(frame, WM_SIZE).back().wParam, (WPARAM)SIZE_MAXIMIZED);
    GetWindowPlacement(frame, &got);
    QMargins margins = top->windowHandle()->frameMargins();
    // The outer width from before maximizing: with side margins of 4 each it would be 400 + 4 + 4
    // = 408.
    EXPECT_EQ(got.rcNormalPosition.right - got.rcNormalPosition.left, 400 + margins.left() + margins.right());   // kept for restoring
}

TEST_F(Placement, MenuBarAndCaptionHaveTheirRealHeights)
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 100, "E&xit");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)popup, "&Game");
    HWND frame = CreateWindowExA(0, kFrameClass, "Menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 bar, nullptr, nullptr);
    ASSERT_TRUE(frame);
    Pump();
    EXPECT_EQ(GetMenu(frame), bar);
    RECT client, window;
    GetClientRect(frame, &client);
    GetWindowRect(frame, &window);
    QWidget* top = kwt::testing::WidgetOf(frame)->window();
    auto* menuBar = top->findChild<QMenuBar*>();
    ASSERT_TRUE(menuBar);
    int menuHeight = GetSystemMetrics(SM_CYMENU);
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(menuBar->height(), menuHeight);
    QMargins frameMargins = top->windowHandle()->frameMargins();
    // Outer height less client height leaves the caption and borders, which Qt counts as margins,
    // and the menu bar. Margins of 30 and 4 with a menu of 22 would make 56.
    EXPECT_EQ(window.bottom - window.top - client.bottom, frameMargins.top() + frameMargins.bottom() + menuHeight);
    EXPECT_EQ(kwt::testing::WidgetOf(frame)->geometry().top(), menuHeight);

    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), QGuiApplication::primaryScreen()->virtualGeometry().width());
    // An index that names no metric gives 0.
    EXPECT_EQ(GetSystemMetrics(9999), 0);

    // Taking the menu away gives its height to the client area.
    ClearLog();
    // The outer size stays, so the client area grows, and without a Pump it must have done so when
    // SetMenu returns.
    SetMenu(frame, nullptr);
    RECT after;
    GetClientRect(frame, &after);
    EXPECT_EQ(after.bottom, client.bottom + menuHeight);
    EXPECT_EQ(Entries(frame, WM_SIZE).size(), 1u);
    // SetMenu does not destroy the menu it replaces, so the bar is freed here, and its popup with
    // it.
    DestroyMenu(bar);
}

// Read before a window is shown (a program lays out its table while its
// first window is being created) and after, they are the same numbers.
TEST_F(Placement, FrameMetricsKeepTheirValuesAcrossShowingAWindow)
{
    const int indices[] = {SM_CYCAPTION, SM_CYSMCAPTION, SM_CXSIZE, SM_CYMENU, SM_CXFRAME, SM_CYFRAME,
                           SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYMIN, SM_CYMINTRACK};
    // Read before this test makes a window, since a platform may tell its frame margins only once
    // a window is shown.
    std::vector<int> before;
    for (int index : indices) before.push_back(GetSystemMetrics(index));
    HWND frame = MakeFrame();
    ShowWindow(frame, SW_SHOWNORMAL);
    Pump();
    // Without a real frame the comparisons below would prove little.
    ASSERT_FALSE(kwt::testing::WidgetOf(frame)->window()->windowHandle()->frameMargins().isNull());
    for (size_t i = 0; i < std::size(indices); ++i)
        EXPECT_EQ(GetSystemMetrics(indices[i]), before[i]) << "metric " << indices[i];
    // The side border is the frame the platform draws.
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), kwt::testing::WidgetOf(frame)->window()->windowHandle()->frameMargins().left());
}

}   // namespace
