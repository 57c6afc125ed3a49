// The Lantern Night game module: one deck in a stock whose top card lies face
// up, a waste, and thirteen foundations labelled J, Q, K, A, 2 ... 10. The deal
// puts a jack, a queen, a king and an ace on the first four; every other
// foundation is started with its printed rank once the one before it is
// started, and all build upwards by one rank regardless of suit, the ace
// following the king. The waste may be turned over onto the stock once. The
// game is won when the stock and the waste are used up and every foundation
// holds cards, and lost when the waste's top card fits nowhere after the
// turn-over. One level of undo.
//
// table.cpp holds the table, the deal and the timed work, rules.cpp the play
// rules and the pointer, quit, menu and command hooks. The state below is the
// module's own; it is zero at program start.
#pragma once

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/motion.h"
#include "engine/piles.h"
#include "engine/selection.h"
#include "render/paint.h"

#include <windows.h>

// Roles of the fifteen piles, by index in table.piles.
enum {
    StockPile = 0,
    WastePile = 1,
    FirstFoundation = 2,     // foundations 0 to 12: indexes 2 to 14
    FoundationCount = 13,
    FirstRowFoundations = 7, // foundations 0 to 6 (J ... 4) lie in the first row
    LanternPileCount = 15,
};

// Label 0 lies on the stock (StockLabel()), labels 1 to 13 on the
// foundations; 14 and 15 never get text.
enum {
    FirstFoundationLabel = 1,
    LanternLabelCount = 16,
};

// Menu commands of the program (the shell's are 100 to 103).
enum {
    CommandNew = 104,
    CommandUndo = 105,
    CommandOptions = 106,
    CommandQuit = 107,
};

// Bits of dealState.
enum : WORD {
    DealStarters = 0x01,  // the four starter cards are being dealt
    WasteTurned = 0x02,   // the waste was turned over in this game; not again
    JustTurned = 0x04,    // the turn-over was the player's last action
    EndPending = 0x08,    // the game has ended and the end message is due
    GameWon = 0x10,       // the game that ended was won
};

enum {
    TablePictureId = 1002,  // the old house under the tree, drawn under the cards
    CardShowLimit = 10,     // cards in the card show
    StarterCount = 4,       // a jack, a queen, a king and an ace
};

constexpr COLORREF StockLabelOpen = RGB(0, 255, 0);    // "O": the waste can still be turned over
constexpr COLORREF StockLabelClosed = RGB(255, 0, 0);  // "X": it cannot

// ---- State ----

extern WORD dealState;
extern int stepDelay;        // ticks before the next deal step; also the idle countdown
extern int stepCount;        // starter cards dealt so far
extern int endTicks;         // quiet ticks counted before the end message; kept across deals
extern Card lanternDeck[52];
extern Pile lanternPiles[LanternPileCount];
extern Label lanternLabels[LanternLabelCount];

inline Pile* Stock() { return &lanternPiles[StockPile]; }
inline Pile* Waste() { return &lanternPiles[WastePile]; }
inline Pile* Foundation(int n) { return &lanternPiles[FirstFoundation + n]; }   // n 0..12
inline bool IsFoundation(const Pile* pile) { return pile >= Foundation(0) && pile < Foundation(FoundationCount); }
inline Label* StockLabel() { return &lanternLabels[0]; }

// ---- Table and deal (table.cpp) ----

// The gap between piles for a screen of the given width (never negative).
int PileGap(int screenWidth);
// Lays out the fifteen piles and sixteen labels for a screen of the given
// width and points the table at them.
void BuildTable(int screenWidth);
// Puts the table picture in the lower right corner of the screen area.
void PlaceTablePicture();
// Starts a new game: stops the card show, drops the old deck and the history,
// and sets the deal of the starters going on the timer.
void NewDeal();
// The game's own work of one tick, after RedrawMoving: the idle countdown and
// card show, the deal of the starters, the end message.
void RunTimedWork();
// Takes the deck off the table: no deck, no history, no selection, no game
// state; the stock label is blanked and the idle countdown starts again.
void DiscardDeal();

void SetStockLabel(const char* text, COLORREF colour);
// Puts the stock's split at its top card and lays it out in place, so that
// exactly its top card lies face up.
void ShowStockTop();

// ---- Play rules (rules.cpp) ----

bool IsOneRankHigher(const Card* card, const Card* below);
bool IsLegalMove(const Card* card, const Pile* pile);

void MoveSelection(Card* card, Pile* pile);

// Turns the waste over onto the stock when the rules allow it (a game is on,
// the stock is empty, the waste is not, and it was not turned in this game);
// true when it turned.
bool TurnOverWaste();
void CheckGameEnd();
void ShowEndMessage();
