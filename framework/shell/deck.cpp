// A deal's deck, as every game's New and Quit handle it.
#include "shell/game.h"

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/selection.h"
#include "engine/undo.h"

void MakeNewDeck(Card* deck, DWORD flags, Pile* pile)
{
    StopCardShow();
    ClearUndo();
    if (table.cards) {
        ReleaseDeck();
        RepaintTable();
    }
    CreateDeck(deck, 52, flags, pile);
    ShuffleDeck();
    selectedCard = NULL;
    targetPile = NULL;
}

void DiscardDeck(int* countdown)
{
    ReleaseDeck();
    ClearUndo();  // the history holds nothing of a deck that is gone
    selectedCard = NULL;
    targetPile = NULL;
    RepaintTable();
    *countdown = IdleTicks;
}
