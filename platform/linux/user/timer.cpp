// Window timers. Each timer runs a Qt timer whose events only mark it due;
// the queue makes the WM_TIMER message when nothing else is waiting, and a
// due timer stays due (one tick) however many periods pass meanwhile. A Qt
// timer event is delivered by the pump's own processEvents, which returns
// once it has delivered something, so marking the timer due needs no wake-up
// of the pump: one would cost an idle program a write, a poll and a read on
// every tick.
#include "user/window_private.h"

#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

namespace kwt::user {

namespace {

// The least and greatest periods Win32 accepts; others are brought within.
constexpr UINT kMinimumPeriod = 10;
constexpr UINT kMaximumPeriod = 0x7FFFFFFF;

struct Timer {
    HWND window;
    UINT_PTR id;
    TIMERPROC procedure;
    int qtTimer;
    bool due;
};

class TimerHost : public QObject {
public:
    std::vector<Timer> timers;
    size_t next = 0;   // where the search for a due timer starts: no timer starves another
    UINT_PTR nextThreadId = 1;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        for (Timer& timer : timers) {
            if (timer.qtTimer == event->timerId()) {
                timer.due = true;
                return;
            }
        }
    }
};

TimerHost& Host()
{
    static TimerHost* host = new TimerHost;
    return *host;
}

Timer* FindTimer(HWND window, UINT_PTR id)
{
    for (Timer& timer : Host().timers)
        if (timer.window == window && timer.id == id) return &timer;
    return nullptr;
}

void RemoveTimerAt(size_t index)
{
    TimerHost& host = Host();
    host.killTimer(host.timers[index].qtTimer);
    host.timers.erase(host.timers.begin() + index);
    if (host.next > index) --host.next;
}

}   // namespace

bool TakeTimerMessage(MSG* message, HWND filter, bool remove)
{
    TimerHost& host = Host();
    size_t count = host.timers.size();
    for (size_t step = 0; step < count; ++step) {
        size_t index = (host.next + step) % count;
        Timer& timer = host.timers[index];
        if (!timer.due) continue;
        if (filter && filter != timer.window && !IsChild(filter, timer.window)) continue;
        *message = MSG{timer.window, WM_TIMER, (WPARAM)timer.id, (LPARAM)timer.procedure, 0, {}};
        if (remove) {
            timer.due = false;
            host.next = (index + 1) % count;
        }
        return true;
    }
    return false;
}

void KillTimersOf(HWND window)
{
    TimerHost& host = Host();
    for (size_t i = host.timers.size(); i-- > 0;)
        if (host.timers[i].window == window) RemoveTimerAt(i);
}

bool MakeTimerDueNow(HWND window, UINT_PTR id)
{
    Timer* timer = FindTimer(window, id);
    if (!timer) return false;
    timer->due = true;
    return true;
}

}   // namespace kwt::user

using namespace kwt::user;

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    if (window && !IsWindow(window)) {
        SetLastError(1400);
        return 0;
    }
    TimerHost& host = Host();
    if (!window && !FindTimer(nullptr, id)) {
        // A timer of no window gets an identifier of its own.
        do {
            id = host.nextThreadId++;
        } while (FindTimer(nullptr, id));
    }
    UINT period = std::clamp(elapse, kMinimumPeriod, kMaximumPeriod);
    int qtTimer = host.startTimer((int)period, Qt::PreciseTimer);
    if (!qtTimer) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (Timer* existing = FindTimer(window, id)) {
        // Setting it again starts its period afresh.
        host.killTimer(existing->qtTimer);
        existing->qtTimer = qtTimer;
        existing->procedure = procedure;
    } else {
        host.timers.push_back(Timer{window, id, procedure, qtTimer, false});
    }
    if (!window) return id;
    return id ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    TimerHost& host = Host();
    for (size_t i = 0; i < host.timers.size(); ++i) {
        if (host.timers[i].window == window && host.timers[i].id == id) {
            RemoveTimerAt(i);
            return TRUE;
        }
    }
    return FALSE;
}
