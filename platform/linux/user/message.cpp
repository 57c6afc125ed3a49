// The one message queue of the program and its pump.
//
// Posted messages (PostMessageA and input) wait in arrival order. When the
// queue has nothing for the caller, WM_QUIT comes next, then WM_PAINT for a
// window with an update region, then WM_TIMER for a due timer; paint and
// timer messages are made from that state when asked for, so a timer never
// has more than one tick waiting. While there is nothing at all, GetMessageA
// lets Qt wait for its events; Qt's handlers only queue messages, mark timers
// due or note what the display changed, and the pump turns the latter into
// sent messages before it looks at the queue. Window procedures therefore run
// only from here, never inside a Qt handler.
#include "user/window_private.h"

#include "base/ansi_text.h"
#include "kernel/profile.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstring>
#include <deque>
#include <vector>

namespace kwt::user {

namespace {

struct Queued {
    MSG message;
    bool input;
};

struct SoonMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Queue {
    std::deque<Queued> posted;
    std::deque<SoonMessage> soon;
    bool quit = false;
    int quitCode = 0;
    bool displayChanged = false;
    bool sessionEnding = false;   // RequestSessionEnd, not yet served
    std::vector<HWND> modals;     // the windows of the running modal loops, innermost last
    MSG last = {};
    QElapsedTimer sinceQt;   // time since Qt last had a turn
};

Queue& TheQueue()
{
    static Queue* queue = new Queue;
    return *queue;
}

bool InRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

bool ForWindow(HWND target, HWND filter)
{
    if (!filter) return true;
    if (filter == (HWND)-1) return target == nullptr;
    return target == filter || IsChild(filter, target);
}

// Timer, paint and posted messages carry the pointer position the layer
// knows: asking the X server for each one would cost a round trip a tick.
POINT CursorPoint()
{
    return KnownPointerPosition();
}

// Lets Qt process what it has (input, timers, display changes) without waiting.
void GiveQtATurn()
{
    Queue& queue = TheQueue();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    queue.sinceQt.restart();
}

// What has to happen before the queue is read: the profile writes of the work
// just done reach the disk, dead widgets go, messages the display asked for
// are sent, drawing reaches Qt.
void PrepareQueue()
{
    Queue& queue = TheQueue();
    kernel::CommitProfileWrites();
    FlushGraveyard();
    while (queue.displayChanged) {
        queue.displayChanged = false;
        SyncGeometryFromDisplay();
        SyncActivationFromDisplay();
    }
    while (!queue.soon.empty()) {
        SoonMessage soon = queue.soon.front();
        queue.soon.pop_front();
        SendMessageA(soon.window, soon.message, soon.wParam, soon.lParam);
    }
    FlushSurfaceChanges();
}

bool TakeMessage(MSG* message, HWND filter, UINT first, UINT last, bool remove)
{
    Queue& queue = TheQueue();
    for (auto at = queue.posted.begin(); at != queue.posted.end(); ++at) {
        if (!ForWindow(at->message.hwnd, filter) || !InRange(at->message.message, first, last)) continue;
        *message = at->message;
        if (remove) {
            bool input = at->input;
            queue.posted.erase(at);
            if (input && message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST)
                BeforeMouseMessage(*message);
        }
        return true;
    }
    if (queue.quit && (!filter || filter == (HWND)-1)) {
        *message = MSG{nullptr, WM_QUIT, (WPARAM)queue.quitCode, 0, MessageClock(), CursorPoint()};
        if (remove) queue.quit = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last) && FindPaintMessage(message, filter)) {
        message->time = MessageClock();
        message->pt = CursorPoint();
        return true;
    }
    if (InRange(WM_TIMER, first, last) && TakeTimerMessage(message, filter, remove)) {
        message->time = MessageClock();
        message->pt = CursorPoint();
        return true;
    }
    return false;
}

// The end of the session, asked for by RequestSessionEnd, served from
// GetMessageA so that no window procedure of the program is interrupted.
// Inside a modal loop the innermost modal window goes first (its loop then
// returns to the code that opened it); back in the outermost loop every
// top-level window is destroyed, owned windows before their owners, as if
// each had been destroyed by the program itself: no WM_CLOSE, so nothing
// asks the player, and the program's WM_DESTROY handling saves what it
// saves. The loop then ends with exit code 0.
void ServeSessionEnd()
{
    Queue& queue = TheQueue();
    if (!queue.modals.empty()) {
        if (IsWindow(queue.modals.back())) DestroyWindow(queue.modals.back());
        // Something for the modal loop to take, so that it looks at its window again.
        queue.posted.push_back(Queued{MSG{nullptr, WM_NULL, 0, 0, MessageClock(), CursorPoint()}, false});
        return;
    }
    queue.sessionEnding = false;
    DestroyTopLevelWindows();
    PostQuitMessage(0);
}

}   // namespace

void DestroyTopLevelWindows()
{
    std::vector<HWND> unowned;
    for (HWND handle : AllWindows()) {
        const Window* record = FindWindowRecord(handle);
        if (record && IsTopLevel(record) && !record->owner) unowned.push_back(handle);
    }
    for (HWND handle : unowned) {
        if (IsWindow(handle)) DestroyWindow(handle);
    }
}

void RequestSessionEnd()
{
    TheQueue().sessionEnding = true;
    WakePump();
}

void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, POINT pt)
{
    Queue& queue = TheQueue();
    if (message == WM_MOUSEMOVE && !queue.posted.empty()) {
        Queued& tail = queue.posted.back();
        if (tail.input && tail.message.message == WM_MOUSEMOVE && tail.message.hwnd == window) {
            tail.message = MSG{window, message, wParam, lParam, time, pt};
            return;
        }
    }
    queue.posted.push_back(Queued{MSG{window, message, wParam, lParam, time, pt}, true});
    WakePump();
}

void DiscardMessagesOf(HWND window)
{
    Queue& queue = TheQueue();
    std::erase_if(queue.posted, [&](const Queued& q) { return q.message.hwnd == window; });
    std::erase_if(queue.soon, [&](const SoonMessage& s) { return s.window == window; });
}

void WakePump()
{
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

DWORD MessageClock()
{
    return GetTickCount();
}

void NoteDisplayChanged()
{
    TheQueue().displayChanged = true;
    WakePump();
}

void SendSoon(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    TheQueue().soon.push_back(SoonMessage{window, message, wParam, lParam});
    WakePump();
}

bool RunModalLoop(HWND modal, const bool& done, const std::function<bool(MSG&)>& filter,
                  const std::function<void()>& firstIdle)
{
    HWND owner = GetWindow(modal, GW_OWNER);
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    if (IsWindowVisible(modal)) SetActiveWindow(modal);
    bool quit = false;
    bool idle = false;
    MSG message;
    TheQueue().modals.push_back(modal);
    while (!done && IsWindow(modal)) {
        if (firstIdle && !idle && !PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            idle = true;
            firstIdle();
            continue;
        }
        if (!GetMessageA(&message, nullptr, 0, 0)) {
            quit = true;
            PostQuitMessage((int)message.wParam);
            break;
        }
        if (filter && filter(message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    TheQueue().modals.pop_back();
    if (disabledOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (owner && IsWindow(owner) && IsWindowVisible(owner) && (GetActiveWindow() == modal || !GetActiveWindow()))
        SetActiveWindow(owner);
    return !quit;
}

}   // namespace kwt::user

using namespace kwt::user;

// ---- Reading the queue ----

namespace {

// A window filter that names no window: GetMessageA and PeekMessageA refuse
// it, as Win32 does, instead of waiting for messages that never come.
bool BadFilter(HWND window)
{
    if (!window || window == (HWND)-1 || IsWindow(window)) return false;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return true;
}

}   // namespace

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last)
{
    if (!message || BadFilter(window)) return -1;
    Queue& queue = TheQueue();
    if (!queue.sinceQt.isValid()) queue.sinceQt.start();
    for (;;) {
        // Qt gets a turn now and then even while the queue never runs dry.
        if (queue.sinceQt.elapsed() >= 10) GiveQtATurn();
        if (queue.sessionEnding) ServeSessionEnd();
        PrepareQueue();
        if (TakeMessage(message, window, first, last, true)) {
            queue.last = *message;
            return message->message != WM_QUIT;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        queue.sinceQt.restart();
    }
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    if (!message || BadFilter(window)) return FALSE;
    Queue& queue = TheQueue();
    if (!queue.sinceQt.isValid()) queue.sinceQt.start();
    PrepareQueue();
    if (!(remove & PM_NOYIELD) || queue.sinceQt.elapsed() >= 10) {
        GiveQtATurn();
        PrepareQueue();
    }
    if (!TakeMessage(message, window, first, last, (remove & PM_REMOVE) != 0)) return FALSE;
    if (remove & PM_REMOVE) queue.last = *message;
    return TRUE;
}

BOOL WINAPI WaitMessage(void)
{
    PrepareQueue();
    MSG message;
    while (!TakeMessage(&message, nullptr, 0, 0, false)) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        TheQueue().sinceQt.restart();
        PrepareQueue();
    }
    return TRUE;
}

LONG WINAPI GetMessageTime(void)
{
    return (LONG)TheQueue().last.time;
}

DWORD WINAPI GetMessagePos(void)
{
    const POINT& pt = TheQueue().last.pt;
    return (DWORD)MAKELONG((short)pt.x, (short)pt.y);
}

BOOL WINAPI TranslateMessage(const MSG* message)
{
    if (!message) return FALSE;
    UINT kind = message->message;
    if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN && kind != WM_KEYUP && kind != WM_SYSKEYUP) return FALSE;
    if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) {
        QString text = TakeKeyText(*message);
        UINT charMessage = kind == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        // The characters come next, before the input still waiting (the key's
        // release), as Win32's posted messages come before its input.
        auto& posted = TheQueue().posted;
        auto at = posted.begin();
        for (QChar c : text) {
            ushort code = c.unicode();
            if (code > 0xff) continue;   // outside the ANSI code page
            MSG character = {message->hwnd, charMessage, (WPARAM)code, message->lParam, message->time, message->pt};
            at = posted.insert(at, Queued{character, false}) + 1;
        }
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message)
{
    if (!message) return 0;
    if (message->message == WM_TIMER && message->lParam) {
        ((TIMERPROC)message->lParam)(message->hwnd, WM_TIMER, (UINT_PTR)message->wParam, GetTickCount());
        return 0;
    }
    Window* window = FindWindowRecord(message->hwnd);
    if (!window) return 0;
    return CallProcedure(window, message->message, message->wParam, message->lParam);
}

// ---- Posting and sending ----

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !IsWindow(window)) {
        SetLastError(1400);
        return FALSE;
    }
    TheQueue().posted.push_back(Queued{MSG{window, message, wParam, lParam, MessageClock(), CursorPoint()}, false});
    WakePump();
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return 0;
    }
    return CallProcedure(window, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exitCode)
{
    Queue& queue = TheQueue();
    queue.quit = true;
    queue.quitCode = exitCode;
    WakePump();
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure) return 0;
    return procedure(window, message, wParam, lParam);
}

// ---- Default handling ----

namespace {

LRESULT DefaultSetCursor(HWND handle, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindWindowRecord(handle);
    // A child asks its parent first; a parent that sets the pointer wins.
    if (window->parent && SendMessageA(window->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    short hit = (short)LOWORD(lParam);
    if (hit == HTERROR) return FALSE;
    // A parent asked on behalf of its child leaves the child its own pointer.
    if ((HWND)wParam != handle) return FALSE;
    if (!(window = FindWindowRecord(handle))) return FALSE;
    if (hit == HTCLIENT) {
        if (window->windowClass->cursor) SetCursor(window->windowClass->cursor);
        return TRUE;
    }
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

LRESULT DefaultEraseBackground(HWND handle, HDC dc)
{
    Window* window = FindWindowRecord(handle);
    HBRUSH brush = window->windowClass->background;
    if (!brush || !dc) return 0;
    RECT client;
    GetClientRect(handle, &client);
    return FillRect(dc, &client, brush) ? 1 : 0;
}

int menuKey = 0;   // VK_F10 or VK_MENU while it is down alone

LRESULT DefaultSysCommand(HWND handle, WPARAM command, LPARAM lParam)
{
    switch (command & 0xFFF0) {
    case SC_KEYMENU:
        // A character names a menu by its mnemonic, which the menu bar
        // handles itself; none enters the bar from the keyboard.
        if (lParam == 0)
            if (Window* top = FindWindowRecord(TopLevelOf(handle))) EnterMenuBarKeyboardMode(top);
        break;
    case SC_SIZE:
    case SC_MOVE:
        // Sizing and moving belong to the window manager here; a sizable
        // window (or, for a move, any with a caption) asks it to start, as
        // Win32 starts its own sizing loop.
        if (Window* top = FindWindowRecord(TopLevelOf(handle)); top && !IsIconic(top->handle) && !IsZoomed(top->handle))
            if ((command & 0xFFF0) == SC_MOVE ? (top->style & WS_CAPTION) == WS_CAPTION
                                              : (top->style & WS_THICKFRAME) != 0)
                AskKeyboardMoveOrSize(top, (command & 0xFFF0) == SC_SIZE);
        break;
    case SC_CLOSE: SendMessageA(handle, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(handle, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(handle, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(handle, SW_RESTORE); break;
    default: break;
    }
    return 0;
}

LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer)
{
    char* out = (char*)buffer;
    if (!out || size == 0) return 0;
    size_t length = std::min<size_t>(text.size(), size - 1);
    memcpy(out, text.data(), length);
    out[length] = '\0';
    return (LRESULT)length;
}

}   // namespace

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindWindowRecord(handle);
    if (!window) return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE:
        if (lParam) *(RECT*)lParam = ClientRectWithin(window, *(RECT*)lParam);
        return 0;
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (BeginPaint(handle, &paint)) EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return DefaultEraseBackground(handle, (HDC)wParam);
    case WM_SETCURSOR: return DefaultSetCursor(handle, wParam, lParam);
    case WM_SYSCOMMAND: return DefaultSysCommand(handle, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(handle)) SetFocus(handle);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, where no window manager takes the key first.
        if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1 << 29)))
            PostMessageA(TopLevelOf(handle), WM_SYSCOMMAND, SC_CLOSE, 0);
        // F10, or Alt pressed and let go with no other key between, is the
        // keyboard's way into the menu bar (SC_KEYMENU) once it is let go.
        if (!(lParam & (1 << 30))) menuKey = (wParam == VK_F10 || wParam == VK_MENU) ? (int)wParam : 0;
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (menuKey && (int)wParam == menuKey) {
            menuKey = 0;
            SendMessageA(handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SETTEXT:
        window->text = lParam ? (const char*)lParam : "";
        if (IsTopLevel(window)) window->outer->setWindowTitle(kwt::base::TextFromAnsi(window->text.c_str()));
        if (window->ownCaption) window->outer->update();
        return TRUE;
    case WM_GETTEXT: return CopyText(window->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return (LRESULT)window->text.size();
    case WM_QUERYENDSESSION: return TRUE;
    case WM_MOUSEACTIVATE: return 1;   // MA_ACTIVATE
    case WM_NCHITTEST: {
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        RECT client, outer;
        GetClientRect(handle, &client);
        GetWindowRect(handle, &outer);
        ScreenToClient(handle, &point);
        if (PtInRect(&client, point)) return HTCLIENT;
        ClientToScreen(handle, &point);
        return PtInRect(&outer, point) ? HTBORDER : HTNOWHERE;
    }
    default: return 0;
    }
}
