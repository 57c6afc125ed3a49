// The deal tick by tick, deals of three from the stock and turning the waste
// over, driven by the program's own timer and the player's presses.
#include "fixture.h"

#include "engine/layout.h"
#include "engine/undo.h"

#include "testing/message_boxes.h"

#include <algorithm>

namespace {

using BramblesDealing = BramblesTest;

// The piles a deal fills, so that one comparison covers a tick. Only the first foundation is
// counted because the deal puts its starter there; the test looks at the waste and the other
// foundations separately at the end.
struct PileCounts {
    int stock, reserve, tableau[4], foundation1;
};

static PileCounts CountsNow()
{
    PileCounts counts{};
    counts.stock = BramblesTest::Count(Stock()) ;
    counts.reserve = BramblesTest::Count(Reserve());
    for (int n = 0; n < 4; ++n) counts.tableau[n] = BramblesTest::Count(Tableau(n));
    counts.foundation1 = BramblesTest::Count(Foundation(0));
    return counts;
}

// EXPECT_EQ needs this operator. The four tableau counts go through std::equal because == on two
// arrays would compare their addresses, not their contents.
static bool operator==(const PileCounts& a, const PileCounts& b)
{
    return a.stock == b.stock && a.reserve == b.reserve && a.foundation1 == b.foundation1 &&
           std::equal(a.tableau, a.tableau + 4, b.tableau);
}

// Lets a failed EXPECT_EQ print the counts. The tableau counts run together, so {1, 1, 0, 0}
// prints as 1100, which reads clearly while each pile holds fewer than ten cards.
static std::ostream& operator<<(std::ostream& out, const PileCounts& c)
{
    return out << "stock " << c.stock << " reserve " << c.reserve << " tableau " << c.tableau[0] << c.tableau[1]
               << c.tableau[2] << c.tableau[3] << " foundation " << c.foundation1;
}

class BramblesDealTicks : public BramblesTest {
protected:
    // Starts a deal and then fixes its order. The stacking must come after the double-click, which
    // makes the new stock, and before the first tick takes cards from it. The names are in dealing
    // order: twelve for the reserve, four for the tableau, then 7H as the starter. A failed ASSERT
    // here ends only this helper, not the test that called it.
    void StartDeal()
    {
        DoubleClick(POINT{400, 600});   // on the empty table: a new deal
        ASSERT_EQ(DealReserve, dealState);
        StackStock({"2C", "3C", "4C", "5C", "6C", "8C", "9C", "TC", "JC", "QC", "KC", "AC",
                    "2D", "3D", "4D", "5D", "7H"});
    }
};

TEST_F(BramblesDealTicks, AtSpeed200TheWholeDealTakesSevenTicks)
{
    SetSpeed(200);
    StartDeal();
    EXPECT_EQ(52, Count(Stock()));
    // One row for each tick: the first takes the whole reserve at once (52 - 12 = 40), the next
    // four take one tableau card each, and the sixth takes the starter, which leaves 35.
    const PileCounts after[] = {
        {40, 12, {0, 0, 0, 0}, 0},
        {39, 12, {1, 0, 0, 0}, 0},
        {38, 12, {1, 1, 0, 0}, 0},
        {37, 12, {1, 1, 1, 0}, 0},
        {36, 12, {1, 1, 1, 1}, 0},
        {35, 12, {1, 1, 1, 1}, 1},
    };
    for (const PileCounts& expected : after) {
        Tick();
        EXPECT_EQ(expected, CountsNow());
    }
    EXPECT_EQ(AutoStep, dealState);
    EXPECT_EQ(1, stepCount);
    Tick();   // the seventh: the first automatic play, which finds nothing
    EXPECT_EQ(0, dealState);
    EXPECT_EQ("7H", Name(Foundation(0)->first));
    // BaseRank gives 6 for the Seven that started the first foundation.
    EXPECT_EQ(6, BaseRank());
    // AC is the twelfth name stacked, so it is the last card to reach the reserve and lies on top.
    // The thirteenth and sixteenth names, 2D and 5D, start the first and last tableau piles.
    EXPECT_EQ("AC", Name(GetPileTop(Reserve())));
    EXPECT_EQ(CardNames({"2D"}), Names(Tableau(0)));
    EXPECT_EQ(CardNames({"5D"}), Names(Tableau(3)));
    EXPECT_EQ(0, Count(Waste()));
    for (int n = 1; n < 4; ++n) EXPECT_EQ(0, Count(Foundation(n)));
    SOUND();
}

TEST_F(BramblesDealTicks, TheDealtCardsLieFaceUpButTheStock)
{
    SetSpeed(200);
    StartDeal();
    // One tick more than the seven the whole deal takes at this speed.
    Tick(8);
    for (Card* card = Stock()->first; card; card = card->next) EXPECT_TRUE(card->flags & CardFaceDown);
    for (Card* card = Reserve()->first; card; card = card->next) {
        EXPECT_FALSE(card->flags & CardFaceDown);
        // Squared: only the top card of the reserve is drawn.
        EXPECT_EQ(card->next == NULL, (card->flags & CardVisible) != 0) << Name(card);
    }
    // The starter may not be picked up again, while the top card of a tableau pile may.
    EXPECT_FALSE(Foundation(0)->first->flags & CardPickable);
    EXPECT_TRUE(GetPileTop(Tableau(0))->flags & CardPickable);
    Card* tableau = Tableau(2)->first;
    // The first card of a pile lies 2 to the right of and below the pile's corner; the other
    // position checks count from that offset.
    EXPECT_EQ(Tableau(2)->left + 2, tableau->x);
    EXPECT_EQ(Tableau(2)->top + 2, tableau->y);
}

TEST_F(BramblesDealTicks, AtSpeed50TheStepsAfterTheReserveAreSixTicksApart)
{
    SetSpeed(50);
    ASSERT_EQ(6, DealDelay());
    StartDeal();
    // The reserve comes on the very first tick, with no wait before it, even at this slower speed.
    Tick();
    EXPECT_EQ(12, Count(Reserve()));
    // Each later step: five ticks of waiting, then the step on the sixth.
    const int tableauAfter[] = {1, 2, 3, 4};
    // The sum over the four piles is checked on both sides of the sixth tick, so a step that comes
    // a tick early fails as surely as one that comes late.
    for (int expected : tableauAfter) {
        Tick(5);
        EXPECT_EQ(expected - 1, Count(Tableau(0)) + Count(Tableau(1)) + Count(Tableau(2)) + Count(Tableau(3)));
        Tick();
        EXPECT_EQ(expected, Count(Tableau(0)) + Count(Tableau(1)) + Count(Tableau(2)) + Count(Tableau(3)));
    }
    Tick(5);
    EXPECT_EQ(0, Count(Foundation(0)));
    Tick();
    EXPECT_EQ(1, Count(Foundation(0)));
    // The same wait of six ticks lies before automatic play, so the deal ends on tick 1 + 4 * 6 +
    // 6 + 6 = 37.
    Tick(5);
    EXPECT_EQ(AutoStep, dealState);
    Tick();
    EXPECT_EQ(0, dealState);
}

TEST_F(BramblesDealTicks, TheFirstAutomaticPlayMovesABaseRankCardFromTheReserve)
{
    SetSpeed(200);
    // StartDeal is not used here because it would stack its own order. In this one 7S is the
    // twelfth name and so ends on top of the reserve.
    DoubleClick(POINT{400, 600});
    // The reserve's top card is a Seven like the starter.
    StackStock({"2C", "3C", "4C", "5C", "6C", "8C", "9C", "TC", "JC", "QC", "KC", "7S",
                "2D", "3D", "4D", "5D", "7H"});
    Tick(7);
    EXPECT_EQ(CardNames({"7S"}), Names(Foundation(1)));
    EXPECT_EQ(11, Count(Reserve()));
    // A play that moved a card leaves AutoStep set, so that the next tick looks again. The eighth
    // tick finds nothing more to move and ends the deal, one tick later than in a deal without
    // such a card.
    EXPECT_EQ(AutoStep, dealState);
    Tick();
    EXPECT_EQ(0, dealState);
}

TEST_F(BramblesDealTicks, PressesWaitUntilTheDealIsDone)
{
    SetSpeed(200);
    StartDeal();
    Tick(5);   // the tableau is dealt; the starter is still due
    Card* top = GetPileTop(Tableau(0));
    Click(Centre(top));
    EXPECT_EQ(NULL, selectedCard);
    RightClick(Centre(Stock()));
    EXPECT_EQ(0, Count(Waste()));
    // The sixth tick deals the starter and the seventh runs automatic play. After that the same
    // click that was ignored before selects the card.
    Tick(2);
    Click(Centre(top));
    EXPECT_EQ(top, selectedCard);
}

TEST_F(BramblesDealTicks, ANewDealClearsTheHistoryAndTheOldDeck)
{
    SetSpeed(200);
    StartDeal();
    Tick(7);
    RightClick(Centre(Stock()));
    Tick(3);
    ASSERT_TRUE(CanUndo());
    // The answer is set before the command is chosen, because the question is asked and answered
    // while ChooseMenuItem runs.
    kwt::testing::AnswerNextMessageBox(IDYES);   // "Quit this game?"
    ChooseMenuItem(CommandNew);
    EXPECT_EQ(DealReserve, dealState);
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(52, Count(Stock()));
    // A split card kept from the old game would name a card that no longer lies on the waste.
    EXPECT_EQ(NULL, Waste()->splitCard);
}

// ---- Deals of three ----

struct ThreeCase {
    int stockCards;   // on the stock before the press
    int dealt;        // cards that reach the waste
    int ticks;        // ticks until the deal of three has ended
};

class BramblesDealsOfThree : public BramblesTest, public ::testing::WithParamInterface<ThreeCase> {};

TEST_P(BramblesDealsOfThree, APressOnTheStockDealsThreeOrWhatIsLeft)
{
    const ThreeCase& c = GetParam();
    SetSpeed(200);
    QuietTable();
    Deal(Waste(), {"2S", "3S"});
    static const char* const stockCards[] = {"4D", "5D", "6D", "8D", "9D"};
    // The last card linked is the top one and is dealt first: with five cards that is 9D, which is
    // why the check below expects stockCards[c.stockCards - 1] at the start of the fan.
    for (int i = 0; i < c.stockCards; ++i) LinkCard(C(stockCards[i]), Stock(), 0);
    LayoutPile(Stock(), LayoutInPlace);
    Click(Centre(Stock()));
    ASSERT_TRUE(dealState & DealingThree);
    int ticks = 0;
    // The limit of ten ticks turns a deal that never ends into a failed expectation instead of a
    // test that hangs.
    while ((dealState & DealingThree) && ticks < 10) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(c.ticks, ticks);
    EXPECT_EQ(2 + c.dealt, Count(Waste()));
    EXPECT_EQ(c.stockCards - c.dealt, Count(Stock()));
    // The first card dealt lies on the left of the fan, over the squared older cards.
    Tick();
    Card* first = Waste()->splitCard;
    ASSERT_TRUE(first);
    EXPECT_EQ(stockCards[c.stockCards - 1], Name(first));
    // The older cards and the first card of the fan share one x, so the first loop leaves it
    // alone. The second loop adds 18 for each card: a fan of three lies at left + 2, left + 20 and
    // left + 38.
    int x = Waste()->left + 2;
    for (Card* card = Waste()->first; card != first; card = card->next) {
        EXPECT_EQ(x, card->x);
        EXPECT_FALSE(card->flags & CardVisible) << Name(card);   // squared under the new fan
    }
    for (Card* card = first; card; card = card->next, x += 18) {
        EXPECT_EQ(x, card->x);
        EXPECT_EQ(Waste()->top + 2, card->y);
        EXPECT_TRUE(card->flags & CardVisible);
    }
}

// Three cards end the deal on the tick that deals the third. With fewer, one more tick is needed
// to find the stock empty: two cards take three ticks and one card takes two.
INSTANTIATE_TEST_SUITE_P(CardsLeft, BramblesDealsOfThree,
                         ::testing::Values(ThreeCase{5, 3, 3}, ThreeCase{3, 3, 3}, ThreeCase{2, 2, 3},
                                           ThreeCase{1, 1, 2}));

TEST_F(BramblesDealing, ADealOfThreeWithAnEmptyStockEndsAtOnceAndRunsAutomaticPlay)
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    Deal(Waste(), {"7S"});
    // Called directly, since a press on an empty stock would turn the waste over instead of
    // starting a deal.
    DealFromStock();
    Tick();
    EXPECT_FALSE(dealState & DealingThree);
    EXPECT_EQ(CardNames({"7S"}), Names(Foundation(1)));   // automatic play ran
}

TEST_F(BramblesDealing, AtSpeed50TheCardsOfADealOfThreeGlideIntoTheFanSixTicksApart)
{
    SetSpeed(50);
    QuietTable();
    Deal(Stock(), {"2D", "3D", "4D", "5D"});
    Click(Centre(Stock()));
    Tick();
    EXPECT_EQ(CardNames({"5D"}), Names(Waste()));
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    // The card is still on its way, so its target is checked and not its present x. The next
    // card's target is 18 further right, at left + 20.
    EXPECT_EQ(Waste()->left + 2, C("5D")->targetX);
    Tick(5);
    EXPECT_EQ(1, Count(Waste()));
    Tick();
    EXPECT_EQ(CardNames({"5D", "4D"}), Names(Waste()));
    EXPECT_EQ(Waste()->left + 20, C("4D")->targetX);
    Tick(6);
    EXPECT_EQ(CardNames({"5D", "4D", "3D"}), Names(Waste()));
    EXPECT_FALSE(dealState & DealingThree);
    Tick(10);
    EXPECT_EQ(Waste()->left + 38, C("3D")->x);
}

TEST_F(BramblesDealing, ASecondPressDuringADealOfThreeStartsTheCountAgain)
{
    QuietTable();
    Deal(Stock(), {"2D", "3D", "4D", "5D", "6D", "8D"});
    Click(Centre(Stock()));
    Tick(2);
    Click(Centre(Stock()));
    // The second press sets the count back to three and does not add to what was left. Two cards
    // were dealt before it and three follow, which makes five on the waste and leaves one on the
    // stock.
    EXPECT_EQ(3, stepCount);
    Tick(3);
    EXPECT_EQ(5, Count(Waste()));
    EXPECT_FALSE(dealState & DealingThree);
}

// ---- Turning the waste over ----

TEST_F(BramblesDealing, TheWasteTurnsOverInItsFirstOrderAsOftenAsThePlayerLikes)
{
    QuietTable();
    Deal(Stock(), {"2D", "3D", "4D", "5D", "6D", "8D", "9D"});
    const CardNames stockOrder = Names(Stock());
    CardNames firstPass;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // Seven cards take three presses, which deal 3, 3 and 1. Four ticks are enough for each of
        // these deals to end before the next press.
        while (Stock()->first) {
            Click(Centre(GetPileTop(Stock())));
            Tick(4);
        }
        if (pass == 0) firstPass = Names(Waste());
        EXPECT_EQ(firstPass, Names(Waste()));
        // The press on the stock place, where the green O shows, turns the waste over.
        Click(Centre(Stock()));
        EXPECT_EQ(stockOrder, Names(Stock()));
        EXPECT_EQ(0, Count(Waste()));
        EXPECT_TRUE(dealState & JustTurned);
        for (Card* card = Stock()->first; card; card = card->next) {
            EXPECT_TRUE(card->flags & CardFaceDown);
            EXPECT_EQ(Stock()->left + 2, card->x);   // at once, no glide
        }
    }
    // Dealing takes the top card first, so the waste holds the stock's order reversed; turning it
    // over reverses it again and restores the stock exactly.
    EXPECT_EQ(CardNames({"9D", "8D", "6D", "5D", "4D", "3D", "2D"}), firstPass);
}

TEST_F(BramblesDealing, APressOnTheEmptyStockWithAnEmptyWasteDoesNothing)
{
    QuietTable();
    Click(Centre(Stock()));
    // The right button works the stock from anywhere, so this is a second way to ask for a deal,
    // and it must leave no undo step either.
    RightClick(POINT{600, 600});
    EXPECT_EQ(0, dealState);
    EXPECT_FALSE(CanUndo());
}

// ---- Double-clicks on the stock ----

TEST_F(BramblesDealing, AFastDoubleClickOnTheStockDealsThreeCardsNotSix)
{
    QuietTable();
    Deal(Stock(), {"2D", "3D", "4D", "5D", "6D", "8D", "9D"});
    DoubleClick(Centre(Stock()));
    Tick(5);
    EXPECT_EQ(CardNames({"9D", "8D", "6D"}), Names(Waste()));
    EXPECT_EQ(4, Count(Stock()));
}

TEST_F(BramblesDealing, AFastDoubleClickOnTheEmptyStockTurnsTheWasteOverAndDealsThree)
{
    QuietTable();
    Deal(Waste(), {"2D", "3D", "4D", "5D", "6D"});
    DoubleClick(Centre(Stock()));
    // The first press turns the waste over, which brings 2D to the top of the stock, and the
    // second starts the deal and clears the flag. The deal takes 2D, 3D and 4D and leaves 6D and
    // 5D.
    EXPECT_FALSE(dealState & JustTurned);
    Tick(5);
    EXPECT_EQ(CardNames({"2D", "3D", "4D"}), Names(Waste()));
    EXPECT_EQ(CardNames({"6D", "5D"}), Names(Stock()));
}

// ---- The right button ----

TEST_F(BramblesDealing, TheRightButtonWorksTheStockWhereverThePointerIs)
{
    QuietTable();
    Deal(Stock(), {"2D", "3D", "4D", "5D"});
    const POINT anywhere{600, 500};
    RightClick(anywhere);
    // Four cards need two presses, which deal three and then one; the third press finds the stock
    // empty.
    Tick(4);
    EXPECT_EQ(3, Count(Waste()));
    RightClick(anywhere);
    Tick(4);
    EXPECT_EQ(4, Count(Waste()));
    EXPECT_EQ(0, Count(Stock()));
    RightClick(anywhere);   // the empty stock: the waste turns over
    EXPECT_EQ(CardNames({"2D", "3D", "4D", "5D"}), Names(Stock()));
    EXPECT_EQ(0, Count(Waste()));
}

TEST_F(BramblesDealing, DealsAndTurnsCanBeUndoneOneStepBack)
{
    QuietTable();
    Deal(Stock(), {"2D", "3D", "4D"});
    RightClick(Centre(Stock()));
    Tick(4);
    RightClick(Centre(Stock()));   // turn over
    ASSERT_EQ(3, Count(Stock()));
    ChooseMenuItem(CommandUndo);
    EXPECT_EQ(CardNames({"4D", "3D", "2D"}), Names(Waste()));
    // The split card comes back with the cards, so the three lie fanned again as they did after
    // the deal.
    EXPECT_EQ(Waste()->first, Waste()->splitCard);
    // There is one level of undo: the turn's step took the place of the deal's, so the deal can't
    // be taken back as well.
    EXPECT_FALSE(MenuItemEnabled(CommandUndo));
    SOUND();
}

}   // namespace
