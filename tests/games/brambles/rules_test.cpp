// The play rules on laid-out positions: legal moves, automatic play, the
// selection and the test for a won game.
#include "fixture.h"

#include "engine/undo.h"

namespace {

using BramblesRules = BramblesTest;

// One question to IsLegalMove with its expected answer. The pile numbers run 0 stock, 1 waste, 2
// reserve, 3 to 6 tableau, 7 to 10 foundations, so "AS" to 8 asks for the Ace on the second
// foundation, whose top card is KS.
struct MoveCase {
    const char* card;
    int pile;   // index into the piles, -1 for none
    bool legal;
    const char* why;
};

// Base rank Seven. Cards the position does not name lie in no pile.
//   foundation 1: 7H 8H          foundation 2: 7S ... KS
//   foundation 3: 7D ... KD AD   foundation 4: empty
//   tableau: JC | AH | empty | 5S    reserve: 2S 5C    waste: 3H    stock: 4D
const MoveCase kMoves[] = {
    {"9H", 7, true, "up in suit"},
    {"9C", 7, false, "another suit"},
    {"TH", 7, false, "a rank skipped"},
    {"AS", 8, true, "the Ace on the King of its suit"},
    {"AC", 8, false, "an Ace of another suit on the King"},
    {"2D", 9, true, "the Two on the Ace"},
    {"2H", 9, false, "a Two of another suit on the Ace"},
    {"7C", 10, true, "an empty foundation takes the base rank, any suit"},
    {"8C", 10, false, "an empty foundation takes nothing else"},
    {"TH", 3, true, "down in the other colour"},
    {"TC", 3, false, "down in the same colour"},
    {"9H", 3, false, "two ranks down"},
    {"QH", 3, false, "up"},
    {"KC", 4, true, "a black King on a red Ace"},
    {"KD", 4, false, "a red King on a red Ace"},
    {"2C", 4, false, "a Two on an Ace"},
    {"5C", 5, true, "an empty tableau pile takes the reserve's card"},
    {"QH", 5, false, "nothing else while the reserve has cards"},
    {"3H", 5, false, "not even the waste's top card"},
    {"4H", 6, true, "a red Four on the black Five"},
    {"QH", 0, false, "the stock takes nothing"},
    {"QH", 1, false, "the waste takes nothing"},
    {"QH", 2, false, "the reserve takes nothing"},
    {"9H", -1, false, "no pile"},
};

class BramblesLegalMoves : public BramblesTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BramblesLegalMoves, FollowTheBuildingRules)
{
    const MoveCase& c = GetParam();
    Arrange();
    // Deal takes the names from the bottom up, so 8H is the card on top and 9H is the next to fit.
    // The accessors count from 0: Foundation(0) is pile 7 and Tableau(0) is pile 3.
    Deal(Foundation(0), {"7H", "8H"});
    Deal(Foundation(1), {"7S", "8S", "9S", "TS", "JS", "QS", "KS"});
    Deal(Foundation(2), {"7D", "8D", "9D", "TD", "JD", "QD", "KD", "AD"});
    Deal(Tableau(0), {"JC"});
    Deal(Tableau(1), {"AH"});
    // Tableau(2), pile 5, is skipped so that the rows about an empty pile have one to ask for.
    // Foundation(3), pile 10, stays empty for the same reason.
    Deal(Tableau(3), {"5S"});
    // 5C lies on top and is the reserve's playable card. While it is there, pile 5 must refuse QH
    // and even the waste's 3H.
    Deal(Reserve(), {"2S", "5C"});
    Deal(Waste(), {"3H"});
    Deal(Stock(), {"4D"});
    // A row with -1 passes a null pile, which IsLegalMove has to answer with 0.
    Pile* pile = c.pile < 0 ? NULL : &bramblesPiles[c.pile];
    // The comparison with 0 turns the result into a bool first, so any nonzero answer counts as
    // legal.
    EXPECT_EQ(c.legal, IsLegalMove(C(c.card), pile) != 0) << c.card << " to pile " << c.pile << ": " << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, BramblesLegalMoves, ::testing::ValuesIn(kMoves));

TEST_F(BramblesRules, ARunNeverGoesToAFoundation)
{
    Arrange();
    Deal(Foundation(0), {"7H", "8H"});
    Deal(Tableau(0), {"9H", "8C"});
    // 9H fits on 8H by suit and rank, so the refusal can only come from the 8C lying on it.
    EXPECT_FALSE(IsLegalMove(C("9H"), Foundation(0)));
    // LinkCard places the card directly, without asking the rules. With 8C gone, 9H is the top
    // card of its pile and the same move becomes legal.
    LinkCard(C("8C"), Tableau(1), LinkLayout);
    EXPECT_TRUE(IsLegalMove(C("9H"), Foundation(0)));
}

TEST_F(BramblesRules, ARunGoesOnATableauPileByItsBottomCardWhateverLiesAboveIt)
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    // A card in the reserve shows that building on an occupied pile does not wait for the reserve
    // to run out.
    Deal(Reserve(), {"2C"});
    Deal(Tableau(0), {"KS", "QD", "JC", "TH"});
    Deal(Tableau(1), {"KH"});
    EXPECT_TRUE(IsLegalMove(C("QD"), Tableau(1)) == 0);   // red on red
    Deal(Tableau(2), {"KC"});
    // Only QD is compared with KC. The JC and TH above it would travel along and do not count
    // against the move.
    EXPECT_TRUE(IsLegalMove(C("QD"), Tableau(2)));
}

TEST_F(BramblesRules, OnceTheReserveIsEmptyAnEmptyTableauPileTakesAnyCardOrRun)
{
    // The reserve is left without cards, which is what frees the empty pile. QD with JC on it
    // stands for a run, 4H for a single card from the waste.
    Arrange();
    Deal(Foundation(0), {"7H"});
    Deal(Tableau(0), {"KS", "QD", "JC"});
    Deal(Waste(), {"4H"});
    EXPECT_TRUE(IsLegalMove(C("QD"), Tableau(1)));
    EXPECT_TRUE(IsLegalMove(C("4H"), Tableau(1)));
}

TEST_F(BramblesRules, TheFoundationTurnsTheCornerAndEndsWithTheCardBelowTheBaseRank)
{
    Arrange();
    // Twelve cards, passing from KH to AH. The next rank after 5H is the Six, the thirteenth and
    // last card of the suit.
    Deal(Foundation(0), {"7H", "8H", "9H", "TH", "JH", "QH", "KH", "AH", "2H", "3H", "4H", "5H"});
    EXPECT_FALSE(IsLegalMove(C("7H"), Foundation(0)));
    EXPECT_TRUE(IsLegalMove(C("6H"), Foundation(0)));
    LinkCard(C("6H"), Foundation(0), LinkLayout);
    EXPECT_EQ(13, Count(Foundation(0)));
    // Ranks count from 0 for the Ace, so a Seven is 6. The answer comes from the bottom card 7H;
    // reading the top card 6H would give 5.
    EXPECT_EQ(6, BaseRank());   // the starter still names it
}

TEST_F(BramblesRules, TheBaseRankIsTheStartersAndNoneBeforeTheStarter)
{
    Arrange();
    // No starter has to be -1, because 0 is a real base rank, the Ace, as the second half of the
    // test shows.
    EXPECT_EQ(-1, BaseRank());
    // An empty foundation accepts only the base rank, so without a starter it refuses even an Ace.
    // The same move passes once AD lies on the first foundation.
    EXPECT_FALSE(IsLegalMove(C("AS"), Foundation(1)));
    Deal(Foundation(0), {"AD"});
    EXPECT_EQ(0, BaseRank());
    EXPECT_TRUE(IsLegalMove(C("AS"), Foundation(1)));
}

// ---- Automatic play ----

TEST_F(BramblesRules, AutomaticPlayTakesTheReserveThenTheWasteThenTheTableauThenRefillsOneMovePerStep)
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    Deal(Reserve(), {"2C", "7C"});
    Deal(Waste(), {"3D", "7D"});
    Deal(Tableau(0), {"KS"});
    Deal(Tableau(1), {"3H", "7S"});
    Deal(Tableau(2), {"KH"});
    dealState = AutoStep;   // as after a move: automatic play runs at the next step
    stepCount = 1;
    // The contents expected after one tick. Whole piles are compared, so a second card moved in
    // the same tick would fail the row.
    struct Step {
        CardNames foundation2, foundation3, foundation4, tableau4;
        int reserve;
    };
    // First 7C leaves the reserve, then 7D the waste, then 7S the second tableau pile. Only when
    // no Seven is on top does the reserve's 2C fill the empty fourth pile, taking the reserve from
    // 1 to 0.
    const Step steps[] = {
        {{"7C"}, {}, {}, {}, 1},
        {{"7C"}, {"7D"}, {}, {}, 1},
        {{"7C"}, {"7D"}, {"7S"}, {}, 1},
        {{"7C"}, {"7D"}, {"7S"}, {"2C"}, 0},
    };
    for (const Step& step : steps) {
        Tick();
        EXPECT_EQ(step.foundation2, Names(Foundation(1)));
        EXPECT_EQ(step.foundation3, Names(Foundation(2)));
        EXPECT_EQ(step.foundation4, Names(Foundation(3)));
        EXPECT_EQ(step.tableau4, Names(Tableau(3)));
        EXPECT_EQ(step.reserve, Count(Reserve()));
        // A move leaves the state at AutoStep so that the next tick looks again. That holds for
        // the refill too, hence the fifth tick before the state reaches 0.
        EXPECT_EQ(AutoStep, dealState);
    }
    Tick();   // the reserve is empty: nothing refills, automatic play rests
    EXPECT_EQ(0, dealState);
    EXPECT_EQ(CardNames({"3D"}), Names(Waste()));
    SOUND();
}

TEST_F(BramblesRules, AutomaticPlayTakesTheTableauPilesInOrderAndNothingButTheBaseRank)
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    Deal(Foundation(1), {"7D"});
    Deal(Tableau(0), {"8H"});   // would fit on 7H: the player's move, not automatic play's
    Deal(Tableau(1), {"KH"});
    Deal(Tableau(2), {"7S"});
    Deal(Tableau(3), {"7C"});
    // Called directly, without a tick. 7S in the third pile goes before 7C in the fourth, and each
    // takes the first empty foundation.
    AutoPlay();
    EXPECT_EQ(CardNames({"7S"}), Names(Foundation(2)));
    EXPECT_EQ(AutoStep, dealState);
    EXPECT_EQ(1, stepCount);
    AutoPlay();
    EXPECT_EQ(CardNames({"7C"}), Names(Foundation(3)));
    // The second call left AutoStep behind. Clearing it by hand makes the 0 after the third call
    // prove that no move was made.
    dealState = 0;
    AutoPlay();
    EXPECT_EQ(0, dealState);
    EXPECT_EQ(CardNames({"8H"}), Names(Tableau(0)));
}

TEST_F(BramblesRules, AnAutomaticMoveEndsADealOfThreeAndForgetsATurnOver)
{
    QuietTable();
    Deal(Waste(), {"7C"});
    dealState = JustTurned | DealingThree;
    AutoPlay();
    // The state must equal AutoStep exactly; a leftover JustTurned or DealingThree would fail
    // here.
    EXPECT_EQ(AutoStep, dealState);
}

// ---- Selection ----

TEST_F(BramblesRules, ASecondToggleRemovesTheSelectionAndAnotherCardTakesIt)
{
    // selectedCard and the CardHighlighted flag have to change together, so the test checks both
    // after each toggle.
    QuietTable();
    Card* first = C("KS");
    Card* second = C("KH");
    ToggleSelection(first);
    EXPECT_EQ(first, selectedCard);
    EXPECT_TRUE(first->flags & CardHighlighted);
    ToggleSelection(second);
    EXPECT_EQ(second, selectedCard);
    EXPECT_FALSE(first->flags & CardHighlighted);
    ToggleSelection(second);
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(second->flags & CardHighlighted);
    // KC is marked without being selectedCard. Clearing only the selected card would leave it
    // highlighted, so ClearAllSelections has to reach the other cards of the deck as well.
    C("KC")->flags |= CardHighlighted;
    ToggleSelection(first);
    ClearAllSelections();
    EXPECT_EQ(NULL, selectedCard);
    for (const Card& card : bramblesDeck) EXPECT_FALSE(card.flags & CardHighlighted);
}

// ---- The win ----

TEST_F(BramblesRules, TheGameIsWonWhenOnlyTheFoundationsHoldCards)
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    Deal(Reserve(), {"2C"});
    // An undo entry is needed beforehand, or the later check that a win empties the undo list
    // would prove nothing.
    PushUndo(0);
    CheckGameEnd();
    EXPECT_FALSE(dealState & EndPending);
    EXPECT_TRUE(CanUndo());
    // 2C is no base rank and could not be played here. The win test asks only where cards lie, not
    // whether they are in sequence, and cards in no pile do not hold it up.
    LinkCard(C("2C"), Foundation(1), LinkLayout);
    CheckGameEnd();
    EXPECT_TRUE(dealState & EndPending);
    EXPECT_FALSE(CanUndo());
}

}   // namespace
