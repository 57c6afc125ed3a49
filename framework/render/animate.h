// The animation tick. Every timer tick the game calls RedrawMoving first: it
// paints what changed since the last frame, records that frame as the cards'
// drawn state and moves every gliding card one step (AdvanceMotions). A card
// whose glide has ended and that carries CardArriving has its pile sorted and
// laid out in place in that same tick; the result shows on the next one.
//
// The step itself (animate_step.h) draws nothing, so that code without a
// window system (the engine's tests) runs the very same step.
#pragma once

#include "render/animate_step.h"

#include <windows.h>

void RedrawMoving(HDC dc);
