// Pile layout. Placement walks the pile from the bottom with the fan offsets,
// then squared bottom cards are hidden and an overlong fan is squeezed, first
// across, then down. The dragged card and everything above it is never touched.
#include "engine/layout.h"

constexpr DWORD LayoutCardBits = CardVisible | CardPickable | CardFaceDown;

static int AtRest(const Card* card)
{
    return card->stepX == 0 && card->stepY == 0;
}

// Squeezes the fan along one axis so that its top card ends within the pile's
// edge plus slack. `edge` picks the coordinate the mode writes (x or targetX,
// y or targetY); the bottom card never moves, the top card moves by the whole
// overflow and each card below it by one step less.
static void Compress(Pile* pile, int mode, int limit, int size, int Card::*edge)
{
    // The dragged cards are not the pile's to squeeze: measure from the card below them.
    Card* top = GetPileTopBelowDrag(pile);
    if (!top || top == pile->first) return;
    int overflow = limit - (top->*edge + size);
    if (overflow >= 0) return;
    int count = 0;
    for (Card* c = top; c != pile->first; c = c->prev)
        if (mode == LayoutTargets || AtRest(c)) ++count;
    if (count == 0) return;
    int step = overflow / count;
    int remaining = overflow;
    for (Card* c = top; c != pile->first && remaining < 0; c = c->prev) {
        if (mode == LayoutTargets || AtRest(c)) {
            c->*edge += remaining;
            remaining -= step;
        }
    }
}

void LayoutPile(Pile* pile, int mode)
{
    if (!pile || !pile->first) return;
    Card* drag = table.dragCard;

    int x = pile->fanX || pile->splitFanX ? pile->left + 2
                                          : pile->left + (pile->right - pile->left - table.cardWidth) / 2;
    int y = pile->fanY || pile->splitFanY ? pile->top + 2
                                          : pile->top + (pile->bottom - pile->top - table.cardHeight) / 2;
    int dx = pile->fanX, dy = pile->fanY;
    int flipping = (pile->flags & PileFlipBelowSplit) != 0;

    for (Card* c = pile->first; c && c != drag; c = c->next) {
        if (c == pile->splitCard) {
            flipping = 0;
            dx = pile->splitFanX;
            dy = pile->splitFanY;
        }
        if (mode == LayoutTargets || AtRest(c)) {   // a gliding card takes no place in place
            if (mode == LayoutTargets) {
                c->targetX = x;
                c->targetY = y;
            } else {
                c->x = x;
                c->y = y;
            }
            x += dx;
            y += dy;
        }
        c->flags = (c->flags & ~LayoutCardBits) | (pile->cardFlags & LayoutCardBits);
        if (flipping) c->flags ^= CardFaceDown;
    }

    if (pile->flags & PileHideCovered) {
        // Current positions in both modes; only the squared bottom part is hidden.
        Card* c = pile->first != drag ? pile->first : nullptr;
        while (c && c->next && c->next != drag && c->x == c->next->x && c->y == c->next->y) {
            c->flags &= ~CardVisible;
            c = c->next;
        }
    }

    int Card::*across = mode == LayoutTargets ? &Card::targetX : &Card::x;
    int Card::*down = mode == LayoutTargets ? &Card::targetY : &Card::y;
    if (pile->fitSlackX) Compress(pile, mode, pile->right + pile->fitSlackX, table.cardWidth, across);
    if (pile->fitSlackY) Compress(pile, mode, pile->bottom + pile->fitSlackY, table.cardHeight, down);
}
