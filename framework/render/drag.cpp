// Carrying a card or a run with the pointer, the drop protocol that offers the
// piles under the dropped cards to the game, sending refused cards home, and
// the pointer shape of a move by pointing.
#include "render/drag.h"

#include "engine/cards.h"
#include "engine/hittest.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/piles.h"
#include "engine/selection.h"

static int PointX(LPARAM point)
{
    return (short)LOWORD(point);
}

static int PointY(LPARAM point)
{
    return (short)HIWORD(point);
}

static bool IsMoving(const Card* card)
{
    return card->stepX != 0 || card->stepY != 0;
}

Card* CardFromPoint(LPARAM point)
{
    int x = PointX(point), y = PointY(point);
    for (int i = table.pileCount - 1; i >= 0; --i) {
        for (Card* card = GetPileTop(&table.piles[i]); card; card = card->prev) {
            if (!(card->flags & CardPickable) || IsMoving(card)) continue;
            if (card->x <= x && x < card->x + table.cardWidth && card->y <= y && y < card->y + table.cardHeight)
                return card;
        }
    }
    return NULL;
}

// The pointer's movement since the last drag step.
static int MovedX(LPARAM point)
{
    return PointX(point) - table.lastPointerX;
}

static int MovedY(LPARAM point)
{
    return PointY(point) - table.lastPointerY;
}

static void RememberPointer(LPARAM point)
{
    table.lastPointerX = PointX(point);
    table.lastPointerY = PointY(point);
}

// ---------------------------------------------------------------------------
// Single cards

void BeginCardDrag(HWND window, Card* card, LPARAM point, int mode)
{
    if (!card) return;
    table.dragCard = card;
    RememberPointer(point);
    card->targetX = card->x;  // its home, should the drop send it back
    card->targetY = card->y;
    if (mode & DragInPlace)
        card->flags |= CardNotYetMoved;
    else
        RaiseCard(card, mode & (DragSortPile | DragLayoutPile));  // the layout stops below the dragged card
    SetCapture(window);
}

void DragCardMove(HWND, LPARAM point)
{
    Card* card = table.dragCard;
    if (!card) return;
    card->flags &= ~CardNotYetMoved;
    OffsetCard(card, MovedX(point), MovedY(point));
    RememberPointer(point);
}

void EndCardDrag(HWND window, LPARAM point)
{
    Card* card = table.dragCard;
    if (!card) return;
    // The drag is over before the game is asked, so its hook may start motions.
    card->flags &= ~CardNotYetMoved;
    table.dragCard = NULL;
    ReleaseCapture();
    OffsetCard(card, MovedX(point), MovedY(point));

    Pile* candidate = FindDropPile(card);
    while (GameDropCard(window, card, candidate) != 0 && candidate)
        candidate = FindNextDropPile(candidate, card);
}

// ---------------------------------------------------------------------------
// Runs

void BeginRunDrag(HWND window, Card* card, LPARAM point, int mode)
{
    if (!card) return;
    // Captured from the press on, as a single card is: a release outside the
    // window before the first move would otherwise never end the drag.
    SetCapture(window);
    table.dragCard = card;
    RememberPointer(point);
    table.stateFlags |= RunDragActive;
    Pile* pile = GetCardPile(card);
    if (pile) {
        if (mode & DragSortPile) SortPile(pile);
        if (mode & DragLayoutPile) LayoutPile(pile, LayoutInPlace);
    }
    for (Card* c = card; c; c = c->next) {
        c->targetX = c->x;
        c->targetY = c->y;
    }
}

void DragRunMove(HWND window, LPARAM point)
{
    Card* card = table.dragCard;
    if (!card) return;
    SetCapture(window);
    OffsetRun(card, MovedX(point), MovedY(point));
    RememberPointer(point);
}

void EndRunDrag(HWND window, LPARAM point)
{
    Card* card = table.dragCard;
    if (!card) return;
    ReleaseCapture();
    table.dragCard = NULL;
    table.stateFlags &= ~RunDragActive;
    OffsetRun(card, MovedX(point), MovedY(point));

    Pile* candidate = FindDropPile(card);
    while (GameDropRun(window, card, candidate) != 0 && candidate)
        candidate = FindNextDropPile(candidate, card);
}

void SendCardHome(Card* card)
{
    StartCardMotion(card, card->targetX, card->targetY);
}

void SendRunHome(Card* card)
{
    for (Card* c = card; c; c = c->next) SendCardHome(c);
}

// ---------------------------------------------------------------------------
// Pointing

int SetPointingCursor(LPARAM point, bool (*mayMove)(const Card* card, const Pile* pile))
{
    LPCSTR shape = IDC_ARROW;
    targetPile = NULL;
    if (selectedCard) {
        Pile* pile = PileFromPoint(point);
        if (mayMove(selectedCard, pile)) {
            targetPile = pile;
            shape = IDC_UPARROW;
        }
    }
    SetCursor(LoadCursorA(NULL, shape));
    return 1;
}
