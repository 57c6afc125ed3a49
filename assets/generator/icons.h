// Each program's icon: a pair of our cards with the game's emblem on the
// front one (a blackberry, an anchor, a lantern), at 32 and 16 pixels.
#pragma once

#include "games.h"

#include <QImage>

// A square icon image with transparent surroundings; size 32 or 16, drawn
// `factor` times as large (device pixels per design pixel).
QImage DrawIcon(Game game, int size, int factor = 1);
