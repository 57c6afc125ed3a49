// The animation tick. Every timer tick the game calls RedrawMoving first: it
// paints what changed since the last frame, records that frame as the cards'
// drawn state and moves every gliding card one step (AdvanceMotions). A card
// whose glide has ended and that carries CardArriving has its pile sorted and
// laid out in place in that same tick; the result shows on the next one.
// RedrawMoving paints (animate.cpp); the step itself draws nothing
// (animate_step.cpp), so code without windows, the engine's tests, runs it too.
#pragma once

#include <windows.h>

struct Card;

void RedrawMoving(HDC dc);
void AdvanceMotions(void);
// Whether a tick would change nothing: every card and label is as last drawn,
// no card glides and none waits to settle. Such a tick paints nothing, makes
// no drawing object and steps nothing.
bool TableAtRest(void);
// Commits the card's drawn state and takes one step towards its target; an
// axis stops, exactly on the target, on the first step that would pass it.
void StepCardMotion(Card* card);
// Records the table as painted: every card's drawn place and look become its
// current ones and no label waits to be painted. For a paint that covered
// everything that changed since the last frame (the table window's WM_PAINT),
// so that the next frame compares with what the screen really shows.
void CommitDrawnFrame(void);
