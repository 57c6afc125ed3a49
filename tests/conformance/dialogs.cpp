// Dialogs: what a dialog's procedure sees as it starts (whether the dialog
// shows yet when its first posted message and its first timer come, which
// control has the focus), the dialog item calls, a dialog ended before it
// showed, a template that is missing, and many dialogs in a row, each ended
// by a timer that its WM_INITDIALOG set.
#include "probe.h"
#include "conformance_ids.h"

using probe::Name;
using probe::NameOf;
using probe::Say;
using probe::YesNo;

namespace {

HINSTANCE instance;
HWND frame;

// The probe's own messages, clear of the dialog messages (DM_GETDEFID is WM_USER).
const UINT ProbeStart = WM_USER + 100, ProbeNext = WM_USER + 101;

// The start of a dialog: a posted message and a timer that is due before
// the dialog's loop first looks at its queue.
INT_PTR CALLBACK StartProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The controls exist by the time WM_INITDIALOG comes, so they can be named before the
        // first line that prints the focus.
        Name(dialog, "dialog");
        Name(GetDlgItem(dialog, IDC_FIRST), "first");
        Name(GetDlgItem(dialog, IDC_SECOND), "second");
        Name(GetDlgItem(dialog, IDOK), "ok");
        Name(GetDlgItem(dialog, IDCANCEL), "cancel");
        // param must be the 1234 that WinMain handed to DialogBoxParamA.
        Say("WM_INITDIALOG", "param=%ld visible=%s focus=%s", (long)lParam, YesNo(IsWindowVisible(dialog)),
            NameOf(GetFocus()));
        PostMessageA(dialog, ProbeStart, 0, 0);
        SetTimer(dialog, 1, 10, NULL);
        // Outlasts the 10 ms timer, so both the posted message and the timer are waiting when the
        // dialog's loop begins.
        probe::Spin(60);
        // TRUE leaves it to the dialog manager to set the first focus.
        return TRUE;
    case ProbeStart:
        Say("first posted message", "visible=%s focus=%s", YesNo(IsWindowVisible(dialog)), NameOf(GetFocus()));
        return TRUE;
    case WM_TIMER:
        // A window's timer repeats until it is killed, and wParam is its id. Without this, timer 1
        // would go on beside timer 2.
        KillTimer(dialog, wParam);
        if (wParam == 1) {
            Say("first timer", "visible=%s focus=%s", YesNo(IsWindowVisible(dialog)), NameOf(GetFocus()));
            // The second look comes 50 ms later, when the loop has been running for a while; it
            // also ends the dialog, with 42 as the value DialogBoxParamA returns.
            SetTimer(dialog, 2, 50, NULL);
        } else {
            Say("second timer", "visible=%s focus=%s", YesNo(IsWindowVisible(dialog)), NameOf(GetFocus()));
            EndDialog(dialog, 42);
        }
        return TRUE;
    }
    return FALSE;
}

// Two timers in turn: the first finds the dialog as it starts, the second ends it.
int startTicks;
// Run twice, with TRUE and FALSE as lParam, to see whether the answer to WM_INITDIALOG changes
// when the dialog shows. One timer runs throughout: tick 1 reports, tick 2 passes in silence, and
// tick 3 reports and ends the dialog with 7.
INT_PTR CALLBACK StartTimerProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The count outlives a dialog, so the second run would otherwise start at 3 and never
        // match either tick.
        startTicks = 0;
        SetTimer(dialog, 1, 10, NULL);
        probe::Spin(60);
        // TRUE lets the dialog manager set the focus, FALSE says the procedure has seen to it.
        return (BOOL)lParam;
    case WM_TIMER:
        if (++startTicks == 1) {
            Say("timer before the dialog shows", "visible=%s", YesNo(IsWindowVisible(dialog)));
        } else if (startTicks == 3) {
            Say("timer after", "visible=%s", YesNo(IsWindowVisible(dialog)));
            KillTimer(dialog, 1);
            EndDialog(dialog, 7);
        }
        return TRUE;
    }
    return FALSE;
}

// Runs in steps linked by posted messages. WM_INITDIALOG makes the item calls and posts
// ProbeStart, which posts a Tab and then ProbeNext, which posts Enter to the control with the
// focus. The dialog ends on a WM_COMMAND for OK or Cancel.
INT_PTR CALLBACK ItemsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        Name(dialog, "dialog");
        // Must match names entry for entry, and the loop's count of 10.
        const int ids[] = {IDC_NUMBER, IDC_LABEL, IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C, IDC_CHECK, IDC_BAR, IDC_LIST,
                           IDOK, IDCANCEL};
        const char* const names[] = {"number", "label", "radio a", "radio b", "radio c", "check", "bar", "list",
                                     "ok", "cancel"};
        for (int i = 0; i < 10; ++i) Name(GetDlgItem(dialog, ids[i]), names[i]);
        Say("items focus", "%s", NameOf(GetFocus()));
        BOOL translated = -1;
        Say("GetDlgItemInt 123", "%u translated=%s", GetDlgItemInt(dialog, IDC_NUMBER, &translated, TRUE),
            YesNo(translated));
        // The same text is read as signed and as unsigned below, because a minus sign is a
        // number's part in the first reading only.
        SetDlgItemTextA(dialog, IDC_NUMBER, " -45");
        Say("GetDlgItemInt -45 signed", "%d translated=%s", (int)GetDlgItemInt(dialog, IDC_NUMBER, &translated, TRUE),
            YesNo(translated));
        Say("GetDlgItemInt -45 unsigned", "%u translated=%s", GetDlgItemInt(dialog, IDC_NUMBER, &translated, FALSE),
            YesNo(translated));
        // Digits with letters behind them show whether a partly numeric text counts as a number.
        SetDlgItemTextA(dialog, IDC_NUMBER, "12abc");
        Say("GetDlgItemInt 12abc", "%u translated=%s", GetDlgItemInt(dialog, IDC_NUMBER, &translated, TRUE),
            YesNo(translated));
        // (UINT)-8 is 4294967288. The last argument decides whether the control gets "-8" or that
        // large number, so the same bits are written both ways.
        SetDlgItemInt(dialog, IDC_NUMBER, (UINT)-8, TRUE);
        char text[32] = "";
        Say("SetDlgItemInt -8 signed", "%u \"%s\"", GetDlgItemTextA(dialog, IDC_NUMBER, text, sizeof text), text);
        SetDlgItemInt(dialog, IDC_NUMBER, (UINT)-8, FALSE);
        Say("SetDlgItemInt -8 unsigned", "%u \"%s\"", GetDlgItemTextA(dialog, IDC_NUMBER, text, sizeof text), text);
        // A size of 3 holds two characters and the terminating zero.
        Say("GetDlgItemTextA short", "%u \"%s\"", GetDlgItemTextA(dialog, IDC_LABEL, text, 3), text);
        // Checks B and clears the others from A to C; the next line reads all three to show both
        // effects.
        Say("CheckRadioButton", "%s", YesNo(CheckRadioButton(dialog, IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_B)));
        Say("IsDlgButtonChecked radios", "%u %u %u", IsDlgButtonChecked(dialog, IDC_RADIO_A),
            IsDlgButtonChecked(dialog, IDC_RADIO_B), IsDlgButtonChecked(dialog, IDC_RADIO_C));
        CheckDlgButton(dialog, IDC_CHECK, BST_CHECKED);
        Say("IsDlgButtonChecked check", "%u", IsDlgButtonChecked(dialog, IDC_CHECK));
        Say("SendDlgItemMessageA CB_ADDSTRING", "%ld",
            (long)SendDlgItemMessageA(dialog, IDC_LIST, CB_ADDSTRING, 0, (LPARAM) "item"));
        // The low word is the default button's id and the high word a mark that there is one,
        // which reads best in hexadecimal.
        Say("DM_GETDEFID", "0x%lx", (long)SendMessageA(dialog, DM_GETDEFID, 0, 0));
        HWND control = GetDlgItem(dialog, IDC_RADIO_A);
        for (int i = 0; i < 6; ++i) {
            // Each result is the start of the next step, so the lines trace the Tab order onward
            // from radio a.
            control = GetNextDlgTabItem(dialog, control, FALSE);
            Say("GetNextDlgTabItem", "%s", NameOf(control));
        }
        Say("GetNextDlgTabItem previous", "%s", NameOf(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDOK), TRUE)));
        control = GetDlgItem(dialog, IDC_RADIO_A);
        for (int i = 0; i < 4; ++i) {
            // The same kind of walk in the order the arrow keys follow, within a group.
            control = GetNextDlgGroupItem(dialog, control, FALSE);
            Say("GetNextDlgGroupItem", "%s", NameOf(control));
        }
        // None of the numbers in conformance_ids.h is 4321, so this shows the answer for a control
        // that does not exist.
        Say("GetDlgItem missing", "%s", NameOf(GetDlgItem(dialog, 4321)));
        Say("GetDlgCtrlID", "%d", GetDlgCtrlID(GetDlgItem(dialog, IDC_CHECK)));
        // 4 by 8 dialog units are one average character of the dialog's font. The size in pixels
        // depends on that font, so only its sign is printed.
        RECT units = {0, 0, 4, 8};
        MapDialogRect(dialog, &units);
        Say("MapDialogRect positive", "%s", YesNo(units.right > 0 && units.bottom > 0));
        PostMessageA(dialog, ProbeStart, 0, 0);
        // FALSE keeps the dialog manager from setting the focus. The line in ProbeStart shows
        // where it is once the loop runs.
        return FALSE;
    }
    case ProbeStart:
        Say("items focus after FALSE", "%s", NameOf(GetFocus()));
        // Tab and Enter through the dialog's own keyboard handling.
        PostMessageA(GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, VK_TAB, 1);
        // Posted behind the Tab, so it is handled after the Tab has had its effect.
        PostMessageA(dialog, ProbeNext, 0, 0);
        return TRUE;
    case ProbeNext:
        Say("items focus after Tab", "%s", NameOf(GetFocus()));
        // Posted and not sent, since it is the dialog's message loop that turns Enter into a
        // command; a sent key would go straight to the control.
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        return TRUE;
    case WM_COMMAND:
        // Also prints what controls report while the calls in WM_INITDIALOG are still running, so
        // such lines can stand between theirs.
        Say("items WM_COMMAND", "id=%u code=%u", LOWORD(wParam), HIWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

bool endedVisible;
// EndDialog marks the dialog to end and does not destroy it at once, so the procedure still
// returns normally. A WM_SHOWWINDOW coming here would mean the dialog was shown all the same.
INT_PTR CALLBACK EndAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 5);
        return TRUE;
    }
    if (message == WM_SHOWWINDOW) endedVisible = true;
    return FALSE;
}

// Many dialogs in a row, each ended by the timer its WM_INITDIALOG set.
INT_PTR CALLBACK RowProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: SetTimer(dialog, 1, (UINT)lParam, NULL); return TRUE;
    case WM_TIMER:
        // Stops the repeating timer before the end, so no further tick can reach a dialog that is
        // closing.
        KillTimer(dialog, 1);
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

}   // namespace

int WINAPI WinMain(HINSTANCE thisInstance, HINSTANCE, LPSTR, int)
{
    instance = thisInstance;
    probe::RegisterPlainClass(instance, "DialogsFrame", FrameProc);
    frame = CreateWindowExA(0, "DialogsFrame", "Dialogs", WS_OVERLAPPEDWINDOW, 20, 20, 500, 400, NULL, NULL, instance,
                            NULL);
    Name(frame, "frame");
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    // Gives the frame's own showing and activation time to finish before the first dialog takes
    // over.
    probe::PumpFor(300);

    Say("start", "returned %ld",
        (long)DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLAIN), frame, StartProc, 1234));
    Say("start timer TRUE", "returned %ld",
        (long)DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLAIN), frame, StartTimerProc, TRUE));
    Say("start timer FALSE", "returned %ld",
        (long)DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLAIN), frame, StartTimerProc, FALSE));
    Say("items", "returned %ld",
        (long)DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CONTROLS), frame, ItemsProc, 0));
    Say("ended in WM_INITDIALOG", "returned %ld shown=%s",
        (long)DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLAIN), frame, EndAtOnceProc, 0), YesNo(endedVisible));
    // A modal dialog disables its owner while it runs; after five of them the frame must be usable
    // again.
    Say("frame after the dialogs", "enabled=%s active=%s", YesNo(IsWindowEnabled(frame)), NameOf(GetActiveWindow()));
    SetLastError(0);
    Say("missing template", "returned %ld error=%lu",
        (long)DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MISSING), frame, EndAtOnceProc, 0), GetLastError());
    // A dialog that could not be made must not leave its owner disabled either.
    Say("frame after the missing one", "enabled=%s", YesNo(IsWindowEnabled(frame)));

    int returned = 0;
    // The periods go round 1, 11, 21 and 31 ms: for i = 6, 6 % 4 is 2, which gives 21. A dialog
    // counts if it returned the 1 that RowProc ends with, so a failure, 0 or -1, lowers the total.
    for (int i = 0; i < 40; ++i)
        if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLAIN), frame, RowProc, (LPARAM)(1 + i % 4 * 10)) == 1)
            ++returned;
    Say("dialogs in a row", "%d of 40 returned", returned);

    DestroyWindow(frame);
    Say("end", "dialogs");
    return 0;
}
