// The frame and table window procedures.
//
// The frame carries the caption, menu and sizing border: it keeps the table
// window sized to its client area, routes menu commands (the game first, then
// the shell's Exit, Search..., Contents and About) and asks before closing.
// The table window is where cards are drawn and the mouse is handled: it loads
// the card images, runs the game's hooks and the drag functions, and drives
// everything that moves from its animation timer.
#pragma once

#include <windows.h>

enum {
    AnimationTimerId = 100,
    NudgePointerMessage = WM_USER,  // posted after each press: the pointer goes back down
};

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
