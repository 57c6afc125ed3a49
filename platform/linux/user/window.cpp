// Window classes and windows: the records behind HWNDs, their creation and
// destruction in Win32's order, relations, texts and window data.
#include "user/window_private.h"

#include "base/ansi_text.h"
#include "user/icon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace kwt::user {

namespace {

// Error codes of the window functions (SetLastError).
constexpr DWORD kErrorInvalidWindowHandle = 1400;
// Reported when WS_CHILD is asked for with a null parent handle; a parent handle that is not null
// but names no window gives kErrorInvalidWindowHandle instead.
constexpr DWORD kErrorChildWithoutParent = 1406;
constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorClassExists = 1410;
constexpr DWORD kErrorClassHasWindows = 1412;
constexpr DWORD kErrorInvalidIndex = 1413;

// Windows and classes sit behind unique_ptr, so the raw Window* and WindowClass* pointers held
// elsewhere stay good while the containers grow. They end only when the entry is erased:
// FreeRecord for a window, UnregisterClassA for a class.
struct Registry {
    std::map<uintptr_t, std::unique_ptr<Window>> windows;   // by handle: creation order
    std::vector<std::unique_ptr<WindowClass>> classes;
    // Handles rise by 4 (0x10010, 0x10014, 0x10018), so the map's key order is creation order, and
    // the handle of a destroyed window is not given to a later one.
    uintptr_t nextHandle = 0x10010;
    ATOM nextAtom = 0xC000;
    // Outer widgets of destroyed windows, hidden and waiting for FlushGraveyard. A QPointer turns
    // null if Qt deletes the widget first, for instance along with its parent widget, so nothing
    // is deleted twice.
    std::vector<QPointer<QWidget>> graveyard;
};

// Never destroyed: windows still alive at exit must not outlive Qt's teardown
// in a static destructor.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

// The name is either text or an atom packed into the pointer's low word, so IS_INTRESOURCE has to
// be asked before the pointer is read as a string. Text is compared without regard to case:
// "Button" finds a class registered as "BUTTON".
WindowClass* FindClass(LPCSTR name)
{
    if (!name) return nullptr;
    for (auto& windowClass : TheRegistry().classes) {
        if (IS_INTRESOURCE(name)) {
            if (windowClass->atom == (ATOM)(ULONG_PTR)name) return windowClass.get();
        } else if (strcasecmp(windowClass->name.c_str(), name) == 0) {
            return windowClass.get();
        }
    }
    return nullptr;
}

// Shared by RegisterClassA and RegisterWidgetClass. The class needs a procedure and a non-empty
// text name; an atom is refused as a name. Classes are not kept apart by instance, so a name that
// is taken fails with kErrorClassExists whichever instance asks.
ATOM AddClass(const WNDCLASSA* source, WidgetFactory makeWidget)
{
    if (!source || !source->lpfnWndProc || !source->lpszClassName ||
        (!IS_INTRESOURCE(source->lpszClassName) && !*source->lpszClassName) || IS_INTRESOURCE(source->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(source->lpszClassName)) {
        SetLastError(kErrorClassExists);
        return 0;
    }
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->atom = TheRegistry().nextAtom++;
    windowClass->style = source->style;
    windowClass->procedure = source->lpfnWndProc;
    // A negative count becomes 0, since windowExtra is later used as the size of each new window's
    // extra bytes.
    windowClass->classExtra = std::max(0, source->cbClsExtra);
    windowClass->windowExtra = std::max(0, source->cbWndExtra);
    windowClass->instance = source->hInstance;
    windowClass->icon = source->hIcon;
    windowClass->cursor = source->hCursor;
    windowClass->background = source->hbrBackground;
    // The text is copied because the caller's string may not outlive the call. menuName then
    // points into the copy, which stays put since the class record itself does not move when the
    // vector grows. A resource number is kept as it is.
    if (source->lpszMenuName && !IS_INTRESOURCE(source->lpszMenuName)) {
        windowClass->menuNameText = source->lpszMenuName;
        windowClass->menuName = windowClass->menuNameText.c_str();
    } else {
        windowClass->menuName = source->lpszMenuName;
    }
    windowClass->name = source->lpszClassName;
    windowClass->makeWidget = std::move(makeWidget);
    // Read before the push_back, which moves the record away and leaves windowClass null.
    ATOM atom = windowClass->atom;
    TheRegistry().classes.push_back(std::move(windowClass));
    return atom;
}

// Watches the outer widget of every top-level window for what the display
// does to it; the pump turns that into messages.
class DisplayWatcher : public QObject {
public:
    // Installed on the outer widget of a top-level window and on its native QWindow, so an object
    // that is not a widget is that QWindow and the cast below holds. Returning false lets Qt go on
    // with the event; Close is the one event held back.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A native window mapped by something else than the layer (without
        // a window manager, a minimized window brought back) shows in its
        // exposure alone.
        if (!object->isWidgetType()) {
            if (event->type() == QEvent::Expose) NoteDisplayChanged();
            if (event->type() == QEvent::MouseButtonPress) NotePressOnNativeWindow(static_cast<QWindow*>(object));
            return false;
        }
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: NoteDisplayChanged(); break;
        case QEvent::Close: {
            // The window manager's close button, or Alt+F4 where it takes the
            // key: the window closes the Win32 way, if its procedure agrees.
            // The layer itself never closes a widget; it hides and deletes it.
            event->ignore();
            HWND window = WindowFromWidget(static_cast<QWidget*>(object));
            Window* record = FindWindowRecord(window);
            // Posted, since no window procedure may run inside a Qt event handler. A disabled
            // window, such as the owner of a modal dialog, ignores the request.
            if (record && IsReallyEnabled(record)) PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            // True ends the event here, so Qt does not get to close the widget by itself.
            return true;
        }
        default: break;
        }
        return false;
    }
};

// Made on first use and not deleted, so the filter outlives the widgets it is installed on.
DisplayWatcher& TheDisplayWatcher()
{
    static DisplayWatcher* watcher = new DisplayWatcher;
    return *watcher;
}

// An owned window stays above its owner, so its native window must be
// transient for the owner's: Qt only says so (WM_TRANSIENT_FOR, written as
// the window is mapped) for its transient window types, so owned windows are
// Qt dialogs. An owned popup is a dialog to the window manager as well; an
// owned overlapped window is typed a normal window again before it shows
// (SetNativeWindowType).
Qt::WindowFlags FlagsForStyle(DWORD style, DWORD exStyle, bool owned)
{
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a popup
    // with WS_BORDER alone has no caption and ends up frameless. An overlapped window gets a title
    // bar even when its style leaves WS_CAPTION out.
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if ((style & WS_POPUP) && !caption) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint switches off Qt's default set of hints, so the title bar has just
        // the buttons added here. The minimize and maximize buttons need WS_SYSMENU as well as
        // their own bit.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_SYSMENU && style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_SYSMENU && style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
    // The window type is a value in a masked field, not a single flag, so the old type is cleared
    // before Tool goes in. The hints gathered so far are kept.
    if (exStyle & WS_EX_TOOLWINDOW) flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// The client widget paints all its pixels from the backing surface, so Qt need not clear it first.
// Mouse tracking reports moves with no button down, and stopping propagation keeps a child's mouse
// event from being handled again by the parent's client widget. Qt gives it no focus by click or
// Tab.
void SetUpClientWidget(QWidget* client)
{
    client->setAttribute(Qt::WA_OpaquePaintEvent);
    client->setAttribute(Qt::WA_NoSystemBackground);
    client->setAttribute(Qt::WA_NoMousePropagation);
    client->setMouseTracking(true);
    client->setFocusPolicy(Qt::NoFocus);
}

// Hides the widget at once but leaves the delete to FlushGraveyard, so code still running further
// up the stack does not lose it midway. Passing the outer widget of a tree's root is enough: the
// widgets of its child windows are Qt descendants and go with it. Nothing is done once the display
// is gone.
void DisposeWidget(QWidget* widget)
{
    if (!widget || DisplayGone()) return;
    widget->hide();
    TheRegistry().graveyard.push_back(widget);
}

// CW_USEDEFAULT for top-level windows: a cascade from the work area's corner
// and three quarters of its size.
void ApplyDefaultPosition(int& x, int& y, int& width, int& height)
{
    // x decides for both coordinates and width for both sizes; a y or height given beside
    // CW_USEDEFAULT is overwritten. The cascade steps by 26 pixels, 0 to 182 over eight windows,
    // and the ninth starts at the corner again. A work area of 1920 by 1040 gives a window of 1440
    // by 780.
    static int cascade = 0;
    RECT work = WorkArea();
    int workWidth = work.right - work.left;
    int workHeight = work.bottom - work.top;
    if (x == CW_USEDEFAULT) {
        int step = 26 * (cascade++ % 8);
        x = work.left + step;
        y = work.top + step;
    }
    if (width == CW_USEDEFAULT) {
        width = workWidth * 3 / 4;
        height = workHeight * 3 / 4;
    }
}

// Marks the whole tree before the first message goes out. A procedure that calls DestroyWindow on
// itself or a relative during the teardown then gets TRUE at once, and no second teardown starts
// inside the first.
void MarkDestroying(Window* window)
{
    window->destroying = true;
    for (HWND child : window->children)
        if (Window* record = FindWindowRecord(child)) MarkDestroying(record);
}

// Works from handles and looks the record up again after the call, since the procedure may run
// arbitrary code. The list of children is copied because creating or destroying a child in there
// changes it.
void SendDestroy(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window) return;
    CallProcedure(window, WM_DESTROY, 0, 0);
    window = FindWindowRecord(handle);
    if (!window) return;
    std::vector<HWND> children = window->children;
    for (HWND child : children) SendDestroy(child);
}

// Children come first here, so a window's WM_NCDESTROY is the last message of its subtree.
void SendNcDestroy(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window) return;
    std::vector<HWND> children = window->children;
    for (HWND child : children) SendNcDestroy(child);
    if ((window = FindWindowRecord(handle))) CallProcedure(window, WM_NCDESTROY, 0, 0);
}

// Takes the tree out of the registry, children first. All that refers to the handle (capture,
// timers, queued messages, input, focus, painting) is dropped while the record still exists;
// erasing the map entry then frees it. Widgets are left alone, so a caller that wants to dispose
// of the outer widget must read it beforehand.
void FreeRecord(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window) return;
    // A copy, since each child's FreeRecord removes that child from this window's list.
    std::vector<HWND> children = window->children;
    for (HWND child : children) FreeRecord(child);
    if (GetCapture() == handle) ReleaseCapture();
    KillTimersOf(handle);
    DiscardMessagesOf(handle);
    ForgetInputOf(handle);
    ForgetFocusOf(window);
    ForgetPaintOf(window);
    if (IsTopLevel(window)) {
        // Read before the menu is detached, so the handle is still at hand to destroy. A top-level
        // window's menu dies with it; a child window holds an id instead.
        HMENU menu = window->menu;
        DetachMenu(window);
        if (menu) DestroyMenu(menu);
    }
    if (Window* parent = FindWindowRecord(window->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    TheRegistry().windows.erase((uintptr_t)handle);
}

// The common path of CreateWindowExA (`given` is null) and CreateWindowAround. It resolves class
// and parent, fills the record, builds the widgets, registers the handle, places the window
// without messages, and then sends WM_NCCREATE, WM_CREATE and the size and move messages before
// anything shows. It owns `given` from the start, so the failure paths delete or dispose of it.
HWND CreateWindowCommon(QWidget* given, DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                        int width, int height, HWND parentHandle, HMENU menuOrId, HINSTANCE instance, LPVOID param)
{
    WindowClass* windowClass = FindClass(className);
    if (!windowClass) {
        SetLastError(kErrorCannotFindClass);
        delete given;
        return nullptr;
    }
    Window* parent = nullptr;
    Window* owner = nullptr;
    // The same argument is the parent of a child window and the owner of any other. An owner is
    // raised to its top-level window: a dialog created with a button as its parent is owned by the
    // window that holds the button.
    if (style & WS_CHILD) {
        parent = FindWindowRecord(parentHandle);
        if (!parent) {
            SetLastError(parentHandle ? kErrorInvalidWindowHandle : kErrorChildWithoutParent);
            delete given;
            return nullptr;
        }
    } else if (parentHandle) {
        owner = FindWindowRecord(parentHandle);
        if (!owner) {
            SetLastError(kErrorInvalidWindowHandle);
            delete given;
            return nullptr;
        }
        owner = TopLevelOf(owner);
    }

    WatchFocus();
    Registry& registry = TheRegistry();
    HWND handle = (HWND)registry.nextHandle;
    registry.nextHandle += 4;
    // Holds the record until it is registered, so an early return frees it. The raw pointer beside
    // it stays good after the move into the map, as only the ownership moves.
    auto owned = std::make_unique<Window>();
    Window* window = owned.get();
    window->handle = handle;
    window->windowClass = windowClass;
    window->procedure = windowClass->procedure;
    // The style tells the window's current state, and it is neither shown nor minimized nor
    // maximized yet. The three bits are acted on at the end, from the `style` argument.
    window->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    window->exStyle = exStyle;
    window->text = windowName ? windowName : "";
    window->instance = instance;
    window->extra.assign(windowClass->windowExtra, 0);
    if (parent) {
        window->parent = parent->handle;
        window->id = (UINT_PTR)menuOrId;
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        if (owner) window->owner = owner->handle;
        ApplyDefaultPosition(x, y, width, height);
    }
    width = std::max(0, width);
    height = std::max(0, height);

    // Carries the position and size after defaults and clamping, but the style, names and parent
    // handle just as the caller gave them. WM_NCCREATE and WM_CREATE both get this one structure.
    CREATESTRUCTA create = {};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menuOrId;
    create.hwndParent = parentHandle;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = (LONG)style;
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    if (parent) {
        QWidget* widget = given;
        if (widget) {
            widget->setParent(parent->client);
        } else if (windowClass->makeWidget) {
            // The factory runs before the handle is registered, so FindWindowRecord and IsWindow
            // do not know it yet; what it needs must come from its arguments.
            widget = windowClass->makeWidget(handle, create, parent->client);
        } else {
            widget = new ClientWidget(handle, parent->client);
            SetUpClientWidget(widget);
            window->ownClient = true;
        }
        if (!widget) return nullptr;
        // An explicit hide: Qt shows a child widget along with its parent unless it was hidden by
        // name, and this one must wait for WS_VISIBLE.
        widget->hide();
        window->outer = window->client = widget;
    } else {
        window->ownCaption = DrawsOwnCaption(window);
        // Where the layer draws the frame, the display draws none (Qt keeps
        // no frameless hint beside the title bar's).
        Qt::WindowFlags flags = FlagsForStyle(style, exStyle, owner != nullptr);
        if (window->ownCaption)
            flags = (flags & (Qt::WindowType_Mask | Qt::WindowStaysOnTopHint)) | Qt::FramelessWindowHint;
        if (given && window->ownCaption) {
            // The widget is the client area, inside the outer widget that
            // draws the frame.
            auto* top = new TopLevelWidget(handle, flags);
            given->setParent(top);
            // setParent leaves a widget hidden, so it is shown here. It appears on screen once the
            // outer widget does.
            given->show();
            window->outer = top;
            window->client = given;
        } else if (given) {
            window->outer = window->client = given;
        } else if (windowClass->makeWidget) {
            window->ownCaption = false;   // a control draws only itself
            flags = FlagsForStyle(style, exStyle, owner != nullptr);
            window->outer = window->client = windowClass->makeWidget(handle, create, nullptr);
            if (!window->outer) return nullptr;
            // A control made as a top-level window is framed as its style says.
            window->outer->setWindowFlags(flags);
        } else {
            auto* top = new TopLevelWidget(handle, flags);
            auto* client = new ClientWidget(handle, top);
            SetUpClientWidget(client);
            window->outer = top;
            window->client = client;
            window->ownClient = true;
        }
        window->outer->hide();
        // A given widget keeps the title it came with unless the caller passes a text, and it
        // keeps its own icon in either case.
        if (!given || !window->text.empty()) window->outer->setWindowTitle(base::TextFromAnsi(window->text.c_str()));
        if (windowClass->icon && !given) window->outer->setWindowIcon(IconAsQIcon(windowClass->icon));
        window->outer->installEventFilter(&TheDisplayWatcher());
        // Makes Qt create the native window now. Without it windowHandle() could be null, and the
        // event filter, the transient parent and the native window class would have nothing to be
        // set on.
        window->outer->winId();
        if (QWindow* native = window->outer->windowHandle()) native->installEventFilter(&TheDisplayWatcher());
        if (owner && window->outer->windowHandle() && owner->outer->windowHandle())
            window->outer->windowHandle()->setTransientParent(owner->outer->windowHandle());
        SetNativeWindowClass(window);
        // Answered while the menu bar is built; taken before the window is placed.
        AskNormalFrame(window);
    }
    if (style & WS_DISABLED) window->outer->setEnabled(false);

    // From here on the handle is valid. This has to come before the first message, because
    // procedures and the default handling look the window up by its handle.
    registry.windows[(uintptr_t)handle] = std::move(owned);
    // The list runs from top to bottom, so a new child goes below its existing siblings.
    if (parent) parent->children.push_back(handle);

    if (!parent) {
        // A menu passed by the caller wins; the class's menu is loaded only when there is none.
        window->menu = menuOrId;
        if (!window->menu && windowClass->menuName)
            window->menu = LoadMenuA(windowClass->instance, windowClass->menuName);
        if (window->menu) AttachMenuBar(window);
    }

    if (!parent) TakeNormalFrame(window);
    RECT rect = {x, y, x + width, y + height};
    // A given widget keeps its size as the client area inside a frame the
    // layer draws.
    if (given && window->ownCaption) {
        // The caller's size means the client area here, so the frame is added around it. A 300 by
        // 200 widget with margins of 4 left, right and bottom and 30 on top gets a window of 308
        // by 234.
        const QMargins frame = OwnCaptionMargins();
        rect = {x, y, x + width + frame.left() + frame.right(), y + height + frame.top() + frame.bottom()};
    }
    window->normalRect = rect;
    if (!PlaceWindow(window, rect, false)) {   // not created yet: no messages
        // No surface of that size: the creation fails, as a window Win32
        // cannot make.
        QWidget* outer = window->outer;
        // The outer widget was read first, because the record is gone after this call.
        FreeRecord(handle);
        DisposeWidget(outer);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }

    if (!CallProcedure(window, WM_NCCREATE, 0, (LPARAM)&create)) {
        // Refused before it existed: only WM_NCDESTROY follows.
        if ((window = FindWindowRecord(handle))) {
            window->destroying = true;
            CallProcedure(window, WM_NCDESTROY, 0, 0);
        }
        if ((window = FindWindowRecord(handle))) {
            QWidget* outer = window->outer;
            FreeRecord(handle);
            DisposeWidget(outer);
        }
        return nullptr;
    }
    // The procedure may have destroyed the window while handling WM_NCCREATE, and `window` would
    // then point at a freed record.
    if (!IsWindow(handle)) return nullptr;
    // A window refused at this stage already exists, so it goes through DestroyWindow and gets
    // WM_DESTROY as well as WM_NCDESTROY.
    if (CallProcedure(window, WM_CREATE, 0, (LPARAM)&create) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!(window = FindWindowRecord(handle))) return nullptr;
    window->created = true;
    // Sends the size and move messages that the silent placement above held back.
    SendSizeAndMove(window, true);

    // The hidden window takes the state; nothing shows until WS_VISIBLE does.
    if (style & (WS_MAXIMIZE | WS_MINIMIZE))
        ChangeShowState(window, (style & WS_MINIMIZE) ? ShowState::Minimized : ShowState::Maximized);
    if ((style & WS_VISIBLE) && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
    // The messages sent while showing may have destroyed the window, so the handle is checked once
    // more.
    return IsWindow(handle) ? handle : nullptr;
}

// The value must lie wholly inside the extra bytes. With 8 of them, a four-byte LONG at index 4
// fits (4 + 4 = 8), but an eight-byte LONG_PTR there needs 12 and fails. A failure returns 0, as a
// stored zero does; the last error tells them apart.
LONG_PTR ReadExtra(const Window* window, int index, size_t size)
{
    if (index < 0 || size_t(index) + size > window->extra.size()) {
        SetLastError(kErrorInvalidIndex);
        return 0;
    }
    if (size == sizeof(LONG)) {
        LONG value;
        // Copied bytewise because the index need not be a multiple of the value's size.
        memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
    LONG_PTR value;
    memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
}

// Returns the value it replaces. For a LONG just the low 32 bits of `value` are stored, and the
// bytes after it are left alone.
LONG_PTR WriteExtra(Window* window, int index, size_t size, LONG_PTR value)
{
    if (index < 0 || size_t(index) + size > window->extra.size()) {
        SetLastError(kErrorInvalidIndex);
        return 0;
    }
    LONG_PTR previous = ReadExtra(window, index, size);
    if (size == sizeof(LONG)) {
        LONG narrow = (LONG)value;
        memcpy(window->extra.data() + index, &narrow, sizeof narrow);
    } else {
        memcpy(window->extra.data() + index, &value, sizeof value);
    }
    return previous;
}

// The named negative indexes read fields of the record; all others are taken as offsets into the
// extra bytes, where an unknown negative one fails the range check. `size` matters only for the
// extra bytes.
LONG_PTR GetWindowData(HWND handle, int index, size_t size)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    switch (index) {
    // The cast makes the value signed: a style with WS_POPUP (0x80000000) comes back negative, as
    // GetWindowLong returns it.
    case GWL_STYLE: return (LONG)window->style;
    case GWL_EXSTYLE: return (LONG)window->exStyle;
    case GWLP_WNDPROC: return (LONG_PTR)window->procedure;
    case GWLP_HINSTANCE: return (LONG_PTR)window->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)(window->parent ? window->parent : window->owner);
    // As with the menu argument at creation, one slot serves two purposes: the id of a child
    // window, the menu of a top-level one.
    case GWLP_ID: return (LONG_PTR)(window->parent ? window->id : (UINT_PTR)window->menu);
    case GWLP_USERDATA: return window->userData;
    default: return ReadExtra(window, index, size);
    }
}

// Reads the old value through GetWindowData, then changes the record alone; no message is sent
// from here. A new procedure takes effect with the next message, since CallProcedure reads it at
// each call.
LONG_PTR SetWindowData(HWND handle, int index, size_t size, LONG_PTR value)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    LONG_PTR previous = GetWindowData(handle, index, size);
    switch (index) {
    case GWL_STYLE: window->style = (DWORD)value; break;
    case GWL_EXSTYLE: window->exStyle = (DWORD)value; break;
    case GWLP_WNDPROC: window->procedure = (WNDPROC)value; break;
    case GWLP_HINSTANCE: window->instance = (HINSTANCE)value; break;
    case GWLP_HWNDPARENT:
        // Sets the owner of a top-level window, raised to its top-level window as at creation; a
        // value that names no window clears it. For a child window nothing changes.
        if (!window->parent) {
            Window* owner = FindWindowRecord((HWND)value);
            window->owner = owner ? TopLevelOf(owner)->handle : nullptr;
        }
        break;
    case GWLP_ID:
        if (window->parent) window->id = (UINT_PTR)value;
        break;
    case GWLP_USERDATA: window->userData = value; break;
    default: return WriteExtra(window, index, size, value);
    }
    return previous;
}

}   // namespace

// ---- The seam ----

Window* FindWindowRecord(HWND window)
{
    // A null handle is never a key, so it finds nothing. The loops that climb through `parent`
    // rely on this to stop at a top-level window.
    auto& windows = TheRegistry().windows;
    auto found = windows.find((uintptr_t)window);
    return found == windows.end() ? nullptr : found->second.get();
}

// Climbs from the widget towards its ancestors and compares each one with all records, so the
// nearest window wins. The climb ends at the first widget that is a Qt window: a menu or tooltip
// without a record yields NULL even if its Qt parent belongs to a window.
HWND WindowFromWidget(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        for (auto& entry : TheRegistry().windows) {
            const Window* window = entry.second.get();
            if (window->client == widget || window->outer == widget) return window->handle;
        }
        if (widget->isWindow()) break;
    }
    return nullptr;
}

// Returns a copy, so the caller may create and destroy windows while walking it. A handle in it
// may have died by the time it is reached.
std::vector<HWND> AllWindows()
{
    std::vector<HWND> handles;
    for (auto& entry : TheRegistry().windows) handles.push_back(entry.second->handle);
    return handles;
}

ATOM RegisterWidgetClass(const WNDCLASSA& windowClass, WidgetFactory makeWidget)
{
    return AddClass(&windowClass, std::move(makeWidget));
}

HWND CreateWindowAround(QWidget* widget, DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y,
                        int width, int height, HWND parent, UINT_PTR id, HINSTANCE instance, LPVOID param)
{
    if (!widget) return nullptr;
    // `id` travels in the menu argument, which CreateWindowCommon reads as the child id or as the
    // menu, depending on WS_CHILD.
    return CreateWindowCommon(widget, exStyle, className, text, style, x, y, width, height, parent, (HMENU)id, instance,
                              param);
}

// Deletes the widgets set aside by DisposeWidget. The list is swapped out first, so a widget
// disposed of during these deletes lands in the new list instead of the one being walked.
void FlushGraveyard()
{
    if (DisplayGone()) return;
    auto& graveyard = TheRegistry().graveyard;
    if (graveyard.empty()) return;
    std::vector<QPointer<QWidget>> doomed;
    doomed.swap(graveyard);
    for (auto& widget : doomed) delete widget.data();
}

// ---- Shared helpers ----

bool IsTopLevel(const Window* window)
{
    // Having an owner does not matter: an owned popup is top-level too.
    return !window->parent;
}

Window* TopLevelOf(Window* window)
{
    while (window && window->parent) window = FindWindowRecord(window->parent);
    return window;
}

HWND TopLevelOf(HWND window)
{
    Window* top = TopLevelOf(FindWindowRecord(window));
    return top ? top->handle : nullptr;
}

// Asks the style bits of the window and its ancestors, not the Qt widgets; owners play no part. A
// null record comes out true, so callers check for null first.
bool IsReallyVisible(const Window* window)
{
    for (; window; window = FindWindowRecord(window->parent))
        if (!(window->style & WS_VISIBLE)) return false;
    return true;
}

// Unlike IsWindowEnabled, which looks at the window's own bit, this is false as soon as one
// ancestor is disabled.
bool IsReallyEnabled(const Window* window)
{
    for (; window; window = FindWindowRecord(window->parent))
        if (window->style & WS_DISABLED) return false;
    return true;
}

// Calls the procedure directly, past the queue. The procedure may destroy the window, so a caller
// that goes on afterwards must look the record up again by its handle.
LRESULT CallProcedure(Window* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window->procedure) return DefWindowProcA(window->handle, message, wParam, lParam);
    return window->procedure(window->handle, message, wParam, lParam);
}

// ---- Widgets ----

TopLevelWidget::TopLevelWidget(HWND window, Qt::WindowFlags flags) : QWidget(nullptr, flags), window_(window)
{
    // Qt's rule of quitting when its last window closes must not apply: the program ends through
    // WM_QUIT.
    setAttribute(Qt::WA_QuitOnClose, false);
}

// Puts the menu bar on top and gives the client the rest. An inner area of 640 by 480 with a menu
// bar 24 high leaves the client 640 by 456 at y = 24. Resizes that arrive before the handle is
// registered find no record and do nothing.
void TopLevelWidget::LayOutChildren()
{
    Window* window = FindWindowRecord(window_);
    if (!window) return;
    // Inside the frame where the layer draws it.
    const QRect inner = window->ownCaption ? rect().marginsRemoved(OwnCaptionMargins()) : rect();
    int menuHeight = 0;
    if (window->menuBar) {
        menuHeight = MenuBarHeight(window, inner.width());
        window->menuBar->setGeometry(inner.left(), inner.top(), inner.width(), menuHeight);
    }
    if (window->client && window->client != this)
        window->client->setGeometry(inner.left(), inner.top() + menuHeight, inner.width(),
                                    std::max(0, inner.height() - menuHeight));
    if (window->ownCaption) update();
}

void TopLevelWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutChildren();
}

void TopLevelWidget::paintEvent(QPaintEvent* event)
{
    Window* window = FindWindowRecord(window_);
    if (window && window->ownCaption) PaintOwnCaption(this, window);
    else QWidget::paintEvent(event);
}

// Where the layer draws the title bar, the caption code sees the press first; Qt gets it if that
// code returns false. Releases work the same way.
void TopLevelWidget::mousePressEvent(QMouseEvent* event)
{
    Window* window = FindWindowRecord(window_);
    if (window && window->ownCaption && PressOnOwnCaption(this, window, event)) return;
    QWidget::mousePressEvent(event);
}

void TopLevelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    Window* window = FindWindowRecord(window_);
    if (window && window->ownCaption && ReleaseOnOwnCaption(this, window, event)) return;
    QWidget::mouseReleaseEvent(event);
}

}   // namespace kwt::user

using namespace kwt::user;

// ---- Classes ----

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass)
{
    // The empty factory makes windows of this class use the layer's own client widget.
    return AddClass(windowClass, {});
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE)
{
    WindowClass* windowClass = FindClass(className);
    if (!windowClass) {
        SetLastError(kErrorCannotFindClass);
        return FALSE;
    }
    // Records point at their class without owning it, so a class with a live window must stay.
    for (auto& entry : TheRegistry().windows) {
        if (entry.second->windowClass == windowClass) {
            SetLastError(kErrorClassHasWindows);
            return FALSE;
        }
    }
    auto& classes = TheRegistry().classes;
    classes.erase(std::remove_if(classes.begin(), classes.end(),
                                 [&](const std::unique_ptr<WindowClass>& c) { return c.get() == windowClass; }),
                  classes.end());
    return TRUE;
}

// The menu and class names handed out point into the class record and hold until the class is
// unregistered.
BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR className, LPWNDCLASSA info)
{
    const WindowClass* windowClass = FindClass(className);
    if (!windowClass || !info) {
        SetLastError(kErrorCannotFindClass);
        return FALSE;
    }
    info->style = windowClass->style;
    info->lpfnWndProc = windowClass->procedure;
    info->cbClsExtra = windowClass->classExtra;
    info->cbWndExtra = windowClass->windowExtra;
    info->hInstance = windowClass->instance;
    info->hIcon = windowClass->icon;
    info->hCursor = windowClass->cursor;
    info->hbrBackground = windowClass->background;
    info->lpszMenuName = windowClass->menuName;
    info->lpszClassName = windowClass->name.c_str();
    return TRUE;
}

int WINAPI GetClassNameA(HWND handle, LPSTR className, int size)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    if (!className || size <= 0) return 0;
    const std::string& name = window->windowClass->name;
    // One byte is kept for the terminator and a longer name is cut: "Button" into a buffer of 4
    // gives "But" and returns 3.
    int length = std::min<int>((int)name.size(), size - 1);
    memcpy(className, name.data(), length);
    className[length] = '\0';
    return length;
}

// ---- Creation and destruction ----

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowCommon(nullptr, exStyle, className, windowName, style, x, y, width, height, parent, menu,
                              instance, param);
}

// Marks the tree, hides the window and passes the activation on, destroys the owned windows, sends
// the two rounds of messages, and frees the record and widgets last. For a window already on its
// way out it returns TRUE and leaves the work to the call in progress.
BOOL WINAPI DestroyWindow(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    if (window->destroying) return TRUE;
    MarkDestroying(window);

    // Hidden first, as Win32 does; the active window passes to the owner.
    if (window->style & WS_VISIBLE) {
        window->style &= ~WS_VISIBLE;
        if (!DisplayGone()) window->outer->hide();
        if (GetActiveWindow() == handle) {
            Window* owner = FindWindowRecord(window->owner);
            // An owner that is hidden or disabled is passed over and no window becomes active.
            // Whoever ends a modal dialog must therefore enable the owner before destroying the
            // dialog.
            ActivateWindowRecord(owner && IsReallyVisible(owner) && IsReallyEnabled(owner) ? owner->handle : nullptr,
                                 false);
        }
    }

    // Owned windows go before their owner.
    std::vector<HWND> ownedWindows;
    // Collected first, because DestroyWindow erases entries from the map this loop walks.
    for (auto& entry : TheRegistry().windows)
        if (entry.second->owner == handle) ownedWindows.push_back(entry.second->handle);
    for (HWND ownedWindow : ownedWindows) DestroyWindow(ownedWindow);

    // WM_DESTROY to the window, then to its children; WM_NCDESTROY the other
    // way round. Every handle of the tree stays valid until the end.
    SendDestroy(handle);
    SendNcDestroy(handle);

    window = FindWindowRecord(handle);
    if (!window) return TRUE;
    QWidget* outer = window->outer;
    FreeRecord(handle);
    DisposeWidget(outer);
    return TRUE;
}

// ---- Relations and state ----

BOOL WINAPI IsWindow(HWND window)
{
    return FindWindowRecord(window) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    return window && IsReallyVisible(window);
}

BOOL WINAPI IsWindowEnabled(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    return window && !(window->style & WS_DISABLED);
}

// Returns whether the window was disabled before, not whether the call worked: enabling a disabled
// window gives TRUE, disabling an enabled one FALSE. When the state is already the wanted one, no
// message is sent.
BOOL WINAPI EnableWindow(HWND handle, BOOL enable)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    BOOL wasDisabled = (window->style & WS_DISABLED) != 0;
    if (bool(enable) == !wasDisabled) return wasDisabled;
    if (enable) {
        window->style &= ~WS_DISABLED;
    } else {
        // Sent while the window is still enabled, so it can end what it is in the middle of. The
        // procedure may destroy the window, hence the new lookup.
        SendMessageA(handle, WM_CANCELMODE, 0, 0);
        if (!(window = FindWindowRecord(handle))) return wasDisabled;
        window->style |= WS_DISABLED;
        // The window itself loses the focus; a child that has it keeps it
        // until the focus moves on (as when a modal dialog disables its owner).
        if (GetFocus() == handle) SetFocus(nullptr);
        HWND capture = GetCapture();
        if (capture == handle || IsChild(handle, capture)) ReleaseCapture();
    }
    // Qt disables the child widgets along with this one, while WS_DISABLED is set on this window
    // alone. The record is looked up again because the focus and capture calls above can run other
    // code.
    if ((window = FindWindowRecord(handle))) window->outer->setEnabled(enable);
    SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// True at any depth below `parent`, but not for the window itself. Owner links do not count.
BOOL WINAPI IsChild(HWND parent, HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !parent) return FALSE;
    for (window = FindWindowRecord(window->parent); window; window = FindWindowRecord(window->parent))
        if (window->handle == parent) return TRUE;
    return FALSE;
}

HWND WINAPI GetParent(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    if (window->parent) return window->parent;
    // The owner is reported for popups alone; an owned overlapped window gives NULL, as on Win32.
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND WINAPI GetWindow(HWND handle, UINT relation)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(kErrorInvalidWindowHandle);
        return nullptr;
    }
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (relation == GW_OWNER) return window->owner;
    // Finds the earliest created window that this one owns and that is visible and enabled. If
    // there is none, the answer is the window itself.
    if (relation == GW_ENABLEDPOPUP) {
        for (auto& entry : TheRegistry().windows) {
            const Window* other = entry.second.get();
            if (other->owner == handle && IsReallyVisible(other) && !(other->style & WS_DISABLED)) return other->handle;
        }
        return handle;
    }
    // The siblings of a child are its parent's list, top first; those of a top-level window are
    // all top-level windows in creation order. The window is in its own list, so for siblings A,
    // B, C the next of B is C, and the previous of A is NULL.
    std::vector<HWND> siblings;
    if (Window* parent = FindWindowRecord(window->parent)) {
        siblings = parent->children;
    } else {
        for (auto& entry : TheRegistry().windows)
            if (!entry.second->parent) siblings.push_back(entry.second->handle);
    }
    auto at = std::find(siblings.begin(), siblings.end(), handle);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (at + 1 < siblings.end()) ? *(at + 1) : nullptr;
    case GW_HWNDPREV: return (at > siblings.begin()) ? *(at - 1) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// ---- Texts ----

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    if (!IsWindow(window)) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    // The text goes through the window's procedure, so a control or a subclassed window decides
    // what it does with it.
    return SendMessageA(window, WM_SETTEXT, 0, (LPARAM)text) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int size)
{
    if (!text || size <= 0) return 0;
    // Leaves the caller an empty string if the handle proves invalid or the procedure writes
    // nothing.
    text[0] = '\0';
    if (!IsWindow(window)) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    return (int)SendMessageA(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text);
}

int WINAPI GetWindowTextLengthA(HWND window)
{
    if (!IsWindow(window)) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    return (int)SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
}

// ---- Window data ----

LONG WINAPI GetWindowLongA(HWND window, int index)
{
    // The size passed on makes an offset into the extra bytes mean four bytes there; the LongPtr
    // variants read and write a whole LONG_PTR.
    return (LONG)GetWindowData(window, index, sizeof(LONG));
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value)
{
    return (LONG)SetWindowData(window, index, sizeof(LONG), value);
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index)
{
    return GetWindowData(window, index, sizeof(LONG_PTR));
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    return SetWindowData(window, index, sizeof(LONG_PTR), value);
}
