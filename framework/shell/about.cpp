// About box and splash window.
#include "shell/about.h"

#include "shell/game.h"
#include "shell/main.h"
#include "shell/version.h"

#include <stdio.h>

// ---- Splash window ----

static HBITMAP splashBitmap;
// Zero while no timer runs. This and the bitmap handle are file-wide, so the code supports one
// splash window at a time.
static UINT_PTR splashTimer;

// The table is a child window, and a popup cannot be owned by a child, so Windows makes its
// top-level frame the owner. PaintSplash relies on this when it asks for GW_OWNER.
HWND CreateSplash(HWND table)
{
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(table, GWLP_HINSTANCE);
    // Size 0: the first move and size messages give it the picture's size
    // and centre it on the screen.
    return CreateWindowExA(0, SPLASH_CLASS_NAME, "", WS_POPUP | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS |
                           WS_CLIPCHILDREN, 0, 0, 0, 0, table, NULL, instance, NULL);
}

// A nonzero result becomes -1 from WM_CREATE, which makes CreateWindowExA destroy the window and
// return NULL. A bitmap loaded before the timer failed is then released by DestroySplash.
static int CreateSplashPicture(HWND window, const CREATESTRUCTA* create)
{
    splashBitmap = LoadBitmapA(create->hInstance, MAKEINTRESOURCEA(SplashBitmapId));
    if (!splashBitmap) return 1;
    splashTimer = SetTimer(window, SplashTimerId, SplashPeriod, NULL);
    if (!splashTimer) return 1;
    return 0;
}

// MoveWindow sends move and size messages that lead back here. The nested call computes the same
// rectangle, so nothing changes and the recursion ends. A 400 x 300 picture on a 1920 x 1080
// screen lands at 760, 390.
static void CentreSplash(HWND window)
{
    if (!splashBitmap) return;
    BITMAP picture;
    if (!GetObjectA(splashBitmap, sizeof picture, &picture)) return;
    int x = (GetSystemMetrics(SM_CXSCREEN) - picture.bmWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - picture.bmHeight) / 2;
    MoveWindow(window, x, y, picture.bmWidth, picture.bmHeight, TRUE);
}

static void PaintSplash(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (splashBitmap) {
        BITMAP picture;
        HDC source = CreateCompatibleDC(dc);
        if (source && GetObjectA(splashBitmap, sizeof picture, &picture)) {
            HGDIOBJ old = SelectObject(source, splashBitmap);
            BitBlt(dc, 0, 0, picture.bmWidth, picture.bmHeight, source, 0, 0, SRCCOPY);
            // The bitmap must be out of the DC before DestroySplash deletes it, because GDI does
            // not delete a selected bitmap.
            SelectObject(source, old);
        }
        if (source) DeleteDC(source);
    }
    EndPaint(window, &paint);
    // The frame hands the focus on to the table window.
    SetFocus(GetWindow(window, GW_OWNER));
}

static void DestroySplash(HWND window)
{
    // Both handles are tested because creation may have stopped halfway, and cleared so that no
    // stale handle outlives the window.
    if (splashTimer) KillTimer(window, splashTimer);
    splashTimer = 0;
    if (splashBitmap) DeleteObject(splashBitmap);
    splashBitmap = NULL;
}

LRESULT CALLBACK SplashWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return CreateSplashPicture(window, (const CREATESTRUCTA*)lParam) != 0 ? -1 : 0;
    case WM_MOVE:
    case WM_SIZE:       CentreSplash(window); return 0;
    case WM_PAINT:      PaintSplash(window); return 0;
    case WM_ERASEBKGND: return 1;  // the picture covers the window
    // The first tick closes the window, and WM_DESTROY kills the timer, so the periodic timer
    // fires once in effect.
    case WM_TIMER:      DestroyWindow(window); return 0;
    case WM_DESTROY:    DestroySplash(window); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- About box ----

void ShowAbout(HWND window)
{
    DialogBoxParamA(GetAppInstance(), MAKEINTRESOURCEA(AboutDialogId), window, AboutDlgProc, 0);
}

void FormatColourCount(int planes, int bitsPerPixel, char* text, int capacity)
{
    // One plane of 24 bits gives 1 << 24, or 16777216. Shifting by 64 or more is undefined in C++,
    // hence the separate branch for it.
    int bits = planes * bitsPerPixel;
    unsigned long long colours;
    if (bits <= 0)
        colours = 1;
    else if (bits >= 64)
        colours = ~0ULL;  // no display has that many; show the largest count there is
    else
        colours = 1ULL << bits;
    snprintf(text, (size_t)capacity, "%llu Colors", colours);
}

const char* BuildLine(void)
{
    return sizeof(void*) == 8 ? "(64-Bit Version)" : "(32-Bit Version)";
}

static void InitAboutBox(HWND dialog)
{
    char text[128];
    snprintf(text, sizeof text, "About Kestrel's %s", GameTitle);
    SetWindowTextA(dialog, text);

    FormatVersion(VersionKindRelease, VersionWord, text, sizeof text);
    SetDlgItemTextA(dialog, AboutVersionTextId, text);

    HDC screen = GetDC(NULL);
    FormatColourCount(GetDeviceCaps(screen, PLANES), GetDeviceCaps(screen, BITSPIXEL), text, sizeof text);
    ReleaseDC(NULL, screen);
    SetDlgItemTextA(dialog, AboutColoursTextId, text);

    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    // dwAvailVirtual counts the free address space of this process in bytes, not physical memory.
    GlobalMemoryStatus(&memory);
    snprintf(text, sizeof text, "%llu KB Free", (unsigned long long)(memory.dwAvailVirtual / 1024));
    SetDlgItemTextA(dialog, AboutMemoryTextId, text);

    SetDlgItemTextA(dialog, AboutBuildTextId, BuildLine());
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: InitAboutBox(dialog); return TRUE;
    case WM_COMMAND:
        // A button click carries BN_CLICKED, which is 0, in the high word, so the whole wParam
        // equals the button's id. ShowAbout ignores the 0 or 1 passed here.
        if (wParam == IDOK) EndDialog(dialog, 0);
        else if (wParam == IDCANCEL) EndDialog(dialog, 1);
        return FALSE;
    }
    return FALSE;
}
