// Hit testing and the drop order. The drop order is walked without sorting:
// each step picks the best pile that ranks strictly after the previous one.
#include "engine/hittest.h"

static int Min(int a, int b) { return a < b ? a : b; }
static int Max(int a, int b) { return a > b ? a : b; }

// Overlap width plus overlap height: the sum, not the area.
static int Score(const Card* card, const Pile* pile)
{
    // Both spans count alike: a strip 70 wide and 5 high scores 75 and outranks a 35 by 35 corner
    // at 70, though its area is smaller.
    int w = Min(pile->right, card->x + table.cardWidth) - Max(card->x, pile->left);
    int h = Min(pile->bottom, card->y + table.cardHeight) - Max(card->y, pile->top);
    return w + h;
}

Pile* PileFromPoint(LPARAM point)
{
    // The casts to short keep the sign: a half of 0xFFFF becomes -1, just outside the client area,
    // not 65535.
    int x = static_cast<short>(LOWORD(point));
    int y = static_cast<short>(HIWORD(point));
    for (int i = 0; i < table.pileCount; ++i) {
        Pile* p = &table.piles[i];
        if (p->left <= x && x <= p->right && p->top <= y && y <= p->bottom) return p;
    }
    return nullptr;
}

int CardOverlapsPile(const Card* card, const Pile* pile)
{
    // With left 100, right 200, an inset of 10 and a card 70 wide, x from 40 to 190 passes across.
    return pile->left + pile->dropInsetX <= card->x + table.cardWidth &&
           pile->right - pile->dropInsetX >= card->x &&
           pile->top + pile->dropInsetY <= card->y + table.cardHeight &&
           pile->bottom - pile->dropInsetY >= card->y;
}

Pile* FindDropPile(const Card* card)
{
    Pile* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < table.pileCount; ++i) {
        Pile* p = &table.piles[i];
        if (!CardOverlapsPile(card, p)) continue;
        int score = Score(card, p);
        // A score can be 0 when edges merely touch, so the first candidate is taken whatever it
        // scores; the strict comparison leaves ties to the earlier pile.
        if (!best || score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    return best;
}

// Scores are computed afresh on each call, so the card and the piles must stay put during a walk.
// With scores 50, 70, 50 the order is pile 1, 0, 2: after pile 0, pile 1 is skipped as higher and
// pile 2 ties but comes later.
Pile* FindNextDropPile(const Pile* previous, const Card* card)
{
    if (!previous) return nullptr;
    int s = Score(card, previous);
    int previousIndex = GetPileIndex(previous);
    Pile* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < table.pileCount; ++i) {
        Pile* p = &table.piles[i];
        if (p == previous || !CardOverlapsPile(card, p)) continue;
        int score = Score(card, p);
        if (score > s || (score == s && i < previousIndex)) continue;   // ranked before previous
        if (!best || score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    return best;
}
