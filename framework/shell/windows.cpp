// Frame and table window messages.
#include "shell/wndprocs.h"

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "render/animate.h"
#include "render/drag.h"
#include "render/images.h"
#include "render/paint.h"
#include "shell/about.h"
#include "shell/game.h"
#include "shell/main.h"

#include <ctl3d.h>

// ---- Frame window ----

static void RunShellCommand(HWND frame, WPARAM command)
{
    switch (command) {
    case CommandExit:     SendMessageA(frame, WM_CLOSE, 0, 0); break;
    case CommandSearch:   WinHelpA(frame, HelpFileName, HELP_PARTIALKEY, (ULONG_PTR)""); break;
    case CommandContents: WinHelpA(frame, HelpFileName, HELP_INDEX, 0); break;
    case CommandAbout:    ShowAbout(frame); break;
    }
}

static void CloseFrame(HWND frame)
{
    if (GameConfirmQuit(frame)) DestroyWindow(frame);
}

static void FocusTable(HWND frame)
{
    HWND child = GetWindow(frame, GW_CHILD);
    if (child) SetFocus(child);
}

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:        PostQuitMessage(0); return 0;
    case WM_MOVE:
    case WM_SIZE:           FitTableWindow(window); break;
    case WM_SETFOCUS:       FocusTable(window); return 0;
    case WM_CLOSE:          CloseFrame(window); return 0;
    case WM_ERASEBKGND:     return 1;  // the table window covers the client area
    case WM_SYSCOLORCHANGE: Ctl3dColorChange(); break;
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam) == 0) GameInitMenu(window, (HMENU)wParam, LOWORD(lParam));  // not the window menu
        break;
    case WM_COMMAND:
        if (!GameCommand(window, wParam)) RunShellCommand(window, wParam);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- Table window ----

// Pointer moves still to be ignored: the two that the press's nudge causes.
static int syntheticMoves;
// Set once every creation step succeeded; a table window that refused its
// creation saves no settings when it is destroyed.
static bool tableCreated;

static Card* HitCard(LPARAM point)
{
    return CardShowRunning() ? NULL : CardFromPoint(point);
}

static int CreateTable(HWND window, const CREATESTRUCTA* create)
{
    SetTableWindow(window);
    HDC dc = GetDC(window);
    int failed = LoadCardImages(window, dc, create->hInstance);
    ReleaseDC(window, dc);
    if (failed) return 1;
    if (GameCreate(window) != 0) return 1;
    ApplyColourScheme();
    if (!SetTimer(window, AnimationTimerId, table.timerPeriod, NULL)) return 1;
    table.timerId = AnimationTimerId;
    tableCreated = true;
    return 0;
}

static void DestroyTable(HWND window)
{
    if (table.timerId) KillTimer(window, table.timerId);
    table.timerId = 0;
    if (tableCreated) GameDestroy(GetParent(window));  // saves the settings
    tableCreated = false;
    FreeCardImages();
    SetTableWindow(NULL);
}

static void SizeTable(HWND window)
{
    UpdateClientRect(window);
    GameSize(window);
}

static void PaintTableWindow(HWND window)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    bool coversChanges = true;
    if (!region) {
        InvalidateRect(window, NULL, FALSE);  // no region: paint everything
    } else if (GetUpdateRgn(window, region, FALSE) <= NULLREGION) {
        DeleteObject(region);
        region = NULL;
        coversChanges = false;
    } else {
        // The paint also covers whatever changed since the last frame.
        CollectDirtyRegion(region);
        InvalidateRgn(window, region, FALSE);
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PaintTable(dc, region);
    EndPaint(window, &paint);
    if (region) DeleteObject(region);
    // What changed is on the screen now; the next frame starts from it (after
    // an undo the cards' drawn state is the snapshot's, not the screen's).
    if (coversChanges) CommitDrawnFrame();
}

// Answers true when the game chose the pointer shape.
static bool SetTableCursor(HWND window, WPARAM over)
{
    if ((HWND)over != window) return false;
    POINT pointer;
    GetCursorPos(&pointer);
    ScreenToClient(window, &pointer);
    const RECT& client = table.clientRect;
    if (pointer.x < client.left || pointer.x >= client.right || pointer.y < client.top || pointer.y >= client.bottom)
        return false;
    return GameSetCursor(window, MAKELPARAM(pointer.x, pointer.y)) != 0;
}

static void TickTable(HWND window)
{
    // The game stands still while a dialog or message box of the program is
    // open, or while another application is active.
    if (GetActiveWindow() != GetParent(window)) return;
    HDC dc = GetDC(window);
    GameTimer(window, dc);
    ReleaseDC(window, dc);
}

static void MoveOverTable(HWND window, LPARAM point)
{
    if (syntheticMoves > 0) {
        --syntheticMoves;
        return;
    }
    if (!table.dragCard) return;
    if (table.stateFlags & RunDragActive)
        DragRunMove(window, point);
    else
        DragCardMove(window, point);
}

static void MovePointerBy(int dy)
{
    POINT pointer;
    GetCursorPos(&pointer);
    SetCursorPos(pointer.x, pointer.y + dy);
}

static void PressTable(HWND window, LPARAM point)
{
    // The pointer goes one pixel up now and back down when the posted message
    // arrives: the platform then asks GameSetCursor again for the state the
    // press produced. The two moves that causes do not reach the drag.
    syntheticMoves = 2;
    MovePointerBy(-1);
    PostMessageA(window, NudgePointerMessage, 0, 0);
    GameLButtonDown(window, HitCard(point), point);
}

static void ReleaseTable(HWND window, LPARAM point)
{
    if (!table.dragCard) return;
    if (table.stateFlags & RunDragActive)
        EndRunDrag(window, point);
    else
        EndCardDrag(window, point);
}

LRESULT CALLBACK TableWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (CreateTable(window, (const CREATESTRUCTA*)lParam) != 0) return -1;
        break;
    case WM_DESTROY:       DestroyTable(window); return 0;
    case WM_MOVE:
    case WM_SIZE:          SizeTable(window); break;
    case WM_PAINT:         PaintTableWindow(window); break;
    case WM_ERASEBKGND:    return 1;  // painting covers the whole update region
    case WM_SETCURSOR:
        if (SetTableCursor(window, wParam)) return 0;
        break;
    case WM_COMMAND:       return SendMessageA(GetParent(window), WM_COMMAND, wParam, lParam);
    case WM_TIMER:         TickTable(window); return 0;
    case WM_MOUSEMOVE:     MoveOverTable(window, lParam); break;
    case WM_LBUTTONDOWN:   PressTable(window, lParam); break;
    case WM_LBUTTONUP:     ReleaseTable(window, lParam); break;
    case WM_LBUTTONDBLCLK: GameDoubleClick(window, HitCard(lParam), lParam); break;
    case WM_RBUTTONDOWN:   GameRButtonDown(window, HitCard(lParam), lParam); break;
    case NudgePointerMessage: MovePointerBy(1); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
