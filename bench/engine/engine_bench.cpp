// The engine's per-move work: layout runs after every single card move, a
// snapshot is taken before every move, and a drop ranks every pile.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/engine.h"

namespace {

Card deck[52];
Pile piles[15];

// Fifteen piles in a row; pile 1 is a fanned column holding the whole deck,
// squeezed into its rectangle.
void BuildTable()
{
    std::memset(&table, 0, sizeof table);
    std::memset(piles, 0, sizeof piles);
    table.cardWidth = 72;
    table.cardHeight = 100;
    table.speed = 200;
    table.piles = piles;
    table.pileCount = 15;
    for (int i = 0; i < 15; ++i) {
        piles[i] = Pile{};
        piles[i].left = i * 80;
        piles[i].top = 0;
        piles[i].right = i * 80 + 76;
        piles[i].bottom = 104;
        piles[i].cardFlags = CardVisible | CardPickable;
        piles[i].flags = PileHideCovered;
    }
    piles[1].fanY = 20;
    piles[1].bottom = 400;
    piles[1].fitSlackY = 20;
    CreateDeck(deck, 52, 0, &piles[1]);
}

void LayoutOfACompressedColumn(benchmark::State& state)
{
    BuildTable();
    int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LayoutPile(&piles[1], mode);
        benchmark::DoNotOptimize(deck[51].y);
    }
}
BENCHMARK(LayoutOfACompressedColumn)->Arg(LayoutInPlace)->Arg(LayoutTargets);

void SnapshotAndUndo(benchmark::State& state)
{
    BuildTable();
    for (auto _ : state) {
        PushUndo(0);
        Undo();
    }
    ClearUndo();
}
BENCHMARK(SnapshotAndUndo);

void DropOrderOverEveryPile(benchmark::State& state)
{
    BuildTable();
    Card* card = &deck[51];
    card->x = 7 * 80 - 30;
    card->y = 20;
    for (auto _ : state) {
        int offered = 0;
        for (Pile* p = FindDropPile(card); p; p = FindNextDropPile(p, card)) ++offered;
        benchmark::DoNotOptimize(offered);
    }
}
BENCHMARK(DropOrderOverEveryPile);

void MoveCardBetweenPiles(benchmark::State& state)
{
    BuildTable();
    for (auto _ : state) {
        Card* top = GetPileTop(&piles[1]);
        LinkCard(top, &piles[2], LinkLayout);
        LinkCard(top, &piles[1], LinkLayout);
    }
}
BENCHMARK(MoveCardBetweenPiles);

}  // namespace
