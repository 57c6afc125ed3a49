// The active window and the keyboard focus.
//
// The active window is the layer's own record: the layer's activations
// (ShowWindow, SetActiveWindow, SetFocus, the modal loop) set it at once and
// send WM_ACTIVATE to the old and the new window, as Win32 does; then they
// ask the display to follow. What the display does by itself (the player
// clicks another window, another program becomes active) comes back through
// Qt's focus window and is applied at the pump's next turn. A disabled window
// is never active: activating one activates its enabled popup, if it has one.
#include "user/window_private.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <set>

namespace kwt::user {

namespace {

struct FocusState {
    HWND active = nullptr;
    HWND focus = nullptr;
    bool watching = false;
    // After the layer asked the display to activate a window, the display's
    // old focus window means nothing until it changes.
    bool awaitingDisplay = false;
    QPointer<QWindow> focusBeforeRequest;
    // Windows shown without activation (SW_SHOWNA and the like) that the
    // display may activate anyway (the offscreen platform does); until the
    // player presses on one, the display's activation of it is undone.
    std::set<HWND> shownInactive;
    // The display's focus went from a menu (or tooltip) to no window: the
    // menu closed and the window below has yet to get the keyboard back;
    // the program has not lost its activation.
    bool popupClosing = false;
    bool focusOnPopup = false;
};

FocusState& Focus()
{
    static FocusState* state = new FocusState;
    return *state;
}

void WatchDisplayFocus()
{
    FocusState& focus = Focus();
    if (focus.watching || !qGuiApp) return;
    focus.watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [](QWindow* now) {
        FocusState& state = Focus();
        const bool popup = now && (now->type() == Qt::Popup || now->type() == Qt::ToolTip);
        state.popupClosing = !now && state.focusOnPopup;
        state.focusOnPopup = popup;
        // Any change ends the wait for the display: it may have followed a
        // request and gone back to the old window before the pump looks.
        state.awaitingDisplay = false;
        NoteDisplayChanged();
    });
}

void AskDisplayToActivate(Window* window)
{
    FocusState& focus = Focus();
    if (!window->outer->isVisible()) return;
    focus.awaitingDisplay = true;
    focus.focusBeforeRequest = QGuiApplication::focusWindow();
    // A minimized window is active as an icon on Win32; a window manager
    // asked to activate one restores it. The display's focus elsewhere
    // means nothing until it changes.
    if (window->state == ShowState::Minimized) return;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->outer->raise();   // offscreen has no stacking
    window->outer->activateWindow();
    GiveNativeFocusWithoutWindowManager(window);
}

void SendActivateApp(BOOL active)
{
    for (HWND handle : AllWindows()) {
        Window* window = FindWindowRecord(handle);
        if (window && IsTopLevel(window) && !window->destroying) SendMessageA(handle, WM_ACTIVATEAPP, active, 0);
    }
}

// The layer's top-level window of a Qt window; null when it is none of them.
Window* RecordOfNativeWindow(QWindow* native)
{
    for (HWND handle : AllWindows()) {
        Window* window = FindWindowRecord(handle);
        if (window && IsTopLevel(window) && window->outer->windowHandle() == native) return window;
    }
    return nullptr;
}

}   // namespace

bool ActivateEnabledPopupOf(Window* owner)
{
    HWND popup = GetWindow(owner->handle, GW_ENABLEDPOPUP);
    if (!popup || popup == owner->handle) return false;
    ActivateWindowRecord(popup, false);
    return true;
}

void ActivateWindowRecord(HWND handle, bool fromDisplay, bool moveFocus)
{
    FocusState& focus = Focus();
    WatchDisplayFocus();
    Window* window = TopLevelOf(FindWindowRecord(handle));
    if (handle && !window) return;
    handle = window ? window->handle : nullptr;
    if (!fromDisplay) focus.shownInactive.erase(handle);
    if (handle == focus.active) {
        if (window && !fromDisplay) AskDisplayToActivate(window);
        return;
    }
    // Win32's order: the old window hears of its deactivation first, then
    // the new one of its activation (whose default handling takes the
    // focus); the focus leaves the old window only as it moves to the new.
    HWND old = IsWindow(focus.active) ? focus.active : nullptr;
    focus.active = handle;
    // A title bar the layer draws shows which window is active.
    for (HWND changed : {old, handle})
        if (Window* record = FindWindowRecord(changed); record && record->ownCaption) record->outer->update();
    if (old) SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), (LPARAM)handle);
    if (!old || !handle) SendActivateApp(handle ? TRUE : FALSE);
    if (!handle) {
        // No window of the program is active: none keeps the focus.
        if (focus.active == nullptr && IsWindow(focus.focus)) SetFocus(nullptr);
        return;
    }
    if (focus.active != handle || !(window = FindWindowRecord(handle))) return;
    NoteRaised(handle);
    if (!fromDisplay) AskDisplayToActivate(window);
    SendMessageA(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(handle) ? 1 : 0), (LPARAM)old);
    // A window that took no focus in its WM_ACTIVATE gets it itself, as on
    // Win32 (but not from SetFocus, which is about to place it).
    if (!moveFocus || focus.active != handle || IsIconic(handle)) return;
    HWND now = IsWindow(focus.focus) ? focus.focus : nullptr;
    if (!now || (now != handle && !IsChild(handle, now))) SetFocus(handle);
}

void SyncActivationFromDisplay()
{
    FocusState& focus = Focus();
    QWindow* native = QGuiApplication::focusWindow();
    // The display on a disabled window that has an enabled popup: the popup
    // is asked for at every look, whether or not a request is pending (the
    // display may have refused it, or followed it and gone back before the
    // pump looked).
    if (Window* owner = native ? RecordOfNativeWindow(native) : nullptr; owner && !IsReallyEnabled(owner))
        if (ActivateEnabledPopupOf(owner)) return;
    if (focus.awaitingDisplay && native == focus.focusBeforeRequest.data()) return;
    if (!native && focus.popupClosing) return;
    // Qt loses its focus window for a moment when a keyboard grab ends (a
    // menu closing); the keyboard still being with the active window, the
    // program has not lost its activation.
    if (!native)
        if (Window* active = FindWindowRecord(focus.active); active && DisplayFocusIsOn(active)) return;
    focus.awaitingDisplay = false;
    Window* window = nullptr;
    if (native) {
        window = RecordOfNativeWindow(native);
        if (!window) {
            // Menus and tooltips take no activation; any other window of
            // Qt's own (the help viewer) is as good as another program.
            Qt::WindowType type = native->type();
            if (type == Qt::Popup || type == Qt::ToolTip) return;
        }
    }
    if (window && focus.shownInactive.count(window->handle)) {
        if (Window* active = FindWindowRecord(focus.active)) AskDisplayToActivate(active);
        return;
    }
    if (window && !IsReallyEnabled(window)) {
        if (Window* active = FindWindowRecord(focus.active)) {
            AskDisplayToActivate(active);   // keeps its activation
            return;
        }
        return;
    }
    ActivateWindowRecord(window ? window->handle : nullptr, true);
}

void NotePressOnNativeWindow(QWindow* native)
{
    // A press on a window disabled under a modal popup activates the popup,
    // as on Win32; the window manager has just given the pressed window the
    // keyboard, so the popup is asked for after it.
    Window* window = RecordOfNativeWindow(native);
    if (window && !IsReallyEnabled(window)) ActivateEnabledPopupOf(window);
}

void NoteShownInactive(HWND window, bool inactive)
{
    if (inactive) Focus().shownInactive.insert(window);
    else Focus().shownInactive.erase(window);
}

void ForgetFocusOf(Window* window)
{
    FocusState& focus = Focus();
    focus.shownInactive.erase(window->handle);
    if (focus.focus == window->handle) focus.focus = nullptr;
    if (focus.active == window->handle) focus.active = nullptr;
}

void WatchFocus()
{
    WatchDisplayFocus();
}

}   // namespace kwt::user

using namespace kwt::user;

HWND WINAPI GetActiveWindow(void)
{
    HWND active = Focus().active;
    return IsWindow(active) ? active : nullptr;
}

HWND WINAPI SetActiveWindow(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !IsTopLevel(window) || !IsReallyEnabled(window)) {
        if (!window) SetLastError(1400);
        return nullptr;
    }
    HWND previous = GetActiveWindow();
    ActivateWindowRecord(handle, false);
    return previous;
}

HWND WINAPI SetFocus(HWND handle)
{
    FocusState& focus = Focus();
    HWND previous = IsWindow(focus.focus) ? focus.focus : nullptr;
    if (!handle) {
        focus.focus = nullptr;
        if (previous) SendMessageA(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return nullptr;
    }
    HWND top = TopLevelOf(handle);
    if (top != focus.active) {
        Window* topWindow = FindWindowRecord(top);
        if (!topWindow || !IsReallyEnabled(topWindow)) return nullptr;
        ActivateWindowRecord(top, false, false);
        previous = IsWindow(focus.focus) ? focus.focus : nullptr;
    }
    if (focus.focus == handle || !IsWindow(handle)) return previous;
    focus.focus = handle;
    if (previous) SendMessageA(previous, WM_KILLFOCUS, (WPARAM)handle, 0);
    if (focus.focus != handle || !(window = FindWindowRecord(handle))) return previous;
    window->client->setFocus(Qt::OtherFocusReason);
    SendMessageA(handle, WM_SETFOCUS, (WPARAM)previous, 0);
    return previous;
}

HWND WINAPI GetFocus(void)
{
    HWND focus = Focus().focus;
    return IsWindow(focus) ? focus : nullptr;
}
