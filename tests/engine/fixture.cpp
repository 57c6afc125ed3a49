#include "fixture.h"

#include <cstring>

static const char kFaces[] = "23456789TJQKA";
static const char kSuits[] = "DHCS";

void EngineTest::SetUp()
{
    std::memset(&table, 0, sizeof table);
    std::memset(&cardShow, 0, sizeof cardShow);
    std::memset(deck, 0, sizeof deck);
    std::memset(piles, 0, sizeof piles);
    ClearUndo();
    FailAllocationAfter(-1);
    ApplyColourSchemeHook = nullptr;
    GetClientRectHook = nullptr;
    SeedRandom(12345);

    table.speed = SpeedNoAnimation;
    table.stateFlags = MovingOnTop;
    table.cardWidth = 72;
    table.cardHeight = 100;
    for (int i = 0; i < 52; ++i) {
        deck[i].id = i;
        deck[i].pileIndex = -1;
    }
    table.cards = deck;
    table.cardCount = 52;
    table.piles = piles;
    table.pileCount = 0;
    blocksAtStart = BlocksInUse();
}

void EngineTest::TearDown()
{
    SOUND();
    ClearUndo();
    EXPECT_EQ(BlocksInUse(), blocksAtStart) << "an engine block leaked or was freed twice";
    FailAllocationAfter(-1);
    ApplyColourSchemeHook = nullptr;
    GetClientRectHook = nullptr;
}

Pile* EngineTest::AddPile(int left, int top, int right, int bottom, DWORD cardFlags, DWORD flags)
{
    EXPECT_LT(table.pileCount, MaxPiles);
    Pile* pile = &piles[table.pileCount++];
    pile->left = left;
    pile->top = top;
    pile->right = right;
    pile->bottom = bottom;
    pile->cardFlags = cardFlags;
    pile->flags = flags;
    return pile;
}

void EngineTest::Deal(Pile* pile, std::initializer_list<const char*> names)
{
    for (const char* name : names) LinkCard(C(name), pile, 0);
    LayoutPile(pile, LayoutInPlace);
    SOUND();
}

void EngineTest::Clear(Pile* pile)
{
    while (pile->first) LinkCard(GetPileTop(pile), nullptr, 0);
}

Card* EngineTest::C(const char* name)
{
    const char* face = std::strchr(kFaces, name[0]);
    const char* suit = name[0] ? std::strchr(kSuits, name[1]) : nullptr;
    if (!face || !suit || !name[0] || !name[1] || name[2]) {
        ADD_FAILURE() << "no such card: " << name;
        return &deck[0];
    }
    return &deck[(suit - kSuits) * 13 + (face - kFaces)];
}

std::string EngineTest::Name(const Card* card)
{
    if (!card) return "none";
    return std::string(1, kFaces[card->id % 13]) + kSuits[card->id / 13];
}

std::vector<std::string> EngineTest::Names(const Pile* pile)
{
    std::vector<std::string> names;
    for (const Card* c = pile->first; c && names.size() < 200; c = c->next) names.push_back(Name(c));
    return names;
}

static void StepAxis(int& position, int& step, int target)
{
    if (step == 0) return;
    position += step;
    if ((step > 0 && position > target) || (step < 0 && position < target)) {
        position = target;
        step = 0;
    }
}

void EngineTest::AnimationTick()
{
    for (int i = 0; i < table.cardCount; ++i) {
        Card* c = &table.cards[i];
        c->flags &= ~(CardRedrawNew | CardRedrawOld);
        c->drawnFlags = c->flags;
        c->drawnX = c->x;
        c->drawnY = c->y;
        StepAxis(c->x, c->stepX, c->targetX);
        StepAxis(c->y, c->stepY, c->targetY);
    }
    table.stateFlags &= ~MotionsRunning;
    for (int i = 0; i < table.cardCount; ++i) {
        Card* c = &table.cards[i];
        if (c->stepX || c->stepY) {
            table.stateFlags |= MotionsRunning;
        } else if (c->flags & CardArriving) {
            c->flags = (c->flags & ~CardArriving) | CardRedrawNew;
            if (Pile* pile = GetCardPile(c)) {
                SortPile(pile);
                LayoutPile(pile, LayoutInPlace);
            }
        }
    }
}

std::string EngineTest::Invariants()
{
    char report[200];
    if (CheckTableInvariants(report, sizeof report) == 0) return "";
    return report[0] ? report : "unsound table";
}
