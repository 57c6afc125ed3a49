// Hit testing and the choice of drop targets.
//
// Points travel as a mouse message packs them: signed 16-bit client x in the
// low half, y in the high half. Piles are examined in array order, which breaks
// every tie. A pile's score for a card is the overlap width plus the overlap
// height (the sum, not the area); the drop order ranks the piles the card
// overlaps (CardOverlapsPile) by score, highest first, earlier piles first
// among equal scores.
#pragma once

#include "engine/piles.h"

// The first pile whose rectangle, edges included, holds the point; none.
Pile* PileFromPoint(LPARAM point);
// 1 when the card reaches at least the pile's insets into its rectangle.
int CardOverlapsPile(const Card* card, const Pile* pile);
// The first pile in drop order, none when the card overlaps no pile.
Pile* FindDropPile(const Card* card);
// The pile after previous in drop order, none after the last.
Pile* FindNextDropPile(const Pile* previous, const Card* card);
