// Moves by pointing, and the column move that carries a sequence from one
// column to another one card per timer step.
//
// The cards that must reach the target carry CardMarked. Each step takes the
// top card of the source: it goes onto the target when it fits there (or is
// the lowest marked card and the target is empty), otherwise it is parked in
// an empty column of its own; when none is left, cards parked earlier are
// stacked on the most recent park column, which frees their columns again.
// Once the source is used up, every park column whose bottom card fits on the
// target's new top becomes the source in turn. With at most MoveCapacity(n)
// cards and n empty columns besides the target, every marked card arrives in
// the order the sequence had and every park column ends up empty again.
#include "oldharbor.h"

#include "engine/undo.h"
#include "shell/game.h"

static bool IsMarked(const Card* card)
{
    return card && (card->flags & CardMarked);
}

static void StartColumnMove()
{
    dealState |= ColumnMove;
    parkColumn = NULL;
    parkPhase = 0;
    stepDelay = 0;  // the first step runs on the next tick
}

// Marks the card and the cards below it, down to the first one that fits on
// top; IsLegalMove, which set the target, made sure that one does.
static void MarkSequenceOnto(Card* card, const Card* top)
{
    for (Card* current = card; current; current = current->prev) {
        current->flags |= CardMarked;
        if (CanStack(top, current)) return;
    }
}

// Marks the card and at most count - 1 cards below it, as long as each one
// holds the one above it.
static void MarkSequence(Card* card, int count)
{
    Card* current = card;
    current->flags |= CardMarked;
    while (--count > 0 && current->prev && CanStack(current->prev, current)) {
        current = current->prev;
        current->flags |= CardMarked;
    }
}

bool ConfirmMoveColumn()
{
    return AskGameQuestion("Move column?");
}

void MoveToTarget(HWND, Card* card, Pile* pile)
{
    ClearSelection();
    PushUndo(0);  // the whole move, however many steps it takes, is one undo step
    Pile* source = GetCardPile(card);
    moveSource = source;
    moveTarget = pile;
    if (IsColumn(source) && IsColumn(pile)) {
        Card* top = GetPileTop(pile);
        if (top) {
            MarkSequenceOnto(card, top);
            StartColumnMove();
            return;
        }
        if (card->prev && CanStack(card->prev, card) && MoveCapacity(CountEmptyColumns()) > 2 &&
            ConfirmMoveColumn()) {
            MarkSequence(card, MoveCapacity(CountEmptyColumns() - 1));
            StartColumnMove();
            return;
        }
    }
    // A single move: one card to a foundation or an empty column, or any
    // move from the reserve or a foundation.
    dealState &= ~ColumnMove;
    MoveSelection(card, pile);
    if (!IsFoundation(source)) AutoPlay();
}

Pile* FindFreeColumn(const Pile* pile)
{
    for (int n = 0; n < ColumnCount; ++n)
        if (Column(n) != pile && !Column(n)->first) return Column(n);
    return NULL;
}

Card* FindParkedCard()
{
    if (!parkColumn || !parkColumn->first) return NULL;
    const Card* parked = GetPileTop(parkColumn);
    for (int n = 0; n < ColumnCount; ++n) {
        Card* top = GetPileTop(Column(n));
        if (IsMarked(top) && CanStack(parked, top)) return top;
    }
    return NULL;
}

Pile* NextMoveSource()
{
    const Card* top = GetPileTop(moveTarget);
    if (!top) {
        // Only a park column that still holds marked cards can feed an empty
        // target; in a restored position nothing is marked and the move ends.
        return IsMarked(GetPileTop(parkColumn)) ? parkColumn : NULL;
    }
    for (int n = 0; n < ColumnCount; ++n) {
        Card* bottom = Column(n)->first;  // a marked bottom card: a park column
        if (IsMarked(bottom) && CanStack(top, bottom)) return Column(n);
    }
    return NULL;
}

void ColumnMoveStep()
{
    Card* card = moveSource ? GetPileTop(moveSource) : NULL;
    if (!IsMarked(card)) {
        moveSource = NextMoveSource();
        stepDelay = 0;
        if (!moveSource) {
            dealState &= ~ColumnMove;
            AutoPlay();
        }
        return;
    }
    const Card* top = GetPileTop(moveTarget);
    bool arrives = top ? CanStack(top, card) : !IsMarked(card->prev);
    if (arrives) {
        MoveSelection(card, moveTarget);
        card->flags &= ~CardMarked;
        return;
    }
    if (parkPhase == 0) {
        Pile* free = FindFreeColumn(moveTarget);
        if (free) {
            parkColumn = free;
            MoveSelection(card, parkColumn);  // parked cards keep their mark
            return;
        }
    }
    Card* parked = FindParkedCard();
    if (parked) {
        parkPhase = 1;
        MoveSelection(parked, parkColumn);
        return;
    }
    // Nothing moves in this step; the next one parks again in the first
    // empty column.
    parkColumn = NULL;
    parkPhase = 0;
    stepDelay = 0;
}
