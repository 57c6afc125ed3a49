/*
 * Drives the table for the tests in two ways. Drag and DealNewGame act as a player would, with
 * pointer events and counted ticks. Arrange instead relinks lanternDeck and lanternPiles directly,
 * then has the engine lay out and repaint, so the window and the card lists agree before play goes
 * on. It looks cards up by name, and the tests call it after DealNewGame.
 */
#include "program.h"

#include "engine/layout.h"
#include "shell/main.h"

void LanternProgram::Drag(const Card* card, int toX, int toY)
{
    POINT from = {card->x + table.cardWidth / 2, card->y + table.cardHeight / 2};
    GameProgram::Drag(from, POINT{toX, toY}, 3);
}

void LanternProgram::DealNewGame()
{
    DoubleClick(table.clientRect.right - 250, 450);  // clear of every pile and of the picture
    ASSERT_TRUE(dealState & DealStarters);
    // Twelve ticks bound the wait, so a deal that never finishes fails the last assertion instead
    // of looping on.
    for (int tick = 0; tick < 12 && (dealState & DealStarters); ++tick) Tick();
    while (table.stateFlags & MotionsRunning) Tick();
    ASSERT_FALSE(dealState & DealStarters);
}

static void Place(const std::vector<const char*>& names, Pile* pile)
{
    for (const char* name : names) LinkCard(LanternTest::C(name), pile, 0);
}

void LanternProgram::Arrange(const Position& position)
{
    for (Pile& pile : lanternPiles) {
        pile.first = nullptr;
        pile.splitCard = nullptr;
    }
    for (Card& card : lanternDeck) {
        card.prev = card.next = nullptr;
        card.pileIndex = -1;
        card.flags = 0;  // out of play: not drawn
        card.stepX = card.stepY = 0;
    }
    std::vector<const char*> named(position.stock);
    named.insert(named.end(), position.waste.begin(), position.waste.end());
    for (const auto& cards : position.foundations) named.insert(named.end(), cards.begin(), cards.end());
    if (position.restOn >= 0) {
        Pile* rest = &lanternPiles[position.restOn];
        // The unnamed cards are linked before the named ones, so they end up beneath them in the
        // rest pile.
        for (Card& card : lanternDeck) {
            bool isNamed = false;
            for (const char* name : named) isNamed = isNamed || LanternTest::C(name) == &card;
            if (!isNamed) LinkCard(&card, rest, 0);
        }
    }
    Place(position.stock, Stock());
    Place(position.waste, Waste());
    for (size_t n = 0; n < position.foundations.size(); ++n) Place(position.foundations[n], Foundation((int)n));
    for (Pile& pile : lanternPiles) LayoutPile(&pile, LayoutInPlace);
    ShowStockTop();
    if (position.wasteTurned) {
        dealState |= WasteTurned;
        SetStockLabel("X", StockLabelClosed);
    }
    InvalidateRect(window, NULL, FALSE);
    Tick();
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_EQ(LanternTest::Invariants(), "");
}

int LanternProgram::CountColour(const RECT& rect, COLORREF colour)
{
    HDC dc = GetDC(window);
    int count = 0;
    for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
        for (int x = rect.left + 3; x < rect.right - 3; ++x) count += GetPixel(dc, x, y) == colour;
    ReleaseDC(window, dc);
    return count;
}
