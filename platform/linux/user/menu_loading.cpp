// LoadMenuA: a menu resource built into an HMENU with the menu calls.
#include "resources/resources.h"

#include <windows.h>

namespace {

// Appends the items (and, for popups, their own items) to menu; false when
// any call fails. Popups made here are destroyed with the menu they joined.
bool AppendItems(HMENU menu, const kwt::resources::MenuItemTemplate* items, int count)
{
    for (int i = 0; i < count; ++i) {
        const kwt::resources::MenuItemTemplate& item = items[i];
        if (item.flags & MF_POPUP) {
            HMENU popup = CreatePopupMenu();
            if (!popup) return false;
            if (!AppendItems(popup, item.items, item.itemCount) ||
                !AppendMenuA(menu, item.flags, reinterpret_cast<UINT_PTR>(popup), item.text)) {
                DestroyMenu(popup);
                return false;
            }
        } else if (item.flags & MF_SEPARATOR) {
            if (!AppendMenuA(menu, item.flags, 0, NULL)) return false;
        } else if (!AppendMenuA(menu, MF_STRING | item.flags, item.id, item.text)) {
            return false;
        }
    }
    return true;
}

}   // namespace

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name)
{
    const kwt::resources::MenuTemplate* menuTemplate = kwt::resources::FindMenuTemplate(instance, name);
    if (!menuTemplate) return NULL;
    HMENU menu = CreateMenu();
    if (!menu) return NULL;
    if (!AppendItems(menu, menuTemplate->items, menuTemplate->itemCount)) {
        DestroyMenu(menu);
        return NULL;
    }
    return menu;
}
