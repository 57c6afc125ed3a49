// Menus: made by hand and loaded from a resource; item counts, states,
// strings and ids; what EnableMenuItem and CheckMenuItem answer; a window's
// class menu and SetMenu.
#include "probe.h"
#include "conformance_ids.h"

using probe::Say;
using probe::YesNo;

namespace {

void States(const char* key, HMENU menu)
{
    char line[300] = "";
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[32] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        char one[64];
        snprintf(one, sizeof one, " [%d \"%s\" 0x%x]", (int)GetMenuItemID(menu, i), text,
                 GetMenuState(menu, i, MF_BYPOSITION) & 0xFFFF);
        strncat(line, one, sizeof line - strlen(line) - 1);
    }
    Say(key, "%d%s", count, line);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

}   // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    Say("AppendMenuA items", "%s %s %s", YesNo(AppendMenuA(popup, MF_STRING, 11, "&One")),
        YesNo(AppendMenuA(popup, MF_SEPARATOR, 0, NULL)), YesNo(AppendMenuA(popup, MF_STRING | MF_GRAYED, 12, "Two")));
    Say("AppendMenuA popup", "%s", YesNo(AppendMenuA(bar, MF_POPUP, (UINT_PTR)popup, "&File")));
    States("hand-made bar", bar);
    States("hand-made popup", popup);
    Say("GetSubMenu", "%s", YesNo(GetSubMenu(bar, 0) == popup));
    Say("GetSubMenu of an item", "%s", YesNo(GetSubMenu(popup, 0) != NULL));
    Say("GetMenuItemID past the end", "%d", (int)GetMenuItemID(popup, 9));
    Say("GetMenuState by command", "0x%x", GetMenuState(popup, 12, MF_BYCOMMAND));
    Say("GetMenuState missing", "0x%x", GetMenuState(popup, 99, MF_BYCOMMAND));
    Say("EnableMenuItem enable", "0x%lx", (unsigned long)EnableMenuItem(popup, 12, MF_BYCOMMAND | MF_ENABLED));
    Say("EnableMenuItem grey", "0x%lx", (unsigned long)EnableMenuItem(popup, 11, MF_BYCOMMAND | MF_GRAYED));
    Say("EnableMenuItem disable by position", "0x%lx",
        (unsigned long)EnableMenuItem(popup, 2, MF_BYPOSITION | MF_DISABLED));
    Say("EnableMenuItem missing", "%ld", (long)EnableMenuItem(popup, 99, MF_BYCOMMAND | MF_GRAYED));
    Say("CheckMenuItem check", "0x%lx", (unsigned long)CheckMenuItem(popup, 11, MF_BYCOMMAND | MF_CHECKED));
    Say("CheckMenuItem again", "0x%lx", (unsigned long)CheckMenuItem(popup, 11, MF_BYCOMMAND | MF_CHECKED));
    Say("CheckMenuItem uncheck", "0x%lx", (unsigned long)CheckMenuItem(popup, 11, MF_BYCOMMAND | MF_UNCHECKED));
    Say("CheckMenuItem missing", "%d", (int)CheckMenuItem(popup, 99, MF_BYCOMMAND | MF_CHECKED));
    States("hand-made popup after", popup);
    char text[8] = "xxxxxxx";
    Say("GetMenuStringA short", "%d \"%s\"", GetMenuStringA(popup, 11, text, 3, MF_BYCOMMAND), text);
    Say("GetMenuStringA length", "%d", GetMenuStringA(popup, 11, NULL, 0, MF_BYCOMMAND));
    Say("GetMenuStringA separator", "%d", GetMenuStringA(popup, 1, text, sizeof text, MF_BYPOSITION));
    Say("IsMenu", "%s %s", YesNo(IsMenu(bar)), YesNo(IsMenu(popup)));
    Say("DestroyMenu", "%s", YesNo(DestroyMenu(bar)));
    Say("IsMenu destroyed", "%s %s", YesNo(IsMenu(bar)), YesNo(IsMenu(popup)));

    HMENU loaded = LoadMenuA(instance, MAKEINTRESOURCEA(IDM_PROBE));
    States("loaded bar", loaded);
    States("loaded Game", GetSubMenu(loaded, 0));
    States("loaded Help", GetSubMenu(loaded, 1));

    probe::RegisterPlainClass(instance, "MenusFrame", FrameProc, MAKEINTRESOURCEA(IDM_PROBE));
    HWND frame = CreateWindowExA(0, "MenusFrame", "Menus", WS_OVERLAPPEDWINDOW, 20, 20, 400, 300, NULL, NULL,
                                 instance, NULL);
    HMENU classMenu = GetMenu(frame);
    Say("class menu", "%s", YesNo(classMenu != NULL));
    States("class menu Game", GetSubMenu(classMenu, 0));
    Say("EnableMenuItem on the window's menu", "0x%lx",
        (unsigned long)EnableMenuItem(classMenu, IDM_UNDO, MF_BYCOMMAND | MF_ENABLED));
    Say("DrawMenuBar", "%s", YesNo(DrawMenuBar(frame)));
    Say("SetMenu NULL", "%s", YesNo(SetMenu(frame, NULL)));
    Say("GetMenu after SetMenu NULL", "%s", YesNo(GetMenu(frame) != NULL));
    Say("SetMenu loaded", "%s", YesNo(SetMenu(frame, loaded)));
    Say("GetMenu after SetMenu", "%s", YesNo(GetMenu(frame) == loaded));
    DestroyMenu(classMenu);
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    probe::PumpUntil([&] { return GetActiveWindow() == frame; }, 5000);

    DestroyWindow(frame);
    Say("IsMenu after its window", "%s", YesNo(IsMenu(loaded)));
    Say("end", "menus");
    return 0;
}
