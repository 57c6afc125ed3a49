// Timers: the ids SetTimer answers, one tick pending however long the wait,
// timers waiting for posted messages, timer procedures, replacing and
// killing, and thread timers.
#include "probe.h"

using probe::NameOf;
using probe::Say;
using probe::YesNo;

namespace {

HWND frame;
int procedureCalls;
UINT procedureMessage;
UINT_PTR procedureId;
HWND procedureWindow;

void CALLBACK Procedure(HWND window, UINT message, UINT_PTR id, DWORD)
{
    ++procedureCalls;
    procedureWindow = window;
    procedureMessage = message;
    procedureId = id;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes out what waits now, naming each message (a timer's with its id and
// whether it has a procedure); dispatches it.
void Drain(const char* label)
{
    probe::Drain(label, [](const char* label, const MSG& message) {
        if (message.message == WM_TIMER && !message.hwnd)
            Say(label, "WM_TIMER thread timer procedure=%s", YesNo(message.lParam != 0));
        else if (message.message == WM_TIMER)
            Say(label, "WM_TIMER id=%lu to %s procedure=%s", (unsigned long)message.wParam, NameOf(message.hwnd),
                YesNo(message.lParam != 0));
        else
            probe::SayMessage(label, message);
        return true;
    });
}

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    probe::RegisterPlainClass(instance, "TimersFrame", FrameProc);
    frame = CreateWindowExA(0, "TimersFrame", "Timers", WS_OVERLAPPEDWINDOW, 20, 20, 300, 200, NULL, NULL, instance,
                            NULL);
    probe::Name(frame, "frame");
    probe::Pump();

    Say("SetTimer window id 5", "%lu", (unsigned long)SetTimer(frame, 5, 20, NULL));
    Say("SetTimer window id 0", "%lu", (unsigned long)SetTimer(frame, 0, 20, NULL));
    probe::Spin(100);
    Drain("one tick pending");
    Say("KillTimer 5", "%s", YesNo(KillTimer(frame, 5)));
    Say("KillTimer 5 again", "%s", YesNo(KillTimer(frame, 5)));
    Say("KillTimer 0", "%s", YesNo(KillTimer(frame, 0)));
    probe::Spin(60);
    Drain("after KillTimer");

    // A timer waits for the posted messages.
    SetTimer(frame, 6, 10, NULL);
    probe::Spin(40);
    PostMessageA(frame, WM_USER, 0, 0);
    PostMessageA(frame, WM_USER + 1, 0, 0);
    Drain("posted first");
    KillTimer(frame, 6);

    // Setting the same id again replaces the timer and restarts its period.
    SetTimer(frame, 7, 10, NULL);
    probe::Spin(40);
    SetTimer(frame, 7, 2000, NULL);
    Drain("replaced");
    KillTimer(frame, 7);

    // Timer procedures are called by DispatchMessageA with the timer's id.
    Say("SetTimer procedure", "%lu", (unsigned long)SetTimer(frame, 8, 10, Procedure));
    probe::Spin(40);
    Drain("procedure");
    Say("procedure called", "%d times window=%s message=%s id=%lu", procedureCalls, NameOf(procedureWindow),
        probe::MessageName(procedureMessage), (unsigned long)procedureId);
    KillTimer(frame, 8);

    // Thread timers: no window, an id of the system's choice.
    procedureCalls = 0;
    UINT_PTR thread = SetTimer(NULL, 0, 10, Procedure);
    Say("SetTimer thread", "%s", YesNo(thread != 0));
    UINT_PTR second = SetTimer(NULL, 0, 10, NULL);
    Say("SetTimer thread second", "%s", YesNo(second != 0 && second != thread));
    probe::Spin(40);
    Drain("thread");
    Say("thread procedure", "%d times window=%s id matches=%s", procedureCalls, NameOf(procedureWindow),
        YesNo(procedureId == thread));
    Say("KillTimer thread", "%s", YesNo(KillTimer(NULL, thread)));
    Say("KillTimer thread again", "%s", YesNo(KillTimer(NULL, thread)));
    KillTimer(NULL, second);
    SetLastError(0);
    Say("SetTimer thread existing id", "%s", YesNo(SetTimer(NULL, 12345, 10, NULL) != 0));

    // Ticks keep their period: about ten in a quarter of a second at 25 ms.
    SetTimer(frame, 9, 25, NULL);
    int ticks = 0;
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 260) {
        if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER && message.wParam == 9) ++ticks;
            DispatchMessageA(&message);
        }
    }
    KillTimer(frame, 9);
    Say("ticks in 260 ms at 25 ms", "%s", ticks >= 6 && ticks <= 11 ? "6 to 11" : "other");

    DestroyWindow(frame);
    Say("end", "timers");
    return 0;
}
