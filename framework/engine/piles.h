// Piles and the links between their cards.
//
// A pile holds its cards as a chain from its bottom card (`first`) upwards
// through Card::next, mirrored by Card::prev; every card of the chain carries
// the pile's index in table.piles. Game modules change the contents of their
// piles only through the operations here. None of them fails or reports.
//
// The options word of the link operations: LinkSort sorts the affected piles
// afterwards, LinkLayout lays them out in place afterwards; the pile the cards
// left is handled before the pile they joined.
#pragma once

#include "engine/cards.h"

// Bits of Pile::flags.
constexpr DWORD PileHideCovered = 0x2;      // layout hides cards lying exactly under the next
constexpr DWORD PileFlipBelowSplit = 0x4;   // layout turns over every card below splitCard
constexpr DWORD PileFrame = 0x10;           // outline: thin frame
constexpr DWORD PileSunken = 0x20;          // outline: sunken bevel
constexpr DWORD PileRaised = 0x40;          // outline: raised bevel
constexpr DWORD PileThickFrame = 0x80;      // outline: thick frame

// Bits of the options word.
constexpr int LinkSort = 1;
constexpr int LinkLayout = 2;

// Pile::sortMode, from bottom to top; any other value means unsorted.
constexpr int SortNone = 0;
constexpr int SortRankUp = 1;       // rank value ascending (ace lowest)
constexpr int SortRankDown = 2;     // rank value descending
constexpr int SortSuitUp = 3;       // suit ascending, then rank value ascending
constexpr int SortSuitDown = 4;     // suit descending, then rank value descending

struct Pile {
    int left;             // rectangle in table client pixels
    int top;
    int right;
    int bottom;
    DWORD flags;
    DWORD cardFlags;      // CardVisible, CardPickable, CardFaceDown given by layout
    int sortMode;
    int fanX;             // offset from one card to the next above it
    int fanY;
    int splitFanX;        // offset used from splitCard upwards
    int splitFanY;
    Card* first;          // bottom card, none when empty
    Card* splitCard;      // none, or a card of this pile
    COLORREF frameColour;
    COLORREF shadowColour;
    int dropInsetX;       // how far a dropped card must reach into the pile
    int dropInsetY;
    int fitSlackX;        // how far past right the fan may reach; non-zero compresses
    int fitSlackY;        // how far past bottom the fan may reach; non-zero compresses
};

// Clears the pile record and gives it its rectangle and attributes.
void SetPile(Pile* pile, int left, int top, int right, int bottom, DWORD flags, DWORD cardFlags);

RECT PileRect(const Pile* pile);              // left, top, right, bottom
Pile* GetCardPile(const Card* card);          // none when pileIndex is negative
int GetPileIndex(const Pile* pile);           // -1 for none
Card* GetPileTop(const Pile* pile);           // none when empty
// The highest card below table.dragCard; the top card when the dragged card
// is not in the pile; none when empty. When the bottom card itself is dragged
// it is the answer, so that sorting leaves such a pile alone.
Card* GetPileTopBelowDrag(const Pile* pile);

// Takes the card out of its chain (pile: the card's pile or none). The card's
// pileIndex is left as it was.
void UnlinkCard(Card* card, Pile* pile);
// Puts the card on top of pile (none: into no pile). Onto its own pile: nothing
// at all happens, not even sorting or layout.
void LinkCard(Card* card, Pile* pile, int options);
// LinkCard, target layout of pile, and a glide of the card to its new place.
// Only LinkSort of the options applies (sorts pile after the target layout).
void MoveCard(Card* card, Pile* pile, int options);
// Moves the card with every card above it onto pile, keeping their order.
void LinkRun(Card* card, Pile* pile, int options);
// Moves the card and every card above it onto pile one at a time from the top
// down, reversing their order (turning the waste back into the stock).
void TurnOverRun(Card* card, Pile* pile, int options);
// Moves the card to the top of its own pile; pileIndex and splitCard stay.
void RaiseCard(Card* card, int options);
// Bubble-sorts the part of the pile below the dragged card by its sortMode;
// equal cards keep their order.
void SortPile(Pile* pile);
// Exchanges the card with the card directly above it.
void SwapWithNext(Pile* pile, Card* card);
