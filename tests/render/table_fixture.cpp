/*
 * Gives each renderer test a table filled in by hand, with bitmaps whose pixels are known in
 * advance. SetUp builds the pictures and points the table at the fixture's own pile, label and
 * card arrays; a test then makes piles, deals to them, and calls CommitFrame when the present
 * positions should count as drawn. Paint draws into a memory bitmap, which At reads back. MakePile
 * has to come before Deal for the same index, because it resets the whole pile record.
 */
#include "table_fixture.h"

#include "render/images.h"

namespace rendertest {

static HBITMAP MakeColourBitmap(HDC screen, COLORREF colour, bool blackCorners)
{
    // Made from the screen DC because a fresh memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kCardWidth, kCardHeight);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, kCardWidth, kCardHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (blackCorners)
        for (int y = 0; y < kCardHeight; ++y)
            for (int x = 0; x < kCardWidth; ++x)
                if (IsCornerPixel(x, y)) SetPixel(dc, x, y, kBlack);
    // The bitmap has to leave this DC before it can be selected into another one.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

static HBITMAP MakeMask(HDC screen)
{
    // One bit per pixel: the corners become 1 (white) and the card's body stays 0.
    HBITMAP bitmap = CreateBitmap(kCardWidth, kCardHeight, 1, 1, NULL);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kCardWidth, kCardHeight, BLACKNESS);
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x)
            if (IsCornerPixel(x, y)) SetPixel(dc, x, y, kWhite);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

void TableFixture::SetUp()
{
    table = Table{};
    screen_ = GetDC(NULL);
    table.drawDC = CreateCompatibleDC(screen_);
    table.sourceDC = CreateCompatibleDC(screen_);
    table.offscreenBitmap = CreateCompatibleBitmap(screen_, kTableWidth, kTableHeight);
    table.maskBitmap = MakeMask(screen_);
    for (int id = 0; id < 52; ++id) table.cardBitmaps[id] = MakeColourBitmap(screen_, FaceColour(id), true);
    table.cardBitmaps[CardBackIndex] = MakeColourBitmap(screen_, kBack, true);
    table.backIndex = CardBackIndex;
    table.cardWidth = kCardWidth;
    table.cardHeight = kCardHeight;
    table.clientRect = {0, 0, kTableWidth, kTableHeight};
    table.backgroundColour = RGB(0, 128, 0);
    table.displayColours = 0xFFFFFFFFu;
    table.stateFlags = MovingOnTop;
    table.speed = 200;
    table.piles = piles_;
    table.pileCount = 0;
    table.labels = labels_;
    table.labelCount = 0;
    // -1 stands for no pile; the zero from initialisation would name pile 0.
    for (Card& card : deck_) card.pileIndex = -1;
    table.cards = deck_;
    table.cardCount = 52;

    window_ = CreateCompatibleDC(screen_);
    windowBitmap_ = CreateCompatibleBitmap(screen_, kTableWidth, kTableHeight);
    windowPrevious_ = SelectObject(window_, windowBitmap_);
    FillWindow(kMarker);
}

void TableFixture::TearDown()
{
    SelectObject(window_, windowPrevious_);
    DeleteObject(windowBitmap_);
    DeleteDC(window_);
    table.cards = NULL;
    table.cardCount = 0;
    FreeCardImages();
    // FreeCardImages frees the texts of the table's labels only; some tests
    // use the fixture's labels without counting them in the table.
    for (Label& label : labels_) SetLabelText(&label, NULL);
    ReleaseDC(NULL, screen_);
    table = Table{};
}

void TableFixture::FillWindow(COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, kTableWidth, kTableHeight};
    FillRect(window_, &all, brush);
    DeleteObject(brush);
}

Pile& TableFixture::MakePile(int index, int left, int top, int right, int bottom, DWORD flags, DWORD cardFlags)
{
    Pile& pile = piles_[index];
    pile = Pile{};
    pile.left = left;
    pile.top = top;
    pile.right = right;
    pile.bottom = bottom;
    pile.flags = flags;
    pile.cardFlags = cardFlags;
    pile.frameColour = RGB(0, 255, 0);
    pile.shadowColour = kBlack;
    // Making pile 2 first raises the count to 3, so piles 0 and 1 then count as empty records.
    if (table.pileCount <= index) table.pileCount = index + 1;
    return pile;
}

void TableFixture::Deal(int pileIndex, std::initializer_list<int> ids)
{
    for (int id : ids) {
        // used_ is not reset between calls, so one test can deal at most 52 cards in all.
        Card* card = &deck_[used_++];
        card->id = id;
        LinkCard(card, &piles_[pileIndex], 0);
    }
    LayoutPile(&piles_[pileIndex], 0);
}

void TableFixture::CommitFrame()
{
    for (Card& card : deck_) {
        // Cleared before the copy below, so that the redraw bits do not get into drawnFlags.
        card.flags &= ~(CardRedrawNew | CardRedrawOld);
        card.drawnFlags = card.flags;
        card.drawnX = card.x;
        card.drawnY = card.y;
    }
    for (Label& label : labels_) label.flags &= ~LabelDirty;
}

void TableFixture::Paint(HRGN region)
{
    PaintTable(window_, region);
    // A clip region left behind would limit later fills, and GetPixel outside it returns
    // CLR_INVALID.
    SelectClipRgn(window_, NULL);
    SelectClipRgn(table.drawDC, NULL);
}

}  // namespace rendertest
