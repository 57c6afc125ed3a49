// The animation step: every glide moves on, arrivals settle.
#include "render/animate.h"

#include "engine/cards.h"
#include "engine/layout.h"
#include "engine/piles.h"
#include "render/paint.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

static bool IsMoving(const Card& card)
{
    return card.stepX != 0 || card.stepY != 0;
}

static_assert(offsetof(Card, y) == offsetof(Card, x) + sizeof(int) &&
                  offsetof(Card, drawnY) == offsetof(Card, drawnX) + sizeof(int) &&
                  offsetof(Card, stepY) == offsetof(Card, stepX) + sizeof(int),
              "TableAtRest reads each of these pairs at once");

bool TableAtRest(void)
{
    // Every difference of a card from its drawn state, or-ed together: one
    // pass without a branch a card, as it runs on every tick. The place and
    // the step are read as pairs (x and y lie side by side in the record).
    uint64_t changes = 0;
    const Card* cards = table.cards;
    for (int i = 0, count = cards ? table.cardCount : 0; i < count; ++i) {
        const Card& card = cards[i];
        uint64_t place, drawnPlace, step;
        memcpy(&place, &card.x, sizeof place);
        memcpy(&drawnPlace, &card.drawnX, sizeof drawnPlace);
        memcpy(&step, &card.stepX, sizeof step);
        changes |= (card.flags ^ card.drawnFlags) | (card.flags & (CardRedrawNew | CardRedrawOld | CardArriving)) |
                   (place ^ drawnPlace) | step;
    }
    if (changes) return false;
    for (int i = 0; i < table.labelCount && table.labels; ++i)
        if (table.labels[i].flags & LabelDirty) return false;
    return true;
}

void AdvanceMotions(void)
{
    for (int i = 0; i < table.cardCount && table.cards; ++i) StepCardMotion(&table.cards[i]);

    table.stateFlags &= ~MotionsRunning;
    for (int i = 0; i < table.cardCount && table.cards; ++i) {
        Card& card = table.cards[i];
        if (IsMoving(card)) {
            table.stateFlags |= MotionsRunning;
        } else if (card.flags & CardArriving) {
            // Repaint it where it rests on the next frame, and settle its pile.
            card.flags = (card.flags & ~CardArriving) | CardRedrawNew;
            Pile* pile = GetCardPile(&card);
            if (pile) {
                SortPile(pile);
                LayoutPile(pile, LayoutInPlace);
            }
        }
    }

    for (int i = 0; i < table.labelCount && table.labels; ++i) table.labels[i].flags &= ~LabelDirty;
}

// One axis of a glide: the step that would carry the card past its target
// puts it on the target and ends that axis. Reaching the target exactly keeps
// the step for one more tick, which then ends it.
static void StepAxis(int* position, int* step, int target)
{
    if (*step == 0) return;
    *position += *step;
    if ((*step > 0 && *position > target) || (*step < 0 && *position < target)) {
        *position = target;
        *step = 0;
    }
}

static void CommitDrawnCard(Card* card)
{
    card->flags &= ~(CardRedrawNew | CardRedrawOld);
    card->drawnFlags = card->flags;
    card->drawnX = card->x;
    card->drawnY = card->y;
}

void CommitDrawnFrame(void)
{
    for (int i = 0; i < table.cardCount && table.cards; ++i) CommitDrawnCard(&table.cards[i]);
    for (int i = 0; i < table.labelCount && table.labels; ++i) table.labels[i].flags &= ~LabelDirty;
}

void StepCardMotion(Card* card)
{
    CommitDrawnCard(card);
    StepAxis(&card->x, &card->stepX, card->targetX);
    StepAxis(&card->y, &card->stepY, card->targetY);
}
