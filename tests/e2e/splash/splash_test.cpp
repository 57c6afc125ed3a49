// The splash picture of each program in a real X server with a window
// manager: started as a player starts it, the program shows its splash
// picture whole in the middle of the screen, above the frame window and the
// table that the frame already shows around it; then the picture goes by
// itself and the table shows in its place, and stays.
//
// The splash is a popup owned by the frame. The window manager keeps it
// above the frame only when its native window says whose it is (transient
// for the frame); without that the frame, activated and raised after the
// splash was mapped, covers the picture.
//
// Usage: splash_e2e PICTURES_DIR BRAMBLES OLDHARBOR LANTERN, under
// run-under-xvfb.
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/table.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace {

using namespace kwt::e2e;

std::string picturesDir;
std::map<std::string, std::string> programs;  // by game name
const Arguments arguments{{"PICTURES_DIR", &picturesDir},
                          {"BRAMBLES", &programs["brambles"]},
                          {"OLDHARBOR", &programs["oldharbor"]},
                          {"LANTERN", &programs["lantern"]}};

// What the screen shows where the picture belongs (a band around it included).
enum class Seen { Nothing, Splash, SplashOnTable, Table };

struct Game {
    const char* name;
    const char* picture;
};

void PrintTo(const Game& game, std::ostream* out)
{
    *out << game.name;
}

class SplashInX : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override
    {
        auto program = programs.find(GetParam().name);
        ASSERT_NE(program, programs.end()) << "no program given for " << GetParam().name;
        picture_ = ReadBmp(picturesDir + "/" + GetParam().picture);
        ASSERT_GT(picture_.width, 0) << "cannot read " << GetParam().picture << " in " << picturesDir;
        const Size screen = ScreenSize();
        ASSERT_GT(screen.width, 0) << "cannot read the screen's size";
        // Where the picture belongs: the middle of the screen.
        left_ = (screen.width - picture_.width) / 2;
        top_ = (screen.height - picture_.height) / 2;
        ASSERT_TRUE(program_.Start(program->second));
    }

    void TearDown() override
    {
        if (HasFailure()) printf("the screen at the end is in %s\n", SaveScreen("end").c_str());
    }

    // Reads the middle of the screen: the picture's place and a band of
    // eight pixels around it.
    Seen Look() const
    {
        const int band = 8;
        Image shot = GrabRegion(left_ - band, top_ - band, picture_.width + 2 * band, picture_.height + 2 * band);
        if (shot.Empty()) return Seen::Nothing;
        const bool whole = Shows(shot, picture_, band, band);
        // The table beside and below the picture's place (the frame and its
        // table are on the screen there; piles may reach its top).
        bool tableAround = true;
        for (int y = shot.height / 3; y < shot.height * 2 / 3; y += 4)
            tableAround = tableAround && shot.At(0, y) == TableGreen && shot.At(shot.width - 1, y) == TableGreen;
        for (int x = shot.width / 3; x < shot.width * 2 / 3; x += 4)
            tableAround = tableAround && shot.At(x, shot.height - 1) == TableGreen;
        if (whole) return tableAround ? Seen::SplashOnTable : Seen::Splash;
        // The table where the picture was, a grid across the middle of its
        // place included.
        const int inset = band + 30;
        bool table = tableAround;
        for (int y = inset; y < shot.height - inset && table; y += 12)
            for (int x = inset; x < shot.width - inset && table; x += 12) table = shot.At(x, y) == TableGreen;
        return table ? Seen::Table : Seen::Nothing;
    }

    // Whether a window of class KWTSplash is mapped (and viewable).
    static bool SplashShown() { return !VisibleWindowsOfClass("KWTSplash").empty(); }

    static const char* Describe(Seen seen)
    {
        switch (seen) {
        case Seen::Nothing: return "something else";
        case Seen::Splash: return "the picture without the table around it";
        case Seen::SplashOnTable: return "the picture above the table";
        case Seen::Table: return "the table";
        }
        return "?";
    }

    Image picture_;
    int left_ = 0, top_ = 0;
    Program program_;
};

TEST_P(SplashInX, PictureStandsAboveTheTableThenGoes)
{
    // The picture above the table: the splash window, centred on the screen,
    // over the frame that fills it.
    Seen seen = Seen::Nothing;
    ASSERT_TRUE(WaitUntil(
        "the splash picture whole in the middle of the screen above the table",
        [&] { return (seen = Look()) == Seen::SplashOnTable; }, [&] { return Describe(seen); }));

    // It stays whole on the screen for as long as its window is shown: the
    // frame, activated and raised meanwhile, never covers it. (The screen is
    // read first: a window shown after the reading was shown during it.)
    // Its timer takes it away.
    bool covered = false;
    ASSERT_TRUE(WaitUntil("the splash window to go", [&] {
        seen = Look();
        if (!SplashShown()) return true;
        covered = seen != Seen::SplashOnTable;
        return covered;
    }));
    ASSERT_FALSE(covered) << "the splash window is shown but the screen shows " << Describe(seen);

    // The table shows where it was, and the picture does not come back.
    ASSERT_TRUE(WaitUntil(
        "the table where the splash picture was", [&] { return (seen = Look()) == Seen::Table; },
        [&] { return Describe(seen); }));
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ(Describe(Look()), Describe(Seen::Table)) << "the middle of the screen changed again after the splash";
}

INSTANTIATE_TEST_SUITE_P(Programs, SplashInX,
                         ::testing::Values(Game{"brambles", "splash_brambles.bmp"},
                                           Game{"oldharbor", "splash_oldharbor.bmp"},
                                           Game{"lantern", "splash_lantern.bmp"}),
                         [](const ::testing::TestParamInfo<Game>& info) { return std::string(info.param.name); });

}   // namespace
