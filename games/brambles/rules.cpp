// The Brambles play rules: which moves are legal, the player's presses, drops,
// double-clicks and commands, automatic play, the one-step undo and the win.
//
// Foundations build up in suit from the base rank and turn the corner from
// King to Ace; the tableau builds down in alternating colours, also around the
// corner. Any tableau card moves with the cards above it; only the top cards of
// the waste and the reserve can be played; nothing leaves a foundation.
#include "brambles.h"

#include "engine/cardshow.h"
#include "engine/hittest.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/undo.h"
#include "render/drag.h"
#include "shell/game.h"

// ---- Legal moves ----

int BaseRank()
{
    Card* starter = Foundation(0)->first;
    return starter ? CardRankValue(starter) : -1;
}

bool IsLegalMove(const Card* card, const Pile* pile)
{
    if (!card || !pile) return false;
    Card* top = GetPileTop(pile);
    if (IsFoundation(pile)) {
        if (card->next) return false;   // a run never goes to a foundation
        if (!top) return CardRankValue(card) == BaseRank();
        return CardSuit(card) == CardSuit(top) && CardRankValue(card) == (CardRankValue(top) + 1) % 13;
    }
    if (IsTableau(pile)) {
        if (!top) return !Reserve()->first || GetCardPile(card) == Reserve();
        return CardIsRed(card) != CardIsRed(top) && CardRankValue(card) == (CardRankValue(top) + 12) % 13;
    }
    return false;   // stock, waste and reserve take nothing from the player
}

// ---- The stock and the waste ----

void DealFromStock()
{
    ClearSelection();
    PushUndo(1);
    dealState |= DealingThree;
    stepCount = 3;
    stepDelay = 0;
}

void TurnWasteOver()
{
    ClearSelection();
    PushUndo(1);
    // From the top down: the cards come round again in the order they first left the stock.
    TurnOverRun(Waste()->first, Stock(), LinkLayout);
    dealState |= JustTurned;
}

// ---- The move by pointing ----

void MoveSelection(Card* card, Pile* pile)
{
    Pile* old = GetCardPile(card);
    LinkRun(card, pile, 0);
    LayoutPile(old, LayoutInPlace);
    LayoutPile(pile, LayoutTargets);
    StartRunMotion(card, card->targetX, card->targetY);
}

// ---- Automatic play and the end of the game ----

static void SendToFreeFoundation(Card* card)
{
    // Foundation 1 holds the starter; while a base-rank card is still out, one of the others is empty.
    for (int n = 1; n < FoundationCount; ++n) {
        if (Foundation(n)->first) continue;
        Pile* from = GetCardPile(card);
        MoveCard(card, Foundation(n), 0);
        LayoutPile(from, LayoutInPlace);
        dealState = AutoStep;
        stepCount = 1;
        return;
    }
}

static bool HasBaseRank(const Card* card)
{
    return card && CardRankValue(card) == BaseRank();
}

void AutoPlay()
{
    Card* card = GetPileTop(Reserve());
    if (HasBaseRank(card)) return SendToFreeFoundation(card);
    card = GetPileTop(Waste());
    if (HasBaseRank(card)) return SendToFreeFoundation(card);
    for (int n = 0; n < TableauCount; ++n) {
        card = GetPileTop(Tableau(n));
        if (HasBaseRank(card)) return SendToFreeFoundation(card);
    }
    if (!Reserve()->first) return;
    for (int n = 0; n < TableauCount; ++n) {
        if (Tableau(n)->first) continue;
        MoveCard(GetPileTop(Reserve()), Tableau(n), 0);
        LayoutPile(Reserve(), LayoutInPlace);
        dealState = AutoStep;
        stepCount = 1;
        return;
    }
}

// The game ends only won: every card on the foundations.
void CheckGameEnd()
{
    for (int i = 0; i < FirstFoundation; ++i)
        if (bramblesPiles[i].first) return;
    ClearUndo();   // a won game cannot be undone
    dealState |= EndPending;
}

void ShowEndMessage()
{
    if (!EndQuestionDue(&endTicks)) return;
    dealState &= ~EndPending;
    if (AskDealAgain("You win! Deal again?"))
        NewDeal();
    else
        DiscardDeal();
}

// ---- Pointer hooks ----

// Presses wait while cards move and while the deal or automatic play is under way.
static bool PressesBlocked()
{
    return CardsMoving() || CardShowRunning() || (dealState & (DealReserve | DealTableau | AutoStep));
}

void GameLButtonDown(HWND window, Card* card, LPARAM point)
{
    if (PressesBlocked()) return;
    if (selectedCard && targetPile) {   // the move by pointing, wherever the press landed
        PushUndo(1);
        MoveSelection(selectedCard, targetPile);
        ClearSelection();
        AutoPlay();
        CheckGameEnd();
        return;
    }
    if (!card) {
        ClearSelection();
        if (PileFromPoint(point) == Stock() && !Stock()->first && Waste()->first) TurnWasteOver();
        return;
    }
    Pile* pile = GetCardPile(card);
    if (pile == Stock()) {
        DealFromStock();
    } else if (pile == Waste() || pile == Reserve()) {
        if (card == GetPileTop(pile)) {
            PushProvisionalUndo();   // the drop keeps it or throws it away
            ToggleSelection(card);
            BeginCardDrag(window, card, point, DragLayoutPile);
        }
    } else if (IsTableau(pile)) {
        PushProvisionalUndo();
        ToggleSelection(card);
        BeginRunDrag(window, card, point, DragLayoutPile);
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
    if (card != GetPileTop(GetCardPile(card))) return;
    Pile* pile = GetCardPile(card);
    if (pile == Stock()) {
        // The first half of a double-click on the empty stock turned the waste
        // over; the second half deals three. Otherwise the first half dealt.
        if (dealState & JustTurned) {
            dealState &= ~JustTurned;
            DealFromStock();
        }
        return;
    }
    if (pile != Waste() && pile != Reserve() && !IsTableau(pile)) return;
    for (int n = 0; n < FoundationCount; ++n) {
        Pile* foundation = Foundation(n);
        if (!IsLegalMove(card, foundation)) continue;
        ClearAllSelections();
        PushUndo(1);
        LinkCard(card, foundation, 0);
        LayoutPile(foundation, LayoutTargets);
        LayoutPile(pile, LayoutInPlace);
        StartCardMotion(card, card->targetX, card->targetY);
        AutoPlay();
        CheckGameEnd();
        return;
    }
}

void GameRButtonDown(HWND, Card*, LPARAM)
{
    // A drag still under way keeps the stock and the waste as they are.
    if (!table.cards || table.dragCard || PressesBlocked()) return;
    if (Stock()->first)
        DealFromStock();
    else if (Waste()->first)
        TurnWasteOver();
}

// ---- Drops ----

// Back into the card's own pile: the press's provisional step goes, the
// selection stays (this is how a simple click selects a card).
static int DropOnOwnPile(Pile* pile)
{
    DiscardProvisionalUndo();
    LayoutPile(pile, LayoutInPlace);
    return 0;
}

static void FinishLegalDrop()
{
    KeepProvisionalUndo(1);   // the press's step becomes the only one
    AutoPlay();
    CheckGameEnd();
}

int GameDropCard(HWND, Card* card, Pile* pile)
{
    if (pile && pile == GetCardPile(card)) return DropOnOwnPile(pile);
    ClearSelection();
    if (pile && IsLegalMove(card, pile)) {
        LinkCard(card, pile, LinkLayout);
        FinishLegalDrop();
        return 0;
    }
    if (pile) return 1;
    DiscardProvisionalUndo();
    SendCardHome(card);
    return 0;
}

int GameDropRun(HWND, Card* card, Pile* pile)
{
    if (pile && pile == GetCardPile(card)) return DropOnOwnPile(pile);
    ClearSelection();
    if (pile && IsLegalMove(card, pile)) {
        LinkRun(card, pile, LinkLayout);
        FinishLegalDrop();
        return 0;
    }
    if (pile) return 1;
    DiscardProvisionalUndo();
    SendRunHome(card);
    return 0;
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
    EnableQuitCommand(frame, CommandQuit);
}

static void UndoMove()
{
    if (CanUndo()) {
        Undo();
        // A deal of three that was still under way belongs to the action taken back.
        dealState &= ~DealingThree;
    }
    ClearAllSelections();
    RepaintTable();
}

int GameCommand(HWND frame, WPARAM command)
{
    switch (command) {
    case CommandNew:     if (GameConfirmQuit(frame)) NewDeal(); return 1;
    case CommandUndo:    UndoMove(); return 1;
    case CommandOptions: ShowOptions(GetTableWindow()); return 1;
    case CommandQuit:    if (GameConfirmQuit(frame)) DiscardDeal(); return 1;
    }
    return 0;
}
