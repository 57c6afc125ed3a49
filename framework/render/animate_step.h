// The animation step without painting: AdvanceMotions moves every gliding
// card one step, records the frame just painted as the cards' drawn state and
// settles the cards whose glide has ended (see animate.h for the tick that
// paints first).
#pragma once

struct Card;

void AdvanceMotions(void);
// Commits the card's drawn state and takes one step towards its target; an
// axis stops, exactly on the target, on the first step that would pass it.
void StepCardMotion(Card* card);
// Records the table as painted: every card's drawn place and look become its
// current ones and no label waits to be painted. For a paint that covered
// everything that changed since the last frame (the table window's WM_PAINT),
// so that the next frame compares with what the screen really shows.
void CommitDrawnFrame(void);
