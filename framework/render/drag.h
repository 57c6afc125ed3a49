// Picking cards up with the mouse and carrying them.
//
// A game's press hook starts a drag with BeginCardDrag or BeginRunDrag; the
// table window passes every later pointer move and the release to the
// matching Drag...Move and End...Drag. The end functions clear the drag state
// first and then offer the piles the dropped cards overlap, best first, to the
// game's GameDropCard or GameDropRun hook until it answers 0; the last offer
// after every refusal is none, on which the game sends the cards home (their
// home is kept in targetX, targetY from the start of the drag).
//
// Points are packed as a mouse message's lParam: signed 16-bit client x in the
// low half and y in the high half.
#pragma once

#include <windows.h>

struct Card;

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
