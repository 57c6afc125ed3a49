// Keys that reach a control as messages: WM_KEYDOWN sent or posted to a
// scroll bar and to combo boxes of each style, and Enter or Space posted to
// a message box's focused button. The parent's notifications are printed in
// the order they come, each marked with whether it came while the key's
// SendMessageA was still running ("during") or later ("after").
#include "probe.h"

using probe::Name;
using probe::NameOf;
using probe::Say;

namespace {

// True just while the key-down SendMessageA in Send is running. The window procedure has no other
// way to learn from where it was reached.
bool sending;
HWND frame;

const char* When()
{
    return sending ? "during" : "after";
}

// Only the low word holds the code; the high word carries a position for the thumb codes. The left
// and right codes have the same values as the up and down ones, so a horizontal bar's lines show
// SB_LINEUP and the like too.
const char* ScrollCode(WPARAM code)
{
    switch (LOWORD(code)) {
    case SB_LINEUP: return "SB_LINEUP";
    case SB_LINEDOWN: return "SB_LINEDOWN";
    case SB_PAGEUP: return "SB_PAGEUP";
    case SB_PAGEDOWN: return "SB_PAGEDOWN";
    case SB_THUMBPOSITION: return "SB_THUMBPOSITION";
    case SB_THUMBTRACK: return "SB_THUMBTRACK";
    case SB_TOP: return "SB_TOP";
    case SB_BOTTOM: return "SB_BOTTOM";
    case SB_ENDSCROLL: return "SB_ENDSCROLL";
    }
    return "?";
}

// WM_COMMAND carries the notification in the high word and the control's id in the low word.
const char* NotifyCode(WPARAM code)
{
    switch (HIWORD(code)) {
    case CBN_SELCHANGE: return "CBN_SELCHANGE";
    case CBN_DBLCLK: return "CBN_DBLCLK";
    case CBN_SETFOCUS: return "CBN_SETFOCUS";
    case CBN_KILLFOCUS: return "CBN_KILLFOCUS";
    case CBN_EDITCHANGE: return "CBN_EDITCHANGE";
    case CBN_EDITUPDATE: return "CBN_EDITUPDATE";
    case CBN_DROPDOWN: return "CBN_DROPDOWN";
    case CBN_CLOSEUP: return "CBN_CLOSEUP";
    case CBN_SELENDOK: return "CBN_SELENDOK";
    case CBN_SELENDCANCEL: return "CBN_SELENDCANCEL";
    }
    // Static so that the text outlives the return. The next unknown code overwrites it, so it must
    // be used before another call. Five digits are the most a 16-bit word needs.
    static char text[16];
    snprintf(text, sizeof text, "%u", HIWORD(code));
    return text;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        // For a scroll bar control lParam is its handle, which tells the two bars apart. The
        // position is deliberately not set here, so what ScrollBarKeys reads afterwards is the
        // control's own doing.
        Say("  parent", "%s %s %s from=%s", probe::MessageName(message), ScrollCode(wParam), When(),
            NameOf((HWND)lParam));
        return 0;
    case WM_COMMAND:
        // lParam is zero for commands from menus and accelerators; these are not printed.
        if (lParam) Say("  parent", "WM_COMMAND %s %s from=%s", NotifyCode(wParam), When(), NameOf((HWND)lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Key {
    const char* name;
    WPARAM code;
};
const Key kKeys[] = {{"VK_LEFT", VK_LEFT}, {"VK_RIGHT", VK_RIGHT}, {"VK_UP", VK_UP},     {"VK_DOWN", VK_DOWN},
                     {"VK_PRIOR", VK_PRIOR}, {"VK_NEXT", VK_NEXT}, {"VK_HOME", VK_HOME}, {"VK_END", VK_END}};

// The flag is cleared before the key-up is sent, so a notification caused by the key-up, or by
// something the key-down posted, is printed as "after".
void Send(HWND control, WPARAM key)
{
    sending = true;
    SendMessageA(control, WM_KEYDOWN, key, 1);
    sending = false;
    // Bits 30 and 31 mark a key that was down and is being released, as in a real key-up; the low
    // word is a repeat count of 1.
    SendMessageA(control, WM_KEYUP, key, (LPARAM)0xC0000001);
    probe::Pump();
}

// Posted messages wait for a message loop and sending stays false, so each notification they cause
// reads "after".
void Post(HWND control, WPARAM key)
{
    PostMessageA(control, WM_KEYDOWN, key, 1);
    PostMessageA(control, WM_KEYUP, key, (LPARAM)0xC0000001);
    probe::Pump();
}

void ScrollBarKeys(HWND bar, const char* name)
{
    for (const Key& key : kKeys) {
        for (int posted = 0; posted < 2; ++posted) {
            // Put back to 5 before each key, the middle of the 0 to 10 range WinMain sets, so a
            // key has room to move either way and no result depends on the key before it.
            SetScrollPos(bar, SB_CTL, 5, FALSE);
            Say(name, "%s %s", posted ? "post" : "send", key.name);
            posted ? Post(bar, key.code) : Send(bar, key.code);
            Say("  pos", "%d", GetScrollPos(bar, SB_CTL));
        }
    }
}

void ComboKeys(HWND combo, const char* name)
{
    // Must match keyNames entry for entry, and the loop's count of 11. The selection carries over
    // from key to key, so the order is part of the test: from item 1 of 0 to 3, three VK_DOWN are
    // one more than the steps left to the end.
    const WPARAM keys[] = {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_HOME, VK_UP, VK_END, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT};
    const char* const keyNames[] = {"VK_DOWN", "VK_DOWN", "VK_DOWN", "VK_UP",    "VK_HOME", "VK_UP",
                                    "VK_END",  "VK_LEFT", "VK_RIGHT", "VK_PRIOR", "VK_NEXT"};
    for (int posted = 0; posted < 2; ++posted) {
        // Each pass starts from item 1, so the sent and the posted keys can be compared.
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        for (int i = 0; i < 11; ++i) {
            Say(name, "%s %s", posted ? "post" : "send", keyNames[i]);
            posted ? Post(combo, keys[i]) : Send(combo, keys[i]);
            char text[32] = "";
            GetWindowTextA(combo, text, sizeof text);
            Say("  selection", "%ld text=\"%s\"", (long)SendMessageA(combo, CB_GETCURSEL, 0, 0), text);
        }
    }
}

// The message box's keys: a timer finds the focused button and posts the
// key to it; a later timer closes a box the key left open.
WPARAM boxKey;
// Set to zero by MessageBoxKey before each box, since BoxTimer's actions hang on the count.
int boxTicks;

// Called from the message box's own loop on this thread, so GetFocus and GetActiveWindow see the
// box. With ticks 100 ms apart, the key goes out on the first and an open box is closed on the
// tenth, after about a second.
void CALLBACK BoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++boxTicks;
    HWND focus = GetFocus();
    if (boxTicks == 1) {
        char text[32] = "";
        GetWindowTextA(focus, text, sizeof text);
        Say("  focus", "\"%s\"", text);
        PostMessageA(focus, WM_KEYDOWN, boxKey, 1);
        PostMessageA(focus, WM_KEYUP, boxKey, (LPARAM)0xC0000001);
    } else if (boxTicks == 10) {
        // The forced close gives the same result as a Cancel by key, so this line is what tells
        // them apart.
        Say("  still open", "yes");
        HWND box = GetActiveWindow();
        // Relies on the box having a Cancel button; the types WinMain passes all have one.
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }
}

void MessageBoxKey(const char* name, WPARAM key, UINT type)
{
    boxKey = key;
    boxTicks = 0;
    // Must be set before MessageBoxA, which does not return until the box is closed. Without a
    // window the system chooses the timer's id, so the returned value is the one KillTimer needs.
    UINT_PTR timer = SetTimer(NULL, 0, 100, BoxTimer);
    Say("message box", "%s", name);
    const int result = MessageBoxA(frame, "Probe", "Probe", type);
    KillTimer(NULL, timer);
    Say("  result", "%d", result);
}

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    probe::RegisterPlainClass(instance, "KeysFrame", FrameProc);
    frame = CreateWindowExA(0, "KeysFrame", "Keys", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, NULL, NULL, instance,
                            NULL);
    // Handles differ from run to run, so windows are given names that both builds can print alike.
    Name(frame, "frame");
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);

    HWND horizontal = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 5, 5, 200, 16, frame,
                                      (HMENU)1, instance, NULL);
    HWND vertical = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 220, 5, 16, 200, frame,
                                    (HMENU)2, instance, NULL);
    Name(horizontal, "horizontal");
    Name(vertical, "vertical");
    // The reset to 5 in ScrollBarKeys needs a range that holds it.
    SetScrollRange(horizontal, SB_CTL, 0, 10, FALSE);
    SetScrollRange(vertical, SB_CTL, 0, 10, FALSE);
    ScrollBarKeys(horizontal, "horizontal");
    ScrollBarKeys(vertical, "vertical");

    const struct {
        const char* name;
        DWORD style;
    } combos[] = {{"simple", CBS_SIMPLE}, {"dropdown", CBS_DROPDOWN}, {"dropdownlist", CBS_DROPDOWNLIST}};
    int id = 10;
    for (const auto& kind : combos) {
        // The ids 10, 11 and 12 keep clear of the bars' 1 and 2.
        HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind.style, 5, 40, 150,
                                     120, frame, (HMENU)(INT_PTR)id++, instance, NULL);
        Name(combo, kind.name);
        // Without CBS_SORT the strings keep this order, so each text spells its own index, 0 to 3.
        for (const char* item : {"zero", "one", "two", "three"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)item);
        ComboKeys(combo, kind.name);
        DestroyWindow(combo);
    }

    // No type names a default button, so the first one, OK or Yes, has the focus when the box
    // opens.
    MessageBoxKey("Enter on OK", VK_RETURN, MB_OKCANCEL);
    MessageBoxKey("Space on OK", VK_SPACE, MB_OKCANCEL);
    MessageBoxKey("Enter on Yes", VK_RETURN, MB_YESNOCANCEL);
    MessageBoxKey("Escape", VK_ESCAPE, MB_OKCANCEL);

    DestroyWindow(frame);
    // Printed last, so output without this line shows that the probe stopped on the way.
    Say("end", "control_keys");
    return 0;
}
