// Lantern Night in a real X server with a window manager: the program is
// started as a player starts it, the table is read off the screen (the
// program's own card pictures tell the cards apart) and two whole games are
// played to their end with the real pointer, by drags and by pointing, with
// the turn-over of the waste in between. The first end message is answered
// Yes, which deals again; the second No, which leaves the table empty.
// Closing the window then ends the program, which writes its settings file.
//
// Usage: lantern_e2e LANTERN PICTURES_DIR, under run-under-xvfb (1024 x 768).
// With KWT_E2E_SHOTS set to a folder, screenshots of the moments that
// matter are written there.
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/table.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kwt::e2e;

std::string programPath;
std::string picturesDir;
const kwt::e2e::Arguments arguments{{"LANTERN", &programPath}, {"PICTURES_DIR", &picturesDir}};

constexpr uint32_t OutlineGreen = 0x00FF00;  // also the "O" on the empty stock
constexpr uint32_t LabelRed = 0xFF0000;      // the "X"

// ---- The table as the program lays it out for a screen width ----

struct Box {
    int left, top, right, bottom;
};

struct Geometry {
    Box stock, waste, foundations[13];

    static Geometry ForScreen(int width)
    {
        Geometry g{};
        int gap = (width - 7 * CardWidth - 28) / 8;
        if (gap < 0) gap = 0;
        for (int n = 0; n < 13; ++n) {
            int left = gap, top = 20;
            if (n == 7) {
                top = g.foundations[6].bottom + 20;
            } else if (n > 0) {
                left = g.foundations[n - 1].right + gap + 1;
                top = g.foundations[n - 1].top;
            }
            g.foundations[n] = Box{left, top, left + CardWidth + 4, top + CardHeight + 4};
        }
        int top = 2 * CardHeight + 68;
        g.stock = Box{gap, top, gap + CardWidth + 4, top + CardHeight + 4};
        g.waste = Box{g.stock.right + gap, top, g.stock.right + gap + CardWidth + 4, top + CardHeight + 4};
        return g;
    }
};

// ---- Cards ----

enum { Empty = -1, Back = -2, Unknown = -3 };

int Rank(int id)  // ace 0 ... king 12
{
    return (id % 13 + 1) % 13;
}

// The rank printed on foundation n: J, Q, K, A, then 2 to 10.
int PrintedRank(int n)
{
    static const int kFirstFour[4] = {10, 11, 12, 0};
    return n < 4 ? kFirstFour[n] : n - 3;
}

std::string CardName(int id)
{
    if (id == Empty) return "empty";
    if (id == Back) return "back";
    if (id < 0) return "unknown";
    return std::string(1, "23456789TJQKA"[id % 13]) + "DHCS"[id / 13];
}

class Faces {
public:
    bool Load(const std::string& folder)
    {
        for (int id = 0; id < 52; ++id) {
            char name[32];
            snprintf(name, sizeof name, "/card_%02d.bmp", id);
            faces_.push_back(ReadBmp(folder + name));
            if (faces_.back().width != CardWidth || faces_.back().height != CardHeight) return false;
        }
        back_ = ReadBmp(folder + "/card_back.bmp");
        return back_.width == CardWidth;
    }

    // The card whose top left corner lies at screen point (x, y).
    int Identify(const Image& screen, int x, int y) const
    {
        for (int id = 0; id < 52; ++id)
            if (Matches(screen, x, y, faces_[id])) return id;
        if (Matches(screen, x, y, back_)) return Back;
        return screen.At(x + 10, y + 10) == TableGreen ? Empty : Unknown;
    }

private:
    static bool Matches(const Image& screen, int x, int y, const Image& face)
    {
        for (int v = 0; v < CardHeight; ++v)
            for (int u = 0; u < CardWidth; ++u) {
                bool corner = (u < 7 || u >= CardWidth - 7) && (v < 7 || v >= CardHeight - 7);
                if (!corner && screen.At(x + u, y + v) != face.At(u, v)) return false;
            }
        return true;
    }

    std::vector<Image> faces_;
    Image back_;
};

// ---- The player ----

class LanternInX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(faces_.Load(picturesDir)) << "the card pictures are not in " << picturesDir;
        ASSERT_TRUE(program_.Start(programPath));
        ASSERT_TRUE(program_.WaitForWindowOfClass(&frame_));
        // The window manager activates the new frame; only then does the table tick.
        ASSERT_TRUE(WaitUntil("the frame to become the active window", [&] { return ActiveWindow() == frame_; }));
        ASSERT_TRUE(WaitUntil("the table in the frame, the splash gone", [&] { return FindTable(); }));
    }

    void TearDown() override
    {
        if (HasFailure()) printf("the screen at the end is in %s\n", SaveScreen("end").c_str());
    }

    // The table window fills the maximized frame below its menu bar: its
    // first row is the first table-green row in the middle of the screen.
    bool FindTable()
    {
        // The splash picture stands in the middle of the screen for a while.
        if (!Maximized(frame_) || !VisibleWindowsOfClass("KWTSplash").empty()) return false;
        Grab();
        if (shot_.At(shot_.width / 2, shot_.height / 2) != TableGreen) return false;
        for (int y = 0; y < 150; ++y)
            if (shot_.At(shot_.width / 2, y) == TableGreen) {
                originY_ = y;
                break;
            }
        originX_ = 0;
        while (originX_ < 50 && shot_.At(originX_, originY_ + 5) != TableGreen) ++originX_;
        if (originY_ <= 0 || originX_ >= 50) return false;
        geometry_ = Geometry::ForScreen(shot_.width);
        return true;
    }

    void Grab()
    {
        shot_ = GrabScreen();
        ASSERT_FALSE(shot_.Empty()) << "cannot read the screen";
    }

    void Shot(const std::string& name) { ShotIfAsked(std::to_string(++shotCount_) + "-" + name); }

    // Screen points of a pile's card place and centre.
    int CardX(const Box& b) const { return originX_ + b.left + 2; }
    int CardY(const Box& b) const { return originY_ + b.top + 2; }
    int MidX(const Box& b) const { return originX_ + (b.left + b.right) / 2; }
    int MidY(const Box& b) const { return originY_ + (b.top + b.bottom) / 2; }

    int Top(const Box& b) const { return faces_.Identify(shot_, CardX(b), CardY(b)); }
    // Pixels of the colour inside the pile, clear of its outline.
    int Inside(const Box& b, uint32_t colour) const
    {
        return CountColour(shot_, originX_ + b.left + 3, originY_ + b.top + 3, originX_ + b.right - 3,
                           originY_ + b.bottom - 3, colour);
    }

    // Grabs the screen until the condition holds.
    ::testing::AssertionResult Await(const std::string& what, const std::function<bool()>& condition)
    {
        return WaitUntil(what, [&] {
            Grab();
            return condition();
        });
    }

    // Two presses close together in time and place make a double-click,
    // which does nothing during a game; a player's presses land on
    // different spots of the cards, and so do these.
    int PressX(const Box& b) const { return MidX(b) + ((presses_ & 1) ? 16 : -16); }
    int PressY(const Box& b) const { return MidY(b) + ((presses_ & 2) ? 24 : -24); }

    void ClickOn(const Box& b)
    {
        ClickAt(PressX(b), PressY(b));
        ++presses_;
    }
    void DragTo(const Box& from, const Box& to)
    {
        int x = PressX(from), y = PressY(from), tx = MidX(to) + (x - MidX(from)), ty = MidY(to) + (y - MidY(from));
        ++presses_;
        DragFromTo(x, y, tx, ty, 6);
    }
    // A press and release on the card selects it; over a pile where it may
    // go the pointer turns into the up-arrow, and a press there sends it.
    // A press nudges the pointer and puts it back where the press was: a
    // second press sent before the program has taken the first would be
    // pulled back onto the first card and make a double-click of the two. So
    // the target is pressed once the selection shows, or, when the program
    // ignored the first press, after a short wait (Act then takes the whole
    // action again).
    void PointTo(const Box& from, const Box& to)
    {
        Grab();
        const Image before = shot_;
        ClickOn(from);
        (void)WaitUntil("the first press of a move by pointing to show", [&] {
            Grab();
            return !(shot_ == before);
        }, {}, std::chrono::milliseconds(3000));
        ClickOn(to);
    }

    // Carries the action out and waits for its result. The program ignores
    // presses while cards move, up to a step of its timer after the last one
    // has landed, which the screen does not show: while the screen stays
    // just as it was before the action, the action is taken again now and
    // then.
    ::testing::AssertionResult Act(const std::string& what, const std::function<void()>& action,
                                   const std::function<bool()>& result)
    {
        Grab();
        const Image before = shot_;
        action();
        int looks = 0;
        return Await(what, [&] {
            if (result()) return true;
            if (++looks % 10 == 0 && shot_ == before) action();
            return false;
        });
    }

    bool EndMessageShows() const { return !program_.FindWindow("Game Over").empty(); }

    bool Fits(int card, int n) const
    {
        if (top_[n] >= 0) return Rank(card) == (Rank(top_[n]) + 1) % 13;
        return n > 0 && top_[n - 1] >= 0 && Rank(card) == PrintedRank(n);
    }
    int FoundationFor(int card) const
    {
        for (int n = 0; n < 13; ++n)
            if (Fits(card, n)) return n;
        return -1;
    }

    // Reads the stock's and the waste's top cards and every foundation's.
    void ReadTable()
    {
        stockTop_ = Top(geometry_.stock);
        wasteTop_ = Top(geometry_.waste);
        for (int n = 0; n < 13; ++n) top_[n] = Top(geometry_.foundations[n]);
    }

    void DealByDoubleClick()
    {
        DoubleClickAt(originX_ + 600, originY_ + 450);
        ASSERT_TRUE(AwaitDealt("a double-click to deal a game"));
    }

    // The four starters lie on the first four foundations and the stock
    // shows its top card face up.
    ::testing::AssertionResult AwaitDealt(const std::string& what)
    {
        return Await(what, [&] {
            ReadTable();
            for (int n = 0; n < 4; ++n)
                if (top_[n] < 0 || Rank(top_[n]) != PrintedRank(n)) return false;
            for (int n = 4; n < 13; ++n)
                if (top_[n] != Empty) return false;
            return stockTop_ >= 0 && wasteTop_ == Empty;
        });
    }

    // Plays the dealt game to its end: a waste card to a foundation when it
    // fits, else the stock's top card to a foundation, else to the waste;
    // the waste is turned over once. Answers whether the game was won.
    bool PlayToTheEnd()
    {
        std::vector<int> waste;  // bottom to top, as the moves made it
        bool turned = false;
        int moves = 0;
        for (;;) {
            ReadTable();
            if (HasFailure()) return false;
            int wasteTop = waste.empty() ? Empty : waste.back();
            EXPECT_EQ(CardName(wasteTop), CardName(wasteTop_));
            int target = wasteTop >= 0 ? FoundationFor(wasteTop) : -1;
            int stockTarget = stockTop_ >= 0 ? FoundationFor(stockTop_) : -1;
            bool goesOn = target >= 0 || stockTop_ >= 0 || (stockTop_ == Empty && !turned && !waste.empty());
            if (goesOn) {
                EXPECT_FALSE(EndMessageShows()) << "the end message came early, after " << moves << " moves";
            }
            if (target >= 0) {
                int card = wasteTop;
                bool pointing = moves % 3 == 0;
                waste.pop_back();
                int below = waste.empty() ? Empty : waste.back();
                EXPECT_TRUE(Act(
                    "the card on its new pile",
                    [&] {
                        if (pointing) PointTo(geometry_.waste, geometry_.foundations[target]);
                        else DragTo(geometry_.waste, geometry_.foundations[target]);
                    },
                    [&] { return Top(geometry_.foundations[target]) == card && Top(geometry_.waste) == below; }))
                    << CardName(card) << " did not go from the waste to foundation " << target
                    << (pointing ? " by pointing" : " by a drag");
            } else if (stockTarget >= 0) {
                int card = stockTop_;
                target = stockTarget;
                bool pointing = moves % 2 == 0;
                EXPECT_TRUE(Act(
                    "the card on its new pile",
                    [&] {
                        if (pointing) PointTo(geometry_.stock, geometry_.foundations[target]);
                        else DragTo(geometry_.stock, geometry_.foundations[target]);
                    },
                    [&] { return Top(geometry_.foundations[target]) == card && Top(geometry_.stock) != card; }))
                    << CardName(card) << " did not go from the stock to foundation " << target
                    << (pointing ? " by pointing" : " by a drag");
            } else if (stockTop_ >= 0) {
                int card = stockTop_;
                bool pointing = moves % 4 == 1;
                waste.push_back(card);
                EXPECT_TRUE(Act(
                    "the card on its new pile",
                    [&] {
                        if (pointing) PointTo(geometry_.stock, geometry_.waste);
                        else DragTo(geometry_.stock, geometry_.waste);
                    },
                    [&] { return Top(geometry_.waste) == card && Top(geometry_.stock) != card; }))
                    << CardName(card) << " did not go from the stock to the waste" << (pointing ? " by pointing" : " by a drag");
            } else if (stockTop_ == Empty && !turned && !waste.empty()) {
                // The empty stock shows a green "O" while the waste can be turned over.
                EXPECT_GT(Inside(geometry_.stock, OutlineGreen), 20);
                EXPECT_EQ(0, Inside(geometry_.stock, LabelRed));
                Shot("before-the-turn-over");
                turned = true;
                int first = waste.front();  // the card that went to the waste first comes back on top
                EXPECT_TRUE(Act(
                    "the waste turned over onto the stock", [&] { ClickOn(geometry_.stock); },
                    [&] { return Top(geometry_.stock) == first && Top(geometry_.waste) == Empty; }))
                    << "a press on the empty stock did not turn the waste over";
                waste.clear();
                Shot("after-the-turn-over");
            } else {
                EXPECT_NE(Unknown, stockTop_);
                if (turned && stockTop_ == Empty) {
                    // Turned over once: the empty stock shows a red "X".
                    EXPECT_GT(Inside(geometry_.stock, LabelRed), 20);
                    EXPECT_EQ(0, Inside(geometry_.stock, OutlineGreen));
                    // ... and a press on it turns nothing over again.
                    if (!waste.empty()) ClickOn(geometry_.stock);
                }
                break;
            }
            if (HasFailure()) return false;
            ++moves;
        }
        bool won = waste.empty();
        for (int n = 0; n < 13; ++n) won = won && top_[n] >= 0;
        EXPECT_TRUE(WaitUntil("the end message, the active window", [&] {
            return EndMessageShows() && ActiveWindow() == program_.FindWindow("Game Over");
        })) << "after " << moves << " moves";
        Shot(won ? "won" : "lost");
        return won;
    }

    Faces faces_;
    Image shot_;
    Geometry geometry_{};
    int originX_ = 0, originY_ = 0;
    int stockTop_ = Empty, wasteTop_ = Empty, top_[13] = {};
    Program program_;
    std::string frame_;  // the frame's X window id
    int shotCount_ = 0;
    int presses_ = 0;
};

TEST_F(LanternInX, PlaysTwoWholeGamesToTheirEnd)
{
    // The empty table: thirteen labelled foundations, an empty stock and the picture.
    Grab();
    ReadTable();
    for (int n = 0; n < 13; ++n) {
        EXPECT_EQ(Empty, top_[n]) << n;
        EXPECT_GT(Inside(geometry_.foundations[n], OutlineGreen), 20) << "no label on foundation " << n;
    }
    EXPECT_EQ(Empty, stockTop_);
    EXPECT_EQ(0, Inside(geometry_.stock, OutlineGreen));
    int dark = 0;
    for (int y = shot_.height - 148; y < shot_.height; ++y)
        for (int x = shot_.width - 175; x < shot_.width; ++x) dark += (shot_.At(x, y) & 0xC0C0C0) == 0;
    EXPECT_GT(dark, 2000) << "the house is not in the lower right corner";
    Shot("empty-table");

    DealByDoubleClick();
    Shot("dealt");
    ASSERT_FALSE(HasFailure());
    bool won = PlayToTheEnd();
    printf("The first game was %s.\n", won ? "won" : "lost");
    ASSERT_FALSE(HasFailure());
    Keys("y");  // Yes: deal again
    ASSERT_TRUE(AwaitDealt("Yes to deal a new game"));

    won = PlayToTheEnd();
    printf("The second game was %s.\n", won ? "won" : "lost");
    ASSERT_FALSE(HasFailure());
    Keys("n");  // No: an empty table
    EXPECT_TRUE(Await("an empty table after No", [&] {
        ReadTable();
        for (int n = 0; n < 13; ++n)
            if (top_[n] != Empty || Inside(geometry_.foundations[n], OutlineGreen) < 20) return false;
        return stockTop_ == Empty && wasteTop_ == Empty && Inside(geometry_.stock, OutlineGreen) == 0;
    })) << "No did not leave an empty table";
    Shot("after-no");

    // Closing with no game asks nothing, ends the program with exit code 0
    // and writes the settings file.
    Keys("alt+F4");
    ASSERT_TRUE(program_.WaitForExit());
    EXPECT_EQ(0, program_.ExitCode());
    std::ifstream settings(program_.Directory() + "/LNT.INI");
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("Version=151060736")) << text.str();
}

}  // namespace
