// The active window and the keyboard focus: WM_ACTIVATE and WM_SETFOCUS in
// Win32's order, disabled windows that never become active, another
// program's window taking the activation, and keys reaching the focus.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "testing/testing.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

using Trail = std::vector<UINT>;

// The tests read the message log kept by UserTest: Entries gives the records of one message for
// one window, and Messages the order of the listed messages for one window or, with nullptr, for
// all of them. Activation that comes by way of Qt needs a Pump before it can be checked, while
// SetActiveWindow takes effect before it returns.
class Focus : public UserTest {};

TEST_F(Focus, ShowingAFrameActivatesAndFocusesIt)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW);
    HWND child = MakeChild(frame, 1);
    // Returning true from the hook makes result the answer to the message; returning false leaves
    // the message to its normal handling. Messages the hook answers are logged all the same.
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (window == frame && message == WM_SETFOCUS) {   // as the shell's frame does
            SetFocus(child);
            result = 0;
            return true;
        }
        return false;
    });
    ShowWindow(frame, SW_SHOW);
    Pump();
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetFocus(), child);
    // The frame gets the first three messages. Moving the focus from inside its WM_SETFOCUS then
    // adds WM_KILLFOCUS for the frame and WM_SETFOCUS for the child, which makes five.
    EXPECT_EQ(Messages(nullptr, {WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
              (Trail{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_SETFOCUS}));
    Logged activate = Entries(frame, WM_ACTIVATE).at(0);
    EXPECT_EQ(LOWORD(activate.wParam), WA_ACTIVE);
    Logged childFocus = Entries(child, WM_SETFOCUS).at(0);
    EXPECT_EQ((HWND)childFocus.wParam, frame);   // the window that had the focus before
    EXPECT_TRUE(kwt::testing::WidgetOf(child)->hasFocus());
}

TEST_F(Focus, ActivatingAnotherWindowDeactivatesTheFirst)
{
    HWND first = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    HWND second = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 100, 100);
    Pump();
    EXPECT_EQ(GetActiveWindow(), second);
    std::vector<Logged> deactivations = Entries(first, WM_ACTIVATE);
    // The first window has two WM_ACTIVATE entries: index 0 from its own activation, index 1 from
    // losing it. The lParam of the second names the window that takes over.
    ASSERT_EQ(deactivations.size(), 2u);
    EXPECT_EQ(LOWORD(deactivations[1].wParam), WA_INACTIVE);
    EXPECT_EQ((HWND)deactivations[1].lParam, second);
    EXPECT_EQ(Entries(first, WM_KILLFOCUS).size(), 1u);
    // SetActiveWindow answers the window that was active before the call.
    EXPECT_EQ(SetActiveWindow(first), second);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    DestroyWindow(first);
    EXPECT_EQ(GetActiveWindow(), nullptr);   // no owner to pass it to
}

TEST_F(Focus, DisabledPopupNeverTakesTheActivation)
{
    // The splash window's style: a disabled popup shown at once.
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    HWND splash = CreateWindowExA(0, kPlainClass, "", WS_POPUP | WS_VISIBLE | WS_DISABLED, 50, 50, 80, 60, frame,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(splash);
    Pump();
    EXPECT_TRUE(IsWindowVisible(splash));
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_TRUE(Entries(splash, WM_ACTIVATE).empty());
    // Refusal is reported as null, and the active window stays as it was.
    EXPECT_EQ(SetActiveWindow(splash), nullptr);
    EXPECT_EQ(GetActiveWindow(), frame);
    DestroyWindow(splash);
    Pump();
    EXPECT_EQ(GetActiveWindow(), frame);
}

TEST_F(Focus, ActivatingADisabledOwnerActivatesItsPopup)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND dialog = CreateWindowExA(0, kPlainClass, "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80,
                                  frame, nullptr, nullptr, nullptr);
    EnableWindow(frame, FALSE);
    Pump();
    EXPECT_EQ(GetActiveWindow(), dialog);
    // The player clicks the disabled frame; the display activates it.
    kwt::testing::WidgetOf(frame)->window()->activateWindow();
    Pump();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetWindow(frame, GW_ENABLEDPOPUP), dialog);
}

TEST_F(Focus, APopupOfADisabledOwnerIsActivatedAgainWhenTheDisplayWentToItAndBack)
{
    // A loaded machine: the display follows the layer's request for the
    // popup, and the player's click on the disabled frame takes it back there
    // before the program's next turn. The popup is asked for again.
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND dialog = CreateWindowExA(0, kPlainClass, "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80,
                                  frame, nullptr, nullptr, nullptr);
    EnableWindow(frame, FALSE);
    Pump();
    QWidget* frameWidget = kwt::testing::WidgetOf(frame)->window();
    QWindow* dialogWindow = kwt::testing::WidgetOf(dialog)->window()->windowHandle();
    ASSERT_EQ(QGuiApplication::focusWindow(), dialogWindow);
    bool clickedBack = false;
    QMetaObject::Connection back = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [&](QWindow* now) {
        if (now != dialogWindow || clickedBack) return;
        clickedBack = true;
        frameWidget->activateWindow();
    });
    frameWidget->activateWindow();   // the player clicks the frame
    QCoreApplication::processEvents();
    Pump();
    QObject::disconnect(back);
    Pump();
    EXPECT_TRUE(clickedBack);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(QGuiApplication::focusWindow(), dialogWindow) << "the display keeps the disabled frame active";
}

// The display went back to the disabled frame, and the program's next
// request for its popup is refused by the display (a window manager that
// saw a click on the frame after it): how the popup gets the activation back.
enum class BackToThePopup { NextLook, PressOnTheFrame };

class PopupOfADisabledOwner : public UserTest, public ::testing::WithParamInterface<BackToThePopup> {};

TEST_P(PopupOfADisabledOwner, TakesTheActivationBackFromARefusingDisplay)
{
    HWND frame = CreateWindowExA(0, kPlainClass, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND dialog = CreateWindowExA(0, kPlainClass, "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80,
                                  frame, nullptr, nullptr, nullptr);
    EnableWindow(frame, FALSE);
    Pump();
    QWidget* frameWidget = kwt::testing::WidgetOf(frame)->window();
    QWindow* dialogWindow = kwt::testing::WidgetOf(dialog)->window()->windowHandle();
    ASSERT_EQ(QGuiApplication::focusWindow(), dialogWindow);
    frameWidget->activateWindow();   // the display goes back to the frame
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), frameWidget->windowHandle());
    // The program asks for its popup before its next look; the display
    // refuses.
    dialogWindow->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    SetActiveWindow(dialog);
    if (GetParam() == BackToThePopup::PressOnTheFrame) {
        // ... and every request until the player presses on the frame.
        Pump();
        dialogWindow->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        ASSERT_EQ(QGuiApplication::focusWindow(), frameWidget->windowHandle());
        kwt::testing::MousePress(frame, 20, 20);
        kwt::testing::MouseRelease(frame, 20, 20);
    }
    dialogWindow->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    QCoreApplication::processEvents();
    Pump();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(QGuiApplication::focusWindow(), dialogWindow) << "the display keeps the disabled frame active";
    DestroyWindow(dialog);
    DestroyWindow(frame);
}

INSTANTIATE_TEST_SUITE_P(Focus, PopupOfADisabledOwner,
                         ::testing::Values(BackToThePopup::NextLook, BackToThePopup::PressOnTheFrame));

TEST_F(Focus, AnotherProgramsWindowMakesNoneActive)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    ASSERT_EQ(GetActiveWindow(), frame);
    ClearLog();
    QWidget stranger;   // a window of Qt's own, as good as another program
    stranger.setGeometry(500, 500, 50, 50);
    stranger.show();
    stranger.activateWindow();
    Pump();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Win32's order: the deactivation, the program's, then the focus.
    EXPECT_EQ(Messages(frame, {WM_KILLFOCUS, WM_ACTIVATE, WM_ACTIVATEAPP}),
              (Trail{WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    EXPECT_EQ(Entries(frame, WM_ACTIVATEAPP).at(0).wParam, (WPARAM)FALSE);
    stranger.hide();
    kwt::testing::WidgetOf(frame)->window()->activateWindow();
    Pump();
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(Entries(frame, WM_ACTIVATEAPP).back().wParam, (WPARAM)TRUE);
}

TEST_F(Focus, KeysGoToTheFocusWindowAndTranslateToCharacters)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = MakeChild(frame, 1);
    Pump();
    SetFocus(child);
    ClearLog();
    QWidget* widget = kwt::testing::WidgetOf(child);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(widget, &press);
    // GetKeyState marks a held key in its top bit, which makes the SHORT negative. The state
    // changes as the Qt event is delivered, before Pump dispatches the messages.
    EXPECT_LT(GetKeyState('A'), 0);   // held down
    QCoreApplication::sendEvent(widget, &release);
    EXPECT_EQ(GetKeyState('A'), 0);
    Pump();
    EXPECT_EQ(Messages(child, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}), (Trail{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // WM_KEYDOWN carries the virtual key, which is the capital letter whatever the shift state,
    // and WM_CHAR carries the character typed.
    EXPECT_EQ(Entries(child, WM_KEYDOWN).at(0).wParam, (WPARAM)'A');
    EXPECT_EQ(Entries(child, WM_CHAR).at(0).wParam, (WPARAM)'a');
    // Bit 31 of lParam is the transition bit, set when a key is released.
    EXPECT_TRUE(Entries(child, WM_KEYUP).at(0).lParam & (1u << 31));

    // Alt+F4 arrives as a system key and closes the frame the Win32 way.
    ClearLog();
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    // The key arrives at the child and the close at the frame, so the check below reads the log of
    // all windows. The child goes with its frame, so widget must not be used after the Pump.
    QCoreApplication::sendEvent(widget, &altF4);
    Pump();
    EXPECT_EQ(Messages(nullptr, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE}),
              (Trail{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE}));
    EXPECT_FALSE(IsWindow(frame));
}

}   // namespace
