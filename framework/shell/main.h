// Start-up: the entry point, the three window classes, the frame and table
// windows and the message loop. Everything after start-up happens in the
// window procedures (wndprocs.h).
#pragma once

#include "shell/game.h"

#include <windows.h>

#define FRAME_CLASS_NAME "KWTFrame"
#define TABLE_CLASS_NAME "KWTChild"
#define SPLASH_CLASS_NAME "KWTSplash"

enum {
    FrameClassStyle = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW,                // 0x1003
    TableClassStyle = CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,   // 0x100B
    SplashClassStyle = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW,               // 0x1003
    CaptionCapacity = 128,
};

// Fills AppInfo, lets the game complete it, registers the classes, creates the
// frame and the table window, applies the saved placement, shows both windows
// and puts up the splash. 0 on success, 1 on any failure.
int InitApplication(HINSTANCE instance, HINSTANCE previousInstance, int showCommand);

// Moves the frame's child, if it has one, to fill the frame's client area.
void FitTableWindow(HWND frame);

// The frame's first show command: the saved show state for a normal start
// with a saved placement, maximized for a normal start without one, and the
// given command for any other start (minimized or maximized from a shortcut).
int ChooseShowCommand(int showCommand, const WINDOWPLACEMENT& placement);

// The caption "Kestrel's <title>", the title being AppInfo's or GameTitle.
void FormatCaption(const AppInfo& info, char* caption, int capacity);

HINSTANCE GetAppInstance(void);
HWND GetFrameWindow(void);
const AppInfo& GetAppInfo(void);

// The table window records its own handle as soon as its creation starts.
void SetTableWindow(HWND table);
