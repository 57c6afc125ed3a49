// Deal pacing and starting glides. The step on each axis is the displacement
// clamped to the speed; the minor axis is then scaled so that both axes finish
// together.
#include "engine/motion.h"

int DealDelay()
{
    return table.speed < SpeedNoAnimation ? ((300 - table.speed) / 66) * 2 : 0;
}

int StepDue(int* delay)
{
    return --*delay <= 0;
}

int CardsMoving()
{
    return (table.stateFlags & MotionsRunning) != 0;
}

static int Abs(int v) { return v < 0 ? -v : v; }

static int ClampStep(int distance)
{
    int speed = table.speed;
    if (Abs(distance) <= speed) return distance;
    return distance < 0 ? -speed : speed;
}

// The steps StartCardMotion gives a card for the displacement (dx, dy).
static void SetSteps(Card* card, int dx, int dy)
{
    card->stepX = ClampStep(dx);
    card->stepY = ClampStep(dy);
    ScaleMotionStep(card, dx, dy);
}

void StartCardMotion(Card* card, int x, int y)
{
    int dx = x - card->x, dy = y - card->y;
    if (dx == 0 && dy == 0) return;   // already there: not arriving, no re-layout
    if (table.speed == SpeedNoAnimation) {
        card->x = x;
        card->y = y;
        card->flags |= CardArriving;   // the next animation step settles the pile
        return;
    }
    card->targetX = x;
    card->targetY = y;
    SetSteps(card, dx, dy);
    card->flags |= CardArriving;
    table.stateFlags |= MotionsRunning;
}

void StartRunMotion(Card* card, int x, int y)
{
    int dx = x - card->x, dy = y - card->y;
    if (dx == 0 && dy == 0) return;
    if (table.speed == SpeedNoAnimation) {
        for (Card* c = card; c; c = c->next) {
            c->x += dx;
            c->y += dy;
            c->flags |= CardArriving;
        }
        return;
    }
    Card steps = *card;
    SetSteps(&steps, dx, dy);
    for (Card* c = card; c; c = c->next) {
        c->stepX = steps.stepX;
        c->stepY = steps.stepY;
        c->targetX = c->x + dx;
        c->targetY = c->y + dy;
        c->flags |= CardArriving;
        ScaleMotionStep(c, dx, dy);
    }
    table.stateFlags |= MotionsRunning;
}

void ScaleMotionStep(Card* card, int dx, int dy)
{
    if (dx == 0 || dy == 0) return;   // one axis only: nothing to scale
    if (Abs(dy) < Abs(dx)) {
        if (card->stepX == 0) return;
        float t = static_cast<float>(dx) / static_cast<float>(card->stepX);   // ticks across
        if (t >= static_cast<float>(Abs(dy))) return;
        card->stepY = static_cast<int>(static_cast<float>(dy) / t);
    } else {
        if (card->stepY == 0) return;
        float t = static_cast<float>(dy) / static_cast<float>(card->stepY);   // ticks down
        if (t >= static_cast<float>(Abs(dx))) return;
        card->stepX = static_cast<int>(static_cast<float>(dx) / t);
    }
}

void OffsetCard(Card* card, int dx, int dy)
{
    card->x += dx;
    card->y += dy;
}

void OffsetRun(Card* card, int dx, int dy)
{
    for (Card* c = card; c; c = c->next) OffsetCard(c, dx, dy);
}
