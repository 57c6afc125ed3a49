// Control creation: the system's control classes exist from the start, on
// a program's own window, before any dialog ran; what each control answers
// straight after creation.
#include "probe.h"

using probe::Name;
using probe::NameOf;
using probe::Say;
using probe::YesNo;

namespace {

// Prints a command and still passes it on. A notification sent during a call below is printed
// before that call's own result.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        Say("frame WM_COMMAND", "id=%u code=%u from=%s", LOWORD(wParam), HIWORD(wParam), NameOf((HWND)lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// Class names do not depend on case; the last two repeat earlier classes in another spelling to
// show it.
const char* const kClasses[] = {"STATIC", "BUTTON", "SCROLLBAR", "COMBOBOX", "Button", "scrollbar"};

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Asked before the program has made any window, so a class found here was there from the
    // start. A null instance asks for the system's classes.
    for (const char* name : kClasses) {
        WNDCLASSA info = {};
        char key[64];
        // The class name goes into the key so that each line has its own partner in the other
        // build's output.
        snprintf(key, sizeof key, "GetClassInfoA %s", name);
        Say(key, "%s", YesNo(GetClassInfoA(NULL, name, &info)));
    }

    probe::RegisterPlainClass(instance, "ControlsFrame", FrameProc);
    HWND frame = CreateWindowExA(0, "ControlsFrame", "Controls", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, NULL, NULL,
                                 instance, NULL);
    Name(frame, "frame");

    // Each class as a child of the frame and as a top-level popup.
    int id = 10;
    for (const char* name : kClasses) {
        char key[64];
        // Cleared so that the code printed after a failure is not left over from an earlier call.
        SetLastError(0);
        HWND child = CreateWindowExA(0, name, "text", WS_CHILD | WS_VISIBLE, 5, 5, 120, 24, frame, (HMENU)(INT_PTR)id,
                                     instance, NULL);
        snprintf(key, sizeof key, "child %s", name);
        // Stays empty when no child was made. The class name line is printed all the same, so a
        // failure shows as a differing value and not as a missing line.
        char className[64] = "";
        if (child) GetClassNameA(child, className, sizeof className);
        if (child)
            Say(key, "made=yes id=%d parent=%s", GetDlgCtrlID(child), NameOf(GetParent(child)));
        else
            Say(key, "made=no error=%lu", GetLastError());
        snprintf(key, sizeof key, "child %s class name", name);
        // The name the system reports, which need not have the spelling that was asked for.
        Say(key, "%s", className);
        if (child) DestroyWindow(child);
        // Counted on failure as well, so an id depends only on the place in kClasses: SCROLLBAR,
        // the third, has 12.
        ++id;

        SetLastError(0);
        // For a popup the menu argument is a menu and not an id, hence NULL. Each class asks for
        // 150 by 150, so the two sizes printed below show whether the class changed its window or
        // gave part of it to a border.
        HWND popup = CreateWindowExA(0, name, "text", WS_POPUP, 30, 30, 150, 150, NULL, NULL, instance, NULL);
        snprintf(key, sizeof key, "popup %s", name);
        RECT client = {}, outer = {};
        if (popup) {
            GetClientRect(popup, &client);
            GetWindowRect(popup, &outer);
        }
        if (popup)
            Say(key, "made=yes client=%ldx%ld window=%ldx%ld", (long)client.right, (long)client.bottom,
                (long)(outer.right - outer.left), (long)(outer.bottom - outer.top));
        else
            Say(key, "made=no error=%lu", GetLastError());
        if (popup) DestroyWindow(popup);
    }

    // Scroll bars: the range and position a new one has, and how they clamp.
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 5, 40, 200, 16, frame,
                               (HMENU)30, instance, NULL);
    Name(bar, "bar");
    // A range of -1 to -1 in the output would mean that GetScrollRange wrote nothing.
    int low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    Say("scroll bar range", "%d..%d pos=%d", low, high, GetScrollPos(bar, SB_CTL));
    Say("scroll bar SetScrollPos empty range", "previous=%d now=%d", SetScrollPos(bar, SB_CTL, 5, TRUE),
        GetScrollPos(bar, SB_CTL));
    // The three positions tried next are one inside this range, one above its end and one below
    // its start.
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    Say("scroll bar SetScrollPos 7", "previous=%d now=%d", SetScrollPos(bar, SB_CTL, 7, TRUE),
        GetScrollPos(bar, SB_CTL));
    Say("scroll bar SetScrollPos 20", "previous=%d now=%d", SetScrollPos(bar, SB_CTL, 20, TRUE),
        GetScrollPos(bar, SB_CTL));
    Say("scroll bar SetScrollPos -3", "previous=%d now=%d", SetScrollPos(bar, SB_CTL, -3, TRUE),
        GetScrollPos(bar, SB_CTL));
    // The position must be set while the range still reaches 10. Narrowing to 0 to 4 then leaves 8
    // outside, and the next line shows what becomes of it.
    SetScrollPos(bar, SB_CTL, 8, TRUE);
    SetScrollRange(bar, SB_CTL, 0, 4, TRUE);
    Say("scroll bar narrowed range", "pos=%d", GetScrollPos(bar, SB_CTL));
    // Reset so that the values from GetScrollRange cannot pass for an answer to the message.
    low = high = -1;
    // The two ends come back through the pointers in wParam and lParam, not through the result.
    SendMessageA(bar, SBM_GETRANGE, (WPARAM)&low, (LPARAM)&high);
    Say("scroll bar SBM_GETRANGE", "%d..%d", low, high);
    // 2 lies inside the narrowed range, so no clamping is involved; FALSE asks for no redraw.
    Say("scroll bar SBM_SETPOS", "previous=%ld", (long)SendMessageA(bar, SBM_SETPOS, 2, FALSE));
    Say("scroll bar SBM_GETPOS", "%ld", (long)SendMessageA(bar, SBM_GETPOS, 0, 0));

    // Buttons.
    HWND check = CreateWindowExA(0, "BUTTON", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5, 60, 100, 20,
                                 frame, (HMENU)31, instance, NULL);
    Name(check, "check");
    Say("check box BM_GETCHECK", "%ld", (long)SendMessageA(check, BM_GETCHECK, 0, 0));
    // An automatic check box changes its own state on a click, with no help from the frame. A
    // WM_COMMAND it sends is printed before the line below.
    SendMessageA(check, BM_CLICK, 0, 0);
    Say("check box after BM_CLICK", "%ld", (long)SendMessageA(check, BM_GETCHECK, 0, 0));
    // Sets the state directly instead of through the button's own click handling.
    SendMessageA(check, BM_SETCHECK, BST_UNCHECKED, 0);
    Say("check box after BM_SETCHECK", "%ld", (long)SendMessageA(check, BM_GETCHECK, 0, 0));
    HWND push = CreateWindowExA(0, "BUTTON", "Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 85, 100, 20, frame,
                                (HMENU)32, instance, NULL);
    Name(push, "push");
    // The same click on a button that keeps no check state, for comparison with the check box.
    SendMessageA(push, BM_CLICK, 0, 0);
    Say("push button BM_GETCHECK", "%ld", (long)SendMessageA(push, BM_GETCHECK, 0, 0));
    // A set of flags, so it is printed in hexadecimal.
    Say("push button WM_GETDLGCODE", "0x%lx", (long)SendMessageA(push, WM_GETDLGCODE, 0, 0));
    Say("check box WM_GETDLGCODE", "0x%lx", (long)SendMessageA(check, WM_GETDLGCODE, 0, 0));
    Say("scroll bar WM_GETDLGCODE", "0x%lx", (long)SendMessageA(bar, WM_GETDLGCODE, 0, 0));

    // Combo boxes.
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 5, 110,
                                 120, 100, frame, (HMENU)33, instance, NULL);
    Name(combo, "combo");
    Say("combo CB_GETCOUNT new", "%ld", (long)SendMessageA(combo, CB_GETCOUNT, 0, 0));
    Say("combo CB_GETCURSEL new", "%ld", (long)SendMessageA(combo, CB_GETCURSEL, 0, 0));
    Say("combo CB_ADDSTRING one", "%ld", (long)SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "one"));
    Say("combo CB_ADDSTRING two", "%ld", (long)SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "two"));
    // Inserted at the front of "one" and "two". Without CBS_SORT the list is now zero, one, two at
    // 0, 1 and 2, and the indexes used below rest on that.
    Say("combo CB_INSERTSTRING zero", "%ld", (long)SendMessageA(combo, CB_INSERTSTRING, 0, (LPARAM) "zero"));
    Say("combo CB_SETCURSEL 1", "%ld", (long)SendMessageA(combo, CB_SETCURSEL, 1, 0));
    Say("combo CB_GETCURSEL", "%ld", (long)SendMessageA(combo, CB_GETCURSEL, 0, 0));
    // The last index is 2, so 9 is out of range; the next line shows what is left of the
    // selection.
    Say("combo CB_SETCURSEL 9", "%ld", (long)SendMessageA(combo, CB_SETCURSEL, 9, 0));
    Say("combo CB_GETCURSEL after a bad index", "%ld", (long)SendMessageA(combo, CB_GETCURSEL, 0, 0));
    // Selects "one" again, so that the lines below do not depend on what the bad index did.
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    char text[64] = "";
    // The message fills text before Say is entered, and Say is handed the array's address, so the
    // new text is what gets printed.
    Say("combo CB_GETLBTEXT 2", "%ld \"%s\"", (long)SendMessageA(combo, CB_GETLBTEXT, 2, (LPARAM)text), text);
    Say("combo CB_GETLBTEXTLEN 0", "%ld", (long)SendMessageA(combo, CB_GETLBTEXTLEN, 0, 0));
    // The stored string is "two", so a match shows that case is ignored. A start of -1 searches
    // the list from its top.
    Say("combo CB_FINDSTRINGEXACT TWO", "%ld", (long)SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "TWO"));
    Say("combo CB_FINDSTRINGEXACT none", "%ld", (long)SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "six"));
    // Tied to the item at index 1, which is "one", and read back before the delete moves the
    // indexes.
    Say("combo CB_SETITEMDATA", "%ld", (long)SendMessageA(combo, CB_SETITEMDATA, 1, 1234));
    Say("combo CB_GETITEMDATA", "%ld", (long)SendMessageA(combo, CB_GETITEMDATA, 1, 0));
    // Removes an item before the selected one, so "one" moves from index 1 to 0; the next line
    // shows whether the selection follows it.
    Say("combo CB_DELETESTRING 0", "%ld", (long)SendMessageA(combo, CB_DELETESTRING, 0, 0));
    Say("combo CB_GETCURSEL after delete", "%ld", (long)SendMessageA(combo, CB_GETCURSEL, 0, 0));
    Say("combo CB_RESETCONTENT", "%ld count=%ld", (long)SendMessageA(combo, CB_RESETCONTENT, 0, 0),
        (long)SendMessageA(combo, CB_GETCOUNT, 0, 0));

    // Static text.
    HWND label = CreateWindowExA(0, "STATIC", "Label", WS_CHILD | WS_VISIBLE | SS_LEFT, 150, 5, 100, 20, frame,
                                 (HMENU)34, instance, NULL);
    Say("static WM_GETTEXTLENGTH", "%ld", (long)SendMessageA(label, WM_GETTEXTLENGTH, 0, 0));
    // Longer than the text given at creation, so the control has to take on a new length.
    SetWindowTextA(label, "Longer label");
    char labelText[64] = "";
    Say("static GetWindowTextA", "%d \"%s\"", GetWindowTextA(label, labelText, sizeof labelText), labelText);
    // A size of 4 leaves room for three characters and the terminating zero, so "Longer label"
    // must be cut.
    Say("static GetWindowTextA short", "%d \"%s\"", GetWindowTextA(label, labelText, 4), labelText);

    // Destroys the controls along with it, as they are the frame's children.
    DestroyWindow(frame);
    Say("end", "controls");
    return 0;
}
