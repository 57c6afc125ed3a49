// Pile layout: where every card of a pile lies and how it looks.
//
// Cards are placed from the pile's starting point by the fan offsets (the split
// offsets from splitCard upwards), receive the pile's card flags, are turned
// over below the split card, hidden where exactly covered, and a fan that runs
// past the pile's edge plus its slack is squeezed. Layout paints nothing: the
// next animation frame repaints what changed. The dragged card and the cards
// above it are left exactly as they are.
#pragma once

#include "engine/piles.h"

// Modes of LayoutPile.
constexpr int LayoutInPlace = 0;   // writes x, y; moving cards keep gliding and take no place
constexpr int LayoutTargets = 1;   // writes targetX, targetY of every card

void LayoutPile(Pile* pile, int mode);   // none: nothing
