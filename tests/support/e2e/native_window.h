// The layer's windows of an in-process end-to-end test as the X server and
// its window manager have them: the native window's properties and the
// states the window manager gives it (desk.h asks the same of any X window).
#pragma once

#include <windows.h>

#include <string>

namespace kwt::e2e {

// A property of the window's native window as xprop prints it; empty without
// it, or before the window has a native window.
std::string Property(HWND window, const std::string& name);
// Whether the window manager shows the window iconified, maximized both
// ways, or as the active window.
bool Iconic(HWND window);
bool Maximized(HWND window);
bool Active(HWND window);

}   // namespace kwt::e2e
