// Brambles at a display scale, fractional ones included, in a real X server
// with a window manager, read off the screen:
//  - a card dragged around the table and brought home leaves the table
//    exactly as it was: nothing drawn on the way is left behind;
//  - cards look the same after a dialog over them closed and they were
//    painted again;
//  - the black frames of the options dialog and the about box are closed on
//    all four sides.
//
// Usage: scales_e2e BRAMBLES, under run-under-xvfb with a screen of
// 1024 x 768 times SCALE and QT_SCALE_FACTOR=SCALE (1, 1.25, 1.5 ...): the
// program then sees a 1024 x 768 screen.
#include "e2e/arguments.h"
#include "e2e/brambles_table.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/table.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kwt::e2e;

std::string programPath;
const Arguments arguments{{"BRAMBLES", &programPath}};

constexpr uint32_t Black = 0x000000;

// Pixels where two pictures of the same size differ.
int Differences(const Image& a, const Image& b)
{
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

// The fixture is the table on the screen and Brambles' places on it.
class ScaledBrambles : public ::testing::Test, protected TableOnScreen, protected BramblesPlaces {
protected:
    void SetUp() override
    {
        scale = ScaleFromEnvironment();
        ASSERT_GE(scale, 120);
        ASSERT_TRUE(program.Start(programPath));
        ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
        Image shot;
        ASSERT_TRUE(WaitUntil("the table in the maximized frame", [&] { return Find(frame, &shot); }));
        ASSERT_TRUE(WaitUntil("the splash to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); }));
        static_cast<BramblesPlaces&>(*this) = BramblesPlaces::ForWidth(1024);
        homeX = stockX + 36;
    }

    void TearDown() override
    {
        if (HasFailure()) printf("the screen at the end is in %s\n", SaveScreen("end").c_str());
    }

    // The table below the menu bar, as the screen shows it now.
    Image Table() const
    {
        const Size screen = ScreenSize();
        const int right = std::min(client.x + client.width, screen.width);
        const int bottom = std::min(client.y + client.height, screen.height);
        return GrabRegion(client.x, originY, right - client.x, bottom - originY);
    }
    // Waits until two looks in a row show the same table. Only meant for a
    // table at rest (AwaitRest): two looks alike can also catch a gliding
    // card between two steps on a loaded machine.
    ::testing::AssertionResult Still(Image* table)
    {
        Image last;
        return WaitUntil("the table to stand still", [&] {
            *table = Table();
            bool same = !table->Empty() && *table == last;
            last = *table;
            return same;
        });
    }
    // Waits until the table shows exactly what it showed before; what it
    // shows last goes into `table`.
    ::testing::AssertionResult BackTo(const Image& before, Image* table, const std::string& what)
    {
        return WaitUntil(
            what, [&] { return (*table = Table()) == before; },
            [&] { return std::to_string(Differences(before, *table)) + " pixels differ"; });
    }
    void Deal()
    {
        DoubleClickAt(ScreenX(500), ScreenY(600));
        ASSERT_TRUE(WaitUntil("a double-click to deal a game", [&] {
            const Image shot = GrabScreen();
            return Face(shot, stockX, ReserveY) && Face(shot, foundationX, 22) &&
                   Face(shot, foundationX + 3 * step, TableauY);
        }));
    }

    // A press on the empty table leaves no card selected.
    void ClearSelection() { ClickAt(ScreenX(700), ScreenY(650)); }
    // Presses are ignored while cards glide and while the deal and the
    // automatic play after it run, whose last step shows nothing: only a
    // card that follows the pointer shows the table has come to rest. The
    // reserve's top card is dragged out until it follows, and brought home
    // unselected; after that nothing moves by itself.
    void AwaitRest()
    {
        const int awayX = homeX + 229, awayY = homeY + 263;   // over the empty table
        const auto follows = [&] {   // its face, selected or not, under the pointer
            const uint32_t colour = At(GrabScreen(), awayX + 30, awayY - 10);
            return colour == CardWhite || colour == Shaded;
        };
        ASSERT_TRUE(WaitUntil("the reserve's top card to follow the pointer", [&] {
            MovePointer(ScreenX(homeX), ScreenY(homeY));
            Press();
            MovePointer(ScreenX(awayX), ScreenY(awayY));
            for (int look = 0; look < 10; ++look)
                if (follows()) return true;
            Release();   // ignored, or a refused drop that glides home
            return false;
        }));
        MovePointer(ScreenX(homeX), ScreenY(homeY));
        Release();
        ClearSelection();
        ASSERT_TRUE(WaitUntil("the reserve's top card home and not selected",
                              [&] { return Face(GrabScreen(), stockX, ReserveY); }));
    }

    Program program;
    std::string frame;
    // The pointer on the reserve's top card.
    int homeX = 0, homeY = ReserveY + 50;
};

TEST_F(ScaledBrambles, ACardDraggedAroundAndBroughtHomeLeavesTheTableAsItWas)
{
    Deal();
    AwaitRest();
    Image before, after;
    ASSERT_TRUE(Still(&before));
    ShotIfAsked("before-drag");
    // The reserve's top card, zig-zagged over the empty table and brought
    // back to where it was picked up: it drops home, selected.
    const int path[][2] = {{homeX + 37, homeY + 181}, {homeX + 113, homeY + 223}, {homeX + 151, homeY + 197},
                           {homeX + 229, homeY + 263}, {homeX + 187, homeY + 241}, {homeX + 93, homeY + 129},
                           {homeX + 51, homeY + 77},   {homeX + 13, homeY + 31},   {homeX, homeY}};
    MovePointer(ScreenX(homeX), ScreenY(homeY));
    Press();
    for (const auto& point : path) MovePointer(ScreenX(point[0]), ScreenY(point[1]));
    Release();
    ClearSelection();
    EXPECT_TRUE(BackTo(before, &after, "the table as it was before the drag"))
        << "pixels the drag left changed";
    ShotIfAsked("after-drag");
}

TEST_F(ScaledBrambles, CardsLookTheSameAfterADialogOverThemClosed)
{
    Deal();
    AwaitRest();
    Image before, after;
    ASSERT_TRUE(Still(&before));
    std::string about;
    ASSERT_TRUE(program.ChooseFromMenu("alt+h", "a"));
    ASSERT_TRUE(program.WaitForWindow("About Kestrel's Brambles Solitaire", &about));
    Keys("Return");
    ASSERT_TRUE(program.WaitForNoWindow("About Kestrel's Brambles Solitaire"));
    EXPECT_TRUE(BackTo(before, &after, "the table painted again as it was"))
        << "pixels that changed when the table was painted again";
}

// Runs of black at least `least` long, along rows (horizontal) or columns.
struct Run {
    int at, from, to;   // the row (or column), and the first and last pixel along it
};
std::vector<Run> BlackRuns(const Image& image, bool horizontal, int least)
{
    std::vector<Run> runs;
    const int lines = horizontal ? image.height : image.width, length = horizontal ? image.width : image.height;
    for (int line = 0; line < lines; ++line) {
        int start = -1;
        for (int i = 0; i <= length; ++i) {
            const bool black = i < length && (horizontal ? image.At(i, line) : image.At(line, i)) == Black;
            if (black && start < 0) start = i;
            if (!black && start >= 0) {
                if (i - start >= least) runs.push_back(Run{line, start, i - 1});
                start = -1;
            }
        }
    }
    return runs;
}

// Whether some run lies at `at` (within a pixel) and covers `along`.
bool Crosses(const std::vector<Run>& runs, int at, int along)
{
    for (const Run& run : runs)
        if (std::abs(run.at - at) <= 1 && run.from - 1 <= along && along <= run.to + 1) return true;
    return false;
}

// The first open side of the dialog's black frames as they show now (every
// long black edge ends on an edge across it), "" when each frame has all
// four sides; `edges` counts the edges found.
std::string OpenSide(const std::string& dialog, const std::string& what, int* edges)
{
    *edges = 0;
    Rect rect;
    if (!WindowRect(dialog, &rect)) return what + ": no window";
    const Image image = GrabRegion(rect.x, rect.y, rect.width, rect.height);
    const std::vector<Run> rows = BlackRuns(image, true, 60), columns = BlackRuns(image, false, 24);
    *edges = int(rows.size() + columns.size());
    const auto at = [&](const char* edge, const Run& run, int end, const char* side) {
        return what + ": the edge along " + edge + " " + std::to_string(run.at) + " at " + std::to_string(end) +
               " has no " + side;
    };
    for (const Run& row : rows) {
        if (!Crosses(columns, row.from, row.at)) return at("row", row, row.from, "left side");
        if (!Crosses(columns, row.to, row.at)) return at("row", row, row.to, "right side");
    }
    for (const Run& column : columns) {
        if (!Crosses(rows, column.from, column.at)) return at("column", column, column.from, "top");
        if (!Crosses(rows, column.to, column.at)) return at("column", column, column.to, "bottom");
    }
    return "";
}

// Waits until the dialog shows its two frames closed: a dialog just mapped
// may not have painted them all yet.
::testing::AssertionResult FramesClosed(const std::string& dialog, const std::string& what)
{
    std::string fault;
    int edges = 0;
    return WaitUntil(
        what + "'s two frames closed on all four sides",
        [&] {
            fault = OpenSide(dialog, what, &edges);
            return fault.empty() && edges >= 2 * 4;
        },
        [&] { return fault.empty() ? std::to_string(edges) + " edges" : fault; });
}

TEST_F(ScaledBrambles, DialogFramesAreClosedOnAllFourSides)
{
    std::string dialog;
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "o"));
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire Options", &dialog));
    EXPECT_TRUE(FramesClosed(dialog, "the options dialog"));
    ShotIfAsked("options");
    Keys("Escape");
    ASSERT_TRUE(program.WaitForNoWindow("Brambles Solitaire Options"));

    ASSERT_TRUE(program.ChooseFromMenu("alt+h", "a"));
    ASSERT_TRUE(program.WaitForWindow("About Kestrel's Brambles Solitaire", &dialog));
    EXPECT_TRUE(FramesClosed(dialog, "the about box"));
    ShotIfAsked("about");
    Keys("Return");
    ASSERT_TRUE(program.WaitForNoWindow("About Kestrel's Brambles Solitaire"));
}

}   // namespace
