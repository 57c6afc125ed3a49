// The idle card show. Launch phase: one card per tick, from the highest down,
// glides right so that all come to rest together as a row. Vanish phase: once
// nothing moves, one card per tick disappears from the left; a tick after the
// last has gone the show stops itself. Around it, the idle table's countdown
// and the release of the show's deck, the same in every game.
#include "engine/cardshow.h"

#include "engine/motion.h"

CardShow cardShow;

static int ShowState()
{
    return static_cast<int>(table.stateFlags & ShowStateMask);
}

int CardShowRunning()
{
    return ShowState() != 0;
}

int DealOnTable()
{
    return table.cards && !CardShowRunning();
}

void CountDownToCardShow(int* countdown, Card* deck, Pile* pile, int limit)
{
    if (!StepDue(countdown)) return;
    pile->splitCard = nullptr;
    CreateDeck(deck, 52, 0, pile);
    ShuffleDeck();
    StartCardShow(pile, limit);
}

int CardShowEnded(int* countdown)
{
    if (CardShowTick()) return 0;
    ReleaseDeck();
    *countdown = IdleTicks;
    return 1;
}

// Glides showCard to its slot; its arrival must not lay the pile out.
static void LaunchShowCard()
{
    Card* card = cardShow.showCard;
    StartCardMotion(card, card->x + cardShow.showSpacing * cardShow.showRemaining, card->y);
    card->flags &= ~CardArriving;
}

int StartCardShow(Pile* pile, int limit)
{
    if (!pile || !pile->first || ShowState() != 0) return 0;
    for (int i = 0; i < table.cardCount; ++i) table.cards[i].flags &= ~CardVisible;

    cardShow.showPile = pile;
    cardShow.showSpacing = 16;
    cardShow.showDelay = 1;
    cardShow.savedSpeed = table.speed;
    cardShow.savedStateFlags = table.stateFlags;
    table.stateFlags = (table.stateFlags & ~MovingOnTop) | ShowRunning;
    table.speed = cardShow.showSpacing;

    int inPile = 0;
    for (Card* c = pile->first; c; c = c->next) ++inPile;
    cardShow.showCount = limit <= 0 ? 0 : (limit < inPile ? limit : inPile);

    const RECT& area = table.clientRect;
    int x0 = area.left + (area.right - area.left - table.cardWidth - cardShow.showCount * cardShow.showSpacing) / 2;
    int y0 = area.top + (area.bottom - area.top - table.cardHeight) / 2;
    Card* highest = nullptr;
    Card* c = pile->first;
    for (int i = 0; i < cardShow.showCount; ++i, c = c->next) {
        c->flags |= CardVisible;
        c->x = x0;
        c->y = y0;
        highest = c;
    }
    cardShow.showCard = highest;
    cardShow.showRemaining = cardShow.showCount;
    if (highest) LaunchShowCard();
    return 1;
}

int CardShowTick()
{
    if (ShowState() != static_cast<int>(ShowRunning)) return 0;

    if (cardShow.showCard) {
        if (--cardShow.showDelay > 0) return 1;
        cardShow.showCard = cardShow.showCard->prev;
        cardShow.showDelay = 1;
        if (cardShow.showCard) {
            --cardShow.showRemaining;
            LaunchShowCard();
        }
        return 1;
    }

    if (table.stateFlags & MotionsRunning) return 1;
    if (cardShow.showDelay <= 0) {
        StopCardShow();
        return 0;
    }
    if (--cardShow.showDelay > 0) return 1;
    for (Card* c = cardShow.showPile->first; c; c = c->next) {
        if (c->flags & CardVisible) {
            c->flags &= ~CardVisible;
            cardShow.showDelay = 1;
            break;
        }
    }
    return 1;
}

void StopCardShow()
{
    if (ShowState() == 0) return;
    table.speed = cardShow.savedSpeed;
    table.stateFlags = cardShow.savedStateFlags & ~ShowStateMask;
    for (int i = 0; i < table.cardCount; ++i) {
        table.cards[i].stepX = 0;
        table.cards[i].stepY = 0;
    }
}
