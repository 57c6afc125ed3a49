// The selection of a move by pointing.
#include "engine/selection.h"

Card* selectedCard;
Pile* targetPile;

void ToggleSelection(Card* card)
{
    // Comes before the flag test: dropping another card's highlight first keeps the selection to
    // one card, while a second press on the selected card finds its flag still set and turns it
    // off.
    if (card != selectedCard) ClearSelection();
    if (card->flags & CardHighlighted) {
        card->flags &= ~CardHighlighted;
        selectedCard = nullptr;
    } else {
        card->flags |= CardHighlighted;
        selectedCard = card;
    }
}

void ClearSelection()
{
    if (!selectedCard) return;
    selectedCard->flags &= ~CardHighlighted;
    selectedCard = nullptr;
}

void ClearAllSelections()
{
    selectedCard = nullptr;
    for (int i = 0; i < table.cardCount && table.cards; ++i) table.cards[i].flags &= ~CardHighlighted;
}
