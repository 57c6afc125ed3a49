// Links between cards: linking, moving, runs, turning over, raising, sorting.
#include "fixture.h"

namespace {

using NameList = std::vector<std::string>;

// The piles get the indices 0, 1 and 2 in the order they are added, and the first card of each
// stands at x 2, 102 or 202, so both pileIndex and x tell which pile a card belongs to. SOUND()
// after a change checks the links in both directions, which Names() alone would not show.
class PileTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        stock = AddPile(0, 0, 76, 104, CardVisible | CardFaceDown, PileHideCovered);
        waste = AddPile(100, 0, 176, 104);
        column = AddPile(200, 0, 276, 400);
        column->fanY = 20;
    }
    Pile* stock = nullptr;
    Pile* waste = nullptr;
    Pile* column = nullptr;
};

TEST_F(PileTest, LookupsAnswerNoneForNone)
{
    Deal(column, {"KS", "QH", "JC"});
    EXPECT_EQ(GetPileIndex(nullptr), -1);
    EXPECT_EQ(GetPileIndex(column), 2);
    EXPECT_EQ(GetCardPile(C("2D")), nullptr);   // pileIndex -1
    EXPECT_EQ(GetCardPile(C("QH")), column);
    EXPECT_EQ(GetPileTop(waste), nullptr);
    EXPECT_EQ(GetPileTop(column), C("JC"));
    EXPECT_EQ(GetPileTopBelowDrag(waste), nullptr);
    EXPECT_EQ(GetPileTopBelowDrag(column), C("JC"));
    // The card sought is the one just below the dragged card. If the bottom card is dragged there
    // is none, and that card itself is returned; if the dragged card is in no pile, the ordinary
    // top is the answer.
    table.dragCard = C("QH");
    EXPECT_EQ(GetPileTopBelowDrag(column), C("KS"));
    table.dragCard = C("KS");
    EXPECT_EQ(GetPileTopBelowDrag(column), C("KS")) << "a dragged bottom card is all there is";
    table.dragCard = C("2D");
    EXPECT_EQ(GetPileTopBelowDrag(column), C("JC"));
}

TEST_F(PileTest, LinkCardOntoItsOwnPileChangesNothingEvenWithOptions)
{
    // Dealing does not sort, so KS, AH, 7C stays out of order. Had LinkCard acted on its options,
    // AH would be at the bottom and back at x 202 instead of 207.
    column->sortMode = SortRankUp;
    Deal(column, {"KS", "AH", "7C"});
    OffsetCard(C("AH"), 5, 5);
    LinkCard(C("AH"), column, LinkSort | LinkLayout);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS", "AH", "7C"}));
    EXPECT_EQ(C("AH")->x, 207) << "not laid out";
}

TEST_F(PileTest, LinkCardPutsTheCardOnTopAndHandlesBothPiles)
{
    column->sortMode = SortRankDown;
    Deal(waste, {"3D", "9H"});
    Deal(column, {"KS", "5C"});
    LinkCard(C("3D"), column, LinkSort | LinkLayout);
    SOUND();
    EXPECT_EQ(Names(waste), (NameList{"9H"}));
    EXPECT_EQ(Names(column), (NameList{"KS", "5C", "3D"}));
    EXPECT_EQ(C("3D")->pileIndex, 2);
    // As the third card of the column it stands at 2 + 2 * 20 = 42.
    EXPECT_EQ(C("3D")->y, 42);
    EXPECT_EQ(C("9H")->x, 102);   // the pile it left is laid out as well

    // The card goes onto the top first and the sort then takes it down past 3D and 5C to its place
    // under KS in falling rank.
    LinkCard(C("9H"), column, LinkSort);   // sorted but not laid out
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS", "9H", "5C", "3D"}));
    EXPECT_EQ(waste->first, nullptr);

    // A null pile takes the card off the table's piles: its links and pileIndex are reset, and
    // first moves up to 9H.
    LinkCard(C("KS"), nullptr, 0);
    SOUND();
    EXPECT_EQ(C("KS")->pileIndex, -1);
    EXPECT_EQ(C("KS")->prev, nullptr);
    EXPECT_EQ(C("KS")->next, nullptr);
    EXPECT_EQ(Names(column), (NameList{"9H", "5C", "3D"}));
}

TEST_F(PileTest, MoveCardGlidesToItsPlaceAndLeavesTheOldPileAlone)
{
    // Below speed 200 a card glides. The way from x 102 to 202 is 100, so the step is the full 50
    // and the card is still at its old place when MoveCard returns.
    table.speed = 50;
    Deal(waste, {"3D", "9H", "TS"});
    MoveCard(C("9H"), column, 0);
    SOUND();
    EXPECT_EQ(Names(waste), (NameList{"3D", "TS"}));
    EXPECT_EQ(C("TS")->x, 102) << "the pile it left keeps its places";
    Card* moved = C("9H");
    EXPECT_EQ(moved->targetX, 202);
    EXPECT_EQ(moved->targetY, 2);
    EXPECT_EQ(moved->x, 102) << "it glides, it does not jump";
    EXPECT_EQ(moved->stepX, 50);
    EXPECT_TRUE(moved->flags & CardArriving);
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
}

TEST_F(PileTest, MoveCardOntoItsOwnPileGlidesItBack)
{
    table.speed = 50;
    Deal(column, {"KS", "QH"});
    OffsetCard(C("QH"), 30, 40);   // dropped a little off its place
    // Unlike LinkCard, which does nothing for a card already on the pile, MoveCard starts a glide
    // back to the card's place. QH lies at (232, 62) and belongs at (202, 22); both distances are
    // below the speed, so the steps are the whole distances, -30 and -40.
    MoveCard(C("QH"), column, 0);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS", "QH"}));
    EXPECT_EQ(C("QH")->targetX, 202);
    EXPECT_EQ(C("QH")->targetY, 22);
    EXPECT_EQ(C("QH")->stepX, -30);
    EXPECT_EQ(C("QH")->stepY, -40);
    while (table.stateFlags & MotionsRunning) AdvanceMotions();
    EXPECT_EQ(C("QH")->x, 202);
    EXPECT_EQ(C("QH")->y, 22);
}

TEST_F(PileTest, SplitCardIsClearedWhenItLeavesButNotWhenRaised)
{
    Deal(waste, {"2C", "3C", "4C", "5C"});
    waste->splitCard = C("3C");
    // Raising takes the card out of the chain and puts it back on the same pile, so the split card
    // must survive it, although UnlinkCard on its own clears it.
    RaiseCard(C("3C"), 0);
    SOUND();
    EXPECT_EQ(Names(waste), (NameList{"2C", "4C", "5C", "3C"}));
    EXPECT_EQ(waste->splitCard, C("3C"));

    waste->splitCard = C("4C");
    LinkRun(C("2C"), column, 0);   // the run holds the split card
    SOUND();
    EXPECT_EQ(waste->splitCard, nullptr);
    EXPECT_EQ(waste->first, nullptr);

    column->splitCard = C("5C");
    UnlinkCard(C("5C"), column);
    // A card whose pileIndex names a pile that does not hold it is reported as broken, so this
    // must come before SOUND().
    C("5C")->pileIndex = -1;   // UnlinkCard leaves that to its caller
    SOUND();
    EXPECT_EQ(column->splitCard, nullptr);
    EXPECT_EQ(Names(column), (NameList{"2C", "4C", "3C"}));
}

TEST_F(PileTest, UnlinkingTheBottomCardMovesFirstUp)
{
    Deal(column, {"KS", "QH", "JC"});
    UnlinkCard(C("KS"), column);
    EXPECT_EQ(column->first, C("QH"));
    EXPECT_EQ(C("QH")->prev, nullptr);
    EXPECT_EQ(C("KS")->next, nullptr);
    EXPECT_EQ(C("KS")->pileIndex, 2) << "left as it was";
    // UnlinkCard does not touch pileIndex; it is reset here because the fixture checks the table
    // once more at the end.
    C("KS")->pileIndex = -1;
}

TEST_F(PileTest, LinkRunOfTheBottomCardEmptiesThePileAndLaysOutBoth)
{
    Deal(waste, {"4H"});
    Deal(column, {"KS", "QH", "JC"});
    // Moving the run to x 502 first means that the 102 expected below can come only from laying
    // out the waste.
    OffsetRun(C("KS"), 300, 0);
    LinkRun(C("KS"), waste, LinkLayout);
    SOUND();
    EXPECT_EQ(column->first, nullptr);
    EXPECT_EQ(Names(waste), (NameList{"4H", "KS", "QH", "JC"}));
    for (const char* name : {"KS", "QH", "JC"}) {
        EXPECT_EQ(C(name)->pileIndex, 1);
        EXPECT_EQ(C(name)->x, 102) << name;
    }
}

TEST_F(PileTest, LinkRunFromTheMiddleKeepsTheOrder)
{
    Deal(column, {"KS", "QH", "JC", "TD"});
    LinkRun(C("QH"), waste, 0);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS"}));
    EXPECT_EQ(Names(waste), (NameList{"QH", "JC", "TD"}));
    EXPECT_EQ(C("KS")->next, nullptr);

    // Linking a run into no pile sets pileIndex to -1 on each of its cards but keeps the links
    // between them, so the run can be linked again later as a whole.
    LinkRun(C("JC"), nullptr, 0);   // into no pile: a loose run
    SOUND();
    EXPECT_EQ(Names(waste), (NameList{"QH"}));
    EXPECT_EQ(C("JC")->pileIndex, -1);
    EXPECT_EQ(C("TD")->pileIndex, -1);
    EXPECT_EQ(C("JC")->next, C("TD"));
    LinkRun(C("JC"), column, 0);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS", "JC", "TD"}));
}

TEST_F(PileTest, TurnOverRunReversesTheWasteOntoTheEmptyStock)
{
    Deal(waste, {"2D", "5H", "9C", "KS"});
    // The top card of the waste, KS, is the first to go onto the stock and ends at its bottom,
    // while 2D ends on top. The stock then gives its own attributes: all cards are face down and,
    // since it hides covered cards, only 2D stays visible.
    TurnOverRun(C("2D"), stock, LinkLayout);
    SOUND();
    EXPECT_EQ(waste->first, nullptr);
    EXPECT_EQ(Names(stock), (NameList{"KS", "9C", "5H", "2D"}));
    for (const char* name : {"2D", "5H", "9C", "KS"}) {
        EXPECT_EQ(C(name)->pileIndex, 0);
        EXPECT_EQ(C(name)->x, 2);
        EXPECT_TRUE(C(name)->flags & CardFaceDown);
        EXPECT_EQ(C(name)->stepX, 0) << "no motion is started";
    }
    EXPECT_TRUE(C("2D")->flags & CardVisible);
    EXPECT_FALSE(C("KS")->flags & CardVisible);
}

TEST_F(PileTest, TurnOverRunFromTheMiddleMovesOnlyTheRun)
{
    Deal(waste, {"2D", "5H", "9C", "KS"});
    Deal(stock, {"AC"});
    // The part from 5H up is reversed on top of AC, which keeps its place at the bottom.
    TurnOverRun(C("5H"), stock, 0);
    SOUND();
    EXPECT_EQ(Names(waste), (NameList{"2D"}));
    EXPECT_EQ(Names(stock), (NameList{"AC", "KS", "9C", "5H"}));

    TurnOverRun(C("3D"), waste, 0);   // a card in no pile is simply linked
    SOUND();
    EXPECT_EQ(Names(waste), (NameList{"2D", "3D"}));

    TurnOverRun(C("2D"), waste, 0);   // onto its own pile: nothing moves
    SOUND();
    EXPECT_EQ(Names(waste), (NameList{"2D", "3D"}));
}

TEST_F(PileTest, RaiseCardTakesTheCardToTheTop)
{
    struct Case { const char* raised; NameList after; };
    const Case cases[] = {
        {"KS", {"QH", "JC", "KS"}},   // the bottom card
        {"QH", {"KS", "JC", "QH"}},   // a middle card
        {"JC", {"KS", "QH", "JC"}},   // the top card stays
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.raised);
        Deal(column, {"KS", "QH", "JC"});
        RaiseCard(C(k.raised), LinkLayout);
        SOUND();
        EXPECT_EQ(Names(column), k.after);
        // The third place is at 2 + 2 * 20 = 42, so the raised card must have been laid out again
        // after the links changed; KS, for one, started at 2.
        EXPECT_EQ(GetPileTop(column)->y, 42);
        Clear(column);
    }
    RaiseCard(C("2D"), 0);   // in no pile: nothing
    SOUND();
}

TEST_F(PileTest, RaiseTheOnlyCard)
{
    Deal(column, {"KS"});
    // The card is bottom and top at once, so first must still point to it afterwards.
    RaiseCard(C("KS"), 0);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS"}));
}

TEST_F(PileTest, SortModesOrderThePileAndKeepEqualCardsInOrder)
{
    struct Case { int mode; NameList after; };
    // Aces rank lowest and the suits rise from diamonds over hearts and clubs to spades, with rank
    // deciding inside a suit. The rank modes have ties, and these keep the dealt order both ways:
    // AH stays before AD and 7C before 7D, so SortRankDown is not simply SortRankUp reversed.
    const Case cases[] = {
        {SortNone, {"KS", "AH", "7C", "7D", "AD", "2S"}},
        {SortRankUp, {"AH", "AD", "2S", "7C", "7D", "KS"}},
        {SortRankDown, {"KS", "7C", "7D", "2S", "AH", "AD"}},
        {SortSuitUp, {"AD", "7D", "AH", "7C", "2S", "KS"}},
        {SortSuitDown, {"KS", "2S", "7C", "AH", "7D", "AD"}},
        {9, {"KS", "AH", "7C", "7D", "AD", "2S"}},   // unknown modes do not sort
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        column->sortMode = k.mode;
        Deal(column, {"KS", "AH", "7C", "7D", "AD", "2S"});
        SortPile(column);
        SOUND();
        EXPECT_EQ(Names(column), k.after);
        Clear(column);
    }
}

TEST_F(PileTest, SortRankUpOnKingAceSeven)
{
    column->sortMode = SortRankUp;
    // The king has to pass both other cards, so a single exchange of neighbours would not be
    // enough.
    Deal(column, {"KS", "AH", "7C"});
    SortPile(column);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"AH", "7C", "KS"}));
}

TEST_F(PileTest, SortingOneCardOrAnEmptyPileChangesNothing)
{
    column->sortMode = SortRankUp;
    SortPile(column);
    SortPile(nullptr);
    Deal(column, {"KS"});
    SortPile(column);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS"}));
}

TEST_F(PileTest, SortStopsBelowTheDraggedCard)
{
    column->sortMode = SortRankUp;
    Deal(column, {"KS", "9H", "3C", "2D", "AS"});
    // Only the cards below 2D are sorted. 2D and AS are being carried, so they stay on top in
    // their order although both rank below 3C.
    table.dragCard = C("2D");
    SortPile(column);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"3C", "9H", "KS", "2D", "AS"}));
}

TEST_F(PileTest, SortLeavesAPileWhoseBottomCardIsDragged)
{
    column->sortMode = SortRankUp;
    Deal(column, {"KS", "9H", "3C"});
    // No card lies below the dragged one, so there is nothing to sort.
    table.dragCard = C("KS");
    SortPile(column);
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"KS", "9H", "3C"}));
}

TEST_F(PileTest, SwapWithNextExchangesNeighboursAndTheBottom)
{
    Deal(column, {"KS", "QH", "JC", "TD"});
    // KS climbs one place per call. The first call must also change first to QH, and the third
    // leaves KS on top with no next card, which is the case the fourth call checks.
    SwapWithNext(column, C("KS"));
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"QH", "KS", "JC", "TD"}));
    SwapWithNext(column, C("KS"));
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"QH", "JC", "KS", "TD"}));
    SwapWithNext(column, C("KS"));
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"QH", "JC", "TD", "KS"}));
    SwapWithNext(column, C("KS"));   // the top card has nothing above it
    SOUND();
    EXPECT_EQ(Names(column), (NameList{"QH", "JC", "TD", "KS"}));
}

}  // namespace
