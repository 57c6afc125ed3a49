// The Lantern Night play rules: legal moves, moves by pointing, the turn-over
// of the waste, the end of the game, and the pointer, quit, menu and command
// hooks.
#include "lantern.h"

#include "engine/hittest.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/undo.h"
#include "render/drag.h"
#include "shell/game.h"

// ---- Legal moves ----

bool IsOneRankHigher(const Card* card, const Card* below)
{
    return CardRankValue(card) == (CardRankValue(below) + 1) % 13;  // the ace follows the king
}

bool IsLegalMove(const Card* card, const Pile* pile)
{
    if (!pile || pile == Stock()) return false;
    const Pile* from = GetCardPile(card);
    if (IsFoundation(from)) return false;  // nothing leaves a foundation
    if (pile == Waste()) return from == Stock();
    if (const Card* top = GetPileTop(pile)) return IsOneRankHigher(card, top);
    // An empty foundation is started one rank above the bottom card of the
    // foundation before it, which is the rank printed on it. The first one
    // has none before it: only the deal starts it.
    if (pile == Foundation(0)) return false;
    const Card* bottom = (pile - 1)->first;
    return bottom && IsOneRankHigher(card, bottom);
}

// ---- The move by pointing ----

void MoveSelection(Card* card, Pile* pile)
{
    Pile* source = GetCardPile(card);
    LinkCard(card, pile, 0);
    LayoutPile(source, LayoutInPlace);
    LayoutPile(pile, LayoutTargets);
    StartCardMotion(card, card->targetX, card->targetY);
    ShowStockTop();
}

// ---- Turning the waste over ----

bool TurnOverWaste()
{
    Pile* waste = Waste();
    if (CardShowRunning()) return false;  // the card show's deck lies on the waste
    if (Stock()->first || !waste->first || (dealState & WasteTurned)) return false;
    dealState |= WasteTurned | JustTurned;
    // The card that went to the waste first comes back on top of the stock.
    TurnOverRun(waste->first, Stock(), 0);
    ShowStockTop();
    SetStockLabel("X", StockLabelClosed);
    return true;
}

// ---- The end of the game ----

static bool FitsAnyFoundation(const Card* card)
{
    for (int n = 0; n < FoundationCount; ++n)
        if (IsLegalMove(card, Foundation(n))) return true;
    return false;
}

static bool EveryFoundationStarted()
{
    for (int n = 0; n < FoundationCount; ++n)
        if (!Foundation(n)->first) return false;
    return true;
}

void CheckGameEnd()
{
    if (Stock()->first) return;
    if (const Card* top = GetPileTop(Waste())) {
        // With the waste still to turn over the game goes on.
        if (!FitsAnyFoundation(top) && (dealState & WasteTurned)) dealState |= EndPending;
        return;
    }
    ClearUndo();
    dealState |= EndPending;
    // A foundation stays empty when all four cards of its rank went elsewhere.
    if (EveryFoundationStarted()) dealState |= GameWon;
}

void ShowEndMessage()
{
    if (!EndQuestionDue(&endTicks)) return;
    const char* text = (dealState & GameWon) ? "You win! Deal again?" : "Deal again?";
    dealState &= ~(EndPending | GameWon);
    if (AskDealAgain(text))
        NewDeal();
    else
        DiscardDeal();
}

// ---- Pointer hooks ----

static void MoveByPointing()
{
    dealState &= ~JustTurned;
    PushUndo(1);
    MoveSelection(selectedCard, targetPile);
    ClearSelection();
    CheckGameEnd();
}

void GameLButtonDown(HWND window, Card* card, LPARAM point)
{
    if (CardsMoving() || (dealState & DealStarters)) return;
    if (selectedCard && targetPile) {  // the pointer shows the up-arrow
        MoveByPointing();
        return;
    }
    if (!card) {
        ClearSelection();
        if (PileFromPoint(point) == Stock()) TurnOverWaste();  // pushes no snapshot, no end check
        return;
    }
    PushProvisionalUndo();  // the drop keeps or discards it
    ToggleSelection(card);
    BeginCardDrag(window, card, point, DragLayoutPile);
    CheckGameEnd();
}

void GameDoubleClick(HWND, Card*, LPARAM)
{
    if (!DealOnTable()) NewDeal();
}

void GameRButtonDown(HWND, Card*, LPARAM)
{
}

int GameDropCard(HWND, Card* card, Pile* pile)
{
    if (pile && pile == GetCardPile(card)) {
        // Put back: the card stays selected for a move by pointing.
        DiscardProvisionalUndo();
        LayoutPile(pile, LayoutInPlace);
        return 0;
    }
    ClearSelection();
    if (IsLegalMove(card, pile)) {
        dealState &= ~JustTurned;
        KeepProvisionalUndo(1);  // only the state before this move remains
        LinkCard(card, pile, LinkLayout);
        ShowStockTop();
        CheckGameEnd();
        return 0;
    }
    if (pile) return 1;  // offer the next candidate
    DiscardProvisionalUndo();
    SendCardHome(card);
    return 0;
}

int GameDropRun(HWND, Card*, Pile*)
{
    return 0;  // no run drag is ever started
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
    if (!CanUndo()) return;  // a turn-over is given back only with the move before it
    if (dealState & JustTurned) {
        dealState &= ~(WasteTurned | JustTurned);
        SetStockLabel("O", StockLabelOpen);
    }
    dealState &= ~(EndPending | GameWon);  // the move that ended the game is taken back
    Undo();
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
