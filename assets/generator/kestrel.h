// The studio's kestrel: a hovering falcon seen from below, wings spread and
// long tail, used on the card back, the splash pictures and the icons.
#pragma once

#include <QPainterPath>

// The bird in a box two units wide (wing tip to wing tip, x from -1 to 1) and
// about 1.16 tall (y from -0.47 at the head to 0.69 at the tail), head up.
QPainterPath KestrelShape();
