// Painting and validation: update regions of a parent and its child under
// InvalidateRect, ValidateRect and ValidateRgn (with and without
// WS_CLIPCHILDREN), what BeginPaint hands over, when WM_ERASEBKGND comes,
// UpdateWindow, and FillRect with the system-colour brush values.
#include "probe.h"

using probe::Name;
using probe::NameOf;
using probe::Rect;
using probe::Say;
using probe::YesNo;

namespace {

bool logging;

// A rectangle of the window, "client" when it is the whole client area (whose
// size depends on the frame the system draws).
const char* Area(HWND window, const RECT& rect)
{
    RECT client;
    GetClientRect(window, &client);
    return EqualRect(&rect, &client) ? "client" : Rect(rect);
}

LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (logging) Say("  WM_PAINT", "%s", NameOf(window));
        HDC dc = BeginPaint(window, &paint);
        if (logging) {
            RECT left = {};
            Say("  BeginPaint", "%s dc=%s rcPaint=%s fErase=%s left=%s", NameOf(window), YesNo(dc != NULL),
                Area(window, paint.rcPaint), YesNo(paint.fErase), YesNo(GetUpdateRect(window, &left, FALSE)));
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        if (logging) Say("  WM_ERASEBKGND", "%s", NameOf(window));
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void Updates(const char* label, HWND parent, HWND child)
{
    RECT parentRect = {}, childRect = {};
    BOOL parentHas = GetUpdateRect(parent, &parentRect, FALSE);
    BOOL childHas = GetUpdateRect(child, &childRect, FALSE);
    Say(label, "parent=%s %s child=%s %s", YesNo(parentHas), parentHas ? Area(parent, parentRect) : "-",
        YesNo(childHas), childHas ? Area(child, childRect) : "-");
}

void Clear(HWND parent, HWND child)
{
    ValidateRect(parent, NULL);
    ValidateRect(child, NULL);
    probe::Pump();
}

void Validation(HINSTANCE instance, DWORD clip, const char* name)
{
    char key[96];
    HWND parent = CreateWindowExA(0, "PaintWindow", name, WS_OVERLAPPEDWINDOW | WS_VISIBLE | clip, 20, 20, 300, 200,
                                  NULL, NULL, instance, NULL);
    HWND child = CreateWindowExA(0, "PaintWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, parent, (HMENU)1,
                                 instance, NULL);
    Name(parent, "parent");
    Name(child, "child");
    UpdateWindow(parent);
    probe::PumpFor(200);
    Clear(parent, child);

    snprintf(key, sizeof key, "%s InvalidateRect parent", name);
    InvalidateRect(parent, NULL, FALSE);
    Updates(key, parent, child);
    snprintf(key, sizeof key, "%s then ValidateRect parent", name);
    ValidateRect(parent, NULL);
    Updates(key, parent, child);
    Clear(parent, child);

    snprintf(key, sizeof key, "%s InvalidateRect child then ValidateRect parent", name);
    InvalidateRect(child, NULL, FALSE);
    ValidateRect(parent, NULL);
    Updates(key, parent, child);
    Clear(parent, child);

    snprintf(key, sizeof key, "%s InvalidateRect child then ValidateRgn parent", name);
    InvalidateRect(child, NULL, FALSE);
    HRGN region = CreateRectRgn(0, 0, 30, 30);
    ValidateRgn(parent, region);
    Updates(key, parent, child);
    Clear(parent, child);

    snprintf(key, sizeof key, "%s InvalidateRgn parent over child", name);
    InvalidateRgn(parent, region, FALSE);
    Updates(key, parent, child);
    snprintf(key, sizeof key, "%s ValidateRgn NULL", name);
    ValidateRgn(parent, NULL);
    Updates(key, parent, child);
    DeleteObject(region);
    Clear(parent, child);

    snprintf(key, sizeof key, "%s InvalidateRect parent partly", name);
    RECT part = {100, 100, 150, 150};
    InvalidateRect(parent, &part, FALSE);
    Updates(key, parent, child);
    snprintf(key, sizeof key, "%s ValidateRect parent part", name);
    RECT some = {100, 100, 150, 120};
    ValidateRect(parent, &some);
    Updates(key, parent, child);
    Clear(parent, child);
    DestroyWindow(parent);
}

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    probe::RegisterPlainClass(instance, "PaintWindow", PaintProc);

    Validation(instance, 0, "plain");
    Validation(instance, WS_CLIPCHILDREN, "clipchildren");

    HWND window = CreateWindowExA(0, "PaintWindow", "Paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, NULL,
                                  NULL, instance, NULL);
    Name(window, "window");
    UpdateWindow(window);
    probe::PumpFor(200);
    ValidateRect(window, NULL);

    // Two rectangles gather into one update region.
    RECT a = {10, 10, 20, 20}, b = {40, 30, 60, 50};
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, TRUE);
    RECT update = {};
    GetUpdateRect(window, &update, FALSE);
    Say("two rectangles update rect", "%s", Rect(update));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    Say("two rectangles GetUpdateRgn", "%d", GetUpdateRgn(window, region, FALSE));
    Say("two rectangles region has", "%s %s %s", YesNo(PtInRegion(region, 15, 15)), YesNo(PtInRegion(region, 50, 40)),
        YesNo(PtInRegion(region, 30, 25)));
    logging = true;
    Say("UpdateWindow", "calls");
    UpdateWindow(window);
    Say("UpdateWindow", "returned");
    Say("UpdateWindow again", "calls");
    UpdateWindow(window);
    Say("UpdateWindow again", "returned");
    InvalidateRect(window, NULL, FALSE);
    Say("no erase", "pumps");
    probe::Pump();
    Say("no erase", "pumped");
    InvalidateRect(window, &a, TRUE);
    Say("erase", "pumps");
    probe::Pump();
    Say("erase", "pumped");
    logging = false;
    SetRectEmpty(&update);
    Say("GetUpdateRect nothing", "%s %s", YesNo(GetUpdateRect(window, &update, FALSE)), Rect(update));
    Say("GetUpdateRgn nothing", "%d", GetUpdateRgn(window, region, FALSE));
    DeleteObject(region);

    // FillRect with the system-colour brush values paints in that colour.
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const struct {
        const char* name;
        int index;
    } colours[] = {{"COLOR_WINDOW", COLOR_WINDOW},       {"COLOR_WINDOWTEXT", COLOR_WINDOWTEXT},
                   {"COLOR_BTNFACE", COLOR_BTNFACE},     {"COLOR_BTNSHADOW", COLOR_BTNSHADOW},
                   {"COLOR_HIGHLIGHT", COLOR_HIGHLIGHT}, {"COLOR_MENUBAR", COLOR_MENUBAR},
                   {"index 25", 25}};
    const COLORREF marker = RGB(1, 2, 3);
    for (const auto& colour : colours) {
        SetPixel(memory, 2, 2, marker);
        RECT all = {0, 0, 8, 8};
        int filled = FillRect(memory, &all, (HBRUSH)(INT_PTR)(colour.index + 1));
        char key[64];
        snprintf(key, sizeof key, "FillRect %s+1", colour.name);
        Say(key, "result=%s painted=%s", YesNo(filled), YesNo(GetPixel(memory, 2, 2) != marker));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    DestroyWindow(window);
    Say("end", "paint");
    return 0;
}
