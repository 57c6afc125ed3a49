// Card names for table fixtures: "KS", "TD", "AH" (face 2-9, T, J, Q, K, A;
// suit D, H, C, S), the names the engine's card ids stand for (suit * 13 +
// face). A fixture lays a position out one line per pile, bottom to top:
//   DealCards(table.cards, table.cardCount, pile, {"9H", "8S", "7D"});
#pragma once

#include "engine/engine.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace kwt::support {

// The card id of a name, or -1 when the name is none.
int CardId(const char* name);
// The name of a card id; "?" for an id out of range.
std::string CardIdName(int id);
// The name of the card's id; "none" for no card.
std::string CardName(const Card* card);
// The record of the deck that holds the named card; a test failure, and the
// first record, when the name is none or the deck lacks it.
Card* FindCard(Card* deck, int count, const char* name);
// Puts the named cards on top of the pile, bottom to top, and lays it out in place.
void DealCards(Card* deck, int count, Pile* pile, std::initializer_list<const char*> names);
// The pile's cards bottom to top, as names (at most limit of them, so that a
// broken link ends the list).
std::vector<std::string> PileNames(const Pile* pile, size_t limit = 200);
// The same, one string: "9H 8S 7D"; "" when the pile is empty.
std::string PileText(const Pile* pile);
int PileCount(const Pile* pile);
// Entries in the undo history.
int UndoDepth();
// The report of the table's invariants; "" when the table is sound.
std::string TableInvariants();

}  // namespace kwt::support
