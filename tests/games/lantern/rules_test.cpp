// The Lantern Night play rules on fixtures, without windows.
#include "fixture.h"

#include "engine/motion.h"
#include "engine/undo.h"
#include "shell/game.h"

namespace {

// ---- Legal moves ----

class LegalMoves : public LanternTest {
public:
    // Lists run from the bottom card to the top one, so 5C tops the stock and 9D the waste.
    // Foundation(n) counts from the jacks at 0, which puts the 2 at 4 and the 10 at 12.
    // Foundations 5 and 6 are both left empty: the one before 5 is started, the one before 6 is
    // not.
    void SetUp() override
    {
        LanternTest::SetUp();
        Deal(Stock(), {"4H", "QC", "3S", "5C"});
        Deal(Waste(), {"JD", "KS", "2S", "AH", "9D"});
        Deal(Foundation(0), {"JS", "QD", "KC"});  // J, built up to a king
        Deal(Foundation(1), {"QS"});              // Q
        Deal(Foundation(2), {"KH"});              // K
        Deal(Foundation(3), {"AC"});              // A
        Deal(Foundation(4), {"2D", "3H"});        // 2, built up to a three
        // 3 and 4 empty; the 3 may be started, the 4 not yet.
        Deal(Foundation(12), {"TC"});             // 10
    }
};

enum { ToNone = -2, ToStock = -1, ToWaste = 0 };  // else foundation n + 1

struct MoveCase { const char* card; int to; bool legal; const char* why; };
// Several cards lie buried in their pile, such as QC in the stock and JD in the waste, so these
// answers depend on rank and pile, not on the card being on top. KC onto 2 and 3H onto 6 would fit
// by rank and are refused because the card already lies on a foundation. 3S onto 6 and 4H onto 7
// both match the printed rank, and differ in whether the foundation before is started.
static const MoveCase kMoveCases[] = {
    {"5C", ToWaste, true, "the stock's top card always goes to the waste"},
    {"QC", ToWaste, true, "any stock card goes to the waste"},
    {"9D", ToStock, false, "nothing goes from the waste to the stock"},
    {"5C", ToStock, false, "nothing goes onto the stock"},
    {"9D", ToWaste, false, "the waste takes only stock cards"},
    {"9D", ToNone, false, "no pile"},
    {"AH", 1, true, "an ace on a king"},
    {"AH", 3, true, "an ace on a king of another suit"},
    {"2S", 4, true, "a two on an ace"},
    {"QC", 13, false, "never a queen on a ten"},
    {"JD", 13, true, "a jack on a ten"},
    {"KS", 2, true, "a king on a queen of any suit"},
    {"KS", 1, false, "not a king on a king"},
    {"4H", 5, true, "one above the top card, not the bottom one"},
    {"3S", 5, false, "not a three on a three"},
    {"3S", 6, true, "an empty foundation takes its printed rank once the one before is started"},
    {"4H", 6, false, "an empty foundation takes only its printed rank"},
    {"4H", 7, false, "an empty foundation waits for the one before it"},
    {"5C", 8, false, "the 5 waits for the 4"},
    {"KC", 2, false, "nothing leaves a foundation"},
    {"3H", 6, false, "not even onto an empty foundation"},
    {"KC", ToWaste, false, "nor onto the waste"},
};

static Pile* Target(int to)
{
    if (to == ToNone) return nullptr;
    if (to == ToStock) return Stock();
    if (to == ToWaste) return Waste();
    return Foundation(to - 1);
}

TEST_F(LegalMoves, FollowTheRanksRegardlessOfSuit)
{
    for (const MoveCase& c : kMoveCases)
        EXPECT_EQ(c.legal, IsLegalMove(C(c.card), Target(c.to))) << c.card << ": " << c.why;
}

// The first foundation has none before it that could open it, so even JD, its printed rank, is
// refused. The loop unlinks KC, QD and JS from the top until the pile is empty.
TEST_F(LegalMoves, AnEmptyFirstFoundationTakesNothing)
{
    // Only the deal starts the jacks' foundation.
    while (Foundation(0)->first) LinkCard(GetPileTop(Foundation(0)), nullptr, 0);
    for (const char* card : {"JD", "9D", "5C", "KS"}) EXPECT_FALSE(IsLegalMove(C(card), Foundation(0))) << card;
}

TEST_F(LegalMoves, OneRankHigherWrapsFromKingToAce)
{
    struct RankCase { const char* card; const char* below; bool higher; };
    // The pairs mix suits because only rank counts. KS on AH and AS on 2D are true pairs turned
    // round, which catches a comparison that accepts a difference of one either way; QH on TC
    // skips a rank.
    static const RankCase kCases[] = {
        {"AS", "KD", true}, {"2H", "AC", true}, {"3D", "2D", true}, {"TC", "9H", true},
        {"JH", "TS", true}, {"QD", "JC", true}, {"KS", "QH", true},
        {"KS", "AH", false}, {"AS", "2D", false}, {"QH", "TC", false}, {"5D", "5C", false},
    };
    for (const RankCase& c : kCases) EXPECT_EQ(c.higher, IsOneRankHigher(C(c.card), C(c.below))) << c.card;
}

// ---- Selection ----

TEST_F(LanternTest, ToggleSelectionKeepsAtMostOneCardShaded)
{
    Deal(Stock(), {"3S", "5C"});
    Deal(Waste(), {"9D"});
    ToggleSelection(C("5C"));
    // The selection lives in two places, the selectedCard pointer and the CardHighlighted flag on
    // the card. Both have to change together, so each step checks them as a pair.
    EXPECT_EQ(C("5C"), selectedCard);
    EXPECT_TRUE(C("5C")->flags & CardHighlighted);
    ToggleSelection(C("9D"));  // another card: the first loses its shade
    EXPECT_EQ(C("9D"), selectedCard);
    EXPECT_FALSE(C("5C")->flags & CardHighlighted);
    EXPECT_TRUE(C("9D")->flags & CardHighlighted);
    ToggleSelection(C("9D"));  // the same card again: no selection
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_FALSE(C("9D")->flags & CardHighlighted);
}

TEST_F(LanternTest, ClearAllSelectionsRemovesEveryShade)
{
    Deal(Stock(), {"3S", "5C"});
    // selectedCard never names 3S here, so clearing only the selected card would leave this shade
    // behind. The whole deck has to be swept.
    C("3S")->flags |= CardHighlighted;  // as an undo may bring it back
    ToggleSelection(C("5C"));
    ClearAllSelections();
    EXPECT_EQ(nullptr, selectedCard);
    for (const Card& card : lanternDeck) EXPECT_FALSE(card.flags & CardHighlighted);
}

TEST_F(LanternTest, MoveSelectionGlidesTheCardAndTurnsUpTheNextStockCard)
{
    table.speed = 50;
    Deal(Stock(), {"3S", "5C"});
    Deal(Waste(), {"9D"});
    Card* card = C("5C");
    MoveSelection(card, Waste());
    EXPECT_EQ(std::vector<std::string>({"9D", "5C"}), Names(Waste()));
    EXPECT_EQ(Stock()->left + 2, card->x);  // it glides from where it was
    EXPECT_EQ(Waste()->left + 2, card->targetX);
    EXPECT_TRUE(card->flags & CardArriving);
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    EXPECT_EQ(C("3S"), Stock()->splitCard);
    EXPECT_FALSE(C("3S")->flags & CardFaceDown);
    EXPECT_TRUE(C("3S")->flags & CardVisible);
    // The glide must end within ten ticks; the bound makes a motion that never stops fail the
    // checks below instead of hanging the test.
    for (int tick = 0; tick < 10 && (table.stateFlags & MotionsRunning); ++tick) Tick();
    EXPECT_EQ(Waste()->left + 2, card->x);
    EXPECT_FALSE(C("9D")->flags & CardVisible);  // covered once the card has arrived
}

// ---- Turning the waste over ----

TEST_F(LanternTest, TheWasteTurnsOverOntoTheEmptyStockInReverse)
{
    Deal(Waste(), {"3S", "8D", "KH"});
    ASSERT_TRUE(TurnOverWaste());
    // The waste from bottom to top was 3S, 8D, KH. Taking it from the top puts KH down first and
    // leaves 3S on top, so the second pass plays the cards in the order of the first.
    EXPECT_EQ(std::vector<std::string>({"KH", "8D", "3S"}), Names(Stock()));  // first to the waste on top
    EXPECT_EQ(nullptr, Waste()->first);
    // The comparison is exact, so both bits must be set and no other. WasteTurned bars a second
    // turn; JustTurned holds only until the next move and tells an undo that the turn-over has to
    // go too.
    EXPECT_EQ(WasteTurned | JustTurned, dealState);
    EXPECT_EQ(C("3S"), Stock()->splitCard);
    EXPECT_FALSE(C("3S")->flags & CardFaceDown);
    EXPECT_TRUE(C("8D")->flags & CardFaceDown);
    EXPECT_TRUE(C("KH")->flags & CardFaceDown);
    EXPECT_EQ(Stock()->left + 2, C("KH")->x);  // at once, no glide
    EXPECT_FALSE(table.stateFlags & MotionsRunning);
    EXPECT_EQ("X", LabelText(StockLabel()));
    EXPECT_EQ(StockLabelClosed, StockLabel()->textColour);
    EXPECT_EQ(0, CanUndo());  // the turn-over pushes nothing
}

TEST_F(LanternTest, TheWasteTurnsOverOnlyOncePerGame)
{
    SetStockLabel("O", StockLabelOpen);
    Deal(Waste(), {"3S", "8D"});
    ASSERT_TRUE(TurnOverWaste());
    // Play the stock out to the waste again.
    MoveSelection(C("3S"), Waste());
    MoveSelection(C("8D"), Waste());
    Tick();
    ASSERT_EQ(nullptr, Stock()->first);
    // The stock is empty and the waste holds cards, so WasteTurned is the only thing that refuses
    // here.
    EXPECT_FALSE(TurnOverWaste());
    EXPECT_EQ(std::vector<std::string>({"3S", "8D"}), Names(Waste()));
}

TEST_F(LanternTest, TheWasteDoesNotTurnWhileTheStockHoldsCardsOrTheWasteIsEmpty)
{
    Deal(Stock(), {"5C"});
    Deal(Waste(), {"3S"});
    EXPECT_FALSE(TurnOverWaste());
    // LinkCard places a card without checking the rules; 5C on the foundation of the threes just
    // empties the stock. With both piles empty, the refusal now comes from the waste.
    LinkCard(C("5C"), Foundation(5), 0);
    LinkCard(C("3S"), Foundation(6), 0);
    EXPECT_FALSE(TurnOverWaste());
    EXPECT_EQ(0, dealState);
}

TEST_F(LanternTest, UndoRightAfterTheTurnOverGivesItBack)
{
    SetStockLabel("O", StockLabelOpen);
    Deal(Stock(), {"5C"});
    Deal(Waste(), {"3S", "8D"});
    // The snapshot dates from before 5C moved, and the turn-over adds none. One undo therefore
    // goes back over two actions, the turn-over and the move, and has to clear both turn bits with
    // them.
    PushUndo(1);  // the player's last move: the last stock card to the waste
    MoveSelection(C("5C"), Waste());
    Tick();
    ASSERT_TRUE(TurnOverWaste());
    ASSERT_EQ("X", LabelText(StockLabel()));

    EXPECT_NE(0, GameCommand(nullptr, CommandUndo));
    EXPECT_EQ(std::vector<std::string>{"5C"}, Names(Stock()));
    EXPECT_EQ(std::vector<std::string>({"3S", "8D"}), Names(Waste()));
    EXPECT_EQ(0, dealState);
    EXPECT_EQ("O", LabelText(StockLabel()));
    EXPECT_EQ(StockLabelOpen, StockLabel()->textColour);
    EXPECT_EQ(0, CanUndo());
    // The waste can be turned over again later.
    MoveSelection(C("5C"), Waste());
    Tick();
    EXPECT_TRUE(TurnOverWaste());
}

TEST_F(LanternTest, UndoAfterAMoveThatFollowedTheTurnOverKeepsItTurned)
{
    Deal(Waste(), {"3S", "8D"});
    ASSERT_TRUE(TurnOverWaste());
    // Here the snapshot already holds the turned stock, 8D below 3S. With JustTurned cleared, the
    // undo takes back the move alone and leaves WasteTurned set.
    PushUndo(1);
    dealState &= ~JustTurned;  // as every move does
    MoveSelection(C("3S"), Waste());
    Tick();
    GameCommand(nullptr, CommandUndo);
    EXPECT_EQ(std::vector<std::string>({"8D", "3S"}), Names(Stock()));
    EXPECT_EQ(WasteTurned, dealState);
    EXPECT_EQ("X", LabelText(StockLabel()));
}

TEST_F(LanternTest, UndoWithNothingToUndoKeepsTheTurnOver)
{
    Deal(Waste(), {"3S", "8D"});
    ASSERT_TRUE(TurnOverWaste());
    // The command counts as handled even with no history. JustTurned is still set at this point,
    // so the bits may be dropped only if there is a snapshot to restore; otherwise the waste could
    // be turned a second time with no card put back.
    EXPECT_NE(0, GameCommand(nullptr, CommandUndo));
    EXPECT_EQ(WasteTurned | JustTurned, dealState);
    EXPECT_EQ("X", LabelText(StockLabel()));
    EXPECT_EQ(std::vector<std::string>({"8D", "3S"}), Names(Stock()));
}

TEST_F(LanternTest, UndoClearsTheShadesTheSnapshotBroughtBack)
{
    Deal(Stock(), {"3S", "5C"});
    ToggleSelection(C("5C"));
    PushUndo(1);  // taken while the card was shaded
    ClearSelection();
    MoveSelection(C("5C"), Waste());
    Tick();
    GameCommand(nullptr, CommandUndo);
    // Restoring the snapshot brings back the flag on 5C after ClearSelection had removed it, so
    // the undo has to clear the shades once it has restored the cards.
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_FALSE(C("5C")->flags & CardHighlighted);
    EXPECT_EQ(std::vector<std::string>({"3S", "5C"}), Names(Stock()));
}

// ---- The end of the game ----

TEST_F(LanternTest, UndoOfTheMoveThatLostTheGameCancelsTheEndMessage)
{
    Deal(Foundation(0), {"JS"});
    Deal(Foundation(3), {"AS"});
    Deal(Stock(), {"7C"});
    Deal(Waste(), {"9H"});
    // With the turn used up and the stock about to run out, the top of the waste decides. 7C fits
    // neither the jack, which wants a queen, nor the ace, which wants a two, and the game is lost.
    dealState = WasteTurned;
    PushUndo(1);
    MoveSelection(C("7C"), Waste());
    CheckGameEnd();
    ASSERT_TRUE(dealState & EndPending);
    GameCommand(nullptr, CommandUndo);
    EXPECT_EQ(WasteTurned, dealState);
    EXPECT_EQ(std::vector<std::string>{"7C"}, Names(Stock()));
}

struct EndCase {
    const char* what;
    std::vector<const char*> stock, waste;
    bool turned, emptyFoundation;
    WORD end;   // the bits CheckGameEnd leaves
    bool historyCleared;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to be in the namespace of
// EndCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.what;
}

class GameEnd : public LanternTest, public ::testing::WithParamInterface<EndCase> {};

// Every foundation started (the 7 left empty when a case asks), with no
// three on top, so that a four fits nowhere and a five does.
static const std::vector<std::vector<const char*>> kFoundations = {
    {"JS"}, {"QS"}, {"KS"}, {"AS"}, {"2S"}, {"3S", "4S"}, {"4H"}, {"5S"}, {"6S"}, {"7S"}, {"8S"}, {"9S"}, {"TS"},
};

TEST_P(GameEnd, IsRecognisedFromTheStockAndTheWaste)
{
    const EndCase& c = GetParam();
    for (int n = 0; n < FoundationCount; ++n) {
        // Index 9 is the 7, counting J, Q, K, A, 2 from 0. The later foundations are filled all
        // the same, since LinkCard ignores the order in which they open.
        if (c.emptyFoundation && n == 9) continue;
        for (const char* card : kFoundations[n]) LinkCard(C(card), Foundation(n), 0);
    }
    for (const char* card : c.stock) LinkCard(C(card), Stock(), 0);
    for (const char* card : c.waste) LinkCard(C(card), Waste(), 0);
    ShowStockTop();
    if (c.turned) dealState |= WasteTurned;
    // One snapshot has to exist beforehand, or a cleared history could not be told from one that
    // was empty all along.
    PushUndo(0);
    CheckGameEnd();
    EXPECT_EQ(c.end, dealState & (EndPending | GameWon));
    EXPECT_EQ(c.historyCleared ? 0 : 1, CanUndo());
}

// With 4S and 4H on top, a five can go up and a four cannot. In {4D, 5D} the top card 5D fits and
// play goes on; in {5D, 4D} the five is buried under 4D, so the game is over once the turn is
// spent. The history survives a loss with cards left, which can still be undone, and is cleared
// when stock and waste are both used up.
static const EndCase kEndCases[] = {
    {"the stock holds cards", {"4D"}, {"5D"}, true, false, 0, false},
    {"the waste's top fits a foundation", {}, {"4D", "5D"}, true, false, 0, false},
    {"the waste's top fits nowhere but it can still be turned", {}, {"5D", "4D"}, false, false, 0, false},
    {"the waste's top fits nowhere after the turn-over", {}, {"5D", "4D"}, true, false, EndPending, false},
    {"all used up, every foundation started", {}, {}, true, false, EndPending | GameWon, true},
    {"all used up, a foundation left empty", {}, {}, true, true, EndPending, true},
    {"all used up without a turn-over", {}, {}, false, false, EndPending | GameWon, true},
};

INSTANTIATE_TEST_SUITE_P(Positions, GameEnd, ::testing::ValuesIn(kEndCases));

}  // namespace
