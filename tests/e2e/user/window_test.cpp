// The window system in a real X server with a window manager (openbox), in
// process: what the window manager makes of the layer's windows.
//
//  - Owned windows stay above their owner, as on Win32: a popup owned by the
//    frame (made with the frame's child as its parent, as a splash window is)
//    and an owned overlapped window, both shown without activation, are on
//    the screen above the frame after the frame was activated and raised.
//    Their native windows are transient for the frame's; the popup is a
//    dialog to the window manager, the overlapped window a normal window.
//  - GetCursorPos answers where the X server has the pointer, also before
//    the move that took it there is taken from the queue.
//  - The caption, menu and frame metrics have one value for the whole run:
//    asked before any window exists they answer what they answer once the
//    window manager has framed a window, normal or maximized, and that is
//    the frame it drew; also when the window manager is busy for a while as
//    the program first asks (as on a loaded machine), and when the question
//    went out early, as the programs' entry point sends it, and its answer
//    is taken only at the first metric read.
//
// Every test runs in a process and an X server of its own (the metrics are
// decided at the first question). Usage: user_window_e2e, under
// run-under-xvfb.
#include "e2e/desk.h"
#include "e2e/native_window.h"
#include "e2e/screen.h"
#include "support/window_system.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "testing/testing.h"
#include "user/user.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <thread>

namespace {

using kwt::support::PumpUntil;

const char kClass[] = "E2EWindow";
std::map<HWND, COLORREF> colours;

LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        auto colour = colours.find(window);
        HBRUSH brush = CreateSolidBrush(colour == colours.end() ? RGB(255, 255, 255) : colour->second);
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

void Register()
{
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PaintProc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&windowClass), 0);
}

// The colour the screen shows at a client point of the window; the middle of
// its client area without one.
COLORREF ScreenColourAt(const kwt::e2e::Image& screen, HWND window, int x = -1, int y = -1)
{
    RECT client;
    GetClientRect(window, &client);
    POINT at = {x < 0 ? client.right / 2 : x, y < 0 ? client.bottom / 2 : y};
    ClientToScreen(window, &at);
    const uint32_t pixel = screen.At(at.x, at.y);
    if (pixel == kwt::e2e::Image::Outside) return CLR_INVALID;
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

class WindowsInX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "meant to run under run-under-xvfb";
        Register();
    }

    void TearDown() override
    {
        for (HWND window : kwt::testing::AllWindows())
            if (IsWindow(window) && !GetParent(window) && !GetWindow(window, GW_OWNER)) DestroyWindow(window);
        kwt::support::PumpUntilIdle();
        colours.clear();
    }

    HWND Make(DWORD style, int x, int y, int width, int height, HWND parent, COLORREF colour, HMENU menu = nullptr)
    {
        HWND window = CreateWindowExA(0, kClass, "E2E", style, x, y, width, height, parent, menu, nullptr, nullptr);
        if (window) colours[window] = colour;
        return window;
    }
};

// The X server's pointer.
POINT PointerInX()
{
    int x = -1, y = -1;
    kwt::e2e::PointerAt(&x, &y);
    return POINT{x, y};
}

// A press nudges the pointer a pixel up and back from GetCursorPos's answer.
// On a loaded machine the player's next move is often with the X server and
// not yet in the queue when that happens: the answer must be where the
// pointer is, or the nudge carries it back to the press.
TEST_F(WindowsInX, GetCursorPosIsWhereThePointerIsBeforeItsMoveIsTaken)
{
    ASSERT_TRUE(SetCursorPos(100, 120));
    ASSERT_TRUE(PumpUntil([] { return PointerInX().x == 100 && PointerInX().y == 120; }, 5000));
    // The player moves on; the queue is not run.
    kwt::e2e::MovePointer(400, 300);
    POINT now;
    ASSERT_TRUE(GetCursorPos(&now));
    EXPECT_EQ(now.x, 400);
    EXPECT_EQ(now.y, 300);
    SetCursorPos(now.x, now.y - 1);
    GetCursorPos(&now);
    SetCursorPos(now.x, now.y + 1);
    const POINT after = PointerInX();
    EXPECT_EQ(after.x, 400);
    EXPECT_EQ(after.y, 300) << "the nudge moved the pointer away from where the player put it";
}

TEST_F(WindowsInX, OwnedWindowsStayAboveTheirOwner)
{
    const COLORREF frameColour = RGB(0, 128, 0), popupColour = RGB(200, 0, 0), ownedColour = RGB(0, 0, 200);
    HWND frame = Make(WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, frameColour);
    ASSERT_TRUE(frame);
    HWND table = Make(WS_CHILD | WS_VISIBLE, 0, 0, 4000, 4000, frame, frameColour);
    ASSERT_TRUE(table);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    // Right after the frame, before the window manager has finished with it.
    HWND popup = Make(WS_POPUP | WS_VISIBLE | WS_DISABLED, 100, 100, 160, 120, table, popupColour);
    HWND owned = Make(WS_OVERLAPPEDWINDOW, 400, 100, 240, 160, frame, ownedColour);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(owned);
    ShowWindow(owned, SW_SHOWNA);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), frame);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), frame);

    // Both are transient for the frame's native window.
    const std::string frameId = kwt::support::NativeWindowId(frame);
    for (HWND window : {popup, owned}) {
        std::string transient = kwt::e2e::Property(window, "WM_TRANSIENT_FOR");
        unsigned long id = 0;
        EXPECT_EQ(sscanf(transient.c_str(), "WM_TRANSIENT_FOR(WINDOW): window id # %lx", &id), 1) << transient;
        EXPECT_EQ(std::to_string(id), frameId) << transient;
    }
    // A popup is a dialog to the window manager; an overlapped window a
    // normal one, whatever it belongs to.
    EXPECT_NE(kwt::e2e::Property(popup, "_NET_WM_WINDOW_TYPE").find("= _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos)
        << kwt::e2e::Property(popup, "_NET_WM_WINDOW_TYPE");
    EXPECT_NE(kwt::e2e::Property(owned, "_NET_WM_WINDOW_TYPE").find("= _NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos)
        << kwt::e2e::Property(owned, "_NET_WM_WINDOW_TYPE");

    // The frame is activated (and raised) by the window manager; the owned
    // windows are above it all the same.
    ASSERT_TRUE(
        PumpUntil([&] { return GetActiveWindow() == frame && IsZoomed(frame) && kwt::e2e::Active(frame); }, 30000));
    // The three as the screen shows them, read in one look.
    struct Shown {
        COLORREF popup = CLR_INVALID, owned = CLR_INVALID, frame = CLR_INVALID;
    } last;
    auto onTop = [&] {
        const kwt::e2e::Image screen = kwt::e2e::GrabScreen();
        last = {ScreenColourAt(screen, popup), ScreenColourAt(screen, owned), ScreenColourAt(screen, table, 50, 300)};
        return last.popup == popupColour && last.owned == ownedColour && last.frame == frameColour;
    };
    EXPECT_TRUE(PumpUntil(onTop, 30000)) << "popup " << std::hex << last.popup << ", owned window " << last.owned
                                        << ", frame " << last.frame;

    // Activating the owned window and then the frame again raises the frame;
    // it still stays below what it owns.
    // (The window manager's own word is not awaited here: under load openbox
    // at times leaves a program's activation request unanswered.)
    SetActiveWindow(owned);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == owned; }, 30000));
    SetActiveWindow(frame);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame; }, 30000));
    EXPECT_TRUE(PumpUntil(onTop, 30000)) << "popup " << std::hex << last.popup << ", owned window " << last.owned
                                        << ", frame " << last.frame;
}

struct Metrics {
    int caption = 0, smallCaption = 0, size = 0, menu = 0, frameX = 0, frameY = 0, dialogFrameX = 0, dialogFrameY = 0,
        minHeight = 0;
    static Metrics Now()
    {
        Metrics m;
        m.caption = GetSystemMetrics(SM_CYCAPTION);
        m.smallCaption = GetSystemMetrics(SM_CYSMCAPTION);
        m.size = GetSystemMetrics(SM_CYSIZE);
        m.menu = GetSystemMetrics(SM_CYMENU);
        m.frameX = GetSystemMetrics(SM_CXFRAME);
        m.frameY = GetSystemMetrics(SM_CYFRAME);
        m.dialogFrameX = GetSystemMetrics(SM_CXDLGFRAME);
        m.dialogFrameY = GetSystemMetrics(SM_CYDLGFRAME);
        m.minHeight = GetSystemMetrics(SM_CYMIN);
        return m;
    }
};

// The frame extents the window manager set on the window's native window
// (left, top, right, bottom); null without them.
QMargins FrameExtentsOf(HWND window)
{
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string value = kwt::e2e::Property(window, "_NET_FRAME_EXTENTS");
    if (sscanf(value.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
        return QMargins();
    return QMargins(left, top, right, bottom);
}

// A window whose style changes between its creation and its first show is
// typed and framed for its new style: an owned popup that loses its minimize
// and maximize boxes is typed a toolbar under openbox, which offers no
// minimize then. Its frame is asked for again as it shows, and the window
// lies on the screen, frame and all, where its rectangle says; a show with
// nothing changed keeps the frame asked for at the creation. Repeated, so
// that a race with the window manager shows.
TEST_F(WindowsInX, AStyleChangedBeforeTheShowGetsTheFrameOfTheNewStyle)
{
    for (int start = 0; start < 3; ++start) {
        HWND owner = Make(WS_OVERLAPPEDWINDOW, 40, 40, 500, 400, nullptr, RGB(0, 128, 0));
        ASSERT_TRUE(owner);
        ShowWindow(owner, SW_SHOWNORMAL);
        struct Case {
            const char* what;
            DWORD created, shown;
        } cases[] = {
            {"boxes taken away", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME},
            {"nothing changed", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME},
        };
        for (const Case& c : cases) {
            const RECT asked = {120, 100, 420, 320};
            HWND popup = Make(c.created, asked.left, asked.top, asked.right - asked.left, asked.bottom - asked.top,
                              owner, RGB(0, 0, 255));
            ASSERT_TRUE(popup) << c.what;
            SetWindowLongA(popup, GWL_STYLE, LONG(c.shown));
            ShowWindow(popup, SW_SHOWNORMAL);
            QMargins frame;
            auto framedWhereItSays = [&] {
                frame = FrameExtentsOf(popup);
                const QRect client = kwt::support::NativeWindowOf(popup)->geometry();
                return !frame.isNull() && client.marginsAdded(frame) == QRect(QPoint(asked.left, asked.top), QPoint(asked.right - 1, asked.bottom - 1));
            };
            EXPECT_TRUE(PumpUntil(framedWhereItSays, 30000))
                << c.what << ", start " << start << ": frame " << frame.left() << " " << frame.top() << " "
                << frame.right() << " " << frame.bottom() << ", client at " << kwt::support::NativeWindowOf(popup)->geometry().x() << ","
                << kwt::support::NativeWindowOf(popup)->geometry().y() << " " << kwt::support::NativeWindowOf(popup)->geometry().width() << "x"
                << kwt::support::NativeWindowOf(popup)->geometry().height();
            RECT now;
            GetWindowRect(popup, &now);
            EXPECT_TRUE(EqualRect(&now, &asked)) << c.what << ", start " << start;
            // Neither style asks for a minimize box: the window manager offers none.
            EXPECT_TRUE(PumpUntil([&] { return !kwt::e2e::Property(popup, "_NET_WM_ALLOWED_ACTIONS").empty(); }, 30000));
            EXPECT_EQ(kwt::e2e::Property(popup, "_NET_WM_ALLOWED_ACTIONS").find("_NET_WM_ACTION_MINIMIZE"),
                      std::string::npos)
                << c.what << ", start " << start << ": " << kwt::e2e::Property(popup, "_NET_WM_ALLOWED_ACTIONS");
            DestroyWindow(popup);
        }
        DestroyWindow(owner);
    }
}

// The window manager's process (openbox names it on the root window).
pid_t WindowManagerProcess()
{
    unsigned long pid = 0;
    const std::string value = kwt::e2e::Run("xprop -root _OPENBOX_PID 2>/dev/null");
    return sscanf(value.c_str(), "_OPENBOX_PID(CARDINAL) = %lu", &pid) == 1 ? pid_t(pid) : pid_t(-1);
}

// How the window manager is when the program first asks for the metrics:
// answering at once, or busy for a while, as on a loaded machine; and
// whether the question went out ahead of the first metric read.
struct WindowManagerAtStart {
    const char* name;
    int busyMilliseconds;
    bool askedEarly;
};

void PrintTo(const WindowManagerAtStart& start, std::ostream* out)
{
    *out << start.name;
}

class MetricsInX : public WindowsInX, public ::testing::WithParamInterface<WindowManagerAtStart> {};

TEST_P(MetricsInX, CaptionMenuAndFrameMetricsKeepTheirValuesAcrossMapping)
{
    // Asked before any window exists, as a program lays out its table while
    // its first window is being created.
    Metrics before;
    const auto firstRead = [&] {
        if (GetParam().askedEarly) kwt::user::AskFrameMetrics();
        return Metrics::Now();
    };
    if (GetParam().busyMilliseconds > 0) {
        const pid_t wm = WindowManagerProcess();
        ASSERT_GT(wm, 0) << "no window manager process named on the root window";
        ASSERT_EQ(kill(wm, SIGSTOP), 0);
        std::thread resume([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().busyMilliseconds));
            kill(wm, SIGCONT);
        });
        before = firstRead();
        resume.join();
    } else {
        before = firstRead();
    }

    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 100, "E&xit");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)popup, "&Game");
    HWND frame = Make(WS_OVERLAPPEDWINDOW, 50, 50, 400, 300, nullptr, RGB(0, 128, 0), bar);
    ASSERT_TRUE(frame);
    const Metrics created = Metrics::Now();
    // Framed: Qt's frame is the one the window manager put on the window.
    ShowWindow(frame, SW_SHOWNORMAL);
    auto framedAsSet = [&] {
        const QMargins set = FrameExtentsOf(frame);
        return !set.isNull() && kwt::support::NativeWindowOf(frame)->frameMargins() == set;
    };
    ASSERT_TRUE(PumpUntil(framedAsSet, 30000)) << "the window manager put no frame around the window";
    const QMargins margins = kwt::support::NativeWindowOf(frame)->frameMargins();
    const Metrics framed = Metrics::Now();
    // Maximized, the window manager draws its frame differently (no side
    // borders); the metrics stay.
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(frame) && framedAsSet() && FrameExtentsOf(frame) != margins; }, 30000))
        << "the window manager kept the same frame around the maximized window";
    const QMargins maximizedMargins = kwt::support::NativeWindowOf(frame)->frameMargins();
    const Metrics maximized = Metrics::Now();

    // A window manager that answers at once tells the metrics before any
    // window exists; one busy past the moment the question waits (no
    // window's appearance waits longer) tells them with the first frame it
    // puts around a window. From then on they keep their values.
    const Metrics& told = GetParam().busyMilliseconds == 0 ? before : framed;
    for (const Metrics* now : std::initializer_list<const Metrics*>{&before, &created, &framed, &maximized}) {
        if (GetParam().busyMilliseconds > 0 && (now == &before || now == &created)) continue;
        const char* when = now == &before    ? "before any window"
                           : now == &created ? "with a hidden window"
                           : now == &framed  ? "with a framed window"
                                             : "with a maximized window";
        EXPECT_EQ(now->caption, told.caption) << when;
        EXPECT_EQ(now->smallCaption, told.smallCaption) << when;
        EXPECT_EQ(now->size, told.size) << when;
        EXPECT_EQ(now->menu, told.menu) << when;
        EXPECT_EQ(now->frameX, told.frameX) << when;
        EXPECT_EQ(now->frameY, told.frameY) << when;
        EXPECT_EQ(now->dialogFrameX, told.dialogFrameX) << when;
        EXPECT_EQ(now->dialogFrameY, told.dialogFrameY) << when;
        EXPECT_EQ(now->minHeight, told.minHeight) << when;
    }

    // They are the window manager's, however busy it was: its title bar
    // below the top border (as thick as the side ones), its side border; and
    // the menu bar the window really has.
    EXPECT_EQ(told.caption, margins.top() - margins.left());
    EXPECT_EQ(told.caption, maximizedMargins.top() - maximizedMargins.left());
    EXPECT_EQ(told.frameX, margins.left());
    QMenuBar* menuBar = kwt::testing::WidgetOf(frame)->window()->findChild<QMenuBar*>();
    ASSERT_TRUE(menuBar);
    EXPECT_EQ(told.menu, menuBar->height());
}

INSTANTIATE_TEST_SUITE_P(WindowManager, MetricsInX,
                         ::testing::Values(WindowManagerAtStart{"AnsweringAtOnce", 0, false},
                                           WindowManagerAtStart{"BusyForThreeSeconds", 3000, false},
                                           WindowManagerAtStart{"AskedEarlyAnsweringAtOnce", 0, true},
                                           WindowManagerAtStart{"AskedEarlyBusyForThreeSeconds", 3000, true}),
                         [](const ::testing::TestParamInfo<WindowManagerAtStart>& info) {
                             return std::string(info.param.name);
                         });

}   // namespace
