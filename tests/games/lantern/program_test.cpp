// The running Lantern Night program, driven in-process through the platform
// layer: start-up, the picture, the deal, presses, drags and pointing, the
// pointer shape, the turn-over, the end messages and the menu.
#include "program.h"

#include "engine/allocation.h"
#include "engine/cardshow.h"
#include "engine/undo.h"
#include "render/paint.h"
#include "shell/game.h"
#include "shell/main.h"

#include "support/cards.h"

#include "testing/message_boxes.h"

#include <string.h>

namespace {

using kwt::testing::AnswerNextMessageBox;
using kwt::testing::LastMessageBox;
using kwt::testing::MessageBoxCount;

// The same value as kBackgrounds[0] below, so tests that compare with it count on colour scheme 0.
const COLORREF kGreenTable = RGB(0, 128, 0);
const COLORREF kGreenOutline = RGB(0, 255, 0);

// A card at rest lies two pixels inside its pile's top left corner. A gliding card fails this
// check although GetCardPile already names the new pile, which is how the tests tell a glide from
// a jump.
static bool IsDrawnAt(const Card* card, const Pile* pile)
{
    return card->x == pile->left + 2 && card->y == pile->top + 2;
}

// ---- Start-up ----

TEST_F(LanternProgram, StartsWithAnEmptyTableItsLabelsAndThePicture)
{
    char caption[64] = "";
    GetWindowTextA(frame, caption, sizeof caption);
    EXPECT_STREQ("Kestrel's Lantern Night Solitaire", caption);
    EXPECT_EQ(nullptr, table.cards);
    // Thirteen foundations, the stock and the waste.
    EXPECT_EQ(15, table.pileCount);
    EXPECT_EQ(16, table.labelCount);
    // The piles follow the screen's width, not the window's.
    EXPECT_EQ(PileGap(GetSystemMetrics(SM_CXSCREEN)), Foundation(0)->left);

    ASSERT_NE(nullptr, table.tablePicture);
    BITMAP picture = {};
    GetObjectA(table.tablePicture, sizeof picture, &picture);
    EXPECT_EQ(175, picture.bmWidth);
    EXPECT_EQ(148, picture.bmHeight);
    EXPECT_EQ(table.screenArea.right - 175, table.pictureX);
    EXPECT_EQ(table.screenArea.bottom - 148 + 30, table.pictureY);
    // The expected edge is worked out a second time from the system metrics: screen height less
    // menu bar and caption. The picture's lower edge must meet it, so the two calculations check
    // each other.
    int screenBottom = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(screenBottom, table.pictureY + 148);

    // Every foundation shows its rank in the outline colour; the stock shows nothing.
    InvalidateRect(window, NULL, FALSE);
    Pump();
    // A minimum instead of an exact count, because the number of pixels in a drawn rank depends on
    // the font.
    for (int n = 0; n < FoundationCount; ++n)
        EXPECT_GT(CountColour(PileRect(Foundation(n)), kGreenOutline), 20) << n;
    EXPECT_EQ(0, CountColour(PileRect(Stock()), kGreenOutline));
    EXPECT_EQ(kGreenTable, Pixel(CentreX(Stock()), CentreY(Stock())));
}

// Samples the bitmap once, then compares the same points on the window under each of the eight
// schemes.
TEST_F(LanternProgram, ThePictureLetsTheTableShowThroughInEveryScheme)
{
    static const COLORREF kBackgrounds[8] = {
        RGB(0, 128, 0), RGB(128, 0, 0), RGB(0, 0, 128), RGB(128, 128, 0),
        RGB(0, 128, 128), RGB(128, 0, 128), RGB(128, 128, 128), RGB(255, 255, 255),
    };
    // What the picture holds, read from the bitmap itself.
    HDC screen = GetDC(window);
    HDC source = CreateCompatibleDC(screen);
    ReleaseDC(window, screen);
    // GDI lets a bitmap be selected into one device context at a time. It is therefore taken out
    // again before the repaints below, which need it for drawing.
    HGDIOBJ previous = SelectObject(source, table.tablePicture);
    // The corner pixel gives the colour that counts as transparent.
    COLORREF key = GetPixel(source, 0, 0);
    ASSERT_EQ(RGB(255, 255, 255), key);
    const RECT& client = table.clientRect;
    struct Sample { int x, y; COLORREF colour; };
    std::vector<Sample> samples;
    int silhouette = 0;
    // Every third pixel in both directions gives at most 50 x 59 = 2950 samples; points that fall
    // outside the client area are skipped, since they cannot be read back from the window.
    for (int y = 0; y < 148; y += 3)
        for (int x = 0; x < 175; x += 3) {
            int tx = table.pictureX + x, ty = table.pictureY + y;
            if (tx < client.left || tx >= client.right || ty < client.top || ty >= client.bottom) continue;
            COLORREF colour = GetPixel(source, x, y);
            silhouette += colour != key;
            samples.push_back(Sample{tx, ty, colour});
        }
    SelectObject(source, previous);
    DeleteDC(source);
    // Without enough samples of the picture's own colours the comparison would look at little but
    // background and prove nothing about the drawing.
    ASSERT_GT(silhouette, 200);  // enough of the house lies inside the window

    for (int scheme = 0; scheme < 8; ++scheme) {
        table.colourScheme = scheme;
        ApplyColourScheme();
        InvalidateRect(window, NULL, FALSE);
        Pump();
        int wrong = 0;
        // A key-coloured sample must show the scheme's background, any other its own colour. In
        // scheme 7 the background is white like the key, so there a painted key pixel looks the
        // same as a transparent one; the other seven schemes tell them apart.
        for (const Sample& s : samples) wrong += Pixel(s.x, s.y) != (s.colour == key ? kBackgrounds[scheme] : s.colour);
        EXPECT_EQ(0, wrong) << "scheme " << scheme;
    }
}

TEST_F(LanternProgram, ThePictureKeepsItsPlaceWhateverTheWindowSize)
{
    int x = table.pictureX, y = table.pictureY;
    // A maximized frame has to go back to its normal state first, so that the size given to
    // MoveWindow is the one in force.
    ShowWindow(frame, SW_RESTORE);
    MoveWindow(frame, 40, 30, 420, 300, TRUE);
    Pump();
    // Shows that the window really shrank; otherwise the unchanged picture position would mean
    // nothing.
    EXPECT_LT(table.clientRect.right, 420);
    EXPECT_EQ(x, table.pictureX);
    EXPECT_EQ(y, table.pictureY);
}

// ---- The deal ----

TEST_F(LanternProgram, ADoubleClickOnTheEmptyTableDealsTheStartersOnTheTimer)
{
    DoubleClick(600, 450);
    ASSERT_TRUE(dealState & DealStarters);
    EXPECT_EQ("O", std::string(StockLabel()->text));
    // One starter arrives per tick: after tick n + 1 foundation n must hold its card.
    for (int n = 0; n < 4; ++n) {
        Tick();
        ASSERT_NE(nullptr, Foundation(n)->first) << n;
    }
    // The foundations start at the jack and run on through the ace: 0 is J, 1 is Q, 2 is K, 3 is
    // A, and 4 is the 2.
    static const int kRanks[4] = {RankJack, RankQueen, RankKing, RankAce};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(kRanks[n], CardRankValue(Foundation(n)->first));
    // The fourth starter arrived on the fourth tick, but the end of the deal is checked after a
    // fifth, and the picture after a sixth.
    Tick();
    EXPECT_FALSE(dealState & DealStarters);
    Tick();
    // The starters hide the labels J, Q, K and A; the 2 still shows.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(0, CountColour(PileRect(Foundation(n)), kGreenOutline)) << n;
    EXPECT_GT(CountColour(PileRect(Foundation(4)), kGreenOutline), 20);
    EXPECT_NE(kGreenTable, Pixel(CentreX(Stock()), CentreY(Stock())));  // the face-up top card
}

TEST_F(LanternProgram, PressesAreIgnoredWhileTheStartersAreDealt)
{
    DoubleClick(600, 450);
    // One tick puts the press in the middle of the deal, with one starter placed and three to
    // come.
    Tick();
    ASSERT_TRUE(dealState & DealStarters);
    Card* top = GetPileTop(Stock());
    Press(CentreX(Stock()), CentreY(Stock()));
    EXPECT_EQ(nullptr, table.dragCard);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(0, CanUndo());
    // Releasing over the waste would complete a drag if the press had begun one, so the card still
    // being in the stock shows that the whole gesture was ignored.
    Release(CentreX(Waste()), CentreY(Waste()));
    EXPECT_EQ(Stock(), GetCardPile(top));
}

TEST_F(LanternProgram, PressesAreIgnoredWhileACardGlides)
{
    DealNewGame();
    // At this speed a glide lasts several ticks. At 200 the card would be in place at once and
    // there would be no glide to press into.
    table.speed = 50;
    Card* first = GetPileTop(Stock());
    Click(CentreX(Stock()), CentreY(Stock()));
    // Pointing has to come before the press: the move sets targetPile, and the press sends the
    // selected card there.
    MoveTo(CentreX(Waste()), CentreY(Waste()));
    Press(CentreX(Waste()), CentreY(Waste()));  // sends it gliding
    Release(CentreX(Waste()), CentreY(Waste()));
    ASSERT_TRUE(table.stateFlags & MotionsRunning);
    Card* next = GetPileTop(Stock());
    // The next stock card is already the top one, so nothing but the running glide stops this
    // press from taking it.
    Press(CentreX(Stock()), CentreY(Stock()));
    EXPECT_EQ(nullptr, table.dragCard);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_FALSE(next->flags & CardHighlighted);
    Release(CentreX(Stock()), CentreY(Stock()));
    while (table.stateFlags & MotionsRunning) Tick();
    EXPECT_TRUE(IsDrawnAt(first, Waste()));
    // The same press at the same spot now works, which shows that the earlier refusal came from
    // the glide and not from the position.
    Press(CentreX(Stock()), CentreY(Stock()));  // at rest again: taken
    EXPECT_EQ(next, table.dragCard);
    Release(CentreX(Stock()), CentreY(Stock()));
}

// ---- Pointing ----

TEST_F(LanternProgram, APressAndReleaseSelectsThePointerShowsWhereItMayGoAndAPressSendsIt)
{
    DealNewGame();
    table.speed = 50;
    Card* card = GetPileTop(Stock());
    Click(CentreX(Stock()), CentreY(Stock()));
    EXPECT_EQ(card, selectedCard);
    EXPECT_TRUE(card->flags & CardHighlighted);
    EXPECT_TRUE(IsDrawnAt(card, Stock()));
    // A press takes a snapshot in case a move follows. Putting the card back must drop it, or Undo
    // would offer a step that changes nothing.
    EXPECT_EQ(0, CanUndo());  // the press's snapshot went with the release
    Tick();
    // Drawn shaded: the white of the face turns grey.
    EXPECT_EQ(RGB(192, 192, 192), Pixel(card->x + 36, card->y + 3));

    MoveTo(CentreX(Waste()), CentreY(Waste()));
    EXPECT_EQ(Waste(), targetPile);
    EXPECT_EQ(LoadCursorA(NULL, IDC_UPARROW), GetCursor());
    // Moving from a legal pile back to the card's own must clear targetPile, not just change the
    // pointer; a stale target could send the card at the next press.
    MoveTo(CentreX(Stock()), CentreY(Stock()));  // its own pile
    EXPECT_EQ(nullptr, targetPile);
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());
    MoveTo(600, 450);
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());
    MoveTo(CentreX(Waste()), CentreY(Waste()));
    ASSERT_EQ(LoadCursorA(NULL, IDC_UPARROW), GetCursor());

    Press(CentreX(Waste()), CentreY(Waste()));
    EXPECT_EQ(nullptr, table.dragCard);  // no drag starts
    // The move is complete in the card lists at the press: pile, highlight and selection change at
    // once, while the drawn position follows tick by tick.
    EXPECT_EQ(Waste(), GetCardPile(card));
    EXPECT_FALSE(card->flags & CardHighlighted);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    EXPECT_TRUE(IsDrawnAt(card, Stock()));  // it glides from there
    // Unlike the select gesture above, this press made a move, so its step stays.
    EXPECT_EQ(1, CanUndo());
    Release(CentreX(Waste()), CentreY(Waste()));
    // The pointer is the arrow again once nothing is selected.
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());
    // The bound of 20 ticks turns an endless glide into a failed check on the card's place.
    for (int tick = 0; tick < 20 && (table.stateFlags & MotionsRunning); ++tick) Tick();
    EXPECT_TRUE(IsDrawnAt(card, Waste()));
    // The next stock card lies face up.
    EXPECT_FALSE(GetPileTop(Stock())->flags & CardFaceDown);
}

TEST_F(LanternProgram, APressOnTheEmptyTableOrOnTheCardAgainDeselects)
{
    DealNewGame();
    Card* card = GetPileTop(Stock());
    Click(CentreX(Stock()), CentreY(Stock()));
    ASSERT_EQ(card, selectedCard);
    // First way to deselect: a click where there is no pile.
    Click(600, 450);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);

    Click(CentreX(Stock()), CentreY(Stock()));
    ASSERT_EQ(card, selectedCard);
    // Second way: a click on the selected card itself. It must neither select it again nor send it
    // anywhere.
    Click(CentreX(Stock()), CentreY(Stock()));
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);
    EXPECT_EQ(Stock(), GetCardPile(card));
}

TEST_F(LanternProgram, PointingOntoAFoundationPlaysTheWasteCard)
{
    DealNewGame();
    // With restOn at -1 just these eight cards are in play, so each click has a known outcome.
    Arrange({{"4H", "8C"}, {"9D", "AH"}, {{"JS"}, {"QS"}, {"KS"}, {"AS"}}, -1, false});
    Click(CentreX(Waste()), CentreY(Waste()));
    ASSERT_EQ(LanternTest::C("AH"), selectedCard);
    MoveTo(CentreX(Foundation(3)), CentreY(Foundation(3)));  // A on A: not legal
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());
    // The sequence wraps from king to ace, and suits do not matter here: a heart goes on a spade.
    MoveTo(CentreX(Foundation(2)), CentreY(Foundation(2)));  // an ace on the king
    EXPECT_EQ(LoadCursorA(NULL, IDC_UPARROW), GetCursor());
    Click(CentreX(Foundation(2)), CentreY(Foundation(2)));
    EXPECT_EQ(std::vector<std::string>({"KS", "AH"}), LanternTest::Names(Foundation(2)));
    // The ace has left the waste, so the nine beneath it is the top card again.
    EXPECT_EQ(std::vector<std::string>{"9D"}, LanternTest::Names(Waste()));
}

// ---- Dragging ----

TEST_F(LanternProgram, ACardDraggedOntoALegalPileJumpsIntoPlace)
{
    DealNewGame();
    table.speed = 50;
    Card* card = GetPileTop(Stock());
    Card* below = card->prev;
    // The drop is 9 pixels right of and 7 above the centre, so being drawn exactly in place below
    // shows that the card was moved there and not left where the pointer let go.
    Drag(card, CentreX(Waste()) + 9, CentreY(Waste()) - 7);
    EXPECT_EQ(Waste(), GetCardPile(card));
    // Speed 50 would make a sent card glide; a dragged one has already travelled with the pointer.
    EXPECT_TRUE(IsDrawnAt(card, Waste()));  // at once, no glide
    EXPECT_FALSE(table.stateFlags & MotionsRunning);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_FALSE(card->flags & CardHighlighted);
    EXPECT_EQ(1, CanUndo());
    // The stock's splitCard follows its face-up top card: to the card below after the move, and
    // back to the moved card after Undo.
    EXPECT_EQ(below, Stock()->splitCard);
    EXPECT_FALSE(below->flags & CardFaceDown);
    Tick(2);
    EXPECT_NE(kGreenTable, Pixel(CentreX(Waste()), CentreY(Waste())));

    Command(CommandUndo);
    EXPECT_EQ(Stock(), GetCardPile(card));
    EXPECT_EQ(0, CanUndo());
    EXPECT_EQ(card, Stock()->splitCard);
}

// The history is one step deep, whichever gesture made the move. Three cards go to the waste, and
// Undo must bring back the third alone.
TEST_F(LanternProgram, OnlyTheLastMoveCanBeTakenBack)
{
    DealNewGame();
    Card* first = GetPileTop(Stock());
    Drag(first, CentreX(Waste()), CentreY(Waste()));
    Card* second = GetPileTop(Stock());
    Drag(second, CentreX(Waste()), CentreY(Waste()));  // by drag
    Card* third = GetPileTop(Stock());
    Click(CentreX(Stock()), CentreY(Stock()));
    MoveTo(CentreX(Waste()), CentreY(Waste()));
    Click(CentreX(Waste()), CentreY(Waste()));  // and by pointing
    ASSERT_EQ(third, GetPileTop(Waste()));
    Command(CommandUndo);
    EXPECT_EQ(third, GetPileTop(Stock()));
    EXPECT_EQ(second, GetPileTop(Waste()));
    EXPECT_TRUE(MenuItemGreyed(CommandUndo));
    Command(CommandUndo);  // nothing more to take back
    EXPECT_EQ(second, GetPileTop(Waste()));

    // A move made after an Undo records a step again, so the single level is refilled and not used
    // up for good.
    Drag(third, CentreX(Waste()), CentreY(Waste()));
    Command(CommandUndo);
    EXPECT_EQ(third, GetPileTop(Stock()));
    EXPECT_EQ(second, GetPileTop(Waste()));
    EXPECT_TRUE(MenuItemGreyed(CommandUndo));
}

// Memory runs out as a press takes its provisional snapshot: putting the card
// back or dropping it where no pile takes it keeps the last move's step, and a
// move made without a step of its own leaves none older behind.
TEST_F(LanternProgram, APressWhoseSnapshotFailedTakesNoOlderStepBack)
{
    DealNewGame();
    Card* first = GetPileTop(Stock());
    Drag(first, CentreX(Waste()), CentreY(Waste()));  // the step to keep
    ASSERT_EQ(1, kwt::support::UndoDepth());
    Card* second = GetPileTop(Stock());
    // Set directly before the gesture, so that the press's snapshot is the allocation that fails.
    // It is set again before each later gesture that needs the failure.
    FailAllocationAfter(0);
    Click(CentreX(Stock()), CentreY(Stock()));  // put back: selected
    EXPECT_EQ(second, selectedCard);
    EXPECT_EQ(1, kwt::support::UndoDepth()) << "putting the card back keeps the last move's step";
    FailAllocationAfter(0);
    // The card goes home, so the table is the same as after the first move and the kept step still
    // fits it.
    Drag(second, 600, 450);  // no pile there: home again
    EXPECT_EQ(Stock(), GetCardPile(second));
    EXPECT_EQ(1, kwt::support::UndoDepth()) << "the drop nowhere keeps it too";

    FailAllocationAfter(0);
    Drag(second, CentreX(Waste()), CentreY(Waste()));
    EXPECT_EQ(second, GetPileTop(Waste()));
    // This move has no snapshot of its own. The kept step dates from before the first card moved,
    // so using it would bring back both cards; the move therefore has to discard it.
    EXPECT_EQ(0, CanUndo()) << "Undo would take back two moves";
    Command(CommandUndo);
    EXPECT_EQ(second, GetPileTop(Waste()));
    // Both cards are still in the waste in the order they were played, so the Undo command did
    // nothing.
    EXPECT_EQ(first, second->prev);
    FailAllocationAfter(-1);
}

TEST_F(LanternProgram, ACardDroppedWhereNoPileTakesItGlidesBack)
{
    DealNewGame();
    table.speed = 50;
    Card* card = GetPileTop(Stock());
    // Home is noted before the drag, because dragging changes the card's own coordinates.
    int homeX = card->x, homeY = card->y;
    Drag(card, 600, 450);
    EXPECT_EQ(Stock(), GetCardPile(card));
    EXPECT_EQ(nullptr, selectedCard);  // a drop elsewhere ends the selection
    // The press's snapshot goes when no pile takes the card, as it does when the card is merely
    // selected.
    EXPECT_EQ(0, CanUndo());
    EXPECT_TRUE(table.stateFlags & MotionsRunning);
    // Right after the release the card still has its way home ahead of it, although its pile never
    // changed.
    EXPECT_NE(homeX, card->x);
    for (int tick = 0; tick < 30 && (table.stateFlags & MotionsRunning); ++tick) Tick();
    EXPECT_EQ(homeX, card->x);
    EXPECT_EQ(homeY, card->y);
}

TEST_F(LanternProgram, ACardDroppedOnAnIllegalFoundationGoesBack)
{
    DealNewGame();
    Arrange({{"4H", "8C"}, {"9D"}, {{"JS"}, {"QS"}, {"KS"}, {"AS"}}, -1, false});
    Card* card = LanternTest::C("8C");
    // The foundation of the king needs an ace next, so it refuses the eight.
    Drag(card, CentreX(Foundation(2)), CentreY(Foundation(2)));
    EXPECT_EQ(Stock(), GetCardPile(card));
    EXPECT_TRUE(IsDrawnAt(card, Stock()));  // speed 200: home at once
    EXPECT_EQ(0, CanUndo());
    EXPECT_EQ(std::vector<std::string>{"KS"}, LanternTest::Names(Foundation(2)));
}

TEST_F(LanternProgram, ADropAcrossTwoPilesTakesTheOneThatAccepts)
{
    DealNewGame();
    Arrange({{"4H", "8C"}, {"9D", "KH"}, {{"JS"}, {"QS"}, {"KS"}, {"AS"}}, -1, false});
    Card* card = LanternTest::C("KH");
    // Mostly over the king's foundation, which refuses it, and a little over
    // the queen's, which takes it.
    int between = (Foundation(1)->right + Foundation(2)->left) / 2;
    // A 72-pixel card centred here reaches from between - 22 to between + 50. It covers more of
    // Foundation(2), where a king already lies, than of Foundation(1), whose queen takes a king.
    // Choosing the pile by overlap alone would send the card home.
    Drag(card, between + 14, CentreY(Foundation(1)));
    EXPECT_EQ(std::vector<std::string>({"QS", "KH"}), LanternTest::Names(Foundation(1)));
    EXPECT_TRUE(IsDrawnAt(card, Foundation(1)));
    EXPECT_EQ(std::vector<std::string>{"9D"}, LanternTest::Names(Waste()));
}

// ---- The turn-over ----

TEST_F(LanternProgram, ThePressOnTheEmptyStockTurnsTheWasteOverOnceAndUndoGivesItBack)
{
    DealNewGame();
    Arrange({{"5C"}, {"3S", "8D"}, {{"JS"}, {"QS"}, {"KS"}, {"AS"}}, -1, false});
    // The last stock card moves over, leaving the waste as 3S, 8D, 5C from the bottom.
    Drag(LanternTest::C("5C"), CentreX(Waste()), CentreY(Waste()));
    ASSERT_EQ(nullptr, Stock()->first);
    Tick(2);
    const RECT stock = PileRect(Stock());
    EXPECT_GT(CountColour(stock, StockLabelOpen), 20);  // the green O
    EXPECT_EQ(0, CountColour(stock, StockLabelClosed));

    Click(CentreX(Stock()), CentreY(Stock()));
    // Turning over reverses the order: 5C, the last card laid down, is now at the bottom, and 3S,
    // the first, is on top and is played first again.
    EXPECT_EQ(std::vector<std::string>({"5C", "8D", "3S"}), LanternTest::Names(Stock()));
    EXPECT_STREQ("X", StockLabel()->text);
    EXPECT_EQ(StockLabelClosed, StockLabel()->textColour);
    EXPECT_TRUE(dealState & WasteTurned);
    Tick(2);
    EXPECT_EQ(0, CountColour(stock, StockLabelClosed));  // hidden under the stock's cards

    // The turn-over adds no step of its own. Undo goes back to before 5C was dragged, so that card
    // returns to the stock, and the waste, the label and the flags are as they were before the
    // turn-over too.
    Command(CommandUndo);
    EXPECT_EQ(std::vector<std::string>{"5C"}, LanternTest::Names(Stock()));
    EXPECT_EQ(std::vector<std::string>({"3S", "8D"}), LanternTest::Names(Waste()));
    EXPECT_STREQ("O", StockLabel()->text);
    EXPECT_EQ(StockLabelOpen, StockLabel()->textColour);
    EXPECT_FALSE(dealState & (WasteTurned | JustTurned));
    EXPECT_TRUE(MenuItemGreyed(CommandUndo));
}

TEST_F(LanternProgram, AfterTheTurnOverTheEmptyStockShowsARedXAndTurnsNoMore)
{
    DealNewGame();
    // The two still fits on the ace afterwards, so the game goes on.
    Arrange({{}, {"8D", "2S"}, {{"JS"}, {"QS"}, {"KS"}, {"AS"}}, -1, false});
    // The waste 8D, 2S becomes the stock 2S, 8D. The two drags below take the 8D first and then
    // the 2S, which gives the waste its old order back.
    Click(CentreX(Stock()), CentreY(Stock()));
    ASSERT_TRUE(dealState & WasteTurned);
    Drag(GetPileTop(Stock()), CentreX(Waste()), CentreY(Waste()));
    Drag(GetPileTop(Stock()), CentreX(Waste()), CentreY(Waste()));
    ASSERT_EQ(nullptr, Stock()->first);
    Tick(2);
    const RECT stock = PileRect(Stock());
    EXPECT_GT(CountColour(stock, StockLabelClosed), 20);
    EXPECT_EQ(0, CountColour(stock, StockLabelOpen));
    Click(CentreX(Stock()), CentreY(Stock()));
    // The second click leaves the stock empty and the waste as it was: the waste may be turned
    // over once per game.
    EXPECT_EQ(nullptr, Stock()->first);
    EXPECT_EQ(std::vector<std::string>({"8D", "2S"}), LanternTest::Names(Waste()));
    EXPECT_FALSE(dealState & EndPending);
}

// ---- The end of the game ----

// After the turn-over, the last stock card goes to the waste and fits nowhere.
static const Position kLostPosition = {{"7C"}, {"9H"}, {{"JS"}, {"QS"}, {"KS"}, {"AS"}}, -1, true};

TEST_F(LanternProgram, TheLostGameAsksDealAgainOnTheSecondQuietTickAndNoLeavesAnEmptyTable)
{
    DealNewGame();
    Arrange(kLostPosition);
    // Starts the count of quiet ticks afresh, so that ticks from the deal and from Arrange do not
    // bring the message forward.
    endTicks = 0;
    // With the stock empty, the turn-over used and a seven on top of the waste, none of the
    // foundations J, Q, K and A can take a card.
    Drag(LanternTest::C("7C"), CentreX(Waste()), CentreY(Waste()));
    ASSERT_TRUE(dealState & EndPending);
    EXPECT_FALSE(dealState & GameWon);
    int boxes = MessageBoxCount();
    // The reply has to be arranged beforehand, because the box opens and is answered inside a
    // Tick.
    AnswerNextMessageBox(IDNO);
    Tick();
    EXPECT_EQ(boxes, MessageBoxCount());
    Tick();
    ASSERT_EQ(boxes + 1, MessageBoxCount());
    EXPECT_EQ("Deal again?", LastMessageBox().text);
    EXPECT_EQ("Game Over", LastMessageBox().caption);
    // The low four bits of a message box type hold its buttons; masking leaves icon and
    // default-button flags out of the comparison.
    EXPECT_EQ((UINT)MB_YESNO, LastMessageBox().type & 0xF);
    EXPECT_EQ(frame, LastMessageBox().owner);
    EXPECT_FALSE(dealState & EndPending);

    // No: an empty table, and the card show a hundred ticks later.
    EXPECT_EQ(nullptr, table.cards);
    EXPECT_EQ(nullptr, StockLabel()->text);
    // 99 ticks leave the table empty and the next one, the hundredth, starts the show.
    Tick(99);
    EXPECT_EQ(nullptr, table.cards);
    Tick();
    EXPECT_EQ(ShowRunning, table.stateFlags & ShowStateMask);
    EXPECT_EQ(boxes + 1, MessageBoxCount());
}

TEST_F(LanternProgram, TheEndMessageWaitsForGlidesAndDrags)
{
    DealNewGame();
    Arrange(kLostPosition);
    table.speed = 50;
    endTicks = 0;
    // The card is sent by pointing and not dragged, because a dragged card jumps into place and
    // would leave no glide to wait for.
    Click(CentreX(Stock()), CentreY(Stock()));
    MoveTo(CentreX(Waste()), CentreY(Waste()));
    Click(CentreX(Waste()), CentreY(Waste()));  // the 7 glides to the waste
    ASSERT_TRUE(dealState & EndPending);
    int boxes = MessageBoxCount();
    AnswerNextMessageBox(IDNO);
    // The tick in which the glide ends is the first quiet one.
    int ticks = 0;
    while ((table.stateFlags & MotionsRunning) && ticks < 30) {
        Tick();
        ++ticks;
    }
    // The glide must outlast the two quiet ticks the message normally needs; otherwise its silence
    // would not show that it waited.
    EXPECT_GT(ticks, 2);
    EXPECT_EQ(boxes, MessageBoxCount());
    // A drag holds the message back as long as it lasts.
    Card* card = LanternTest::C("7C");
    // Press and release use the same point on the card, so the drag lasts three ticks without
    // moving anything.
    Press(card->x + 30, card->y + 40);
    ASSERT_EQ(card, table.dragCard);
    Tick(3);
    EXPECT_EQ(boxes, MessageBoxCount());
    Release(card->x + 30, card->y + 40);  // back onto its own pile
    ASSERT_EQ(nullptr, table.dragCard);
    // One tick is enough: the last tick of the glide counted as the first quiet one, and the drag
    // in between did not reset the count.
    Tick();
    ASSERT_EQ(boxes + 1, MessageBoxCount());
    EXPECT_EQ("Deal again?", LastMessageBox().text);
}

TEST_F(LanternProgram, TheWonGameAsksYouWinAndYesDealsAgain)
{
    DealNewGame();
    // Every other card lies on the foundations; the five goes on the four.
    Arrange({{}, {"5H"},
             {{"JS"}, {"QS"}, {"KS"}, {"AS"}, {"2S"}, {"3S"}, {"4S"}, {"5S"}, {"6S"}, {"7S"}, {"8S"}, {"9S"}, {"TS"}},
             FirstFoundation, true});
    // Fourteen cards are named, so the other 38 lie under the jack of Foundation(0). The five goes
    // on the four of Foundation(6) and empties the waste, with the stock already empty.
    Drag(LanternTest::C("5H"), CentreX(Foundation(6)), CentreY(Foundation(6)));
    ASSERT_EQ(nullptr, Waste()->first);
    EXPECT_TRUE(dealState & GameWon);
    // The winning move would normally leave one step; the end of the game clears it.
    EXPECT_EQ(0, CanUndo());  // nothing to take back any more
    EXPECT_TRUE(MenuItemGreyed(CommandUndo));
    int boxes = MessageBoxCount();
    AnswerNextMessageBox(IDYES);
    Tick(2);
    ASSERT_EQ(boxes + 1, MessageBoxCount());
    EXPECT_EQ("You win! Deal again?", LastMessageBox().text);
    EXPECT_EQ("Game Over", LastMessageBox().caption);
    // Yes: a new deal starts at once.
    EXPECT_TRUE(dealState & DealStarters);
    // The new deal must clear what the finished game left behind, or it would begin as won or with
    // its turn-over already used.
    EXPECT_FALSE(dealState & (GameWon | EndPending | WasteTurned));
    EXPECT_STREQ("O", StockLabel()->text);
    // The answer came within the last tick, so no starter has left yet and the whole deck is still
    // in the stock.
    int stockCards = 0;
    for (const Card* c = Stock()->first; c; c = c->next) ++stockCards;
    EXPECT_EQ(52, stockCards);
}

TEST_F(LanternProgram, AGameWithAFoundationLeftEmptyIsLost)
{
    DealNewGame();
    // The four sevens went elsewhere, so the foundation of the 7 stays empty.
    Arrange({{}, {"5H"},
             {{"JS"}, {"QS"}, {"KS"}, {"AS"}, {"2S"}, {"3S"}, {"4S"}, {"5S"}, {"6S"}, {}, {"8S"}, {"9S"}, {"TS"}},
             FirstFoundation, true});
    // The last move is the same as in the won game. The difference is the empty list for
    // Foundation(9), which also keeps 8, 9 and 10 on their own foundations; stock and waste being
    // empty is thus not enough to win.
    Drag(LanternTest::C("5H"), CentreX(Foundation(6)), CentreY(Foundation(6)));
    AnswerNextMessageBox(IDNO);
    Tick(2);
    EXPECT_EQ("Deal again?", LastMessageBox().text);
    EXPECT_EQ(nullptr, table.cards);
}

// ---- The menu ----

TEST_F(LanternProgram, NewDuringAGameAsksAndNoLeavesItUntouched)
{
    DealNewGame();
    Card* top = GetPileTop(Stock());
    // The id is checked as well as the pointer, because a deal can give the same card record
    // another identity.
    int id = top->id;
    int boxes = MessageBoxCount();
    AnswerNextMessageBox(IDNO);
    Command(CommandNew);
    ASSERT_EQ(boxes + 1, MessageBoxCount());
    EXPECT_EQ("Quit this game?", LastMessageBox().text);
    EXPECT_EQ("Lantern Night Solitaire", LastMessageBox().caption);
    EXPECT_EQ(frame, LastMessageBox().owner);
    EXPECT_EQ(top, GetPileTop(Stock()));
    EXPECT_EQ(id, top->id);
    EXPECT_FALSE(dealState & DealStarters);

    // The same command with the other answer: the running game is replaced. Foundation(0) is empty
    // again because the new starters move on later ticks.
    AnswerNextMessageBox(IDYES);
    Command(CommandNew);
    EXPECT_TRUE(dealState & DealStarters);
    EXPECT_EQ(nullptr, Foundation(0)->first);
}

TEST_F(LanternProgram, NewAndClosingWithoutAGameAskNothing)
{
    int boxes = MessageBoxCount();
    // No reply is arranged, since no box may appear on an empty table.
    Command(CommandNew);
    EXPECT_EQ(boxes, MessageBoxCount());
    EXPECT_TRUE(dealState & DealStarters);
    // The deal counts as a game from its start, so Quit must ask even before the starters are out.
    // No keeps the cards.
    AnswerNextMessageBox(IDNO);
    Command(CommandQuit);  // during the deal a game exists
    EXPECT_EQ(boxes + 1, MessageBoxCount());
    EXPECT_NE(nullptr, table.cards);

    AnswerNextMessageBox(IDYES);
    Command(CommandQuit);
    ASSERT_EQ(nullptr, table.cards);
    // Quit emptied the table but left the window open. Closing it now asks nothing, which is why
    // the total stays at two boxes.
    SendMessageA(frame, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(boxes + 2, MessageBoxCount());
}

TEST_F(LanternProgram, QuitDiscardsTheGameAndTheCardShowFollows)
{
    DealNewGame();
    // Leaves a card selected, so that the checks below show Quit clearing the selection together
    // with the cards.
    Click(CentreX(Stock()), CentreY(Stock()));
    ASSERT_NE(nullptr, selectedCard);
    AnswerNextMessageBox(IDYES);
    Command(CommandQuit);
    EXPECT_EQ(nullptr, table.cards);
    EXPECT_EQ(nullptr, StockLabel()->text);
    EXPECT_EQ(nullptr, selectedCard);
    EXPECT_EQ(0, CanUndo());
    EXPECT_EQ(IdleTicks, stepDelay);
    Tick(2);
    // With the starters gone their rank labels show again, which proves that the window was
    // repainted and not just the lists emptied.
    for (int n = 0; n < 4; ++n) EXPECT_GT(CountColour(PileRect(Foundation(n)), kGreenOutline), 20) << n;

    // Together with the two ticks above this makes 99; the next tick is the hundredth and starts
    // the show.
    Tick(97);
    EXPECT_EQ(0u, table.stateFlags & ShowStateMask);
    Tick();
    ASSERT_EQ(ShowRunning, table.stateFlags & ShowStateMask);
    // No pointer shape or press reaches a card of the show.
    MoveTo(CentreX(Foundation(5)), CentreY(Foundation(5)));
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), GetCursor());
    // A double-click during the show deals.
    DoubleClick(600, 450);
    EXPECT_EQ(0u, table.stateFlags & ShowStateMask);
    EXPECT_TRUE(dealState & DealStarters);
}

TEST_F(LanternProgram, APressOnTheEmptyStockDuringTheCardShowTurnsNothingOver)
{
    // The show also starts after a hundred ticks when no game has been played since start-up.
    Tick(100);
    ASSERT_EQ(ShowRunning, table.stateFlags & ShowStateMask);
    // Once the show's cards have come to rest in their row presses are taken again.
    for (int tick = 0; tick < 40 && (cardShow.showCard || (table.stateFlags & MotionsRunning)); ++tick) Tick();
    ASSERT_FALSE(table.stateFlags & MotionsRunning);
    // During the show table.cards is set although no game is on, so an empty stock must not be
    // taken for the stock of a game, which would turn the waste over and set the X.
    Click(CentreX(Stock()), CentreY(Stock()));
    EXPECT_EQ(nullptr, Stock()->first);
    EXPECT_EQ(nullptr, StockLabel()->text);
    EXPECT_FALSE(dealState & WasteTurned);
    int ticks = 0;
    while (table.cards && ticks++ < 200) Tick();
    EXPECT_EQ(nullptr, table.cards);
    Tick();
    // Checked after the show has cleared the table and a further tick has passed, when a wrongly
    // set X would be visible.
    EXPECT_EQ(0, CountColour(PileRect(Stock()), StockLabelClosed));
}

TEST_F(LanternProgram, MenuItemsFollowTheUndoHistoryAndTheDeal)
{
    // Before a deal there is nothing to quit or undo, while New and Options remain available.
    EXPECT_TRUE(MenuItemGreyed(CommandQuit));
    EXPECT_TRUE(MenuItemGreyed(CommandUndo));
    EXPECT_FALSE(MenuItemGreyed(CommandNew));
    EXPECT_FALSE(MenuItemGreyed(CommandOptions));
    DealNewGame();
    EXPECT_FALSE(MenuItemGreyed(CommandQuit));
    EXPECT_TRUE(MenuItemGreyed(CommandUndo));
    Drag(GetPileTop(Stock()), CentreX(Waste()), CentreY(Waste()));
    EXPECT_FALSE(MenuItemGreyed(CommandUndo));
    // The Help popup updates the Game items all the same.
    HMENU menu = GetMenu(frame);
    Command(CommandUndo);
    // Announces the popup at position 1, not the one that holds Undo. The item's state is then
    // read straight from the menu, so the update must cover Undo whichever popup opens.
    SendMessageA(frame, WM_INITMENUPOPUP, (WPARAM)GetSubMenu(menu, 1), MAKELPARAM(1, 0));
    EXPECT_TRUE(GetMenuState(menu, CommandUndo, MF_BYCOMMAND) & MF_GRAYED);
}

// What the options dialog showed when it opened; it is then cancelled.
static std::string optionsCaption;

// Runs from the message loop while the options dialog is open and keeps returning until a window
// other than the frame is active. It then notes the caption, stops its timer so that it acts once,
// and cancels the dialog.
static void CALLBACK CancelOptions(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = GetActiveWindow();
    if (!dialog || dialog == GetFrameWindow()) return;  // not open yet
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    optionsCaption = caption;
    KillTimer(NULL, timer);
    // Posted and not sent, so the dialog handles the cancel after this callback has returned.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(LanternProgram, OptionsOpensTheProgramsOptionsDialog)
{
    DealNewGame();
    optionsCaption.clear();
    // The timer has to be running before the command, because the command does not return until
    // the dialog is closed.
    SetTimer(NULL, 0, 20, CancelOptions);
    int speed = table.speed;
    Command(CommandOptions);
    EXPECT_EQ("Lantern Night Solitaire Options", optionsCaption);
    EXPECT_EQ(speed, table.speed);  // cancelled
    EXPECT_EQ(frame, GetActiveWindow());
}

TEST_F(LanternProgram, ExitSavesTheSettingsInLntIni)
{
    table.speed = 120;
    table.colourScheme = 3;
    // No game is on, so Exit closes the frame without a question and no reply is arranged.
    Command(CommandExit);
    EXPECT_FALSE(IsWindow(frame));
    std::string path;
    BuildSettingsPath("LNT.INI", path);
    char value[32] = "";
    // The empty default makes a missing key fail the comparison, so each value must really have
    // been written to the file.
    GetPrivateProfileStringA("Configuration", "Speed", "", value, sizeof value, path.c_str());
    EXPECT_STREQ("120", value);
    GetPrivateProfileStringA("Configuration", "Colors", "", value, sizeof value, path.c_str());
    EXPECT_STREQ("3", value);
    GetPrivateProfileStringA("Version", "Version", "", value, sizeof value, path.c_str());
    EXPECT_STREQ("151060736", value);
}

}  // namespace
