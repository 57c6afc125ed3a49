// The shell's program in a real X server with a window manager (openbox), in
// process: what becomes of its windows once the window manager has them.
//
//  - A saved minimized state opens the frame minimized, and it stays so once
//    the window manager has done all it was asked; restored, it has the
//    saved normal rectangle.
//  - Restoring after a maximized start gives exactly the saved normal
//    rectangle, on the screen as in the layer.
//  - A rectangle larger than the screen is cut to the largest size a
//    top-level window can have (the virtual screen and its sizing border).
//  - The options dialog and the about box lie with their client area at the
//    template's place in the owner's client area, their frame on the work
//    area, the same in every run.
//  - The options dialog's focused control shows its focus.
//  - The depth of the screen is what GetDeviceCaps reports.
//  - F10 and a lone Alt highlight the menu bar's first menu (and open
//    none); the arrow keys move along the bar and Esc leaves it.
//
// Every start is repeated, so that a race with the window manager shows.
// Usage: desktop_e2e, under run-under-xvfb (which gives each test an X
// server of its own).
#include "e2e/desk.h"
#include "e2e/native_window.h"
#include "e2e/wait.h"
#include "e2e/xclient.h"
#include "support/program.h"
#include "support/scratch.h"
#include "support/window_system.h"
#include "test_game.h"

#include "shell/about.h"
#include "shell/game.h"
#include "shell/main.h"

#include "testing/testing.h"
#include "user/user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace kwt::support;

constexpr int kStarts = 4;

// Runs the program's queue and lets the display work until the condition holds.
::testing::AssertionResult WaitFor(const std::function<bool()>& condition, const std::string& what)
{
    return kwt::e2e::WaitUntil(what, [&] {
        kwt::testing::PumpUntilIdle();
        return condition();
    });
}

// The window manager has handled every request made before: a window shown
// now without taking the focus has been given its frame (openbox works
// through its requests in order).
::testing::AssertionResult WindowManagerCaughtUp()
{
    QWidget probe(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    probe.setAttribute(Qt::WA_ShowWithoutActivating);
    probe.setGeometry(QGuiApplication::primaryScreen()->geometry().right() - 40, 0, 20, 20);
    probe.show();
    return WaitFor([&] { return probe.windowHandle() && !probe.windowHandle()->frameMargins().isNull(); },
                   "the window manager to frame a window shown last");
}

// The native window's frame and client area on the screen, as the X server has them.
struct NativeGeometry {
    RECT frame, client;
};

NativeGeometry OnTheScreen(HWND window)
{
    // The native window's: a widget keeps the frame it last heard of with a
    // move or a resize, and a window brought back as it was hears of none.
    QWindow* top = kwt::testing::WidgetOf(window)->window()->windowHandle();
    const QRect frame = top->frameGeometry(), client = top->geometry();
    return NativeGeometry{RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()},
                          RECT{client.left(), client.top(), client.left() + client.width(),
                               client.top() + client.height()}};
}

std::string Text(const RECT& rect)
{
    // Appended: GCC 12 at -O3 misreads "literal" + a temporary string (-Wrestrict).
    std::string text("(");
    text.append(std::to_string(rect.left)).append(",").append(std::to_string(rect.top));
    text.append(")-(").append(std::to_string(rect.right)).append(",").append(std::to_string(rect.bottom));
    return text.append(")");
}

void SaveWindow(const char* value)
{
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    WritePrivateProfileStringA("Configuration", "Window", value, path.c_str());
}

RECT WindowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "meant to run under run-under-xvfb";
    }
    void TearDown() override { Stop(); }

    static void Stop()
    {
        testGame.confirmQuitResult = 1;
        StopProgram();
    }

    // One start of the program with the given saved placement; fails the
    // test when the frame is not on the screen in time.
    void Start(const char* saved, int showCommand = SW_SHOWDEFAULT)
    {
        Stop();
        ResetTestGame();
        if (saved) SaveWindow(saved);
        ASSERT_EQ(0, StartProgram(showCommand));
        ASSERT_TRUE(WaitFor(
            [] {
                return (NativeWindowOf(Frame()) && NativeWindowOf(Frame())->isExposed()) || kwt::e2e::Iconic(Frame());
            },
            "the frame on the screen or iconified"));
    }

    static ::testing::AssertionResult FrameActiveWithTheKeyboard()
    {
        return WaitFor(
            [] { return GetActiveWindow() == Frame() && QGuiApplication::focusWindow() == NativeWindowOf(Frame()); },
            "the frame active with the keyboard");
    }

    kwt::support::ScratchDirectory directory{"desktop"};
};

TEST_F(Desktop, SavedMinimizedStateOpensMinimizedAndStaysSo)
{
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Start("0 2 -1 -1 -1 -1 40 30 440 330");
        ASSERT_TRUE(WaitFor([] { return kwt::e2e::Iconic(Frame()); }, "the frame iconified by the window manager"));
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        EXPECT_TRUE(IsIconic(Frame()));
        EXPECT_TRUE(kwt::e2e::Iconic(Frame())) << kwt::e2e::Property(Frame(), "WM_STATE");

        // The frame was made maximized (the shell's style) and then
        // minimized: restoring it maximizes it, as on Win32, and it comes
        // back at the maximized size alone (a window manager asked to
        // unmaximize it on the way shows it normal for a moment, and the
        // program, if it looks then, takes that for a restore); restoring
        // that gives the saved rectangle.
        kwt::e2e::XClient watcher;
        ASSERT_TRUE(watcher.Connected());
        const uint32_t native = uint32_t(std::stoul(kwt::support::NativeWindowId(Frame())));
        watcher.WatchSizes(native);
        ShowWindow(Frame(), SW_RESTORE);
        ASSERT_TRUE(WaitFor([] { return !kwt::e2e::Iconic(Frame()) && kwt::e2e::Maximized(Frame()); },
                            "the frame restored to maximized on the screen"));
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        const RECT client = OnTheScreen(Frame()).client;
        const std::string maximized = std::to_string(native) + " " + std::to_string(client.right - client.left) +
                                      "x" + std::to_string(client.bottom - client.top);
        for (const std::string& size : watcher.SizesGiven()) EXPECT_EQ(maximized, size) << "on the way back";
        EXPECT_FALSE(IsIconic(Frame()));
        EXPECT_TRUE(IsZoomed(Frame()));
        EXPECT_EQ(Text(OnTheScreen(Frame()).frame), Text(WindowRect(Frame())));
        ShowWindow(Frame(), SW_RESTORE);
        ASSERT_TRUE(WaitFor([] { return !kwt::e2e::Maximized(Frame()); }, "the frame restored on the screen"));
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        EXPECT_EQ(Text(RECT{40, 30, 440, 330}), Text(WindowRect(Frame())));
        EXPECT_EQ(Text(RECT{40, 30, 440, 330}), Text(OnTheScreen(Frame()).frame));
    }
}

TEST_F(Desktop, RestoringAfterAMaximizedStartGivesTheSavedRectangle)
{
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Start("0 3 -1 -1 -1 -1 60 50 460 350");
        ASSERT_TRUE(WaitFor([] { return kwt::e2e::Maximized(Frame()) && IsZoomed(Frame()); },
                            "the frame maximized by the window manager"));
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        ShowWindow(Frame(), SW_RESTORE);
        ASSERT_TRUE(WaitFor([] { return !kwt::e2e::Maximized(Frame()); }, "the frame restored by the window manager"));
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        EXPECT_FALSE(IsZoomed(Frame()));
        EXPECT_EQ(Text(RECT{60, 50, 460, 350}), Text(WindowRect(Frame())));
        EXPECT_EQ(Text(RECT{60, 50, 460, 350}), Text(OnTheScreen(Frame()).frame));
        RECT client = {}, table = {};
        GetClientRect(Frame(), &client);
        GetClientRect(TableWindow(), &table);
        EXPECT_EQ(Text(client), Text(table));
    }
}

TEST_F(Desktop, ARectangleLargerThanTheScreenIsCutToTheLargestWindow)
{
    const LONG width = GetSystemMetrics(SM_CXMAXTRACK), height = GetSystemMetrics(SM_CYMAXTRACK);
    ASSERT_GT(width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    ASSERT_LT(width, 8000);
    const RECT expected = {-1, -1, -1 + width, -1 + height};
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        // A saved placement that large counts as none: the frame opens
        // maximized, and is then given the rectangle by its placement.
        Start("0 1 -1 -1 -1 -1 -1 -1 7999 5999");
        ASSERT_TRUE(WaitFor([] { return kwt::e2e::Maximized(Frame()) && GetActiveWindow() == Frame(); },
                            "the frame maximized and active"));
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        ASSERT_TRUE(GetWindowPlacement(Frame(), &placement));
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = RECT{-1, -1, 7999, 5999};
        ASSERT_TRUE(SetWindowPlacement(Frame(), &placement));
        ASSERT_TRUE(WaitFor([] { return !kwt::e2e::Maximized(Frame()); }, "the frame restored by the window manager"));
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        EXPECT_EQ(Text(expected), Text(WindowRect(Frame())));
        EXPECT_EQ(Text(expected), Text(OnTheScreen(Frame()).frame));
        ASSERT_TRUE(GetWindowPlacement(Frame(), &placement));
        EXPECT_EQ(Text(expected), Text(placement.rcNormalPosition));
        // Moved and sized as large again, it keeps the largest size.
        ASSERT_TRUE(MoveWindow(Frame(), 10, 20, 9000, 7000, TRUE));
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        EXPECT_EQ(Text(RECT{10, 20, 10 + width, 20 + height}), Text(WindowRect(Frame())));
    }
}

// Opens a dialog of the program and checks, once the window manager has
// framed it, that its client area is at the template's place in the
// owner's client area (0,0 for both of the shell's dialogs), moved only as
// far as keeps its frame on the work area, and that the layer reports the
// place the screen shows.
void ExpectDialogAtItsPlace(const std::function<void()>& opener, HWND owner)
{
    bool seen = false;
    RunModal(opener,
             [&](HWND dialog) {
                 seen = true;
                 ASSERT_TRUE(WaitFor(
                     [&] {
                         return NativeWindowOf(dialog) && !NativeWindowOf(dialog)->frameMargins().isNull() &&
                                NativeWindowOf(dialog)->isExposed();
                     },
                     "the dialog framed on the screen"));
                 ASSERT_TRUE(WindowManagerCaughtUp());
                 kwt::testing::PumpUntilIdle();
                 const NativeGeometry screen = OnTheScreen(dialog);
                 POINT origin = {0, 0};
                 ClientToScreen(owner, &origin);
                 const RECT work = kwt::user::WorkArea();
                 const LONG left = std::max(origin.x, work.left + (screen.client.left - screen.frame.left));
                 const LONG top = std::max(origin.y, work.top + (screen.client.top - screen.frame.top));
                 EXPECT_EQ(left, screen.client.left);
                 EXPECT_EQ(top, screen.client.top);
                 EXPECT_GE(screen.frame.left, work.left);
                 EXPECT_GE(screen.frame.top, work.top);
                 EXPECT_EQ(Text(screen.frame), Text(WindowRect(dialog)));
                 POINT client = {0, 0};
                 ClientToScreen(dialog, &client);
                 EXPECT_EQ(screen.client.left, client.x);
                 EXPECT_EQ(screen.client.top, client.y);
             },
             0, IDCANCEL);
    EXPECT_TRUE(seen) << "the dialog did not open";
}

TEST_F(Desktop, DialogsLieAtTheirTemplatePlaceInEveryRun)
{
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Start(nullptr);
        ASSERT_TRUE(WaitFor([] { return kwt::e2e::Maximized(Frame()) && GetActiveWindow() == Frame(); },
                            "the frame maximized and active"));
        {
            SCOPED_TRACE("the options dialog");
            ExpectDialogAtItsPlace([] { ShowOptions(TableWindow()); }, TableWindow());
        }
        {
            SCOPED_TRACE("the about box");
            ExpectDialogAtItsPlace([] { ShowAbout(Frame()); }, Frame());
        }
    }
}

// In the options dialog the control with the keyboard shows it once the
// window manager has activated the dialog: the speed bar at the start, the
// colour list after Tab (the real key).
TEST_F(Desktop, TheOptionsDialogShowsWhichControlHasTheKeyboard)
{
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Start(nullptr);
        ASSERT_TRUE(WaitFor([] { return GetActiveWindow() == Frame(); }, "the frame active"));
        bool seen = false;
        RunModal([] { ShowOptions(TableWindow()); },
                 [&](HWND dialog) {
                     seen = true;
                     QWidget* bar = kwt::testing::WidgetOf(GetDlgItem(dialog, 100));
                     QWidget* list = kwt::testing::WidgetOf(GetDlgItem(dialog, 102));
                     ASSERT_TRUE(bar && list);
                     ASSERT_TRUE(WaitFor([&] { return bar->hasFocus(); }, "the speed bar with the keyboard"));
                     const QImage barFocused = bar->grab().toImage(), listPlain = list->grab().toImage();
                     kwt::e2e::Run("xdotool key Tab");
                     ASSERT_TRUE(WaitFor([&] { return list->hasFocus(); }, "the colour list with the keyboard after Tab"));
                     EXPECT_NE(bar->grab().toImage(), barFocused) << "the speed bar did not show its focus";
                     EXPECT_NE(list->grab().toImage(), listPlain) << "the colour list does not show its focus";
                 },
                 0, IDCANCEL);
        EXPECT_TRUE(seen) << "the options dialog did not open";
    }
}

QMenuBar* MenuBarOf(HWND window)
{
    return kwt::testing::WidgetOf(window)->window()->findChild<QMenuBar*>();
}

// The menu bar's highlighted menu, by its index; -1 for none.
int Highlighted(QMenuBar* bar)
{
    return bar->activeAction() ? (int)bar->actions().indexOf(bar->activeAction()) : -1;
}

TEST_F(Desktop, F10AndALoneAltHighlightTheFirstMenu)
{
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Start("0 1 -1 -1 -1 -1 40 30 640 480");
        ASSERT_TRUE(FrameActiveWithTheKeyboard());
        QMenuBar* bar = MenuBarOf(Frame());
        ASSERT_TRUE(bar);
        ASSERT_GE(bar->actions().size(), 2);
        for (const char* key : {"alt", "F10"}) {
            SCOPED_TRACE(key);
            kwt::e2e::Run(std::string("xdotool key ") + key);
            ASSERT_TRUE(WaitFor([&] { return Highlighted(bar) == 0; }, std::string("the first menu highlighted after ") + key));
            EXPECT_FALSE(QApplication::activePopupWidget()) << "a menu opened; the bar is only highlighted";
            kwt::e2e::Run("xdotool key Right");
            EXPECT_TRUE(WaitFor([&] { return Highlighted(bar) == 1; }, "the second menu highlighted after Right"));
            kwt::e2e::Run("xdotool key Left");
            EXPECT_TRUE(WaitFor([&] { return Highlighted(bar) == 0; }, "the first menu highlighted after Left"));
            kwt::e2e::Run("xdotool key Down");
            EXPECT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, "the first menu open after Down"));
            kwt::e2e::Run("xdotool key Escape");
            EXPECT_TRUE(WaitFor([&] { return !QApplication::activePopupWidget() && Highlighted(bar) == 0; },
                                "the menu closed and the first one still highlighted after Esc"))
                << "highlighted " << Highlighted(bar) << ", open menu " << QApplication::activePopupWidget();
            kwt::e2e::Run("xdotool key Escape");
            EXPECT_TRUE(WaitFor([&] { return Highlighted(bar) == -1; }, "no menu highlighted after Esc"));
            // The keyboard is back with the window that had the focus.
            EXPECT_EQ(QApplication::focusWidget(), kwt::testing::WidgetOf(GetFocus()));
        }
        // Alt with another key between its press and its release is a
        // shortcut, not the way into the bar: once the window manager has
        // seen the keys and the program has handled them, nothing is
        // highlighted.
        kwt::e2e::Run("xdotool key alt+z");
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::testing::PumpUntilIdle();
        EXPECT_EQ(-1, Highlighted(bar));
    }
}

// The depth the X server was started with (run-under-xvfb --screen WxHxD,
// passed on as KWT_SCREEN_DEPTH) is what the display's DCs report, and what
// the about box counts its colours from.
TEST_F(Desktop, DeviceCapsReportTheScreensDepth)
{
    const char* depth = getenv("KWT_SCREEN_DEPTH");
    if (!depth) GTEST_SKIP() << "run by the depth tests, which name the screen's depth";
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(screen);
    // A 24-bit display keeps its pixels in 32 bits: Win32 says 32 for it.
    EXPECT_EQ(atoi(depth) == 24 ? 32 : atoi(depth), GetDeviceCaps(screen, BITSPIXEL));
    EXPECT_EQ(1, GetDeviceCaps(screen, PLANES));
    ReleaseDC(nullptr, screen);
}

// A posted WM_SYSCOMMAND SC_SIZE sizes the frame from the keyboard, as
// Win32's sizing loop does: the window manager takes the arrow keys until
// Enter. SC_MOVE moves it the same way.
TEST_F(Desktop, PostedScSizeAndScMoveTakeTheArrowKeys)
{
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        Start("0 1 -1 -1 -1 -1 40 30 640 480");
        ASSERT_TRUE(FrameActiveWithTheKeyboard());
        ASSERT_TRUE(WindowManagerCaughtUp());
        RECT before;
        GetWindowRect(Frame(), &before);
        PostMessageA(Frame(), WM_SYSCOMMAND, SC_SIZE, 0);
        kwt::testing::PumpUntilIdle();
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::e2e::Run("xdotool key Right Right Right Right Return");
        EXPECT_TRUE(WaitFor([&] {
            RECT now;
            GetWindowRect(Frame(), &now);
            return now.right - now.left > before.right - before.left && now.left == before.left;
        }, "the frame wider by the keys"));

        GetWindowRect(Frame(), &before);
        PostMessageA(Frame(), WM_SYSCOMMAND, SC_MOVE, 0);
        kwt::testing::PumpUntilIdle();
        ASSERT_TRUE(WindowManagerCaughtUp());
        kwt::e2e::Run("xdotool key Down Down Down Down Return");
        EXPECT_TRUE(WaitFor([&] {
            RECT now;
            GetWindowRect(Frame(), &now);
            return now.top > before.top && now.right - now.left == before.right - before.left;
        }, "the frame moved down by the keys"));
    }
}

}   // namespace
