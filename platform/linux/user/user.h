// The window system's seam for the rest of the platform layer (dialogs and
// their controls, message boxes, the help viewer, tests). Nothing here is
// Win32; code above platform/linux never sees it.
//
// Windows. Every HWND names a `Window` record that owns Qt widgets:
//  - `outer` is the widget that moves and shows: a top-level QWidget for an
//    overlapped or popup window (its Qt parent is none; an owner only becomes
//    the transient parent of its native window), the child widget itself for
//    a child window (its Qt parent is the parent window's `client`);
//  - `client` is the widget of the client area: the parent of the widgets of
//    child windows, and the target of GetClientRect and ClientToScreen. For
//    the windows of ordinary classes it is the layer's own client widget,
//    which shows the window's backing surface and turns Qt input into queued
//    mouse and keyboard messages. For windows made around an existing widget
//    (CreateWindowAround) or by a widget class (RegisterWidgetClass) it is that
//    widget, and Qt handles its input itself (a push button clicks, a scroll
//    bar scrolls); the widget's owner reports what happened with messages.
// A top-level window with a menu carries a QMenuBar above its client. A close
// from the display (the window manager's close button, Alt+F4) reaches every
// top-level window as a posted WM_SYSCOMMAND SC_CLOSE; Qt's own close
// handling never runs for them.
// The record stays valid, and its handle answers IsWindow, until
// DestroyWindow has sent WM_NCDESTROY; the widgets are deleted afterwards.
//
// Re-entrancy. Window procedures run only from the queue's pump (GetMessageA,
// PeekMessageA, DispatchMessageA, SendMessageA and what they call), never
// from inside a Qt event handler: Qt handlers queue messages instead. Code
// that reacts to a Qt signal (a button's clicked()) should PostMessageA, or
// SendSoon when Win32 would send: the pump delivers it as a sent message
// before anything else in the queue.
//
// Modal loops. RunModalLoop runs the one queue (posted messages, then paint,
// then timer messages, for every window of the program) until a flag is set,
// with the modal window's owner disabled (so mouse input does not reach it)
// and the modal window active; afterwards the owner is enabled again and
// becomes the active window once more. Activating a disabled window that has
// an enabled popup activates the popup instead, as Win32 does.
//
// Active window. GetActiveWindow() is the program's active top-level window:
// set at once by the layer's own activations (ShowWindow, SetActiveWindow,
// the modal loop, DestroyWindow of the active window) and corrected from the
// display's focus changes as Qt reports them; NULL while another program is
// active, and while a Qt window that is no window record is (the help
// viewer counts as another program, as it is one on Win32). Qt's popups
// (menus, tooltips) change nothing. Every change sends WM_ACTIVATE to the
// old and the new window, and WM_ACTIVATEAPP when the program as a whole
// gains or loses the activation.
#pragma once

#include <windows.h>

#include <QMargins>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenuBar;
class QKeyEvent;
class QWidget;

namespace kwt::gdi {
class SurfaceOwner;
}

namespace kwt::user {

// Builds the widget of a window of a widget class, before WM_NCCREATE.
// `parent` is the client widget of the parent window (null for top-levels).
using WidgetFactory = std::function<QWidget*(HWND window, const CREATESTRUCTA& create, QWidget* parent)>;

struct WindowClass {
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;   // a resource number, or points into menuNameText
    std::string menuNameText;
    std::string name;
    WidgetFactory makeWidget;   // empty: the layer's own client widget
};

enum class ShowState { Normal, Minimized, Maximized };

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;   // WS_VISIBLE, WS_DISABLED, WS_MINIMIZE, WS_MAXIMIZE kept current
    DWORD exStyle = 0;
    std::string text;
    HINSTANCE instance = nullptr;
    UINT_PTR id = 0;              // child windows: the child id
    HMENU menu = nullptr;         // top-level windows: the menu bar's menu
    HWND parent = nullptr;        // child windows only
    HWND owner = nullptr;         // top-level windows only
    std::vector<HWND> children;   // z-order, top first (creation order)
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;

    QWidget* outer = nullptr;
    QWidget* client = nullptr;
    QMenuBar* menuBar = nullptr;
    bool ownClient = false;    // client is the layer's own client widget
    bool ownCaption = false;   // the outer widget draws the title bar (see caption.cpp)

    // Geometry as Win32 reports it. windowRect is in screen coordinates for
    // top-level windows and in the parent's client coordinates for children;
    // clientRect is the client area in window coordinates (its offset from
    // windowRect's corner and its size).
    RECT windowRect = {};
    RECT clientRect = {};
    ShowState state = ShowState::Normal;
    RECT normalRect = {};   // screen coordinates (children: parent client)
    POINT minPosition = {-1, -1};
    POINT maxPosition = {-1, -1};
    bool restoreToMaximized = false;
    QMargins placedMargins;          // the window manager's frame as the widgets were last placed
    QMargins normalFrame;            // the window manager's frame in the normal state; null until it said
    // What the window manager's frame follows, as it was when normalFrame
    // was asked for: a show asks again only when some of it has changed.
    struct FrameInputs {
        int flags = 0;   // the outer widget's Qt::WindowFlags
        QSize minimum, maximum;
        DWORD style = 0, exStyle = 0;
        HWND owner = nullptr;
        bool operator==(const FrameInputs&) const = default;
    };
    FrameInputs askedFrameFor, normalFrameFor;
    bool maximizeOnMap = false;      // leaving the minimized state for the maximized one
    bool restoreAsked = false;       // and the window manager asked to map it back maximized
    bool iconicOnMap = false;        // shown minimized: the window manager has yet to minimize it
    bool iconicAskedAgain = false;   // and has been asked again since it was mapped

    // Painting. The backing surface holds the client area's pixels at the
    // window's scale (0xffRRGGBB rows, deviceWidth wide); surfaceWidth and
    // surfaceHeight are its logical size. DCs handed out draw on it. Until
    // something is drawn on it the surface is all white and holds no pixels
    // (`pixels` is empty but for the DCs that are out): a window hidden
    // under its children, or resized before its first paint, costs nothing.
    // A window that shows a bitmap (gdi.h, "Shown bitmaps") holds none of its
    // own either: `shown` is the bitmap's rows, `shownStride` pixels apart.
    std::vector<uint32_t> pixels;
    uint32_t* shown = nullptr;
    int shownStride = 0;
    std::shared_ptr<gdi::SurfaceOwner> surfaceOwner;   // made with the first DC
    bool surfaceDrawn = false;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int surfaceScale = 0;   // gdi::kScaleOne and up; 0 before the first surface
    int deviceWidth = 0;
    int deviceHeight = 0;
    QRegion updateRegion;   // client coordinates
    bool erasePending = false;
    struct SurfaceDC {
        HDC dc;
        bool paint;   // from BeginPaint: clipped to `clip`
        QRegion clip;
    };
    std::vector<SurfaceDC> dcs;
    HDC keptDC = nullptr;   // the last GetDC DC released, kept for the next GetDC (parked)

    bool created = false;   // WM_CREATE has returned
    bool destroying = false;
};

// The record behind a handle; null for a handle that names no window.
Window* FindWindowRecord(HWND window);
// The window a widget belongs to: the nearest window whose outer or client
// widget is the widget or one of its ancestors; NULL if none.
HWND WindowFromWidget(const QWidget* widget);
// A key of Qt's on a widget of the window, queued as the WM_KEYDOWN or
// WM_KEYUP (WM_SYS... with Alt) Win32 gives the focus window for it.
void PostKeyEvent(HWND window, const QKeyEvent* event);
// Every live window, in creation order.
std::vector<HWND> AllWindows();

// Registers a class whose windows are built by `makeWidget` (controls made of
// Qt widgets). Otherwise as RegisterClassA.
ATOM RegisterWidgetClass(const WNDCLASSA& windowClass, WidgetFactory makeWidget);

// Makes a window of the class around an existing widget, exactly as
// CreateWindowExA would (WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WS_VISIBLE
// shows it), with `widget` as its outer and client widget. A child's widget
// is re-parented into the parent's client widget; a top-level widget keeps
// its window flags (where the layer draws the window's title bar, the widget
// is the client widget, of its size, inside an outer one). `id` is the child
// id of a child window, or the menu of a top-level one. The widget is deleted
// with the window. NULL on failure (the widget is then deleted too).
HWND CreateWindowAround(QWidget* widget, DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y,
                        int width, int height, HWND parent, UINT_PTR id, HINSTANCE instance, LPVOID param);

// Delivers the message as a sent message at the pump's next turn, ahead of
// everything queued. For Qt signal handlers, which must not call window
// procedures themselves.
void SendSoon(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the queue until `done` is set (by a window procedure, typically through
// EndDialog). `filter`, when given, sees each message first and returns true
// when it consumed it (IsDialogMessage). Returns false when WM_QUIT ended the
// loop; the quit message is then posted again for the outer loop.
// firstIdle runs once, the first time the loop finds the queue empty (where
// Win32's dialog loop shows its dialog).
bool RunModalLoop(HWND modal, const bool& done, const std::function<bool(MSG&)>& filter = {},
                  const std::function<void()>& firstIdle = {});

// The work area of the primary screen (the screen less panels), screen coordinates.
RECT WorkArea();
// Types a hidden top-level window's native window (SetNativeWindowType) and
// asks the window manager the frame it will put around it in the normal
// state, which the window's rectangles use from then on. Asked and taken
// apart (AskNormalFrame, then TakeNormalFrame), the window manager answers
// while the program goes on.
void LearnNormalFrame(Window* window);
void AskNormalFrame(Window* window);
void TakeNormalFrame(Window* window);

// Has the pictures of the module's bitmaps checked on a thread of their own,
// at the program's scale, ahead of LoadBitmapA (gdi::CheckPicturesAhead).
void CheckPicturesAhead(HINSTANCE instance);

// Asks the window manager, before any window exists, for the frame that the
// caption and frame metrics are taken from, so that it answers while the
// program sets itself up; the answer is taken when a metric is first read.
void AskFrameMetrics();

}   // namespace kwt::user
