// Start-up, window classes and the message loop.
#include "shell/main.h"

#include "engine/random.h"
#include "shell/about.h"
#include "shell/wndprocs.h"

#include <ctl3d.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// Brings the program up in a fixed order, then pumps messages until the frame window is destroyed.
// InitApplication lets the game adjust appInfo and savedPlacement before the classes and windows
// are built from them. The frame comes first because the table is its child, and both are shown
// only after any saved placement is applied. Other shell code reads the handles and appInfo
// through the accessors at the end; tableWindow is set by the table's own window procedure.
static HINSTANCE appInstance;
static HWND frameWindow;
static HWND tableWindow;
static AppInfo appInfo;
static WINDOWPLACEMENT savedPlacement;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int showCommand)
{
    // The deck shuffle draws from this generator. KWT_DEAL_SEED, when it holds
    // a number, gives a known deal (tests run both builds on the same deal).
    unsigned seed = (unsigned)time(NULL);
    ParseSeed(getenv("KWT_DEAL_SEED"), &seed);
    SeedRandom(seed);
    if (InitApplication(instance, previousInstance, showCommand) != 0) return 0;

    MSG message = {};
    // GetMessageA answers 0 for WM_QUIT and -1 on an error, so the test is for more than 0; a
    // plain truth test would keep looping on an error.
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    Ctl3dUnregister(instance);
    return (int)message.wParam;
}

static void SetDefaultAppInfo(AppInfo& info)
{
    info = AppInfo{};
    info.tableClass = TABLE_CLASS_NAME;
    info.frameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE;
    info.tableStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE;
    info.x = 0;
    info.y = 0;
    info.width = GetSystemMetrics(SM_CXSCREEN);
    info.height = GetSystemMetrics(SM_CYSCREEN);
}

// Reads the icon, menu and table class from appInfo, so it must run after GameInitApp. The frame
// is later created without a menu handle and takes the class menu set here.
static int RegisterClasses(HINSTANCE instance)
{
    WNDCLASSA frame = {};
    frame.style = FrameClassStyle;
    frame.lpfnWndProc = FrameWndProc;
    frame.hInstance = instance;
    frame.hIcon = appInfo.icon;
    frame.hCursor = LoadCursorA(NULL, IDC_ARROW);
    frame.lpszMenuName = appInfo.menu;
    frame.lpszClassName = FRAME_CLASS_NAME;
    if (!RegisterClassA(&frame)) return 1;

    WNDCLASSA table = {};
    table.style = TableClassStyle;
    table.lpfnWndProc = TableWndProc;
    table.hInstance = instance;
    table.hIcon = appInfo.icon;
    table.hCursor = LoadCursorA(NULL, IDC_ARROW);
    table.lpszClassName = appInfo.tableClass;
    if (!RegisterClassA(&table)) return 1;

    WNDCLASSA splash = {};
    splash.style = SplashClassStyle;
    splash.lpfnWndProc = SplashWndProc;
    splash.hInstance = instance;
    splash.hCursor = LoadCursorA(NULL, IDC_ARROW);
    splash.lpszClassName = SPLASH_CLASS_NAME;
    if (!RegisterClassA(&splash)) return 1;
    return 0;
}

int InitApplication(HINSTANCE instance, HINSTANCE previousInstance, int showCommand)
{
    appInstance = instance;
    SetDefaultAppInfo(appInfo);
    savedPlacement = WINDOWPLACEMENT{};
    savedPlacement.length = 0;  // 0: no saved placement, until the game reads one
    if (GameInitApp(instance, &appInfo, &savedPlacement) != 0) return 1;

    // Win32 never reports a previous instance, so the classes are always registered.
    if (!previousInstance && RegisterClasses(instance) != 0) return 1;

    Ctl3dRegister(instance);
    Ctl3dAutoSubclass(instance);

    char caption[CaptionCapacity];
    FormatCaption(appInfo, caption, sizeof caption);
    frameWindow = CreateWindowExA(0, FRAME_CLASS_NAME, caption, appInfo.frameStyle, appInfo.x, appInfo.y,
                                  appInfo.width, appInfo.height, NULL, NULL, instance, NULL);
    if (!frameWindow) return 1;
    // A table window that refuses its creation (card images, GameCreate, timer)
    // fails here; the frame was never shown, and the process simply ends.
    HWND table = CreateWindowExA(0, appInfo.tableClass, "", appInfo.tableStyle, appInfo.x, appInfo.y,
                                 appInfo.width, appInfo.height, frameWindow, NULL, instance, NULL);
    // WM_CREATE has already run inside CreateWindowExA, so tableWindow is set by now; a -1 answer
    // from WM_CREATE comes back here as NULL.
    if (!table) return 1;

    // Chosen before the block below overwrites showCmd with 0; taken afterwards, a normal start
    // would get 0 (SW_HIDE) and leave the frame hidden.
    int frameShow = ChooseShowCommand(showCommand, savedPlacement);
    if (savedPlacement.length != 0) {
        // Show state 0 sets the rectangles and positions without showing the frame.
        savedPlacement.showCmd = 0;
        savedPlacement.flags = 0;
        SetWindowPlacement(frameWindow, &savedPlacement);
    }
    FitTableWindow(frameWindow);
    ShowWindow(frameWindow, frameShow);
    ShowWindow(table, SW_SHOW);
    CreateSplash(table);
    return 0;
}

// With a saved showCmd of 3 (maximized), a start with SW_SHOWNORMAL gives 3, while
// SW_SHOWMINIMIZED (2) stays 2 and the saved state is ignored.
int ChooseShowCommand(int showCommand, const WINDOWPLACEMENT& placement)
{
    switch (showCommand) {
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return placement.length != 0 ? (int)placement.showCmd : SW_SHOWMAXIMIZED;
    }
    return showCommand;
}

void FormatCaption(const AppInfo& info, char* caption, int capacity)
{
    snprintf(caption, (size_t)capacity, "Kestrel's %s", info.title ? info.title : GameTitle);
}

void FitTableWindow(HWND frame)
{
    // The frame's own WM_MOVE and WM_SIZE can arrive during its creation, before the table exists;
    // GetWindow then answers NULL.
    HWND child = GetWindow(frame, GW_CHILD);
    if (!child) return;
    RECT client;
    GetClientRect(frame, &client);
    MoveWindow(child, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

HWND GetTableWindow(void) { return tableWindow; }

void RepaintTable(void)
{
    // Only marks the client area as out of date; the drawing follows with WM_PAINT. Before the
    // table's WM_CREATE and after its WM_DESTROY there is no handle, and the call does nothing.
    if (tableWindow) InvalidateRgn(tableWindow, NULL, FALSE);
}

void SetTableWindow(HWND table) { tableWindow = table; }
HWND GetFrameWindow(void) { return frameWindow; }
HINSTANCE GetAppInstance(void) { return appInstance; }
const AppInfo& GetAppInfo(void) { return appInfo; }
