// The end of the session: a signal, or the desktop's request to quit, ends
// the program at the next turn of its message loop by destroying its windows
// (never closing them, so nothing asks), a modal loop first, with exit code 0.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "user/session.h"
#include "user/window_private.h"

#include <QCoreApplication>
#include <QEvent>

#include <csignal>

namespace {

class SessionEndTest : public UserTest {
protected:
    // Runs the outermost message loop until WM_QUIT; its exit code.
    static int RunLoop()
    {
        MSG message = {};
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return (int)message.wParam;
    }
};

TEST_F(SessionEndTest, EveryTopLevelWindowIsDestroyedWithoutACloseOwnedOnesFirst)
{
    HWND owner = MakeFrame();
    HWND owned = CreateWindowExA(0, kFrameClass, "owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 100, 100, owner,
                                 nullptr, nullptr, nullptr);
    HWND other = MakeFrame();
    HWND child = MakeChild(owner);
    ASSERT_TRUE(owned && other && child);
    // A window that would ask the player on WM_CLOSE, and a frame that ends
    // the loop with its own code when destroyed, as the programs do.
    SetHook([owner](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message == WM_CLOSE) return result = 0, true;
        if (message == WM_DESTROY && window == owner) PostQuitMessage(0);
        return false;
    });
    kwt::user::RequestSessionEnd();
    EXPECT_EQ(RunLoop(), 0);
    for (HWND window : {owner, owned, other, child}) EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(Messages(nullptr, {WM_CLOSE}).empty());
    std::vector<HWND> destroyed;
    for (const Logged& entry : Log())
        if (entry.message == WM_DESTROY) destroyed.push_back(entry.window);
    ASSERT_EQ(destroyed.size(), 4u);
    const auto at = [&](HWND window) { return std::find(destroyed.begin(), destroyed.end(), window) - destroyed.begin(); };
    EXPECT_LT(at(owned), at(owner));
}

TEST_F(SessionEndTest, WithoutAnyWindowTheLoopStillEnds)
{
    kwt::user::RequestSessionEnd();
    EXPECT_EQ(RunLoop(), 0);
}

TEST_F(SessionEndTest, AModalLoopEndsFirstAndItsOpenerRunsOnBeforeTheWindowsGo)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<std::string> events;
    int answer = -1;
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (window == frame && message == WM_USER) {
            // The question is open when the session ends: its loop serves the
            // request by ending the box.
            kwt::user::RequestSessionEnd();
            answer = MessageBoxA(frame, "Quit this game?", "Test", MB_YESNO);
            events.push_back(IsWindow(frame) ? "box ended, frame alive" : "box ended, frame gone");
        }
        if (window == frame && message == WM_DESTROY) {
            events.push_back("frame destroyed");
            PostQuitMessage(0);
        }
        return false;
    });
    PostMessageA(frame, WM_USER, 0, 0);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"box ended, frame alive", "frame destroyed"}));
    EXPECT_NE(answer, IDYES);
    EXPECT_FALSE(IsWindow(frame));
}

// The signals and Qt's quit request, each in a process of its own (the
// handlers stay installed).
struct Trigger {
    const char* name;
    void (*fire)();
};

class SessionEndTriggerTest : public SessionEndTest, public ::testing::WithParamInterface<Trigger> {};

TEST_P(SessionEndTriggerTest, EndsTheLoopWithExitCodeZeroAndTheWindowsDestroyed)
{
    kwt::user::InstallSessionEnd();
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetHook([frame](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message == WM_CLOSE) return result = 0, true;
        if (message == WM_DESTROY && window == frame) PostQuitMessage(3);   // overruled: the session ends with 0
        return false;
    });
    GetParam().fire();
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_TRUE(Messages(nullptr, {WM_CLOSE}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, SessionEndTriggerTest,
    ::testing::Values(Trigger{"SIGTERM", [] { raise(SIGTERM); }}, Trigger{"SIGHUP", [] { raise(SIGHUP); }},
                      Trigger{"SIGINT", [] { raise(SIGINT); }},
                      Trigger{"QuitEvent", [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); }}),
    [](const ::testing::TestParamInfo<Trigger>& info) { return std::string(info.param.name); });

}   // namespace
