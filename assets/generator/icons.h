// Each program's icon: a pair of our cards with the game's emblem on the
// front one (a blackberry, an anchor, a lantern). The window icon has 32 and
// 16 pixels (drawn again for 2x and 3x screens); the desktop's icon theme
// takes every size of kThemeIconSizes.
#pragma once

#include "games.h"

#include <QImage>

// The sizes of the icon theme's pictures, drawn one by one.
inline constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// A square icon image with transparent surroundings, drawn at that size:
// below 32 pixels one card with the emblem (the 16-pixel design, enlarged as
// drawing, not as pixels), from 32 pixels on the pair of cards; `factor`
// times as large again for a window icon on a 2x or 3x screen (device pixels
// per design pixel).
QImage DrawIcon(Game game, int size, int factor = 1);
