#include "fixture.h"

#include "engine/cardshow.h"
#include "engine/invariants.h"
#include "engine/layout.h"
#include "engine/motion.h"
#include "engine/random.h"
#include "engine/undo.h"
#include "render/animate.h"

#include <cstring>
#include <utility>

static const char kFaces[] = "23456789TJQKA";
static const char kSuits[] = "DHCS";

static void FreeLabelTexts()
{
    for (Label& label : lanternLabels) SetLabelText(&label, NULL);
}

void LanternTest::SetUp()
{
    ClearUndo();
    FreeLabelTexts();
    std::memset(&table, 0, sizeof table);
    std::memset(&cardShow, 0, sizeof cardShow);
    std::memset(lanternDeck, 0, sizeof lanternDeck);
    dealState = 0;
    stepDelay = 0;
    stepCount = 0;
    selectedCard = NULL;
    targetPile = NULL;
    endTicks = 0;
    SeedRandom(2024);

    table.speed = SpeedNoAnimation;
    table.stateFlags = MovingOnTop;
    table.cardWidth = 72;
    table.cardHeight = 100;
    BuildTable(640);
    for (int i = 0; i < 52; ++i) {
        lanternDeck[i].id = i;
        lanternDeck[i].pileIndex = -1;
    }
    table.cards = lanternDeck;
    table.cardCount = 52;
}

void LanternTest::TearDown()
{
    SOUND();
    StopCardShow();
    ClearUndo();
    FreeLabelTexts();
}

void LanternTest::Deal(Pile* pile, std::initializer_list<const char*> names)
{
    for (const char* name : names) LinkCard(C(name), pile, 0);
    LayoutPile(pile, LayoutInPlace);
    if (pile == Stock()) ShowStockTop();
}

Card* LanternTest::C(const char* name)
{
    const char* face = name[0] ? std::strchr(kFaces, name[0]) : nullptr;
    const char* suit = face && name[1] ? std::strchr(kSuits, name[1]) : nullptr;
    if (!face || !suit || name[2]) {
        ADD_FAILURE() << "no such card: " << name;
        return &lanternDeck[0];
    }
    int id = (int)(suit - kSuits) * 13 + (int)(face - kFaces);
    for (Card& card : lanternDeck)
        if (card.id == id) return &card;
    ADD_FAILURE() << "the deck has no " << name;
    return &lanternDeck[0];
}

std::string LanternTest::Name(const Card* card)
{
    if (!card) return "none";
    return std::string(1, kFaces[card->id % 13]) + kSuits[card->id / 13];
}

std::vector<std::string> LanternTest::Names(const Pile* pile)
{
    std::vector<std::string> names;
    for (const Card* c = pile->first; c && names.size() < 60; c = c->next) names.push_back(Name(c));
    return names;
}

void LanternTest::PutOnTopOfStock(std::initializer_list<const char*> names)
{
    std::vector<const char*> fromTop(names);
    Card* place = GetPileTop(Stock());
    for (auto it = fromTop.rbegin(); it != fromTop.rend() && place; ++it, place = place->prev) {
        Card* holder = C(*it);
        std::swap(holder->id, place->id);
    }
}

void LanternTest::Tick()
{
    AdvanceMotions();
    RunTimedWork();
}

std::string LanternTest::LabelText(int label)
{
    const char* text = lanternLabels[label].text;
    return text ? text : "";
}

std::string LanternTest::Invariants()
{
    char report[200] = "";
    return CheckTableInvariants(report, sizeof report) ? report : "";
}
