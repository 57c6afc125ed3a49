// The frame and table window messages of a running program.
#include "program.h"

#include "engine/cardshow.h"
#include "engine/cards.h"
#include "shell/main.h"
#include "shell/wndprocs.h"

#include "testing/testing.h"
#include "testing/help_windows.h"
#include "testing/message_boxes.h"

#include <gtest/gtest.h>

namespace {

// Every test gets a freshly started program with its own frame and table window, and tests send
// messages to these directly or let the queue deliver them.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before StartProgram: GameInitApp and GameCreate already record calls and read
        // their answers while the program starts.
        ResetTestGame();
        ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
        PumpUntilIdle();
        frame = Frame();
        tableWindow = TableWindow();
        ASSERT_TRUE(frame && tableWindow);
    }
    void TearDown() override { StopTestProgram(); }

    Card* TopCard() { return GetPileTop(&testPiles[0]); }
    // Makes the table's animation timer due and runs the queue: how many
    // ticks reached the game.
    int TicksOfADueTimer()
    {
        // Counts by difference, since the program's own timer has usually delivered ticks before
        // this.
        int before = testGame.timerCalls;
        EXPECT_TRUE(kwt::testing::MakeTimerDue(tableWindow, AnimationTimerId));
        PumpUntilIdle();
        return testGame.timerCalls - before;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the program's
    // whole run.
    ScratchDirectory directory;
    HWND frame = NULL;
    HWND tableWindow = NULL;
};

// ---- Pointer input ----

TEST_F(Windows, TheTwoMovesAfterAPressDoNotReachTheDrag)
{
    testGame.dragOnPress = true;
    Card* card = TopCard();
    ASSERT_EQ(20, card->x);
    SendMessageA(tableWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    ASSERT_EQ(card, table.dragCard);
    // A press nudges the pointer up and back, which produces two moves of its own. The first two
    // moves after a press are therefore swallowed, here even though they carry real distances, and
    // the card stays at 20,20.
    SendMessageA(tableWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 45));
    SendMessageA(tableWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 60));
    EXPECT_EQ(20, card->x);
    EXPECT_EQ(20, card->y);
    // The third move counts from the press and not from the swallowed moves: 55 - 30 = 25 takes x
    // from 20 to 45, and 70 - 30 = 40 takes y from 20 to 60.
    SendMessageA(tableWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(55, 70));
    EXPECT_EQ(45, card->x);  // the whole way from the press
    EXPECT_EQ(60, card->y);
    SendMessageA(tableWindow, WM_LBUTTONUP, 0, MAKELPARAM(55, 70));
    EXPECT_EQ(NULL, table.dragCard);
    EXPECT_EQ(1, testGame.Count("GameDropCard"));
}

TEST_F(Windows, ARealPressAndDragMovesTheCardWithThePointer)
{
    testGame.dragOnPress = true;
    Card* card = TopCard();
    // Goes through the pointer and the queue instead of SendMessage, so the nudge's own moves are
    // the two that get swallowed and the first deliberate move already drags.
    PressAt(tableWindow, 30, 30);
    PumpUntilIdle();  // the nudge's two moves come and go
    ASSERT_EQ(1, testGame.Count("GameLButtonDown"));
    EXPECT_EQ(card, testGame.Last("GameLButtonDown")->card);
    EXPECT_EQ(MAKELPARAM(30, 30), testGame.Last("GameLButtonDown")->point);
    EXPECT_EQ(20, card->x);
    // The pointer travels 100 right and 50 down from the press at 30,30, which takes the card from
    // 20,20 to 120,70.
    MoveTo(tableWindow, 130, 80);
    PumpUntilIdle();
    EXPECT_EQ(120, card->x);
    EXPECT_EQ(70, card->y);
    ReleaseAt(tableWindow, 130, 80);
    PumpUntilIdle();
    EXPECT_EQ(NULL, table.dragCard);
    EXPECT_EQ(1, testGame.Count("GameDropCard"));
}

TEST_F(Windows, PressesFindTheCardUnderThePointerButNoneDuringTheCardShow)
{
    SendMessageA(tableWindow, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(25, 25));
    EXPECT_EQ(TopCard(), testGame.Last("GameRButtonDown")->card);
    SendMessageA(tableWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(25, 25));
    EXPECT_EQ(TopCard(), testGame.Last("GameDoubleClick")->card);
    // Neither pile reaches 300,300 (pile 1 ends at 272,120), so the hook is called with no card.
    SendMessageA(tableWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
    EXPECT_EQ(NULL, testGame.Last("GameLButtonDown")->card);

    // Only the flag is set, and no show is started. The deck still lies under 25,25, so a NULL
    // card can only come from the flag.
    table.stateFlags |= ShowRunning;
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN})
        SendMessageA(tableWindow, message, 0, MAKELPARAM(25, 25));
    EXPECT_EQ(NULL, testGame.Last("GameLButtonDown")->card);
    EXPECT_EQ(NULL, testGame.Last("GameDoubleClick")->card);
    EXPECT_EQ(NULL, testGame.Last("GameRButtonDown")->card);
    table.stateFlags &= ~ShowRunning;
}

TEST_F(Windows, ADoubleClickReachesTheGame)
{
    // Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, and only to window
    // classes with CS_DBLCLKS. That is why a single GameLButtonDown is expected below.
    kwt::testing::DoubleClick(tableWindow, 25, 25);
    PumpUntilIdle();
    ASSERT_EQ(1, testGame.Count("GameDoubleClick"));
    EXPECT_EQ(TopCard(), testGame.Last("GameDoubleClick")->card);
    EXPECT_EQ(MAKELPARAM(25, 25), testGame.Last("GameDoubleClick")->point);
    EXPECT_EQ(1, testGame.Count("GameLButtonDown"));  // down, up, double-click, up
}

TEST_F(Windows, APressNudgesThePointerUpAndBackDown)
{
    POINT before = {};
    // Converting client point 0,0 gives the table's origin on the screen, so adding 300 to each
    // coordinate puts the pointer on the spot where the press is reported.
    ClientToScreen(tableWindow, &before);
    SetCursorPos(before.x + 300, before.y + 300);
    PumpUntilIdle();
    SendMessageA(tableWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 300));
    POINT pointer = {};
    GetCursorPos(&pointer);
    // Read before the queue runs: the first half of the nudge happens inside the press itself and
    // leaves the pointer one pixel higher, at 299.
    EXPECT_EQ(before.y + 299, pointer.y);
    PumpUntilIdle();  // message 1024 puts it back
    GetCursorPos(&pointer);
    EXPECT_EQ(before.x + 300, pointer.x);
    EXPECT_EQ(before.y + 300, pointer.y);
    EXPECT_EQ(0, SendMessageA(tableWindow, NudgePointerMessage, 0, 0));
}

// ---- Pointer shape ----

TEST_F(Windows, SetCursorAsksTheGameInsideTheClientAreaOnly)
{
    ShowWindow(frame, SW_RESTORE);
    // A small window away from the screen's edge leaves room for a pointer position to the left of
    // the client area, which a maximized frame might not have.
    MoveWindow(frame, 100, 100, 400, 300, TRUE);
    PumpUntilIdle();
    POINT origin = {};
    ClientToScreen(tableWindow, &origin);

    // Inside, with the game setting the shape: 0 and no default handling.
    testGame.setCursorResult = 1;
    testGame.setCursorShape = LoadCursorA(NULL, IDC_UPARROW);
    SetCursorPos(origin.x + 10, origin.y + 20);
    // The queue is not pumped from here on, so only the WM_SETCURSOR messages sent below can add
    // to this count.
    int asked = testGame.Count("GameSetCursor");
    EXPECT_EQ(0, SendMessageA(tableWindow, WM_SETCURSOR, (WPARAM)tableWindow, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(asked + 1, testGame.Count("GameSetCursor"));
    // WM_SETCURSOR carries a hit code and a message number but no position. The point must come
    // from the pointer itself, turned from screen into client coordinates: origin + 10, + 20
    // becomes 10,20.
    EXPECT_EQ(MAKELPARAM(10, 20), testGame.Last("GameSetCursor")->point);
    EXPECT_EQ(testGame.setCursorShape, GetCursor());

    // Inside, the game leaving it: the class pointer, the arrow.
    testGame.setCursorResult = 0;
    SendMessageA(tableWindow, WM_SETCURSOR, (WPARAM)tableWindow, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The count still rises, because the game is asked first and only its answer of 0 brings in
    // the default handling.
    EXPECT_EQ(asked + 2, testGame.Count("GameSetCursor"));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());

    // Outside the client rectangle: default handling, the game is not asked.
    testGame.setCursorResult = 1;
    SetCursorPos(origin.x - 5, origin.y + 20);
    SendMessageA(tableWindow, WM_SETCURSOR, (WPARAM)tableWindow, MAKELPARAM(HTBORDER, WM_MOUSEMOVE));
    EXPECT_EQ(asked + 2, testGame.Count("GameSetCursor"));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());

    // Over another window: not asked either.
    SetCursorPos(origin.x + 10, origin.y + 20);
    // wParam names the window under the pointer. Here it is the frame although the pointer lies
    // inside the table's client area, so this parameter alone decides.
    SendMessageA(tableWindow, WM_SETCURSOR, (WPARAM)frame, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(asked + 2, testGame.Count("GameSetCursor"));
}

// ---- The clock ----

TEST_F(Windows, TicksReachTheGameOnlyWhileTheFrameIsActive)
{
    ASSERT_EQ(frame, GetActiveWindow());
    int before = testGame.timerCalls;
    // These ticks come from the running timer, whereas the ones below are sent by hand.
    EXPECT_TRUE(PumpUntil([&] { return testGame.timerCalls - before >= 2; })) << "the animation timer's ticks";

    before = testGame.timerCalls;
    EXPECT_EQ(0, SendMessageA(tableWindow, WM_TIMER, AnimationTimerId, 0));
    EXPECT_EQ(0, SendMessageA(tableWindow, WM_TIMER, 7, 0));  // any timer id
    // SendMessage calls the window procedure directly without running the queue, so the real timer
    // cannot add a tick between the two reads and the difference is exactly 2.
    EXPECT_EQ(before + 2, testGame.timerCalls);

    // Another top-level window active: the table stands still.
    HWND other = CreateOtherWindow();
    SetActiveWindow(other);
    ASSERT_EQ(other, GetActiveWindow());
    before = testGame.timerCalls;
    // Tries both ways a tick can arrive, one sent straight to the window and one delivered by the
    // queue, and neither may count while the other window is active.
    SendMessageA(tableWindow, WM_TIMER, AnimationTimerId, 0);
    ASSERT_TRUE(kwt::testing::MakeTimerDue(tableWindow, AnimationTimerId));
    PumpUntilIdle();
    EXPECT_EQ(before, testGame.timerCalls);
    DestroyWindow(other);
    SetActiveWindow(frame);
    EXPECT_TRUE(PumpUntil([&] { return testGame.timerCalls > before; })) << "ticks again once the frame is active";
}

TEST_F(Windows, NoTickReachesTheGameWhileTheAboutBoxIsOpen)
{
    // Starts at -1 so that the 0 expected later also proves that the callback ran while the dialog
    // was open.
    int before = 0, ticksInDialog = -1;
    HWND dialog = RunModal([&] { SendMessageA(frame, WM_COMMAND, CommandAbout, 0); },
                           [&](HWND) {
                               // Taken once the dialog is open, so ticks that came before it do
                               // not matter. Comparing with it again after the dialog closes also
                               // covers the closing itself.
                               before = testGame.timerCalls;
                               ticksInDialog = TicksOfADueTimer();
                           },
                           0, IDOK);
    ASSERT_TRUE(dialog != NULL);
    EXPECT_EQ(0, ticksInDialog);
    EXPECT_EQ(before, testGame.timerCalls);
    EXPECT_TRUE(PumpUntil([&] { return testGame.timerCalls > before; })) << "everything resumes";
}

TEST_F(Windows, NoTickReachesTheGameWhileTheOptionsDialogIsOpen)
{
    int before = 0, ticksInDialog = -1;
    // Opens the dialog by calling ShowOptions directly, so the block on ticks is tested without
    // going through a menu command.
    HWND dialog = RunModal([&] { ShowOptions(tableWindow); },
                           [&](HWND) {
                               before = testGame.timerCalls;
                               ticksInDialog = TicksOfADueTimer();
                           },
                           0, IDCANCEL);
    ASSERT_TRUE(dialog != NULL);
    EXPECT_EQ(0, ticksInDialog);
    EXPECT_EQ(before, testGame.timerCalls);
    EXPECT_TRUE(PumpUntil([&] { return testGame.timerCalls > before; })) << "everything resumes";
}

TEST_F(Windows, NoTickReachesTheGameWhileAMessageBoxItOpenedIsOpen)
{
    int ticksInBox = -1;
    int answer = 0;
    bool asked = false;
    // The box opens from inside a tick, so GameTimer has not yet returned while the box runs its
    // own message loop. Without the block, a due timer would enter the game a second time.
    testGame.onTimer = [&] {
        // Later ticks must not open another box; the flag is set before MessageBoxA blocks.
        if (asked) return;
        asked = true;
        // GameTimer raises the counter before it calls onTimer, so this value already includes the
        // current tick and the expected difference is 0.
        int at = testGame.timerCalls;
        // Has to be registered first, because MessageBoxA does not return until a button has been
        // pressed.
        kwt::testing::OnNextMessageBox([&](HWND box) {
            EXPECT_EQ(0, TicksOfADueTimer());
            ticksInBox = testGame.timerCalls - at;
            kwt::testing::ClickMessageBoxButton(box, IDNO);
        });
        answer = MessageBoxA(tableWindow, "You win! Deal again?", "Game Over", MB_YESNO);
    };
    // The answer stays 0 until MessageBoxA returns, and a button's id is never 0, so this waits
    // for the whole exchange to finish.
    EXPECT_TRUE(PumpUntil([&] { return answer != 0; })) << "the message box asked and answered";
    EXPECT_EQ(IDNO, answer);
    EXPECT_EQ(0, ticksInBox);
    EXPECT_TRUE(kwt::testing::LastMessageBox().ownerDisabled);
    int after = testGame.timerCalls;
    EXPECT_TRUE(PumpUntil([&] { return testGame.timerCalls > after; })) << "everything resumes";
}

// ---- Commands ----

TEST_F(Windows, ACommandSentToTheTableIsTheFramesCommand)
{
    testGame.commandResult = 1;
    LRESULT viaFrame = SendMessageA(frame, WM_COMMAND, 104, 0);
    EXPECT_EQ(frame, testGame.Last("GameCommand")->window);
    // The hook must be given the frame and not the table that received the message, and the result
    // must come back unchanged to the sender.
    LRESULT viaTable = SendMessageA(tableWindow, WM_COMMAND, 104, 0);
    EXPECT_EQ(frame, testGame.Last("GameCommand")->window);
    EXPECT_EQ(104u, testGame.lastCommand);
    EXPECT_EQ(viaFrame, viaTable);
    EXPECT_EQ(2, testGame.Count("GameCommand"));

    // Exit through the table: the frame's confirmation, the frame's shutdown.
    testGame.confirmQuitResult = 0;
    // With a confirmQuitResult of 0 the exit stops at the question and the frame survives; the
    // same command goes through once the answer is 1.
    SendMessageA(tableWindow, WM_COMMAND, CommandExit, 0);
    EXPECT_EQ(frame, testGame.Last("GameConfirmQuit")->window);
    EXPECT_TRUE(IsWindow(frame));
    testGame.confirmQuitResult = 1;
    SendMessageA(tableWindow, WM_COMMAND, CommandExit, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(1, testGame.Count("GameDestroy"));
    EXPECT_EQ(frame, testGame.Last("GameDestroy")->window);
    MSG quit = {};
    // Takes the quit message off the queue and checks that the program ends with exit code 0.
    EXPECT_TRUE(PeekMessageA(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0u, quit.wParam);
}

TEST_F(Windows, TheGameSeesEveryCommandFirst)
{
    // GameCommand answers 1 only from FirstGameCommand up. CommandExit therefore still gets 0
    // after the game has seen it, and goes on to the shell's own handling.
    testGame.commandResult = 1;
    SendMessageA(frame, WM_COMMAND, 555, 0);  // an id nobody knows: ignored
    EXPECT_EQ(555u, testGame.lastCommand);
    testGame.confirmQuitResult = 0;
    SendMessageA(frame, WM_COMMAND, CommandExit, 0);
    EXPECT_EQ(1, testGame.Count("GameConfirmQuit"));  // the game answered 0 for the shell's id
}

TEST_F(Windows, CloseAsksTheGame)
{
    testGame.confirmQuitResult = 0;
    EXPECT_EQ(0, SendMessageA(frame, WM_CLOSE, 0, 0));
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_EQ(0, testGame.Count("GameDestroy"));
    testGame.confirmQuitResult = 1;
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    // The table goes with the frame, since Windows destroys child windows together with their
    // parent.
    EXPECT_FALSE(IsWindow(tableWindow));
    EXPECT_EQ(1, testGame.Count("GameDestroy"));
}

TEST_F(Windows, HelpCommandsOpenTheProgramsHelpFile)
{
    // Without the file the viewer says which one it could not find.
    SendMessageA(frame, WM_COMMAND, CommandContents, 0);
    using kwt::testing::HelpWindow;
    ASSERT_TRUE(kwt::testing::HelpWindowExists(HelpWindow::Message));
    EXPECT_TRUE(kwt::testing::HelpWindowShown(HelpWindow::Message));
    EXPECT_NE(std::string::npos, kwt::testing::HelpMessageText().find("SHELLTST.HLP")) << kwt::testing::HelpMessageText();
    // Hidden again so that the next check proves that the search command brought the message up by
    // itself.
    kwt::testing::HideHelpWindow(HelpWindow::Message);
    SendMessageA(frame, WM_COMMAND, CommandSearch, 0);
    EXPECT_TRUE(kwt::testing::HelpWindowShown(HelpWindow::Message));
    kwt::testing::HideHelpWindow(HelpWindow::Message);
    EXPECT_FALSE(kwt::testing::HelpWindowExists(HelpWindow::Viewer));

    // From here on the same two commands find a file, so the viewer must open instead of the
    // message. The heading's keyword gives the file something to search for.
    WriteFile("SHELLTST.HLP", "<html><head><title>Test Patience</title></head><body><p>How to play.</p>"
                              "<h2 id=\"rules\" data-keywords=\"rules\">Rules</h2><p>Play.</p></body></html>");
    SendMessageA(frame, WM_COMMAND, CommandContents, 0);
    ASSERT_TRUE(kwt::testing::HelpWindowExists(HelpWindow::Viewer));
    EXPECT_TRUE(kwt::testing::HelpWindowShown(HelpWindow::Viewer));
    kwt::testing::HideHelpWindow(HelpWindow::Viewer);
    SendMessageA(frame, WM_COMMAND, CommandSearch, 0);
    EXPECT_TRUE(kwt::testing::HelpWindowShown(HelpWindow::Viewer));
    EXPECT_FALSE(kwt::testing::HelpWindowShown(HelpWindow::Message));
    WinHelpA(frame, HelpFileName, HELP_QUIT, 0);  // the program itself never sends it
}

// ---- Frame messages ----

TEST_F(Windows, MenuPopupsOfTheMenuBarReachTheGame)
{
    HMENU game = GetSubMenu(GetMenu(frame), 0);
    // The low word of lParam is the popup's position in the menu bar; a nonzero high word marks
    // the window menu.
    SendMessageA(frame, WM_INITMENUPOPUP, (WPARAM)game, MAKELPARAM(0, 0));
    EXPECT_EQ(1, testGame.Count("GameInitMenu"));
    EXPECT_EQ(game, testGame.initMenuPopup);
    EXPECT_EQ(0, testGame.initMenuPosition);
    HMENU help = GetSubMenu(GetMenu(frame), 1);
    SendMessageA(frame, WM_INITMENUPOPUP, (WPARAM)help, MAKELPARAM(1, 0));
    EXPECT_EQ(2, testGame.Count("GameInitMenu"));
    EXPECT_EQ(1, testGame.initMenuPosition);
    // The same popup handle as before, so only the high word can keep this call from the game, and
    // the count stays at 2.
    SendMessageA(frame, WM_INITMENUPOPUP, (WPARAM)help, MAKELPARAM(0, 1));  // the window menu
    EXPECT_EQ(2, testGame.Count("GameInitMenu"));
}

TEST_F(Windows, BackgroundsAreNeverErased)
{
    HDC dc = GetDC(frame);
    // A nonzero answer tells Windows that the background is dealt with, so nothing is wiped before
    // the paint and the table does not flicker.
    EXPECT_EQ(1, SendMessageA(frame, WM_ERASEBKGND, (WPARAM)dc, 0));
    EXPECT_EQ(1, SendMessageA(tableWindow, WM_ERASEBKGND, (WPARAM)dc, 0));
    ReleaseDC(frame, dc);
}

TEST_F(Windows, TheFrameHandsTheFocusToTheTable)
{
    // SetFocus delivers WM_SETFOCUS before it returns, so the focus has already moved on when it
    // is read, without pumping.
    SetFocus(frame);
    EXPECT_EQ(tableWindow, GetFocus());
}

TEST_F(Windows, AResizeUpdatesClientRectBeforeGameSize)
{
    ShowWindow(frame, SW_RESTORE);
    PumpUntilIdle();
    int sized = testGame.Count("GameSize");
    MoveWindow(frame, 50, 60, 500, 400, TRUE);
    PumpUntilIdle();
    // Only a rise is asked for, since one move may bring more than one size message.
    EXPECT_GT(testGame.Count("GameSize"), sized);
    RECT frameClient = {};
    GetClientRect(frame, &frameClient);
    EXPECT_EQ(frameClient.right, testGame.clientRectAtSize.right);
    EXPECT_EQ(frameClient.bottom, testGame.clientRectAtSize.bottom);
    // Both values were copied inside GameSize. They agree only if the shell stored the new
    // rectangle before calling the game.
    EXPECT_EQ(testGame.windowClientAtSize.right, testGame.clientRectAtSize.right);
    EXPECT_EQ(testGame.windowClientAtSize.bottom, testGame.clientRectAtSize.bottom);

    // Maximizing changes the size without a MoveWindow call and must leave the same result.
    ShowWindow(frame, SW_MAXIMIZE);
    PumpUntilIdle();
    GetClientRect(frame, &frameClient);
    EXPECT_EQ(frameClient.right, testGame.clientRectAtSize.right);
    EXPECT_EQ(frameClient.bottom, testGame.clientRectAtSize.bottom);
    EXPECT_EQ(frameClient.right, table.clientRect.right);
}

TEST_F(Windows, ThePaintShowsTheTable)
{
    InvalidateRect(tableWindow, NULL, FALSE);
    PumpUntilIdle();
    HDC dc = GetDC(tableWindow);
    // 400,400 lies beyond both piles, while 50,60 falls inside the deck's area from 20,20 to
    // 92,120.
    EXPECT_EQ(table.backgroundColour, GetPixel(dc, 400, 400));  // the empty table
    EXPECT_NE(table.backgroundColour, GetPixel(dc, 50, 60));    // the deck
    ReleaseDC(tableWindow, dc);
}

TEST_F(Windows, AfterAPaintTheNextFrameStartsFromWhatThePaintShowed)
{
    // Setting a timer with an id already in use replaces it. The new interval is about 24 days, so
    // frames are drawn only where the test sends WM_TIMER.
    ASSERT_TRUE(SetTimer(tableWindow, AnimationTimerId, 0x7FFFFFFF, NULL));  // ticks only when sent
    PumpUntilIdle();
    Card* card = TopCard();
    // One frame and its paint bring screen and drawn state together before the test pulls them
    // apart.
    SendMessageA(tableWindow, WM_TIMER, AnimationTimerId, 0);
    PumpUntilIdle();
    HDC dc = GetDC(tableWindow);
    // Half of the 72 by 100 pile area, which gives a point in the middle of the card: 56,70 for a
    // card at 20,20.
    const int x = card->x + 36, y = card->y + 50;
    const COLORREF plain = GetPixel(dc, x, y);
    // A drawn state that is not the screen's, as an undo restores it from its
    // snapshot: shaded, while the card itself is not.
    card->drawnFlags |= CardHighlighted;
    InvalidateRect(tableWindow, NULL, FALSE);
    PumpUntilIdle();
    // The paint goes by the card's own flags, which are not highlighted, and so shows it plain
    // whatever the drawn state claims.
    ASSERT_EQ(plain, GetPixel(dc, x, y));
    card->flags |= CardHighlighted;  // selected now
    // If the paint had left drawnFlags as they were, flags and drawnFlags would both say
    // highlighted here, the frame would find nothing to redraw and the card would stay plain.
    SendMessageA(tableWindow, WM_TIMER, AnimationTimerId, 0);
    PumpUntilIdle();
    EXPECT_NE(plain, GetPixel(dc, x, y)) << "the next frame shows it shaded";
    ReleaseDC(tableWindow, dc);
}

TEST_F(Windows, APaintAlsoCoversWhatChangedSinceTheLastFrame)
{
    PumpUntilIdle();
    Card* card = TopCard();
    HDC dc = GetDC(tableWindow);
    // The middle of the card's coming place: 300 + 36 and 20 + 50. It must be bare now for the
    // later difference to mean anything.
    ASSERT_EQ(table.backgroundColour, GetPixel(dc, 336, 70));
    card->x = 300;  // not drawn there yet; the next frame would show it
    InvalidateRect(tableWindow, NULL, FALSE);
    // Empties the update region again, so that the small corner invalidated next is all that
    // Windows asks to have painted.
    ValidateRect(tableWindow, NULL);
    // Far from both the old and the new place of the card. The pixel at 336,70 can change only if
    // the paint takes in the pending move as well as the region it was asked for.
    RECT corner = {700, 700, 710, 710};
    InvalidateRect(tableWindow, &corner, FALSE);
    PumpUntilIdle();  // a paint, and no tick
    EXPECT_NE(table.backgroundColour, GetPixel(dc, 336, 70));
    ReleaseDC(tableWindow, dc);
}

}  // namespace
