// Playing Brambles through the window: drags, double-clicks, moves by
// pointing, the menu with its questions, undo and the win.
#include "fixture.h"

#include "engine/allocation.h"
#include "engine/cardshow.h"
#include "engine/layout.h"
#include "engine/undo.h"
#include "shell/main.h"

#include "support/cards.h"

#include "testing/testing.h"
#include "testing/message_boxes.h"


namespace {

using BramblesPlay = BramblesTest;

// Base rank Seven; 8H on the waste fits on the black Nine of tableau 1.
//   tableau: 9S | KH | KC | KD    reserve: 9C 2C    waste: 3D 8H
class BramblesMoves : public BramblesTest {
protected:
    void SetUp() override
    {
        BramblesTest::SetUp();
        QuietTable();
        // Linking a card to no pile takes it off the table. The King has to go before the Nine
        // comes, since Deal adds on top of what a pile already holds.
        LinkCard(C("KS"), NULL, 0);
        Deal(Tableau(0), {"9S"});
        Deal(Reserve(), {"2C"});
        Deal(Waste(), {"3D", "8H"});
    }
    // Where a card lying on the tableau pile's top would be grabbed.
    static POINT OnTopOf(const Pile* pile)
    {
        // The point lies 20 below the centre of the top card, where the centre of the next card in
        // the fan would be. The pile must hold a card, because its top card is read without a
        // check.
        Card* top = GetPileTop(pile);
        return POINT{top->x + 36, top->y + 20 + 50};
    }
};

// ---- Drags ----

TEST_F(BramblesMoves, AWasteCardDraggedOntoALegalTableauPileStaysThere)
{
    Card* card = C("8H");
    Drag(Centre(card), OnTopOf(Tableau(0)));
    EXPECT_EQ(CardNames({"9S", "8H"}), Names(Tableau(0)));
    EXPECT_EQ(CardNames({"3D"}), Names(Waste()));
    EXPECT_EQ(Tableau(0)->left + 2, card->x);   // in its place at once
    // The Nine lies at top + 2 and each further card of a tableau pile 20 lower, so the second
    // card is at top + 22.
    EXPECT_EQ(Tableau(0)->top + 22, card->y);
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);
    EXPECT_TRUE(CanUndo());
    EXPECT_EQ(NULL, undoTop->older);   // the provisional snapshot became the only one
}

TEST_F(BramblesMoves, ARefusedDropGlidesHomeAndLeavesNothingToUndo)
{
    // At this speed a card sent home glides there, so MotionsRunning can be seen right after the
    // drop, and the position is checked only after enough ticks.
    SetSpeed(50);
    Card* card = C("8H");
    const POINT home{card->x, card->y};
    Drag(Centre(card), OnTopOf(Tableau(1)));   // red on the red King
    EXPECT_EQ(CardNames({"3D", "8H"}), Names(Waste()));
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    Tick(20);
    EXPECT_EQ(home.x, card->x);
    EXPECT_EQ(home.y, card->y);
    // The snapshot taken at the press is dropped again when the card goes back, so a refused move
    // is no step to undo.
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(MenuItemEnabled(CommandUndo));
}

TEST_F(BramblesMoves, ADropInEmptySpaceSendsTheCardBackAndKeepsTheLastActionUndoable)
{
    RightClick(Centre(Stock()));   // an action to keep: the waste turns over
    ASSERT_TRUE(CanUndo());
    Deal(Waste(), {"8H"});         // and a card to drag again
    LinkCard(C("3D"), Waste(), LinkLayout);
    Card* card = C("3D");
    // The point is straight below the card, with no pile under it, so there is no pile to ask
    // whether the move is legal.
    Drag(Centre(card), POINT{Centre(card).x, 700});
    Tick();
    EXPECT_EQ(GetPileTop(Waste()), card);
    ASSERT_TRUE(CanUndo());
    // One step is left, the turn of the waste; the step taken for the press that came to nothing
    // is gone and did not push the older one out.
    EXPECT_EQ(NULL, undoTop->older);
}

// Memory runs out as a press takes its provisional snapshot: putting the card
// back or dropping it nowhere keeps the last move's step, and a move made
// without a step of its own leaves none older behind (one level of undo).
TEST_F(BramblesMoves, APressWhoseSnapshotFailedTakesNoOlderStepBack)
{
    DoubleClick(Centre(C("8H")));   // up onto the 7H: the step to keep
    Tick();
    ASSERT_EQ(CardNames({"7H", "8H"}), Names(Foundation(0)));
    ASSERT_EQ(1, kwt::support::UndoDepth());
    Card* card = C("3D");
    // With 0 the next allocation fails, which is the one for the snapshot. It is set again before
    // each press that is to go without one.
    FailAllocationAfter(0);
    Click(Centre(card));   // put back: selected
    EXPECT_EQ(card, selectedCard);
    EXPECT_EQ(1, kwt::support::UndoDepth()) << "putting the card back keeps the double-click's step";
    FailAllocationAfter(0);
    Drag(Centre(card), POINT{Centre(card).x, 700});   // no pile there: home again
    Tick();
    EXPECT_EQ(card, GetPileTop(Waste()));
    EXPECT_EQ(1, kwt::support::UndoDepth()) << "the drop nowhere keeps it too";
    ChooseMenuItem(CommandUndo);
    EXPECT_EQ(CardNames({"3D", "8H"}), Names(Waste())) << "Undo takes the double-click back";

    DoubleClick(Centre(C("8H")));   // the step again
    Tick();
    ASSERT_EQ(1, kwt::support::UndoDepth());
    // 8D fits on the black Nine, so this drag is a real move without a snapshot. The step still
    // held dates from before the double-click, and undoing it would take back both moves, so it
    // has to go.
    Deal(Waste(), {"8D"});
    FailAllocationAfter(0);
    Drag(Centre(C("8D")), OnTopOf(Tableau(0)));
    EXPECT_EQ(CardNames({"9S", "8D"}), Names(Tableau(0)));
    EXPECT_FALSE(CanUndo()) << "Undo would take back two moves";
    // Ends the failing, so that the teardown and the tests that follow can allocate as usual.
    FailAllocationAfter(-1);
}

TEST_F(BramblesMoves, ATableauRunFollowsItsBottomCardOntoALegalPile)
{
    Deal(Tableau(0), {"8H"});
    LinkCard(C("KC"), NULL, 0);
    Deal(Tableau(2), {"TD"});
    Card* nine = C("9S");
    // The 8H covers all of the Nine but a strip 20 high, so the grab is 10 below its upper edge.
    // Its centre would pick up the Eight instead.
    POINT grab{nine->x + 36, nine->y + 10};   // the visible strip of the Nine
    Drag(grab, OnTopOf(Tableau(2)));
    EXPECT_EQ(CardNames({"TD", "9S", "8H"}), Names(Tableau(2)));
    // The Ten lies at top + 2, the Nine at top + 22 and the Eight at top + 42.
    EXPECT_EQ(Tableau(2)->top + 42, C("8H")->y);
    // Automatic play refills the emptied pile from the reserve.
    EXPECT_EQ(CardNames({"2C"}), Names(Tableau(0)));
    EXPECT_EQ(CardNames({"9C"}), Names(Reserve()));
}

TEST_F(BramblesMoves, ARunDroppedOnAFoundationIsRefusedAndGlidesBack)
{
    // With 8H on the foundation the 9H would be accepted there by itself, so only the 8C lying on
    // it can be the reason for the refusal.
    LinkCard(C("8H"), Foundation(0), LinkLayout);
    LinkCard(C("9S"), NULL, 0);
    Deal(Tableau(0), {"9H", "8C"});
    Card* nine = C("9H");
    const POINT home{nine->x, nine->y};
    Drag(POINT{nine->x + 36, nine->y + 10}, Centre(Foundation(0)));
    Tick();
    EXPECT_EQ(CardNames({"9H", "8C"}), Names(Tableau(0)));
    EXPECT_EQ(home.x, nine->x);
    EXPECT_EQ(home.y, nine->y);
    EXPECT_EQ(CardNames({"7H", "8H"}), Names(Foundation(0)));
    EXPECT_FALSE(CanUndo());
    // Alone, the Nine goes up.
    LinkCard(C("8C"), NULL, 0);
    LayoutPile(Tableau(0), LayoutInPlace);
    Drag(Centre(nine), Centre(Foundation(0)));
    EXPECT_EQ(CardNames({"7H", "8H", "9H"}), Names(Foundation(0)));
    EXPECT_EQ(Foundation(0)->left + 2, nine->x);
}

TEST_F(BramblesMoves, TheReservesTopCardMayGoIntoAnEmptyTableauPileWhileTheReserveHasCards)
{
    // The reserve is now 9C 2C 5D and tableau 4 is empty. Nothing has run automatic play since the
    // pile was emptied, so it is still empty when the card is dropped.
    Deal(Reserve(), {"5D"});
    LinkCard(C("KD"), NULL, 0);
    LayoutPile(Tableau(3), LayoutInPlace);
    Drag(Centre(C("5D")), Centre(Tableau(3)));
    EXPECT_EQ(CardNames({"5D"}), Names(Tableau(3)));
    // The dragged card filled the only gap, so automatic play takes no second card from the
    // reserve.
    EXPECT_EQ(CardNames({"9C", "2C"}), Names(Reserve()));
}

TEST_F(BramblesMoves, APressOnACoveredWasteCardOrAFoundationCardDoesNothing)
{
    // Fans the waste from 3D on, which puts 8H 18 to the right of it. A press 8 from the left edge
    // of 3D therefore hits the covered card and not the Eight.
    Waste()->splitCard = C("3D");
    LayoutPile(Waste(), LayoutInPlace);
    Card* covered = C("3D");
    Press(POINT{covered->x + 8, covered->y + 50});
    EXPECT_EQ(NULL, table.dragCard);
    Release(POINT{covered->x + 8, covered->y + 50});
    Press(Centre(Foundation(0)));
    EXPECT_EQ(NULL, table.dragCard);
    Release(Centre(Foundation(0)));
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(CardNames({"7H"}), Names(Foundation(0)));
}

// ---- Double-clicks ----

TEST_F(BramblesMoves, ADoubleClickSendsATopCardUpAndItGlides)
{
    SetSpeed(50);
    Card* card = C("8H");
    DoubleClick(Centre(card));
    // The card belongs to its new pile at once; only its picture is still on the way, which is why
    // the position is checked twenty ticks later.
    EXPECT_EQ(CardNames({"7H", "8H"}), Names(Foundation(0)));
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);
    EXPECT_TRUE(CanUndo());
    Tick(20);
    EXPECT_EQ(Foundation(0)->left + 2, card->x);
    EXPECT_EQ(Foundation(0)->top + 2, card->y);
    ChooseMenuItem(CommandUndo);
    EXPECT_EQ(CardNames({"3D", "8H"}), Names(Waste()));
}

TEST_F(BramblesMoves, ADoubleClickTriesTheFoundationsInOrder)
{
    // Foundation 1 holds 7H, so the first empty one, at index 1, takes 7C. The next Seven passes
    // both and goes to index 2.
    Deal(Reserve(), {"7C"});
    DoubleClick(Centre(C("7C")));
    EXPECT_EQ(CardNames({"7C"}), Names(Foundation(1)));
    Deal(Tableau(1), {"7D"});
    DoubleClick(Centre(C("7D")));
    EXPECT_EQ(CardNames({"7D"}), Names(Foundation(2)));
}

TEST_F(BramblesMoves, ADoubleClickWithNoFoundationToGoToDoesNothing)
{
    // The first foundation waits for 8H and the empty ones take only a Seven, so neither 9S nor 2C
    // has a place to go.
    DoubleClick(Centre(C("9S")));
    EXPECT_EQ(CardNames({"9S"}), Names(Tableau(0)));
    DoubleClick(Centre(C("2C")));
    EXPECT_EQ(CardNames({"9C", "2C"}), Names(Reserve()));
    EXPECT_FALSE(CanUndo());
    for (int n = 1; n < 4; ++n) EXPECT_EQ(0, Count(Foundation(n)));
}

TEST_F(BramblesMoves, ADoubleClickOnACoveredCardDoesNothing)
{
    Deal(Tableau(0), {"8D"});
    Card* nine = C("9S");
    DoubleClick(POINT{nine->x + 36, nine->y + 10});
    EXPECT_EQ(CardNames({"9S", "8D"}), Names(Tableau(0)));
}

// ---- Moves by pointing ----

TEST_F(BramblesMoves, AClickSelectsTheUpArrowShowsWhereItMayGoAndThePressMovesIt)
{
    Card* card = C("8H");
    Click(Centre(card));
    EXPECT_EQ(card, selectedCard);
    EXPECT_TRUE(card->flags & CardHighlighted);
    EXPECT_EQ(CardNames({"3D", "8H"}), Names(Waste()));
    EXPECT_FALSE(CanUndo());   // putting it back took nothing

    // The red Eight can't go on the red King, so the pointer stays an arrow and no target is set.
    MoveTo(OnTopOf(Tableau(1)));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), PointerShape());
    EXPECT_EQ(NULL, targetPile);
    MoveTo(OnTopOf(Tableau(0)));
    EXPECT_EQ(LoadCursorA(NULL, IDC_UPARROW), PointerShape());
    EXPECT_EQ(Tableau(0), targetPile);

    Press(OnTopOf(Tableau(0)));
    // The card moves on the press and not on the release: it is already on its new pile while the
    // button is still down.
    EXPECT_EQ(CardNames({"9S", "8H"}), Names(Tableau(0)));
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);
    Release(OnTopOf(Tableau(0)));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), PointerShape());
    EXPECT_TRUE(CanUndo());
}

TEST_F(BramblesMoves, AClickOnTheSelectedCardRemovesTheSelection)
{
    Card* card = C("8H");
    Click(Centre(card));
    ASSERT_EQ(card, selectedCard);
    Click(Centre(card));
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);
    // 8H would fit here, so the plain arrow shows that nothing is selected any more.
    MoveTo(OnTopOf(Tableau(0)));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), PointerShape());
}

TEST_F(BramblesMoves, APressOnEmptyTableRemovesTheSelection)
{
    Click(Centre(C("8H")));
    Click(POINT{600, 700});
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_EQ(CardNames({"3D", "8H"}), Names(Waste()));
}

TEST_F(BramblesMoves, PointingMovesAWholeRunAndItGlides)
{
    SetSpeed(50);
    Deal(Tableau(0), {"8H"});
    LinkCard(C("KC"), NULL, 0);
    Deal(Tableau(2), {"TD"});
    Card* nine = C("9S");
    // The press goes on the Nine's visible strip, so the Nine is selected and the Eight lying on
    // it moves along.
    Click(POINT{nine->x + 36, nine->y + 10});
    ASSERT_EQ(nine, selectedCard);
    MoveTo(OnTopOf(Tableau(2)));
    ASSERT_EQ(LoadCursorA(NULL, IDC_UPARROW), PointerShape());
    Press(OnTopOf(Tableau(2)));
    Release(OnTopOf(Tableau(2)));
    EXPECT_EQ(CardNames({"TD", "9S", "8H"}), Names(Tableau(2)));
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    // Long enough for the glide to end. Until then the cards' own positions are somewhere between
    // the two piles.
    Tick(30);
    EXPECT_EQ(Tableau(2)->top + 22, nine->y);
    EXPECT_EQ(Tableau(2)->top + 42, C("8H")->y);
    EXPECT_EQ(Tableau(2)->left + 2, C("8H")->x);
    EXPECT_EQ(CardNames({"2C"}), Names(Tableau(0)));   // refilled by automatic play
}

// ---- Undo ----

TEST_F(BramblesPlay, UndoAfterADropTakesBackTheAutomaticMovesThatFollowedItOnce)
{
    Arrange();
    Deal(Foundation(0), {"7H"});
    // 7C lies under 5D in the reserve. Moving 5D onto the black Six sets it free, and automatic
    // play sends it up without a further action of the player.
    Deal(Reserve(), {"7C", "5D"});
    Deal(Tableau(0), {"6S"});
    Deal(Tableau(1), {"KH"});
    Deal(Tableau(2), {"KC"});
    Deal(Tableau(3), {"KD"});
    Deal(Stock(), {"2H", "3H", "4H"});
    Drag(Centre(C("5D")), Centre(C("6S")));
    EXPECT_EQ(CardNames({"6S", "5D"}), Names(Tableau(0)));
    EXPECT_EQ(CardNames({"7C"}), Names(Foundation(1)));   // the Seven came free and went up
    Tick(3);
    EXPECT_EQ(0, dealState);
    EXPECT_TRUE(MenuItemEnabled(CommandUndo));
    ChooseMenuItem(CommandUndo);
    // One step covers the drop and the automatic move after it, so a single Undo brings both cards
    // back. Had the automatic move a step of its own, 5D would still lie on the Six.
    EXPECT_EQ(CardNames({"7C", "5D"}), Names(Reserve()));
    EXPECT_EQ(CardNames({"6S"}), Names(Tableau(0)));
    EXPECT_EQ(0, Count(Foundation(1)));
    EXPECT_EQ(C("5D")->x, Reserve()->left + 2);
    EXPECT_FALSE(MenuItemEnabled(CommandUndo));
    SOUND();
}

TEST_F(BramblesPlay, UndoRemovesTheSelection)
{
    QuietTable();
    Deal(Stock(), {"2H", "3H", "4H", "5H"});
    RightClick(Centre(Stock()));
    Tick(4);
    // The deal brought 5H, 4H and 3H, so 3H is the waste's top card and can be selected.
    Click(Centre(C("3H")));
    ASSERT_EQ(C("3H"), selectedCard);
    ChooseMenuItem(CommandUndo);
    EXPECT_EQ(NULL, selectedCard);
    // The whole deck is checked, because a highlight could also come back with the cards that Undo
    // restores.
    for (const Card& card : bramblesDeck) EXPECT_FALSE(card.flags & CardHighlighted);
    EXPECT_EQ(4, Count(Stock()));
}

TEST_F(BramblesPlay, UndoStopsADealOfThreeThatIsStillUnderWay)
{
    SetSpeed(50);
    QuietTable();
    Deal(Stock(), {"2H", "3H", "4H", "5H"});
    RightClick(Centre(Stock()));
    Tick();
    ASSERT_EQ(1, Count(Waste()));
    // One of the three cards is dealt and two are still due when Undo comes.
    ASSERT_TRUE(dealState & DealingThree);
    ChooseMenuItem(CommandUndo);
    EXPECT_FALSE(dealState & DealingThree);
    // At this speed the cards come six ticks apart, so thirty ticks would show a deal that went on
    // over the restored table.
    Tick(30);
    EXPECT_EQ(4, Count(Stock()));
    EXPECT_EQ(0, Count(Waste()));
}

// ---- The menu's questions ----

TEST_F(BramblesPlay, NewAsksBeforeAbandoningAGameAndNoKeepsItUntouched)
{
    QuietTable();
    Deal(Waste(), {"5H"});
    kwt::testing::AnswerNextMessageBox(IDNO);
    // Tests compare the count before and after, since it need not start at zero for each test.
    int boxes = kwt::testing::MessageBoxCount();
    ChooseMenuItem(CommandNew);
    ASSERT_EQ(boxes + 1, kwt::testing::MessageBoxCount());
    const kwt::testing::MessageBoxInfo& box = kwt::testing::LastMessageBox();
    EXPECT_EQ("Quit this game?", box.text);
    EXPECT_EQ("Brambles Solitaire", box.caption);
    // The low four bits of a message box type hold its set of buttons; the mask leaves out icon
    // and default button.
    EXPECT_EQ((UINT)MB_YESNO, box.type & 0xF);
    EXPECT_EQ(frame, box.owner);
    EXPECT_EQ(CardNames({"5H"}), Names(Waste()));
    EXPECT_EQ(0, dealState);

    kwt::testing::AnswerNextMessageBox(IDYES);
    ChooseMenuItem(CommandNew);
    EXPECT_EQ(DealReserve, dealState);
    EXPECT_EQ(52, Count(Stock()));
}

TEST_F(BramblesPlay, NewWithoutAGameDealsAtOnce)
{
    // The program starts without a game, so there is nothing to quit, nothing to undo and no
    // question before the first deal.
    EXPECT_FALSE(MenuItemEnabled(CommandQuit));
    EXPECT_FALSE(MenuItemEnabled(CommandUndo));
    int boxes = kwt::testing::MessageBoxCount();
    ChooseMenuItem(CommandNew);
    EXPECT_EQ(boxes, kwt::testing::MessageBoxCount());
    EXPECT_EQ(DealReserve, dealState);
    EXPECT_EQ("O", LabelText());
    Tick(7);
    EXPECT_TRUE(MenuItemEnabled(CommandQuit));
}

TEST_F(BramblesPlay, QuitLeavesAnIdleTableAndTheCardShowFollows)
{
    QuietTable();
    Deal(Stock(), {"2H", "3H", "4H", "5H"});
    RightClick(Centre(Stock()));
    Tick(4);
    Click(Centre(C("3H")));   // a selection that must not outlive the deck
    ASSERT_TRUE(CanUndo());
    kwt::testing::AnswerNextMessageBox(IDYES);
    ChooseMenuItem(CommandQuit);
    EXPECT_EQ("Quit this game?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ(NULL, table.cards);
    EXPECT_EQ("", LabelText());
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(MenuItemEnabled(CommandQuit));
    EXPECT_FALSE(MenuItemEnabled(CommandUndo));
    // The piles are globals that outlive the deck, so a pile that kept its first card would point
    // into a game that is gone.
    for (const Pile& pile : bramblesPiles) EXPECT_EQ(NULL, pile.first);
    // Nothing of the old game answers the pointer any more.
    MoveTo(Centre(Tableau(0)));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), PointerShape());
    // A press where a tableau pile used to be must neither pick up nor bring back a card.
    Press(Centre(Tableau(0)));
    Release(Centre(Tableau(0)));
    for (const Pile& pile : bramblesPiles) EXPECT_EQ(NULL, pile.first);
    Tick(IdleTicks);
    EXPECT_TRUE(table.stateFlags & ShowStateMask);
}

// The menu greys Quit while the card show runs; the command may still come
// (another program, a key). It ends the show and leaves the player's speed.
TEST_F(BramblesPlay, QuitWhileTheCardShowRunsEndsTheShow)
{
    SetSpeed(120);
    Tick(IdleTicks);
    // The show starts by itself after IdleTicks ticks without a game; no command is needed.
    ASSERT_TRUE(CardShowRunning());
    // Sent straight to the program, because ChooseMenuItem fails on a greyed item.
    kwt::support::Command(CommandQuit);
    EXPECT_FALSE(CardShowRunning());
    EXPECT_EQ(NULL, table.cards);
    EXPECT_EQ(120, table.speed);
    Tick(IdleTicks);
    EXPECT_TRUE(CardShowRunning()) << "the idle countdown started again";
}

TEST_F(BramblesPlay, QuitAnsweredNoKeepsTheGame)
{
    QuietTable();
    kwt::testing::AnswerNextMessageBox(IDNO);
    ChooseMenuItem(CommandQuit);
    EXPECT_EQ(CardNames({"9C"}), Names(Reserve()));
    EXPECT_TRUE(table.cards);
}

// Closes the first dialog that becomes the active window, from a timer of a
// window of its own, as a player's Cancel would.
static HWND dialogSeen;
// The window procedure below has no test object to write to, so it leaves what it saw in these
// variables. The test clears them before it starts the timer.
static HWND dialogOwner;
static char dialogCaption[64];

// Looks at the active window on each timer message. The first one that is not the frame is taken
// as the dialog; its owner and caption are read before the cancel is posted, since the window will
// be gone afterwards. Once dialogSeen is set, later messages do nothing, so the cancel is sent
// once. Posting lets this procedure return before the dialog closes.
static LRESULT CALLBACK CancelDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER) return DefWindowProcA(window, message, wParam, lParam);
    HWND active = GetActiveWindow();
    if (!dialogSeen && active && active != GetFrameWindow()) {
        dialogSeen = active;
        dialogOwner = GetWindow(active, GW_OWNER);
        GetWindowTextA(active, dialogCaption, sizeof dialogCaption);
        PostMessageA(active, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
}

TEST_F(BramblesPlay, OptionsOpensTheDialogOwnedByTheProgram)
{
    WNDCLASSA helperClass = {};
    helperClass.lpfnWndProc = CancelDialogProc;
    helperClass.hInstance = GetModuleHandleA(NULL);
    helperClass.lpszClassName = "BramblesTestHelper";
    RegisterClassA(&helperClass);
    HWND helper = CreateWindowExA(0, "BramblesTestHelper", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(helper);
    dialogSeen = dialogOwner = NULL;
    dialogCaption[0] = 0;
    // The timer has to run before the menu item is chosen: ChooseMenuItem comes back only after
    // the dialog has closed, and it is this timer, served while the dialog is open, that closes
    // it.
    SetTimer(helper, 1, 20, NULL);
    ChooseMenuItem(CommandOptions);
    // Destroying the window also ends its timer, and a class can be unregistered only when no
    // window of it is left.
    DestroyWindow(helper);
    UnregisterClassA("BramblesTestHelper", GetModuleHandleA(NULL));
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(frame, dialogOwner);
    EXPECT_STREQ("Brambles Solitaire Options", dialogCaption);
    EXPECT_FALSE(IsWindow(dialogSeen));
    EXPECT_EQ(frame, GetActiveWindow());
}

// ---- The win ----

class BramblesWin : public BramblesTest {
protected:
    // Every card on the foundations but the Six of spades, which lies on the waste.
    void SetUp() override
    {
        BramblesTest::SetUp();
        Arrange();
        const char* const suits = "HDCS";
        // Foundations are built up from the base rank and go on from King to Ace, so each one
        // starts with a Seven and is full with a Six.
        const char* const faces = "789TJQKA23456";
        for (int s = 0; s < 4; ++s) {
            for (int f = 0; f < 13; ++f) {
                char name[3] = {faces[f], suits[s], 0};
                // Suit 3 and face 12 make 6S, the one card held back; the other 51 go up.
                if (s == 3 && f == 12) continue;
                LinkCard(C(name), Foundation(s), 0);
            }
            LayoutPile(Foundation(s), LayoutInPlace);
        }
        Deal(Waste(), {"6S"});
    }
};

TEST_F(BramblesWin, TheQuestionComesOnTheSecondQuietTickAndNoLeavesAnIdleTable)
{
    SetSpeed(50);
    DoubleClick(Centre(C("6S")));
    ASSERT_EQ(13, Count(Foundation(3)));
    EXPECT_TRUE(dealState & EndPending);
    // The winning move can't be taken back, so no step is left while the question is still to
    // come.
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(MenuItemEnabled(CommandUndo));

    int boxes = kwt::testing::MessageBoxCount();
    kwt::testing::AnswerNextMessageBox(IDNO);
    int quietTicks = 0;
    // Stops at the first message box, or after forty ticks if none comes, so a missing question
    // fails the check below instead of hanging.
    for (int tick = 0; tick < 40 && kwt::testing::MessageBoxCount() == boxes; ++tick) {
        Tick();
        // A tick counts as quiet when no card is moving after it. The ticks of the Six's glide are
        // not counted, which makes the result independent of how long the glide is.
        if (!(table.stateFlags & MotionsRunning)) ++quietTicks;
    }
    ASSERT_EQ(boxes + 1, kwt::testing::MessageBoxCount());
    EXPECT_EQ(2, quietTicks);
    const kwt::testing::MessageBoxInfo& box = kwt::testing::LastMessageBox();
    EXPECT_EQ("You win! Deal again?", box.text);
    EXPECT_EQ("Game Over", box.caption);
    EXPECT_EQ(frame, box.owner);
    EXPECT_EQ(IDNO, box.result);

    EXPECT_EQ(NULL, table.cards);
    EXPECT_EQ("", LabelText());
    EXPECT_EQ(0, dealState);
    // The idle countdown starts when the table is emptied: one tick before IdleTicks there is no
    // show yet, and the next tick starts it.
    Tick(IdleTicks - 1);
    EXPECT_FALSE(table.stateFlags & ShowStateMask);
    Tick();
    EXPECT_TRUE(table.stateFlags & ShowStateMask);
    EXPECT_EQ(boxes + 1, kwt::testing::MessageBoxCount());
}

TEST_F(BramblesWin, YesDealsANewGame)
{
    DoubleClick(Centre(C("6S")));
    kwt::testing::AnswerNextMessageBox(IDYES);
    // The question comes within these two ticks, and the Yes set above starts the new deal before
    // Tick returns.
    Tick(2);
    EXPECT_EQ(IDYES, kwt::testing::LastMessageBox().result);
    EXPECT_EQ(DealReserve, dealState);
    EXPECT_EQ(52, Count(Stock()));
    EXPECT_EQ("O", LabelText());
}

TEST_F(BramblesWin, QuitBeforeTheQuestionLeavesNoQuestionBehind)
{
    DoubleClick(Centre(C("6S")));
    ASSERT_TRUE(dealState & EndPending);
    kwt::testing::AnswerNextMessageBox(IDYES);   // "Quit this game?"
    ChooseMenuItem(CommandQuit);
    ASSERT_FALSE(dealState & EndPending);   // else the ticks below would ask about an empty table
    int boxes = kwt::testing::MessageBoxCount();
    // More ticks than the question would have needed, so one left pending would have come by now.
    Tick(5);
    EXPECT_EQ(boxes, kwt::testing::MessageBoxCount());
    EXPECT_EQ(NULL, table.cards);
}

// ---- Presses and deals of three that meet ----

TEST_F(BramblesMoves, TheRightButtonDuringADragLeavesTheStockAndWasteAlone)
{
    Card* card = C("8H");
    const POINT grab = Centre(card);
    const POINT held{grab.x + 10, grab.y + 120};   // over no pile
    Press(grab);
    MoveTo(POINT{grab.x + 5, grab.y + 60});
    MoveTo(held);
    ASSERT_EQ(card, table.dragCard);
    // The right button goes down and up as separate events while the left one is still held. The
    // stock is empty, so this press would otherwise turn over the waste, with the card in the
    // player's hand on it.
    kwt::testing::MousePress(window, held.x, held.y, kwt::testing::MouseButton::Right);
    kwt::testing::PumpUntilIdle();
    kwt::testing::MouseRelease(window, held.x, held.y, kwt::testing::MouseButton::Right);
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(CardNames({"3D", "8H"}), Names(Waste()));
    EXPECT_EQ(0, Count(Stock()));
    EXPECT_EQ(card, table.dragCard);
    Release(held);
    Tick();
    EXPECT_EQ(CardNames({"3D", "8H"}), Names(Waste()));
    // The waste has no split card here, so its cards lie squared and the Eight's home is left + 2.
    EXPECT_EQ(Waste()->left + 2, card->x);
    EXPECT_FALSE(CanUndo());
}

TEST_F(BramblesMoves, ADealOfThreeWaitsWhileTheWastesTopCardIsDragged)
{
    Deal(Stock(), {"4S", "5S", "6S"});
    Click(Centre(Stock()));
    Tick();
    ASSERT_EQ(CardNames({"3D", "8H", "6S"}), Names(Waste()));
    Card* card = C("6S");
    const POINT grab = Centre(card);
    Press(grab);
    // The pointer moves in several steps, as a hand would move it, until the card is being
    // dragged.
    MoveTo(POINT{grab.x, grab.y + 40});
    MoveTo(POINT{grab.x, grab.y + 80});
    MoveTo(POINT{grab.x, grab.y + 120});
    ASSERT_EQ(card, table.dragCard);
    // Three ticks would have been enough for the two cards still due.
    Tick(3);
    EXPECT_EQ(2, Count(Stock()));   // nothing is dealt over the card in the hand
    Release(POINT{grab.x, grab.y + 120});
    EXPECT_EQ(GetPileTop(Waste()), card);   // back home
    // The deal was only held up: with the card back on the waste, 5S and 4S follow as if nothing
    // had happened.
    Tick(3);
    EXPECT_EQ(CardNames({"3D", "8H", "6S", "5S", "4S"}), Names(Waste()));
    EXPECT_FALSE(dealState & DealingThree);
}

TEST_F(BramblesMoves, ASelectedWasteCardCoveredByADealIsNoLongerSelected)
{
    Deal(Stock(), {"4S", "5S", "6S", "8D"});
    Click(Centre(Stock()));
    Tick();
    Card* card = C("8D");
    ASSERT_EQ(card, GetPileTop(Waste()));
    // A click that doesn't move the card puts it back and selects it, in the middle of the deal.
    Click(Centre(card));
    ASSERT_EQ(card, selectedCard);
    Tick();   // the Six covers it
    EXPECT_EQ(NULL, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);
    // The Eight would fit on the Nine, but it is no longer the waste's top card.
    MoveTo(OnTopOf(Tableau(0)));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), PointerShape());
    // If the selection had survived, this press would pull 8D out from under the Six.
    Press(OnTopOf(Tableau(0)));
    Release(OnTopOf(Tableau(0)));
    Tick(3);
    EXPECT_EQ(CardNames({"9S"}), Names(Tableau(0)));
    // The deal still brought its three cards, 8D, 6S and 5S; 4S stays on the stock.
    EXPECT_EQ(CardNames({"3D", "8H", "8D", "6S", "5S"}), Names(Waste()));
}

}   // namespace
