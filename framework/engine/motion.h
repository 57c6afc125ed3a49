// Card motion: the pacing of timed steps, starting glides and plain shifts.
//
// A glide gives a card a target and a per-tick step of at most table.speed
// pixels on either axis, and marks it CardArriving so that its pile is sorted
// and laid out when it comes to rest. The animation step of the renderer
// advances the glides; the engine only sets them up. At speed 200 cards jump
// at once and are settled by the next animation step.
#pragma once

#include "engine/cards.h"

constexpr int SpeedNoAnimation = 200;

// Deal pacing: the ticks between two timed steps of a game at the table's
// speed, ((300 - speed) / 66) * 2 below SpeedNoAnimation, else 0.
int DealDelay();
// One tick of waiting for a timed step: counts *delay down and answers 1 when
// the step is due. A delay of 0 or less lets the step run on this tick, a
// delay of d on the d-th.
int StepDue(int* delay);
// 1 while some card glides (MotionsRunning).
int CardsMoving();

// Starts the card's glide to (x, y); nothing when it is already there.
void StartCardMotion(Card* card, int x, int y);
// Starts a glide of the card to (x, y) and of every card above it by the same
// displacement, all with the same steps.
void StartRunMotion(Card* card, int x, int y);
// Rescales the step of the minor axis so that both axes progress together
// over the whole displacement (dx, dy).
void ScaleMotionStep(Card* card, int dx, int dy);
// Shift the card (and the cards above it) at once; steps, targets and flags
// stay as they are.
void OffsetCard(Card* card, int dx, int dy);
void OffsetRun(Card* card, int dx, int dy);
