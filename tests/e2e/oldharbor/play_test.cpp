// Old Harbor in a real X server: the program is started as a player starts
// it, the table is read off the screen, and a whole game is played to the
// win with the real pointer and keyboard: deals, drags, double-clicks, moves
// by pointing (also whole sequences), the look at a covered card, Undo and
// Restart from the menu, the win question and the exit.
//
//   oldharbor_e2e <program> <pictures folder>
//
// Meant to run under tests/e2e/run-under-xvfb. With OLDHARBOR_E2E_SHOTS set
// to a folder, screenshots of the main moments are written there.
#include "desk.h"
#include "screen.h"
#include "solver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace oldharbor_e2e {
namespace {

std::string programPath, picturesDir;

constexpr uint32_t TableGreen = 0x008000;   // the table in the Green scheme

class OldHarborOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen screen = ScreenSize();
        ASSERT_GT(screen.width, 0) << "no X server in DISPLAY";
        geometry = Geometry::ForScreen(screen.width);
        ASSERT_TRUE(reader.LoadFaces(picturesDir)) << "no card pictures in " << picturesDir;
        ASSERT_TRUE(program.Start(programPath)) << programPath;
        frame = program.WaitForFrame(30);
        ASSERT_FALSE(frame.empty()) << "no visible window of class KWTFrame";
        // The window manager maximizes the frame and the splash goes by.
        std::optional<Point> found;
        for (int attempt = 0; attempt < 100 && !found; ++attempt) {
            Pause(100);
            int x = 0, y = 0;
            if (!program.WindowOrigin(frame, x, y)) continue;
            Image shot = GrabScreen();
            found = FindTableOrigin(shot, x, y, TableGreen);
        }
        ASSERT_TRUE(found) << "the table's green never showed";
        origin = *found;
        Pause(1800);
    }

    void TearDown() override
    {
        if (HasFailure()) Shot("failure");
    }

    void Shot(const std::string& name)
    {
        const char* folder = getenv("OLDHARBOR_E2E_SHOTS");
        if (folder && *folder) WritePng(GrabScreen(), std::string(folder) + "/oldharbor-" + name + ".png");
    }

    Point OnScreen(Point client) const { return {origin.x + client.x, origin.y + client.y}; }
    // Where a press picks a card up: inside the corner that always shows.
    Point Grip(Point card) const { return OnScreen({card.x + 10, card.y + 10}); }
    Point EmptyTable() const { return OnScreen({geometry.screenWidth - 30, 600}); }

    Position Now() const { return reader.Read(GrabScreen(), origin, geometry); }

    // Polls the screen until it shows the position.
    bool WaitFor(const Position& expected, int milliseconds = 6000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            seen = Now();
            if (seen == expected) return true;
            Pause(60);
        } while (std::chrono::steady_clock::now() < until);
        return false;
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
            Keys("alt+g n");
            std::string box;
            for (int i = 0; i < 50 && box.empty(); ++i, Pause(100)) box = program.FindWindow("Old Harbor Solitaire");
            EXPECT_FALSE(box.empty()) << "New asks before it abandons a game";
            Keys("Return");  // Yes is the default button
        } else {
            Point empty = EmptyTable();
            DoubleClickAt(empty.x, empty.y);
        }
        dealt = true;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        Position p;
        while (std::chrono::steady_clock::now() < until) {
            p = Now();
            if (IsFreshDeal(p)) {
                Pause(300);  // the last card has settled: the deal's final step
                return Now();
            }
            Pause(100);
        }
        ADD_FAILURE() << "the deal did not complete:\n" << Describe(p);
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
        Point target = Grip(CardPlace(p, m, false));
        MovePointer(target.x + 20, target.y + 30);
        Pause(50);
        ClickAt(target.x + 20, target.y + 30);
        ++pointed;
        if (!AsksMoveColumn(p, m)) return;
        std::string box;
        for (int i = 0; i < 50 && box.empty(); ++i, Pause(100)) box = program.FindWindow("Old Harbor Solitaire");
        if (box.empty()) {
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
        if (!WaitFor(next)) {
            ADD_FAILURE() << "after " << Describe(m) << " the table shows\n"
                          << Describe(seen) << "instead of\n" << Describe(next);
            return false;
        }
        p = next;
        Pause(250);  // the step after the last card, which finds nothing more to do
        return true;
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
    Keys("alt+g u");
    EXPECT_TRUE(WaitFor(beforeLast)) << "after Undo the table shows\n" << Describe(seen) << "instead of\n"
                                     << Describe(beforeLast);
    Keys("alt+g r");
    std::string box;
    for (int i = 0; i < 50 && box.empty(); ++i, Pause(100)) box = program.FindWindow("Old Harbor Solitaire");
    ASSERT_FALSE(box.empty()) << "Restart asks first";
    Shot("restart-question");
    Keys("Return");
    ASSERT_TRUE(WaitFor(start)) << "Restart goes back to the deal; the table shows\n" << Describe(seen);

    // A look at a covered card: column 9's fifth card rises by 18 pixels.
    {
        const int card = start.columns[8][4];
        Point place = geometry.ColumnCard(8, 4);
        Point grip = Grip(place);
        ClickAt(grip.x, grip.y);
        Pause(300);
        Shot("look");
        Image screen = GrabScreen();
        EXPECT_EQ(card, reader.CardAt(screen, origin.x + place.x, origin.y + place.y - 18)) << "raised for a look";
        Point empty = EmptyTable();
        ClickAt(empty.x, empty.y);
        ASSERT_TRUE(WaitFor(start)) << "put back by the next press";
    }

    // The whole game.
    p = start;
    const auto playStart = std::chrono::steady_clock::now();
    for (size_t i = 0; i < line.size(); ++i) {
        ASSERT_TRUE(PlayAndCheck(p, line[i])) << "move " << i + 1 << " of " << line.size();
        if (i == line.size() / 2) Shot("middle");
    }
    ASSERT_TRUE(IsWon(p));
    std::string won;
    for (int i = 0; i < 60 && won.empty(); ++i, Pause(100)) won = program.FindWindow("Game Over");
    ASSERT_FALSE(won.empty()) << "no win question";
    Shot("won");
    EXPECT_GT(pointed, 0) << "no move by pointing in this game";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - playStart).count();
    std::cout << "played " << line.size() << " moves in " << seconds << " s, " << pointed << " by pointing, "
              << sequences << " of them sequences, " << questions << " \"Move column?\" questions\n";

    // No: the table is empty again; then Exit ends the program.
    Keys("n");
    EXPECT_TRUE(WaitFor(Position{})) << "after No the table shows\n" << Describe(seen);
    Keys("alt+g x");
    EXPECT_EQ(0, program.Wait(10)) << "Exit ends the program with exit code 0";
    std::ifstream settings(program.Directory() + "/OLDHAR.INI");
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("Version=117506304")) << text.str();
}

}  // namespace
}  // namespace oldharbor_e2e

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: %s <program> <pictures folder>\n", argv[0]);
        return 2;
    }
    oldharbor_e2e::programPath = argv[1];
    oldharbor_e2e::picturesDir = argv[2];
    return RUN_ALL_TESTS();
}
