// What every conformance probe shares. A probe is a small Win32 program,
// built unchanged for our layer and as a 32-bit Windows program; it prints
// what a program can observe of one area, one "key: value" line at a time,
// and the comparison (compare.cpp) lays the two builds' lines side by side.
// A line's value must not depend on things a program cannot rely on: no
// handle values, no times, no font or theme metrics, no screen position.
#ifndef KWT_CONFORMANCE_PROBE_H
#define KWT_CONFORMANCE_PROBE_H

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

namespace probe {

// One line "key: value", written at once: a probe that hangs or crashes
// later still shows how far it came.
inline void Say(const char* key, const char* format, ...)
{
    char value[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(value, sizeof value, format, arguments);
    va_end(arguments);
    printf("%s: %s\n", key, value);
    fflush(stdout);
}

// The windows a probe made, by the names its lines use for them.
struct Named {
    HWND window;
    const char* name;
};
inline Named names[64];
inline int nameCount;

inline void Name(HWND window, const char* name)
{
    for (int i = 0; i < nameCount; ++i)
        if (names[i].window == window) {
            names[i].name = name;
            return;
        }
    if (nameCount < 64) names[nameCount++] = Named{window, name};
}

// A window's name in the lines: its probe name, "null", or "other" for a
// window the probe did not name (one the system made).
inline const char* NameOf(HWND window)
{
    if (!window) return "null";
    for (int i = 0; i < nameCount; ++i)
        if (names[i].window == window) return names[i].name;
    return "other";
}

inline const char* YesNo(BOOL value)
{
    return value ? "yes" : "no";
}

inline const char* Rect(const RECT& rect)
{
    static char text[4][64];
    static int next;
    char* out = text[next++ % 4];
    snprintf(out, 64, "(%ld,%ld)-(%ld,%ld)", (long)rect.left, (long)rect.top, (long)rect.right, (long)rect.bottom);
    return out;
}

// Registers a window class of the instance with nothing but its procedure
// (and its menu, when named); the class's atom, 0 when it failed.
inline ATOM RegisterPlainClass(HINSTANCE instance, const char* name, WNDPROC procedure, const char* menu = NULL)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    windowClass.lpszMenuName = menu;
    return RegisterClassA(&windowClass);
}

// Runs every message that is waiting, paints and due timers included, and
// returns how many there were. A posted WM_QUIT is put back for the caller.
inline int Pump()
{
    int count = 0;
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage((int)message.wParam);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (++count > 10000) break;
    }
    return count;
}

// Pumps for at least the given time (timers come due meanwhile).
inline void PumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        Pump();
        MSG message;
        if (!PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE)) {
            // Nothing waiting: let the system run until something is.
            UINT_PTR nudge = SetTimer(NULL, 0, 10, NULL);
            WaitMessage();
            KillTimer(NULL, nudge);
        }
    }
    Pump();
}

// Pumps until the condition holds or the time is up; says whether it held.
template <typename Condition>
bool PumpUntil(Condition condition, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= milliseconds) return false;
        PumpFor(10);
    }
    return true;
}

// Keeps the processor busy for the given time without looking at the queue,
// so that timers come due while nothing is taken out of it.
inline void Spin(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
    }
}

// A message's name in the lines.
inline const char* MessageName(UINT message)
{
    switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_MOVE: return "WM_MOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_ENABLE: return "WM_ENABLE";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_QUIT: return "WM_QUIT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_TIMER: return "WM_TIMER";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_HSCROLL: return "WM_HSCROLL";
    case WM_VSCROLL: return "WM_VSCROLL";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_INITDIALOG: return "WM_INITDIALOG";
    case WM_INITMENU: return "WM_INITMENU";
    case WM_INITMENUPOPUP: return "WM_INITMENUPOPUP";
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_USER: return "WM_USER";
    case WM_USER + 1: return "WM_USER+1";
    case WM_USER + 2: return "WM_USER+2";
    case WM_USER + 3: return "WM_USER+3";
    }
    static char text[32];
    snprintf(text, sizeof text, "0x%04x", message);
    return text;
}

// A message's line, "<message> to <window>", as Drain's callers write it
// for the messages they have nothing more to say of.
inline void SayMessage(const char* label, const MSG& message)
{
    Say(label, "%s to %s", MessageName(message.message), NameOf(message.hwnd));
}

// Takes out what waits now, one message at a time, until the queue is empty
// or 20 have come; each gets its line from `each`, which answers whether to
// dispatch it. Then says how many there were.
template <typename Each>
void Drain(const char* label, Each each)
{
    MSG message;
    int count = 0;
    while (count < 20 && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        ++count;
        if (each(label, message)) DispatchMessageA(&message);
    }
    Say(label, "empty after %d", count);
}

}   // namespace probe

#endif
