// Test support (testing.h).
#include "testing.h"

#include "window_core.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

// Qt's own entry for synthetic input, exported by Qt GUI for its test library:
// the event goes through QGuiApplication as the display's events do.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace kwt::testing {

namespace {

// The simulated mouse is shared by calls for every window: it holds the last timestamp handed out
// and the buttons now down. A MouseMove between MousePress and MouseRelease therefore arrives with
// the button still held, as a drag does.
struct MouseClock {
    int time = 1000000;
    Qt::MouseButtons buttons;
};

MouseClock& Clock()
{
    static MouseClock clock;
    return clock;
}

// Every call moves the clock on; a press that is not part of a double-click
// comes after the double-click time has passed.
int NextTime(bool press)
{
    MouseClock& clock = Clock();
    // With a double-click interval of 400 ms and the clock at 1000000, a press is stamped 1000401,
    // too late to pair with an earlier press, while a move or release is stamped 1000001.
    clock.time += press ? QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1 : 1;
    return clock.time;
}

Qt::MouseButton QtButton(MouseButton button)
{
    return button == MouseButton::Right ? Qt::RightButton : Qt::LeftButton;
}

// Maps the client point to global coordinates and from there into the native window of the
// top-level widget, which is the one Qt delivers to. An unknown handle or a missing native window
// makes it do nothing; the clock has moved on by then, since callers compute the time first, but
// the held buttons are unchanged.
void Send(HWND handle, int x, int y, Qt::MouseButton button, QEvent::Type type, int time)
{
    user::Window* window = user::FindWindowRecord(handle);
    if (!window) return;
    QWidget* top = window->client->window();
    QWindow* native = top->windowHandle();
    if (!native) return;
    QPoint global = user::ClientOrigin(window) + QPoint(x, y);
    if (window->client->isVisible()) global = window->client->mapToGlobal(QPoint(x, y));
    QPointF local = native->mapFromGlobal(QPointF(global));
    MouseClock& clock = Clock();
    // Qt reports the buttons as they are after the event, so a press must include its own button
    // and a release must leave it out.
    if (type == QEvent::MouseButtonPress) clock.buttons |= button;
    if (type == QEvent::MouseButtonRelease) clock.buttons &= ~button;
    qt_handleMouseEvent(native, local, QPointF(global), clock.buttons, button, type, Qt::NoModifier, time);
}

}   // namespace

int PumpUntilIdle(int limit)
{
    MSG message;
    int count = 0;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The message is already off the queue when the limit is checked: with a limit of 2, two
        // messages are dispatched and a third is dropped for -1.
        if (count++ >= limit) return -1;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return count;
}

bool MakeTimerDue(HWND window, UINT_PTR id)
{
    return user::MakeTimerDueNow(window, id);
}

void MouseMove(HWND window, int x, int y)
{
    Send(window, x, y, Qt::NoButton, QEvent::MouseMove, NextTime(false));
}

void MousePress(HWND window, int x, int y, MouseButton button)
{
    Send(window, x, y, QtButton(button), QEvent::MouseButtonPress, NextTime(true));
}

void MouseRelease(HWND window, int x, int y, MouseButton button)
{
    Send(window, x, y, QtButton(button), QEvent::MouseButtonRelease, NextTime(false));
}

void DoubleClick(HWND window, int x, int y)
{
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonPress, NextTime(true));
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonRelease, NextTime(false));
    // Passing false keeps this press 2 ms after the first one; true would put it beyond the
    // double-click interval.
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonPress, NextTime(false));
    Send(window, x, y, Qt::LeftButton, QEvent::MouseButtonRelease, NextTime(false));
}

QWidget* WidgetOf(HWND window)
{
    user::Window* record = user::FindWindowRecord(window);
    return record ? record->client : nullptr;
}

}   // namespace kwt::testing
