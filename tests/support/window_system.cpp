/*
 * Runs the message queue from the test's own thread and feeds it input through the platform
 * layer's test seam. Each input helper sends one event and then pumps until idle, so its effects
 * have been handled when it returns, and clicks and drags are built from these steps. The timed
 * pumps share one dispatch loop and watch the clock themselves.
 */
#include "support/window_system.h"

#include "testing/testing.h"

#include <QWidget>
#include <QWindow>

#include <unistd.h>

namespace kwt::support {

namespace {

// Empties the queue and answers whether it took any message; the callers sleep only when it took
// none.
bool DispatchPending()
{
    bool any = false;
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        any = true;
        if (message.message == WM_QUIT) {
            // PeekMessageA has removed the quit message, so it is posted again. The return must
            // follow at once, or this loop would keep taking its own message.
            PostQuitMessage((int)message.wParam);  // for the loop that waits for it
            return any;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return any;
}

}  // namespace

std::vector<HWND> TopLevelWindows()
{
    return kwt::testing::TopLevelWindows();
}

QWindow* NativeWindowOf(HWND window)
{
    QWidget* widget = kwt::testing::WidgetOf(window);
    return widget ? widget->window()->windowHandle() : nullptr;
}

std::string NativeWindowId(HWND window)
{
    QWindow* native = NativeWindowOf(window);
    return native ? std::to_string(native->winId()) : std::string();
}

HWND CreateOtherWindow()
{
    static bool registered = false;
    // A class name can be registered only once in a process. The flag stays false when
    // registration fails, so the next call tries again.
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
    // The queue is served at least once, even for 0 milliseconds. The unsigned subtraction stays
    // right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32.
    do {
        if (!DispatchPending()) usleep(1000);
    } while ((int)(GetTickCount() - start) < milliseconds);
}

bool PumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Tested before the deadline, so a condition that the last dispatch made true still
        // counts, and a deadline of 0 still gets one test.
        if (condition()) return true;
        if ((int)(GetTickCount() - start) >= milliseconds) return false;
        if (!DispatchPending()) usleep(1000);
    }
}

void PumpUntilIdle()
{
    kwt::testing::PumpUntilIdle();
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
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 20 in
    // 4 steps gives 12, 15, 17, 20. With 0 steps there is a press and a release but no move.
    for (int i = 1; i <= steps; ++i)
        MoveTo(window, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    ReleaseAt(window, to.x, to.y);
}

void PressKey(HWND window, int virtualKey)
{
    kwt::testing::KeyPress(window, virtualKey);
    PumpUntilIdle();
}

COLORREF PixelAt(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

}  // namespace kwt::support
