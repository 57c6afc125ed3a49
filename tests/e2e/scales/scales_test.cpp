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
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kwt::e2e;

std::string programPath;
const Arguments arguments{{"BRAMBLES", &programPath}};

constexpr uint32_t TableGreen = 0x008000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Black = 0x000000;
constexpr int CardWidth = 72;

// The scale in 120ths, as the platform keeps it: exact for the usual factors.
int ScaleFromEnvironment()
{
    const char* text = std::getenv("SCALE");
    return text && *text ? int(std::lround(std::atof(text) * 120)) : 120;
}

class ScaledBrambles : public ::testing::Test {
protected:
    void SetUp() override
    {
        scale = ScaleFromEnvironment();
        ASSERT_GE(scale, 120);
        ASSERT_TRUE(program.Start(programPath));
        ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
        ASSERT_TRUE(WaitUntil("the table in the maximized frame", [&] { return FindTable(); }));
        ASSERT_TRUE(WaitUntil("the splash to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); }));
        const int gap = (1024 - 6 * CardWidth - 60) / 7;
        stockX = gap + 2;
        foundationX = gap + 76 + gap + 2 - 2 + 112 + gap + 2;
        step = 76 + gap;
    }

    void TearDown() override
    {
        if (HasFailure()) printf("the screen at the end is in %s\n", SaveScreen("end").c_str());
    }

    bool FindTable()
    {
        if (!Maximized(frame) || !WindowRect(frame, &client)) return false;
        const Image shot = GrabScreen();
        if (shot.Empty()) return false;
        const int middle = client.x + client.width / 2;
        for (int y = client.y; y < client.y + 200; ++y)
            if (shot.At(middle, y) == TableGreen) {
                originY = y;
                return shot.At(middle, client.y + client.height - 30) == TableGreen;
            }
        return false;
    }

    // A table point's place on the screen: the device edge of the logical one.
    int ScreenX(int x) const { return int(std::floor(double(x) * scale / 120)); }
    int ScreenY(int y) const { return originY + int(std::floor(double(y) * scale / 120)); }
    // The table below the menu bar, as the screen shows it now.
    Image Table() const
    {
        const Size screen = ScreenSize();
        const int right = std::min(client.x + client.width, screen.width);
        const int bottom = std::min(client.y + client.height, screen.height);
        return GrabRegion(client.x, originY, right - client.x, bottom - originY);
    }
    // Waits until two looks in a row show the same table.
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
    bool Face(const Image& table, int x, int y) const
    {
        return table.At(ScreenX(x + 66), ScreenY(y + 40) - originY) == White;
    }
    void Deal()
    {
        DoubleClickAt(ScreenX(500), ScreenY(600));
        ASSERT_TRUE(WaitUntil("a double-click to deal a game", [&] {
            const Image table = Table();
            return Face(table, stockX, ReserveY) && Face(table, foundationX, 22) &&
                   Face(table, foundationX + 3 * step, TableauY);
        }));
    }

    Program program;
    std::string frame;
    Rect client;
    int scale = 120;
    int originY = 0;
    int stockX = 0, foundationX = 0, step = 0;
    static constexpr int ReserveY = 146, TableauY = 146;
};

// Pixels where two pictures of the same size differ.
int Differences(const Image& a, const Image& b)
{
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
    return count;
}

TEST_F(ScaledBrambles, ACardDraggedAroundAndBroughtHomeLeavesTheTableAsItWas)
{
    Deal();
    // A press on the empty table leaves no card selected.
    const auto clearSelection = [&] { ClickAt(ScreenX(700), ScreenY(650)); };
    clearSelection();
    Image before, after;
    ASSERT_TRUE(Still(&before));
    ShotIfAsked("before-drag");
    // The reserve's top card, zig-zagged over the empty table and brought
    // back to where it was picked up: it drops home.
    const int homeX = stockX + 36, homeY = ReserveY + 50;
    const int path[][2] = {{homeX + 37, homeY + 181}, {homeX + 113, homeY + 223}, {homeX + 151, homeY + 197},
                           {homeX + 229, homeY + 263}, {homeX + 187, homeY + 241}, {homeX + 93, homeY + 129},
                           {homeX + 51, homeY + 77},   {homeX + 13, homeY + 31},   {homeX, homeY}};
    MovePointer(ScreenX(homeX), ScreenY(homeY));
    Press();
    for (const auto& point : path) MovePointer(ScreenX(point[0]), ScreenY(point[1]));
    Release();
    ASSERT_TRUE(Still(&after));
    clearSelection();
    ASSERT_TRUE(Still(&after));
    ShotIfAsked("after-drag");
    EXPECT_EQ(Differences(before, after), 0) << "pixels the drag left changed; before and after in "
                                             << SaveScreen("after");
}

TEST_F(ScaledBrambles, CardsLookTheSameAfterADialogOverThemClosed)
{
    Deal();
    Image before, after;
    ASSERT_TRUE(Still(&before));
    std::string about;
    ASSERT_TRUE(program.ChooseFromMenu("alt+h", "a"));
    ASSERT_TRUE(program.WaitForWindow("About Kestrel's Brambles Solitaire", &about));
    Keys("Return");
    ASSERT_TRUE(program.WaitForNoWindow("About Kestrel's Brambles Solitaire"));
    ASSERT_TRUE(Still(&after));
    EXPECT_EQ(Differences(before, after), 0) << "pixels that changed when the table was painted again";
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

// The dialog's black frames: every long black edge ends on an edge across it,
// so each frame has all four sides. Returns how many edges were found.
int ExpectFramesClosed(const std::string& dialog, const std::string& what)
{
    Rect rect;
    EXPECT_TRUE(WindowRect(dialog, &rect));
    const Image image = GrabRegion(rect.x, rect.y, rect.width, rect.height);
    const std::vector<Run> rows = BlackRuns(image, true, 60), columns = BlackRuns(image, false, 24);
    for (const Run& row : rows) {
        EXPECT_TRUE(Crosses(columns, row.from, row.at)) << what << ": the edge along row " << row.at << " from "
                                                        << row.from << " has no left side";
        EXPECT_TRUE(Crosses(columns, row.to, row.at)) << what << ": the edge along row " << row.at << " to " << row.to
                                                      << " has no right side";
    }
    for (const Run& column : columns) {
        EXPECT_TRUE(Crosses(rows, column.from, column.at)) << what << ": the edge along column " << column.at
                                                           << " from " << column.from << " has no top";
        EXPECT_TRUE(Crosses(rows, column.to, column.at)) << what << ": the edge along column " << column.at << " to "
                                                         << column.to << " has no bottom";
    }
    return int(rows.size() + columns.size());
}

TEST_F(ScaledBrambles, DialogFramesAreClosedOnAllFourSides)
{
    std::string dialog;
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "o"));
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire Options", &dialog));
    ShotIfAsked("options");
    EXPECT_GE(ExpectFramesClosed(dialog, "the options dialog"), 2 * 4) << "the options dialog's two frames";
    Keys("Escape");
    ASSERT_TRUE(program.WaitForNoWindow("Brambles Solitaire Options"));

    ASSERT_TRUE(program.ChooseFromMenu("alt+h", "a"));
    ASSERT_TRUE(program.WaitForWindow("About Kestrel's Brambles Solitaire", &dialog));
    ShotIfAsked("about");
    EXPECT_GE(ExpectFramesClosed(dialog, "the about box"), 2 * 4) << "the about box's two black frames";
    Keys("Return");
    ASSERT_TRUE(program.WaitForNoWindow("About Kestrel's Brambles Solitaire"));
}

}   // namespace
