// Picking cards up with the mouse and carrying them.
//
// A game's press hook starts a drag with BeginCardDrag or BeginRunDrag; the
// table window passes every later pointer move and the release to the
// matching Drag...Move and End...Drag. The end functions clear the drag state
// first and then offer the piles the dropped cards overlap, best first, to the
// game's GameDropCard or GameDropRun hook until it answers 0; the last offer
// after every refusal is none, on which the game sends the cards home (their
// home is kept in targetX, targetY from the start of the drag). The two drop
// hooks belong to the game contract (shell/game.h) and are declared here, where
// they are called, so that the renderer needs nothing of the shell.
//
// Points are packed as a mouse message's lParam: signed 16-bit client x in the
// low half and y in the high half.
#pragma once

#include <windows.h>

struct Card;
struct Pile;

enum {
    DragSortPile = 0x1,    // sort the card's pile when the drag starts
    DragLayoutPile = 0x2,  // lay the card's pile out again at once
    DragInPlace = 0x4,     // single card only: not raised, drawn in its pile until it moves
};

// The card to pick up at point: the upper card of the later pile wins; moving
// and unpickable cards and cards in no pile are never found.
Card* CardFromPoint(LPARAM point);

void BeginCardDrag(HWND window, Card* card, LPARAM point, int mode);
void DragCardMove(HWND window, LPARAM point);
void EndCardDrag(HWND window, LPARAM point);

// A run is a card with every card above it in its pile; card is its bottom.
void BeginRunDrag(HWND window, Card* card, LPARAM point, int mode);
void DragRunMove(HWND window, LPARAM point);
void EndRunDrag(HWND window, LPARAM point);

// ---- Hooks, defined by the game module (the rest are in shell/game.h) ----

// Called by EndCardDrag / EndRunDrag once per candidate pile, best first, and
// after the last refusal once more with none. Nonzero asks for the next
// candidate; 0 ends the drop. For a run, card is its bottom card.
int GameDropCard(HWND table, Card* card, Pile* pile);
int GameDropRun(HWND table, Card* card, Pile* pile);

// ---- What every game does with a drag ----

// A drop that no pile took: the card, or every card of the run from card up,
// glides back to the home its drag started from.
void SendCardHome(Card* card);
void SendRunHome(Card* card);

// The pointer shape of a move by pointing, for the game's GameSetCursor: with
// a selected card, the pile at point becomes targetPile and the up-arrow shows
// when mayMove (selectedCard, that pile) holds; otherwise targetPile is none
// and the normal arrow shows. Always 1: the shape was set.
int SetPointingCursor(LPARAM point, bool (*mayMove)(const Card* card, const Pile* pile));
