// The shell tests' game module.
#include "test_game.h"

#include "engine/cardshow.h"
#include "engine/layout.h"
#include "render/animate.h"
#include "render/drag.h"

const char GameTitle[] = "Test Patience";
const char SettingsFileName[] = "SHELLTST.INI";
const char HelpFileName[] = "SHELLTST.HLP";
const DWORD VersionWord = 0x0D010100;

TestGame testGame;
Card testDeck[52];
Pile testPiles[2];

// Matches the name exactly. GameTimer leaves no HookCall, so ticks are read from timerCalls and
// Count("GameTimer") stays 0.
int TestGame::Count(const std::string& hook) const
{
    int n = 0;
    for (const HookCall& call : calls) n += call.hook == hook;
    return n;
}

// Searches from the newest call backwards and returns NULL if the hook was never recorded. The
// pointer leads into the calls vector, so the next recorded hook may invalidate it: read it before
// sending another message.
const HookCall* TestGame::Last(const std::string& hook) const
{
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->hook == hook) return &*it;
    return NULL;
}

void ResetTestGame(void)
{
    // Replaces the whole object, so onCreate and onTimer go too. That matters because a test's
    // callbacks may capture its local variables by reference.
    testGame = TestGame{};
}

static void Record(const char* hook, HWND window, Card* card = NULL, LPARAM point = 0, Pile* pile = NULL)
{
    testGame.calls.push_back(HookCall{hook, window, card, point, pile});
}

static void SetUpPile(Pile& pile, int left, int top)
{
    // The piles are static and outlive a program run, so the old card links must be wiped before a
    // new deck is built on them.
    pile = Pile{};
    pile.left = left;
    pile.top = top;
    pile.right = left + 72;
    pile.bottom = top + 100;
    pile.flags = PileFrame;
    pile.cardFlags = CardVisible | CardPickable;
    pile.dropInsetX = 1;
    pile.dropInsetY = 1;
}

int GameInitApp(HINSTANCE instance, AppInfo* info, WINDOWPLACEMENT* placement)
{
    Record("GameInitApp", NULL);
    info->menu = MAKEINTRESOURCEA(MenuResourceId);
    info->icon = LoadIconA(instance, MAKEINTRESOURCEA(IconResourceId));
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    LoadWindowPlacement(path.c_str(), placement);
    return testGame.initAppResult;
}

int GameCreate(HWND table_)
{
    Record("GameCreate", table_);
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    LoadSettings(path.c_str());
    SetUpPile(testPiles[0], 20, 20);
    SetUpPile(testPiles[1], 200, 20);
    table.piles = testPiles;
    table.pileCount = 2;
    CreateDeck(testDeck, 52, CardPickable, &testPiles[0]);
    // Runs once the deck lies on pile 0, so the callback can rearrange a finished table.
    if (testGame.onCreate) testGame.onCreate();
    return testGame.createResult;
}

void GameDestroy(HWND frame)
{
    Record("GameDestroy", frame);
    StopCardShow();
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    SaveSettings(path.c_str(), frame);
    // A NULL key deletes the whole "Module" section; the call after it, with everything NULL but
    // the path, flushes Windows' cached copy of the file.
    WritePrivateProfileStringA("Module", NULL, NULL, path.c_str());
    WritePrivateProfileStringA(NULL, NULL, NULL, path.c_str());
}

void GameSize(HWND table_)
{
    Record("GameSize", table_);
    // Both rectangles are copied during the call, so a test can later tell whether
    // table.clientRect was already up to date at that moment.
    testGame.clientRectAtSize = table.clientRect;
    GetClientRect(table_, &testGame.windowClientAtSize);
}

void GameTimer(HWND table_, HDC dc)
{
    ++testGame.timerCalls;
    RedrawMoving(dc);
    if (testGame.onTimer) testGame.onTimer();
    (void)table_;
}

void GameLButtonDown(HWND table_, Card* card, LPARAM point)
{
    Record("GameLButtonDown", table_, card, point);
    // A press on the bare table arrives with a NULL card: it is recorded but starts no drag.
    if (testGame.dragOnPress && card) BeginCardDrag(table_, card, point, DragLayoutPile);
}

void GameDoubleClick(HWND table_, Card* card, LPARAM point)
{
    Record("GameDoubleClick", table_, card, point);
}

void GameRButtonDown(HWND table_, Card* card, LPARAM point)
{
    Record("GameRButtonDown", table_, card, point);
}

int GameDropCard(HWND table_, Card* card, Pile* pile)
{
    Record("GameDropCard", table_, card, 0, pile);
    // Every drop goes home: the card's own pile is laid out again.
    LayoutPile(GetCardPile(card), 0);
    return 0;
}

int GameDropRun(HWND table_, Card* card, Pile* pile)
{
    Record("GameDropRun", table_, card, 0, pile);
    LayoutPile(GetCardPile(card), 0);
    return 0;
}

int GameSetCursor(HWND table_, LPARAM point)
{
    Record("GameSetCursor", table_, NULL, point);
    // The shape is set only when the answer is nonzero; without a setCursorShape the up arrow is
    // used.
    if (testGame.setCursorResult) SetCursor(testGame.setCursorShape ? testGame.setCursorShape : LoadCursorA(NULL, IDC_UPARROW));
    return testGame.setCursorResult;
}

int GameConfirmQuit(HWND window)
{
    Record("GameConfirmQuit", window);
    return testGame.confirmQuitResult;
}

void GameInitMenu(HWND frame, HMENU popup, int position)
{
    Record("GameInitMenu", frame);
    testGame.initMenuPopup = popup;
    testGame.initMenuPosition = position;
}

int GameCommand(HWND frame, WPARAM command)
{
    Record("GameCommand", frame);
    testGame.lastCommand = command;
    // Ids below FirstGameCommand get 0 whatever commandResult says, so the shell still carries out
    // its own commands. lastCommand is noted either way.
    return command >= FirstGameCommand ? testGame.commandResult : 0;
}
