// The one composition path of the table: background, picture, outlines and
// labels (DrawTable), then the cards (DrawCards), off-screen in drawDC and
// copied to the window in one blit. GDI objects live only inside one call.
#include "render/paint.h"

#include "engine/allocation.h"
#include "engine/cards.h"
#include "engine/piles.h"

#include <string.h>

// ---------------------------------------------------------------------------
// Colour schemes

struct SchemeColours {
    COLORREF background, outline;
};

// The position in this list is the value of table.colourScheme, so reordering the rows changes
// what a stored scheme number means. A row left out would leave a black-on-black scheme at the
// end.
static const SchemeColours kSchemes[ColourSchemeCount] = {
    {RGB(0, 128, 0), RGB(0, 255, 0)},        // Green
    {RGB(128, 0, 0), RGB(255, 0, 0)},        // Red
    {RGB(0, 0, 128), RGB(0, 0, 255)},        // Blue
    {RGB(128, 128, 0), RGB(255, 255, 0)},    // Yellow
    {RGB(0, 128, 128), RGB(0, 255, 255)},    // Cyan
    {RGB(128, 0, 128), RGB(255, 0, 255)},    // Magenta
    {RGB(128, 128, 128), RGB(192, 192, 192)},  // Gray
    {RGB(255, 255, 255), RGB(0, 0, 0)},      // Monochrome
};

// Only colour fields change here, and no label is marked dirty. CollectDirtyRegion therefore does
// not notice a new scheme, and the caller has to repaint the whole table.
void ApplyColourScheme(void)
{
    // LoadSettings fills colourScheme from the settings file, so the index is checked before it
    // reaches the array. A bad one leaves the previous colours in force.
    if (table.colourScheme < 0 || table.colourScheme >= ColourSchemeCount) return;
    const SchemeColours& scheme = kSchemes[table.colourScheme];
    table.backgroundColour = scheme.background;
    for (int i = 0; i < table.pileCount; ++i) {
        table.piles[i].frameColour = scheme.outline;
        table.piles[i].shadowColour = RGB(0, 0, 0);
    }
    for (int i = 0; i < table.labelCount; ++i) {
        Label& label = table.labels[i];
        // With both bits set the scheme colours win; with neither, the label keeps the colours its
        // game gave it.
        if (label.flags & LabelSchemeColours) {
            label.textColour = scheme.outline;
            label.backColour = scheme.background;
        } else if (label.flags & LabelInverseColours) {
            label.textColour = scheme.background;
            label.backColour = scheme.outline;
        }
    }
}

// ---------------------------------------------------------------------------
// Composition

void PaintTable(HDC dc, HRGN region)
{
    // The clip on drawDC lets the drawing steps skip what lies outside it, and the clip on dc
    // confines the full-size blit to the same area. SelectClipRgn works on a copy, so the region
    // still belongs to the caller.
    SelectClipRgn(dc, region);
    SelectClipRgn(table.drawDC, region);
    // The bitmap is selected only for the length of the call and must stay selected until the blit
    // to dc is done. Left selected, it could not be deleted at teardown.
    HGDIOBJ previous = SelectObject(table.drawDC, table.offscreenBitmap);
    DrawTable(table.drawDC, table.sourceDC);
    DrawCards(table.drawDC, table.sourceDC);
    // The client rectangle starts at 0,0, so right and bottom serve as width and height, and
    // off-screen coordinates equal window coordinates.
    BitBlt(dc, 0, 0, table.clientRect.right, table.clientRect.bottom, table.drawDC, 0, 0, SRCCOPY);
    SelectObject(table.drawDC, previous);
}

// ---------------------------------------------------------------------------
// Changed areas

void AddRectToRegion(HRGN region, int left, int top, int right, int bottom)
{
    if (!region) return;
    HRGN rect = CreateRectRgn(left, top, right, bottom);
    if (!rect) return;
    // CombineRgn may write into one of its own sources, and it copies the shape, so the temporary
    // region can be deleted at once.
    CombineRgn(region, region, rect, RGN_OR);
    DeleteObject(rect);
}

// The bits whose change alters what a card looks like.
static const DWORD kCardLookBits = CardVisible | CardHighlighted | CardFaceDown;

// Compares the card with its state in the last recorded frame and adds up to two rectangles: where
// it was and where it is. A 71-pixel-wide card drawn at x 10 and now at 15 adds 10 to 81 and 15 to
// 86, so the strip it left is repainted too.
void AddCardDirtyRects(HRGN region, const Card* card)
{
    bool moved = card->x != card->drawnX || card->y != card->drawnY;
    if (card->drawnFlags & CardVisible) {
        // The XOR keeps the bits that differ and the mask drops those that do not show. A card
        // that was hidden since differs in CardVisible, so its old place is repainted without it.
        bool looksDifferent = ((card->flags ^ card->drawnFlags) & kCardLookBits) != 0;
        if ((card->flags & CardRedrawOld) || looksDifferent || moved)
            AddRectToRegion(region, card->drawnX, card->drawnY,
                            card->drawnX + table.cardWidth, card->drawnY + table.cardHeight);
    }
    if (card->flags & CardVisible) {
        // A changed look in the same place is already covered by the old rectangle. A card that
        // appears without having moved has no old rectangle and needs CardRedrawNew.
        if ((card->flags & CardRedrawNew) || moved)
            AddRectToRegion(region, card->x, card->y, card->x + table.cardWidth, card->y + table.cardHeight);
    }
}

void CollectDirtyRegion(HRGN region)
{
    for (int i = 0; i < table.cardCount && table.cards; ++i) AddCardDirtyRects(region, &table.cards[i]);
    for (int i = 0; i < table.labelCount && table.labels; ++i) {
        const Label& label = table.labels[i];
        if (label.flags & LabelDirty)
            AddRectToRegion(region, label.rect.left, label.rect.top, label.rect.right, label.rect.bottom);
    }
}

// ---------------------------------------------------------------------------
// The table under the cards

// The clip box of dc; false when nothing of dc can be drawn.
static bool ReadClipBox(HDC dc, RECT* clip)
{
    // For a clip of several pieces this is the bounding box, so something lying in a gap is still
    // drawn and GDI clips it away.
    if (GetClipBox(dc, clip) == NULLREGION) return false;
    return clip->left < clip->right && clip->top < clip->bottom;
}

// Right and bottom edges are exclusive, so rectangles that only touch do not meet: with a clip
// ending at 100, a card starting at 100 is skipped.
static bool Meets(const RECT& clip, int left, int top, int right, int bottom)
{
    return right > clip.left && left < clip.right && bottom > clip.top && top < clip.bottom;
}

// Draws the picture with the colour of its top-left pixel transparent: a
// monochrome mask of the key colour cuts the picture's shape out of the
// table, and two inverting blits put the picture in while the key-coloured
// parts come back to the table as it was.
static void DrawTablePicture(HDC dc, HDC source, const RECT& clip)
{
    BITMAP picture = {};
    if (!GetObjectA(table.tablePicture, sizeof picture, &picture)) return;
    int width = picture.bmWidth, height = picture.bmHeight;
    if (!Meets(clip, table.pictureX, table.pictureY, table.pictureX + width, table.pictureY + height)) return;

    HDC maskDC = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, NULL);
    // Either creation may fail alone, so each object is released on its own, and the table simply
    // appears without its picture.
    if (!maskDC || !mask) {
        if (mask) DeleteObject(mask);
        if (maskDC) DeleteDC(maskDC);
        return;
    }
    HGDIOBJ previousSource = SelectObject(source, table.tablePicture);
    HGDIOBJ previousMask = SelectObject(maskDC, mask);
    COLORREF key = GetPixel(source, 0, 0);

    // In a blit from colour to monochrome, pixels equal to the source DC's background colour
    // become 1 and the others 0, so the key must be set before the copy.
    COLORREF sourceBack = SetBkColor(source, key);
    BitBlt(maskDC, 0, 0, width, height, source, 0, 0, SRCCOPY);  // key pixels become 1
    SetBkColor(source, sourceBack);

    // In a blit from monochrome to colour, 1 takes the background colour and 0 the text colour.
    // White and black make the AND keep the table under key pixels and blacken the picture's
    // shape.
    COLORREF dcBack = SetBkColor(dc, RGB(255, 255, 255));
    COLORREF dcText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, table.pictureX, table.pictureY, width, height, maskDC, 0, 0, SRCAND);
    BitBlt(dc, table.pictureX, table.pictureY, width, height, source, 0, 0, SRCINVERT);
    // The mask now yields the key colour on key pixels and black elsewhere, which undoes the
    // previous XOR there. For a table value 0x80 and key 0xFF: the AND keeps 0x80, the picture
    // makes it 0x7F, the mask brings back 0x80. A picture value 0x30 goes 0x00, 0x30, 0x30.
    SetBkColor(dc, key);
    BitBlt(dc, table.pictureX, table.pictureY, width, height, maskDC, 0, 0, SRCINVERT);
    SetTextColor(dc, dcText);
    SetBkColor(dc, dcBack);

    // Both bitmaps leave their DCs before the cleanup, because a bitmap still selected into a DC
    // cannot be deleted; the source DC is also needed again for the cards.
    SelectObject(maskDC, previousMask);
    SelectObject(source, previousSource);
    DeleteDC(maskDC);
    DeleteObject(mask);
}

static void FrameWithColour(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

static void DrawThickFrame(HDC dc, const Pile& pile, const RECT& rect)
{
    // PS_INSIDEFRAME keeps all 8 pixels of the line within the rectangle, so the frame does not
    // spill outside the area tested against the clip.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 8, pile.frameColour);
    if (pen) {
        HGDIOBJ previousPen = SelectObject(dc, pen);
        HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        SelectObject(dc, previousBrush);
        SelectObject(dc, previousPen);
        DeleteObject(pen);
    }
    // The shadow is a one-pixel line over the outermost pixels of the thick frame. In the table's
    // own colour it would only make the frame look thinner, so it is left out.
    if (pile.shadowColour != table.backgroundColour) FrameWithColour(dc, rect, pile.shadowColour);
}

// The first pen draws the bottom and right edges, the second the top and left
// edges; the second is drawn last and so owns the top-right and bottom-left
// corner pixels.
static void DrawBevel(HDC dc, const RECT& rect, COLORREF first, COLORREF second)
{
    // The rectangle's right and bottom are exclusive, so the last pixels inside are one less.
    int left = rect.left, top = rect.top, right = rect.right - 1, bottom = rect.bottom - 1;
    HPEN firstPen = CreatePen(PS_SOLID, 0, first);
    HPEN secondPen = CreatePen(PS_SOLID, 0, second);
    HGDIOBJ previousPen = NULL;
    if (firstPen) {
        previousPen = SelectObject(dc, firstPen);
        MoveToEx(dc, left, bottom, NULL);
        LineTo(dc, right, bottom);
        // LineTo does not draw its end point, so the line aims one pixel past the corner: with top
        // at 10 it ends at 9 and the last pixel drawn is 10.
        LineTo(dc, right, top - 1);
    }
    if (secondPen) {
        HGDIOBJ replaced = SelectObject(dc, secondPen);
        // What was replaced is the DC's original pen only if the first pen was never selected;
        // otherwise it is firstPen, which is about to be deleted.
        if (!previousPen) previousPen = replaced;
        MoveToEx(dc, right, top, NULL);
        LineTo(dc, left, top);
        LineTo(dc, left, bottom + 1);
    }
    if (previousPen) SelectObject(dc, previousPen);
    if (firstPen) DeleteObject(firstPen);
    if (secondPen) DeleteObject(secondPen);
}

// The flags are tested in order and the first match wins, so a pile gets one outline style at
// most. Sunken and raised differ only in which colour goes to the bottom and right edges.
static void DrawPileOutline(HDC dc, const Pile& pile)
{
    RECT rect = {pile.left, pile.top, pile.right, pile.bottom};
    if (pile.flags & PileFrame)
        FrameWithColour(dc, rect, pile.frameColour);
    else if (pile.flags & PileThickFrame)
        DrawThickFrame(dc, pile, rect);
    else if (pile.flags & PileSunken)
        DrawBevel(dc, rect, pile.frameColour, pile.shadowColour);
    else if (pile.flags & PileRaised)
        DrawBevel(dc, rect, pile.shadowColour, pile.frameColour);
}

static void DrawLabel(HDC dc, const Label& label)
{
    int previousMode = SetBkMode(dc, (label.flags & LabelOpaque) ? OPAQUE : TRANSPARENT);
    COLORREF previousText = SetTextColor(dc, label.textColour);
    COLORREF previousBack = SetBkColor(dc, label.backColour);
    HFONT font = NULL;
    HGDIOBJ previousFont = NULL;
    // A label without a face name is drawn in whatever font the DC already holds.
    if (label.font.lfFaceName[0]) {
        font = CreateFontIndirectA(&label.font);
        if (font) previousFont = SelectObject(dc, font);
    }
    // DrawTextA takes a rectangle it may modify, so it gets a copy and the label's own stays as
    // placed.
    RECT rect = label.rect;
    DrawTextA(dc, label.text, -1, &rect, label.format);
    if (font) {
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    // DrawCard's mask blits depend on the text and background colours of this DC, so a label must
    // not leave its own behind.
    SetBkColor(dc, previousBack);
    SetTextColor(dc, previousText);
    SetBkMode(dc, previousMode);
}

void DrawTable(HDC dc, HDC source)
{
    RECT clip;
    if (!ReadClipBox(dc, &clip)) return;

    HBRUSH background = CreateSolidBrush(table.backgroundColour);
    if (background) {
        FillRect(dc, &table.clientRect, background);
        DeleteObject(background);
    } else {
        // The off-screen bitmap still holds the previous frame, so the area has to be cleared even
        // without a brush; WHITENESS needs none.
        PatBlt(dc, table.clientRect.left, table.clientRect.top, table.clientRect.right - table.clientRect.left,
               table.clientRect.bottom - table.clientRect.top, WHITENESS);
    }

    if (table.tablePicture) DrawTablePicture(dc, source, clip);

    for (int i = 0; i < table.pileCount; ++i) {
        const Pile& pile = table.piles[i];
        if (Meets(clip, pile.left, pile.top, pile.right, pile.bottom)) DrawPileOutline(dc, pile);
    }

    for (int i = 0; i < table.labelCount && table.labels; ++i) {
        const Label& label = table.labels[i];
        if (label.text && Meets(clip, label.rect.left, label.rect.top, label.rect.right, label.rect.bottom))
            DrawLabel(dc, label);
    }
}

// ---------------------------------------------------------------------------
// The cards

static bool IsMoving(const Card* card)
{
    return card->stepX != 0 || card->stepY != 0;
}

static void DrawCardIfInClip(HDC dc, HDC source, const Card* card, const RECT& clip)
{
    if (Meets(clip, card->x, card->y, card->x + table.cardWidth, card->y + table.cardHeight))
        DrawCard(dc, source, card);
}

void DrawCards(HDC dc, HDC source)
{
    RECT clip;
    if (!ReadClipBox(dc, &clip)) return;

    const Card* drag = table.dragCard;
    // A pressed card that has not moved yet is still painted in its place in the pile, so it does
    // not jump above cards that cover it.
    bool dragInPile = drag && (drag->flags & CardNotYetMoved);
    bool runDrag = (table.stateFlags & RunDragActive) != 0;
    bool movingOnTop = (table.stateFlags & MovingOnTop) != 0;

    // Resting cards, pile by pile.
    for (int i = 0; i < table.pileCount; ++i) {
        // The list order is the painting order: each later card covers the ones before it.
        for (const Card* card = table.piles[i].first; card; card = card->next) {
            if (card == drag && !dragInPile) {
                if (runDrag) break;  // the cards above it travel with the run
                continue;
            }
            // Moving cards are held back for a later pass, so that piles drawn after theirs do not
            // cover them.
            if (movingOnTop && IsMoving(card)) continue;
            DrawCardIfInClip(dc, source, card, clip);
        }
    }

    // Cards in no pile.
    for (int i = 0; i < table.cardCount && table.cards; ++i) {
        const Card* card = &table.cards[i];
        if (card->pileIndex < 0 && card != drag) DrawCardIfInClip(dc, source, card, clip);
    }

    // Moving cards above the resting ones.
    if (movingOnTop) {
        for (int i = 0; i < table.pileCount; ++i) {
            for (const Card* card = table.piles[i].first; card && card != drag; card = card->next)
                if (IsMoving(card)) DrawCardIfInClip(dc, source, card, clip);
        }
    }

    // The card or run under the pointer, on top of everything.
    if (drag && !dragInPile) {
        if (runDrag) {
            // The cards of a run stay linked behind the dragged card, so this walk draws exactly
            // those at which the pile loop broke off.
            for (const Card* card = drag; card; card = card->next) DrawCardIfInClip(dc, source, card, clip);
        } else {
            DrawCardIfInClip(dc, source, drag, clip);
        }
    }
}

// Draws at the card's current position and checks visibility itself, so callers need not. The mask
// blit expects black text and white background in dc, which turn mask 0 into black and 1 into
// white.
void DrawCard(HDC dc, HDC source, const Card* card)
{
    if (!(card->flags & CardVisible)) return;
    int width = table.cardWidth, height = table.cardHeight;

    HGDIOBJ previous = SelectObject(source, table.maskBitmap);
    BitBlt(dc, card->x, card->y, width, height, source, 0, 0, SRCAND);  // card area black, corners kept
    // Faces are indexed by card id, so a face-up card needs an id that is a valid index into
    // cardBitmaps.
    int image = (card->flags & CardFaceDown) ? table.backIndex : card->id;
    SelectObject(source, table.cardBitmaps[image]);
    // The OR puts the image into the blackened area. The table shows through the corners only
    // where the image itself is black there.
    BitBlt(dc, card->x, card->y, width, height, source, 0, 0, SRCPAINT);

    if (card->flags & CardHighlighted) {
        // The mask turns into grey on the card and white in the corners, so the
        // AND darkens the card and leaves the table around the corners alone.
        SelectObject(source, table.maskBitmap);
        // The AND limits each colour channel: white 255 becomes 192, or 128 on a display with
        // fewer than 256 colours, while black stays black.
        COLORREF grey = table.displayColours < 256 ? RGB(128, 128, 128) : RGB(192, 192, 192);
        COLORREF previousBack = SetBkColor(dc, RGB(255, 255, 255));
        COLORREF previousText = SetTextColor(dc, grey);
        BitBlt(dc, card->x, card->y, width, height, source, 0, 0, SRCAND);
        SetTextColor(dc, previousText);
        SetBkColor(dc, previousBack);
    }
    // One restore is enough for all the selections above, since previous was saved before the
    // first; no card bitmap stays selected.
    SelectObject(source, previous);
}

// ---------------------------------------------------------------------------
// Labels

void SetLabelText(Label* label, const char* text)
{
    // The copy is made before the old text goes, so a label may be given its
    // own text back.
    char* copy = NULL;
    // NULL and an empty string both end as a NULL text, which DrawTable skips. A failed allocation
    // ends the same way, with the old text gone.
    if (text && text[0]) {
        size_t size = strlen(text) + 1;
        copy = (char*)AllocateBlock(size);
        if (copy) memcpy(copy, text, size);
    }
    FreeBlock(label->text);
    label->text = copy;
    // The flag is set even when the text is unchanged; the next CollectDirtyRegion then adds the
    // label's rectangle.
    label->flags |= LabelDirty;
}

// The pile's rectangle is copied, so the label does not follow a pile that is moved later; it has
// to be placed again.
void PlaceLabel(Label* label, const Pile* pile, int fontHeight, int fontWeight, DWORD flags)
{
    label->rect = PileRect(pile);
    label->font = LOGFONTA{};
    label->font.lfHeight = fontHeight;
    label->font.lfWeight = fontWeight;
    // The non-empty face name is what makes DrawLabel create this font at all.
    strcpy(label->font.lfFaceName, "Arial");
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX makes an ampersand appear
    // as itself.
    label->format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
    // The flags are replaced, not added to: a pending LabelDirty is lost unless the caller passes
    // it again.
    label->flags = flags;
}
