// Cards, the deck's life on the table, and the table record itself.
#include "engine/cards.h"

#include <cstring>

#include "engine/allocation.h"
#include "engine/layout.h"
#include "engine/piles.h"
#include "engine/random.h"

Table table;
BOOL (WINAPI* GetClientRectHook)(HWND window, LPRECT rect) = nullptr;

int CardSuit(const Card* card)
{
    return card->id / 13;
}

int CardRankValue(const Card* card)
{
    // Ids start each suit at the two and end it at the ace, so the face is shifted by one and
    // wrapped: id 0 gives 1, id 11 gives 12, id 12 gives 13 % 13 = 0.
    return (card->id % 13 + 1) % 13;
}

int CardIsRed(const Card* card)
{
    return CardSuit(card) < 2;
}

void CreateDeck(Card* storage, int count, DWORD initialFlags, Pile* pile)
{
    // A negative count would become a huge size_t in the memset below.
    if (count < 0) count = 0;
    std::memset(storage, 0, sizeof(Card) * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        storage[i].id = i % 52;
        storage[i].flags = initialFlags;
    }
    table.cards = storage;
    table.cardCount = count;
    StackDeck(pile);
}

void StackDeck(Pile* pile)
{
    int index = GetPileIndex(pile);
    Card* cards = table.cards;
    int count = table.cards ? table.cardCount : 0;
    for (int i = 0; i < count; ++i) {
        cards[i].prev = i > 0 ? &cards[i - 1] : nullptr;
        cards[i].next = i + 1 < count ? &cards[i + 1] : nullptr;
        cards[i].pileIndex = index;
        cards[i].flags |= CardRedrawNew;
    }
    // Emptied before pile takes the chain, since pile may itself be one of these and would lose
    // its new first card again.
    for (int p = 0; p < table.pileCount; ++p)
        table.piles[p].first = nullptr;   // splitCard is the game's to reset
    if (pile && count > 0) {
        pile->first = &cards[0];
        LayoutPile(pile, LayoutInPlace);
    }
}

void ShuffleDeck()
{
    int n = table.cards ? table.cardCount : 0;
    int* pool = static_cast<int*>(AllocateBlock(sizeof(int) * static_cast<size_t>(n)));
    if (!pool) {
        for (int i = 0; i < n; ++i) table.cards[i].id = i % 52;
        return;
    }
    for (int i = 0; i < n; ++i) pool[i] = i % 52;
    int left = n;
    for (int i = 0; i < table.cardCount; ++i) {
        int r = left > 0 ? RandomValue() % left : 0;
        table.cards[i].id = pool[r];
        // The last unused id fills the hole, so the first left - 1 entries are again exactly the
        // ids not yet dealt: from 0 1 2 3 with r = 1, card 0 gets 1 and the pool becomes 0 3 2.
        pool[r] = pool[left - 1];
        --left;
    }
    FreeBlock(pool);
}

void ReleaseDeck()
{
    for (int p = 0; p < table.pileCount; ++p)
        table.piles[p].first = nullptr;
    table.cards = nullptr;
    table.cardCount = 0;
}

void UpdateClientRect(HWND window)
{
    RECT rect;
    if (GetClientRectHook && GetClientRectHook(window, &rect)) table.clientRect = rect;
}
