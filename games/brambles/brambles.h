// The Brambles game module: eleven piles, a reserve of twelve, four tableau
// piles and a starter that fixes the foundations' base rank.
//
// table.cpp lays out the table, starts a deal and runs everything the game
// does on the animation timer (the deal, deals of three, the pacing of
// automatic play, the end message, the idle card show). rules.cpp decides
// which moves are legal and turns presses, drops and commands into moves.
// Together they define the hooks of shell/game.h. The state below is the
// module's own, zero at program start; tests read and set it directly.
#pragma once

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/motion.h"
#include "engine/piles.h"
#include "engine/selection.h"
#include "render/paint.h"

#include <windows.h>

// Piles by index: hit tests and drop candidates go through them in this order.
enum {
    StockPile = 0,
    WastePile = 1,
    ReservePile = 2,
    FirstTableau = 3,           // tableau piles 1 to 4: 3 to 6
    FirstFoundation = 7,        // foundations 1 to 4: 7 to 10; the starter goes on 7
    TableauCount = 4,
    FoundationCount = 4,
    BramblesPileCount = 11,
    BramblesLabelCount = 3,     // only the first, the stock label, ever has text
    ReserveSize = 12,
    WasteFanX = 18,
    TableauFanY = 20,
    CardShowLimit = 5,          // cards in the card show
};

// Menu commands of the game (menu 1000).
enum {
    CommandNew = 104,
    CommandUndo = 105,
    CommandOptions = 106,
    CommandQuit = 107,
};

// Bits of dealState. DealReserve, DealTableau and AutoStep are assigned as
// the whole word; JustTurned, DealingThree and EndPending are single bits.
enum : WORD {
    DealReserve = 0x01,    // a new deal waits to put the reserve down
    DealTableau = 0x02,    // the tableau piles are dealt, one card per step
    AutoStep = 0x04,       // stepCount 0: the starter is due; 1: automatic play runs again
    JustTurned = 0x08,     // the waste was just turned over onto the stock
    DealingThree = 0x10,   // cards go from the stock to the waste; stepCount are still to come
    EndPending = 0x20,     // the game is won and the end message is due
};

extern Card bramblesDeck[52];
extern Pile bramblesPiles[BramblesPileCount];
extern Label bramblesLabels[BramblesLabelCount];

extern WORD dealState;
extern int stepDelay;          // ticks before the next timed step; also the idle countdown
extern int stepCount;          // cards dealt, cards still to deal, or the auto-step phase
extern int endTicks;           // quiet ticks counted towards the end message; kept across deals

inline Pile* Stock() { return &bramblesPiles[StockPile]; }
inline Pile* Waste() { return &bramblesPiles[WastePile]; }
inline Pile* Reserve() { return &bramblesPiles[ReservePile]; }
inline Pile* Tableau(int n) { return &bramblesPiles[FirstTableau + n]; }         // n 0..3
inline Pile* Foundation(int n) { return &bramblesPiles[FirstFoundation + n]; }   // n 0..3
inline bool IsTableau(const Pile* pile) { return pile >= Tableau(0) && pile < Tableau(TableauCount); }
inline bool IsFoundation(const Pile* pile) { return pile >= Foundation(0) && pile < Foundation(FoundationCount); }
inline Label* StockLabel() { return &bramblesLabels[0]; }

// ---- The table and the deal (table.cpp) ----

// Starts a new game: the next ticks deal the reserve, the tableau and the starter.
void NewDeal();
// Leaves the table empty (Quit, or No to the end message): the deck, the
// selection, the history and the timed state go, and the idle countdown starts.
void DiscardDeal();
// The game's work of one tick, after RedrawMoving.
void RunTimedWork();

// ---- The play rules (rules.cpp) ----

// The starter's rank value (ace 0 ... king 12); -1 before the starter is dealt.
int BaseRank();
// True when the card, with every card above it, may be put on the pile.
bool IsLegalMove(const Card* card, const Pile* pile);

void DealFromStock();
void TurnWasteOver();

void MoveSelection(Card* card, Pile* pile);

// At most one automatic move: a base-rank card to an empty foundation, or the
// reserve's top card into an empty tableau pile.
void AutoPlay();
void CheckGameEnd();
void ShowEndMessage();
