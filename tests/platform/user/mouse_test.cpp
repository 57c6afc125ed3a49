// Mouse input: double-clicks, WM_SETCURSOR, capture, SetCursorPos, disabled
// windows. The events are real Qt mouse events on the windows' native windows.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "testing/testing.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

// Qt exports this function from its Gui library without a public header, so it is declared here by
// hand. The signature has to match that of the Qt linked against, and the namespace macros cover a
// Qt built inside a namespace.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace {

using Trail = std::vector<UINT>;
using kwt::testing::MouseButton;

// Both buttons with their double-clicks, so that an unexpected message of either button shows up
// in a compared trail.
const std::vector<UINT> kButtons = {WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK,
                                    WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_RBUTTONDBLCLK};

// Gives each test a visible frame with two children side by side, child at 50, 50 and plain at
// 160, 50 in the frame's client area. They differ in class: double-clicks reach child as such but
// not plain.
class Mouse : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
        child = MakeChild(frame, 1, WS_CHILD | WS_VISIBLE, 50, 50, 100, 80);
        plain = MakeChild(frame, 2, WS_CHILD | WS_VISIBLE, 160, 50, 100, 80, kPlainClass);
        // Works off what creating and showing the windows has queued; clearing the log then lets a
        // test compare whole trails of its own.
        Pump();
        ClearLog();
    }

    static POINT Screen(HWND window, int x, int y)
    {
        POINT point = {x, y};
        ClientToScreen(window, &point);
        return point;
    }

    // A press or release at a screen position at a chosen time, for the
    // double-click limits.
    static void RawButton(HWND frameWindow, POINT screen, QEvent::Type type, int time)
    {
        // The event enters at the top-level native window, in its local coordinates, and finding
        // the child under the point is part of what is tested.
        QWindow* native = kwt::testing::WidgetOf(frameWindow)->window()->windowHandle();
        QPointF global(screen.x, screen.y);
        // Qt wants the buttons as they are after the event: left held for a press, none for a
        // release.
        Qt::MouseButtons state = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        qt_handleMouseEvent(native, native->mapFromGlobal(global), global, state, Qt::LeftButton, type,
                            Qt::NoModifier, time);
    }

    HWND frame = nullptr;
    HWND child = nullptr;
    HWND plain = nullptr;
};

TEST_F(Mouse, DoubleClicksOnlyForClassesWithDblClks)
{
    kwt::testing::DoubleClick(child, 20, 20);
    kwt::testing::DoubleClick(plain, 20, 20);
    Pump();
    // The second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, not in addition to
    // it. For plain it stays an ordinary press.
    EXPECT_EQ(Messages(child, kButtons), (Trail{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(Messages(plain, kButtons), (Trail{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(Entries(child, WM_LBUTTONDBLCLK).at(0).lParam, MAKELPARAM(20, 20));
    EXPECT_EQ(Entries(child, WM_LBUTTONDBLCLK).at(0).wParam, (WPARAM)MK_LBUTTON);
}

TEST_F(Mouse, ThirdClickStartsAfreshAndSlowOrDistantPressesAreSingle)
{
    // The limits are read from Qt, so the test holds whatever the platform's settings are.
    int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    POINT at = Screen(child, 30, 30);
    // Off by the full distance on both axes, so the limit itself still counts as near; far is one
    // pixel beyond it on one axis.
    POINT near = {at.x + distance, at.y - distance};
    POINT far = {at.x + distance + 1, at.y};
    int t = 5000000;
    struct Press {
        POINT where;
        int time;
    };
    // Each press breaks one condition at a time. The fourth comes interval + 11 ms after the
    // third, so it is too late; the fifth follows 10 ms after the fourth but lies distance + 1
    // pixels away. Both pairs start from a plain press, which could otherwise have led to a
    // double-click.
    const Press presses[] = {
        {at, t},                         // down
        {near, t + 10},                  // double-click: within time and distance
        {near, t + 20},                  // a third press is a plain down again
        {at, t + 30 + interval + 1},     // too late for a double-click
        {far, t + 40 + interval + 1},    // too far
    };
    for (const Press& press : presses) {
        RawButton(frame, press.where, QEvent::MouseButtonPress, press.time);
        RawButton(frame, press.where, QEvent::MouseButtonRelease, press.time + 1);
    }
    Pump();
    EXPECT_EQ(Messages(child, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (Trail{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
    // The Win32 metric is the full width of a rectangle centred on the first click, while Qt gives
    // the reach to one side, hence the doubling.
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 2 * distance);
    EXPECT_EQ(GetDoubleClickTime(), (UINT)interval);
}

TEST_F(Mouse, SetCursorComesBeforeEachMouseMessage)
{
    kwt::testing::MouseMove(child, 10, 12);
    kwt::testing::MousePress(child, 10, 12);
    kwt::testing::MouseRelease(child, 10, 12);
    Pump();
    EXPECT_EQ(Messages(child, {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (Trail{WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR, WM_LBUTTONUP}));
    std::vector<Logged> cursors = Entries(child, WM_SETCURSOR);
    ASSERT_EQ(cursors.size(), 3u);
    // Entry 1 belongs to the press. WM_SETCURSOR names the window under the pointer in wParam, the
    // hit-test result in the low word of lParam and the mouse message to come in the high word.
    EXPECT_EQ((HWND)cursors[1].wParam, child);
    EXPECT_EQ(LOWORD(cursors[1].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(cursors[1].lParam), WM_LBUTTONDOWN);
    // The default handling asks the parent first, then shows the class pointer.
    std::vector<Logged> parentAsked = Entries(frame, WM_SETCURSOR);
    ASSERT_EQ(parentAsked.size(), 3u);
    // The parent gets the question with the child still in wParam, so it can tell whose pointer is
    // being decided.
    EXPECT_EQ((HWND)parentAsked[0].wParam, child);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_UPARROW));
    EXPECT_EQ(kwt::testing::WidgetOf(child)->cursor().shape(), Qt::UpArrowCursor);
    EXPECT_EQ(Entries(child, WM_MOUSEMOVE).at(0).lParam, MAKELPARAM(10, 12));
    EXPECT_EQ(Entries(child, WM_LBUTTONDOWN).at(0).wParam, (WPARAM)MK_LBUTTON);
    // The button flags describe the state after the event, so a release no longer contains the
    // button just let go.
    EXPECT_EQ(Entries(child, WM_LBUTTONUP).at(0).wParam, 0u);
}

TEST_F(Mouse, ParentThatSetsThePointerWins)
{
    // Answering TRUE from the frame tells the child's default handling that the pointer is
    // settled. Otherwise the class pointer would replace the wait pointer.
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (window != frame || message != WM_SETCURSOR) return false;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        result = TRUE;
        return true;
    });
    kwt::testing::MouseMove(child, 10, 10);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(kwt::testing::WidgetOf(child)->cursor().shape(), Qt::WaitCursor);
}

TEST_F(Mouse, RightButtonAndMoveWithoutCapture)
{
    kwt::testing::MousePress(child, 5, 6, MouseButton::Right);
    kwt::testing::MouseMove(frame, 10, 10);   // over the frame itself, no capture
    // Qt keeps sending mouse events to the widget where the press began, but Win32 without a
    // capture goes by the window under the pointer. So the release has to reach the frame and not
    // the child.
    kwt::testing::MouseRelease(frame, 10, 10, MouseButton::Right);
    Pump();
    EXPECT_EQ(Messages(child, {WM_RBUTTONDOWN, WM_RBUTTONUP}), (Trail{WM_RBUTTONDOWN}));
    EXPECT_EQ(Entries(child, WM_RBUTTONDOWN).at(0).wParam, (WPARAM)MK_RBUTTON);
    EXPECT_EQ(Messages(frame, {WM_MOUSEMOVE, WM_RBUTTONUP}), (Trail{WM_MOUSEMOVE, WM_RBUTTONUP}));
}

TEST_F(Mouse, CaptureGetsEveryMoveAndTheReleaseWithCoordinatesOutside)
{
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        // The capture is taken while the press is being handled, so Pump must run before
        // GetCapture can show it.
        if (window == child && message == WM_LBUTTONDOWN) SetCapture(child);
        return false;
    });
    kwt::testing::MousePress(child, 10, 10);
    Pump();
    EXPECT_EQ(GetCapture(), child);
    ClearLog();
    kwt::testing::MouseMove(frame, 5, 5);          // over the frame, left of and above the child
    Pump();                                        // (waiting moves of one window are merged)
    kwt::testing::MouseMove(frame, -30, -40);      // outside every window
    Pump();
    kwt::testing::MouseRelease(frame, -30, -40);
    Pump();
    EXPECT_EQ(Messages(nullptr, {WM_MOUSEMOVE, WM_LBUTTONUP, WM_SETCURSOR}),
              (Trail{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONUP}));   // no WM_SETCURSOR while captured
    std::vector<Logged> moves = Entries(child, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    // Coordinates are relative to the capturing child: 5 in the frame less the child's offset of
    // 50 is -45. LOWORD alone would give 65491, so the cast to short brings the sign back.
    EXPECT_EQ((short)LOWORD(moves[0].lParam), 5 - 50);
    EXPECT_EQ((short)HIWORD(moves[0].lParam), 5 - 50);
    std::vector<Logged> releases = Entries(child, WM_LBUTTONUP);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ((short)LOWORD(releases[0].lParam), -30 - 50);
    EXPECT_EQ((short)HIWORD(releases[0].lParam), -40 - 50);

    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // The window that loses the capture is told once, even when it was released on purpose.
    EXPECT_EQ(Entries(child, WM_CAPTURECHANGED).size(), 1u);
    ClearLog();
    kwt::testing::MouseMove(frame, 5, 5);
    Pump();
    EXPECT_EQ(Messages(frame, {WM_MOUSEMOVE}), (Trail{WM_MOUSEMOVE}));
    EXPECT_TRUE(Entries(child, WM_MOUSEMOVE).empty());
}

TEST_F(Mouse, SetCursorPosMakesTheWindowUnderThePointerSeeTheMove)
{
    POINT target = Screen(child, 20, 30);
    EXPECT_TRUE(SetCursorPos(target.x, target.y));
    Pump();
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(now.x, target.x);
    EXPECT_EQ(now.y, target.y);
    // No mouse event came from a device here; moving the pointer by code has to produce the same
    // pair of messages as a real move.
    EXPECT_EQ(Messages(child, {WM_SETCURSOR, WM_MOUSEMOVE}), (Trail{WM_SETCURSOR, WM_MOUSEMOVE}));
    EXPECT_EQ(Entries(child, WM_MOUSEMOVE).at(0).lParam, MAKELPARAM(20, 30));
    EXPECT_EQ(HIWORD(Entries(child, WM_SETCURSOR).at(0).lParam), WM_MOUSEMOVE);

    // Nowhere near a window of the program: nothing to tell.
    ClearLog();
    // The frame starts at 100, 100, so this point lies outside it.
    SetCursorPos(5, 5);
    Pump();
    EXPECT_TRUE(Messages(nullptr, {WM_SETCURSOR, WM_MOUSEMOVE}).empty());

    // Captured: the capturing window hears of it, without WM_SETCURSOR.
    SetCapture(plain);
    ClearLog();
    SetCursorPos(target.x, target.y + 1);
    Pump();
    EXPECT_EQ(Messages(nullptr, {WM_SETCURSOR, WM_MOUSEMOVE}), (Trail{WM_MOUSEMOVE}));
    ASSERT_EQ(Entries(plain, WM_MOUSEMOVE).size(), 1u);
    // The target is at 20 in child, so at 70 in the frame and at 70 - 160 = -90 as seen from
    // plain.
    EXPECT_EQ((short)LOWORD(Entries(plain, WM_MOUSEMOVE).at(0).lParam), 20 + 50 - 160);
}

TEST_F(Mouse, DisabledWindowGetsNoMouseInput)
{
    EnableWindow(child, FALSE);
    EXPECT_FALSE(IsWindowEnabled(child));
    kwt::testing::MouseMove(child, 10, 10);
    kwt::testing::MousePress(child, 10, 10);
    kwt::testing::MouseRelease(child, 10, 10);
    Pump();
    EXPECT_TRUE(Messages(child, {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    // Being disabled blocks input but not other messages, so the child is still told of the
    // change.
    EXPECT_EQ(Messages(child, {WM_ENABLE}), (Trail{WM_ENABLE}));

    // A disabled frame (a modal dialog's owner) takes its children with it.
    EnableWindow(child, TRUE);
    EnableWindow(frame, FALSE);
    ClearLog();
    kwt::testing::MousePress(child, 10, 10);
    kwt::testing::MouseRelease(child, 10, 10);
    Pump();
    // With a null window the filter covers all windows, so the press may not fall through to the
    // frame either.
    EXPECT_TRUE(Messages(nullptr, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    // The child's own state is untouched by the frame's. That is why enabling the frame alone is
    // enough for the clicks below to arrive.
    EXPECT_TRUE(IsWindowEnabled(child));
    EnableWindow(frame, TRUE);
    kwt::testing::MousePress(child, 10, 10);
    kwt::testing::MouseRelease(child, 10, 10);
    Pump();
    EXPECT_EQ(Messages(child, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (Trail{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Mouse, WaitingMovesOfAWindowAreMerged)
{
    kwt::testing::MouseMove(child, 10, 10);
    kwt::testing::MouseMove(child, 11, 12);
    kwt::testing::MouseMove(child, 13, 14);
    // All three moves wait before the first is dispatched, so one WM_MOUSEMOVE remains, holding
    // the latest position.
    Pump();
    std::vector<Logged> moves = Entries(child, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(13, 14));
}

TEST_F(Mouse, WheelGoesToTheFocusWindow)
{
    SetFocus(child);
    Pump();
    ClearLog();
    QWidget* widget = kwt::testing::WidgetOf(plain);
    QPointF local(5, 5);
    // An angle of -120 is one notch towards the user, the same size as WHEEL_DELTA. The event goes
    // to plain's widget while child has the focus, so the two possible receivers can be told
    // apart.
    QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    Pump();
    std::vector<Logged> wheels = Entries(child, WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -WHEEL_DELTA);
    EXPECT_TRUE(Entries(plain, WM_MOUSEWHEEL).empty());
}

TEST_F(Mouse, StockPointersAreSharedAndUnknownOnesFail)
{
    // The same stock pointer gives the same handle each time, which is what lets the other tests
    // compare GetCursor with a fresh LoadCursorA.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_UPARROW));
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, "Custom"), nullptr);
    // SetCursor returns the pointer it replaces, so putting the old one back must return the
    // cross.
    HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_CROSS));
    EXPECT_EQ(SetCursor(old), LoadCursorA(nullptr, IDC_CROSS));
}

}   // namespace
