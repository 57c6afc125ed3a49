// The table's consistency check. Chains are walked with a step limit so that
// a cycle is reported instead of hanging the test that runs into it.
#include "engine/invariants.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/piles.h"

// Returns 1 even without a report buffer, so that a check can report and fail in one return
// statement. Text longer than the buffer is cut off.
static int Fault(char* report, int size, const char* format, ...)
{
    if (report && size > 0) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(report, static_cast<size_t>(size), format, args);
        va_end(args);
    }
    return 1;
}

// Compares addresses only and never reads through the pointer, so even a stray card pointer can be
// tested. The answer is -1 for none or for a card outside the deck.
static int DeckIndex(const Card* card)
{
    if (!table.cards || !card) return -1;
    for (int i = 0; i < table.cardCount; ++i)
        if (&table.cards[i] == card) return i;
    return -1;
}

int CheckTableInvariants(char* report, int size)
{
    if (report && size > 0) report[0] = '\0';
    // These checks come first because the code below relies on them: cardCount sizes a vector,
    // where a negative value would turn into a huge size, and the piles are indexed up to
    // pileCount.
    if (table.cardCount < 0) return Fault(report, size, "cardCount %d is negative", table.cardCount);
    if (!table.cards && table.cardCount != 0)
        return Fault(report, size, "no deck but cardCount %d", table.cardCount);
    if (table.pileCount > 0 && !table.piles)
        return Fault(report, size, "pileCount %d without piles", table.pileCount);

    int cardCount = table.cards ? table.cardCount : 0;
    // Which pile's chain each deck card was found in, -1 for none yet.
    std::vector<int> foundIn(static_cast<size_t>(cardCount), -1);

    for (int p = 0; p < table.pileCount; ++p) {
        const Pile* pile = &table.piles[p];
        if (!table.cards) {
            if (pile->first) return Fault(report, size, "pile %d holds cards but there is no deck", p);
            continue;
        }
        const Card* below = nullptr;
        int steps = 0;
        for (const Card* c = pile->first; c; below = c, c = c->next) {
            // Membership is checked before any field of c is read; a pointer from outside the deck
            // ends the check here.
            int i = DeckIndex(c);
            if (i < 0) return Fault(report, size, "pile %d holds a card outside the deck", p);
            // A chain without repeats has at most cardCount cards, so one step more proves a
            // cycle.
            if (++steps > cardCount) return Fault(report, size, "pile %d's chain runs in a circle", p);
            if (c->prev != below)
                return Fault(report, size, "pile %d: card %d's prev does not mirror next", p, i);
            if (foundIn[static_cast<size_t>(i)] >= 0)
                return Fault(report, size, "card %d lies in piles %d and %d", i, foundIn[static_cast<size_t>(i)], p);
            foundIn[static_cast<size_t>(i)] = p;
            if (c->pileIndex != p)
                return Fault(report, size, "card %d in pile %d's chain has pileIndex %d", i, p, c->pileIndex);
        }
        // This has to follow the walk, which has just filled foundIn for pile p; a split card
        // lying in another pile or in none fails here.
        if (pile->splitCard) {
            int i = DeckIndex(pile->splitCard);
            if (i < 0 || foundIn[static_cast<size_t>(i)] != p)
                return Fault(report, size, "pile %d's splitCard is not a card of the pile", p);
        }
    }

    // The walk proved that each chained card names its pile; this pass proves the converse. A card
    // with pileIndex 2 that no chain reached still has -1 in foundIn and is reported.
    for (int i = 0; i < cardCount; ++i) {
        const Card* c = &table.cards[i];
        if (c->pileIndex < -1 || c->pileIndex >= table.pileCount)
            return Fault(report, size, "card %d has pileIndex %d", i, c->pileIndex);
        if (c->pileIndex >= 0 && foundIn[static_cast<size_t>(i)] != c->pileIndex)
            return Fault(report, size, "card %d has pileIndex %d but is not in its chain", i, c->pileIndex);
    }

    // The dragged card may lie in any pile or in none, but without a deck any drag card is a
    // fault.
    if (table.dragCard && DeckIndex(table.dragCard) < 0)
        return Fault(report, size, "dragCard is not a card of the deck");
    return 0;
}
