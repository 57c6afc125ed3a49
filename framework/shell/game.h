// The contract between the shell and the one game module linked into a
// program.
//
// The shell is the same in every program; the game module defines every
// Game... hook below (and the two drop hooks of render/drag.h) and the four
// per-program constants, and the linker binds them (there is no
// registration). The shell calls the hooks from WinMain and from the frame and
// table window procedures; the game calls back into the services at the end
// of this header.
//
// Results: 0 means success, not handled or go on; nonzero means failure,
// handled, yes or "offer the next candidate", as each hook says.
// Pointer positions are packed as a mouse message's lParam: client coordinates
// of the table window, signed 16-bit x in the low and y in the high half.
//
// How a game module is written (the three games agree on this):
// - games/<game>/<game>.h declares the module's state and operations;
//   table.cpp holds the per-program constants, the life-cycle hooks
//   (GameInitApp, GameCreate, GameDestroy, GameSize), the deal and GameTimer;
//   rules.cpp the legal moves and the pointer, drop, cursor, quit, menu and
//   command hooks; a game may add a file for one more topic of its own rules.
// - What is the same in every game lives in the framework and the hooks call
//   it: card identity (CardSuit, CardRankValue, CardIsRed, the Rank... names;
//   engine/cards.h), PileRect (engine/piles.h), DealDelay, StepDue and
//   CardsMoving (engine/motion.h), the card show (engine/cardshow.h), the
//   selection (engine/selection.h), the provisional undo step of a press
//   (engine/undo.h), PlaceLabel (render/paint.h), the pointer shape and
//   sending cards home (render/drag.h), and below: the settings life cycle, a
//   new deck and the cleared table, the idle table, the questions, the menu's
//   enabling and RepaintTable.
// - Hooks return int as declared; the game's own yes/no operations return
//   bool. In the game modules empty parameter lists are written (), and a
//   parameter the function does not use is left unnamed.
//
// The game dialect, one name for each thing in every game:
// - Piles: the array <game>Piles of <Game>PileCount records; the index of a
//   pile is <Role>Pile (StockPile, WastePile, ReservePile, DeckPile), of the
//   first of a row First<Role> (FirstFoundation, FirstTableau, FirstColumn)
//   beside <Role>Count; the game reaches piles through accessors named by the
//   role (Stock(), Waste(), Reserve(), Deck(), Foundation(n), Tableau(n),
//   Column(n)) and tests a row with Is<Role>(pile). Labels likewise:
//   <game>Labels, <Game>LabelCount, StockLabel().
// - Timed state: the flag word dealState, stepDelay (the ticks before the next
//   timed step, also the idle countdown), and endTicks (the quiet ticks
//   counted towards the end question). RunTimedWork() is the game's work of
//   one tick; GameTimer is RedrawMoving, then RunTimedWork.
// - The deal: NewDeal() starts one, DiscardDeal() leaves the table empty (Quit,
//   No to the end question); they call MakeNewDeck and ClearTable below.
// - The end: CheckGameEnd() after the player's and the automatic moves sets
//   EndPending; while it is set, RunTimedWork calls ShowEndMessage(), which
//   waits for EndQuestionDue and asks AskDealAgain. A won game is an ended
//   game.
// - The press that starts a drag pushes the provisional undo step, the drop
//   keeps or discards it (PushProvisionalUndo and its two partners).
// - The quit question is AskQuitGame(); every question is owned by the table
//   window. GameCommand compares the whole wParam with the command ids, as the
//   shell does; the Undo command is UndoMove().
#pragma once

#include "render/drag.h"

#include <windows.h>

#include <string>

struct Card;
struct Pile;

// The description of the application. The shell fills in the defaults,
// GameInitApp completes it before any window exists.
struct AppInfo {
    HICON icon;          // class icon of the frame and table windows (icon 1004)
    LPCSTR menu;         // menu resource of the frame class (menu 1000)
    LPCSTR tableClass;   // class name of the table window, "KWTChild"
    LPCSTR title;        // caption text; none: GameTitle
    DWORD frameStyle;    // WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE
    DWORD tableStyle;    // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE
    int x, y;            // 0, 0
    int width, height;   // the screen's size
};

// Resource numbers every program carries.
enum {
    MenuResourceId = 1000,
    SplashBitmapId = 1001,
    IconResourceId = 1004,
    OptionsDialogId = 1005,
    AboutDialogId = 3000,
};

// Menu commands 100 to 103 belong to the shell, 104 and up to the game.
enum {
    CommandExit = 100,
    CommandSearch = 101,
    CommandContents = 102,
    CommandAbout = 103,
    FirstGameCommand = 104,
};

// ---- Per-program constants, defined by the game module ----

extern const char GameTitle[];         // "Brambles Solitaire"; caption and message boxes
extern const char SettingsFileName[];  // "BRAMBLES.INI", in the current directory
extern const char HelpFileName[];      // "BRAMBLES.HLP", handed to WinHelp by bare name
extern const DWORD VersionWord;        // program number, major, minor, revision (version.h)

// ---- Hooks, defined by the game module ----

// Once, before any window exists: set info->menu and info->icon, read the
// saved placement (BuildSettingsPath, LoadWindowPlacement). Nonzero aborts the
// start without a message.
int GameInitApp(HINSTANCE instance, AppInfo* info, WINDOWPLACEMENT* placement);

// Table window creation, after the card images are loaded and before the
// colour scheme is applied and the timer started: LoadSettings, then build the
// piles, labels and layout. Nonzero refuses the table window.
int GameCreate(HWND table);

// Table window destruction, after the timer was stopped and before the card
// images are released: stop the card show, SaveSettings (frame), remove the
// section "Module". Not called for a table window that refused its creation.
void GameDestroy(HWND frame);

// Every move or resize of the table window, after clientRect was updated.
void GameSize(HWND table);

// Every animation tick while the frame is the active window: RedrawMoving(dc)
// first, then the game's timed work. The shell releases dc afterwards.
void GameTimer(HWND table, HDC dc);

// Mouse hooks. card is CardFromPoint(point), and none while the card show runs.
void GameLButtonDown(HWND table, Card* card, LPARAM point);
void GameDoubleClick(HWND table, Card* card, LPARAM point);
void GameRButtonDown(HWND table, Card* card, LPARAM point);

// GameDropCard and GameDropRun: render/drag.h.

// WM_SETCURSOR with the pointer inside the table's client rectangle. Nonzero
// when the hook set the pointer shape.
int GameSetCursor(HWND table, LPARAM point);

// Frame WM_CLOSE and the game's own New and Quit. Nonzero when the current
// game may be abandoned. window is any window of the program.
int GameConfirmQuit(HWND window);

// Frame WM_INITMENUPOPUP for a popup of the menu bar (not the window menu).
void GameInitMenu(HWND frame, HMENU popup, int position);

// Every WM_COMMAND that reaches the frame, before the shell's own commands.
// Nonzero when the command was handled.
int GameCommand(HWND frame, WPARAM command);

// ---- Services of the shell ----

// The table window; valid from the start of its creation.
HWND GetTableWindow(void);
// Invalidates the whole table window without erasing; nothing without one.
void RepaintTable(void);

// The full path of the settings file fileName in the current directory: the
// directory, a backslash unless it already ends in one or a slash, the name.
// Any length of directory works. When the directory cannot be read the path is
// the bare file name, which names the same file.
void BuildSettingsPath(const char* fileName, std::string& path);

// Reads "Window" of "Configuration" into placement. Sets placement->length to
// sizeof(WINDOWPLACEMENT) only for a complete and usable record (ten numbers,
// a visible show state, a normal rectangle that is not empty and lies on the
// screen); otherwise leaves it 0, meaning "no saved placement". Nothing for none.
void LoadWindowPlacement(const char* path, WINDOWPLACEMENT* placement);

// Reads "Flags", "Speed" and "Colors" of "Configuration" into the Table's
// optionFlags, speed and colourScheme; a missing key keeps the field's value.
// The speed is kept within the options dialog's range, 50 to 200.
void LoadSettings(const char* path);

// Rewrites the section "Configuration" (Flags, Speed, Colors, and Window from
// the frame's placement when frame is given) and the section "Version".
void SaveSettings(const char* path, HWND frame);

// Runs the options dialog (1005) modally, owned by window, and repaints window
// afterwards whether the player chose OK or Cancel.
void ShowOptions(HWND window);

// ---- What every game does in its hooks ----

// GameInitApp: the menu (1000) and icon (1004) of the instance, and the saved
// placement read from the settings file SettingsFileName.
void InitGameApp(HINSTANCE instance, AppInfo* info, WINDOWPLACEMENT* placement);
// GameCreate: LoadSettings from SettingsFileName.
void LoadGameSettings(void);
// GameDestroy: stops the card show (so that its speed is never saved), then
// SaveSettings (frame) and removes the section "Module".
void SaveGameSettings(HWND frame);

// NewDeal: stops the card show, clears the undo history, releases the old
// deck (repainting the table), forgets every pile's split card (a card of the
// old deck) and makes the 52 records at deck a fresh shuffled deck with the
// given flags on pile; nothing is selected.
void MakeNewDeck(Card* deck, DWORD flags, Pile* pile);
// DiscardDeal: the card show stops, the deck, the undo history, the selection
// and every pile's split card go, the table is repainted and *countdown, the
// idle countdown, starts at IdleTicks. The game's own state and labels are
// the game's to reset.
void ClearTable(int* countdown);
// RunTimedWork while no deal is on the table: the idle countdown towards the
// card show of at most limit cards of a fresh deck at deck, laid on pile
// (CountDownToCardShow), and the running show, repainting the table when it
// ends. 1 when the tick was the idle table's; 0 when a deal is on the table.
int RunIdleTable(int* countdown, Card* deck, Pile* pile, int limit);

// Asks text in a Yes/No box captioned GameTitle, owned by the table window;
// 1 for Yes.
int AskGameQuestion(const char* text);
// GameConfirmQuit: 1 at once when no deal exists or the card show runs;
// otherwise asks "Quit this game?" (AskGameQuestion) and answers 1 for Yes.
int AskQuitGame(void);
// The end of a game, called on every tick while the game's end is due: 0 while
// a drag is under way or a card moves; otherwise counts the tick in
// *quietTicks, and on the second counted one resets the count and answers 1:
// the end question is due.
int EndQuestionDue(int* quietTicks);
// Asks text ("You win! Deal again?") in a Yes/No box captioned "Game Over",
// owned by the table window; 1 for Yes.
int AskDealAgain(const char* text);

// GameInitMenu: sets the item command of the frame's menu, by command id,
// enabled while the undo history holds a step (Undo, Restart) or while a deal
// exists and the card show does not run (Quit); greyed otherwise.
void EnableUndoCommand(HWND frame, UINT command);
void EnableQuitCommand(HWND frame, UINT command);
