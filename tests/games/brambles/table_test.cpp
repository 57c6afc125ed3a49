// The Brambles table as the program builds it, its settings, and the empty
// table at start-up with the idle card show.
#include "fixture.h"

#include "engine/cardshow.h"
#include "engine/undo.h"
#include "render/paint.h"
#include "shell/game.h"
#include "shell/main.h"

#include "testing/testing.h"
#include "testing/message_boxes.h"

#include <string.h>

namespace {

using BramblesTable = BramblesTest;
using kwt::support::ReadText;

// The expected geometry and flags of one pile, where index is its place in bramblesPiles.
struct PileCase {
    int index, left, top, right, bottom;
    DWORD flags, cardFlags;
    int fanY, splitFanX;
};

TEST_F(BramblesTable, ElevenPilesAreLaidOutFromTheScreenWidth)
{
    const int w = table.cardWidth, h = table.cardHeight;
    // Six columns of cards stand between seven equal gaps. The 60 is the extra width of the
    // columns: 4 for the stock, 40 for the waste and 4 for each of four foundations. With cards 71
    // wide on a screen of 1024, g is (1024 - 426 - 60) / 7 = 76, and the 6 pixels left over stay
    // at the right edge.
    const int g = (GetSystemMetrics(SM_CXSCREEN) - 6 * w - 60) / 7;
    const int bottom = GetSystemMetrics(SM_CYSCREEN);   // the table window's height as it is created
    ASSERT_EQ(11, table.pileCount);
    ASSERT_EQ(bramblesPiles, table.piles);
    // The waste is w + 40 wide instead of w + 4, so the first foundation's left edge is worked out
    // separately. From there on, step leads from one column to the next, and tableau and
    // foundations share their left edges.
    const int wasteLeft = g + w + 4 + g, foundationLeft = wasteLeft + w + 40 + g, step = w + 4 + g;
    // The stock and the reserve follow the card height, while the foundations end at a fixed 124
    // and the tableau starts at a fixed 144, 20 below them.
    const PileCase cases[] = {
        {0, g, 20, g + w + 4, 20 + h + 4, 0x22, 13, 0, 0},
        {1, wasteLeft, 20, wasteLeft + w + 40, 20 + h + 4, 0x02, 5, 0, 18},
        {2, g, 20 + h + 4 + 20, g + w + 4, 20 + h + 4 + 20 + h + 4, 0x22, 5, 0, 0},
        {3, foundationLeft, 144, foundationLeft + w + 4, bottom, 0, 5, 20, 0},
        {4, foundationLeft + step, 144, foundationLeft + step + w + 4, bottom, 0, 5, 20, 0},
        {5, foundationLeft + 2 * step, 144, foundationLeft + 2 * step + w + 4, bottom, 0, 5, 20, 0},
        {6, foundationLeft + 3 * step, 144, foundationLeft + 3 * step + w + 4, bottom, 0, 5, 20, 0},
        {7, foundationLeft, 20, foundationLeft + w + 4, 124, 0x42, 1, 0, 0},
        {8, foundationLeft + step, 20, foundationLeft + step + w + 4, 124, 0x42, 1, 0, 0},
        {9, foundationLeft + 2 * step, 20, foundationLeft + 2 * step + w + 4, 124, 0x42, 1, 0, 0},
        {10, foundationLeft + 3 * step, 20, foundationLeft + 3 * step + w + 4, 124, 0x42, 1, 0, 0},
    };
    for (const PileCase& c : cases) {
        const Pile& pile = bramblesPiles[c.index];
        // Adds the pile's index to a failure message, since the expectations in the loop are the
        // same for every row.
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.left, pile.left);
        EXPECT_EQ(c.top, pile.top);
        EXPECT_EQ(c.right, pile.right);
        EXPECT_EQ(c.bottom, pile.bottom);
        EXPECT_EQ(c.flags, pile.flags);
        EXPECT_EQ(c.cardFlags, pile.cardFlags);
        EXPECT_EQ(c.fanY, pile.fanY);
        EXPECT_EQ(c.splitFanX, pile.splitFanX);
        EXPECT_EQ(0, pile.fanX);
        EXPECT_EQ(0, pile.fitSlackX + pile.fitSlackY + pile.dropInsetX + pile.dropInsetY + pile.sortMode);
    }
}

TEST_F(BramblesTable, ResizingTheWindowMovesNoPile)
{
    Pile before[BramblesPileCount];
    // The whole array is copied and later compared byte by byte, so a change to any field of a
    // pile fails the test, not only a moved edge.
    memcpy(before, bramblesPiles, sizeof before);
    ShowWindow(frame, SW_RESTORE);
    MoveWindow(frame, 10, 10, 500, 400, TRUE);
    // The messages caused by the resize must be handled before the comparison, or a late change
    // would go unseen.
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(0, memcmp(before, bramblesPiles, sizeof before));
}

TEST_F(BramblesTable, TheStockLabelIsAGreenArialOWithoutTextAtFirst)
{
    ASSERT_EQ(3, table.labelCount);
    ASSERT_EQ(bramblesLabels, table.labels);
    const Label& label = *StockLabel();
    // The text arrives with a deal: the double-click test at the end finds "O" here.
    EXPECT_EQ(NULL, label.text);
    EXPECT_EQ(Stock()->left, label.rect.left);
    EXPECT_EQ(Stock()->bottom, label.rect.bottom);
    EXPECT_STREQ("Arial", label.font.lfFaceName);
    // A negative height asks Windows for a character height of 70 rather than a cell height.
    EXPECT_EQ(-70, label.font.lfHeight);
    EXPECT_EQ(100, label.font.lfWeight);
    EXPECT_EQ(RGB(0, 255, 0), label.textColour);
    // LabelDirty is masked out, so the check holds whether or not the label is waiting to be
    // redrawn.
    EXPECT_EQ(0u, label.flags & ~LabelDirty);
    EXPECT_EQ(0x925u, label.format);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(NULL, bramblesLabels[i].text);
}

TEST_F(BramblesTable, TheGreenOShowsOnlyOnTheEmptyStock)
{
    table.colourScheme = 2;   // blue: the outlines are not the label's green
    ApplyColourScheme();
    Arrange();
    DealRest(Stock());
    Tick();
    HDC dc = GetDC(window);
    // Counts pure green pixels read back from the window, so the result depends on what was
    // painted, not on the label's fields. The margin of 3 keeps the pile's outline out of the
    // count.
    auto greenPixels = [&] {
        int green = 0;
        for (int y = Stock()->top + 3; y < Stock()->bottom - 3; ++y)
            for (int x = Stock()->left + 3; x < Stock()->right - 3; ++x) green += GetPixel(dc, x, y) == RGB(0, 255, 0);
        return green;
    };
    EXPECT_EQ(0, greenPixels());   // the stock's cards cover it
    Arrange();
    Tick();
    // A lower limit rather than an exact number, because the count depends on how the font is
    // drawn.
    EXPECT_GT(greenPixels(), 100);
    ReleaseDC(window, dc);
}

TEST_F(BramblesTable, TheMenuHasTheGameItemsAndTheProgramItsTitleAndIcon)
{
    HMENU menu = GetMenu(frame);
    char text[64];
    const std::pair<UINT, const char*> items[] = {
        {104, "&New"}, {105, "&Undo"}, {106, "&Options..."}, {107, "&Quit"},
        {100, "E&xit"}, {101, "&Search..."}, {102, "&Contents"}, {103, "&About"}};
    for (const auto& [id, name] : items) {
        // Items are found by command number, so their place in the menus does not matter. The call
        // returns 0 for an unknown number, and the assertion stops there before text is compared.
        ASSERT_GT(GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND), 0) << id;
        EXPECT_STREQ(name, text);
    }
    GetWindowTextA(frame, text, sizeof text);
    EXPECT_STREQ("Kestrel's Brambles Solitaire", text);
    EXPECT_TRUE(GetAppInfo().icon);
}

// ---- Settings ----

TEST_F(BramblesTable, ClosingDuringTheCardShowSavesThePlayersSpeedAndRemovesTheModuleSection)
{
    // The player's own speed. The card show runs at another one, so saving table.speed as it
    // stands while closing would write the wrong value.
    SetSpeed(120);
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    WritePrivateProfileStringA("Module", "Stale", "1", path.c_str());
    // With all names NULL, Windows flushes its cached copy of the file, so that ReadText sees the
    // new section on disk.
    WritePrivateProfileStringA(NULL, NULL, NULL, path.c_str());
    ASSERT_NE(std::string::npos, ReadText("BRAMBLES.INI").find("[Module]"));
    Tick(IdleTicks);
    ASSERT_TRUE(table.stateFlags & ShowStateMask);
    ASSERT_NE(120, table.speed);
    // The count is compared after closing: the show has cards on the table but is no game, so no
    // question may appear.
    int boxes = kwt::testing::MessageBoxCount();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(boxes, kwt::testing::MessageBoxCount());   // nothing to abandon
    EXPECT_FALSE(IsWindow(frame));
    std::string settings = ReadText("BRAMBLES.INI");
    EXPECT_NE(std::string::npos, settings.find("Speed=120")) << settings;
    EXPECT_NE(std::string::npos, settings.find("Version=218169600")) << settings;
    EXPECT_EQ(std::string::npos, settings.find("[Module]")) << settings;
}

// Replaces the fixture's settings text, so the table comes up with values that differ from the
// speed of 200 seen in the other tests.
class BramblesSettings : public BramblesTest {
protected:
    std::string InitialSettings() override { return "[Configuration]\nSpeed=120\nColors=3\n"; }
};

TEST_F(BramblesSettings, TheSpeedAndColoursComeFromTheSettingsFile)
{
    EXPECT_EQ(120, table.speed);
    EXPECT_EQ(3, table.colourScheme);
    EXPECT_EQ(RGB(128, 128, 0), table.backgroundColour);
    EXPECT_EQ(4, DealDelay());
}

// ---- The empty table ----

TEST_F(BramblesTable, StartingDealsNothingAndTheCardShowFollowsAfterAHundredTicks)
{
    EXPECT_EQ(NULL, table.cards);
    // One tick short of the limit nothing may have happened; the single tick that follows must
    // start the show.
    Tick(IdleTicks - 1);
    EXPECT_EQ(NULL, table.cards);
    EXPECT_FALSE(table.stateFlags & ShowStateMask);
    Tick();
    ASSERT_TRUE(table.cards);
    EXPECT_TRUE(table.stateFlags & ShowStateMask);
    EXPECT_EQ(Waste(), cardShow.showPile);
    EXPECT_EQ(5, cardShow.showCount);
    EXPECT_EQ(52, Count(Waste()));
    // Quit is for a game in progress, and the show does not count as one although all 52 cards are
    // out.
    EXPECT_FALSE(MenuItemEnabled(CommandQuit));
    SOUND();
}

TEST_F(BramblesTable, TheCardShowEndsOnAnEmptyTableAndStartsAgainAHundredTicksLater)
{
    Tick(IdleTicks);
    ASSERT_TRUE(table.stateFlags & ShowStateMask);
    int ticks = 0;
    // The limit turns a show that never ends into a failure instead of an endless loop. It has to
    // be over by tick 499, since a count of 500 fails the assertion below.
    while ((table.stateFlags & ShowStateMask) && ticks < 500) {
        Tick();
        ++ticks;
    }
    ASSERT_LT(ticks, 500);
    EXPECT_EQ(NULL, table.cards);
    // The idle wait is set again in full, which is why another IdleTicks ticks bring the show
    // back.
    EXPECT_EQ(IdleTicks, stepDelay);
    EXPECT_EQ(200, table.speed);   // the player's speed is back
    Tick(IdleTicks);
    EXPECT_TRUE(table.stateFlags & ShowStateMask);
}

TEST_F(BramblesTable, ADoubleClickDuringTheCardShowDealsANewGame)
{
    Tick(IdleTicks);
    ASSERT_TRUE(table.stateFlags & ShowStateMask);
    DoubleClick(POINT{400, 400});
    EXPECT_FALSE(table.stateFlags & ShowStateMask);
    EXPECT_EQ(DealReserve, dealState);
    // The deal has only been set up: the state waits at DealReserve and no card has left the stock
    // yet.
    EXPECT_EQ(52, Count(Stock()));
    EXPECT_EQ("O", LabelText());
}

}   // namespace
