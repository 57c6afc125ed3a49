// Moves by pointing and the column moves that carry sequences one card per
// step, parking cards in empty columns on the way.
#include "fixture.h"

#include "shell/game.h"

#include "testing/message_boxes.h"

namespace {

class OldHarborColumns : public OldHarborTest {
protected:
    // Selects the card with a press and release on it, shows the pointer over
    // the pile, and presses there: the move by pointing. Answers the pointer
    // shape's verdict (true for the up-arrow).
    bool Point(Card* card, Pile* pile)
    {
        // A refused move leaves its card selected, so a second call for the same card goes
        // straight to the target.
        if (selectedCard != card) Press(card);
        EXPECT_EQ(card, selectedCard);
        LPARAM over = MAKELPARAM((pile->left + pile->right) / 2, pile->top + 60);
        EXPECT_EQ(1, GameSetCursor(nullptr, over));
        // GameSetCursor has just set targetPile, to the pile or to null. The verdict is kept now
        // because the press that follows carries the move out.
        bool legal = targetPile == pile;
        EXPECT_EQ(legal ? LoadCursorA(NULL, IDC_UPARROW) : LoadCursorA(NULL, IDC_ARROW), GetCursor());
        GameLButtonDown(nullptr, nullptr, over);
        return legal;
    }
    // Columns 1 to 4 as "C1 | C2 | C3 | C4".
    static std::string FirstFour()
    {
        // An empty column comes out as an empty string, so its bars stay and the text still shows
        // which column is which.
        return Names(Col(1)) + " | " + Names(Col(2)) + " | " + Names(Col(3)) + " | " + Names(Col(4));
    }
    static int MarkedCards()
    {
        int marked = 0;
        for (const Card& card : oldHarborDeck) marked += (card.flags & CardMarked) != 0;
        return marked;
    }
};

TEST_F(OldHarborColumns, ThreeCardsOntoANineWithTwoEmptyColumns)
{
    // Columns 5 to 9 are filled so that 3 and 4 are the only places to park. 8D 7S 6D run down in
    // alternating colours and 8D goes on 9C, so three cards are marked and KC stays.
    Lay({{C1, {"KC", "8D", "7S", "6D"}}, {C2, {"9C"}}, {C5, {"KD"}}, {C6, {"QC"}}, {C7, {"JD"}}, {C8, {"TC"}},
         {C9, {"9H"}}});
    ASSERT_TRUE(Point(C("6D"), Col(2)));
    EXPECT_EQ(ColumnMove, dealState);
    EXPECT_EQ(1, UndoDepth());
    EXPECT_EQ(3, MarkedCards());
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(0u, C("6D")->flags & CardHighlighted);

    // The move works through one source column at a time: 1, then 4, then 3, so the card parked
    // last is fetched first. Changing the source takes a tick of its own, and eight ticks hold
    // only five movements.
    const char* steps[] = {
        "KC 8D 7S | 9C | 6D | ",          // 1: the six parks in column 3
        "KC 8D | 9C | 6D | 7S",           // 2: the seven in column 4
        "KC | 9C 8D | 6D | 7S",           // 3: the eight goes over
        "KC | 9C 8D | 6D | 7S",           // 4: column 4 becomes the source
        "KC | 9C 8D 7S | 6D | ",          // 5
        "KC | 9C 8D 7S | 6D | ",          // 6: column 3 becomes the source
        "KC | 9C 8D 7S 6D |  | ",         // 7
        "KC | 9C 8D 7S 6D |  | ",         // 8: no further source: the move ends
    };
    for (int step = 1; step <= 8; ++step) {
        ASSERT_EQ(ColumnMove, dealState & ColumnMove) << "before step " << step;
        Tick();
        EXPECT_EQ(steps[step - 1], FirstFour()) << "step " << step;
        SOUND();
    }
    EXPECT_EQ(0, dealState & ColumnMove);
    EXPECT_EQ(0, MarkedCards());
    EXPECT_EQ(1, UndoDepth()) << "the whole move is one undo step";
    GameCommand(nullptr, CommandUndo);
    EXPECT_EQ("KC 8D 7S 6D | 9C |  | ", FirstFour());
}

// Every sequence that fits the capacity arrives whole and in order, and the
// park columns are empty again; one card more is not allowed.
TEST_F(OldHarborColumns, EverySequenceWithinTheCapacityArrivesInOrder)
{
    // The sequence's lower part stays behind; the target is the card one
    // above its bottom card in the other colour.
    const char* sequence[] = {"QH", "JS", "TH", "9S", "8H", "7S", "6H", "5S", "4H", "3S", "2H"};
    // targets[i] goes with sequence[i]: one rank higher and of the other colour, from KC for QH
    // down to 3C for 2H.
    const char* targets[] = {"KC", "QD", "JC", "TD", "9C", "8D", "7C", "6D", "5C", "4D", "3C"};
    const char* fillers[] = {"KH", "KS", "QS", "TS", "9H", "7H", "5H"};
    for (int empty = 0; empty <= 4; ++empty) {
        for (int length = 1; length <= 11; ++length) {
            SetUp();
            // The sequence is cut at its upper end, as 2H is always the selected card. Length 3
            // gives bottom 8: the cards 4H 3S 2H, with 5C as the target.
            const int bottom = 11 - length;
            Layout layout = {{C1, {targets[bottom]}}, {C2, {"KD"}}};
            for (int i = bottom; i < 11; ++i) layout[1].second.push_back(sequence[i]);
            // Seven columns are left beside the target and the source. The fillers start at column
            // 3, so the empty ones are the last on the right: with three empty, 3 to 6 are filled
            // and 7 to 9 free.
            for (int n = 0; n < 7 - empty; ++n) layout.push_back({C3 + n, {fillers[n]}});
            Lay(layout);
            std::string want = targets[bottom];
            for (int i = bottom; i < 11; ++i) want += std::string(" ") + sequence[i];

            const std::string what = std::to_string(length) + " cards, " + std::to_string(empty) + " empty";
            // MoveCapacity sets the expectation, so this checks that pointing agrees with it and
            // that every allowed length really arrives.
            const bool fits = length <= MoveCapacity(empty);
            ASSERT_EQ(fits, Point(C("2H"), Col(1))) << what;
            if (!fits) {
                EXPECT_EQ(0, dealState) << what;
                TearDown();
                continue;
            }
            int movements = 0, steps = 0;
            std::string before = Position();
            while ((dealState & ColumnMove) && steps < 500) {
                Tick();
                ++steps;
                std::string now = Position();
                // Only ticks that change the position count; those that just pick the next source
                // do not.
                movements += now != before;
                before = now;
                SOUND();
            }
            EXPECT_EQ(0, dealState & ColumnMove) << what;
            EXPECT_EQ(want, Names(Col(1))) << what;
            EXPECT_EQ("KD", Names(Col(2))) << what;
            for (int n = 7 - empty; n < 7; ++n) EXPECT_EQ("", Names(Col(3 + n))) << what << ": column " << 3 + n;
            EXPECT_EQ(0, MarkedCards()) << what;
            if (length == 7 && empty == 3) {
                EXPECT_EQ(19, movements) << "seven cards with three empty columns";
            }
            if (length == 3 && empty == 2) {
                EXPECT_EQ(5, movements) << what;
            }
            TearDown();
        }
    }
}

TEST_F(OldHarborColumns, OneCardOntoAColumnMovesOneTickLaterAsAColumnMove)
{
    Lay({{C1, {"9H"}}, {C2, {"KD", "8S"}}});
    ASSERT_TRUE(Point(C("8S"), Col(1)));
    EXPECT_EQ("KD 8S", Names(Col(2))) << "nothing moves before the first step";
    EXPECT_EQ(ColumnMove, dealState);
    Tick();
    EXPECT_EQ("9H 8S", Names(Col(1)));
    // The second tick finds no marked card left to carry and ends the move.
    Tick();
    EXPECT_EQ(0, dealState);
}

TEST_F(OldHarborColumns, WithNoEmptyColumnOnlyTheSelectedCardCanGo)
{
    // All nine columns are taken, so a move has no place to park. 9H would need 8S and 7D
    // together, while 8C takes 7D by itself.
    Lay({{C1, {"9H"}}, {C2, {"8S", "7D"}}, {C3, {"KD"}}, {C4, {"QC"}}, {C5, {"JD"}}, {C6, {"TC"}}, {C7, {"9D"}},
         {C8, {"8C"}}, {C9, {"8H"}}});
    EXPECT_FALSE(Point(C("7D"), Col(1)));
    EXPECT_EQ(0, dealState);
    EXPECT_EQ("8S 7D", Names(Col(2)));
    EXPECT_TRUE(Point(C("7D"), Col(8)));
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ("8C 7D", Names(Col(8)));
    EXPECT_EQ("8S", Names(Col(2)));
}

struct EmptyTargetCase {
    int emptyColumns;   // the target among them
    int answer;         // 0: no question expected
    const char* source;
    const char* target;
};

// The target is empty too but is not used for parking, so n empty columns give MoveCapacity(n -
// 1): 2 cards for two, 4 for three. With four empty the capacity is no longer the limit, since 9H
// does not follow KC in sequence.
const EmptyTargetCase kEmptyTargetCases[] = {
    {1, 0, "KC 9H 8S 7H", "6S"},       // only the target is empty: one card, no question
    {2, IDNO, "KC 9H 8S 7H", "6S"},    // No: the single card
    {2, IDYES, "KC 9H 8S", "7H 6S"},   // Yes: MoveCapacity(1) = 2 of the four
    {3, IDYES, "KC", "9H 8S 7H 6S"},   // MoveCapacity(2) = 4: all of them
    {4, IDYES, "KC", "9H 8S 7H 6S"},   // the sequence ends at the nine
};

TEST_F(OldHarborColumns, AnEmptyTargetAsksMoveColumnAndTakesWhatTheCapacityAllows)
{
    const char* fillers[] = {"KD", "QD", "JD", "TD", "9D", "8D", "7D"};
    for (const EmptyTargetCase& c : kEmptyTargetCases) {
        SetUp();
        Layout layout = {{C1, {"KC", "9H", "8S", "7H", "6S"}}};
        for (int n = 0; n < 8 - c.emptyColumns; ++n) layout.push_back({C9 - n, {fillers[n]}});
        Lay(layout);
        const std::string start = Position();
        const int boxes = kwt::testing::MessageBoxCount();
        // The question comes up inside the press, so the answer has to be waiting before Point is
        // called.
        if (c.answer) kwt::testing::AnswerNextMessageBox(c.answer);
        ASSERT_TRUE(Point(C("6S"), Col(2))) << c.emptyColumns;
        EXPECT_EQ(boxes + (c.answer ? 1 : 0), kwt::testing::MessageBoxCount()) << c.emptyColumns;
        if (c.answer) {
            EXPECT_EQ("Move column?", kwt::testing::LastMessageBox().text);
            EXPECT_EQ("Old Harbor Solitaire", kwt::testing::LastMessageBox().caption);
        }
        ASSERT_GE(TickUntilSettled(), 0);
        EXPECT_EQ(c.source, Names(Col(1))) << c.emptyColumns << " " << c.answer;
        EXPECT_EQ(c.target, Names(Col(2))) << c.emptyColumns << " " << c.answer;
        // Eight minus the empty columns gives the fillers; source and target make two more. With
        // three empty that is 5 + 2 = 7 occupied.
        EXPECT_EQ(8 - c.emptyColumns + 2, 9 - CountEmptyColumns()) << "the park columns are empty again";
        EXPECT_EQ(1, UndoDepth());
        GameCommand(nullptr, CommandUndo);
        EXPECT_EQ(start, Position());
        TearDown();
    }
}

TEST_F(OldHarborColumns, UndoStopsARunningColumnMove)
{
    Lay({{C1, {"KC", "8D", "7S", "6D"}}, {C2, {"9C"}}, {C5, {"KD"}}, {C6, {"QC"}}, {C7, {"JD"}}, {C8, {"TC"}},
         {C9, {"9H"}}});
    const std::string start = Position();
    ASSERT_TRUE(Point(C("6D"), Col(2)));
    Tick();
    Tick();
    // After this tick 8D has arrived while 6D and 7S are still parked, so the undo has to bring
    // cards back from three columns.
    Tick();
    ASSERT_EQ("KC | 9C 8D | 6D | 7S", FirstFour());
    GameCommand(nullptr, CommandUndo);
    EXPECT_EQ(0, dealState);
    EXPECT_EQ(start, Position());
    EXPECT_EQ(0, CanUndo()) << "the move was one undo step";
    EXPECT_EQ(0, MarkedCards());
    for (int tick = 0; tick < 10; ++tick) Tick();
    EXPECT_EQ(start, Position());
}

TEST_F(OldHarborColumns, RestartDuringAMoveToAnEmptyColumnEndsIt)
{
    // Columns 2 and 3 are empty. With 2 as the target only 3 is left for parking, so Yes sends 7H
    // and 6S, and the first tick parks the six.
    Lay({{C1, {"KC", "9H", "8S", "7H", "6S"}}, {C4, {"KD"}}, {C5, {"QD"}}, {C6, {"JD"}}, {C7, {"TD"}},
         {C8, {"9D"}}, {C9, {"8D"}}});
    const std::string start = Position();
    kwt::testing::AnswerNextMessageBox(IDYES);
    ASSERT_TRUE(Point(C("6S"), Col(2)));
    Tick();
    ASSERT_EQ("KC 9H 8S 7H |  | 6S | KD", FirstFour()) << "the six is parked";
    kwt::testing::AnswerNextMessageBox(IDYES);
    GameCommand(nullptr, CommandRestart);
    EXPECT_EQ(start, Position());
    EXPECT_EQ(ColumnMove, dealState) << "Restart leaves the move to find its end";
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_EQ(0, dealState & ColumnMove) << "no marked card is left to carry";
    EXPECT_EQ(start, Position());
}

TEST_F(OldHarborColumns, TheEndOfAMovePlaysTwoCardsUpInOneTick)
{
    // Moving 8S away uncovers AH, and AC lies free from the start. Column 4 is the only one to
    // park in: 7H parks, 8S goes over, the source changes, 7H follows, and the fifth tick ends the
    // move. Automatic play waits for that end.
    Lay({{C1, {"AH", "8S", "7H"}}, {C2, {"9D"}}, {C3, {"AC"}}, {C5, {"KD"}}, {C6, {"QC"}}, {C7, {"JD"}},
         {C8, {"TC"}}, {C9, {"9H"}}});
    ASSERT_TRUE(Point(C("7H"), Col(2)));
    for (int tick = 1; tick <= 4; ++tick) Tick();
    EXPECT_EQ("9D 8S 7H", Names(Col(2)));
    EXPECT_EQ(ColumnMove, dealState & ColumnMove);
    EXPECT_EQ(0, Count(Fnd(1)) + Count(Fnd(2)));
    Tick();
    EXPECT_EQ(0, dealState & ColumnMove);
    EXPECT_EQ("AH", Names(Fnd(1)));
    EXPECT_EQ("AC", Names(Fnd(2)));
    EXPECT_EQ(3, UndoDepth()) << "the move, then each card that went up";
}

TEST_F(OldHarborColumns, AColumnMoveThatEndsTheGameAsksOnlyOnceEverythingHasLanded)
{
    // The cards must glide here; without animation the check that no motion was running would
    // prove nothing.
    table.speed = 50;
    Foundations("QH KD KC JS");
    Lay({{C1, {"KH"}}, {C2, {"QS"}}});
    // 0xFFFF fails both checks for zero if the callback never runs.
    WORD stateAtQuestion = 0xFFFF;
    DWORD motionsAtQuestion = 0xFFFF;
    // The callback runs while the box is open, so it records the state at the very moment of the
    // question, then answers No.
    kwt::testing::OnNextMessageBox([&](HWND box) {
        stateAtQuestion = dealState;
        motionsAtQuestion = table.stateFlags & MotionsRunning;
        kwt::testing::ClickMessageBoxButton(box, IDNO);
    });
    const int boxes = kwt::testing::MessageBoxCount();
    ASSERT_TRUE(Point(C("QS"), Col(1)));
    int ticks = 0;
    while (kwt::testing::MessageBoxCount() == boxes && ticks < 400) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(boxes + 1, kwt::testing::MessageBoxCount());
    EXPECT_EQ("You win! Deal again?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ(0, stateAtQuestion & (ColumnMove | AutoPlaying)) << "asked while " << stateAtQuestion;
    EXPECT_EQ(0u, motionsAtQuestion);
    EXPECT_EQ(nullptr, table.cards) << "No leaves the table empty";
}

TEST_F(OldHarborColumns, PointingFromTheReserveOrAFoundationIsASingleMove)
{
    // 8C lies between two other cards, so a reserve card need not be the last one to be played.
    Lay({{R, {"KS", "8C", "QD"}}, {C1, {"9H"}}, {F1, {"AD", "2D"}}, {C2, {"3S"}}});
    ASSERT_TRUE(Point(C("8C"), Col(1)));
    EXPECT_EQ(0, dealState & ColumnMove) << "no column move";
    // The card is there without a tick, unlike a move from column to column.
    EXPECT_EQ("9H 8C", Names(Col(1)));
    EXPECT_EQ("KS QD", Names(Reserve()));
    ASSERT_GE(TickUntilSettled(), 0);
    ASSERT_TRUE(Point(C("2D"), Col(2)));
    EXPECT_EQ("3S 2D", Names(Col(2)));
    EXPECT_EQ(0, dealState & AutoPlaying) << "a card from a foundation is not sent straight back";
    ASSERT_TRUE(Point(C("2D"), Fnd(1)));
    EXPECT_EQ("AD 2D", Names(Fnd(1)));
    EXPECT_EQ(3, UndoDepth());
}

TEST_F(OldHarborColumns, PointingAtAnIllegalPileKeepsTheSelection)
{
    // 8D is one below 9H, so only the matching red colour makes the move illegal.
    Lay({{C1, {"9H"}}, {C2, {"8D"}}});
    EXPECT_FALSE(Point(C("8D"), Col(1)));
    EXPECT_EQ(nullptr, targetPile);
    EXPECT_EQ(C("8D"), selectedCard);
    EXPECT_EQ(0, dealState);
    EXPECT_EQ(0, CanUndo());
}

}  // namespace
