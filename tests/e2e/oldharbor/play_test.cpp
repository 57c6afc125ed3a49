// Old Harbor in a real X server: the program is started as a player starts
// it, the table is read off the screen, and a whole game is played to the
// win with the real pointer and keyboard: deals, drags, double-clicks, moves
// by pointing (also whole sequences), the look at a covered card, Undo and
// Restart from the menu, the win question and the exit.
//
//   oldharbor_e2e <program> <pictures folder>
//
// Meant to run under tests/e2e/run-under-xvfb. With KWT_E2E_SHOTS set to a
// folder, screenshots of the main moments are written there.
#include "reader.h"
#include "solver.h"

#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/table.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace oldharbor_e2e {
namespace {

using namespace kwt::e2e;

std::string programPath, picturesDir;
const kwt::e2e::Arguments arguments{{"OLDHARBOR", &programPath}, {"PICTURES_DIR", &picturesDir}};

class OldHarborOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        Size screen = ScreenSize();
        ASSERT_GT(screen.width, 0) << "no X server in DISPLAY";
        geometry = Geometry::ForScreen(screen.width);
        ASSERT_TRUE(reader.LoadFaces(picturesDir)) << "no card pictures in " << picturesDir;
        ASSERT_TRUE(program.Start(programPath));
        ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
        // The window manager maximizes the frame; the table shows in it.
        std::optional<Point> found;
        ASSERT_TRUE(WaitUntil("the table's green in the frame", [&] {
            Rect client;
            if (Maximized(frame) && WindowRect(frame, &client)) found = FindTableOrigin(GrabScreen(), client.x, client.y, TableGreen);
            return found.has_value();
        }));
        origin = *found;
        // The splash goes by before the first press.
        ASSERT_TRUE(WaitUntil("the splash to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); }));
    }

    void TearDown() override
    {
        if (HasFailure()) std::cout << "the screen at the end is in " << SaveScreen("end") << "\n";
    }

    void Shot(const std::string& name) { ShotIfAsked(name); }

    Point OnScreen(Point client) const { return {origin.x + client.x, origin.y + client.y}; }
    // Where a press picks a card up: inside the corner that always shows.
    Point Grip(Point card) const { return OnScreen({card.x + 10, card.y + 10}); }
    Point EmptyTable() const { return OnScreen({geometry.screenWidth - 30, 600}); }

    static constexpr int PeekLift = 18;   // how far a press raises a covered card

    Position Now() const { return reader.Read(GrabScreen(), origin, geometry); }

    // Polls the screen until it shows the position.
    ::testing::AssertionResult WaitFor(const Position& expected, const std::string& what)
    {
        return WaitUntil(
            what + ", the table\n" + Describe(expected), [&] { return (seen = Now()) == expected; },
            [&] { return Describe(seen); });
    }

    // A column with a covered card, the kind a press raises for a look.
    static std::optional<int> ColumnWithCoveredCard(const Position& p)
    {
        for (int c = 0; c < 9; ++c)
            if (p.columns[c].size() >= 2) return c;
        return std::nullopt;
    }

    // Waits until the program takes presses again. It ignores them while it
    // deals and while automatic play runs, and that ends at a step of its
    // timer that changes nothing on the screen; a press on a covered card
    // raises it only once the program takes presses, and the table shows
    // that. A table without a covered card is not waited for.
    ::testing::AssertionResult WaitUntilReady(const Position& p)
    {
        const std::optional<int> column = ColumnWithCoveredCard(p);
        if (!column) return ::testing::AssertionSuccess();
        const Point covered = geometry.ColumnCard(*column, 0);
        const Point grip = Grip(covered);
        const int card = p.columns[*column][0];
        auto raised = [&] {
            return reader.CardAt(GrabScreen(), origin.x + covered.x, origin.y + covered.y - PeekLift) == card;
        };
        // A press that came while the program was busy left the card down:
        // press again. (A second press on a raised card lowers it, and the
        // next one raises it again.)
        auto result = WaitUntil("a press on a covered card to raise it for a look", [&] {
            if (raised()) return true;
            ClickAt(grip.x, grip.y);
            return raised();
        });
        if (!result) return result;
        const Point empty = EmptyTable();
        ClickAt(empty.x, empty.y);
        return WaitFor(p, "the card lowered again by a press on the table");
    }

    static bool IsFreshDeal(const Position& p)
    {
        if (p.reserve.size() != 7) return false;
        for (int c = 0; c < 9; ++c)
            if ((int)p.columns[c].size() != c + 1) return false;
        for (const auto& f : p.foundations)
            if (!f.empty()) return false;
        return true;
    }

    // Deals a new game and answers the question about the one on the table.
    Position Deal()
    {
        if (dealt) {
            EXPECT_TRUE(program.ChooseFromMenu("alt+g", "n"));
            EXPECT_TRUE(program.WaitForWindow("Old Harbor Solitaire", nullptr, frame))
                << "New asks before it abandons a game";
            Keys("Return");  // Yes is the default button
        } else {
            Point empty = EmptyTable();
            DoubleClickAt(empty.x, empty.y);
        }
        dealt = true;
        Position p;
        EXPECT_TRUE(WaitUntil("a complete deal", [&] { return IsFreshDeal(p = Now()); }, [&] { return Describe(p); }));
        EXPECT_TRUE(WaitUntilReady(p)) << "after the deal";
        return p;
    }

    Point CardPlace(const Position& p, const Move& m, bool source) const
    {
        switch (m.kind) {
        case MoveKind::ReserveToFoundation:
        case MoveKind::ReserveToColumn:
            if (source) return geometry.ReserveCard(m.from);
            break;
        case MoveKind::ColumnToFoundation:
        case MoveKind::ColumnToColumn:
            if (source) return geometry.ColumnCard(m.from, (int)p.columns[m.from].size() - m.count);
            break;
        }
        if (m.kind == MoveKind::ReserveToFoundation || m.kind == MoveKind::ColumnToFoundation)
            return geometry.foundations[m.to];
        return geometry.ColumnCard(m.to, (int)p.columns[m.to].size());
    }

    void Drag(const Position& p, const Move& m)
    {
        Point from = CardPlace(p, m, true), to = CardPlace(p, m, false);
        Point grip = Grip(from);
        DragFromTo(grip.x, grip.y, grip.x + to.x - from.x, grip.y + to.y - from.y);
    }

    // Whether pointing the move's card at an empty column asks "Move column?".
    static bool AsksMoveColumn(const Position& p, const Move& m)
    {
        if (m.kind != MoveKind::ColumnToColumn || !p.columns[m.to].empty()) return false;
        const auto& column = p.columns[m.from];
        int empty = 0;
        for (const auto& each : p.columns) empty += each.empty();
        return column.size() > 1 && CanStack(column[column.size() - 2], column.back()) && empty >= 2;
    }

    void PointAndPress(const Position& p, const Move& m)
    {
        // Select the top card, show the pointer over the target, press there.
        Point top = m.kind == MoveKind::ReserveToColumn ? geometry.ReserveCard(m.from)
                                                         : geometry.ColumnCard(m.from, (int)p.columns[m.from].size() - 1);
        Point grip = Grip(top);
        ClickAt(grip.x, grip.y);
        // As a player does, look for the selection before moving on: the
        // press nudges the pointer a pixel and back, and a move of ours that
        // came in between would be undone by it.
        const int card = m.kind == MoveKind::ReserveToColumn ? p.reserve[m.from] : p.columns[m.from].back();
        auto selected = WaitUntil(
            "the selection of " + CardName(card), [&] { return (seen = Now()).selected == card; },
            [&] { return Describe(seen); });
        if (!selected) {
            ADD_FAILURE() << selected.message() << "\nfor " << Describe(m);
            return;
        }
        Point target = Grip(CardPlace(p, m, false));
        ClickAt(target.x + 20, target.y + 30);
        ++pointed;
        if (!AsksMoveColumn(p, m)) return;
        if (!program.WaitForWindow("Old Harbor Solitaire", nullptr, frame)) {
            ADD_FAILURE() << "no \"Move column?\" question for " << Describe(m);
            return;
        }
        if (questions++ == 0) Shot("move-column-question");
        Keys(m.sequenceToEmpty ? "y" : "n");
    }

    // Carries the move out the way a player would, varying the hand.
    void Play(const Position& p, const Move& m)
    {
        ++movesPlayed;
        switch (m.kind) {
        case MoveKind::ReserveToFoundation:
        case MoveKind::ColumnToFoundation:
            if (movesPlayed % 5 == 0) {
                Drag(p, m);  // to the very foundation the double-click would choose
            } else {
                Point grip = Grip(CardPlace(p, m, true));
                DoubleClickAt(grip.x, grip.y);
            }
            return;
        case MoveKind::ReserveToColumn:
            if (movesPlayed % 3 == 0) PointAndPress(p, m);
            else Drag(p, m);
            return;
        case MoveKind::ColumnToColumn:
            if (m.count > 1 || movesPlayed % 3 == 0) {
                PointAndPress(p, m);
                if (m.count > 1) ++sequences;
            } else {
                Drag(p, m);
            }
            return;
        }
    }

    // Plays the move and waits for the screen to show its result.
    bool PlayAndCheck(Position& p, const Move& m)
    {
        Position next = Apply(p, m);
        Play(p, m);
        auto shown = WaitFor(next, "the result of " + Describe(m));
        if (!shown) {
            ADD_FAILURE() << shown.message();
            return false;
        }
        p = next;
        auto ready = WaitUntilReady(p);
        if (!ready) ADD_FAILURE() << ready.message();
        return bool(ready);
    }

    Geometry geometry;
    TableReader reader;
    Program program;
    std::string frame;
    Point origin{};
    Position seen;
    bool dealt = false;
    int movesPlayed = 0, pointed = 0, sequences = 0, questions = 0;
};

TEST_F(OldHarborOnX, AWholeGameIsPlayedToTheWin)
{
    Shot("start");
    EXPECT_EQ(Position{}, Now()) << "the program starts with an empty table";

    // Deal until the search finds a line through the game.
    Position start;
    std::vector<Move> line;
    for (int deal = 0; deal < 25 && line.empty(); ++deal) {  // about one deal in three will do
        start = Deal();
        ASSERT_FALSE(HasFailure());
        line = Solve(start, 400000);
        if (line.size() > 90) line.clear();   // a shorter one will do
    }
    ASSERT_FALSE(line.empty()) << "no deal with a line of play found";
    Shot("deal");
    std::cout << "the deal:\n" << Describe(start) << "the line:";
    for (const Move& m : line) std::cout << " [" << Describe(m) << "]";
    std::cout << "\n";

    // A few moves, one of them taken back and played again.
    Position p = start;
    for (size_t i = 0; i < 3 && i < line.size(); ++i) ASSERT_TRUE(PlayAndCheck(p, line[i]));
    // Undo takes back one step: the last card that went up by itself, or
    // the move itself when nothing followed it.
    Position beforeLast = start;
    for (size_t i = 0; i < 2 && i < line.size(); ++i) beforeLast = Apply(beforeLast, line[i]);
    Position steps = ApplyMoveOnly(beforeLast, line[2]);
    for (Position next = steps; AutoPlayOnce(next);) {
        beforeLast = steps;
        steps = next;
    }
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "u"));
    EXPECT_TRUE(WaitFor(beforeLast, "Undo"));
    ASSERT_TRUE(WaitUntilReady(beforeLast));
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "r"));
    ASSERT_TRUE(program.WaitForWindow("Old Harbor Solitaire", nullptr, frame)) << "Restart asks first";
    Shot("restart-question");
    Keys("Return");
    ASSERT_TRUE(WaitFor(start, "Restart going back to the deal"));
    ASSERT_TRUE(WaitUntilReady(start));

    // A look at a covered card: column 9's fifth card rises by 18 pixels.
    {
        const int card = start.columns[8][4];
        Point place = geometry.ColumnCard(8, 4);
        Point grip = Grip(place);
        ClickAt(grip.x, grip.y);
        EXPECT_TRUE(WaitUntil("column 9's fifth card raised for a look", [&] {
            return reader.CardAt(GrabScreen(), origin.x + place.x, origin.y + place.y - PeekLift) == card;
        }));
        Shot("look");
        Point empty = EmptyTable();
        ClickAt(empty.x, empty.y);
        ASSERT_TRUE(WaitFor(start, "the card put back by the next press"));
    }

    // The whole game.
    p = start;
    const auto playStart = std::chrono::steady_clock::now();
    for (size_t i = 0; i < line.size(); ++i) {
        ASSERT_TRUE(PlayAndCheck(p, line[i])) << "move " << i + 1 << " of " << line.size();
        if (i == line.size() / 2) Shot("middle");
    }
    ASSERT_TRUE(IsWon(p));
    ASSERT_TRUE(program.WaitForWindow("Game Over")) << "the win question";
    Shot("won");
    EXPECT_GT(pointed, 0) << "no move by pointing in this game";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count();
    std::cout << "played " << line.size() << " moves in " << seconds << " s, " << pointed << " by pointing, "
              << sequences << " of them sequences, " << questions << " \"Move column?\" questions\n";

    // No: the table is empty again; then Exit ends the program.
    Keys("n");
    EXPECT_TRUE(WaitFor(Position{}, "the empty table after No"));
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "x"));
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(0, program.ExitCode()) << "Exit ends the program with exit code 0";
    std::ifstream settings(program.Directory() + "/OLDHAR.INI");
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("Version=117506304")) << text.str();
}

}  // namespace
}  // namespace oldharbor_e2e
