// Piles and the links between their cards. Every operation keeps the chain of
// each pile mirrored through prev and next and the cards' pileIndex in step
// with the chain they lie in.
#include "engine/piles.h"

#include <cstdint>

#include "engine/layout.h"
#include "engine/motion.h"

void SetPile(Pile* pile, int left, int top, int right, int bottom, DWORD flags, DWORD cardFlags)
{
    *pile = Pile{};
    pile->left = left;
    pile->top = top;
    pile->right = right;
    pile->bottom = bottom;
    pile->flags = flags;
    pile->cardFlags = cardFlags;
}

RECT PileRect(const Pile* pile)
{
    return RECT{pile->left, pile->top, pile->right, pile->bottom};
}

Pile* GetCardPile(const Card* card)
{
    // An index of -1, or one past the table's piles, reads as no pile instead of reaching outside
    // the array.
    if (!card || card->pileIndex < 0 || card->pileIndex >= table.pileCount) return nullptr;
    return &table.piles[card->pileIndex];
}

int GetPileIndex(const Pile* pile)
{
    if (!pile || !table.piles) return -1;
    // Compared as integers because pile may lie outside the array, where the language gives the
    // pointers themselves no dependable order; such a pile gets -1.
    uintptr_t at = reinterpret_cast<uintptr_t>(pile);
    uintptr_t base = reinterpret_cast<uintptr_t>(table.piles);
    if (at < base) return -1;
    uintptr_t index = (at - base) / sizeof(Pile);
    if (index >= static_cast<uintptr_t>(table.pileCount)) return -1;
    return static_cast<int>(index);
}

Card* GetPileTop(const Pile* pile)
{
    if (!pile) return nullptr;
    Card* top = pile->first;
    while (top && top->next) top = top->next;
    return top;
}

Card* GetPileTopBelowDrag(const Pile* pile)
{
    if (!pile) return nullptr;
    Card* r = pile->first;
    // Without this the walk would start on the dragged card, never meet it again and end at the
    // top of the pile. With no drag this holds only for an empty pile.
    if (r == table.dragCard) return r;   // the whole pile is dragged: nothing lies below
    while (r && r->next && r->next != table.dragCard) r = r->next;
    return r;
}

// The options word for the pile the cards left (old) and the one they joined.
static void FinishLink(Pile* old, Pile* pile, int options)
{
    // Sorting comes first because the layout hands out places in chain order. Either pile may be
    // none, which both calls ignore.
    if (options & LinkSort) {
        SortPile(old);
        SortPile(pile);
    }
    if (options & LinkLayout) {
        LayoutPile(old, LayoutInPlace);
        LayoutPile(pile, LayoutInPlace);
    }
}

// Leaves pileIndex to the caller, and card->prev too when the pile is empty, so the card must
// arrive with prev cleared. Cards linked above it come along.
static void PutOnTop(Card* card, Pile* pile)
{
    if (!pile) return;
    if (!pile->first) {
        pile->first = card;
        return;
    }
    Card* top = GetPileTop(pile);
    top->next = card;
    card->prev = top;
}

void UnlinkCard(Card* card, Pile* pile)
{
    if (pile) {
        if (pile->splitCard == card) pile->splitCard = nullptr;
        if (pile->first == card) pile->first = card->next;
    }
    if (card->prev) card->prev->next = card->next;
    if (card->next) card->next->prev = card->prev;
    card->prev = nullptr;
    card->next = nullptr;
}

void LinkCard(Card* card, Pile* pile, int options)
{
    Pile* old = GetCardPile(card);
    if (old == pile) return;   // same pile: no sort, no layout
    UnlinkCard(card, old);
    PutOnTop(card, pile);
    card->pileIndex = GetPileIndex(pile);
    FinishLink(old, pile, options);
}

void MoveCard(Card* card, Pile* pile, int options)
{
    // Linked without sort or layout, so a card new to the pile lies on top when the targets are
    // written and glides to that top place; the sort below changes only links, not targets.
    LinkCard(card, pile, 0);
    LayoutPile(pile, LayoutTargets);
    if (options & LinkSort) SortPile(pile);
    // The pile the card left keeps its places; the arrival settles the target pile.
    StartCardMotion(card, card->targetX, card->targetY);
}

void LinkRun(Card* card, Pile* pile, int options)
{
    Pile* old = GetCardPile(card);
    if (old == pile) return;
    if (old) {
        // Any card of the run may be the split card, and the old pile must not go on naming a card
        // that lies in another pile.
        for (Card* c = card; c; c = c->next)
            if (old->splitCard == c) old->splitCard = nullptr;
        if (old->first == card) old->first = nullptr;
    }
    if (card->prev) card->prev->next = nullptr;
    card->prev = nullptr;
    PutOnTop(card, pile);
    int index = GetPileIndex(pile);
    for (Card* c = card; c; c = c->next) c->pileIndex = index;
    FinishLink(old, pile, options);
}

void TurnOverRun(Card* card, Pile* pile, int options)
{
    Pile* old = GetCardPile(card);
    if (!old) {
        LinkCard(card, pile, options);
        return;
    }
    // Remembered now, because linking card itself clears its prev. Moving from the top down
    // reverses the run: A B C with C on top lands on another pile as C B A with A on top.
    Card* stop = card->prev;
    Card* c = GetPileTop(old);
    while (c && c != stop) {
        Card* below = c->prev;
        LinkCard(c, pile, 0);
        c = below;
    }
    FinishLink(old, pile, options);
}

void RaiseCard(Card* card, int options)
{
    Pile* p = GetCardPile(card);
    if (!p) return;
    Card* oldNext = card->next;
    if (card->prev) card->prev->next = card->next;
    if (card->next) card->next->prev = card->prev;
    // For a card alone in its pile oldNext is none, so the pile is empty for a moment and the else
    // branch below puts the card back.
    if (p->first == card) p->first = oldNext;
    card->next = nullptr;
    if (p->first) {
        Card* top = GetPileTop(p);
        top->next = card;
        card->prev = top;
    } else {
        p->first = card;
        card->prev = nullptr;
    }
    if (options & LinkSort) SortPile(p);
    if (options & LinkLayout) LayoutPile(p, LayoutInPlace);
}

// Whether c and the card n directly above it must change places.
static int OutOfOrder(int sortMode, const Card* c, const Card* n)
{
    int rankC = CardRankValue(c), rankN = CardRankValue(n);
    int suitC = CardSuit(c), suitN = CardSuit(n);
    // Strict comparisons keep equal cards in place; if two cards of the same id counted as out of
    // order, SortPile would swap them for ever.
    switch (sortMode) {
    case SortRankUp:   return rankN < rankC;
    case SortRankDown: return rankN > rankC;
    case SortSuitUp:   return suitN < suitC || (suitN == suitC && rankN < rankC);
    case SortSuitDown: return suitN > suitC || (suitN == suitC && rankN > rankC);
    }
    return 0;
}

void SortPile(Pile* pile)
{
    if (!pile || !pile->first) return;
    int mode = pile->sortMode;
    if (mode < SortRankUp || mode > SortSuitDown) return;
    Card* last = GetPileTopBelowDrag(pile);
    if (pile->first == last) return;
    for (;;) {
        Card* c = pile->first;
        while (c != last) {
            Card* n = c->next;
            if (OutOfOrder(mode, c, n)) {
                SwapWithNext(pile, c);   // c is now one place higher
                // The swap may have put c in the top place with n below it; with last still on n
                // the walk would run past the end. After a swap the next pass again covers all but
                // the top card.
                last = GetPileTopBelowDrag(pile);
            } else {
                c = n;
            }
        }
        last = last->prev;
        if (pile->first == last) return;
    }
}

void SwapWithNext(Pile* pile, Card* c)
{
    Card* n = c->next;
    if (!n) return;
    Card* below = c->prev;
    Card* above = n->next;
    if (below) below->next = n;
    if (above) above->prev = c;
    n->prev = below;
    c->next = above;
    c->prev = n;
    n->next = c;
    if (pile && pile->first == c) pile->first = n;
}
