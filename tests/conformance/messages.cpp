// Message retrieval: the order posted, sent, paint, timer and quit messages
// come in; filters by window and range; what GetMessageA and PeekMessageA
// answer for a window that is not one; default handling of the non-client
// size with scroll bars; a posted WM_SYSCOMMAND SC_SIZE.
#include "probe.h"

using probe::Name;
using probe::NameOf;
using probe::Say;
using probe::YesNo;

namespace {

HWND frame, other;
bool logSent;
int sizingTicks;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (logSent && message >= WM_USER && message <= WM_USER + 3)
        Say("  sent to", "%s %s", NameOf(window), probe::MessageName(message));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
        if (wParam == 9) {
            // Inside the sizing loop, if there is one.
            if (++sizingTicks == 1) {
                Say("  during SC_SIZE", "capture=%s", NameOf(GetCapture()));
                PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageA(window, WM_KEYUP, VK_ESCAPE, (LPARAM)0xC0000001);
            }
            if (sizingTicks == 5) KillTimer(window, 9);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes out what is waiting, printing each message, until the queue is
// empty. A WM_QUIT is printed with its code and not dispatched; a timer is
// killed before its message is dispatched, so that it does not tick again.
void Drain(const char* label)
{
    probe::Drain(label, [](const char* label, const MSG& message) {
        if (message.message == WM_QUIT) {
            Say(label, "WM_QUIT %ld", (long)message.wParam);
            return false;
        }
        probe::SayMessage(label, message);
        if (message.message == WM_TIMER) KillTimer(message.hwnd, message.wParam);
        return true;
    });
}

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    probe::RegisterPlainClass(instance, "MessagesFrame", FrameProc);
    frame = CreateWindowExA(0, "MessagesFrame", "Messages", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, NULL, NULL,
                            instance, NULL);
    other = CreateWindowExA(0, "MessagesFrame", "Other", WS_OVERLAPPEDWINDOW, 60, 60, 300, 200, NULL, NULL, instance,
                            NULL);
    Name(frame, "frame");
    Name(other, "other");
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    probe::PumpFor(300);
    probe::Pump();

    // Posted messages in order; a sent one runs at once.
    PostMessageA(frame, WM_USER + 1, 0, 0);
    PostMessageA(other, WM_USER + 2, 0, 0);
    PostMessageA(NULL, WM_USER + 3, 0, 0);
    logSent = true;
    Say("SendMessageA result", "%ld", (long)SendMessageA(frame, WM_USER, 0, 0));
    logSent = false;
    Drain("posted");

    // A window filter and a range filter leave the rest waiting.
    PostMessageA(frame, WM_USER + 1, 0, 0);
    PostMessageA(other, WM_USER + 2, 0, 0);
    PostMessageA(frame, WM_USER + 3, 0, 0);
    MSG message;
    BOOL got = PeekMessageA(&message, other, 0, 0, PM_REMOVE);
    Say("PeekMessageA other", "%s %s", YesNo(got), got ? probe::MessageName(message.message) : "-");
    got = PeekMessageA(&message, NULL, WM_USER + 3, WM_USER + 3, PM_NOREMOVE);
    Say("PeekMessageA range no remove", "%s %s", YesNo(got), got ? probe::MessageName(message.message) : "-");
    got = PeekMessageA(&message, NULL, WM_USER + 3, WM_USER + 3, PM_REMOVE);
    Say("PeekMessageA range", "%s %s", YesNo(got), got ? probe::MessageName(message.message) : "-");
    got = PeekMessageA(&message, other, 0, 0, PM_REMOVE);
    Say("PeekMessageA other again", "%s", YesNo(got));
    Drain("filtered");

    // Paint and timer messages wait for the posted ones; quit comes before paint.
    InvalidateRect(frame, NULL, FALSE);
    SetTimer(frame, 1, 10, NULL);
    probe::Spin(60);
    PostMessageA(frame, WM_USER + 1, 0, 0);
    Drain("paint and timer");
    InvalidateRect(frame, NULL, FALSE);
    SetTimer(frame, 2, 10, NULL);
    probe::Spin(60);
    PostQuitMessage(7);
    PostMessageA(frame, WM_USER + 2, 0, 0);
    Drain("quit");
    got = PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE);
    Say("after quit", "%s", YesNo(got));

    // GetMessageA for a window filter: the posted message of another waits.
    PostMessageA(other, WM_USER + 2, 0, 0);
    PostMessageA(frame, WM_USER + 1, 0, 0);
    BOOL result = GetMessageA(&message, frame, 0, 0);
    Say("GetMessageA frame", "%d %s", result, probe::MessageName(message.message));
    Drain("left");

    // Default non-client size with scroll bars.
    HWND scrolled = CreateWindowExA(0, "MessagesFrame", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0,
                                    200, 100, frame, (HMENU)1, instance, NULL);
    RECT client = {};
    GetClientRect(scrolled, &client);
    Say("WS_HSCROLL|WS_VSCROLL client", "width+SM_CXVSCROLL=%ld height+SM_CYHSCROLL=%ld",
        (long)(client.right + GetSystemMetrics(SM_CXVSCROLL)), (long)(client.bottom + GetSystemMetrics(SM_CYHSCROLL)));
    RECT proposed[3] = {{0, 0, 200, 100}, {}, {}};
    SendMessageA(scrolled, WM_NCCALCSIZE, FALSE, (LPARAM)proposed);
    Say("WM_NCCALCSIZE with scroll bars", "width+SM_CXVSCROLL=%ld height+SM_CYHSCROLL=%ld",
        (long)(proposed[0].right - proposed[0].left + GetSystemMetrics(SM_CXVSCROLL)),
        (long)(proposed[0].bottom - proposed[0].top + GetSystemMetrics(SM_CYHSCROLL)));
    HWND plain = CreateWindowExA(0, "MessagesFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, frame, (HMENU)2,
                                 instance, NULL);
    RECT plainRect[3] = {{0, 0, 200, 100}, {}, {}};
    SendMessageA(plain, WM_NCCALCSIZE, FALSE, (LPARAM)plainRect);
    Say("WM_NCCALCSIZE plain child", "%s", probe::Rect(plainRect[0]));
    DestroyWindow(scrolled);
    DestroyWindow(plain);

    // A posted SC_SIZE runs the sizing loop until Escape ends it.
    RECT before, after;
    GetWindowRect(frame, &before);
    SetTimer(frame, 9, 100, NULL);
    PostMessageA(frame, WM_SYSCOMMAND, SC_SIZE, 0);
    Say("SC_SIZE", "posted");
    if (GetMessageA(&message, NULL, 0, 0)) DispatchMessageA(&message);
    Say("SC_SIZE dispatched", "capture=%s ticks inside=%s", NameOf(GetCapture()), YesNo(sizingTicks > 0));
    GetWindowRect(frame, &after);
    Say("SC_SIZE size kept", "%s", YesNo(EqualRect(&before, &after)));
    KillTimer(frame, 9);
    probe::PumpFor(100);

    // A window handle that is no window.
    DestroyWindow(other);
    SetLastError(0);
    got = PeekMessageA(&message, other, 0, 0, PM_REMOVE);
    Say("PeekMessageA destroyed window", "%s error=%lu", YesNo(got), GetLastError());
    SetLastError(0);
    result = GetMessageA(&message, other, 0, 0);
    Say("GetMessageA destroyed window", "%d error=%lu", result, GetLastError());
    SetLastError(0);
    result = GetMessageA(&message, (HWND)(INT_PTR)0x4242, 0, 0);
    Say("GetMessageA not a window", "%d error=%lu", result, GetLastError());

    DestroyWindow(frame);
    Say("end", "messages");
    return 0;
}
