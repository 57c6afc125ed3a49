// Menus: building them, item states by command and by position, the menu bar
// of a window, WM_INITMENUPOPUP before a popup opens, WM_COMMAND when an item
// is chosen, and the class menu loaded with the window.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "testing/testing.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QMenuBar>
#include <QWidget>

namespace {

using Trail = std::vector<UINT>;

// Builds one menu tree through the Win32 calls before each test, then checks it from both sides:
// through the Win32 queries and through the Qt menu bar and actions that show it. Tests that need
// the Qt side attach the tree to a visible frame first, then open popups, trigger actions or press
// the mouse, and read the messages the frame logged. Posted messages appear in that log after
// Pump, so the tests pump before reading them. Attaching the tree gives it to the frame; a test
// that leaves it unattached, or swaps it out, still holds it.
class Menus : public UserTest {
protected:
    // The tests rely on this layout. In game, Deal is at position 0, Undo at 1, the separator at
    // 2, Speed at 3 and Exit at 4; in bar, Game is 0 and Help is 1. A failed assertion here keeps
    // the test body from running on a half-built tree.
    void SetUp() override
    {
        UserTest::SetUp();
        bar = CreateMenu();
        game = CreatePopupMenu();
        speed = CreatePopupMenu();
        help = CreatePopupMenu();
        ASSERT_TRUE(AppendMenuA(game, MF_STRING, 104, "&Deal"));
        ASSERT_TRUE(AppendMenuA(game, MF_STRING | MF_GRAYED, 105, "&Undo"));
        ASSERT_TRUE(AppendMenuA(game, MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(AppendMenuA(speed, MF_STRING | MF_CHECKED, 110, "&Fast"));
        // With MF_POPUP the id argument carries the submenu's handle, so Speed has no command id
        // of its own.
        ASSERT_TRUE(AppendMenuA(game, MF_POPUP, (UINT_PTR)speed, "&Speed"));
        ASSERT_TRUE(AppendMenuA(game, MF_STRING, 100, "E&xit"));
        ASSERT_TRUE(AppendMenuA(help, MF_STRING, 103, "&About"));
        ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, (UINT_PTR)game, "&Game"));
        ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "&Help"));
    }

    // From here the frame owns bar and the popups below it, and destroying the frame destroys
    // them. A test must append its extra items before calling this if it wants them in the bar
    // from the start.
    HWND FrameWithBar()
    {
        HWND frame = CreateWindowExA(0, kFrameClass, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                     nullptr, bar, nullptr, nullptr);
        Pump();
        return frame;
    }

    // Searches from the top-level Qt window, since the bar need not be a child of the widget
    // behind the HWND. The result is null when the window has no menu bar.
    static QMenuBar* BarOf(HWND frame)
    {
        return kwt::testing::WidgetOf(frame)->window()->findChild<QMenuBar*>();
    }

    // The Qt action of a popup's item, by its text.
    static QAction* ActionOf(QMenu* menu, const QString& text)
    {
        // The match is exact and includes the mnemonic's &, so "&Undo" is found and "Undo" is not.
        // It looks at this popup alone, not at nested ones.
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    // Once appended, game, speed and help belong to the tree under bar: destroying bar ends all
    // four handles.
    HMENU bar = nullptr, game = nullptr, speed = nullptr, help = nullptr;
};

struct EnableCase {
    const char* what;
    UINT item;
    UINT flags;
    // The state before the call, or -1 when there is no such item; BOOL is an int, so it can hold
    // that.
    BOOL previous;
};

// The order matters, as each row starts from the state the rows before it left. Item 104 starts
// enabled, so the first row gets MF_ENABLED and the second MF_GRAYED; 105 starts greyed, is
// enabled by the third row, and so reports MF_ENABLED to the fourth. Item 110 is checked, yet its
// previous state is plain MF_ENABLED: the check mark is not part of the answer.
const EnableCase kEnableCases[] = {
    {"grey an enabled item", 104, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},
    {"grey it again", 104, MF_BYCOMMAND | MF_GRAYED, MF_GRAYED},
    {"enable a greyed item", 105, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
    {"disable without greying", 105, MF_BYCOMMAND | MF_DISABLED, MF_ENABLED},
    {"by command inside a nested popup", 110, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},
    {"no such command", 999, MF_BYCOMMAND | MF_GRAYED, -1},
    {"by position: the separator", 2, MF_BYPOSITION | MF_GRAYED, MF_ENABLED},
    {"by position: past the end", 9, MF_BYPOSITION | MF_GRAYED, -1},
};

TEST_F(Menus, EnableMenuItemReturnsThePreviousState)
{
    for (const EnableCase& c : kEnableCases) {
        // Positions count within one menu, so those rows use game, whose five items make 2 valid
        // and 9 too large. Commands are looked up from bar, which proves the search goes down into
        // the popups.
        HMENU menu = (c.flags & MF_BYPOSITION) ? game : bar;
        EXPECT_EQ(EnableMenuItem(menu, c.item, c.flags), c.previous) << c.what;
    }
    EXPECT_EQ(EnableMenuItem((HMENU)0x1234, 104, MF_GRAYED), -1);
    EXPECT_EQ(GetMenuState(bar, 104, MF_BYCOMMAND), (UINT)MF_GRAYED);
    // For a popup the low byte holds the flags and the high byte the number of its items: 0x10
    // with 1 << 8 gives 0x110.
    EXPECT_EQ(GetMenuState(game, 3, MF_BYPOSITION), (UINT)(MF_POPUP | (1 << 8)));   // one item in Speed
}

TEST_F(Menus, GreyedAndCheckedStatesShowInTheMenuBar)
{
    HWND frame = FrameWithBar();
    QMenuBar* menuBar = BarOf(frame);
    ASSERT_TRUE(menuBar);
    ASSERT_EQ(menuBar->actions().size(), 2);
    EXPECT_EQ(menuBar->actions()[0]->text(), QString("&Game"));   // the mnemonic stays an & for Qt
    QMenu* gameMenu = menuBar->actions()[0]->menu();
    ASSERT_TRUE(gameMenu);
    ASSERT_EQ(gameMenu->actions().size(), 5);
    EXPECT_TRUE(gameMenu->actions()[2]->isSeparator());
    EXPECT_FALSE(ActionOf(gameMenu, "&Undo")->isEnabled());
    EXPECT_TRUE(ActionOf(gameMenu, "&Deal")->isEnabled());
    // The change must reach the existing Qt actions at once: the checks below run with no Pump
    // between. MF_BYCOMMAND is zero, so leaving it out still means by command.
    EnableMenuItem(bar, 104, MF_GRAYED);
    EnableMenuItem(bar, 105, MF_ENABLED);
    EXPECT_FALSE(ActionOf(gameMenu, "&Deal")->isEnabled());
    EXPECT_TRUE(ActionOf(gameMenu, "&Undo")->isEnabled());

    QMenu* speedMenu = ActionOf(gameMenu, "&Speed")->menu();
    ASSERT_TRUE(speedMenu);
    EXPECT_TRUE(ActionOf(speedMenu, "&Fast")->isChecked());
    EXPECT_EQ(CheckMenuItem(bar, 110, MF_UNCHECKED), (DWORD)MF_CHECKED);
    EXPECT_FALSE(ActionOf(speedMenu, "&Fast")->isChecked());
    // A missing item gives -1, seen here as an unsigned DWORD.
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_CHECKED), 0xFFFFFFFFu);
}

// Item texts are Windows-1252: the menu bar shows their characters.
TEST_F(Menus, ItemTextsAreWindows1252)
{
    // The literal is split before the 5 because a hex escape takes every hex digit that follows:
    // "\x805" would be one escape, not the euro sign and a 5.
    ASSERT_TRUE(AppendMenuA(help, MF_STRING, 120, "&Caf\xE9 \x80" "5"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, (UINT_PTR)CreatePopupMenu(), "\x93&Extra\x94"));
    HWND frame = FrameWithBar();
    QMenuBar* menuBar = BarOf(frame);
    ASSERT_TRUE(menuBar);
    ASSERT_EQ(menuBar->actions().size(), 3);
    EXPECT_EQ(menuBar->actions()[2]->text(), QString::fromUtf8("“&Extra”"));
    QMenu* helpMenu = menuBar->actions()[1]->menu();
    ASSERT_TRUE(helpMenu);
    EXPECT_TRUE(ActionOf(helpMenu, QString::fromUtf8("&Café €5")));
    char text[32];
    GetMenuStringA(bar, 120, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Caf\xE9 \x80" "5");   // the program's own bytes
}

TEST_F(Menus, InitMenuPopupComesBeforeThePopupOpens)
{
    HWND frame = FrameWithBar();
    // Starts true so that the check for false below also fails if the hook never ran.
    bool undoEnabledWhenAsked = true;
    SetHook([&](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (window == frame && message == WM_INITMENUPOPUP && (HMENU)wParam == game) {
            undoEnabledWhenAsked = ActionOf(BarOf(frame)->actions()[0]->menu(), "&Undo")->isEnabled();
            EnableMenuItem(game, 105, MF_BYCOMMAND | MF_ENABLED);   // as a game updates its menu
        }
        return false;
    });
    QMenuBar* menuBar = BarOf(frame);
    QMenu* helpMenu = menuBar->actions()[1]->menu();
    helpMenu->popup(QPoint(0, 0));
    helpMenu->hide();
    QMenu* gameMenu = menuBar->actions()[0]->menu();
    gameMenu->popup(QPoint(0, 0));
    // No Pump since the popup opened, so the message must have been sent, not posted, for the
    // hook's change to be visible here.
    EXPECT_TRUE(ActionOf(gameMenu, "&Undo")->isEnabled());   // already when it shows
    gameMenu->hide();
    Pump();
    std::vector<Logged> inits = Entries(frame, WM_INITMENUPOPUP);
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ((HMENU)inits[0].wParam, help);
    EXPECT_EQ(LOWORD(inits[0].lParam), 1);   // its position in the bar
    EXPECT_EQ(HIWORD(inits[0].lParam), 0);   // not the window menu
    EXPECT_EQ((HMENU)inits[1].wParam, game);
    EXPECT_EQ(LOWORD(inits[1].lParam), 0);
    EXPECT_FALSE(undoEnabledWhenAsked);

    // A nested popup names its position in its own parent.
    ClearLog();
    QMenu* speedMenu = ActionOf(gameMenu, "&Speed")->menu();
    speedMenu->popup(QPoint(0, 0));
    speedMenu->hide();
    inits = Entries(frame, WM_INITMENUPOPUP);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ((HMENU)inits[0].wParam, speed);
    EXPECT_EQ(LOWORD(inits[0].lParam), 3);
}

TEST_F(Menus, ChoosingAnItemPostsWmCommand)
{
    HWND frame = FrameWithBar();
    QMenu* gameMenu = BarOf(frame)->actions()[0]->menu();
    ActionOf(gameMenu, "E&xit")->trigger();
    EXPECT_TRUE(Entries(frame, WM_COMMAND).empty());   // posted, not sent
    Pump();
    std::vector<Logged> commands = Entries(frame, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The high word and lParam are both zero for a menu choice; a control would put its
    // notification code and window there.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(100, 0));
    EXPECT_EQ(commands[0].lParam, 0);
    ActionOf(ActionOf(gameMenu, "&Speed")->menu(), "&Fast")->trigger();
    Pump();
    EXPECT_EQ(Entries(frame, WM_COMMAND).back().wParam, MAKEWPARAM(110, 0));
}

// A press on a menu's title opens it; the button going up on the title
// leaves it open, going up over the window's client area closes it as on
// Win32, and that release reaches no window; the frame stays active.
TEST_F(Menus, APressOnATitleReleasedOffTheMenuClosesIt)
{
    HWND frame = FrameWithBar();
    SetActiveWindow(frame);
    Pump();
    QMenuBar* menuBar = BarOf(frame);
    ASSERT_TRUE(menuBar);
    // The centre of the Help title goes from bar to screen to client coordinates, because the
    // mouse helpers take client positions of the frame. The bar lies above the client area, hence
    // the negative y.
    const QPoint title = menuBar->mapToGlobal(menuBar->actionGeometry(menuBar->actions()[1]).center());
    POINT at = {title.x(), title.y()};
    ScreenToClient(frame, &at);
    ASSERT_LT(at.y, 0);   // above the client area, on the bar

    kwt::testing::MousePress(frame, at.x, at.y);
    Pump();
    ASSERT_TRUE(QApplication::activePopupWidget()) << "the press opened no menu";
    kwt::testing::MouseRelease(frame, at.x, at.y);
    Pump();
    EXPECT_TRUE(QApplication::activePopupWidget()) << "going up on the title closed the menu";
    // The second half needs a closed menu, so that its press opens one again.
    if (QWidget* open = QApplication::activePopupWidget()) open->close();
    Pump();

    ClearLog();
    kwt::testing::MousePress(frame, at.x, at.y);
    Pump();
    ASSERT_TRUE(QApplication::activePopupWidget());
    kwt::testing::MouseRelease(frame, 300, 200);
    Pump();
    EXPECT_FALSE(QApplication::activePopupWidget()) << "the menu stayed open";
    EXPECT_TRUE(Entries(frame, WM_LBUTTONUP).empty());
    EXPECT_TRUE(Entries(frame, WM_COMMAND).empty());
    EXPECT_EQ(GetActiveWindow(), frame);
    // A fresh press must reach the frame, which shows that the closed popup no longer holds the
    // mouse.
    kwt::testing::MousePress(frame, 300, 200, kwt::testing::MouseButton::Right);
    Pump();
    EXPECT_EQ(Entries(frame, WM_RBUTTONDOWN).size(), 1u) << "the next press went to the menu";
    kwt::testing::MouseRelease(frame, 300, 200, kwt::testing::MouseButton::Right);
    Pump();
}

TEST_F(Menus, QueriesAndFailures)
{
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetMenuItemCount(game), 5);
    EXPECT_EQ(GetSubMenu(bar, 0), game);
    EXPECT_EQ(GetSubMenu(game, 0), nullptr);
    EXPECT_EQ(GetMenuItemID(game, 0), 104u);
    EXPECT_EQ(GetMenuItemID(game, 2), 0u);             // a separator
    EXPECT_EQ(GetMenuItemID(game, 3), 0xFFFFFFFFu);    // a popup
    char text[16];
    // The length counts the & but not the terminating zero.
    EXPECT_EQ(GetMenuStringA(bar, 100, text, sizeof text, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "E&xit");
    // A popup handle that names no menu is refused, so game keeps its items.
    EXPECT_FALSE(AppendMenuA(game, MF_POPUP, 0x5555, "Bad"));
    EXPECT_FALSE(AppendMenuA(game, MF_BITMAP, 1, nullptr));
    EXPECT_FALSE(AppendMenuA((HMENU)0x5555, MF_STRING, 1, "Bad"));
    EXPECT_FALSE(SetMenu(nullptr, bar));
    // Destroying a menu destroys its popups.
    EXPECT_TRUE(DestroyMenu(bar));
    for (HMENU menu : {bar, game, speed, help}) EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(Menus, WindowMenuGoesWithTheWindowAndSetMenuSwapsIt)
{
    HWND frame = FrameWithBar();
    HMENU other = CreateMenu();
    AppendMenuA(other, MF_STRING, 300, "&Only");
    EXPECT_TRUE(SetMenu(frame, other));
    EXPECT_EQ(GetMenu(frame), other);
    ASSERT_TRUE(BarOf(frame));
    EXPECT_EQ(BarOf(frame)->actions().size(), 1);
    EXPECT_TRUE(IsMenu(bar));   // the old menu is the caller's again
    DestroyWindow(frame);
    EXPECT_FALSE(IsMenu(other));   // destroyed with its window
    DestroyMenu(bar);
}

TEST_F(Menus, ClassMenuIsLoadedFromTheClassInstance)
{
    WNDCLASSA withMenu = {};
    withMenu.lpfnWndProc = LoggingProc;
    withMenu.hInstance = GetModuleHandleA(nullptr);
    withMenu.lpszMenuName = MAKEINTRESOURCEA(1000);
    withMenu.lpszClassName = "UserWithMenu";
    // Static, so the class is registered once per process: registering the same name again would
    // fail if the test were repeated.
    static ATOM atom = RegisterClassA(&withMenu);
    ASSERT_NE(atom, 0);
    HWND frame = CreateWindowExA(0, "UserWithMenu", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(frame);
    HMENU menu = GetMenu(frame);
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    // The handle comes from the window, not from the fixture, so this greyed 105 was loaded from
    // the menu resource.
    EXPECT_EQ(GetMenuState(menu, 105, MF_BYCOMMAND), (UINT)MF_GRAYED);
    QMenuBar* menuBar = BarOf(frame);
    ASSERT_TRUE(menuBar);
    EXPECT_EQ(menuBar->actions()[1]->text(), QString("&Help"));
    // A window given a menu of its own does not load the class menu.
    HMENU own = CreateMenu();
    AppendMenuA(own, MF_STRING, 1, "&One");
    HWND second = CreateWindowExA(0, "UserWithMenu", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, own,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetMenu(second), own);
    // No window was given bar in this test, so nothing else would destroy it.
    DestroyMenu(bar);
}

}   // namespace
