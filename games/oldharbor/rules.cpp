// Old Harbor's play rules: which moves are legal, the player's presses,
// double-clicks, drops and pointing, safe automatic play to the foundations,
// Undo and Restart, and the end of a won game.
#include "oldharbor.h"

#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/undo.h"
#include "render/drag.h"
#include "shell/game.h"

// ---- Cards and moves ----

bool CanStack(const Card* lower, const Card* upper)
{
    // Nothing turns the corner: an Ace goes on a Two, nothing on an Ace.
    return lower && upper && CardIsRed(lower) != CardIsRed(upper) && CardRankValue(upper) == CardRankValue(lower) - 1;
}

int MoveCapacity(int emptyColumns)
{
    return 1 + emptyColumns * (emptyColumns + 1) / 2;
}

int CountEmptyColumns()
{
    int empty = 0;
    for (int n = 0; n < ColumnCount; ++n) empty += Column(n)->first == NULL;
    return empty;
}

static bool IsLegalOnFoundation(const Card* card, const Pile* foundation)
{
    const Card* top = GetPileTop(foundation);
    if (!top) return CardRankValue(card) == 0;
    return CardSuit(top) == CardSuit(card) && CardRankValue(card) == CardRankValue(top) + 1;
}

static bool IsLegalOnColumn(const Card* card, const Pile* column)
{
    const Card* top = GetPileTop(column);
    if (!top) return true;
    // Pointing from a column may carry a sequence; everything else is one card.
    bool pointing = (card->flags & CardHighlighted) && IsColumn(GetCardPile(card));
    int reach = pointing ? MoveCapacity(CountEmptyColumns()) : 1;
    for (const Card* current = card; reach > 0; --reach) {
        if (CanStack(top, current)) return true;
        const Card* below = current->prev;
        if (!below || !CanStack(below, current)) return false;
        current = below;
    }
    return false;
}

bool IsLegalMove(const Card* card, const Pile* pile)
{
    if (!card || !pile) return false;
    if (IsFoundation(pile)) return IsLegalOnFoundation(card, pile);
    if (IsColumn(pile)) return IsLegalOnColumn(card, pile);
    return false;  // the deck pile and the reserve take nothing
}

// ---- The raised card and the move by pointing ----

void LowerPeekCard()
{
    if (!peekCard) return;
    peekCard->y = peekCard->targetY;
    peekCard = NULL;
}

void MoveSelection(Card* card, Pile* pile)
{
    // Only this one card moves; the pile it left closes up at once.
    Pile* old = GetCardPile(card);
    LinkCard(card, pile, 0);
    LayoutPile(old, LayoutInPlace);
    LayoutPile(pile, LayoutTargets);
    StartCardMotion(card, card->targetX, card->targetY);
}

// ---- Automatic play and the end of the game ----

bool IsStillNeeded(const Card* card, const Pile* foundation)
{
    int rank = CardRankValue(card);
    if (rank <= 1) return false;  // Aces and Twos are never needed in the columns
    for (int n = 0; n < FoundationCount; ++n) {
        const Pile* other = Foundation(n);
        if (other == foundation) continue;
        const Card* top = GetPileTop(other);
        if (!top) return true;
        if (CardIsRed(top) != CardIsRed(card) && rank - CardRankValue(top) > 1) return true;
    }
    return false;
}

bool TryAutoPlay(Card* card)
{
    for (int n = 0; n < FoundationCount; ++n) {
        Pile* foundation = Foundation(n);
        if (!IsLegalMove(card, foundation)) continue;
        if (IsStillNeeded(card, foundation)) return false;
        ClearSelection();
        PushUndo(0);  // every automatic move is an undo step of its own
        MoveSelection(card, foundation);
        CheckGameEnd();
        if (!(dealState & EndPending)) {
            dealState |= AutoPlaying;
            stepDelay = DealDelay();
        }
        return true;
    }
    return false;
}

void AutoPlay()
{
    dealState &= ~AutoPlaying;
    for (Card* card = Reserve()->first; card; card = card->next)
        if (TryAutoPlay(card)) return;
    for (int n = 0; n < ColumnCount; ++n) {
        Card* top = GetPileTop(Column(n));
        if (top && TryAutoPlay(top)) return;
    }
}

static bool AllCardsOnFoundations()
{
    if (!table.cards) return false;  // an empty table without a deck is not a won game
    for (int i = 0; i < OldHarborPileCount; ++i)
        if (!IsFoundation(&oldHarborPiles[i]) && oldHarborPiles[i].first) return false;
    return true;
}

// The game ends only won: every card on the foundations.
void CheckGameEnd()
{
    if (!AllCardsOnFoundations()) return;
    ClearUndo();
    dealState |= EndPending;
}

void ShowEndMessage()
{
    if (table.dragCard || CardsMoving() || (dealState & (ColumnMove | AutoPlaying))) return;
    // A card taken back from a foundation in the quiet ticks unmakes the win.
    if (!AllCardsOnFoundations()) {
        endTicks = 0;
        dealState &= ~EndPending;
        return;
    }
    if (!EndQuestionDue(&endTicks)) return;
    dealState &= ~EndPending;
    if (AskDealAgain("You win! Deal again?"))
        NewDeal();
    else
        DiscardDeal();
}

bool ConfirmRestart()
{
    return AskGameQuestion("Restart this game?");
}

// ---- Pointer hooks ----

// Presses wait while cards move and while the deal, a column move or automatic
// play is under way.
static bool PressesBlocked()
{
    return CardsMoving() || (dealState & BusyStates);
}

static void RaiseForLook(Card* card)
{
    card->targetY = card->y;  // the resting place to come back to
    card->y -= PeekLift;
    peekCard = card;
}

void GameLButtonDown(HWND window, Card* card, LPARAM point)
{
    Card* lowered = peekCard;
    LowerPeekCard();
    if (PressesBlocked()) return;
    if (selectedCard && targetPile) {
        MoveToTarget(window, selectedCard, targetPile);
        CheckGameEnd();
        return;
    }
    if (!card) return;  // the selection stays
    Pile* pile = GetCardPile(card);
    if (pile == Reserve()) {
        // Any reserve card may be taken; it keeps its place in the fan meanwhile.
        PushProvisionalUndo();
        ToggleSelection(card);
        BeginCardDrag(window, card, point, DragLayoutPile | DragInPlace);
    } else if (IsFoundation(pile) || IsColumn(pile)) {
        if (!card->next) {
            PushProvisionalUndo();
            ToggleSelection(card);
            BeginCardDrag(window, card, point, DragLayoutPile);
        } else if (card != lowered) {
            RaiseForLook(card);  // a second press on a raised card leaves it down
        }
    }
    CheckGameEnd();
}

void GameDoubleClick(HWND, Card* card, LPARAM)
{
    if (!DealOnTable()) {
        NewDeal();
        return;
    }
    if (!card || PressesBlocked()) return;
    Pile* pile = GetCardPile(card);
    if (pile != Reserve() && !(IsColumn(pile) && !card->next)) return;
    for (int n = 0; n < FoundationCount; ++n) {
        Pile* foundation = Foundation(n);
        if (!IsLegalMove(card, foundation)) continue;
        ClearSelection();
        PushUndo(0);
        MoveSelection(card, foundation);
        AutoPlay();
        CheckGameEnd();
        return;
    }
}

void GameRButtonDown(HWND, Card*, LPARAM)
{
}

int GameDropCard(HWND, Card* card, Pile* pile)
{
    Pile* home = GetCardPile(card);
    if (pile && pile == home) {
        DiscardProvisionalUndo();
        LayoutPile(pile, LayoutInPlace);  // back into its place; the selection stays
        return 0;
    }
    ClearSelection();
    if (pile && IsLegalMove(card, pile)) {
        KeepProvisionalUndo(0);  // the press's entry is the move's undo step
        LinkCard(card, pile, LinkLayout);
        if (!IsFoundation(home)) AutoPlay();  // a card taken back is not sent up again at once
        CheckGameEnd();
        return 0;
    }
    if (pile) return 1;
    DiscardProvisionalUndo();
    SendCardHome(card);
    return 0;
}

int GameDropRun(HWND, Card*, Pile*)
{
    return 0;  // no run is ever dragged here
}

int GameSetCursor(HWND, LPARAM point)
{
    return SetPointingCursor(point, IsLegalMove);
}

// ---- Menu and quit hooks ----

int GameConfirmQuit(HWND)
{
    return AskQuitGame();
}

void GameInitMenu(HWND frame, HMENU, int)
{
    EnableUndoCommand(frame, CommandUndo);
    EnableUndoCommand(frame, CommandRestart);
    EnableQuitCommand(frame, CommandQuit);
}

static void UndoMove()
{
    // The raised card goes down before the table is restored: afterwards its
    // resting place is no longer known.
    LowerPeekCard();
    Undo();
    ClearAllSelections();
    dealState &= ~(ColumnMove | AutoPlaying);
    RepaintTable();
}

static void RestartGame()
{
    if (!ConfirmRestart()) return;
    // A pending column move or automatic play step goes on from the position
    // after the deal.
    LowerPeekCard();
    while (CanUndo()) Undo();
    ClearAllSelections();
    RepaintTable();
}

int GameCommand(HWND frame, WPARAM command)
{
    switch (command) {
    case CommandNew:     if (GameConfirmQuit(frame)) NewDeal(); return 1;
    case CommandRestart: RestartGame(); return 1;
    case CommandUndo:    UndoMove(); return 1;
    case CommandOptions: ShowOptions(GetTableWindow()); return 1;
    case CommandQuit:    if (GameConfirmQuit(frame)) DiscardDeal(); return 1;
    }
    return 0;
}
