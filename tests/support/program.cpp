#include "support/program.h"

#include "shell/about.h"
#include "shell/main.h"
#include "shell/wndprocs.h"

#include "testing/testing.h"

#include <string.h>
#include <unistd.h>

namespace kwt::support {

namespace {

// A period the test never reaches: the table ticks only when Tick() says so.
constexpr UINT kNeverPeriod = 0x7FFFFFFF;
// Messages a stop dispatches at most: a queue that never empties (a message
// posted again by its own dispatch) ends the stop instead of hanging it.
constexpr int kStopMessageLimit = 200000;

HWND helperWindow;

struct ModalRun {
    std::function<void(HWND)> action;
    int dwell;
    WPARAM closeCommand;
    HWND dialog;
    DWORD seenAt;
    bool busy;
    bool closed;
};
ModalRun* modalRun;
bool lastClosedByTest;

bool DispatchPending()
{
    bool any = false;
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        any = true;
        if (message.message == WM_QUIT) {
            PostQuitMessage((int)message.wParam);  // for the loop that waits for it
            return any;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return any;
}

LRESULT CALLBACK HelperWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER || !modalRun || modalRun->busy || modalRun->closed)
        return DefWindowProcA(window, message, wParam, lParam);
    ModalRun& run = *modalRun;
    HWND active = GetActiveWindow();
    if (!run.dialog) {
        if (!active || active == Frame()) return 0;  // the modal loop has not started yet
        run.dialog = active;
        run.seenAt = GetTickCount();
        run.busy = true;
        if (run.action) run.action(run.dialog);
        run.busy = false;
        run.seenAt = GetTickCount();
    } else if ((int)(GetTickCount() - run.seenAt) >= run.dwell) {
        run.closed = true;
        if (IsWindow(run.dialog)) PostMessageA(run.dialog, WM_COMMAND, run.closeCommand, 0);
    }
    return 0;
}

}  // namespace

int StartProgram(int showCommand, HINSTANCE instance)
{
    return InitApplication(instance ? instance : GetModuleHandleA(NULL), NULL, showCommand);
}

void StopProgram()
{
    for (HWND window : TopLevelWindows())
        if (window != helperWindow && IsWindow(window)) DestroyWindow(window);
    MSG message;
    for (int i = 0; i < kStopMessageLimit && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE); ++i)
        if (message.message != WM_QUIT) DispatchMessageA(&message);
    HINSTANCE instance = GetAppInstance();
    UnregisterClassA(FRAME_CLASS_NAME, instance);
    UnregisterClassA(TABLE_CLASS_NAME, instance);
    UnregisterClassA(SPLASH_CLASS_NAME, instance);
}

HWND Frame()
{
    HWND frame = GetFrameWindow();
    return IsWindow(frame) ? frame : NULL;
}

HWND TableWindow()
{
    return GetTableWindow();
}

HWND FindSplash()
{
    for (HWND window : kwt::testing::AllWindows()) {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        if (strcmp(name, SPLASH_CLASS_NAME) == 0) return window;
    }
    return NULL;
}

bool EndSplash()
{
    HWND splash = FindSplash();
    return splash && kwt::testing::MakeTimerDue(splash, SplashTimerId);
}

bool HoldAnimationClock()
{
    return SetTimer(TableWindow(), AnimationTimerId, kNeverPeriod, NULL) != 0;
}

bool Tick()
{
    bool due = kwt::testing::MakeTimerDue(TableWindow(), AnimationTimerId);
    kwt::testing::PumpUntilIdle();
    return due;
}

std::vector<HWND> TopLevelWindows()
{
    return kwt::testing::TopLevelWindows();
}

HWND CreateOtherWindow()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA other = {};
        other.lpfnWndProc = DefWindowProcA;
        other.hInstance = GetModuleHandleA(NULL);
        other.hCursor = LoadCursorA(NULL, IDC_ARROW);
        other.lpszClassName = "ShellTestOther";
        registered = RegisterClassA(&other) != 0;
    }
    return CreateWindowExA(0, "ShellTestOther", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, NULL,
                           NULL, GetModuleHandleA(NULL), NULL);
}

void PumpFor(int milliseconds)
{
    DWORD start = GetTickCount();
    do {
        if (!DispatchPending()) usleep(1000);
    } while ((int)(GetTickCount() - start) < milliseconds);
}

bool PumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if ((int)(GetTickCount() - start) >= milliseconds) return false;
        if (!DispatchPending()) usleep(1000);
    }
}

void PumpUntilIdle()
{
    kwt::testing::PumpUntilIdle();
}

bool ModalClosedByTest()
{
    return lastClosedByTest;
}

HWND RunModal(const std::function<void()>& opener, const std::function<void(HWND dialog)>& action,
              int dwellMilliseconds, WPARAM closeCommand)
{
    if (!helperWindow) {
        WNDCLASSA helper = {};
        helper.lpfnWndProc = HelperWndProc;
        helper.hInstance = GetModuleHandleA(NULL);
        helper.lpszClassName = "ShellTestHelper";
        RegisterClassA(&helper);
        helperWindow = CreateWindowExA(0, "ShellTestHelper", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL,
                                       GetModuleHandleA(NULL), NULL);
    }
    ModalRun run = {action, dwellMilliseconds, closeCommand, NULL, 0, false, false};
    modalRun = &run;
    SetTimer(helperWindow, 1, 20, NULL);
    opener();
    KillTimer(helperWindow, 1);
    modalRun = NULL;
    lastClosedByTest = run.closed;
    return run.dialog;
}

void PressAt(HWND window, int x, int y)
{
    kwt::testing::MousePress(window, x, y);
    PumpUntilIdle();
}

void ReleaseAt(HWND window, int x, int y)
{
    kwt::testing::MouseRelease(window, x, y);
    PumpUntilIdle();
}

void MoveTo(HWND window, int x, int y)
{
    kwt::testing::MouseMove(window, x, y);
    PumpUntilIdle();
}

void ClickAt(HWND window, int x, int y)
{
    PressAt(window, x, y);
    ReleaseAt(window, x, y);
}

void RightClickAt(HWND window, int x, int y)
{
    kwt::testing::MousePress(window, x, y, kwt::testing::MouseButton::Right);
    PumpUntilIdle();
    kwt::testing::MouseRelease(window, x, y, kwt::testing::MouseButton::Right);
    PumpUntilIdle();
}

void DoubleClickAt(HWND window, int x, int y)
{
    kwt::testing::DoubleClick(window, x, y);
    PumpUntilIdle();
}

void DragAlong(HWND window, POINT from, POINT to, int steps)
{
    PressAt(window, from.x, from.y);
    for (int i = 1; i <= steps; ++i)
        MoveTo(window, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    ReleaseAt(window, to.x, to.y);
}

void PressKey(HWND window, int virtualKey)
{
    kwt::testing::KeyPress(window, virtualKey);
    PumpUntilIdle();
}

void Command(int id)
{
    SendMessageA(Frame(), WM_COMMAND, id, 0);
    PumpUntilIdle();
}

bool MenuItemGreyed(int id)
{
    HMENU menu = GetMenu(Frame());
    SendMessageA(Frame(), WM_INITMENUPOPUP, (WPARAM)GetSubMenu(menu, 0), MAKELPARAM(0, 0));
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

COLORREF PixelAt(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

}  // namespace kwt::support
