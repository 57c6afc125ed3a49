// What the window system's own files (user/) share: the queue's entry points
// for the Qt side (input, timers, display changes), geometry and painting
// helpers, and the widgets behind a window. The seam for the rest of the layer
// is user.h. Outside user/ only the test seam (testing/testing.cpp: mouse
// positions, due timers) and the window system's own tests include it.
#pragma once

#include "user/user.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QMenuBar;
class QWindow;

namespace kwt::user {

// ---- Widgets ----

// The top-level widget of an overlapped or popup window: the menu bar, if
// any, above the client widget.
class TopLevelWidget : public QWidget {
public:
    TopLevelWidget(HWND window, Qt::WindowFlags flags);
    void LayOutChildren();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The title bar where the layer draws it (caption.cpp).
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HWND window_;
};

// The layer's own client area widget: shows the backing surface and turns Qt
// input into queued messages.
class ClientWidget : public QWidget {
public:
    ClientWidget(HWND window, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    HWND window_;
};

// ---- Records ----

Window* TopLevelOf(Window* window);
HWND TopLevelOf(HWND window);
bool IsTopLevel(const Window* window);
// WS_VISIBLE on the window and every ancestor.
bool IsReallyVisible(const Window* window);
// Not WS_DISABLED, nor any ancestor.
bool IsReallyEnabled(const Window* window);
// The screen position of the client area's top-left corner.
QPoint ClientOrigin(const Window* window);
LRESULT CallProcedure(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
// Deletes the widgets of destroyed windows; the pump calls it outside Qt's handlers.
void FlushGraveyard();

// ---- Queue (message.cpp) ----

// Queues a message that came from input; WM_SETCURSOR is sent before a mouse
// message of this kind is taken from the queue. A move replaces a move of the
// same window still waiting at the end of the queue.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, POINT pt);
// Drops every queued message of the window (it is being destroyed).
void DiscardMessagesOf(HWND window);
// Wakes the pump if it waits for Qt events.
void WakePump();
// Milliseconds of the message clock (GetTickCount's clock).
DWORD MessageClock();
// The display moved, resized, minimized or activated something; the pump
// brings the records up to date and sends the messages before anything else.
void NoteDisplayChanged();

// Ends the program at the next turn of the message loop as if each of its
// top-level windows were destroyed, without a question (a signal, or the
// desktop session ending). Safe to call from a Qt handler, not from a
// signal handler.
void RequestSessionEnd();
// Destroys every top-level window at once, owned ones before their owners
// (what RequestSessionEnd does in the outermost loop).
void DestroyTopLevelWindows();
// True once the display has gone (session.cpp): windows and menus still
// get their messages when destroyed, but their Qt widgets and menus are
// left to the end of the process, which follows at once.
bool DisplayGone();

// ---- Timers (timer.cpp) ----

// The next due timer matching the filter, as a WM_TIMER message; clears its
// tick when `remove` is set.
bool TakeTimerMessage(MSG* message, HWND filter, bool remove);
void KillTimersOf(HWND window);
bool MakeTimerDueNow(HWND window, UINT_PTR id);

// ---- Painting (window_paint.cpp) ----

// The first visible window that needs painting, as a WM_PAINT message. Reads
// only the windows that have an update region.
bool FindPaintMessage(MSG* message, HWND filter);
// Resizes the backing surface, keeping the pixels that still fit; the new
// parts (or everything, per CS_HREDRAW and CS_VREDRAW) become invalid.
// Answers false, the surface as it was, when the new one cannot be allocated.
bool ResizeSurface(Window* window, int width, int height, bool invalidate);
// The window takes the scale its widget now shows at (a move to a screen of
// another scale): its surface is made again at that scale and painted anew,
// and a top-level window takes the program's bitmaps along. `scale` is in
// gdi's 1/120ths.
void FollowScale(Window* window, int scale);
// The window and its visible descendants become wholly invalid (shown).
void InvalidateShown(Window* window);
// Hands what DCs drew on the surfaces to Qt; reads only the windows with DCs out.
void FlushSurfaceChanges();
// The windows a turn of the pump reads for painting: those with an update
// region or with DCs out, in the order they were made.
std::vector<HWND> WindowsWithPaintWork();
// The window is going: its DCs are deleted and its update region waits for no paint.
void ForgetPaintOf(Window* window);
bool NeedsPaint(const Window* window);

// ---- Input (input.cpp) ----

enum class MouseKind { Press, Release, Move };
// A Qt mouse event on one of the layer's widgets, in screen coordinates.
void HandleMouse(HWND widgetWindow, MouseKind kind, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers, QPoint global, ulong timestamp);
void HandleWheel(HWND widgetWindow, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint global,
                 ulong timestamp);
void HandleKey(HWND widgetWindow, bool press, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
               bool autoRepeat, quint32 scanCode, ulong timestamp);
// Called as a queued mouse message is taken: sends WM_SETCURSOR when due.
void BeforeMouseMessage(const MSG& message);
// TranslateMessage's characters for a key message, if it has any.
QString TakeKeyText(const MSG& message);
void ForgetInputOf(HWND window);
// The pointer position the layer last knew (input or SetCursorPos), without
// asking the display: what the messages the layer makes itself are stamped with.
POINT KnownPointerPosition();
// The widget whose pointer shape SetCursor changes.
void NoteCursorWindow(HWND window);

// ---- Focus and activation (window_focus.cpp) ----

// moveFocus: afterwards the focus is within the window (SetFocus asks not to).
void ActivateWindowRecord(HWND window, bool fromDisplay, bool moveFocus = true);
void SyncActivationFromDisplay();
// Activates the enabled popup of a disabled top-level window (asking the
// display again when it is already the active window); false when it has none.
bool ActivateEnabledPopupOf(Window* owner);
// A press reached a top-level window's native window (before Qt drops it
// when the window is disabled).
void NotePressOnNativeWindow(QWindow* native);
// Starts following the display's focus changes (once).
void WatchFocus();
void ForgetFocusOf(Window* window);
// A top-level window shown without activation, or pressed on by the player since.
void NoteShownInactive(HWND window, bool inactive);

// ---- Placement (placement.cpp) ----

// Brings every visible top-level record up to date with what the display did
// to it (window manager moves, resizes, minimizes) and sends WM_MOVE/WM_SIZE.
void SyncGeometryFromDisplay();
// Puts the record's geometry and state on its widgets.
void ApplyGeometry(Window* window);
// Sets the window rectangle (and the client rectangle it implies), resizing the
// surface and sending WM_MOVE / WM_SIZE as they changed. Answers false, the
// window where it was, when the surface for the new size cannot be allocated.
bool PlaceWindow(Window* window, const RECT& windowRect, bool repaint);
// The frame margins of a decorated top-level window, as far as known.
QMargins FrameMargins(const Window* window);

// ---- The title bar the layer draws (caption.cpp) ----

// A popup or owned window with a caption whose style asks for no minimize or
// maximize box: a dialog or a message box on Win32. (An overlapped window
// of its own is a main window, which stays one.)
bool AsksNoSizeBoxes(const Window* window);
// Whether the layer draws the window's frame and title bar itself: a window
// that asks for no size boxes, on native Wayland.
bool DrawsOwnCaption(const Window* window);
// The frame the layer draws: the border, and the title bar below the top one.
QMargins OwnCaptionMargins();
// Where the drawn title bar's parts lie in the outer widget; all null for a
// window whose frame the layer does not draw.
struct CaptionLayout {
    QRect bar;     // the title bar
    QRect title;   // the room for the title, beside the close button
    QRect close;   // the close button; null without a system menu
    QString text;
    int textWidth = 0;   // the title's width in the title bar's font
};
CaptionLayout LayOutCaption(const Window* window);
void PaintOwnCaption(QWidget* outer, const Window* window);
// A press or release of the pointer on the outer widget, outside the client
// area: true when the title bar took it.
bool PressOnOwnCaption(QWidget* outer, Window* window, const QMouseEvent* event);
bool ReleaseOnOwnCaption(QWidget* outer, Window* window, const QMouseEvent* event);
int MenuBarHeight(const Window* window, int width);
// The client area the window would have within the outer rectangle (frame,
// menu bar and scroll bars taken off), in the rectangle's coordinates: what
// DefWindowProcA answers to WM_NCCALCSIZE.
RECT ClientRectWithin(const Window* window, const RECT& outer);
void SendSizeAndMove(Window* window, bool sizeFirst);
// Minimizes, maximizes or restores the window without showing or hiding it:
// the geometry of the new state, WM_MOVE and WM_SIZE.
void ChangeShowState(Window* window, ShowState state);
RECT RectFromQ(const QRect& rect);
QRect QFromRect(const RECT& rect);

// Moves a top-level window to the top of the layer's stacking order.
void NoteRaised(HWND window);

// ---- Menus (menu.cpp) ----

// Builds the window's QMenuBar from its menu (removes it for none).
void AttachMenuBar(Window* window);
// Before a QMenuBar is made: every bar of the layer is drawn in its window,
// and Qt is told so once, or it would ask the desktop over the session bus
// for a global menu as each bar is made (and start the bus when none runs).
void KeepMenuBarsInWindows();
void DetachMenu(Window* window);
// SC_KEYMENU without a character: the menu bar's first menu highlighted for
// the keyboard; false when the window has no menu bar to enter.
bool EnterMenuBarKeyboardMode(Window* window);

// ---- X11 ----

// Sets the X11 class of the window's native window to its window class name.
void SetNativeWindowClass(Window* window);
// Types the native window so that the window manager shows no minimize or
// maximize button that the window's style does not ask for, and treats an
// owned overlapped window as the normal window it is; before each show.
void SetNativeWindowType(Window* window);
// Whether a window manager runs on the X server (false on other displays).
bool WindowManagerRunning();
// Whether the running window manager cannot minimize a window: it lists the
// extended hints it supports and minimized (hidden) is not among them, as
// under weston's X window manager (false without a window manager, or on
// other displays).
bool WindowManagerCannotMinimize();
// Whether the window manager has the window's native window minimized
// (WM_STATE says iconic).
bool WindowManagerSaysIconic(const Window* window);
// Makes sure that a window just shown minimized does not stay on the screen:
// asks the window manager to minimize it (Qt maps a window in the normal
// state whatever its state says), or, without one, takes the window off the
// screen until something maps it again. False on other displays.
bool AskNativeIconic(Window* window);
// Asks the window manager to bring a minimized window back in the states it
// kept for it (maximized stays maximized), with nothing else asked of it;
// false where no window manager runs, or on other displays.
bool AskNativeRestore(Window* window);
// SC_SIZE and SC_MOVE from the keyboard: asks the window manager to size (or
// move) the top-level window with the keys; false where none takes the request.
bool AskKeyboardMoveOrSize(Window* window, bool size);
// Whether the X server's keyboard focus is on the window's native window
// (false without an X11 display).
bool DisplayFocusIsOn(const Window* window);
// Where no window manager runs, gives the keyboard focus to the window's
// native window itself; false where one runs, on other displays, or when the
// window is not on the screen.
bool GiveNativeFocusWithoutWindowManager(const Window* window);
// Asks the window manager for the frame it would put around the widget's
// native window, which need not be mapped: AskFrameExtents sends the
// question (false without an X11 display or a window manager that answers
// such a question), and the window manager answers while the program goes
// on; TakeFrameExtents takes the answer to the widget's open question,
// waiting until half a second after the asking at most (not at all once a
// question went unanswered); false without one.
bool AskFrameExtents(QWidget* widget);
bool TakeFrameExtents(QWidget* widget, QMargins* extents);

}   // namespace kwt::user
