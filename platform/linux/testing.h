// Test support: lets integration tests run a whole program in-process (on
// Qt's offscreen platform) and drive it through the same paths as real use.
// For tests only; programs never include it.
//
//  - PumpUntilIdle dispatches queued, paint and due timer messages, and lets
//    Qt process its events, until nothing is left; it never waits for a timer.
//  - MakeTimerDue gives a window timer its tick now, as if its period had
//    passed, so that tests step animations tick by tick without waiting.
//  - The mouse functions hand real Qt mouse events to the window's native
//    window at a client position of the given window; they travel Qt's input
//    path and the layer's (capture, double-click recognition, WM_SETCURSOR)
//    exactly as the display's own events do. Consecutive presses are never a
//    double-click unless DoubleClick makes them one.
//  - WidgetOf names the client widget of a window (for pixels and geometry).
#pragma once

#include <windows.h>

class QWidget;

namespace kwt::testing {

// Dispatches until the queue is empty; returns how many messages ran, or -1
// when it gave up after `limit` messages (a window that never validates, a
// message posted again by every dispatch).
int PumpUntilIdle(int limit = 100000);

// False when the window has no such timer.
bool MakeTimerDue(HWND window, UINT_PTR id);

enum class MouseButton { Left, Right };

void MouseMove(HWND window, int x, int y);
void MousePress(HWND window, int x, int y, MouseButton button = MouseButton::Left);
void MouseRelease(HWND window, int x, int y, MouseButton button = MouseButton::Left);
// Press, release, press, release at one place, within the double-click time.
void DoubleClick(HWND window, int x, int y);

QWidget* WidgetOf(HWND window);

}   // namespace kwt::testing
