// A deal's deck, as every game's New and Quit handle it, and the idle table
// between deals.
#include "shell/game.h"

#include "engine/cards.h"
#include "engine/cardshow.h"
#include "engine/selection.h"
#include "engine/undo.h"

// A split card names a record of the deck that goes: the new deck's layout
// would read it, and a later deal would find it in no pile of its own.
static void ForgetSplitCards()
{
    for (int i = 0; i < table.pileCount; ++i) table.piles[i].splitCard = NULL;
}

void MakeNewDeck(Card* deck, DWORD flags, Pile* pile)
{
    StopCardShow();
    ClearUndo();
    if (table.cards) {
        ReleaseDeck();
        RepaintTable();
    }
    ForgetSplitCards();
    CreateDeck(deck, 52, flags, pile);
    ShuffleDeck();
    selectedCard = NULL;
    targetPile = NULL;
}

void ClearTable(int* countdown)
{
    StopCardShow();  // the show never outlives its deck
    ReleaseDeck();
    ForgetSplitCards();
    ClearUndo();  // the history holds nothing of a deck that is gone
    selectedCard = NULL;
    targetPile = NULL;
    RepaintTable();
    *countdown = IdleTicks;
}

int RunIdleTable(int* countdown, Card* deck, Pile* pile, int limit)
{
    if (!table.cards) {
        CountDownToCardShow(countdown, deck, pile, limit);
        return 1;
    }
    if (!CardShowRunning()) return 0;
    if (CardShowEnded(countdown)) RepaintTable();
    return 1;
}
