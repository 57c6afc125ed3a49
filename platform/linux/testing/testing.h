// Test support: lets integration tests run a whole program in-process (on
// Qt's offscreen platform) and drive it through the same paths as real use.
// For tests only; programs never include it.
//
//  - PumpUntilIdle dispatches queued, paint and due timer messages (a
//    dialog's through IsDialogMessageA, as its modal loop does), and lets
//    Qt process its events, until nothing is left; it never waits for a timer.
//  - MakeTimerDue gives a window timer its tick now, as if its period had
//    passed, so that tests step animations tick by tick without waiting.
//  - The mouse functions hand real Qt mouse events to the window's native
//    window at a client position of the given window; they travel Qt's input
//    path and the layer's (capture, double-click recognition, WM_SETCURSOR)
//    exactly as the display's own events do. Consecutive presses are never a
//    double-click unless DoubleClick makes them one.
//  - KeyPress hands a key press and release to the widget with the keyboard
//    focus, as the display's own keys arrive.
//  - WidgetOf names the client widget of a window (for pixels and geometry).
//  - The menu bar functions open a popup, read an item and choose it as the
//    player does.
//  - The rest answers what a test asks of the layer's records: its windows,
//    a window's class style and pixels, a module for a table of resources,
//    the drawing objects alive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace kwt::resources {
struct ResourceTable;
}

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

// window says which window should have the keyboard focus: a child window
// is given it first. Virtual keys: the arrows, Page Up and Down, Home, End,
// Return, Escape, Tab, letters and digits.
void KeyPress(HWND window, int virtualKey);

QWidget* WidgetOf(HWND window);

// The menu bar as the player works it. OpenMenuPopup opens the window's
// popup at the position (the window sets its items up as it opens) and
// closes it again; false when there is no such popup. The state of an item
// is as the popup shows it; TriggerMenuItem chooses it as a click does and
// is false when it is missing or greyed.
enum class MenuItemState { Missing, Enabled, Greyed };
bool OpenMenuPopup(HWND window, int position);
MenuItemState ShownMenuItemState(HWND window, int position, UINT command);
bool TriggerMenuItem(HWND window, int position, UINT command);

// Every window of the layer, children included, in the order they were made.
std::vector<HWND> AllWindows();
// The windows without WS_CHILD among them.
std::vector<HWND> TopLevelWindows();
// The style of the window's class (CS_ bits), 0 when there is no such window.
UINT ClassStyle(HWND window);
// A module for a table of resources (a test's own script); the same handle
// for the same table.
HINSTANCE ResourceInstance(const resources::ResourceTable& table);
// GDI objects (pens, brushes, bitmaps, regions, DCs ...) alive in the layer.
int GdiObjectsInUse();
// Lets the next `successes` creations of GDI objects succeed and makes the
// one after them fail, once, as when Win32 runs out; negative: none fails.
void FailGdiObjectAfter(int successes);

// Device pixels: rows of 32-bit pixels, 0xffRRGGBB, `width` to a row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
// A window's backing surface as last painted; empty when there is no such window.
Pixels ReadWindowPixels(HWND window);
// A bitmap's device pixels; empty for anything that is not a bitmap.
Pixels BitmapPixels(HBITMAP bitmap);
// A picture file (BMP, PNG) read with Qt's decoder, not the layer's; empty
// when it cannot be read.
Pixels ReadPicture(const std::string& path);
// Writes them as a PNG picture; false when the file cannot be written.
bool SavePixels(const Pixels& pixels, const std::string& path);
// The device pixel of a colour.
uint32_t DevicePixel(COLORREF colour);

// Scales, in 1/120ths (ScaleOne is 1x). Bitmaps made without a DC take the
// program's scale; ToDevice is a logical coordinate in device pixels.
constexpr int ScaleOne = 120;
int ProgramScale();
void SetProgramScale(int scale);
int ToDevice(int logical, int scale);
// A memory DC that draws on the pixels (their width and height in device
// pixels) at the scale; the pixels must outlive it. Delete it with
// DeletePixelsDC.
HDC CreatePixelsDC(Pixels& pixels, int scale);
BOOL DeletePixelsDC(HDC dc);

}   // namespace kwt::testing
