// Finding the card under the pointer, carrying cards and runs, and the drop
// protocol that offers the overlapped piles to the game's drop hooks.
#include "table_fixture.h"

#include "render/drag.h"
#include "shell/game.h"

#include <vector>

namespace rendertest {
namespace {

// The drop hooks are the game's; these record every offer and accept one
// chosen pile (none: refuse everything but the final offer of none).
struct DropCall {
    // True when the offer came through GameDropRun, false through GameDropCard.
    bool run;
    Card* card;
    Pile* pile;
    // The three fields from here on are read inside the hook, because the drag state at that
    // moment cannot be recovered once the call has returned.
    Card* dragCardDuringCall;
    DWORD runDragDuringCall;
    HWND captureDuringCall;
};
std::vector<DropCall> dropCalls;
Pile* acceptedPile = NULL;

// Returns 0 to take the card and 1 to refuse it, which sends the drag code on to the next
// overlapped pile. The closing offer of no pile also gets 0, so a NULL acceptedPile cannot be
// mistaken for a match with it.
int RecordDrop(bool run, Card* card, Pile* pile)
{
    dropCalls.push_back({run, card, pile, table.dragCard, table.stateFlags & RunDragActive, GetCapture()});
    if (!pile) return 0;
    return pile == acceptedPile ? 0 : 1;
}

}  // namespace
}  // namespace rendertest

// Both hooks stand at global scope, outside the unnamed namespace, so that the drag code's calls
// link to them. They differ only in the run flag they record.
int GameDropCard(HWND, Card* card, Pile* pile)
{
    return rendertest::RecordDrop(false, card, pile);
}

int GameDropRun(HWND, Card* card, Pile* pile)
{
    return rendertest::RecordDrop(true, card, pile);
}

namespace rendertest {
namespace {

// Packs client coordinates as a mouse message does, x in the low word and y in the high word. The
// cast through short keeps negative values as 16-bit patterns: -20 becomes 0xFFEC, which reads
// back as -20 when sign-extended.
LPARAM Point(int x, int y)
{
    return MAKELPARAM((WORD)(short)x, (WORD)(short)y);
}

// Adds a real window to the table fixture, since mouse capture needs a window handle to belong to.
class DragTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        dropCalls.clear();
        acceptedPile = NULL;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = NULL;
        wc.lpszClassName = "RenderDragTest";
        // The result is not checked: every test registers the same name, and where the class
        // already exists the existing one serves.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "RenderDragTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL, NULL,
                                 NULL, NULL);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // Several tests begin a drag and never end it, so the capture is given up here, before the
        // window goes, and the next test starts without one.
        ReleaseCapture();
        DestroyWindow(window);
        TableFixture::TearDown();
    }
    // Keeps order, repeats and the final NULL, so comparing the whole list checks how often each
    // pile was offered as well as which came first.
    std::vector<Pile*> OfferedPiles()
    {
        std::vector<Pile*> piles;
        for (const DropCall& call : dropCalls) piles.push_back(call.pile);
        return piles;
    }
    HWND window = NULL;
};

// ---------------------------------------------------------------------------
// CardFromPoint

class CardFromPointTest : public DragTest {
protected:
    void SetUp() override
    {
        DragTest::SetUp();
        // Pile 0 fans down from (10, 10): cards at y 12, 22, 32. Pile 1 lies
        // over pile 0's lower part: its card at (12, 40).
        MakePile(0, 10, 10, 10 + kCardWidth + 4, 80).fanY = 10;
        Deal(0, {0, 1, 2});
        MakePile(1, 10, 38, 10 + kCardWidth + 4, 38 + kCardHeight + 4);
        Deal(1, {3});
    }
};

TEST_F(CardFromPointTest, FindsTheUpperCardOfTheLaterPile)
{
    struct Case {
        int x, y;
        int card;  // storage index, -1 for none
    };
    // Card edges are half-open. With a card 12 pixels wide at x 12, columns 12 to 23 hit and 24
    // misses. Where fanned cards overlap, the upper one wins: y 21 is still card 0, but y 22 is
    // the first row of card 1.
    const Case cases[] = {
        {12, 12, 0}, {12, 21, 0}, {12, 22, 1}, {12 + kCardWidth - 1, 31, 1}, {12 + kCardWidth - 1, 32, 2},
        {12 + kCardWidth, 31, -1},
        {12, 39, 2},   // pile 0's top card below pile 1's card
        {12, 40, 3},   // pile 1 wins where they overlap
        {12, 40 + kCardHeight - 1, 3}, {12, 40 + kCardHeight, -1},
        {11, 12, -1}, {12, 11, -1}, {-5, -5, -1},
    };
    for (const Case& c : cases) {
        Card* found = CardFromPoint(Point(c.x, c.y));
        EXPECT_EQ(found, c.card < 0 ? nullptr : &deck_[c.card]) << c.x << "," << c.y;
    }
}

TEST_F(CardFromPointTest, SkipsMovingAndUnpickableCards)
{
    // A nonzero step on either axis, of either sign, marks a card as moving; this one uses x and
    // the next one y.
    deck_[3].stepX = 4;  // gliding: the card below it is found
    EXPECT_EQ(CardFromPoint(Point(12, 40)), &deck_[2]);

    // Row 26 lies on cards 0 (from y 12) and 1 (from y 22) but above card 2 (from y 32), so ruling
    // out card 1 and then card 0 leaves nothing to find.
    EXPECT_EQ(CardFromPoint(Point(12, 26)), &deck_[1]);
    deck_[1].stepY = -1;
    EXPECT_EQ(CardFromPoint(Point(12, 26)), &deck_[0]);
    deck_[0].flags &= ~CardPickable;
    EXPECT_EQ(CardFromPoint(Point(12, 26)), nullptr);
}

TEST_F(CardFromPointTest, CardsInNoPileAreNeverFound)
{
    // Visible, pickable and under the point, so only its absence from the piles can hide it: the
    // search goes through the piles, not the deck.
    Card* free = &deck_[20];
    free->flags = CardVisible | CardPickable;
    free->x = 100;
    free->y = 100;
    EXPECT_EQ(CardFromPoint(Point(105, 105)), nullptr);
}

// ---------------------------------------------------------------------------
// Single-card drags

class CardDragTest : public DragTest {
protected:
    void SetUp() override
    {
        DragTest::SetUp();
        // Three squared piles side by side, 20 pixels apart; a fanned pile
        // holding three cards as the source.
        MakePile(0, 10, 10, 10 + kCardWidth + 4, 80).fanY = 10;
        Deal(0, {0, 1, 2});
        // Left edges are 30, 50 and 70, each pile 16 wide with a gap of 4. A 12-pixel card can
        // therefore touch two neighbours at once. These piles stay empty, so only their rectangles
        // matter to a drop.
        for (int i = 1; i <= 3; ++i) MakePile(i, 10 + 20 * i, 10, 10 + 20 * i + kCardWidth + 4, 10 + kCardHeight + 4);
        source = &deck_[1];  // the middle card of pile 0, at (12, 22)
    }
    Card* source = NULL;
};

TEST_F(CardDragTest, BeginRaisesTheCardKeepsItsHomeAndCapturesTheMouse)
{
    // The press is 3 pixels right of and below the card's corner (12, 22). Raising makes the order
    // 0, 2, 1, and the layout then gives card 2 the second place at y 22, where the dragged card
    // still lies.
    BeginCardDrag(window, source, Point(15, 25), DragLayoutPile);
    EXPECT_EQ(table.dragCard, source);
    EXPECT_EQ(table.lastPointerX, 15);
    EXPECT_EQ(table.lastPointerY, 25);
    EXPECT_EQ(GetPileTop(&piles_[0]), source) << "raised to the top";
    // The target fields hold the home position during a drag, while x and y follow the pointer.
    EXPECT_EQ(source->targetX, 12);
    EXPECT_EQ(source->targetY, 22);
    EXPECT_EQ(source->x, 12) << "the layout stops below the dragged card";
    EXPECT_EQ(source->y, 22);
    EXPECT_EQ(deck_[2].y, 22) << "the card above closes up";
    EXPECT_FALSE(source->flags & CardNotYetMoved);
    EXPECT_EQ(GetCapture(), window);
}

TEST_F(CardDragTest, InPlaceModeKeepsThePileOrderUntilThePointerMoves)
{
    // In this mode the press alone changes nothing visible; CardNotYetMoved records that, and the
    // first move clears it.
    BeginCardDrag(window, source, Point(15, 25), DragInPlace | DragLayoutPile);
    EXPECT_EQ(piles_[0].first->next, source) << "not raised";
    EXPECT_TRUE(source->flags & CardNotYetMoved);
    EXPECT_EQ(deck_[2].y, 32) << "the cards around it do not close up";

    // The pointer went by (+1, -2) from the press, which takes the card from (12, 22) to (13, 20).
    DragCardMove(window, Point(16, 23));
    EXPECT_FALSE(source->flags & CardNotYetMoved);
    EXPECT_EQ(source->x, 13);
    EXPECT_EQ(source->y, 20);
}

TEST_F(CardDragTest, MovesFollowThePointerBeyondTheWindowEdge)
{
    BeginCardDrag(window, source, Point(15, 25), DragLayoutPile);
    DragCardMove(window, Point(16, 25));  // however small
    EXPECT_EQ(source->x, 13);
    // Each move adds the distance from the last pointer position: from (16, 25) to (-20, -30) is
    // (-36, -55), so the card goes from (13, 22) to (-23, -33). The expectations below reach the
    // same place from the press point.
    DragCardMove(window, Point(-20, -30));
    EXPECT_EQ(source->x, 12 + (-20 - 15));
    EXPECT_EQ(source->y, 22 + (-30 - 25));
    EXPECT_EQ(table.lastPointerX, -20);
    EXPECT_EQ(table.lastPointerY, -30);
    EXPECT_EQ(source->targetX, 12) << "the home stays";
}

TEST_F(CardDragTest, MovesWithoutADragDoNothing)
{
    // Without a dragged card, the end must not even make the closing offer of no pile.
    DragCardMove(window, Point(50, 50));
    EndCardDrag(window, Point(50, 50));
    EXPECT_EQ(source->x, 12);
    EXPECT_TRUE(dropCalls.empty());
}

TEST_F(CardDragTest, DropOffersEveryOverlappedPileOnceInOrderThenNone)
{
    BeginCardDrag(window, source, Point(15, 25), DragLayoutPile);
    // Release with the card at (45, 20): it overlaps pile 2 (left 50) by 7
    // and pile 1 (right 46) by 1 horizontally; pile 3 starts at 70.
    EndCardDrag(window, Point(15 + 33, 25 - 2));
    EXPECT_EQ(source->x, 45);
    EXPECT_EQ(source->y, 20);
    // The pile with the wider overlap comes first here, and NULL closes the list because both
    // piles refused.
    std::vector<Pile*> expected = {&piles_[2], &piles_[1], NULL};
    EXPECT_EQ(OfferedPiles(), expected);
    for (const DropCall& call : dropCalls) {
        EXPECT_FALSE(call.run);
        EXPECT_EQ(call.card, source);
        // The hook may change the table, so the drag and the capture must already be cleared when
        // it runs.
        EXPECT_EQ(call.dragCardDuringCall, nullptr) << "the drag is over before the game is asked";
        EXPECT_EQ(call.captureDuringCall, nullptr);
    }
}

TEST_F(CardDragTest, DropStopsAtThePileTheGameTakes)
{
    acceptedPile = &piles_[2];
    BeginCardDrag(window, source, Point(15, 25), DragLayoutPile);
    EndCardDrag(window, Point(15 + 33, 25 - 2));
    // An accepted offer ends the protocol: neither pile 1 nor NULL follows.
    std::vector<Pile*> expected = {&piles_[2]};
    EXPECT_EQ(OfferedPiles(), expected);

    dropCalls.clear();
    acceptedPile = &piles_[1];
    // The first drop left the card at (45, 20), and the layout does not touch a raised card.
    // Pressing and releasing at one point moves it by nothing, so it overlaps piles 2 and 1 again.
    BeginCardDrag(window, source, Point(15, 25), DragLayoutPile);
    EndCardDrag(window, Point(15, 25));
    expected = {&piles_[2], &piles_[1]};
    EXPECT_EQ(OfferedPiles(), expected);
}

TEST_F(CardDragTest, PressAndReleaseInPlaceOffersTheOwnPileFirst)
{
    acceptedPile = &piles_[0];
    // At home the card spans x 12 to 23, inside pile 0 (10 to 25) and short of pile 1 at 30, so
    // the only pile it can be offered to is its own.
    BeginCardDrag(window, source, Point(15, 25), DragLayoutPile);
    EndCardDrag(window, Point(15, 25));
    std::vector<Pile*> expected = {&piles_[0]};
    EXPECT_EQ(OfferedPiles(), expected);
}

TEST_F(CardDragTest, DropAwayFromEveryPileOffersNoneOnce)
{
    BeginCardDrag(window, source, Point(15, 25), DragInPlace);
    // A move of (+100, +100) puts the card at (112, 122), past pile 3, which ends at x 86. With
    // nothing overlapped, the offer of NULL is the only one.
    EndCardDrag(window, Point(115, 125));
    std::vector<Pile*> expected = {NULL};
    EXPECT_EQ(OfferedPiles(), expected);
    // The release itself clears the flag, though DragCardMove was never called.
    EXPECT_FALSE(source->flags & CardNotYetMoved);
    EXPECT_EQ(table.dragCard, nullptr);
}

// ---------------------------------------------------------------------------
// Run drags

TEST_F(CardDragTest, RunDragCarriesTheCardsAboveAndOffersTheRun)
{
    // The run is this card and card 2 above it; card 0 below is not part of it.
    Card* bottom = &deck_[1];
    BeginRunDrag(window, bottom, Point(15, 25), DragLayoutPile);
    EXPECT_EQ(table.dragCard, bottom);
    EXPECT_TRUE(table.stateFlags & RunDragActive);
    EXPECT_EQ(piles_[0].first->next, bottom) << "not raised";
    EXPECT_EQ(bottom->targetY, 22);
    EXPECT_EQ(deck_[2].targetY, 32) << "every card of the run keeps its home";
    EXPECT_EQ(GetCapture(), window) << "captured from the press on";

    // Both cards shift by the same (+10, -5), which keeps their 10-pixel fan: y 17 and 27.
    DragRunMove(window, Point(25, 20));
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(bottom->x, 22);
    EXPECT_EQ(bottom->y, 17);
    EXPECT_EQ(deck_[2].x, 22);
    EXPECT_EQ(deck_[2].y, 27);
    EXPECT_EQ(deck_[0].y, 12) << "the card below stays";

    // From the last pointer position (25, 20) this is another (+23, +3), so the bottom goes from
    // (22, 17) to (45, 20), the same spot as in the single-card drop.
    EndRunDrag(window, Point(48, 23));  // run bottom at (45, 20)
    EXPECT_EQ(bottom->x, 45);
    EXPECT_EQ(deck_[2].x, 45);
    EXPECT_FALSE(table.stateFlags & RunDragActive);
    EXPECT_EQ(table.dragCard, nullptr);
    std::vector<Pile*> expected = {&piles_[2], &piles_[1], NULL};
    EXPECT_EQ(OfferedPiles(), expected);
    // Every offer names the bottom card only; the hook has to find the rest of the run above it.
    for (const DropCall& call : dropCalls) {
        EXPECT_TRUE(call.run);
        EXPECT_EQ(call.card, bottom);
        EXPECT_EQ(call.dragCardDuringCall, nullptr);
        EXPECT_EQ(call.runDragDuringCall, 0u);
        EXPECT_EQ(call.captureDuringCall, nullptr);
    }
}

TEST_F(CardDragTest, RunDragOfTheBottomCardLeavesThePileUnsortedBelowIt)
{
    // Sorting is asked for both by the pile and by the drag mode, but it covers just the cards
    // below the dragged one, and here there are none.
    piles_[0].sortMode = SortRankDown;
    BeginRunDrag(window, &deck_[0], Point(15, 15), DragSortPile | DragLayoutPile);
    EXPECT_EQ(piles_[0].first, &deck_[0]) << "cards at and above the dragged card are never sorted";
    EXPECT_EQ(deck_[1].y, 22);
}

TEST_F(CardDragTest, RunMovesWithoutADragDoNothing)
{
    DragRunMove(window, Point(50, 50));
    EndRunDrag(window, Point(50, 50));
    // A move without a run must not take the capture either.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(dropCalls.empty());
}

}  // namespace
}  // namespace rendertest
