// The whole Old Harbor program, started in-process on Qt's offscreen platform
// with its own resources and driven with real input through the platform
// layer: presses, drags, double-clicks, the pointer shape, ticks of the
// animation timer, menu commands and message boxes.
#include "fixture.h"

#include "render/paint.h"
#include "shell/game.h"
#include "shell/main.h"
#include "shell/wndprocs.h"

#include "support/game_program.h"
#include "support/scratch.h"

#include "testing/testing.h"
#include "testing/message_boxes.h"

namespace {

namespace support = kwt::support;
using kwt::testing::MousePress;
using kwt::testing::MouseRelease;
using kwt::testing::MouseMove;

std::string ReadSettings()
{
    return support::ReadFile("OLDHAR.INI");
}

// Runs the cases against the started program. The fixture's layout helpers still work, because the
// program and the test share the same global table, but input goes through the window and its
// messages.
class OldHarborProgram : public support::GameProgram<OldHarborTest> {
protected:
    void SetUp() override
    {
        // Counted before the program starts and compared after it has been torn down, so the
        // history must be released along the program's own way out.
        blocksAtStart = BlocksInUse();
        GameProgram::SetUp();
    }
    void TearDown() override
    {
        GameProgram::TearDown();
        EXPECT_EQ(BlocksInUse(), blocksAtStart) << "the history was not freed with the table";
    }

    // Ticks until nothing is dealt, carried or played and no card moves.
    void Settle()
    {
        // The limit keeps a state that does not clear from hanging the run; DealGame then checks
        // the state itself.
        for (int i = 0; i < 1000 && ((dealState & BusyStates) || (table.stateFlags & MotionsRunning)); ++i) Tick();
        Tick(2);  // the last arrival is laid out and painted
    }
    void DealGame(unsigned seed)
    {
        // The seed must be set before the command, since the shuffle draws on it. The same seed
        // gives the same deal.
        SeedRandom(seed);
        Command(CommandNew);
        Settle();
        ASSERT_EQ(0, dealState);
    }
    // Lays out a position in the running game: every card not named waits,
    // squared and face down, on the deck pile.
    void Arrange(const Layout& layout)
    {
        // The order matters: first the piles are emptied, then the named cards are laid, and
        // whatever still has no pile goes to the deck. Linking the rest earlier would put named
        // cards there as well.
        ASSERT_TRUE(table.cards);
        for (int i = 0; i < OldHarborPileCount; ++i)
            while (oldHarborPiles[i].first) LinkCard(GetPileTop(&oldHarborPiles[i]), nullptr, 0);
        Lay(layout);
        for (Card& card : oldHarborDeck)
            if (card.pileIndex < 0) LinkCard(&card, Deck(), 0);
        LayoutPile(Deck(), LayoutInPlace);
        // The history belongs to the deal that was just taken apart. Emptying it also makes the
        // arranged position the earliest one that Undo or Restart can reach.
        ClearUndo();
        dealState = 0;
        // The cards were placed without animation, so the whole window has to be redrawn for the
        // pixel checks to see them.
        InvalidateRgn(window, NULL, FALSE);
        Tick();
    }
    // The middle of the card's visible top left corner.
    static POINT On(const Card* card) { return {card->x + 10, card->y + 10}; }
    void Click(const Card* card) { GameProgram::Click(On(card)); }
    void Drag(const Card* card, int toX, int toY) { GameProgram::Drag(On(card), POINT{toX, toY}); }
    void DoubleClick(const Card* card) { GameProgram::DoubleClick(On(card)); }
    UINT MenuState(int id) { return MenuItemGreyed(id) ? MF_GRAYED : 0; }
};

// ---- Start, deal, exit ----

TEST_F(OldHarborProgram, StartsWithAnEmptyTableAndDealsOnADoubleClick)
{
    char caption[128] = "";
    GetWindowTextA(frame, caption, sizeof caption);
    EXPECT_STREQ("Kestrel's Old Harbor Solitaire", caption);
    EXPECT_EQ(nullptr, table.cards);
    EXPECT_EQ(15, table.pileCount);
    // A point inside column 9's empty area, which must show plain table before the deal.
    EXPECT_EQ(table.backgroundColour, Pixel(Col(9)->left + 30, Col(9)->top + 30));

    kwt::testing::DoubleClick(window, 500, 400);
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(DealColumns, dealState);
    Tick(54);
    EXPECT_EQ(0, dealState) << "at speed 200 the deal takes 54 ticks";
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(n, Count(Col(n)));
    EXPECT_EQ(7, Count(Reserve()));
    // One more tick paints the card that the last step placed.
    Tick();
    const Card* top = GetPileTop(Col(9));
    EXPECT_NE(table.backgroundColour, Pixel(top->x + 36, top->y + 50)) << "the dealt card is painted";
    // The single card ends at 146 + 100 = 246, and this point lies at 144 + 150 = 294.
    EXPECT_EQ(table.backgroundColour, Pixel(Col(1)->left + 36, Col(1)->top + 150)) << "below the one card of column 1";
}

TEST_F(OldHarborProgram, TheGameMenuHasRestartAndGreysWhatCannotBeDone)
{
    HMENU game = GetSubMenu(GetMenu(frame), 0);
    const char* items[] = {"&New", "&Restart", "&Undo", "&Options...", "&Quit"};
    for (int i = 0; i < 5; ++i) {
        char text[32] = "";
        GetMenuStringA(game, i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(items[i], text);
        // The five command numbers must be consecutive and in menu order, starting with
        // CommandNew.
        EXPECT_EQ(UINT(CommandNew + i), GetMenuItemID(game, i));
    }
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandUndo));
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandRestart));
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandQuit)) << "no deal";
    EXPECT_EQ(0u, MenuState(CommandNew));

    DealGame(7);
    EXPECT_EQ(0u, MenuState(CommandQuit));
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandUndo)) << "the deal is no undo step";
    // A black eight may go on a red nine, so the drag is one legal move, enough to enable both
    // Undo and Restart.
    Arrange({{C1, {"9H"}}, {C2, {"KC", "8S"}}});
    Drag(C("8S"), Col(1)->left + 36, C("9H")->y + 60);
    EXPECT_EQ(0u, MenuState(CommandUndo));
    EXPECT_EQ(0u, MenuState(CommandRestart));
}

TEST_F(OldHarborProgram, ExitSavesTheSettingsAndAsksOnlyDuringAGame)
{
    DealGame(3);
    // The answer is queued before the message is sent, because the box is modal and SendMessage
    // does not return until it has been answered.
    kwt::testing::AnswerNextMessageBox(IDNO);
    SendMessageA(frame, WM_CLOSE, 0, 0);
    kwt::testing::PumpUntilIdle();
    EXPECT_TRUE(IsWindow(frame)) << "No keeps the game";
    EXPECT_EQ("Quit this game?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ("Old Harbor Solitaire", kwt::testing::LastMessageBox().caption);
    EXPECT_EQ(frame, kwt::testing::LastMessageBox().owner);

    kwt::testing::AnswerNextMessageBox(IDYES);
    Command(CommandQuit);
    // Quitting the game gives the cards back but leaves the window open, which is why the close
    // below has nothing to ask.
    EXPECT_EQ(nullptr, table.cards);
    const int boxes = kwt::testing::MessageBoxCount();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    kwt::testing::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(boxes, kwt::testing::MessageBoxCount()) << "nothing to ask without a game";
    const std::string settings = ReadSettings();
    // The keys are matched as one run of text, so their order and the CRLF line ends are part of
    // the check.
    EXPECT_NE(std::string::npos, settings.find("[Configuration]\r\nFlags=0\r\nSpeed=200\r\nColors=0\r\nWindow="))
        << settings;
    EXPECT_NE(std::string::npos, settings.find("[Version]\r\nVersion=117506304")) << settings;
}

TEST_F(OldHarborProgram, TheIdleTableShowsCardsAndAnExitSavesThePlayersSpeed)
{
    // The show runs at a speed of its own. With 120 set here, the check of the file at the end
    // fails if that speed is saved in place of the player's.
    table.speed = 120;  // as the options dialog would leave it
    Tick(99);
    EXPECT_EQ(nullptr, table.cards) << "nothing is dealt at start-up";
    Tick();
    ASSERT_EQ(ShowRunning, table.stateFlags & ShowStateMask) << "the card show after 100 ticks";
    EXPECT_EQ(Reserve(), cardShow.showPile);
    EXPECT_EQ(10, cardShow.showCount);
    Tick(8);
    const Card* shown = nullptr;
    // There is no break, so this ends with the uppermost visible card of the reserve.
    for (const Card* card = Reserve()->first; card; card = card->next)
        if (card->flags & CardVisible) shown = card;
    ASSERT_TRUE(shown);
    Tick();
    // The drawn position is used because a moving card's x and y may already be ahead of what is
    // on the screen.
    EXPECT_NE(table.backgroundColour, Pixel(shown->drawnX + 36, shown->drawnY + 50)) << "painted where it was drawn";
    const RECT& client = table.clientRect;
    // 50 is half a card's height, so the card's centre must be within 4 pixels of the table's.
    EXPECT_LT(std::abs(shown->y + 50 - (client.top + client.bottom) / 2), 5) << "in the middle of the table";
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandQuit)) << "no game to quit during the show";

    const int boxes = kwt::testing::MessageBoxCount();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    kwt::testing::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(boxes, kwt::testing::MessageBoxCount()) << "closing during the show asks nothing";
    const std::string settings = ReadSettings();
    EXPECT_NE(std::string::npos, settings.find("Speed=120")) << settings;
    EXPECT_EQ(std::string::npos, settings.find("[Module]")) << settings;
}

// ---- The hand ----

TEST_F(OldHarborProgram, ARealDragMovesACardOntoAColumn)
{
    DealGame(11);
    Arrange({{C1, {"9H"}}, {C2, {"KC", "8S"}}});
    const COLORREF background = table.backgroundColour;
    // The eight lies 20 pixels below the king, so its bottom strip is uncovered: y + 90 is 256,
    // and the king ends at 246. Once the eight has left, nothing but table can show there.
    const int oldX = C("8S")->x + 36, oldY = C("8S")->y + 90;
    Drag(C("8S"), Col(1)->left + 40, C("9H")->y + 70);
    EXPECT_EQ(nullptr, table.dragCard);
    EXPECT_EQ("9H 8S", Names(Col(1)));
    EXPECT_EQ("KC", Names(Col(2)));
    Tick(2);
    EXPECT_EQ(background, Pixel(oldX, oldY)) << "its old place is table again";
    // The same strip on the new column: the nine ends at 246 as well, so what is seen at 256 is
    // the eight.
    EXPECT_NE(background, Pixel(Col(1)->left + 36, C("8S")->y + 90)) << "it shows on the nine";
}

TEST_F(OldHarborProgram, AnIllegalDropGlidesHome)
{
    DealGame(11);
    // Both cards are red, so the drop must be refused.
    Arrange({{C1, {"9H"}}, {C2, {"KC", "8D"}}});
    const int homeX = C("8D")->x, homeY = C("8D")->y;
    Drag(C("8D"), Col(1)->left + 40, C("9H")->y + 70);
    // The card is back in its pile's list at once; Settle is needed only for its position on the
    // screen.
    EXPECT_EQ("KC 8D", Names(Col(2)));
    Settle();
    EXPECT_EQ(homeX, C("8D")->x);
    EXPECT_EQ(homeY, C("8D")->y);
    // A refused drop must not leave an entry in the history.
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandUndo));
}

TEST_F(OldHarborProgram, ADoubleClickSendsAnAceUpAndAutomaticPlayFollows)
{
    DealGame(5);
    // The Ace lies in the middle of the reserve, where cards can be taken from any place. Its Two
    // is on top of a column, ready to follow.
    Arrange({{C1, {"KS", "2H"}}, {R, {"QD", "AH", "JC"}}});
    DoubleClick(C("AH"));
    EXPECT_EQ("AH 2H", Names(Fnd(1))) << "the Two follows by itself";
    EXPECT_EQ("QD JC", Names(Reserve()));
    Settle();
    // The jack moves from the third place to the second, from 46 to 23 pixels past the first.
    EXPECT_EQ(Reserve()->left + 2 + 23, C("JC")->x) << "the fan closed up";
    // The automatic Two and the Ace are separate steps: the first Undo brings back the Two, the
    // second the Ace.
    Command(CommandUndo);
    EXPECT_EQ("KS 2H", Names(Col(1)));
    Command(CommandUndo);
    EXPECT_EQ("QD AH JC", Names(Reserve()));
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandUndo));
}

TEST_F(OldHarborProgram, PointingShowsTheUpArrowAndCarriesTheSequence)
{
    DealGame(9);
    // The 8D, 7S and 6D fit on the 9C as a sequence. Columns 3 and 4 are the only empty ones, and
    // three cards need both of them for parking.
    Arrange({{C1, {"KC", "8D", "7S", "6D"}}, {C2, {"9C"}}, {C5, {"KD"}}, {C6, {"QC"}}, {C7, {"JD"}},
             {C8, {"TC"}}, {C9, {"9H"}}});
    Click(C("6D"));
    ASSERT_EQ(C("6D"), selectedCard);
    EXPECT_EQ(CardHighlighted, C("6D")->flags & CardHighlighted);

    // Pointing at a pile that cannot take the selected card must leave the arrow and no target;
    // the next move of the mouse shows the opposite.
    MouseMove(window, Col(5)->left + 36, Col(5)->top + 60);  // the king there takes nothing
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());
    EXPECT_EQ(nullptr, targetPile);
    MouseMove(window, Col(2)->left + 36, Col(2)->top + 60);
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(LoadCursorA(NULL, IDC_UPARROW), GetCursor());
    EXPECT_EQ(Col(2), targetPile);

    // With a card selected, the press on the target starts the move, and the release adds nothing.
    MousePress(window, Col(2)->left + 36, Col(2)->top + 60);
    kwt::testing::PumpUntilIdle();
    MouseRelease(window, Col(2)->left + 36, Col(2)->top + 60);
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(ColumnMove, dealState);
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor()) << "nothing is selected any more";
    Tick(8);
    EXPECT_EQ(0, dealState);
    EXPECT_EQ("9C 8D 7S 6D", Names(Col(2)));
    EXPECT_EQ("KC", Names(Col(1)));
    EXPECT_EQ("", Names(Col(3)));
    EXPECT_EQ("", Names(Col(4)));
    Tick();
    EXPECT_EQ(table.backgroundColour, Pixel(Col(3)->left + 36, Col(3)->top + 50)) << "the park columns are empty";
}

TEST_F(OldHarborProgram, PressesDuringAColumnMoveAreIgnoredAndUndoStopsIt)
{
    // Slow enough that the move is still running after the 8 ticks below, so the click and the
    // Undo land in the middle of it.
    table.speed = 100;
    DealGame(9);
    Arrange({{C1, {"KC", "8D", "7S", "6D"}}, {C2, {"9C"}}, {C5, {"KD"}}, {C6, {"QC"}}, {C7, {"JD"}},
             {C8, {"TC"}}, {C9, {"9H"}}});
    const std::string start = Position();
    Click(C("6D"));
    MouseMove(window, Col(2)->left + 36, Col(2)->top + 60);
    kwt::testing::PumpUntilIdle();
    MousePress(window, Col(2)->left + 36, Col(2)->top + 60);
    kwt::testing::PumpUntilIdle();
    MouseRelease(window, Col(2)->left + 36, Col(2)->top + 60);
    kwt::testing::PumpUntilIdle();
    ASSERT_EQ(ColumnMove, dealState);
    Tick(8);
    Click(C("KD"));
    EXPECT_EQ(nullptr, selectedCard) << "the press was ignored";
    EXPECT_EQ(nullptr, table.dragCard);
    Command(CommandUndo);
    EXPECT_EQ(0, dealState);
    EXPECT_EQ(start, Position());
    // Compared again after settling, so that a leftover step of the stopped move would show up.
    Settle();
    EXPECT_EQ(start, Position());
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandUndo)) << "the column move was one step";
}

TEST_F(OldHarborProgram, APressOnACoveredCardRaisesItOnTheScreen)
{
    DealGame(4);
    Arrange({{C1, {"9H", "8S", "7D"}}});
    Card* eight = C("8S");
    const int restingTop = eight->y;
    // The pixels down the left edge of the column, from the nine's top to
    // below the eight's index.
    auto strip = [&] {
        // The strip is 40 pixels high and fixed to the eight's resting place, from the nine's top
        // at 146 to the seven's at 186. Each call reads the screen anew, so the same spot can be
        // compared before, during and after the raise.
        std::vector<COLORREF> pixels;
        for (int y = restingTop - 20; y < restingTop + 20; ++y) pixels.push_back(Pixel(eight->x + 6, y));
        return pixels;
    };
    const std::vector<COLORREF> resting = strip();
    Click(eight);
    // 18 of the 20 pixels of fan, so 2 pixels of the nine stay visible.
    EXPECT_EQ(restingTop - 18, eight->y);
    EXPECT_EQ(nullptr, table.dragCard) << "a covered card is not dragged";
    EXPECT_EQ(nullptr, selectedCard);
    Tick();
    EXPECT_NE(resting, strip()) << "the eight shows 18 pixels higher";

    // No card lies at this point, and a press there is enough to lower the raised card.
    MousePress(window, 600, 600);
    kwt::testing::PumpUntilIdle();
    MouseRelease(window, 600, 600);
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(restingTop, eight->y);
    Tick();
    EXPECT_EQ(resting, strip()) << "put back";

    Click(eight);
    // The point is worked out again from the raised position, so this press still hits the eight.
    Click(eight);  // lowers it and leaves it down
    Tick();
    EXPECT_EQ(restingTop, eight->y);
    EXPECT_EQ(resting, strip());
}

// ---- Restart and the end of a game ----

TEST_F(OldHarborProgram, RestartGoesBackToThePositionAfterTheDeal)
{
    DealGame(21);
    Arrange({{R, {"QD", "AS", "JC"}}, {C1, {"9H", "AH"}}, {C2, {"KC", "8S"}}, {C3, {"TD", "2H"}}, {C4, {"9C"}},
             {C5, {"KD"}}, {C6, {"QC"}}, {C7, {"JD"}}, {C8, {"TC"}}});
    const std::string start = Position();
    DoubleClick(C("AH"));  // and the two of hearts follows
    Settle();
    // The Ace has left, so the nine is uncovered and takes the eight.
    Drag(C("8S"), Col(1)->left + 36, C("9H")->y + 70);
    Settle();
    Click(C("8S"));  // point the eight (and nothing below it fits) at the empty column
    MouseMove(window, Col(9)->left + 36, Col(9)->top + 40);
    kwt::testing::PumpUntilIdle();
    MousePress(window, Col(9)->left + 36, Col(9)->top + 40);  // the press there makes the move
    kwt::testing::PumpUntilIdle();
    MouseRelease(window, Col(9)->left + 36, Col(9)->top + 40);
    kwt::testing::PumpUntilIdle();
    Settle();
    EXPECT_EQ("8S", Names(Col(9)));
    EXPECT_EQ("AS", Names(Fnd(2))) << "the ace from the reserve went up after the first move";
    ASSERT_NE(start, Position());

    // Restart asks first, and both answers are tried: No must change nothing, Yes goes back.
    kwt::testing::AnswerNextMessageBox(IDNO);
    Command(CommandRestart);
    EXPECT_NE(start, Position()) << "No leaves the game as it is";
    kwt::testing::AnswerNextMessageBox(IDYES);
    Command(CommandRestart);
    EXPECT_EQ("Restart this game?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ("Old Harbor Solitaire", kwt::testing::LastMessageBox().caption);
    EXPECT_EQ(frame, kwt::testing::LastMessageBox().owner);
    Settle();
    // Arrange cleared the history, so "after the deal" here means the arranged position.
    EXPECT_EQ(start, Position());
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandRestart));
    EXPECT_EQ(UINT(MF_GRAYED), MenuState(CommandUndo));
}

TEST_F(OldHarborProgram, AWonGameAsksToDealAgainOnceEverythingHasLanded)
{
    // Slow enough for the last cards to be in flight for some ticks, so a question asked too early
    // would be noticed.
    table.speed = 80;
    DealGame(2);
    static const char* hearts[] = {"AH", "2H", "3H", "4H", "5H", "6H", "7H", "8H", "9H", "TH", "JH", "QH", "KH"};
    static const char* diamonds[] = {"AD", "2D", "3D", "4D", "5D", "6D", "7D", "8D", "9D", "TD", "JD", "QD", "KD"};
    static const char* clubs[] = {"AC", "2C", "3C", "4C", "5C", "6C", "7C", "8C", "9C", "TC", "JC", "QC", "KC"};
    static const char* spades[] = {"AS", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S", "TS", "JS"};
    // 13 + 13 + 13 + 11 + 2 = 52 cards, so the deck stays empty and sending up the queen lets the
    // king finish the game.
    Layout won = {{F1, std::vector<const char*>(std::begin(hearts), std::end(hearts))},
                  {F2, std::vector<const char*>(std::begin(diamonds), std::end(diamonds))},
                  {F3, std::vector<const char*>(std::begin(clubs), std::end(clubs))},
                  {F4, std::vector<const char*>(std::begin(spades), std::end(spades))},
                  {C1, {"KS", "QS"}}};
    Arrange(won);
    ASSERT_EQ(0, Count(Deck()));

    struct Seen {
        // The start values have all low bits set, so the checks at the end fail if the handler was
        // not called.
        WORD state = 0xFFFF;
        DWORD motions = 0xFFFF;
        int ticksWhileUp = 0;
    } seen;
    kwt::testing::OnNextMessageBox([&](HWND box) {
        seen.state = dealState;
        seen.motions = table.stateFlags & MotionsRunning;
        // The table stands still while the box is up.
        const int y = C("KS")->y;
        // Forces the animation timer while the box is up; if the game still ran its ticks, the
        // king could move.
        kwt::testing::MakeTimerDue(window, AnimationTimerId);
        kwt::testing::PumpUntilIdle();
        // Holds 1 if the king moved and 0 if not, rather than a count.
        seen.ticksWhileUp = C("KS")->y != y;
        kwt::testing::ClickMessageBoxButton(box, IDYES);
    });
    const int boxes = kwt::testing::MessageBoxCount();
    DoubleClick(C("QS"));
    // Stops at the first new box. The limit makes a missing one fail at the next check.
    for (int i = 0; i < 200 && kwt::testing::MessageBoxCount() == boxes; ++i) Tick();
    ASSERT_EQ(boxes + 1, kwt::testing::MessageBoxCount());
    EXPECT_EQ("You win! Deal again?", kwt::testing::LastMessageBox().text);
    EXPECT_EQ("Game Over", kwt::testing::LastMessageBox().caption);
    EXPECT_EQ(frame, kwt::testing::LastMessageBox().owner);
    EXPECT_EQ(0, seen.state & (AutoPlaying | ColumnMove));
    EXPECT_EQ(0u, seen.motions);
    EXPECT_EQ(0, seen.ticksWhileUp);
    EXPECT_EQ(DealColumns, dealState) << "Yes deals again";
    Settle();
    EXPECT_EQ(9, Count(Col(9)));
}

TEST_F(OldHarborProgram, OptionsOpensTheOptionsDialog)
{
    // The dialog is modal: a helper timer closes it once it is the active window.
    static std::string seenCaption;
    // The string is static so that the timer callback, which cannot capture, can reach it. It is
    // therefore cleared for repeated runs.
    seenCaption.clear();
    UINT_PTR helper = SetTimer(NULL, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND active = GetActiveWindow();
        // Waits until a window other than the frame is active, and does nothing more once a
        // caption has been stored.
        if (!active || active == GetFrameWindow() || !seenCaption.empty()) return;
        char text[128] = "";
        GetWindowTextA(active, text, sizeof text);
        seenCaption = text;
        // Posted, not sent, so the callback returns before the dialog starts to close.
        PostMessageA(active, WM_COMMAND, IDCANCEL, 0);
    });
    Command(CommandOptions);
    KillTimer(NULL, helper);
    EXPECT_EQ("Old Harbor Solitaire Options", seenCaption);
}

}  // namespace
