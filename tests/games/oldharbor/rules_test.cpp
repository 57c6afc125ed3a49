// Old Harbor's play rules on fixtures: legality, automatic play, the hand's
// moves (drag, double-click, the look at a covered card), Undo and Restart,
// and the end of a won game.
#include "fixture.h"

#include "render/drag.h"
#include "shell/game.h"

#include "testing/message_boxes.h"


namespace {

// Plays Old Harbor through the handlers that a mouse and a menu would call, and checks the table
// afterwards. A test lays out named cards, acts on them, lets time pass with ticks, then compares
// piles by card names along with positions, flags and undo depth. The game's state is global
// (table, dealState, selectedCard, peekCard), so handlers and ticks called in sequence build on
// each other's results. The first automatic move happens within the call that sets it off and the
// later ones need ticks, which is why many tests tick until the table settles before judging the
// outcome.
class OldHarborRules : public OldHarborTest {
protected:
    // Drags the card by the hooks to the middle of the pile and lets go.
    void Drag(Card* card, Pile* pile)
    {
        LPARAM from = PointOn(card);
        GameLButtonDown(nullptr, CardFromPoint(from), from);
        // A fatal assertion in a helper returns from the helper only. If the press does not pick
        // the card up, the move and the drop are skipped, but the calling test carries on with its
        // own checks.
        ASSERT_EQ(card, table.dragCard);
        Card* top = GetPileTop(pile);
        // The drop point lies 50 below the top card's upper edge, or 50 below the pile's own edge
        // when it is empty. It is worked out after the press, when the pile still holds what it
        // held before the drop.
        int x = (pile->left + pile->right) / 2, y = top ? top->y + 50 : pile->top + 50;
        LPARAM to = MAKELPARAM(x, y);
        DragCardMove(nullptr, to);
        EndCardDrag(nullptr, to);
        SOUND();
    }
    void DoubleClick(Card* card)
    {
        // The press and release come first, as the platform delivers them.
        Press(card);
        // The point is taken after the press, not before, because a press can move the card: a
        // covered one is raised by 18.
        LPARAM point = PointOn(card);
        GameDoubleClick(nullptr, CardFromPoint(point), point);
        SOUND();
    }
    // GameCommand answers 1 for a command it handles, so every use of this helper also checks
    // that. Ids that the game does not handle have to be tested by calling GameCommand directly.
    void Command(int id) { EXPECT_EQ(1, GameCommand(nullptr, id)); }
};

// ---- Legal moves ----

TEST_F(OldHarborRules, MoveCapacityGrowsWithTheEmptyColumns)
{
    // The values follow 1 + n(n+1)/2: with three empty columns 1 + 6 = 7 cards, with five 1 + 15 =
    // 16. The pointing cases in kLegalCases rest on the same numbers.
    const int expected[] = {1, 2, 4, 7, 11, 16};
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(expected[n], MoveCapacity(n)) << n << " empty columns";
}

struct LegalCase {
    const char* what;
    Layout layout;
    const char* card;
    // An index into oldHarborPiles, so foundations, columns, the reserve and the deck pile can all
    // be named as targets.
    int pile;
    bool pointing;   // the card is highlighted: a move by pointing
    bool legal;
};

// Filler columns that nothing in the cases goes on.
#define FULL_5_TO_9 {C5, {"KD"}}, {C6, {"QC"}}, {C7, {"JD"}}, {C8, {"TC"}}, {C9, {"9D"}}

// In the pointing cases the empty columns decide, so a column added to or dropped from a layout
// changes the answer. With columns 1 to 3 and 5 to 9 filled, only column 4 is empty and two cards
// may go; without column 3 there are two empty ones and up to four may go. The broken sequence has
// room for four cards and fails only because 8S and 7S share a colour.
const LegalCase kLegalCases[] = {
    {"an Ace to an empty foundation", {{C1, {"AH"}}}, "AH", F1, false, true},
    {"a Two to an empty foundation", {{C1, {"2H"}}}, "2H", F1, false, false},
    {"a Two on its Ace", {{F1, {"AH"}}, {C1, {"2H"}}}, "2H", F1, false, true},
    {"a Two on the Ace of another suit", {{F1, {"AD"}}, {C1, {"2H"}}}, "2H", F1, false, false},
    {"a Three on the Ace", {{F1, {"AH"}}, {C1, {"3H"}}}, "3H", F1, false, false},
    {"nothing on a King",
     {{F1, {"AH", "2H", "3H", "4H", "5H", "6H", "7H", "8H", "9H", "TH", "JH", "QH", "KH"}}, {C1, {"AS"}}},
     "AS", F1, false, false},
    {"a King to an empty column", {{C1, {"5C", "KS"}}}, "KS", C2, false, true},
    {"a reserve card to an empty column", {{R, {"7D", "3C"}}}, "7D", C4, false, true},
    {"down in the other colour", {{C1, {"9H"}}, {C2, {"8S"}}}, "8S", C1, false, true},
    {"down in the same colour", {{C1, {"9H"}}, {C2, {"8D"}}}, "8D", C1, false, false},
    {"up in the other colour", {{C1, {"9H"}}, {C2, {"TS"}}}, "TS", C1, false, false},
    {"an Ace on a Two", {{C1, {"2H"}}, {C2, {"AS"}}}, "AS", C1, false, true},
    {"a King on an Ace", {{C1, {"AS"}}, {C2, {"KH"}}}, "KH", C1, false, false},
    {"a Two on an Ace", {{C1, {"AS"}}, {C2, {"2H"}}}, "2H", C1, false, false},
    {"pointing two cards with one empty column",
     {{C1, {"9H"}}, {C2, {"8S", "7H"}}, {C3, {"KH"}}, FULL_5_TO_9}, "7H", C1, true, true},
    {"pointing two cards with no empty column",
     {{C1, {"9H"}}, {C2, {"8S", "7H"}}, {C3, {"KH"}}, {C4, {"QS"}}, FULL_5_TO_9}, "7H", C1, true, false},
    {"pointing three cards with one empty column",
     {{C1, {"9H"}}, {C2, {"8S", "7H", "6C"}}, {C3, {"KH"}}, FULL_5_TO_9}, "6C", C1, true, false},
    {"pointing three cards with two empty columns",
     {{C1, {"9H"}}, {C2, {"8S", "7H", "6C"}}, FULL_5_TO_9}, "6C", C1, true, true},
    {"pointing seven cards with three empty columns",
     {{C1, {"TH"}}, {C2, {"9S", "8H", "7S", "6H", "5S", "4H", "3S"}}, {C6, {"QC"}}, {C7, {"JD"}}, {C8, {"TC"}},
      {C9, {"9D"}}},
     "3S", C1, true, true},
    {"pointing eight cards with three empty columns",
     {{C1, {"JH"}}, {C2, {"TS", "9H", "8S", "7H", "6S", "5H", "4S", "3H"}}, {C6, {"QC"}}, {C7, {"JD"}},
      {C8, {"TC"}}, {C9, {"9D"}}},
     "3H", C1, true, false},
    {"pointing a broken sequence", {{C1, {"9H"}}, {C2, {"8S", "7S", "6D"}}, FULL_5_TO_9}, "6D", C1, true, false},
    {"a drag tests the card alone", {{C1, {"9H"}}, {C2, {"8S", "7H"}}, FULL_5_TO_9}, "7H", C1, false, false},
    {"pointing from the reserve tests the card alone", {{R, {"8S", "7H"}}, {C1, {"9H"}}}, "7H", C1, true, false},
    {"a reserve card from the middle of the fan to a column", {{R, {"KD", "8S", "7H"}}, {C1, {"9H"}}}, "8S", C1,
     false, true},
    {"a reserve card from the middle of the fan to a foundation", {{R, {"5C", "AH", "9D"}}}, "AH", F1, false, true},
    {"a foundation card back onto a column", {{F1, {"AH", "2H", "3H"}}, {C1, {"4S"}}}, "3H", C1, true, true},
    {"anything to the reserve", {{C1, {"5C"}}}, "5C", R, false, false},
    {"anything to the deck pile", {{C1, {"5C"}}}, "5C", DeckPile, false, false},
};

TEST_F(OldHarborRules, LegalMoves)
{
    for (const LegalCase& c : kLegalCases) {
        // Each case gets a fresh table, on top of the SetUp and TearDown that the test framework
        // runs around the whole test. Both therefore have to bear being called twice in a row.
        SetUp();
        Lay(c.layout);
        Card* card = C(c.card);
        // The highlight is what tells IsLegalMove that the player is pointing, so that a whole run
        // from a column may move. Without it the card is judged alone: 7H under 8S may then not go
        // on 9H.
        if (c.pointing) card->flags |= CardHighlighted;
        EXPECT_EQ(c.legal, IsLegalMove(card, &oldHarborPiles[c.pile])) << c.what;
        EXPECT_FALSE(IsLegalMove(card, nullptr)) << c.what;
        TearDown();
    }
}

TEST_F(OldHarborRules, CountEmptyColumnsCountsColumnsOnly)
{
    EXPECT_EQ(9, CountEmptyColumns());
    // Two of the nine columns get cards, which leaves seven. The cards in the reserve and on the
    // foundation must make no difference, nor must the second card in column 9.
    Lay({{R, {"5C"}}, {F1, {"AH"}}, {C2, {"9D"}}, {C9, {"KS", "QH"}}});
    EXPECT_EQ(7, CountEmptyColumns());
}

// ---- Automatic play ----

TEST_F(OldHarborRules, ACardGoesUpOnlyWhenTheOtherColourHasCaughtUp)
{
    // A card may go up once both foundations of the other colour have reached at least the rank
    // below it. The five of clubs needs the red ones at Four and they stand at Five; the six of
    // hearts needs the black ones at Five and they stand at Four.
    Foundations("5H 5D 4C 4S");
    Lay({{C1, {"5C"}}, {C2, {"6H"}}});
    EXPECT_FALSE(IsStillNeeded(C("5C"), Fnd(3)));  // the red foundations have reached Five
    EXPECT_TRUE(IsStillNeeded(C("6H"), Fnd(1)));   // the black ones are two ranks below it

    AutoPlay();
    EXPECT_EQ("AC 2C 3C 4C 5C", Names(Fnd(3)));
    EXPECT_EQ("6H", Names(Col(2)));
    // The five went up within the AutoPlay call, and the flag stays set after it. It is a later
    // step, finding nothing to play, that ends automatic play.
    EXPECT_EQ(AutoPlaying, dealState & AutoPlaying);
    ASSERT_GE(TickUntilSettled(), 0);
    // Clubs now stand at Five but spades still at Four. The lower of the two foundations decides,
    // so the six has to stay.
    EXPECT_EQ("6H", Names(Col(2))) << "still needed for the five of clubs' colour";
}

TEST_F(OldHarborRules, AnEmptyFoundationKeepsEveryCardButAcesAndTwosDown)
{
    Lay({{F1, {"AH", "2H"}}, {F2, {"AD", "2D"}}, {F3, {"AC", "2C"}}});
    EXPECT_TRUE(IsStillNeeded(C("3H"), Fnd(1)));
    EXPECT_FALSE(IsStillNeeded(C("2S"), Fnd(4)));
    EXPECT_FALSE(IsStillNeeded(C("AS"), Fnd(4)));
    // This adds to the cards already laid: the foundations from the first call stay as they are
    // and only the spades grow. With clubs at Two throughout, the spades alone decide about the
    // three of hearts.
    Lay({{F4, {"AS"}}});
    EXPECT_TRUE(IsStillNeeded(C("3H"), Fnd(1))) << "the spades are two below it";
    Lay({{F4, {"2S"}}});
    EXPECT_FALSE(IsStillNeeded(C("3H"), Fnd(1)));
}

TEST_F(OldHarborRules, AutomaticPlayTakesTheReserveFirstThenTheColumnsInOrder)
{
    Lay({{F1, {"AH"}}, {C1, {"2H"}}, {R, {"KS", "AD", "QS"}}, {C3, {"AC"}}});
    AutoPlay();
    EXPECT_EQ("AD", Names(Fnd(2))) << "the reserve comes first, also from the middle of its fan";
    EXPECT_EQ(1, CanUndo());
    // With no delay between steps, each Tick below makes exactly one move. At another speed the
    // single ticks would no longer match the expected order.
    EXPECT_EQ(0, DealDelay());
    Tick();
    EXPECT_EQ("AH 2H", Names(Fnd(1)));
    Tick();
    EXPECT_EQ("AC", Names(Fnd(3)));
    // The third tick finds no card to play, and that is what clears AutoPlaying. The two black
    // cards left in the reserve have no foundation to go to.
    Tick();
    EXPECT_EQ(0, dealState & AutoPlaying) << "nothing left to play";
    EXPECT_EQ("KS QS", Names(Reserve()));
    // The second card of a fan lies one step of 23 to the right, after an inset of 2. The queen
    // was third before the Ace left, so this shows that she moved up a place.
    EXPECT_EQ(Reserve()->left + 2 + 23, C("QS")->x) << "the fan closed up";
}

TEST_F(OldHarborRules, AutomaticPlayWaitsOneStepPerMove)
{
    table.speed = 100;  // DealDelay 6
    Lay({{C1, {"AH"}}, {C2, {"AS"}}});
    AutoPlay();
    EXPECT_EQ(6, stepDelay);
    int ticks = 0;
    // The first Ace went up inside AutoPlay, so the loop counts only the wait for the second one.
    // The limit of 50 ends the test with a failure instead of a hang if that move never comes.
    while (!Fnd(2)->first && ticks < 50) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(6, ticks);
}

TEST_F(OldHarborRules, EveryAutomaticMoveIsAnUndoStepOfItsOwn)
{
    // Dragging 9S away uncovers 2H, which goes up at once; that frees 2C, and 2S in column 3
    // follows last. The one drag thus gives four undo steps, and the Undo commands below take them
    // back in reverse: 2S, 2C, 2H, then 9S.
    Lay({{F1, {"AH"}}, {F2, {"AC"}}, {F3, {"AS"}}, {C1, {"2C", "2H", "9S"}}, {C2, {"TD"}}, {C3, {"2S"}}});
    const std::string start = Position();
    Drag(C("9S"), Col(2));
    EXPECT_EQ("TD 9S", Names(Col(2)));
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ("AH 2H", Names(Fnd(1)));
    EXPECT_EQ("AC 2C", Names(Fnd(2)));
    EXPECT_EQ("AS 2S", Names(Fnd(3)));
    const std::string played = Position();

    Command(CommandUndo);
    EXPECT_EQ("2S", Names(Col(3)));
    EXPECT_EQ("", Names(Col(1)));
    Command(CommandUndo);
    EXPECT_EQ("2C", Names(Col(1)));
    EXPECT_EQ("AS", Names(Fnd(3)));
    Command(CommandUndo);
    EXPECT_EQ("2C 2H", Names(Col(1)));
    EXPECT_EQ("TD 9S", Names(Col(2)));
    Command(CommandUndo);
    EXPECT_EQ(start, Position()) << "the fourth Undo takes back the move itself";
    EXPECT_EQ(0, CanUndo());
    // The names show only which pile the card is linked into. Its own pile index and coordinates
    // are restored separately, so they are checked too: as third card it lies at the inset of 2
    // plus two steps of 20.
    EXPECT_EQ(C1, C("9S")->pileIndex);
    EXPECT_EQ(Col(1)->left, C("9S")->x);
    EXPECT_EQ(Col(1)->top + 2 + 40, C("9S")->y);
    // The restored position has an open 2S and its Ace on the foundation, so automatic play would
    // have a move to make if Undo started it.
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ(start, Position()) << "Undo does not set automatic play going again";

    // Played again, Restart goes back all the way.
    Drag(C("9S"), Col(2));
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ(played, Position());
    // The answer has to be set before the command, because the question is asked and answered
    // inside the GameCommand call.
    kwt::testing::AnswerNextMessageBox(IDYES);
    Command(CommandRestart);
    EXPECT_EQ("Restart this game?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ("Old Harbor Solitaire", kwt::testing::LastMessageBox().caption);
    EXPECT_EQ(start, Position());
    EXPECT_EQ(0, CanUndo());
}

TEST_F(OldHarborRules, RestartAnsweredNoChangesNothing)
{
    Lay({{C1, {"9H"}}, {C2, {"8S"}}});
    Drag(C("8S"), Col(1));
    const std::string moved = Position();
    kwt::testing::AnswerNextMessageBox(IDNO);
    Command(CommandRestart);
    EXPECT_EQ(moved, Position());
    EXPECT_EQ(1, CanUndo());
}

// ---- The hand's moves ----

TEST_F(OldHarborRules, ADroppedCardTakesItsPlaceAndIsOneUndoStep)
{
    Lay({{C1, {"9H"}}, {C2, {"KC", "8S"}}});
    Drag(C("8S"), Col(1));
    EXPECT_EQ("9H 8S", Names(Col(1)));
    EXPECT_EQ(Col(1)->top + 22, C("8S")->y) << "laid out in place at once";
    EXPECT_EQ(nullptr, selectedCard) << "a drop on another pile ends the selection";
    EXPECT_EQ(0u, C("8S")->flags & CardHighlighted);
    EXPECT_EQ(1, CanUndo());
    Command(CommandUndo);
    EXPECT_EQ("KC 8S", Names(Col(2)));
    EXPECT_EQ(0, CanUndo());
}

TEST_F(OldHarborRules, ADragWhoseSnapshotFailedTakesNoOlderStepBack)
{
    Lay({{C1, {"9H"}}, {C2, {"KC", "8S"}}, {C3, {"7D"}}, {C4, {"5C"}}});
    Drag(C("8S"), Col(1));
    ASSERT_EQ(1, UndoDepth());
    // Memory runs out as the next press takes its snapshot.
    FailAllocationAfter(0);
    // Putting a card back on its own pile normally discards the snapshot taken by the press. Here
    // none was taken, and discarding the newest step regardless would lose the one that belongs to
    // the eight's move.
    Press(C("7D"));  // back onto its own pile
    EXPECT_EQ(1, UndoDepth()) << "the move before keeps its undo step";
    FailAllocationAfter(1);
    Drag(C("5C"), Col(1));  // refused: glides home
    EXPECT_EQ(1, UndoDepth());
    FailAllocationAfter(0);
    Drag(C("7D"), Col(1));  // played without an undo step of its own
    EXPECT_EQ("9H 8S 7D", Names(Col(1)));
    EXPECT_EQ(1, UndoDepth());
    // The only step left was taken before the eight moved, so it restores a column 1 that holds
    // the nine alone, and the seven goes back along with the eight.
    Command(CommandUndo);
    EXPECT_EQ("9H", Names(Col(1))) << "Undo goes back past both cards: the one step there is";
    FailAllocationAfter(-1);
}

TEST_F(OldHarborRules, ARefusedDropGlidesHomeAndLeavesNoUndoStep)
{
    // At this speed the way home takes several ticks, so the glide can be seen under way before it
    // is waited for.
    table.speed = 50;
    Lay({{C1, {"9H"}}, {C2, {"KC", "8D"}}});
    const int homeX = C("8D")->x, homeY = C("8D")->y;
    Drag(C("8D"), Col(1));
    EXPECT_EQ("KC 8D", Names(Col(2)));
    EXPECT_EQ(0, CanUndo());
    EXPECT_NE(0, C("8D")->stepX | C("8D")->stepY) << "it glides back";
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ(homeX, C("8D")->x);
    EXPECT_EQ(homeY, C("8D")->y);
}

TEST_F(OldHarborRules, APressAndReleaseSelectsAndASecondPressDeselects)
{
    Lay({{C1, {"9H", "8S"}}});
    Press(C("8S"));
    EXPECT_EQ(C("8S"), selectedCard);
    EXPECT_EQ(CardHighlighted, C("8S")->flags & CardHighlighted);
    EXPECT_EQ(0, CanUndo()) << "the drop on its own pile discards the press's snapshot";
    Press(C("8S"));
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(0u, C("8S")->flags & CardHighlighted);
    Press(C("8S"));
    Press(600, 600);  // empty table
    EXPECT_EQ(C("8S"), selectedCard) << "a press on empty table keeps the selection";
}

TEST_F(OldHarborRules, ACoveredColumnCardIsNeitherDraggedNorSelected)
{
    Lay({{C1, {"9H", "8S", "7D"}}});
    LPARAM point = PointOn(C("8S"));
    // Only the button press is sent, without a release, so the checks see the state in the middle
    // of the gesture. No snapshot may have been taken either, since no drop would follow to
    // discard it.
    GameLButtonDown(nullptr, CardFromPoint(point), point);
    EXPECT_EQ(nullptr, table.dragCard);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(0, CanUndo());
}

TEST_F(OldHarborRules, APressOnACoveredCardRaisesItForALook)
{
    Lay({{C1, {"9H", "8S", "7D"}}});
    Card* card = C("8S");
    const int resting = card->y;
    Press(card);
    EXPECT_EQ(resting - 18, card->y);
    // While the card is raised, its target keeps the resting place. That is where it returns when
    // the look ends.
    EXPECT_EQ(resting, card->targetY);
    EXPECT_EQ(card, peekCard);

    Press(600, 600);  // any press puts it back
    EXPECT_EQ(resting, card->y);
    EXPECT_EQ(nullptr, peekCard);

    Press(card);
    EXPECT_EQ(resting - 18, card->y);
    Press(card);  // the second press on it lowers it and leaves it down
    EXPECT_EQ(resting, card->y);
    EXPECT_EQ(nullptr, peekCard);
    Press(card);
    EXPECT_EQ(resting - 18, card->y) << "a third press raises it again";
    EXPECT_EQ(card, CardFromPoint(MAKELPARAM(card->x + 10, card->y + 2))) << "found where it now shows";

    // The nine lies at 2 below the column's top and the raised eight at 4, so a point 1 below the
    // nine's edge, at 3, still hits the nine. One step lower would already hit the eight.
    Press(C("9H")->x + 10, C("9H")->y + 1);  // another covered card: the look moves to it
    EXPECT_EQ(resting, card->y);
    EXPECT_EQ(C("9H"), peekCard);
}

TEST_F(OldHarborRules, UndoPutsARaisedCardBackWhereTheRestoredTableHasIt)
{
    // The eight comes over from column 2, so its last glide target is its old
    // home there; the look must not send it back to that place.
    Lay({{C1, {"9H"}}, {C2, {"8S"}}, {C3, {"7D"}}});
    // After these two moves the eight is covered by the seven in column 1, so a press raises it
    // instead of selecting it. The Undo then takes the seven away while the eight is still raised.
    Drag(C("8S"), Col(1));
    Drag(C("7D"), Col(1));
    Card* eight = C("8S");
    const int resting = eight->y;
    Press(eight);
    ASSERT_EQ(eight, peekCard);
    Command(CommandUndo);
    EXPECT_EQ(nullptr, peekCard);
    EXPECT_EQ("9H 8S", Names(Col(1)));
    EXPECT_EQ(resting, eight->y);
    EXPECT_EQ(Col(1)->left, eight->x);
}

TEST_F(OldHarborRules, PressesAreIgnoredWhileSomethingIsUnderWay)
{
    Lay({{C1, {"9H", "8S"}}, {C2, {"AD"}}});
    // Each state is tried alone, since any one of them has to block the hand. The Ace could go
    // straight to an empty foundation, so a double-click that got through would show.
    for (WORD state : {DealColumns, DealReserve, ColumnMove, AutoPlaying}) {
        dealState = state;
        Press(C("8S"));
        EXPECT_EQ(nullptr, selectedCard) << state;
        DoubleClick(C("AD"));
        EXPECT_EQ("", Names(Fnd(1))) << state;
    }
    dealState = 0;
    // Running motions are recorded in the table's flags and not in dealState, so they need a check
    // of their own. The flag is set by hand with no card moving, and is cleared by hand again.
    table.stateFlags |= MotionsRunning;
    Press(C("8S"));
    EXPECT_EQ(nullptr, selectedCard);
    table.stateFlags &= ~MotionsRunning;
}

TEST_F(OldHarborRules, ADoubleClickSendsACardToTheFirstFoundationThatTakesIt)
{
    // The fives are still needed in the columns, so only the double-clicks
    // send them up.
    Foundations("4H 4D AC AS");
    Lay({{C1, {"KD", "5D"}}, {R, {"QD", "5H", "JC"}}});
    DoubleClick(C("5H"));  // from the middle of the reserve
    EXPECT_EQ("AH 2H 3H 4H 5H", Names(Fnd(1)));
    EXPECT_EQ("QD JC", Names(Reserve()));
    EXPECT_EQ(Reserve()->left + 2 + 23, C("JC")->x) << "the fan closed up";
    // A double-click contains a press, which takes a snapshot of its own. Only one step may
    // remain, or the player would need two Undos for one move.
    EXPECT_EQ(1, UndoDepth());
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(0u, C("5H")->flags & CardHighlighted);
    DoubleClick(C("5D"));
    EXPECT_EQ("AD 2D 3D 4D 5D", Names(Fnd(2)));
    EXPECT_EQ(2, UndoDepth());
    DoubleClick(C("KD"));  // nothing takes it
    EXPECT_EQ("KD", Names(Col(1)));
    EXPECT_EQ(2, UndoDepth());
}

TEST_F(OldHarborRules, ADoubleClickPlaysNoFoundationCardAndNoCoveredCard)
{
    Lay({{F1, {"AH", "2H"}}, {C1, {"AS", "9D"}}});
    DoubleClick(C("2H"));
    EXPECT_EQ("AH 2H", Names(Fnd(1)));
    LPARAM point = PointOn(C("AS"));
    // The handler is called directly, without the press that DoubleClick sends first, so the Ace
    // is not raised for a look. Foundations are empty and would take it; only the nine covering it
    // keeps it down.
    GameDoubleClick(nullptr, C("AS"), point);
    EXPECT_EQ("AS 9D", Names(Col(1)));
}

TEST_F(OldHarborRules, AnyReserveCardCanBeDraggedAndKeepsItsPlaceMeanwhile)
{
    Lay({{R, {"KS", "8C", "QD"}}, {C1, {"9H"}}});
    Card* eight = C("8C");
    // The drag is spelled out instead of using Drag, because the reserve has to be looked at
    // between the press and the first move.
    LPARAM from = PointOn(eight);
    GameLButtonDown(nullptr, CardFromPoint(from), from);
    ASSERT_EQ(eight, table.dragCard);
    EXPECT_EQ("KS 8C QD", Names(Reserve())) << "not raised to the top";
    EXPECT_EQ(CardNotYetMoved, eight->flags & CardNotYetMoved);
    LPARAM to = MAKELPARAM(Col(1)->left + 30, C("9H")->y + 60);
    DragCardMove(nullptr, to);
    EndCardDrag(nullptr, to);
    EXPECT_EQ("9H 8C", Names(Col(1)));
    EXPECT_EQ("KS QD", Names(Reserve()));
    EXPECT_EQ(Reserve()->left + 2 + 23, C("QD")->x);
}

TEST_F(OldHarborRules, ACardTakenBackFromAFoundationIsNotSentUpAtOnce)
{
    Foundations("3H 3D 3C 3S");
    Lay({{C1, {"4S"}}, {C2, {"9C"}}, {C3, {"TD"}}});
    // The three goes on the four of spades and could go straight back up, as both black
    // foundations stand at Three. A move off a foundation must therefore not start automatic play,
    // or the player could never make use of the card.
    Drag(C("3H"), Col(1));
    EXPECT_EQ("4S 3H", Names(Col(1)));
    EXPECT_EQ(0, dealState & AutoPlaying);
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ("4S 3H", Names(Col(1))) << "it would be safe to play, but stays";

    Drag(C("9C"), Col(3));  // the player's next move
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ("AH 2H 3H", Names(Fnd(1))) << "now it goes up again";
}

// ---- The end of the game ----

TEST_F(OldHarborRules, TheWinQuestionWaitsForAutomaticPlayAndTheCards)
{
    table.speed = 50;
    Foundations("QH KD KC JS");
    Lay({{C1, {"KH"}}, {C2, {"KS", "QS"}}});
    struct Seen {
        WORD state;
        DWORD motions;
    } seen = {0xFFFF, 0xFFFF};
    // The callback runs while the box is open, which is the only moment to see what state the
    // question was asked in. It must also press a button, because the call that opened the box
    // waits for one.
    kwt::testing::OnNextMessageBox([&](HWND box) {
        seen = {dealState, table.stateFlags & MotionsRunning};
        kwt::testing::ClickMessageBoxButton(box, IDNO);
    });
    const int boxes = kwt::testing::MessageBoxCount();
    DoubleClick(C("QS"));
    // The king of spades, uncovered by the queen, is still in its column. The win can be pending
    // only after that last card has gone up.
    EXPECT_EQ(AutoPlaying, dealState & (EndPending | AutoPlaying)) << "the kings go up by themselves";
    EXPECT_EQ(C("KH"), GetPileTop(Fnd(1)));
    int ticks = 0;
    while (kwt::testing::MessageBoxCount() == boxes && ticks < 400) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(boxes + 1, kwt::testing::MessageBoxCount());
    EXPECT_EQ(0, seen.state & (ColumnMove | AutoPlaying));
    EXPECT_EQ(0u, seen.motions);
    EXPECT_EQ("You win! Deal again?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ("Game Over", kwt::testing::LastMessageBox().caption);
    EXPECT_EQ(UINT(MB_YESNO), kwt::testing::LastMessageBox().type & MB_TYPEMASK);

    // No: the table is idle again.
    EXPECT_EQ(nullptr, table.cards);
    EXPECT_EQ(0, CanUndo());
    EXPECT_EQ(IdleTicks, stepDelay);
    EXPECT_EQ(0, dealState);
}

TEST_F(OldHarborRules, TheWinQuestionComesOnTheSecondQuietTick)
{
    Foundations("QH KD KC KS");
    Lay({{C1, {"KH"}}});
    kwt::testing::AnswerNextMessageBox(IDYES);
    const int boxes = kwt::testing::MessageBoxCount();
    DoubleClick(C("KH"));
    EXPECT_EQ(EndPending, dealState);
    EXPECT_EQ(0, CanUndo()) << "a won game cannot be taken back";
    Tick();
    EXPECT_EQ(boxes, kwt::testing::MessageBoxCount());
    Tick();
    EXPECT_EQ(boxes + 1, kwt::testing::MessageBoxCount());
    EXPECT_EQ(DealColumns, dealState) << "Yes deals again";
    EXPECT_EQ(52, table.cardCount);
    // Starting a new deal only sets the state and fills the deck pile. The cards go out on later
    // ticks, so all 52 are still there.
    EXPECT_EQ(52, Count(Deck()));
}

TEST_F(OldHarborRules, ACardTakenBackBeforeTheQuestionUnmakesTheWin)
{
    Foundations("QH KD KC KS");
    Lay({{C1, {"KH"}}});
    const int boxes = kwt::testing::MessageBoxCount();
    DoubleClick(C("KH"));
    ASSERT_EQ(EndPending, dealState);
    // The king must also not be sent up again by automatic play, which would complete the game a
    // second time. The five further ticks below would bring up the question in that case.
    Drag(C("KS"), Col(2));  // back onto an empty column before the second quiet tick
    ASSERT_EQ("KS", Names(Col(2)));
    Tick();  // the first quiet tick: a second one would ask
    ASSERT_EQ(0, dealState & EndPending) << "the win is no longer pending";
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(boxes, kwt::testing::MessageBoxCount()) << "no win question for an unfinished game";
}

TEST_F(OldHarborRules, AnEmptyTableWithoutADeckIsNoWin)
{
    // Without a deck the columns and the reserve are as empty as after a win, so empty piles alone
    // must not count as one.
    ReleaseDeck();
    CheckGameEnd();
    EXPECT_EQ(0, dealState);
}

// ---- Menu ----

TEST_F(OldHarborRules, UndoStopsAutomaticPlay)
{
    // The drag frees AH, which goes up at once, while AS waits for the next step. Undo comes in
    // between: it takes back AH's move only, leaving 9S on the ten, and both Aces then stay down
    // although they could be played.
    Lay({{C1, {"AH", "9S"}}, {C2, {"TD"}}, {C3, {"AS"}}});
    Drag(C("9S"), Col(2));
    EXPECT_EQ("AH", Names(Fnd(1)));
    ASSERT_EQ(AutoPlaying, dealState & AutoPlaying);
    Command(CommandUndo);
    EXPECT_EQ(0, dealState & AutoPlaying);
    ASSERT_GE(TickUntilSettled(), 0);
    EXPECT_EQ("AH", Names(Col(1)));
    EXPECT_EQ("AS", Names(Col(3))) << "the second Ace stays down";
}

TEST_F(OldHarborRules, CommandsOutsideTheGamesAreNotHandled)
{
    for (int id : {100, 101, 102, 103, 109})
        EXPECT_EQ(0, GameCommand(nullptr, id)) << id;
}

TEST_F(OldHarborRules, QuitAbandonsTheGameAndEverythingPending)
{
    Lay({{C1, {"9H"}}, {C2, {"8S"}}});
    Drag(C("8S"), Col(1));
    // Both flags are set by hand to stand for a game with a win and automatic play outstanding. If
    // Quit left either one, a later tick would act on a deck that is no longer there.
    dealState |= EndPending | AutoPlaying;
    kwt::testing::AnswerNextMessageBox(IDYES);
    Command(CommandQuit);
    EXPECT_EQ("Quit this game?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ("Old Harbor Solitaire", kwt::testing::LastMessageBox().caption);
    EXPECT_EQ(nullptr, table.cards);
    EXPECT_EQ(0, CanUndo()) << "no history of a deck that is gone";
    EXPECT_EQ(0, dealState);
    EXPECT_EQ(IdleTicks, stepDelay);
    // With no game on the table the answer is 1, leave to quit, without a box. No reply is set up
    // for one here.
    EXPECT_EQ(1, GameConfirmQuit(nullptr)) << "nothing to ask about any more";
}

TEST_F(OldHarborRules, QuitAnsweredNoKeepsTheGame)
{
    Lay({{C1, {"9H"}}, {C2, {"8S"}}});
    Drag(C("8S"), Col(1));
    const std::string position = Position();
    kwt::testing::AnswerNextMessageBox(IDNO);
    Command(CommandQuit);
    EXPECT_EQ(oldHarborDeck, table.cards);
    EXPECT_EQ(position, Position());
    EXPECT_EQ(1, CanUndo());
    // A prepared answer serves one box only, so the question asked by New needs its own.
    kwt::testing::AnswerNextMessageBox(IDNO);
    Command(CommandNew);
    EXPECT_EQ(position, Position()) << "New asks the same question";
}

}  // namespace
