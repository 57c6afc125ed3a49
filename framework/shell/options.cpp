// The options dialog: speed and colour scheme.
#include "shell/options.h"

#include "engine/cardshow.h"
#include "engine/cards.h"
#include "render/paint.h"
#include "shell/game.h"
#include "shell/main.h"

// Runs a modal dialog whose controls hold the pending choices: opening it copies the current
// options into them, scrolling moves only the bar, and OK reads them back. Each control is looked
// up before use, so a dialog template may lack some of them. The order of these names matters,
// because the list position is what gets stored as colourScheme: 2 stands for "Blue".
static const char* const kSchemeNames[] = {
    "Green", "Red", "Blue", "Yellow", "Cyan", "Magenta", "Gray", "Monochrome",
};

void ShowOptions(HWND window)
{
    // Returns only once EndDialog has been called, so the repaint request below follows any
    // change; it is made after Cancel too.
    DialogBoxParamA(GetAppInstance(), MAKEINTRESOURCEA(OptionsDialogId), window, OptionsDlgProc, 0);
    InvalidateRgn(window, NULL, FALSE);
}

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitOptionsDialog(dialog); return TRUE;
    case WM_HSCROLL:    ScrollSpeedBar(dialog, wParam); return FALSE;
    case WM_COMMAND:
        // The whole wParam is compared, so the list's notifications do nothing.
        if (wParam == IDOK) {
            ApplyOptions(dialog);
            EndDialog(dialog, 0);
        } else if (wParam == IDCANCEL) {
            EndDialog(dialog, 1);
        }
        return FALSE;
    }
    return FALSE;
}

void InitOptionsDialog(HWND dialog)
{
    HWND bar = GetDlgItem(dialog, OptionsSpeedBarId);
    if (bar) {
        SetScrollRange(bar, SB_CTL, OptionsSlowSpeed, OptionsFastSpeed, FALSE);
        SetScrollPos(bar, SB_CTL, CardShowRunning() ? cardShow.savedSpeed : table.speed, TRUE);
    }
    // None of the three programs has the check box; without it optionFlags
    // stays exactly as the settings file gave it.
    if (GetDlgItem(dialog, OptionsCheckBoxId))
        CheckDlgButton(dialog, OptionsCheckBoxId, (table.optionFlags & 1) ? BST_CHECKED : BST_UNCHECKED);
    HWND list = GetDlgItem(dialog, OptionsSchemeListId);
    if (list) {
        for (const char* name : kSchemeNames) SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)name);
        // A scheme outside the list selects nothing.
        SendMessageA(list, CB_SETCURSEL, (WPARAM)(INT_PTR)table.colourScheme, 0);
    }
}

void ScrollSpeedBar(HWND dialog, WPARAM wParam)
{
    HWND bar = GetDlgItem(dialog, OptionsSpeedBarId);
    if (!bar) return;
    int position = GetScrollPos(bar, SB_CTL);
    int lowest = 0, highest = 0;
    GetScrollRange(bar, SB_CTL, &lowest, &highest);
    // A page is an eighth of the range: (200 - 50) / 8 gives 18. A page left from 60 would reach
    // 42 and stops at 50. The minimum of 1 keeps page clicks moving on a very short range.
    int page = (highest - lowest) / 8;
    if (page < 1) page = 1;

    switch (LOWORD(wParam)) {
    case SB_LINELEFT:   position = position - 1 < lowest ? lowest : position - 1; break;
    case SB_LINERIGHT:  position = position + 1 > highest ? highest : position + 1; break;
    case SB_PAGELEFT:   position = position - page < lowest ? lowest : position - page; break;
    case SB_PAGERIGHT:  position = position + page > highest ? highest : position + page; break;
    case SB_THUMBTRACK: position = HIWORD(wParam); break;
    case SB_TOP:        position = lowest; break;
    case SB_BOTTOM:     position = highest; break;
    default:            return;  // SB_THUMBPOSITION, SB_ENDSCROLL: the bar is already there
    }
    // A scroll bar control does not keep a new position by itself. Without this call the thumb
    // would spring back, and ApplyOptions, which reads the speed from the bar, would miss the
    // change.
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

void ApplyOptions(HWND dialog)
{
    HWND bar = GetDlgItem(dialog, OptionsSpeedBarId);
    if (bar) {
        int speed = GetScrollPos(bar, SB_CTL);
        if (CardShowRunning())
            cardShow.savedSpeed = speed;  // takes effect when the show puts it back
        else
            table.speed = speed;
    }
    // Only bit 0 is changed; the other bits of optionFlags are kept.
    if (GetDlgItem(dialog, OptionsCheckBoxId)) {
        if (IsDlgButtonChecked(dialog, OptionsCheckBoxId) == BST_CHECKED)
            table.optionFlags |= 1;
        else
            table.optionFlags &= ~1u;
    }
    HWND list = GetDlgItem(dialog, OptionsSchemeListId);
    if (list) {
        table.colourScheme = (int)SendMessageA(list, CB_GETCURSEL, 0, 0);  // CB_ERR (-1): none chosen
        // Called after the new number is stored, since it takes no argument to receive it.
        ApplyColourScheme();
    }
}
