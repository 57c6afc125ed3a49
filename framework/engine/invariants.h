// Consistency check of the table's piles and deck, for tests and soak runs:
// every pile's chain from `first` through `next` is mirrored by `prev` and
// visits exactly the deck cards whose pileIndex is that pile's; cards in no
// pile lie in no chain; no card lies in two chains; pileIndex is -1 or a pile;
// splitCard is none or a card of its pile; dragCard is none or a deck card.
// Without a deck every pile must be empty (a stale splitCard is then allowed:
// ReleaseDeck leaves split cards to the game).
#pragma once

// 0 when everything holds; 1 otherwise, with the first fault described in
// report (when report is not none and size is positive).
int CheckTableInvariants(char* report, int size);
