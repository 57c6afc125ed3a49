// Table painting, colour schemes and text labels.
//
// Everything on the table is composed off-screen in the Table's drawDC, clipped
// to the region that needs it, and copied to the window in one blit:
// background, the optional table picture, pile outlines, labels, then the
// cards (resting cards pile by pile, free cards, moving cards, the dragged
// card or run on top). PaintTable serves paint requests; the animation tick
// (animate.h) runs the same composition every frame with the region that
// CollectDirtyRegion gathers from what changed since the last frame. Painting
// itself never changes the drawn state of a card or a label; it is recorded
// after a frame, by the tick and by the table window's repaint once it covered
// everything that changed (CommitDrawnFrame, animate.h).
#pragma once

#include <windows.h>

struct Card;
struct Pile;

// A text drawn on the table under the cards. Games fill the fields when they
// build their table and change the text only through SetLabelText, which owns
// the heap copy in text.
struct Label {
    char* text;           // NUL-terminated, owned by the label; none: not drawn
    RECT rect;            // where the text goes; also what a change repaints
    DWORD flags;          // Label... bits below
    LOGFONTA font;        // used only when its face name is not empty
    COLORREF textColour;
    COLORREF backColour;  // behind the text when LabelOpaque
    UINT format;          // DrawText format
};

enum {
    LabelDirty = 0x1,           // repaint on the next frame
    LabelOpaque = 0x2,          // opaque background in backColour
    LabelSchemeColours = 0x4,   // outline colour on the table colour
    LabelInverseColours = 0x8,  // table colour on the outline colour
};

enum { ColourSchemeCount = 8 };  // Green, Red, Blue, Yellow, Cyan, Magenta, Gray, Monochrome

// Recolours the table from the Table's colourScheme: background, every pile's
// outline colours and the scheme-coloured labels. An index outside 0..7
// changes nothing. Does not repaint.
void ApplyColourScheme(void);

// Composes the table clipped to region (none: everything) and copies it to dc.
// Leaves region selected as the clipping region of dc and of drawDC.
void PaintTable(HDC dc, HRGN region);

// Adds to region every card and label rectangle that changed since the last
// frame (AddCardDirtyRects for each card, then the dirty labels).
void CollectDirtyRegion(HRGN region);
void AddCardDirtyRects(HRGN region, const Card* card);
// Unites the rectangle into region; a rectangle whose region cannot be made
// is dropped.
void AddRectToRegion(HRGN region, int left, int top, int right, int bottom);

// The composition steps; dc is always the Table's drawDC and source its
// sourceDC, which holds the bitmap being copied.
void DrawTable(HDC dc, HDC source);
void DrawCards(HDC dc, HDC source);
void DrawCard(HDC dc, HDC source, const Card* card);

// Replaces the label's text by a copy of text (none or "" leave it without
// text) and marks the label dirty.
void SetLabelText(Label* label, const char* text);

// Lays the label over the pile in the games' one label style: the pile's
// rectangle, Arial of the given height and weight (every other font field 0),
// centred on one line (DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP |
// DT_NOPREFIX), and flags as given. The text and the colours are the caller's.
void PlaceLabel(Label* label, const Pile* pile, int fontHeight, int fontWeight, DWORD flags);
