// The idle card show: while no game is on the table, a few cards of a shuffled
// deck appear stacked in the middle of the table, glide apart into an evenly
// spaced row and vanish one by one from the left. The game module's timer hook
// drives it through CountDownToCardShow and CardShowEnded, and the game stops
// it before dealing. While it runs the table's show state is ShowRunning and
// the speed is the show's; the previous speed and state flags come back when
// it stops.
#pragma once

#include "engine/piles.h"

struct CardShow {
    Pile* showPile;        // the pile whose bottom cards are shown
    Card* showCard;        // the card launched last; none once all are launched
    int showCount;         // cards in the show
    int showSpacing;       // pixels between neighbours in the row: 16
    int showRemaining;     // row slot of showCard, 1 = leftmost
    int showDelay;         // countdown in animation ticks
    int savedSpeed;        // table.speed before the show
    DWORD savedStateFlags; // table.stateFlags before the show
};

// The one show of the program; not part of the table, not cleared with it.
extern CardShow cardShow;

enum { IdleTicks = 100 };  // ticks of an empty table before each show

// 1 while the show byte of the table's state flags is set.
int CardShowRunning();
// 1 while a deal is on the table: a deck, and not the card show's.
int DealOnTable();

// One tick of the empty table (no deck): counts *countdown down; when it has
// run out, the 52 records at deck become a fresh shuffled deck on pile (whose
// split card, one of the last deck's, is forgotten first) and a show of at
// most limit of its cards starts.
void CountDownToCardShow(int* countdown, Card* deck, Pile* pile, int limit);
// One tick of a running show. When the show has ended: the deck is released,
// *countdown starts again at IdleTicks, and the answer is 1, on which the game
// repaints the table. 0 while the show goes on.
int CardShowEnded(int* countdown);

// 1 when a show of at most limit cards of pile was started; 0 for no pile, an
// empty pile, or a show already running.
int StartCardShow(Pile* pile, int limit);
// One animation tick of the show: 1 while it goes on, 0 when it is not running
// or has just ended.
int CardShowTick();
// Ends a running show at once: speed and state flags come back and every
// glide stops where it is.
void StopCardShow();
