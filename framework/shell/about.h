// The two windows that present the program: the splash picture shown centred
// on the screen for a second and a half after start-up, and the about box
// (dialog 3000) with the game's name, its version and a few facts about the
// display, the memory and the build.
#pragma once

#include <windows.h>

enum {
    SplashTimerId = 100,
    SplashPeriod = 1500,  // milliseconds
    AboutVersionTextId = 100,
    AboutColoursTextId = 101,
    AboutMemoryTextId = 102,
    AboutBuildTextId = 103,
};

// The splash window: class "KWTSplash", visible and disabled, owned by the
// frame through the given table window. None when it refused its creation
// (no picture 1001, no timer).
HWND CreateSplash(HWND table);
LRESULT CALLBACK SplashWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the about box modally, owned by window (the frame).
void ShowAbout(HWND window);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// "<n> Colors" for a display of planes x bitsPerPixel colour bits, counted in
// 64 bits: 32 bits per pixel gives "4294967296 Colors".
void FormatColourCount(int planes, int bitsPerPixel, char* text, int capacity);
// "(32-Bit Version)" or "(64-Bit Version)": what this build is.
const char* BuildLine(void);
