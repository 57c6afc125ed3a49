// Activation and focus around modal dialogs: a frame whose child (the
// table) holds the focus opens a dialog, and the dialog opens a second one
// over itself; each window prints the activation, focus and enabling
// messages it gets, in the order they come.
#include "probe.h"
#include "conformance_ids.h"

using probe::Name;
using probe::NameOf;
using probe::Say;

namespace {

HINSTANCE instance;
HWND frame, table;
// Each is set in its dialog's own WM_INITDIALOG. Until then it is null, so the comparison at the
// top of the dialog procedures leaves earlier messages unprinted.
HWND firstDialog, secondDialog;

// Other messages pass silently, so a window procedure can hand over everything it gets.
// WM_ACTIVATE keeps its state in the low word of wParam; activation by a click prints as WA_ACTIVE
// too.
void Print(const char* who, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        Say(who, "WM_ACTIVATE %s other=%s", LOWORD(wParam) == WA_INACTIVE ? "WA_INACTIVE" : "WA_ACTIVE",
            NameOf((HWND)lParam));
        break;
    case WM_SETFOCUS: Say(who, "WM_SETFOCUS other=%s", NameOf((HWND)wParam)); break;
    case WM_KILLFOCUS: Say(who, "WM_KILLFOCUS other=%s", NameOf((HWND)wParam)); break;
    case WM_ENABLE: Say(who, "WM_ENABLE %s", wParam ? "TRUE" : "FALSE"); break;
    }
}

// Read by the frame and the table alone; the dialogs go by their handles. It is false while the
// windows are created and first shown, and again when they are destroyed, so those messages make
// no lines.
bool logging;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (logging) Print("frame", message, wParam, lParam);
    // Print has already run, so the frame's own WM_SETFOCUS line comes ahead of the lines this
    // nested SetFocus causes. While the frame is being created table is still null.
    if (message == WM_SETFOCUS && table) {
        SetFocus(table);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (logging) Print("table", message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK SecondProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG && dialog == secondDialog) Print("second", message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        secondDialog = dialog;
        Name(dialog, "second");
        Name(GetDlgItem(dialog, IDC_FIRST), "second.first");
        Name(GetDlgItem(dialog, IDC_SECOND), "second.second");
        Name(GetDlgItem(dialog, IDOK), "second.ok");
        Name(GetDlgItem(dialog, IDCANCEL), "second.cancel");
        Say("second", "WM_INITDIALOG focus=%s", NameOf(GetFocus()));
        // During WM_INITDIALOG the dialog is not shown yet; the timer brings a second look at
        // focus and activation from inside the modal loop.
        SetTimer(dialog, 1, 300, NULL);
        return TRUE;
    case WM_TIMER:
        KillTimer(dialog, 1);
        Say("second", "shown focus=%s active=%s", NameOf(GetFocus()), NameOf(GetActiveWindow()));
        // EndDialog only marks the dialog as ended; it goes once this procedure has returned. The
        // 2 comes back as the result printed by the first dialog.
        EndDialog(dialog, 2);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK FirstProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG && dialog == firstDialog) Print("first", message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        firstDialog = dialog;
        Name(dialog, "first");
        Name(GetDlgItem(dialog, IDC_FIRST), "first.first");
        Name(GetDlgItem(dialog, IDC_SECOND), "first.second");
        Name(GetDlgItem(dialog, IDOK), "first.ok");
        Name(GetDlgItem(dialog, IDCANCEL), "first.cancel");
        Say("first", "WM_INITDIALOG focus=%s active=%s frame enabled=%s", NameOf(GetFocus()),
            NameOf(GetActiveWindow()), probe::YesNo(IsWindowEnabled(frame)));
        SetTimer(dialog, 1, 300, NULL);
        return TRUE;
    case WM_TIMER:
        if (wParam == 1) {
            // A timer repeats, and the second dialog's modal loop dispatches this dialog's
            // messages too. Left running, it would enter this branch again and open a further
            // dialog.
            KillTimer(dialog, 1);
            Say("first", "shown focus=%s active=%s", NameOf(GetFocus()), NameOf(GetActiveWindow()));
            // Puts the focus on a known control before the second dialog takes it, so the line
            // printed afterwards shows whether that same control gets it back.
            SetFocus(GetDlgItem(dialog, IDC_SECOND));
            Say("first", "opens the second");
            INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLAIN), dialog, SecondProc, 0);
            Say("first", "second returned %ld focus=%s active=%s", (long)result, NameOf(GetFocus()),
                NameOf(GetActiveWindow()));
            // The end comes from a later message, so that what the second dialog's closing still
            // brings is printed first.
            SetTimer(dialog, 2, 300, NULL);
        } else {
            KillTimer(dialog, 2);
            EndDialog(dialog, 1);
        }
        return TRUE;
    }
    return FALSE;
}

}   // namespace

int WINAPI WinMain(HINSTANCE thisInstance, HINSTANCE, LPSTR, int)
{
    instance = thisInstance;
    probe::RegisterPlainClass(instance, "ActivationFrame", FrameProc);
    probe::RegisterPlainClass(instance, "ActivationTable", TableProc);

    frame = CreateWindowExA(0, "ActivationFrame", "Activation", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 500,
                            400, NULL, NULL, instance, NULL);
    Name(frame, "frame");
    table = CreateWindowExA(0, "ActivationTable", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, frame, (HMENU)1,
                            instance, NULL);
    Name(table, "table");
    // Shown only now, with table set, so that the first focus the frame gets can go on to the
    // child.
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    const bool active = probe::PumpUntil([] { return GetActiveWindow() == frame && GetFocus() == table; }, 5000);
    probe::PumpFor(200);
    Say("frame active with the table focused", "%s", probe::YesNo(active));

    logging = true;
    Say("frame", "opens the first");
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PLAIN), frame, FirstProc, 0);
    Say("frame", "first returned %ld focus=%s active=%s enabled=%s", (long)result, NameOf(GetFocus()),
        NameOf(GetActiveWindow()), probe::YesNo(IsWindowEnabled(frame)));
    // Logging is still on, so messages that arrive after the dialog's return are printed before
    // the settled line.
    probe::PumpFor(200);
    Say("frame", "settled focus=%s active=%s", NameOf(GetFocus()), NameOf(GetActiveWindow()));
    logging = false;

    DestroyWindow(frame);
    Say("end", "activation");
    return 0;
}
