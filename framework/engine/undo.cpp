// The undo history. Every entry and its two blocks are allocated by PushUndo
// alone and freed by PopUndo or DropOldestUndo alone, so each is freed once.
#include "engine/undo.h"

#include <cstring>

#include "engine/allocation.h"
#include "engine/piles.h"

UndoSnapshot* undoTop = nullptr;
void (*ApplyColourSchemeHook)() = nullptr;

static UndoSnapshot* provisional = nullptr;   // the press's entry while it lives; none

static size_t CardsBytes() { return sizeof(Card) * static_cast<size_t>(table.cardCount > 0 ? table.cardCount : 0); }
static size_t PilesBytes() { return sizeof(Pile) * static_cast<size_t>(table.pileCount > 0 ? table.pileCount : 0); }

void PushUndo(int replaceNewest)
{
    if (replaceNewest) PopUndo();
    UndoSnapshot* entry = static_cast<UndoSnapshot*>(AllocateBlock(sizeof(UndoSnapshot)));
    if (!entry) return;   // the history keeps what it had
    std::memset(entry, 0, sizeof(UndoSnapshot));
    if (undoTop) {
        entry->older = undoTop;
        undoTop->newer = entry;
    }
    undoTop = entry;

    entry->cardsCopy = AllocateBlock(CardsBytes());
    if (!entry->cardsCopy) {
        PopUndo();   // the half-built entry goes again
        return;
    }
    if (table.cards) std::memcpy(entry->cardsCopy, table.cards, CardsBytes());

    entry->pilesCopy = AllocateBlock(PilesBytes());
    if (!entry->pilesCopy) {
        PopUndo();
        return;
    }
    if (table.piles) std::memcpy(entry->pilesCopy, table.piles, PilesBytes());
}

int CanUndo()
{
    return undoTop != nullptr;
}

void Undo()
{
    if (!undoTop) return;
    if (table.cards) std::memcpy(table.cards, undoTop->cardsCopy, CardsBytes());
    if (table.piles) std::memcpy(table.piles, undoTop->pilesCopy, PilesBytes());
    if (ApplyColourSchemeHook) ApplyColourSchemeHook();   // the restored piles carry old colours
    PopUndo();
}

void PopUndo()
{
    UndoSnapshot* entry = undoTop;
    if (!entry) return;
    FreeBlock(entry->cardsCopy);
    FreeBlock(entry->pilesCopy);
    if (entry == provisional) provisional = nullptr;
    undoTop = entry->older;
    if (undoTop) undoTop->newer = nullptr;
    FreeBlock(entry);
}

void DropOldestUndo()
{
    UndoSnapshot* oldest = undoTop;
    if (!oldest) return;
    while (oldest->older) oldest = oldest->older;
    if (!oldest->newer) return;   // the only entry stays
    oldest->newer->older = nullptr;
    FreeBlock(oldest->cardsCopy);
    FreeBlock(oldest->pilesCopy);
    if (oldest == provisional) provisional = nullptr;
    FreeBlock(oldest);
}

void ClearUndo()
{
    while (undoTop) PopUndo();
}

void PushProvisionalUndo()
{
    UndoSnapshot* before = undoTop;
    PushUndo(0);
    provisional = undoTop != before ? undoTop : nullptr;
}

void DiscardProvisionalUndo()
{
    if (provisional && provisional == undoTop) PopUndo();
    provisional = nullptr;
}

void KeepProvisionalUndo(int onlyStep)
{
    if (onlyStep) {
        if (provisional)
            DropOldestUndo();
        else
            ClearUndo();
    }
    provisional = nullptr;
}
