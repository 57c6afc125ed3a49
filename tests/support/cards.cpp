/*
 * Translates between two-character card names and the engine's numeric ids, and fills and reads
 * piles by those names. A name becomes an id, the id selects a deck record, and the record is
 * linked into a pile; the readers follow the links up from a pile's first card. A bad name fails
 * the test but still yields a record, so the dealing goes on.
 */
#include "support/cards.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kwt::support {

static const char kFaces[] = "23456789TJQKA";
static const char kSuits[] = "DHCS";

int CardId(const char* name)
{
    // strchr also finds a string's closing zero, so an empty character is ruled out before each
    // search.
    const char* face = name && name[0] ? std::strchr(kFaces, name[0]) : nullptr;
    const char* suit = face && name[1] ? std::strchr(kSuits, name[1]) : nullptr;
    if (!face || !suit || name[2]) return -1;
    // "KS": S stands at 3 and K at 11, so the id is 3 * 13 + 11 = 50.
    return (int)(suit - kSuits) * 13 + (int)(face - kFaces);
}

std::string CardIdName(int id)
{
    if (id < 0 || id >= 52) return "?";
    return std::string{kFaces[id % 13], kSuits[id / 13]};
}

std::string CardName(const Card* card)
{
    return card ? CardIdName(card->id) : "none";
}

Card* FindCard(Card* deck, int count, const char* name)
{
    int id = CardId(name);
    if (id < 0) {
        ADD_FAILURE() << "no such card: " << name;
        return &deck[0];
    }
    for (int i = 0; i < count; ++i)
        if (deck[i].id == id) return &deck[i];
    ADD_FAILURE() << "the deck has no " << name;
    return &deck[0];
}

void DealCards(Card* deck, int count, Pile* pile, std::initializer_list<const char*> names)
{
    for (const char* name : names) LinkCard(FindCard(deck, count, name), pile, 0);
    LayoutPile(pile, LayoutInPlace);
}

std::vector<std::string> PileNames(const Pile* pile, size_t limit)
{
    std::vector<std::string> names;
    for (const Card* card = pile->first; card && names.size() < limit; card = card->next) names.push_back(CardName(card));
    return names;
}

std::string PileText(const Pile* pile)
{
    std::string text;
    for (const std::string& name : PileNames(pile)) text += (text.empty() ? "" : " ") + name;
    return text;
}

int PileCount(const Pile* pile)
{
    int count = 0;
    for (const Card* card = pile->first; card; card = card->next) ++count;
    return count;
}

int UndoDepth()
{
    int depth = 0;
    for (const UndoSnapshot* entry = undoTop; entry; entry = entry->older) ++depth;
    return depth;
}

std::string TableInvariants()
{
    char report[256] = "";
    if (CheckTableInvariants(report, sizeof report) == 0) return "";
    // A fault that left no text must not come back as "", which means a sound table.
    return report[0] ? report : "unsound table";
}

}  // namespace kwt::support
