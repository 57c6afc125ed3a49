// Undo history: a stack of byte copies of the deck and pile arrays.
//
// Links inside the copies stay valid because the deck and the piles keep their
// addresses for the whole deal, and their counts do not change while a deal
// is in progress; the game clears the history at every new deal. Running out
// of memory drops the snapshot being taken and leaves the history as it was.
#pragma once

#include "engine/cards.h"

struct UndoSnapshot {
    UndoSnapshot* older;   // pushed before this one; none for the oldest
    UndoSnapshot* newer;   // pushed after this one; none for the newest
    void* cardsCopy;       // table.cardCount Card records, owned
    void* pilesCopy;       // table.pileCount Pile records, owned
};

extern UndoSnapshot* undoTop;   // the newest entry, none when empty

// Stores the table as the newest entry; with replaceNewest the newest entry
// is removed first.
void PushUndo(int replaceNewest);
int CanUndo();            // 1 when the history holds an entry
// Copies the newest entry back over the deck and the piles, re-applies the
// colour scheme to the restored piles and removes the entry. No repaint.
void Undo();
void PopUndo();           // removes the newest entry without restoring it
void DropOldestUndo();    // removes the oldest entry when there are two or more
void ClearUndo();

// The provisional step a press takes before a drag: the drop keeps it as the
// move's step or discards it when the card goes back. The history remembers
// whether the press could store its entry, so that a press whose snapshot ran
// out of memory never discards the step of the move before.
void PushProvisionalUndo();
// The card went back to its place: removes the press's entry, and only that.
void DiscardProvisionalUndo();
// The drop was a move: the press's entry is the move's step. With onlyStep
// (one level of undo) it becomes the only one; when the press stored none the
// history is emptied, as a failed PushUndo (1) leaves it, so that Undo never
// takes back more than the last move.
void KeepProvisionalUndo(int onlyStep);

// The renderer owns ApplyColourScheme; Undo calls it through this hook, which
// the renderer points at ApplyColourScheme before the first game is dealt.
// While it is none, Undo restores the piles with the colours they were saved with.
extern void (*ApplyColourSchemeHook)();
