/*
 * Looks up the native id behind an HWND and puts the question to desk.h's functions, which take
 * ids as strings.
 */
#include "e2e/native_window.h"

#include "e2e/desk.h"
#include "support/window_system.h"

namespace kwt::e2e {

std::string Property(HWND window, const std::string& name)
{
    return Property(support::NativeWindowId(window), name);
}

bool Iconic(HWND window)
{
    return Iconic(support::NativeWindowId(window));
}

bool Maximized(HWND window)
{
    return Maximized(support::NativeWindowId(window));
}

bool Active(HWND window)
{
    const std::string id = support::NativeWindowId(window);
    // With no native window and no active window both ids are "", which must not count as a match.
    return !id.empty() && ActiveWindow() == id;
}

}   // namespace kwt::e2e
