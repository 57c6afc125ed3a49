// Brambles in a real X server with a window manager: the program is started
// as a player starts it (in a directory of its own, where it keeps
// BRAMBLES.INI) and played with the real pointer and keyboard, the table
// read off the screen:
//  - the table is empty at first; a double-click on it deals a game: cards
//    lie on the stock, the reserve, the four tableau piles and foundation 1;
//  - a press on the stock deals three cards into the waste's fan (those
//    that automatic play sends on to the foundations excepted);
//  - the waste's top card follows the pointer while it is dragged, and a
//    drop where no pile takes it sends it back;
//  - Game > Quit asks first; Yes leaves the table empty;
//  - closing the window ends the program with exit code 0 and saves the
//    settings file.
//
// Usage: brambles_e2e BRAMBLES, under run-under-xvfb with its default
// 1024 x 768 screen, or with SCALE=2 on a 2048 x 1536 screen with
// QT_SCALE_FACTOR=2 (or 1.25 on 1280 x 960): the program then sees the same
// 1024 x 768 screen and plays alike, every table point at the scale's
// multiple of its place on the screen, and its cards show their pictures for
// the scale. With KWT_E2E_SHOTS set to a folder,
// screenshots of the main moments are written there. The deal is the one
// KWT_DEAL_SEED names, else one picked at random; a failure prints its seed.
#include "e2e/arguments.h"
#include "e2e/brambles_table.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/table.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace kwt::e2e;

std::string programPath;
const Arguments arguments{{"BRAMBLES", &programPath}};

// The fixture is the table on the screen and Brambles' places on it.
class BramblesInX : public ::testing::Test, protected TableOnScreen, protected BramblesPlaces {
protected:
    void SetUp() override
    {
        scale = ScaleFromEnvironment();
        ASSERT_GE(scale, 120) << "SCALE=" << std::getenv("SCALE");
        const char* seedText = std::getenv("KWT_DEAL_SEED");
        seed = seedText && *seedText ? seedText : std::to_string(std::random_device{}());
        ASSERT_TRUE(program.Start(programPath, Launch{{}, {"KWT_DEAL_SEED=" + seed}, {}, {}}));
        ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
        ASSERT_TRUE(WaitUntil("the table in the maximized frame", [&] { return Find(frame, &shot); }));
        screen = {shot.width, shot.height};
        ASSERT_TRUE(WaitUntil("the splash to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); }));
        // The table's layout for the screen's width as the program sees it.
        static_cast<BramblesPlaces&>(*this) = BramblesPlaces::ForWidth(screen.width * 120 / scale);
    }

    void TearDown() override
    {
        if (HasFailure())
            printf("the deal was KWT_DEAL_SEED=%s; the screen at the end is in %s\n", seed.c_str(),
                   SaveScreen("end").c_str());
    }

    // The colour at a table point in the last screenshot.
    uint32_t At(int x, int y) const { return TableOnScreen::At(shot, x, y); }
    bool IsTable(int x, int y) const { return At(x, y) == TableGreen; }
    bool Face(int x, int y) const { return TableOnScreen::Face(shot, x, y); }
    // A card at rest on top of the top row's pile whose card place starts at
    // table point x: its face to the pixel, the table right beside it (a card
    // on its way passes through other places).
    bool AtRest(int x) const { return Face(x, 22) && !IsTable(x + 70, 72) && IsTable(x + 74, 72); }
    // The left edge of the card on top of the waste's fan (of one, two or
    // three cards, 18 points apart), -1 while none lies there at rest.
    int FanTop() const
    {
        for (int x = wasteX + 36; x >= wasteX; x -= 18)
            if (AtRest(x)) return x;
        return -1;
    }
    // Foundations 2 to 4 that hold a card, a bit each.
    unsigned FilledFoundations() const
    {
        unsigned filled = 0;
        for (int n = 1; n < 4; ++n)
            if (!IsTable(foundationX + n * step + 36, 72)) filled |= 1u << n;
        return filled;
    }
    // Waits until the screen shows what the condition looks for.
    ::testing::AssertionResult Await(const std::string& what, const std::function<bool()>& condition)
    {
        return WaitUntil(what, [&] {
            shot = GrabScreen();
            return condition();
        });
    }
    void MoveTo(int x, int y) { MovePointer(ScreenX(x), ScreenY(y)); }
    void ClickOn(int x, int y) { ClickAt(ScreenX(x), ScreenY(y)); }

    Program program;
    std::string seed;   // KWT_DEAL_SEED of the program's deal
    std::string frame;
    Image shot;
    Size screen;
};

TEST_F(BramblesInX, DealsDrawsDragsQuitsAndSavesOnClose)
{
    // ---- The empty table, then a deal ----
    shot = GrabScreen();
    EXPECT_TRUE(IsTable(stockX + 36, 72)) << "the stock place is not empty at start";
    EXPECT_TRUE(IsTable(foundationX + 36, 72)) << "foundation 1 is not empty at start";
    ShotIfAsked("start");

    DoubleClickAt(ScreenX(500), ScreenY(600));
    ASSERT_TRUE(Await("a double-click to deal a game", [&] {
        return !IsTable(stockX + 36, 72) && Face(stockX, ReserveY) && Face(foundationX, 22) &&
               Face(foundationX, TableauY) && Face(foundationX + step, TableauY) &&
               Face(foundationX + 2 * step, TableauY) && Face(foundationX + 3 * step, TableauY);
    }));
    ShotIfAsked("dealt");

    // At a scale the cards show the pictures drawn for it: the top card of
    // foundation 1 has detail finer than its 1x picture enlarged (its corner
    // index, antialiased at the device resolution). The crop starts on a
    // table point's corner, so an enlarged 1x picture shows blocks of one
    // colour.
    if (scale > 120) {
        bool finer = false;
        for (int y = 0; y < ScreenX(30) && !finer; ++y)
            for (int x = 0; x < ScreenX(20) && !finer; ++x)
                finer = shot.At(ScreenX(foundationX) + x, ScreenY(22) + y) !=
                        shot.At(ScreenX(foundationX + TablePoint(x)), ScreenY(22 + TablePoint(y)));
        EXPECT_TRUE(finer) << "the cards show their 1x pictures enlarged";
    }

    // ---- Three cards from the stock into the waste's fan ----
    EXPECT_TRUE(IsTable(wasteX + 36, 72)) << "the waste is not empty after the deal";
    // The deal's automatic play ignores presses until it has finished, at a
    // step that shows nothing: while the waste stays empty, press the stock
    // again now and then. (A press too many deals three more, which the
    // fan shows the same way.)
    int looks = 0;
    unsigned freeAtPress = 0;   // foundations 2 to 4 still empty at the press that drew
    auto drawFromStock = [&] {
        freeAtPress = ~FilledFoundations();
        ClickOn(stockX + 36, 72);
    };
    ASSERT_TRUE(Await("a press on the stock to deal cards into the waste", [&] {
        if (!IsTable(wasteX + 6, 72)) return true;
        if (looks++ % 10 == 0) drawFromStock();
        return false;
    }));
    // Automatic play sends a drawn card of the base rank on to the first
    // empty foundation, one per step, whichever foundations the deal has
    // filled already: the cards at rest in the fan and those sent on make
    // three. (At least three: a card that the deal's own automatic play sent
    // on just before the press may have landed after the look that the press
    // followed.) A fan of fewer cards while the deal of three still runs
    // does not count.
    auto drawn = [&] {
        const int top = FanTop();
        if (top < 0 && !IsTable(wasteX + 6, 72)) return false;   // a card on its way
        const int inFan = top < 0 ? 0 : (top - wasteX) / 18 + 1;
        return inFan + std::popcount(FilledFoundations() & freeAtPress) >= 3;
    };
    // The top row must also show the same in two looks in a row: no card on
    // its way.
    Image topRow;
    ASSERT_TRUE(Await("three cards in the waste's fan or sent on to the foundations", [&] {
        Image before = topRow;
        topRow = shot;
        topRow.height = std::min(shot.height, ScreenY(130));
        topRow.pixels.resize((size_t)shot.width * topRow.height);
        return topRow == before && drawn();
    }));
    ShotIfAsked("drawn");

    // ---- A drag that no pile takes ----
    // The card is under the pointer, far below the piles, shaded: the press
    // selected it. A press while automatic play still runs is ignored, and
    // the card stays: the drag is tried again, on the fan's top card as the
    // screen shows it then (automatic play may have sent one more on, or all
    // three: then three more are drawn). Each try looks a few times for the
    // card under the pointer before it lets go.
    int topX = -1;
    auto follows = [&] { return At(topX + 66, 22 + 480 + 40) == Shaded; };
    looks = 0;
    ASSERT_TRUE(WaitUntil("the dragged card under the pointer", [&] {
        shot = GrabScreen();
        if (IsTable(wasteX + 6, 72)) {
            if (looks++ % 10 == 0) drawFromStock();
            return false;
        }
        topX = FanTop();
        if (topX < 0 || !drawn()) return false;
        MoveTo(topX + 36, 72);
        Press();
        for (int down = 60; down <= 480; down += 60) MoveTo(topX + 36, 72 + down);
        for (int look = 0; look < 10; ++look) {
            shot = GrabScreen();
            if (follows()) return true;
        }
        Release();
        return false;
    }));
    ShotIfAsked("dragged");
    Release();
    // ... and back in the fan after the drop, no longer selected.
    EXPECT_TRUE(
        Await("the refused card back in the waste", [&] { return IsTable(topX + 36, 72 + 480) && AtRest(topX); }));

    // ---- Game > Quit, answered Yes ----
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "q"));
    std::string box;
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire", &box, frame)) << "Quit asks \"Quit this game?\"";
    ASSERT_TRUE(WaitUntil("the question to be the active window", [&] { return ActiveWindow() == box; }));
    Keys("Return");
    EXPECT_TRUE(Await("an empty table after Quit", [&] {
        return IsTable(wasteX + 36, 72) && IsTable(foundationX + 36, 72) && IsTable(foundationX + 36, TableauY + 50);
    }));

    // ---- Closing ends the program and saves its settings ----
    Keys("alt+F4");   // the window manager's close
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(0, program.ExitCode());
    std::ifstream settings(program.Directory() + "/BRAMBLES.INI");
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("\nVersion=218169600")) << "BRAMBLES.INI:\n" << text.str();
}

}   // namespace
