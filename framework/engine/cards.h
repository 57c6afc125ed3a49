// Cards, the deck and the one global table record.
//
// A card is known by its id 0..51: suit = id / 13 (diamonds, hearts, clubs,
// spades), face = id mod 13 (two ... ace). The table record `table` holds the
// whole shared state of the table: the engine, the renderer, the shell and the
// game module all work on it directly. The game module owns the storage of the
// deck, the piles and the labels and points `table` at them; the engine never
// frees them. `Label` is the renderer's record (render/paint.h); the table only
// refers to the game's array of them.
//
// Records keep their fields in this order: other code and the undo history
// copy them as bytes, so nothing may be inserted or reordered.
#pragma once

#include <windef.h>

struct Pile;
struct Label;

// Bits of Card::flags (Card::drawnFlags holds the same bits as last drawn).
constexpr DWORD CardVisible = 0x1;        // drawn at all
constexpr DWORD CardHighlighted = 0x2;    // drawn shaded (selected)
constexpr DWORD CardPickable = 0x4;       // can be found under the pointer
constexpr DWORD CardFaceDown = 0x8;       // the back is drawn instead of the face
constexpr DWORD CardRedrawNew = 0x10;     // repaint the card's new place next frame
constexpr DWORD CardRedrawOld = 0x20;     // repaint the card's last drawn place next frame
constexpr DWORD CardArriving = 0x40;      // settle its pile when the motion ends
constexpr DWORD CardNotYetMoved = 0x80;   // dragged but still drawn in its pile
constexpr DWORD CardMarked = 0x8000;      // Old Harbor's column move; the engine ignores it

struct Card {
    int id;              // 0..51
    DWORD drawnFlags;    // flags as last drawn (animation step)
    DWORD flags;
    int drawnX;          // x as last drawn
    int drawnY;          // y as last drawn
    int x;               // current top-left corner, table client pixels
    int y;
    int targetX;         // where a glide ends; a drag keeps the home here
    int targetY;
    int stepX;           // pixels per animation tick; both 0 = at rest
    int stepY;
    Card* prev;          // the card directly below, none for the bottom card
    Card* next;          // the card directly above, none for the top card
    int pileIndex;       // index in table.piles, -1 when in no pile
};

// Bits of Table::stateFlags.
constexpr DWORD RunDragActive = 0x1;    // a run is being dragged
constexpr DWORD MotionsRunning = 0x2;   // some card has a non-zero step
constexpr DWORD MovingOnTop = 0x8;      // moving cards are drawn above resting ones
constexpr DWORD ShowStateMask = 0xff00; // non-zero while the idle card show runs
constexpr DWORD ShowRunning = 0x100;    // the one show state used

struct Table {
    int speed;                  // largest step per tick; 200 = cards jump
    DWORD optionFlags;          // game options from the settings file
    DWORD stateFlags;
    RECT screenArea;            // usable screen area
    RECT clientRect;            // the table window's client rectangle
    int colourScheme;           // 0..7
    COLORREF backgroundColour;
    HDC drawDC;                 // the table is composed here
    HDC sourceDC;               // bitmaps are selected here to be copied
    HBITMAP offscreenBitmap;
    HBITMAP tablePicture;       // optional decorative picture
    int pictureX;
    int pictureY;
    UINT timerId;               // animation timer, 0 when none
    UINT timerPeriod;           // milliseconds
    HBITMAP maskBitmap;         // card outline mask
    HBITMAP cardBitmaps[53];    // the faces by id, then the back
    int backIndex;              // entry of cardBitmaps drawn for face-down cards
    int cardWidth;
    int cardHeight;
    int cardCount;              // records in cards; 0 without a deck
    Card* cards;                // the deck; none when nothing is dealt
    int pileCount;
    Pile* piles;
    Card* dragCard;             // the card under the pointer, none when no drag
    int lastPointerX;           // pointer at the last drag step
    int lastPointerY;
    DWORD displayColours;       // colour count of the display
    Label* labels;              // none in games without labels
    int labelCount;
};

// The one table of the program. Cleared to zero when the table window is
// created; the renderer then sets its defaults.
extern Table table;

// Card identity, the one the engine's sorting and every game's rules use.
int CardSuit(const Card* card);       // 0 diamonds, 1 hearts, 2 clubs, 3 spades
int CardRankValue(const Card* card);  // ace 0, two 1, ... king 12
int CardIsRed(const Card* card);      // 1 for diamonds and hearts

// Rank values by name.
enum { RankAce = 0, RankTwo = 1, RankTen = 9, RankJack = 10, RankQueen = 11, RankKing = 12 };

// Turns the first count records of storage into a fresh, unshuffled deck
// (ids 0, 1, ... 51, 0, ...; flags = initialFlags) lying on pile, and makes it
// the table's deck. Every other pile is emptied; splitCard is left to the game.
void CreateDeck(Card* storage, int count, DWORD initialFlags, Pile* pile);

// Chains the deck's records in array order into pile (none: into no pile),
// marks them for redrawing, empties every pile and lays pile out in place.
void StackDeck(Pile* pile);

// Deals the deck's records new ids in random order; nothing else changes. When
// the shuffle's pool cannot be allocated the deck is left in unshuffled order.
void ShuffleDeck();

// Empties every pile and detaches the deck (nothing is freed).
void ReleaseDeck();

// Stores the window's client rectangle in table.clientRect. The engine reads
// the rectangle through GetClientRectHook, which the renderer points at the
// platform's GetClientRect before its first call; without the hook, or when
// the query fails, clientRect keeps its value.
void UpdateClientRect(HWND window);
extern BOOL (WINAPI* GetClientRectHook)(HWND window, LPRECT rect);
