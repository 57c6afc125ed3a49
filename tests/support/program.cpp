#include "support/program.h"

#include "shell/about.h"
#include "shell/main.h"
#include "shell/wndprocs.h"

#include "testing/testing.h"

#include <gtest/gtest.h>

#include <string.h>

namespace kwt::support {

namespace {

// A period the test never reaches: the table ticks only when Tick() says so.
constexpr UINT kNeverPeriod = 0x7FFFFFFF;
// Messages a stop dispatches at most: a queue that never empties (a message
// posted again by its own dispatch) ends the stop instead of hanging it.
constexpr int kStopMessageLimit = 200000;

// The state of one RunModal call, on that call's stack and reached by the helper's timer through
// modalRun.
struct ModalRun {
    std::function<void(HWND)> action;
    int dwell;
    WPARAM closeCommand;
    HWND dialog;
    // Set when the dialog is found and again after the action, so the dwell counts from the
    // action's end.
    DWORD seenAt;
    // True while the action runs. An action that pumps messages lets the timer fire again, and
    // this keeps it from being re-entered.
    bool busy;
    // Set once the closing command is due, so that later ticks do not post it again.
    bool closed;
};
// Null outside RunModal; a late timer message then gets the default handling.
ModalRun* modalRun;
bool lastClosedByTest;

LRESULT CALLBACK HelperWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER || !modalRun || modalRun->busy || modalRun->closed)
        return DefWindowProcA(window, message, wParam, lParam);
    ModalRun& run = *modalRun;
    HWND active = GetActiveWindow();
    if (!run.dialog) {
        // Not yet up: a dialog is active from its WM_INITDIALOG on (its
        // first control takes the focus), and shows once its queue runs dry.
        if (!active || active == Frame() || !IsWindowVisible(active)) return 0;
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
        if (IsWindow(window)) DestroyWindow(window);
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
    // A handle kept from a frame already destroyed counts as no frame.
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
    // Does not pump, unlike Tick(); the caller must do so for the splash to go.
    return splash && kwt::testing::MakeTimerDue(splash, SplashTimerId);
}

bool HoldAnimationClock()
{
    // Setting a timer under an id the window already uses replaces it, so no second timer runs
    // beside it. The new period is almost 25 days.
    return SetTimer(TableWindow(), AnimationTimerId, kNeverPeriod, NULL) != 0;
}

bool Tick()
{
    bool due = kwt::testing::MakeTimerDue(TableWindow(), AnimationTimerId);
    kwt::testing::PumpUntilIdle();
    return due;
}

bool ModalClosedByTest()
{
    return lastClosedByTest;
}

HWND RunModal(const std::function<void()>& opener, const std::function<void(HWND dialog)>& action,
              int dwellMilliseconds, WPARAM closeCommand)
{
    static const bool registered = [] {
        WNDCLASSA helper = {};
        helper.lpfnWndProc = HelperWndProc;
        helper.hInstance = GetModuleHandleA(NULL);
        helper.lpszClassName = "ShellTestHelper";
        return RegisterClassA(&helper) != 0;
    }();
    EXPECT_TRUE(registered) << "the modal helper's window class";
    // The helper's window lives for this run only: a window left behind
    // would be one more top-level window for every later test to see.
    HWND helper = CreateWindowExA(0, "ShellTestHelper", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, GetModuleHandleA(NULL),
                                  NULL);
    EXPECT_TRUE(helper != NULL) << "the modal helper's window";
    ModalRun run = {action, dwellMilliseconds, closeCommand, NULL, 0, false, false};
    modalRun = &run;
    SetTimer(helper, 1, 20, NULL);
    opener();
    KillTimer(helper, 1);
    DestroyWindow(helper);
    modalRun = NULL;
    lastClosedByTest = run.closed;
    return run.dialog;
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
    // The lookup by command searches the submenus too, so the menu bar's handle is enough.
    return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

}  // namespace kwt::support
