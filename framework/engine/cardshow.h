// The idle card show: while no game is on the table, a few cards of a shuffled
// deck appear stacked in the middle of the table, glide apart into an evenly
// spaced row and vanish one by one from the left. The game module starts it
// from its timer hook, ticks it until it reports its end, and stops it before
// dealing. While it runs the table's show state is ShowRunning and the speed
// is the show's; the previous speed and state flags come back when it stops.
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

// 1 when a show of at most limit cards of pile was started; 0 for no pile, an
// empty pile, or a show already running.
int StartCardShow(Pile* pile, int limit);
// One animation tick of the show: 1 while it goes on, 0 when it is not running
// or has just ended.
int CardShowTick();
// Ends a running show at once: speed and state flags come back and every
// glide stops where it is.
void StopCardShow();
