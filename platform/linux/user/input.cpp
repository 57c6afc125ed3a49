// Mouse, pointer and keyboard input. Qt's input events on the layer's client
// widgets become queued Win32 messages:
//  - a mouse message goes to the capturing window when there is one, with
//    coordinates that may lie outside it, else to the window under the
//    pointer, and never to a disabled window;
//  - double-clicks are recognised here, as Win32 does in its queue: a second
//    press of the same button on the same window of a CS_DBLCLKS class,
//    within the desktop's double-click time and distance, becomes
//    WM_xBUTTONDBLCLK (down, up, double-click, up);
//  - WM_SETCURSOR is sent as each mouse message is taken from the queue,
//    unless the mouse is captured.
// The pointer position is the X server's where there is one; elsewhere it is
// the layer's own: the last position input reported or SetCursorPos set.
// SetCursorPos asks the display to move the pointer and itself queues the
// move for the window under the new position, so that the messages come also
// where the display does not let a program move the pointer; the display's
// echo of such a move is dropped.
#include "user/window_private.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

namespace kwt::user {

namespace {

// Whether the display lets a client move the pointer and grab it for a
// window of its own. A Wayland compositor does neither (it keeps the pointer
// with the surface a button was pressed on until its release, which is what
// a capture during a drag needs); asking only makes Qt complain.
bool DisplayGrabsForClients()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

struct ClickMemory {
    HWND window = nullptr;
    UINT downMessage = 0;
    ulong time = 0;
    QPoint at;
};

struct Warp {
    QPoint at;
    DWORD time;
};

struct KeyText {
    HWND window;
    WPARAM key;
    LPARAM lParam;
    DWORD time;
    QString text;
};

struct InputState {
    HWND capture = nullptr;
    HWND cursorWindow = nullptr;   // where SetCursor shows the shape
    HCURSOR cursor = nullptr;
    bool havePointer = false;
    QPoint pointer;
    ClickMemory lastDown;
    std::deque<Warp> warps;         // SetCursorPos moves whose echo is still to come
    std::deque<KeyText> keyTexts;   // characters of queued key presses, for TranslateMessage
    std::set<int> keysDown;
};

InputState& Input()
{
    static InputState* state = new InputState;
    return *state;
}

constexpr DWORD kWarpEchoLifetime = 500;   // ms after which a warp's echo is no longer expected
constexpr size_t kKeyTextLimit = 64;

// ---- Pointer shapes ----

struct StockCursor {
    WORD id;
    Qt::CursorShape shape;
};

const StockCursor kStockCursors[] = {
    {32512, Qt::ArrowCursor},          // IDC_ARROW
    {32513, Qt::IBeamCursor},          // IDC_IBEAM
    {32514, Qt::WaitCursor},           // IDC_WAIT
    {32515, Qt::CrossCursor},          // IDC_CROSS
    {32516, Qt::UpArrowCursor},        // IDC_UPARROW
    {32640, Qt::SizeAllCursor},        // IDC_SIZE
    {32641, Qt::ArrowCursor},          // IDC_ICON
    {32642, Qt::SizeFDiagCursor},      // IDC_SIZENWSE
    {32643, Qt::SizeBDiagCursor},      // IDC_SIZENESW
    {32644, Qt::SizeHorCursor},        // IDC_SIZEWE
    {32645, Qt::SizeVerCursor},        // IDC_SIZENS
    {32646, Qt::SizeAllCursor},        // IDC_SIZEALL
    {32648, Qt::ForbiddenCursor},      // IDC_NO
    {32649, Qt::PointingHandCursor},   // IDC_HAND
    {32650, Qt::BusyCursor},           // IDC_APPSTARTING
    {32651, Qt::WhatsThisCursor},      // IDC_HELP
};

// A stock cursor's handle is the address of its table row.
const StockCursor* CursorRow(HCURSOR cursor)
{
    for (const StockCursor& row : kStockCursors)
        if ((HCURSOR)&row == cursor) return &row;
    return nullptr;
}

void ShowCursorShape()
{
    InputState& input = Input();
    Window* window = FindWindowRecord(input.capture ? input.capture : input.cursorWindow);
    if (!window || !window->client) return;
    const StockCursor* row = CursorRow(input.cursor);
    window->client->setCursor(row ? row->shape : Qt::BlankCursor);
}

// ---- Mouse ----

WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

UINT ButtonMessage(MouseKind kind, Qt::MouseButton button)
{
    UINT base;
    switch (button) {
    case Qt::LeftButton: base = WM_LBUTTONDOWN; break;
    case Qt::RightButton: base = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: base = WM_MBUTTONDOWN; break;
    default: return 0;
    }
    return kind == MouseKind::Press ? base : base + 1;   // DOWN, UP, DBLCLK follow each other
}

// Win32's double-click test: same window and button, within the time, and
// within a rectangle of the double-click size centred on the first press.
UINT RecogniseDoubleClick(Window* window, UINT down, QPoint at, ulong time)
{
    InputState& input = Input();
    ClickMemory& last = input.lastDown;
    int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    ulong interval = (ulong)QGuiApplication::styleHints()->mouseDoubleClickInterval();
    bool isDouble = (window->windowClass->style & CS_DBLCLKS) && last.window == window->handle &&
                    last.downMessage == down && time - last.time <= interval &&
                    std::abs(at.x() - last.at.x()) <= distance && std::abs(at.y() - last.at.y()) <= distance;
    if (isDouble) {
        last = ClickMemory{};   // a third press starts afresh
        return down + 2;
    }
    last = ClickMemory{window->handle, down, time, at};
    return down;
}

bool IsWarpEcho(QPoint at)
{
    InputState& input = Input();
    DWORD now = MessageClock();
    while (!input.warps.empty() && now - input.warps.front().time > kWarpEchoLifetime) input.warps.pop_front();
    for (size_t i = 0; i < input.warps.size(); ++i) {
        if (input.warps[i].at == at) {
            input.warps.erase(input.warps.begin(), input.warps.begin() + i + 1);
            return true;
        }
    }
    return false;
}

// The window that receives a mouse message at `global`: the capturing window,
// else the layer's window under the pointer.
Window* MouseTarget(QPoint global)
{
    InputState& input = Input();
    if (input.capture) return FindWindowRecord(input.capture);
    return FindWindowRecord(WindowFromPoint(POINT{global.x(), global.y()}));
}

LPARAM ClientPoint(Window* window, QPoint global)
{
    QPoint local = window->client->isVisible() ? window->client->mapFromGlobal(global) : global - ClientOrigin(window);
    return MAKELPARAM((short)local.x(), (short)local.y());
}

// ---- Keyboard ----

struct KeyMapping {
    int qtKey;
    int virtualKey;
};

const KeyMapping kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},     {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},     {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},   {Qt::Key_Print, VK_SNAPSHOT},    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Help, VK_HELP},         {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},        {Qt::Key_Minus, VK_SUBTRACT},    {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
};

int VirtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyMapping& mapping : kKeys)
        if (mapping.qtKey == qtKey) return mapping.virtualKey;
    return 0;
}

}   // namespace

void HandleMouse(HWND, MouseKind kind, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers, QPoint global, ulong timestamp)
{
    InputState& input = Input();
    input.pointer = global;
    input.havePointer = true;
    if (kind == MouseKind::Move && IsWarpEcho(global)) return;
    Window* target = MouseTarget(global);
    if (!target || !target->ownClient || !IsReallyEnabled(target)) return;
    if (kind == MouseKind::Press) NoteShownInactive(TopLevelOf(target->handle), false);   // the player chose it
    UINT message = WM_MOUSEMOVE;
    if (kind != MouseKind::Move) {
        message = ButtonMessage(kind, button);
        if (!message) return;
        if (kind == MouseKind::Press) message = RecogniseDoubleClick(target, message, global, timestamp);
    }
    PostInput(target->handle, message, KeyFlags(buttons, modifiers), ClientPoint(target, global), (DWORD)timestamp,
              POINT{global.x(), global.y()});
}

void HandleWheel(HWND, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint global,
                 ulong timestamp)
{
    // Wheel messages go to the focus window, with screen coordinates.
    HWND focus = GetFocus();
    Window* target = FindWindowRecord(focus ? focus : GetActiveWindow());
    if (!target || !IsReallyEnabled(target) || delta == 0) return;
    WPARAM wParam = MAKEWPARAM(KeyFlags(buttons, modifiers), (WORD)(short)delta);
    PostInput(target->handle, WM_MOUSEWHEEL, wParam, MAKELPARAM((short)global.x(), (short)global.y()), (DWORD)timestamp,
              POINT{global.x(), global.y()});
}

void HandleKey(HWND widgetWindow, bool press, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
               bool autoRepeat, quint32 scanCode, ulong timestamp)
{
    InputState& input = Input();
    int key = VirtualKey(qtKey);
    if (!key) return;
    HWND focus = GetFocus();
    HWND target = focus ? focus : GetActiveWindow();
    if (!target) target = widgetWindow;
    Window* window = FindWindowRecord(target);
    if (!window || !IsReallyEnabled(window)) return;
    bool alt = (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
    bool system = alt || key == VK_F10 || key == VK_MENU || !focus;   // also Alt's release
    LPARAM lParam = 1 | ((LPARAM)(scanCode & 0xff) << 16);
    if (alt) lParam |= 1 << 29;
    bool wasDown = input.keysDown.count(key) != 0;
    if (press) {
        if (wasDown || autoRepeat) lParam |= 1 << 30;
        input.keysDown.insert(key);
    } else {
        lParam |= (LPARAM)((1u << 30) | (1u << 31));
        input.keysDown.erase(key);
    }
    UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    POINT pt = {input.pointer.x(), input.pointer.y()};
    PostInput(target, message, (WPARAM)key, lParam, (DWORD)timestamp, pt);
    if (press && !text.isEmpty()) {
        input.keyTexts.push_back(KeyText{target, (WPARAM)key, lParam, (DWORD)timestamp, text});
        if (input.keyTexts.size() > kKeyTextLimit) input.keyTexts.pop_front();
    }
}

void PostKeyEvent(HWND window, const QKeyEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->isAutoRepeat()) return;   // Win32 repeats the press only
    HandleKey(window, press, event->key(), event->modifiers(), event->text(), press && event->isAutoRepeat(),
              event->nativeScanCode(), event->timestamp());
}

void BeforeMouseMessage(const MSG& message)
{
    InputState& input = Input();
    input.cursorWindow = message.hwnd;
    if (input.capture) return;
    if (message.message == WM_MOUSEWHEEL) return;
    SendMessageA(message.hwnd, WM_SETCURSOR, (WPARAM)message.hwnd, MAKELPARAM(HTCLIENT, message.message));
}

QString TakeKeyText(const MSG& message)
{
    auto& texts = Input().keyTexts;
    for (auto at = texts.begin(); at != texts.end(); ++at) {
        if (at->window == message.hwnd && at->key == message.wParam && at->lParam == message.lParam &&
            at->time == message.time) {
            QString text = at->text;
            texts.erase(texts.begin(), at + 1);
            return text;
        }
    }
    return QString();
}

void ForgetInputOf(HWND window)
{
    InputState& input = Input();
    if (input.capture == window) input.capture = nullptr;
    if (input.cursorWindow == window) input.cursorWindow = nullptr;
    if (input.lastDown.window == window) input.lastDown = ClickMemory{};
    std::erase_if(input.keyTexts, [&](const KeyText& k) { return k.window == window; });
}

void NoteCursorWindow(HWND window)
{
    Input().cursorWindow = window;
}

// ---- The client widget's input ----

void ClientWidget::mousePressEvent(QMouseEvent* event)
{
    HandleMouse(window_, MouseKind::Press, event->button(), event->buttons(), event->modifiers(),
                event->globalPosition().toPoint(), event->timestamp());
}

void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second press of a double-click as this event; the layer
    // decides itself whether it is one.
    HandleMouse(window_, MouseKind::Press, event->button(), event->buttons(), event->modifiers(),
                event->globalPosition().toPoint(), event->timestamp());
}

void ClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    HandleMouse(window_, MouseKind::Release, event->button(), event->buttons(), event->modifiers(),
                event->globalPosition().toPoint(), event->timestamp());
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event)
{
    HandleMouse(window_, MouseKind::Move, Qt::NoButton, event->buttons(), event->modifiers(),
                event->globalPosition().toPoint(), event->timestamp());
}

void ClientWidget::wheelEvent(QWheelEvent* event)
{
    HandleWheel(window_, event->angleDelta().y(), event->buttons(), event->modifiers(),
                event->globalPosition().toPoint(), event->timestamp());
}

void ClientWidget::keyPressEvent(QKeyEvent* event)
{
    HandleKey(window_, true, event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
              event->nativeScanCode(), event->timestamp());
}

void ClientWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) return;   // Win32 repeats the press only
    HandleKey(window_, false, event->key(), event->modifiers(), event->text(), false, event->nativeScanCode(),
              event->timestamp());
}

bool ClientWidget::focusNextPrevChild(bool)
{
    return false;   // Tab is a key like any other
}

POINT KnownPointerPosition()
{
    InputState& input = Input();
    if (!input.havePointer) {
        input.pointer = QCursor::pos();
        input.havePointer = true;
    }
    return POINT{input.pointer.x(), input.pointer.y()};
}

}   // namespace kwt::user

using namespace kwt::user;

// ---- Capture ----

HWND WINAPI SetCapture(HWND handle)
{
    InputState& input = Input();
    Window* window = FindWindowRecord(handle);
    HWND previous = input.capture;
    if (!window) return previous;
    if (previous == handle) return previous;
    if (Window* old = FindWindowRecord(previous)) old->client->releaseMouse();
    input.capture = handle;
    if (window->client->isVisible() && DisplayGrabsForClients()) window->client->grabMouse();
    if (previous && IsWindow(previous)) SendMessageA(previous, WM_CAPTURECHANGED, 0, (LPARAM)handle);
    return previous;
}

BOOL WINAPI ReleaseCapture(void)
{
    InputState& input = Input();
    HWND previous = input.capture;
    if (!previous) return TRUE;
    input.capture = nullptr;
    if (Window* old = FindWindowRecord(previous)) {
        old->client->releaseMouse();
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND WINAPI GetCapture(void)
{
    return Input().capture;
}

// ---- Pointer ----

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!instance && IS_INTRESOURCE(name)) {
        for (const StockCursor& row : kStockCursors)
            if (row.id == (WORD)(ULONG_PTR)name) return (HCURSOR)&row;
    }
    // The programs carry no cursor resources.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    InputState& input = Input();
    HCURSOR previous = input.cursor;
    input.cursor = cursor;
    ShowCursorShape();
    return previous;
}

HCURSOR WINAPI GetCursor(void)
{
    return Input().cursor;
}

BOOL WINAPI GetCursorPos(LPPOINT point)
{
    if (!point) return FALSE;
    InputState& input = Input();
    // An X server knows where the pointer is now, also when its moves are
    // still on their way to the queue: a position taken from the last input
    // would bring the pointer back there when a caller moves it relative to
    // this answer.
    if (!input.havePointer || QGuiApplication::platformName() == QLatin1String("xcb")) {
        input.pointer = QCursor::pos();
        input.havePointer = true;
    }
    *point = POINT{input.pointer.x(), input.pointer.y()};
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y)
{
    InputState& input = Input();
    QPoint at(x, y);
    input.pointer = at;
    input.havePointer = true;
    input.warps.push_back(Warp{at, MessageClock()});
    if (DisplayGrabsForClients()) QCursor::setPos(at);
    // The move reaches the window under the pointer whether or not the display moved it.
    Window* target = MouseTarget(at);
    if (target && target->ownClient && IsReallyEnabled(target)) {
        PostInput(target->handle, WM_MOUSEMOVE,
                  KeyFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
                  ClientPoint(target, at), MessageClock(), POINT{x, y});
    }
    return TRUE;
}

UINT WINAPI GetDoubleClickTime(void)
{
    return (UINT)QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

SHORT WINAPI GetKeyState(int virtualKey)
{
    const SHORT down = (SHORT)0x8000;
    Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT: return (modifiers & Qt::ShiftModifier) ? down : 0;
    case VK_CONTROL: return (modifiers & Qt::ControlModifier) ? down : 0;
    case VK_MENU: return (modifiers & Qt::AltModifier) ? down : 0;
    case VK_LBUTTON: return (buttons & Qt::LeftButton) ? down : 0;
    case VK_RBUTTON: return (buttons & Qt::RightButton) ? down : 0;
    case VK_MBUTTON: return (buttons & Qt::MiddleButton) ? down : 0;
    default: return Input().keysDown.count(virtualKey) ? down : 0;
    }
}
