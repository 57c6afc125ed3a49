// The options dialog (dialog 1005): the animation speed on a scroll bar from
// "Slow" (50) to "Fast" (200, no animation) and the table's colour scheme from
// a drop-down list. OK takes both into the Table and recolours the table;
// Cancel leaves everything as it was. ShowOptions (game.h) runs it.
//
// While the idle card show runs, the Table's speed is the show's own; the
// dialog then shows and sets the player's speed, which waits in the card
// show's savedSpeed until the show ends.
#pragma once

#include <windows.h>

enum {
    OptionsSpeedBarId = 100,
    OptionsCheckBoxId = 101,  // bit 0 of optionFlags, when a program's dialog has one
    OptionsSchemeListId = 102,
    OptionsSlowSpeed = 50,
    OptionsFastSpeed = 200,
};

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void InitOptionsDialog(HWND dialog);
// Any WM_HSCROLL: the scroll code in the low word of wParam, the tracked thumb
// position in its high word.
void ScrollSpeedBar(HWND dialog, WPARAM wParam);
void ApplyOptions(HWND dialog);
