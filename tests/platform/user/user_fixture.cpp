/*
 * Records every message that reaches the test windows and lets the running test answer any of them
 * before the default handling. The three window classes share one procedure, which has no fixture
 * object to reach, so the log and the hook are globals that SetUp empties before each test.
 * TearDown destroys the windows left over and drains the queue.
 */
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "testing/testing.h"
#include "user/user.h"

const char kFrameClass[] = "UserFrame";
const char kChildClass[] = "UserChild";
const char kPlainClass[] = "UserPlain";

namespace {

std::vector<Logged> theLog;
UserTest::Hook theHook;

void RegisterOnce()
{
    // A window class lasts for the whole process and registering its name twice fails, so only the
    // first SetUp gets past this flag.
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSA frame = {};
    frame.style = CS_HREDRAW | CS_VREDRAW;
    frame.lpfnWndProc = LoggingProc;
    frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frame.lpszClassName = kFrameClass;
    ASSERT_NE(RegisterClassA(&frame), 0);
    WNDCLASSA child = {};
    child.style = CS_DBLCLKS;
    child.lpfnWndProc = LoggingProc;
    child.hCursor = LoadCursorA(nullptr, IDC_UPARROW);
    child.lpszClassName = kChildClass;
    ASSERT_NE(RegisterClassA(&child), 0);
    WNDCLASSA plain = {};
    plain.lpfnWndProc = LoggingProc;
    plain.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    plain.lpszClassName = kPlainClass;
    ASSERT_NE(RegisterClassA(&plain), 0);
}

}   // namespace

LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the hook runs, so messages the hook itself causes come later in the log. A
    // hook that returns true without setting the result answers 0.
    theLog.push_back(Logged{window, message, wParam, lParam});
    LRESULT result = 0;
    if (theHook && theHook(window, message, wParam, lParam, result)) return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

void UserTest::SetUp()
{
    RegisterOnce();
    theHook = nullptr;
    theLog.clear();
}

void UserTest::TearDown()
{
    // The hook goes first: it may refer to locals of the finished test body, and destroying
    // windows still sends messages.
    theHook = nullptr;
    ReleaseCapture();
    // Destroying a window takes its children and owned windows along, hence IsWindow before each.
    // GW_OWNER is asked too because GetParent gives NULL for an owned overlapped window.
    for (HWND window : kwt::user::AllWindows())
        if (IsWindow(window) && !GetParent(window) && !GetWindow(window, GW_OWNER)) DestroyWindow(window);
    for (HWND window : kwt::user::AllWindows())
        if (IsWindow(window)) DestroyWindow(window);
    // A quit message left by a test must not end the next test's loop.
    MSG message;
    // PeekMessageA returns nonzero for WM_QUIT too, so this runs until the queue is empty.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    theLog.clear();
}

void UserTest::SetHook(Hook hook)
{
    theHook = std::move(hook);
}

HWND UserTest::MakeFrame(DWORD style, int x, int y, int width, int height)
{
    return CreateWindowExA(0, kFrameClass, "Frame", style, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
}

HWND UserTest::MakeChild(HWND parent, int id, DWORD style, int x, int y, int width, int height, const char* className)
{
    return CreateWindowExA(0, className, "", style, x, y, width, height, parent, (HMENU)(INT_PTR)id, nullptr,
                           nullptr);
}

std::vector<Logged>& UserTest::Log()
{
    // The live log, not a copy: a message that arrives during a loop over it can invalidate the
    // iterators.
    return theLog;
}

std::vector<UINT> UserTest::Messages(HWND window, std::vector<UINT> kinds)
{
    std::vector<UINT> result;
    for (const Logged& entry : theLog) {
        if (window && entry.window != window) continue;
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), entry.message) == kinds.end()) continue;
        result.push_back(entry.message);
    }
    return result;
}

std::vector<Logged> UserTest::Entries(HWND window, UINT kind)
{
    std::vector<Logged> result;
    for (const Logged& entry : theLog)
        if ((!window || entry.window == window) && entry.message == kind) result.push_back(entry);
    return result;
}

void UserTest::ClearLog()
{
    theLog.clear();
}

void UserTest::Pump()
{
    kwt::testing::PumpUntilIdle();
}
