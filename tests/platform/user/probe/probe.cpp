// A small Win32 program run unchanged on the layer: WinMain, two window
// classes, a frame with a child that fills it, a timer and a message loop.
//
// Without arguments it checks itself: after ten ticks of the child's timer,
// with the frame active, the child painted and one SetCursorPos over the
// child seen as exactly one move, it closes its frame and ends with exit
// code 0. With "--wait-click" it leaves the pointer alone and runs until the
// player (or the end-to-end test's pointer) double-clicks the child, then
// ends the same way.
// Any failed check ends it with a nonzero code and a line on stderr; so does
// waiting longer than twenty seconds.
#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

const char kFrameClass[] = "ProbeFrame";
const char kChildClass[] = "ProbeChild";
const COLORREF kPaintColour = RGB(0, 128, 0);
const COLORREF kTickColour = RGB(200, 0, 0);
enum { kWidth = 400, kHeight = 300 };
enum { TickTimer = 1, TimeoutTimer = 2, TickPeriod = 50, TimeoutPeriod = 20000, TicksNeeded = 10 };

HWND frame;
HWND child;
bool waitForClick;
int ticks;
int activeTicks;
int paints;
int result = 0;
// SetCursorPos over the child: its move comes once, whether or not the
// display moved the pointer (and echoed the move) too.
enum { WarpTick = 3, WarpCheckTick = 7, WarpX = 30, WarpY = 40 };
int warpMoves;
int warpCursors;

void Fail(const char* why, int code)
{
    fprintf(stderr, "probe: %s\n", why);
    if (!result) result = code;
    DestroyWindow(frame);
}

void Finish()
{
    RECT frameClient, childClient;
    GetClientRect(frame, &frameClient);
    GetClientRect(child, &childClient);
    if (!EqualRect(&frameClient, &childClient)) return Fail("the child does not fill the frame", 4);
    RECT window;
    GetWindowRect(frame, &window);
    if (window.right - window.left != kWidth || window.bottom - window.top != kHeight)
        return Fail("the frame is not the size it was created with", 7);
    if (paints == 0) return Fail("the child was never painted", 5);
    if (activeTicks == 0) return Fail("the frame was never the active window", 6);
    SendMessageA(frame, WM_CLOSE, 0, 0);
}

void Tick(HWND window)
{
    ++ticks;
    if (GetActiveWindow() == frame) ++activeTicks;
    // A small mark that moves with every tick, drawn outside WM_PAINT.
    HDC dc = GetDC(window);
    RECT mark = {(ticks % 10) * 4, 0, (ticks % 10) * 4 + 4, 4};
    HBRUSH brush = CreateSolidBrush(kTickColour);
    FillRect(dc, &mark, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    // With "--wait-click" the pointer is the player's: the check of
    // SetCursorPos is left to the run without it.
    if (waitForClick) return;
    if (ticks == WarpTick) {
        POINT target = {WarpX, WarpY};
        ClientToScreen(window, &target);
        SetCursorPos(target.x, target.y);
    }
    if (ticks == WarpCheckTick) {
        POINT now;
        GetCursorPos(&now);
        ScreenToClient(window, &now);
        if (now.x != WarpX || now.y != WarpY) return Fail("GetCursorPos does not report the SetCursorPos position", 8);
        if (warpMoves != 1) return Fail("SetCursorPos did not bring exactly one WM_MOUSEMOVE", 9);
        if (warpCursors < 1) return Fail("SetCursorPos brought no WM_SETCURSOR", 9);
    }
    if (ticks >= TicksNeeded) Finish();
}

void PaintChild(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(kPaintColour);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    ++paints;
}

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return SetTimer(window, TickTimer, TickPeriod, NULL) ? 0 : -1;
    case WM_DESTROY: KillTimer(window, TickTimer); return 0;
    case WM_TIMER: Tick(window); return 0;
    case WM_PAINT: PaintChild(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE:
        if (LOWORD(lParam) == WarpX && HIWORD(lParam) == WarpY) ++warpMoves;
        return 0;
    case WM_SETCURSOR:
        if ((HWND)wParam == window && HIWORD(lParam) == WM_MOUSEMOVE && ticks >= WarpTick) ++warpCursors;
        break;
    case WM_LBUTTONDBLCLK:
        if (waitForClick) Finish();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return SetTimer(window, TimeoutTimer, TimeoutPeriod, NULL) ? 0 : -1;
    case WM_SIZE:
        if (child) MoveWindow(child, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS: if (child) SetFocus(child); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
        if (wParam == TimeoutTimer) Fail("timed out", 3);
        return 0;
    case WM_DESTROY:
        KillTimer(window, TimeoutTimer);
        PostQuitMessage(result);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int Register(HINSTANCE instance)
{
    WNDCLASSA frameClass = {};
    frameClass.style = CS_HREDRAW | CS_VREDRAW;
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    frameClass.lpszClassName = kFrameClass;
    WNDCLASSA childClass = {};
    childClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    childClass.lpfnWndProc = ChildProc;
    childClass.hInstance = instance;
    childClass.hCursor = LoadCursorA(NULL, IDC_UPARROW);
    childClass.lpszClassName = kChildClass;
    return RegisterClassA(&frameClass) && RegisterClassA(&childClass);
}

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    waitForClick = commandLine && strstr(commandLine, "--wait-click") != NULL;
    if (!Register(instance)) return 10;
    frame = CreateWindowExA(0, kFrameClass, "Probe", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, 0,
                            kWidth, kHeight, NULL, NULL, instance, NULL);
    if (!frame) return 11;
    RECT client;
    GetClientRect(frame, &client);
    child = CreateWindowExA(0, kChildClass, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, frame,
                            (HMENU)1, instance, NULL);
    if (!child) return 12;
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);

    MSG message;
    while (GetMessageA(&message, NULL, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
