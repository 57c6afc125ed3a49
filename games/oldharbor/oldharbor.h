// The Old Harbor game module: one deck, all face up, in nine columns of one to
// nine cards and a reserve of seven that fan out; four foundations built up in
// suit from the Ace. Columns build down in alternating colours; any card may go
// to an empty column; the hand moves one card at a time, and whole sequences
// travel between columns only by pointing, parked card by card in empty
// columns. Safe cards go to the foundations by themselves; every move can be
// taken back, back to the position right after the deal (Restart).
//
// table.cpp holds the piles, the deal and the timer, rules.cpp the play rules
// and the hooks of the game contract, columns.cpp the column moves. The state
// below is the module's own; it is zero at program start.
#pragma once

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/motion.h"
#include "engine/piles.h"
#include "engine/selection.h"

#include <windows.h>

// Roles of the fifteen piles, by index in table.piles.
enum {
    DeckPile = 0,           // the cards lie here only while they are dealt
    ReservePile = 1,        // seven cards side by side, every one playable
    FirstFoundation = 2,    // foundations 1 to 4: indexes 2 to 5
    FoundationCount = 4,
    FirstColumn = 6,        // columns 1 to 9: indexes 6 to 14
    ColumnCount = 9,
    OldHarborPileCount = 15,
};

// Menu commands of the program (the shell's are 100 to 103).
enum {
    CommandNew = 104,
    CommandRestart = 105,
    CommandUndo = 106,
    CommandOptions = 107,
    CommandQuit = 108,
};

// Bits of dealState, each set and cleared on its own.
enum {
    DealColumns = 0x01,    // the columns are being dealt, one card per step
    DealReserve = 0x02,    // the reserve is being dealt, one card per step
    ColumnMove = 0x04,     // a column move runs, one card per step
    AutoPlaying = 0x08,    // automatic play moved a card and looks again next step
    EndPending = 0x10,     // the game is won and the end message is due
    BusyStates = DealColumns | DealReserve | ColumnMove | AutoPlaying,  // presses are ignored
};

enum {
    CardShowLimit = 10,     // cards in the card show
    PeekLift = 18,          // pixels a covered column card rises for a look
};

// ---- State ----

extern WORD dealState;
extern int stepDelay;         // ticks before the next timed step; also the idle countdown
extern int dealRow;           // the row being dealt, 0 to 8
extern int dealColumn;        // the column index (0 to 9) of the next card
extern Card* peekCard;        // the column card raised for a look, none
extern Pile* moveSource;      // column move: the pile whose marked cards go next
extern Pile* moveTarget;      // column move: the pile they must reach
extern Pile* parkColumn;      // column move: the empty column used last for parking
extern int parkPhase;         // 0 parking each card alone, 1 stacking parked cards
extern int endTicks;          // eligible ticks counted before the end message
extern Card oldHarborDeck[52];
extern Pile oldHarborPiles[OldHarborPileCount];

inline Pile* Deck() { return &oldHarborPiles[DeckPile]; }
inline Pile* Reserve() { return &oldHarborPiles[ReservePile]; }
inline Pile* Foundation(int n) { return &oldHarborPiles[FirstFoundation + n]; }   // n 0..3
inline Pile* Column(int n) { return &oldHarborPiles[FirstColumn + n]; }           // n 0..8
inline bool IsFoundation(const Pile* pile) { return pile >= Foundation(0) && pile < Foundation(FoundationCount); }
inline bool IsColumn(const Pile* pile) { return pile >= Column(0) && pile < Column(ColumnCount); }

// ---- Table and deal (table.cpp) ----

// Lays out the fifteen piles for a screen of the given width and height
// whose usable area ends at screenAreaBottom, and points the table at them.
void BuildTable(int screenWidth, int screenHeight, int screenAreaBottom);
// Starts a new game: stops the card show, drops the old deck and the history,
// and sets the deal going on the timer.
void NewDeal();
// The game's own work of one tick, after RedrawMoving: deal, column move,
// automatic play, idle countdown and card show, end message.
void RunTimedWork();
// Puts the deck away: no deck, no history, nothing pending; the idle
// countdown starts again.
void DiscardDeal();

// ---- Play rules (rules.cpp) ----

bool CanStack(const Card* lower, const Card* upper);
int MoveCapacity(int emptyColumns);     // 1 + n(n+1)/2
int CountEmptyColumns();
bool IsLegalMove(const Card* card, const Pile* pile);

void LowerPeekCard();
void MoveSelection(Card* card, Pile* pile);

void AutoPlay();
bool TryAutoPlay(Card* card);
bool IsStillNeeded(const Card* card, const Pile* foundation);
void CheckGameEnd();
void ShowEndMessage();
bool ConfirmRestart();

// ---- Column moves (columns.cpp) ----

void MoveToTarget(HWND window, Card* card, Pile* pile);
void ColumnMoveStep();
bool ConfirmMoveColumn();
Pile* FindFreeColumn(const Pile* pile);
Card* FindParkedCard();
Pile* NextMoveSource();
