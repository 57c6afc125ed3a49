// Menus. An HMENU names a record of items; a popup menu owns a QMenu whose
// actions mirror its items, and the menu bar of a window is a QMenuBar built
// from the window's menu. Before a popup opens, its window receives
// WM_INITMENUPOPUP (the popup, its position in the parent menu, 0 for a popup
// of the menu bar), so the window can grey or check items first; choosing an
// item posts WM_COMMAND with the item's id, as Win32 does when the menu closes.
#include "user/window_private.h"

#include "base/ansi_text.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace kwt::user {

namespace {

constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;
constexpr UINT kNotFound = 0xFFFFFFFFu;

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    HMENU popup = nullptr;
    std::string text;
    std::vector<QPointer<QAction>> actions;   // one per Qt container showing the item
};

struct Menu {
    HMENU handle = nullptr;
    bool bar = false;
    std::vector<MenuItem> items;
    QMenu* qmenu = nullptr;   // popups only
    HWND window = nullptr;    // bars: the window showing it
};

struct MenuRegistry {
    std::map<uintptr_t, std::unique_ptr<Menu>> menus;
    uintptr_t next = 0x20010;
};

MenuRegistry& Menus()
{
    static MenuRegistry* registry = new MenuRegistry;
    return *registry;
}

Menu* FindMenu(HMENU handle)
{
    auto& menus = Menus().menus;
    auto found = menus.find((uintptr_t)handle);
    return found == menus.end() ? nullptr : found->second.get();
}

// The menu that holds `popup` as an item, and the item's position there.
Menu* ParentOf(HMENU popup, int* position)
{
    for (auto& entry : Menus().menus) {
        Menu* menu = entry.second.get();
        for (size_t i = 0; i < menu->items.size(); ++i) {
            if (menu->items[i].popup == popup) {
                if (position) *position = (int)i;
                return menu;
            }
        }
    }
    return nullptr;
}

// The window whose menu bar shows the menu, directly or through popups.
HWND WindowOfMenu(HMENU handle)
{
    for (int depth = 0; depth < 64 && handle; ++depth) {
        Menu* menu = FindMenu(handle);
        if (!menu) return nullptr;
        if (menu->bar) return IsWindow(menu->window) ? menu->window : nullptr;
        Menu* parent = ParentOf(handle, nullptr);
        handle = parent ? parent->handle : nullptr;
    }
    return nullptr;
}

QString QtText(const std::string& text)
{
    return base::TextFromAnsi(text.c_str());
}

void ApplyState(const MenuItem& item)
{
    for (const auto& action : item.actions) {
        if (!action) continue;
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        if (item.flags & MF_CHECKED) action->setCheckable(true);
        action->setChecked((item.flags & MF_CHECKED) != 0);
    }
}

void PostCommand(HMENU menuHandle, UINT_PTR id)
{
    HWND window = WindowOfMenu(menuHandle);
    if (window) PostMessageA(window, WM_COMMAND, MAKEWPARAM((WORD)id, 0), 0);
}

// Puts the item into a Qt container (a popup's QMenu or a window's QMenuBar).
void Realize(HMENU menuHandle, MenuItem& item, QWidget* container)
{
    QAction* action = nullptr;
    if (item.flags & MF_SEPARATOR) {
        action = new QAction(container);
        action->setSeparator(true);
    } else if (item.flags & MF_POPUP) {
        Menu* popup = FindMenu(item.popup);
        if (!popup || !popup->qmenu) return;
        popup->qmenu->setTitle(QtText(item.text));
        action = popup->qmenu->menuAction();
    } else {
        action = new QAction(QtText(item.text), container);
        UINT_PTR id = item.id;
        QObject::connect(action, &QAction::triggered, [menuHandle, id] { PostCommand(menuHandle, id); });
    }
    container->addAction(action);
    if (std::find(item.actions.begin(), item.actions.end(), action) == item.actions.end())
        item.actions.push_back(action);
    ApplyState(item);
}

MenuItem* FindItem(HMENU handle, UINT item, UINT flags, HMENU* owner)
{
    Menu* menu = FindMenu(handle);
    if (!menu) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return nullptr;
        if (owner) *owner = handle;
        return &menu->items[item];
    }
    // By command: this menu first, then its popups, depth first.
    for (MenuItem& entry : menu->items) {
        if (!(entry.flags & (MF_POPUP | MF_SEPARATOR)) && entry.id == item) {
            if (owner) *owner = handle;
            return &entry;
        }
    }
    for (MenuItem& entry : menu->items)
        if (entry.flags & MF_POPUP)
            if (MenuItem* found = FindItem(entry.popup, item, flags, owner)) return found;
    return nullptr;
}

// A menu opened from the menu bar by a press closes, as on Win32, when the
// button goes up over no menu and not over the bar (the press dragged off
// the menu); Qt closes it only when it saw the pointer travel there, which
// a display that reports no pointer motion (the offscreen platform) never
// shows. The release that closes the menu goes nowhere else.
class ReleaseWatch : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !qobject_cast<QMenu*>(object)) return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* open = qobject_cast<QMenu*>(top);
            if (open && open->isVisible() && open->geometry().contains(at)) return false;
        }
        QWidget* under = QApplication::widgetAt(at);
        if (qobject_cast<QMenuBar*>(under)) return false;
        while (QWidget* popup = QApplication::activePopupWidget()) {
            if (!qobject_cast<QMenu*>(popup) || !popup->close()) break;
        }
        return true;
    }
};

ReleaseWatch& TheReleaseWatch()
{
    static ReleaseWatch* watch = new ReleaseWatch;
    return *watch;
}

HMENU NewMenu(bool bar)
{
    MenuRegistry& registry = Menus();
    auto menu = std::make_unique<Menu>();
    menu->handle = (HMENU)registry.next;
    registry.next += 4;
    menu->bar = bar;
    if (!bar) {
        menu->qmenu = new QMenu;
        HMENU handle = menu->handle;
        QObject::connect(menu->qmenu, &QMenu::aboutToShow, [handle] {
            // Sent before the popup opens, so the window can set its items' states.
            int position = 0;
            ParentOf(handle, &position);
            HWND window = WindowOfMenu(handle);
            if (window) SendMessageA(window, WM_INITMENUPOPUP, (WPARAM)handle, MAKELPARAM(position, 0));
        });
        menu->qmenu->installEventFilter(&TheReleaseWatch());
    }
    HMENU handle = menu->handle;
    registry.menus[(uintptr_t)handle] = std::move(menu);
    return handle;
}

// A window's menu bar. Its keyboard mode is the layer's own (Qt enters
// its own only where the desktop's theme asks for it): the first menu
// highlighted and the bar holding the keyboard, Left and Right moving along
// it, Up, Down and Enter opening the highlighted menu, Esc closing an open
// menu and then leaving, and the keyboard going back where it was.
class LayerMenuBar : public QMenuBar {
public:
    explicit LayerMenuBar(QWidget* parent);

    bool InKeyboardMode() const { return keyboardMode_; }

    bool EnterKeyboardMode()
    {
        if (activeAction()) return true;
        for (QAction* action : actions()) {
            const QRect place = actionGeometry(action);
            if (!action->isVisible() || !action->isEnabled() || place.isEmpty()) continue;
            returnFocus_ = QApplication::focusWidget();
            setFocus(Qt::MenuBarFocusReason);
            // The bar highlights the menu under the pointer without opening it.
            QMouseEvent hover(QEvent::MouseMove, QPointF(place.center()), QPointF(mapToGlobal(place.center())),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            mouseMoveEvent(&hover);
            keyboardMode_ = activeAction() == action;
            if (!keyboardMode_) LeaveKeyboardMode();
            return keyboardMode_;
        }
        return false;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool leaving = keyboardMode_ && event->key() == Qt::Key_Escape;
        QMenuBar::keyPressEvent(event);
        if (leaving) LeaveKeyboardMode();
    }

    // The pointer leaving the bar takes away the highlight only when the
    // keyboard did not put it there.
    void leaveEvent(QEvent* event) override
    {
        if (!keyboardMode_) QMenuBar::leaveEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QMenuBar::focusOutEvent(event);
        if (!activeAction() && event->reason() != Qt::PopupFocusReason) {
            keyboardMode_ = false;
            returnFocus_ = nullptr;
        }
    }

private:
    void LeaveKeyboardMode()
    {
        keyboardMode_ = false;
        QPointer<QWidget> back = returnFocus_;
        returnFocus_ = nullptr;
        if (back && QApplication::focusWidget() == this) back->setFocus(Qt::MenuBarFocusReason);
    }

    bool keyboardMode_ = false;
    QPointer<QWidget> returnFocus_;
};

// The menu bars' style: the desktop's, except that a bar in its keyboard
// mode navigates with the keys as Alt navigation does (Up, Down and Enter
// open the highlighted menu; Esc in an open menu goes back to the bar).
class MenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation) {
            auto* bar = dynamic_cast<const LayerMenuBar*>(widget);
            return bar && bar->InKeyboardMode() ? 1 : 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

MenuBarStyle& TheMenuBarStyle()
{
    static MenuBarStyle* style = new MenuBarStyle;
    return *style;
}

LayerMenuBar::LayerMenuBar(QWidget* parent) : QMenuBar(parent)
{
    setStyle(&TheMenuBarStyle());
}

}   // namespace

bool EnterMenuBarKeyboardMode(Window* window)
{
    auto* bar = dynamic_cast<LayerMenuBar*>(window->menuBar);
    if (!bar || !bar->isVisible() || bar->actions().isEmpty()) return false;
    return bar->EnterKeyboardMode();
}

void KeepMenuBarsInWindows()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

void AttachMenuBar(Window* window)
{
    HMENU attached = window->menu;   // DetachMenu forgets it
    DetachMenu(window);
    window->menu = attached;
    Menu* menu = FindMenu(window->menu);
    if (!menu || !IsTopLevel(window)) {
        window->menu = nullptr;
        return;
    }
    if (Window* previous = FindWindowRecord(menu->window)) DetachMenu(previous);
    window->menu = menu->handle;
    menu->window = window->handle;
    KeepMenuBarsInWindows();
    auto* bar = new LayerMenuBar(window->outer);
    bar->setNativeMenuBar(false);
    for (MenuItem& item : menu->items) Realize(menu->handle, item, bar);
    bar->show();
    window->menuBar = bar;
}

void DetachMenu(Window* window)
{
    Menu* menu = FindMenu(window->menu);
    if (menu && menu->window == window->handle) menu->window = nullptr;
    if (window->menuBar) {
        // The bar's own actions go with it; the popups' QMenus live on.
        if (!DisplayGone()) delete window->menuBar;
        window->menuBar = nullptr;
    }
    if (menu)
        for (MenuItem& item : menu->items) std::erase_if(item.actions, [](const QPointer<QAction>& a) { return !a; });
    window->menu = nullptr;
}

}   // namespace kwt::user

using namespace kwt::user;

HMENU WINAPI CreateMenu(void)
{
    return NewMenu(true);
}

HMENU WINAPI CreatePopupMenu(void)
{
    return NewMenu(false);
}

BOOL WINAPI AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    Menu* menu = FindMenu(handle);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (flags & (MF_BITMAP | MF_OWNERDRAW)) {
        SetLastError(ERROR_INVALID_PARAMETER);   // only text items are drawn here
        return FALSE;
    }
    MenuItem item;
    item.flags = flags & (kStateFlags | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP);
    if (flags & MF_POPUP) {
        item.popup = (HMENU)idOrPopup;
        Menu* popup = FindMenu(item.popup);
        if (!popup || popup->bar || popup == menu) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = idOrPopup;
    }
    if (!(flags & MF_SEPARATOR) && text) item.text = text;
    menu->items.push_back(item);
    MenuItem& added = menu->items.back();
    if (menu->qmenu) Realize(handle, added, menu->qmenu);
    if (Window* window = FindWindowRecord(menu->window)) {
        if (window->menuBar) {
            Realize(handle, added, window->menuBar);
            PlaceWindow(window, window->windowRect, true);   // the bar may have grown
        }
    }
    return TRUE;
}

BOOL WINAPI DestroyMenu(HMENU handle)
{
    Menu* menu = FindMenu(handle);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (Window* window = FindWindowRecord(menu->window)) {
        DetachMenu(window);
        if (!DisplayGone()) PlaceWindow(window, window->windowRect, true);
    }
    std::vector<HMENU> popups;
    for (MenuItem& item : menu->items)
        if (item.flags & MF_POPUP) popups.push_back(item.popup);
    // Menus that show this popup lose the item's actions with it.
    int position = 0;
    while (Menu* parent = ParentOf(handle, &position)) parent->items.erase(parent->items.begin() + position);
    if (!DisplayGone()) delete menu->qmenu;
    Menus().menus.erase((uintptr_t)handle);
    for (HMENU popup : popups) DestroyMenu(popup);   // Win32 destroys the submenus too
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU handle)
{
    return FindMenu(handle) != nullptr;
}

HMENU WINAPI GetMenu(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !IsTopLevel(window)) return nullptr;
    return window->menu;
}

BOOL WINAPI SetMenu(HWND handle, HMENU menu)
{
    Window* window = FindWindowRecord(handle);
    if (!window || !IsTopLevel(window) || (menu && (!FindMenu(menu) || !FindMenu(menu)->bar))) {
        SetLastError(window ? ERROR_INVALID_MENU_HANDLE : 1400);
        return FALSE;
    }
    DetachMenu(window);
    window->menu = menu;
    if (menu) AttachMenuBar(window);
    if (auto* top = dynamic_cast<TopLevelWidget*>(window->outer)) top->LayOutChildren();
    PlaceWindow(window, window->windowRect, true);   // the client area changes with the bar
    return TRUE;
}

BOOL WINAPI DrawMenuBar(HWND handle)
{
    Window* window = FindWindowRecord(handle);
    if (!window) {
        SetLastError(1400);
        return FALSE;
    }
    if (window->menuBar) window->menuBar->update();
    return TRUE;
}

HMENU WINAPI GetSubMenu(HMENU handle, int position)
{
    Menu* menu = FindMenu(handle);
    if (!menu || position < 0 || position >= (int)menu->items.size()) return nullptr;
    const MenuItem& item = menu->items[position];
    return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

int WINAPI GetMenuItemCount(HMENU handle)
{
    Menu* menu = FindMenu(handle);
    if (!menu) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return (int)menu->items.size();
}

UINT WINAPI GetMenuItemID(HMENU handle, int position)
{
    Menu* menu = FindMenu(handle);
    if (!menu || position < 0 || position >= (int)menu->items.size()) return kNotFound;
    const MenuItem& item = menu->items[position];
    if (item.flags & MF_POPUP) return kNotFound;
    return (UINT)item.id;
}

UINT WINAPI GetMenuState(HMENU handle, UINT itemId, UINT flags)
{
    MenuItem* item = FindItem(handle, itemId, flags, nullptr);
    if (!item) return kNotFound;
    UINT state = item->flags & (kStateFlags | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP);
    // A separator can never be chosen: Win32 reports it greyed and disabled.
    if (item->flags & MF_SEPARATOR) state |= MF_GRAYED | MF_DISABLED;
    if (item->flags & MF_POPUP) {
        Menu* popup = FindMenu(item->popup);
        state |= MF_POPUP | ((popup ? (UINT)popup->items.size() : 0) << 8);
    }
    return state;
}

int WINAPI GetMenuStringA(HMENU handle, UINT itemId, LPSTR text, int size, UINT flags)
{
    MenuItem* item = FindItem(handle, itemId, flags, nullptr);
    if (!item) return 0;
    if (!text || size <= 0) return (int)item->text.size();
    int length = std::min<int>((int)item->text.size(), size - 1);
    memcpy(text, item->text.data(), length);
    text[length] = '\0';
    return length;
}

BOOL WINAPI EnableMenuItem(HMENU handle, UINT itemId, UINT enable)
{
    MenuItem* item = FindItem(handle, itemId, enable, nullptr);
    if (!item) return -1;
    UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    ApplyState(*item);
    return (BOOL)previous;
}

DWORD WINAPI CheckMenuItem(HMENU handle, UINT itemId, UINT check)
{
    MenuItem* item = FindItem(handle, itemId, check, nullptr);
    if (!item) return kNotFound;
    DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    ApplyState(*item);
    return previous;
}
