// The window system in process for tests, through the platform layer's test
// seam and nothing above it: the message queue run for a while, until a
// condition holds or until nothing is left; mouse and keyboard input as the
// platform delivers it; the top-level windows and a window's painted pixels.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class QWindow;

namespace kwt::support {

std::vector<HWND> TopLevelWindows();
// The Qt window of the window's top-level widget; nullptr before it has one.
QWindow* NativeWindowOf(HWND window);
// The id of that native window in decimal, as the X tools take it (xprop
// -id, xdotool); empty when it has none.
std::string NativeWindowId(HWND window);
// A visible top-level window of no program's class, to take the activation.
HWND CreateOtherWindow();

// Dispatches messages for the given time (timers fire as they fall due).
void PumpFor(int milliseconds);
// Dispatches messages until the condition holds or a generous deadline has
// passed; whether it held.
bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 60000);
// Dispatches until nothing is left to do.
void PumpUntilIdle();

// Mouse and keyboard input as the platform delivers it, at client
// coordinates of the window, each pumped through.
void PressAt(HWND window, int x, int y);
void ReleaseAt(HWND window, int x, int y);
void MoveTo(HWND window, int x, int y);
void ClickAt(HWND window, int x, int y);
void RightClickAt(HWND window, int x, int y);
void DoubleClickAt(HWND window, int x, int y);
// Press at from, move to to in the given number of even steps, release there.
void DragAlong(HWND window, POINT from, POINT to, int steps);
void PressKey(HWND window, int virtualKey);

// A pixel of the window as painted.
COLORREF PixelAt(HWND window, int x, int y);

}  // namespace kwt::support
