// The undo history: push, replace, drop the oldest, pop, restore, and
// snapshots that cannot be allocated.
#include "fixture.h"

#include <cstring>

namespace {

using NameList = std::vector<std::string>;

// Checks the undo history that starts at the global undoTop and runs through the older links, on a
// small table: the waste is pile 0 with 3D and 9H, the column is pile 1 with KS and QH. Each test
// moves cards between pushes, so the snapshots differ in the waste's top card, and History() can
// tell them apart without restoring them. Other tests call Undo and compare the live piles and
// cards with copies made earlier. Block counts show whether snapshots give back what they
// allocated.
class UndoTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        waste = AddPile(100, 0, 176, 104);
        column = AddPile(200, 0, 276, 400);
        column->fanY = 20;
        Deal(waste, {"3D", "9H"});
        Deal(column, {"KS", "QH"});
    }
    int Depth()
    {
        int depth = 0;
        for (UndoSnapshot* s = undoTop; s; s = s->older) ++depth;
        return depth;
    }
    // The history from the newest entry down, as the waste's top card in each.
    NameList History()
    {
        NameList tops;
        for (UndoSnapshot* s = undoTop; s; s = s->older) {
            const Card* savedCards = static_cast<const Card*>(s->cardsCopy);
            // The saved pile still points into the live deck, whose links have changed since. Each
            // pointer is therefore turned into an index by subtracting deck, and the card is read
            // from the saved copy at that index.
            const Card* c = static_cast<const Pile*>(s->pilesCopy)[0].first;
            if (!c) {
                tops.push_back("empty");
                continue;
            }
            c = &savedCards[c - deck];
            while (c->next) c = &savedCards[c->next - deck];
            tops.push_back(Name(c));
        }
        return tops;
    }
    // Every link mirrored both ways between neighbours in the history.
    void ExpectLinkedHistory()
    {
        for (UndoSnapshot* s = undoTop; s; s = s->older) {
            if (s->older) {
                EXPECT_EQ(s->older->newer, s);
            }
        }
        if (undoTop) {
            // The loop checks only pairs of neighbours, so the newest entry's open end is checked
            // here.
            EXPECT_EQ(undoTop->newer, nullptr);
        }
    }
    Pile* waste = nullptr;
    Pile* column = nullptr;
};

TEST_F(UndoTest, ReplacingKeepsExactlyOneEntryWithTheLatestState)
{
    EXPECT_EQ(CanUndo(), 0);
    PushUndo(1);
    EXPECT_EQ(CanUndo(), 1);
    EXPECT_EQ(History(), (NameList{"9H"}));
    LinkCard(C("9H"), column, LinkLayout);
    PushUndo(1);
    LinkCard(C("3D"), column, LinkLayout);
    PushUndo(1);
    SOUND();
    EXPECT_EQ(Depth(), 1);
    // Each push takes the place of the one before. The last was made after both cards had left the
    // waste, so the one entry left shows it empty.
    EXPECT_EQ(History(), (NameList{"empty"}));
    // One snapshot holds three blocks: the entry, its card copy and its pile copy.
    EXPECT_EQ(BlocksInUse(), blocksAtStart + 3);
}

TEST_F(UndoTest, TentativeEntryBecomesTheOnlyOneOrGoesAgain)
{
    PushUndo(1);                             // state before the last move
    LinkCard(C("9H"), column, LinkLayout);
    PushUndo(0);                             // a drag begins
    ExpectLinkedHistory();
    // Newest first: the drag's entry was saved with 9H already gone, the older one with 9H still
    // on top.
    EXPECT_EQ(History(), (NameList{"3D", "9H"}));

    DropOldestUndo();                        // the drop was accepted
    ExpectLinkedHistory();
    EXPECT_EQ(History(), (NameList{"3D"}));
    EXPECT_EQ(undoTop->older, nullptr);

    DropOldestUndo();                        // one entry stays
    EXPECT_EQ(History(), (NameList{"3D"}));

    LinkCard(C("3D"), column, LinkLayout);
    PushUndo(0);
    // The entry popped here was saved with the waste empty, so the 3D entry is the newest again.
    PopUndo();                               // the drop was refused
    ExpectLinkedHistory();
    EXPECT_EQ(History(), (NameList{"3D"}));
    PopUndo();
    PopUndo();                               // empty: nothing
    EXPECT_EQ(CanUndo(), 0);
}

TEST_F(UndoTest, ManyLevelsUndoBackToTheStart)
{
    std::vector<std::vector<NameList>> states;
    const char* moves[] = {"9H", "3D", "QH", "KS"};
    for (const char* name : moves) {
        // Recorded just before the push, so states matches the history entry for entry.
        states.push_back({Names(waste), Names(column)});
        PushUndo(0);
        // The target depends on where the card lies now: 9H and 3D go to the column, QH and KS to
        // the waste.
        LinkCard(C(name), C(name)->pileIndex == 0 ? column : waste, LinkLayout);
        SOUND();
    }
    EXPECT_EQ(Depth(), 4);
    DropOldestUndo();
    EXPECT_EQ(Depth(), 3);
    ExpectLinkedHistory();
    while (CanUndo()) {
        Undo();
        SOUND();
        EXPECT_EQ((std::vector<NameList>{Names(waste), Names(column)}), states.back());
        states.pop_back();
    }
    // Four states were recorded but only three entries were left to undo, so the state before the
    // first move stays unmatched.
    EXPECT_EQ(states.size(), 1u) << "the dropped oldest entry is gone";
}

TEST_F(UndoTest, UndoRestoresGlidingCardsWithTheirStepsAndTargets)
{
    table.speed = 20;
    MoveCard(C("9H"), column, 0);
    // A copy by value, taken in mid-glide, because the live card goes on changing.
    Card gliding = *C("9H");
    ASSERT_NE(gliding.stepX, 0);
    PushUndo(0);
    while (table.stateFlags & MotionsRunning) AdvanceMotions();
    EXPECT_EQ(C("9H")->stepX, 0);
    Undo();
    SOUND();
    EXPECT_EQ(std::memcmp(C("9H"), &gliding, sizeof(Card)), 0);
    EXPECT_EQ(C("9H")->stepX, 20);
    EXPECT_EQ(C("9H")->targetX, 202);
    // The third card of the column: 2 inside the pile's top edge plus two fan steps of 20 gives
    // 42.
    EXPECT_EQ(C("9H")->targetY, 42);
    table.stateFlags |= MotionsRunning;   // what the game's next tick finds
    while (table.stateFlags & MotionsRunning) AdvanceMotions();
    EXPECT_EQ(C("9H")->x, 202) << "it resumes its glide and arrives";
    EXPECT_EQ(C("9H")->y, 42);
}

TEST_F(UndoTest, UndoRefillsAnEmptiedPile)
{
    Card cardsBefore[52];
    Pile pilesBefore[MaxPiles];
    std::memcpy(cardsBefore, deck, sizeof deck);
    std::memcpy(pilesBefore, piles, sizeof piles);
    PushUndo(1);
    // The run starting at 3D takes 9H along, which empties the waste in one call.
    LinkRun(C("3D"), column, LinkLayout);
    ASSERT_EQ(waste->first, nullptr);
    Undo();
    SOUND();
    EXPECT_EQ(CanUndo(), 0);
    EXPECT_EQ(waste->first, C("3D"));
    EXPECT_EQ(C("3D")->pileIndex, 0);
    EXPECT_EQ(C("9H")->pileIndex, 0);
    EXPECT_EQ(Names(waste), (NameList{"3D", "9H"}));
    EXPECT_EQ(Names(column), (NameList{"KS", "QH"}));
    EXPECT_EQ(std::memcmp(cardsBefore, deck, sizeof deck), 0);
    // Only the two piles that SetUp added are compared.
    EXPECT_EQ(std::memcmp(pilesBefore, piles, sizeof(Pile) * 2), 0);
}

static int colourCalls;
static Card* wasteFirstAtColourCall;
static void RecordColourScheme()
{
    ++colourCalls;
    // Notes the waste's first card at the moment of the call, which shows whether the piles had
    // been restored by then.
    wasteFirstAtColourCall = table.piles[0].first;
    for (int i = 0; i < table.pileCount; ++i) table.piles[i].frameColour = RGB(1, 2, 3);
}

TEST_F(UndoTest, UndoReappliesTheColourSchemeToTheRestoredPiles)
{
    colourCalls = 0;
    ApplyColourSchemeHook = RecordColourScheme;
    Undo();   // empty history: nothing at all
    EXPECT_EQ(colourCalls, 0);

    waste->frameColour = RGB(0, 255, 0);
    PushUndo(0);
    // Empties the waste, so the hook would see a null first card if it ran before the restore.
    LinkRun(C("3D"), column, 0);
    Undo();
    EXPECT_EQ(colourCalls, 1);
    EXPECT_EQ(wasteFirstAtColourCall, C("3D")) << "called after the piles were restored";
    // The snapshot held green; the scheme, applied after the restore, has overwritten it.
    EXPECT_EQ(waste->frameColour, RGB(1, 2, 3));

    ApplyColourSchemeHook = nullptr;   // no renderer: the saved colours come back
    PushUndo(0);
    waste->frameColour = RGB(9, 9, 9);
    Undo();
    EXPECT_EQ(waste->frameColour, RGB(1, 2, 3));
}

TEST_F(UndoTest, SnapshotThatCannotBeAllocatedLeavesTheHistoryAsItWas)
{
    PushUndo(0);
    LinkCard(C("9H"), column, LinkLayout);
    PushUndo(0);
    LinkCard(C("3D"), column, LinkLayout);
    const NameList before = History();
    const int blocks = BlocksInUse();
    UndoSnapshot* top = undoTop;

    // The entry, its card copy, its pile copy: each may be the one that fails.
    for (int successes = 0; successes < 3; ++successes) {
        SCOPED_TRACE(successes);
        // Lets this many allocations succeed before one fails: 0 fails the entry, 1 the card copy,
        // 2 the pile copy.
        FailAllocationAfter(successes);
        PushUndo(0);
        EXPECT_EQ(History(), before);
        EXPECT_EQ(undoTop, top);
        EXPECT_EQ(undoTop->newer, nullptr);
        // Whatever was allocated before the failure has been freed again.
        EXPECT_EQ(BlocksInUse(), blocks);
        ExpectLinkedHistory();
    }
    FailAllocationAfter(1);
    // The history was 3D over 9H. The 3D entry is removed before the new snapshot is allocated, so
    // a failure here costs one level of undo.
    PushUndo(1);   // replacing: the newest entry is already gone
    EXPECT_EQ(History(), (NameList{"9H"}));
    ExpectLinkedHistory();

    PushUndo(0);   // memory is back
    EXPECT_EQ(History(), (NameList{"empty", "9H"}));
}

// The provisional step of a press, stored or not (any of its three blocks may
// fail), then discarded or kept by the drop: the older step is never the one
// that goes, and one level of undo never keeps more than the last move's step.
struct ProvisionalCase {
    int successes;        // allocations before the failing one; -1: none fails
    int drop;             // 0 discard, 1 keep, 2 keep as the only step
    NameList history;     // newest first
};

class ProvisionalUndo : public UndoTest, public ::testing::WithParamInterface<ProvisionalCase> {};

TEST_P(ProvisionalUndo, NeverTakesAnOlderStep)
{
    const ProvisionalCase& c = GetParam();
    PushUndo(0);                               // the move before: the waste shows 9H
    LinkCard(C("9H"), column, LinkLayout);     // now 3D
    const int blocks = BlocksInUse();
    FailAllocationAfter(c.successes);
    PushProvisionalUndo();
    FailAllocationAfter(-1);
    if (c.drop == 0)
        DiscardProvisionalUndo();
    else
        KeepProvisionalUndo(c.drop == 2);
    EXPECT_EQ(History(), c.history);
    ExpectLinkedHistory();
    if (c.drop == 0) {
        EXPECT_EQ(BlocksInUse(), blocks) << "a discarded step leaves nothing behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Undo, ProvisionalUndo, ::testing::Values(
    ProvisionalCase{-1, 0, {"9H"}},
    ProvisionalCase{-1, 1, {"3D", "9H"}},
    ProvisionalCase{-1, 2, {"3D"}},
    ProvisionalCase{0, 0, {"9H"}},
    ProvisionalCase{1, 0, {"9H"}},
    ProvisionalCase{2, 0, {"9H"}},
    ProvisionalCase{0, 1, {"9H"}},
    ProvisionalCase{2, 1, {"9H"}},
    ProvisionalCase{0, 2, {}},
    ProvisionalCase{1, 2, {}}));

TEST_F(UndoTest, AProvisionalStepThatWentWithTheHistoryIsNotTakenForANewerOne)
{
    PushProvisionalUndo();
    ClearUndo();    // a new deal while the drag was under way
    PushUndo(0);    // the next move's step, perhaps in the same blocks
    DiscardProvisionalUndo();
    EXPECT_EQ(Depth(), 1);
    PushProvisionalUndo();
    PushUndo(1);    // replaced by a move: the press's entry went with PopUndo
    DiscardProvisionalUndo();
    EXPECT_EQ(Depth(), 2);
}

TEST_F(UndoTest, ClearEmptiesTheHistory)
{
    for (int i = 0; i < 5; ++i) PushUndo(0);
    EXPECT_EQ(Depth(), 5);
    ClearUndo();
    EXPECT_EQ(CanUndo(), 0);
    EXPECT_EQ(undoTop, nullptr);
    EXPECT_EQ(BlocksInUse(), blocksAtStart);
    // Clearing or dropping from an empty history must do nothing.
    ClearUndo();
    DropOldestUndo();
    EXPECT_EQ(CanUndo(), 0);
}

}  // namespace
