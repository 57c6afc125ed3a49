// The selection of a move by pointing: a press on a playable card highlights
// it (CardHighlighted) as the selected card; while one is selected, the pointer
// hook remembers the pile under the pointer where it may legally go as the
// target (SetPointingCursor, render/drag.h), and the next press makes the move.
// At most one card carries the highlight, but a restored undo snapshot may
// bring old highlights back, which ClearAllSelections removes.
#pragma once

#include "engine/piles.h"

extern Card* selectedCard;  // the highlighted card; none when nothing is selected
extern Pile* targetPile;    // where selectedCard may go under the pointer; none otherwise

// Another card first loses the selection; then the card's highlight is turned
// off (nothing selected) or on (the card is selected).
void ToggleSelection(Card* card);
void ClearSelection();
// Nothing selected, and no card of the deck highlighted.
void ClearAllSelections();
