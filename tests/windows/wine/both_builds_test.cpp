// Each game's Windows program under Wine and its Linux program, side by side
// in one X server with a window manager (each test in an X server of its
// own), started with the same KWT_DEAL_SEED in fresh directories, the Windows
// one in a fresh Wine prefix (a copy of the template that make-prefix boots
// once per test run). Both are played with the real pointer and keyboard the
// same way, one after the other:
//
//   the splash picture whole in the middle of the screen; the frame
//   maximized; the green table below the menu bar; a double-click deals;
//   three moves (the first a drag that lands, held on its way to show the
//   dragged card); Game > Undo; Game > Options... with the next colour scheme
//   (the table's pixels change); Help > About; Game > Quit and its question,
//   answered Yes (the table empties); Game > Exit, exit code 0.
//
// At every step the table window's client area, read off the screen, must be
// the same pixels in both builds: cards, pile outlines, table colour and the
// dragged card's shading. Text that the table draws itself (Lantern Night's
// labels on its empty piles) comes from each system's own font rasterizer,
// so those label rectangles are left out of the comparison. The Linux
// program's picture of a step is taken once its table rests (the same for a
// second and a half); the Windows program must then come to the same picture.
// A difference keeps both pictures and their difference (red where the
// pixels differ) in KWT_E2E_SHOTS.
//
// Under Wine, Help > About must show a version line and the build line
// "(32-Bit Version)": a small Windows program of the tests (dialog_text.exe)
// reads them out of the open dialog in the same Wine session. After Exit the
// two settings files must be the same bytes.
//
// The deal comes within seconds of the start: an empty table starts its idle
// card show after ten seconds, and the show's shuffle draws from the seeded
// generator, so a later deal would be another one.
//
// Usage: wine_e2e PICTURES_DIR PREFIX_TEMPLATE DIALOG_TEXT_EXE, then for
// Brambles, Old Harbor and Lantern Night in turn LINUX_PROGRAM WINDOWS_PROGRAM,
// under run-under-xvfb (1024 x 768).
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/table.h"
#include "e2e/wait.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kwt::e2e;
using kwt::support::ReadFile;
using kwt::support::ScratchDirectory;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string picturesDir;
std::string prefixTemplate;
std::string dialogTextProgram;
struct Programs {
    std::string linuxProgram, windowsProgram;   // the Windows one runs under Wine
};
std::map<std::string, Programs> programs;  // by game name
const Arguments arguments{{"PICTURES_DIR", &picturesDir},
                          {"PREFIX_TEMPLATE", &prefixTemplate},
                          {"DIALOG_TEXT_EXE", &dialogTextProgram},
                          {"BRAMBLES", &programs["brambles"].linuxProgram},
                          {"BRAMBLES_EXE", &programs["brambles"].windowsProgram},
                          {"OLDHARBOR", &programs["oldharbor"].linuxProgram},
                          {"OLDHARBOR_EXE", &programs["oldharbor"].windowsProgram},
                          {"LANTERN", &programs["lantern"].linuxProgram},
                          {"LANTERN_EXE", &programs["lantern"].windowsProgram}};

constexpr int CardCorner = 7;

// ---- Small questions the shared helpers leave open ----

// The text in single quotes for the shell.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int CountColour(const Image& image, uint32_t colour)
{
    return kwt::e2e::CountColour(image, 0, 0, image.width, image.height, colour);
}

// Whether the picture shows whole in the image with its top left corner at
// x, y, its corners left out (a card's rounded corners show what lies below).
bool ShowsCard(const Image& image, const Image& picture, int x, int y)
{
    if (picture.Empty()) return false;
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column) {
            const bool corner = (column < CardCorner || column >= picture.width - CardCorner) &&
                                (row < CardCorner || row >= picture.height - CardCorner);
            if (!corner && image.At(x + column, y + row) != picture.At(column, row)) return false;
        }
    return true;
}

// The part of the image at x, y of the given size.
Image Crop(const Image& image, int x, int y, int width, int height)
{
    Image part;
    part.width = width;
    part.height = height;
    part.pixels.resize((size_t)width * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            part.pixels[(size_t)row * width + column] = image.At(x + column, y + row);
    return part;
}

// The visible windows whose title is exactly title (matched literally).
std::vector<std::string> VisibleWindowsNamed(const std::string& title)
{
    std::string pattern = "^";
    for (char c : title) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    std::istringstream ids(Run("xdotool search --onlyvisible --name " + Quote(pattern + "$") + " 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; std::getline(ids, id);)
        if (!id.empty()) windows.push_back(id);
    return windows;
}

// A framed top-level window's client area on the screen, as xwininfo gives
// it (xdotool's position of a framed window counts the frame's offset twice).
bool ClientRect(const std::string& window, Rect* rect)
{
    std::istringstream info(Run("xwininfo -id " + window + " 2>/dev/null"));
    int found = 0;
    for (std::string line; std::getline(info, line);) {
        int value;
        if (sscanf(line.c_str(), " Absolute upper-left X: %d", &value) == 1) rect->x = value, found |= 1;
        if (sscanf(line.c_str(), " Absolute upper-left Y: %d", &value) == 1) rect->y = value, found |= 2;
        if (sscanf(line.c_str(), " Width: %d", &value) == 1) rect->width = value, found |= 4;
        if (sscanf(line.c_str(), " Height: %d", &value) == 1) rect->height = value, found |= 8;
    }
    return found == 15;
}

struct Point {
    int x, y;
};
struct Box {
    int left, top, right, bottom;
};

// One move of the script, in the table window's client coordinates: a drag
// from one point to another, or a press (from == to). When card is a card's
// number (the picture card_NN.bmp), the moved card must show with its top
// left corner at lands afterwards. Two presses in a row lie more than the
// double-click rectangle apart: the Windows program may come to a step's
// picture sooner than the double-click time, and a second press at the same
// point would be a double-click.
struct Move {
    const char* what;
    Point from, to;
    int card = -1;
    Point lands = {0, 0};
};

// Text a pile shows while it is empty, in the rectangle text of its box.
struct Label {
    Box pile, text;
};

struct Game {
    const char* name;
    const char* title;          // GameTitle: the message boxes' title
    const char* settingsFile;
    const char* splash;
    const char* seed;           // a deal with the moves below
    std::vector<Move> moves;
    std::vector<Label> labels;  // text the table draws; left out of the comparison
};

void PrintTo(const Game& game, std::ostream* out)
{
    *out << game.name;
}

// The labels of Lantern Night's empty piles on a table 1024 pixels wide: the
// rank printed on each foundation and the mark on the empty stock, in a box
// of 52 x 40 around each pile's middle.
std::vector<Label> LanternLabels()
{
    const int gap = (1024 - 7 * CardWidth - 28) / 8;
    std::vector<Label> boxes;
    auto around = [&](int left, int top) {
        const int x = left + (CardWidth + 4) / 2, y = top + (CardHeight + 4) / 2;
        boxes.push_back(Label{Box{left, top, left + CardWidth + 4, top + CardHeight + 4}, Box{x - 26, y - 20, x + 26, y + 20}});
    };
    int left = gap, top = 20;
    for (int n = 0; n < 13; ++n) {
        if (n == 7) {
            left = gap;
            top += CardHeight + 4 + 20;
        }
        around(left, top);
        left += CardWidth + 4 + gap + 1;
    }
    around(gap, 2 * CardHeight + 68);   // the stock's mark once it is empty
    return boxes;
}

const Game kGames[] = {
    {"brambles", "Brambles Solitaire", "BRAMBLES.INI", "splash_brambles.bmp", "1",
     {{"the Five of Diamonds dragged onto the Six of Spades", {454, 196}, {606, 196}, 3, {570, 166}},
      {"a press on the stock", {114, 70}, {114, 70}},
      {"another press on the stock", {124, 82}, {124, 82}}},
     {}},
    {"oldharbor", "Old Harbor Solitaire", "OLDHAR.INI", "splash_oldharbor.bmp", "1",
     {{"the Two of Diamonds dragged onto the Three of Spades", {727, 316}, {510, 276}, 0, {473, 246}},
      {"the Ten of Hearts dragged onto the Jack of Spades", {400, 256}, {74, 196}, 21, {37, 166}},
      {"the Nine of Diamonds dragged onto the Ten of Spades", {400, 236}, {618, 296}, 7, {582, 266}}},
     {}},
    {"lantern", "Lantern Night Solitaire", "LNT.INI", "splash_lantern.bmp", "1",
     {{"the Jack of Diamonds dragged from the stock to the waste", {97, 318}, {235, 318}, 9, {200, 270}},
      {"the next stock card dragged to the waste", {107, 330}, {235, 318}},
      {"the next stock card dragged to the waste", {87, 306}, {235, 318}}},
     LanternLabels()},
};

// A program in a directory of its own: a Linux program, or a Windows
// program started by wine in a Wine prefix of its own.
class TestedProgram {
public:
    ~TestedProgram()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!prefix_.empty()) Run(WineEnvironment() + " wineserver -k 2>/dev/null");
    }

    ::testing::AssertionResult Start(const std::string& path, bool underWine, const std::string& seed)
    {
        scratch_.emplace("wine-e2e", ScratchDirectory::Stay);
        directory_ = scratch_->Path();
        if (directory_.empty()) return ::testing::AssertionFailure() << "no scratch directory";
        fs::create_directories(directory_ + "/run");
        if (underWine) {
            prefix_ = directory_ + "/prefix";
            int status = 0;
            Run("cp -a " + Quote(prefixTemplate + "/prefix") + " " + Quote(prefix_), &status);
            if (status != 0) return ::testing::AssertionFailure() << "cannot copy the Wine prefix " << prefixTemplate;
        }
        pid_ = fork();
        if (pid_ < 0) return ::testing::AssertionFailure() << "fork failed";
        if (pid_ == 0) {
            if (chdir((directory_ + "/run").c_str()) != 0) _exit(127);
            const int log = open((directory_ + "/program.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
            }
            setenv("KWT_DEAL_SEED", seed.c_str(), 1);
            if (underWine) {
                setenv("WINEPREFIX", prefix_.c_str(), 1);
                setenv("WINEDEBUG", "-all", 1);
                setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
                setenv("HOME", (prefixTemplate + "/home").c_str(), 1);
                execlp("wine", "wine", path.c_str(), (char*)nullptr);
            } else {
                execl(path.c_str(), path.c_str(), (char*)nullptr);
            }
            _exit(127);
        }
        return ::testing::AssertionSuccess();
    }

    bool Running()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return false;
    }

    int ExitCode() const { return exitCode_; }
    std::string File(const std::string& name) const { return directory_ + "/run/" + name; }
    std::string Log() const { return ReadFile(directory_ + "/program.log"); }

    // Runs a Windows program of the tests in this program's Wine session.
    std::string RunInWine(const std::string& commandLine, int* status) const
    {
        // Wine's console ends lines with CR LF.
        std::string output = Run(WineEnvironment() + " wine " + commandLine + " 2>/dev/null", status);
        while (!output.empty() && (output.back() == '\r' || output.back() == '\n')) output.pop_back();
        return output;
    }

private:
    std::string WineEnvironment() const
    {
        return "WINEPREFIX=" + Quote(prefix_) + " WINEDEBUG=-all HOME=" + Quote(prefixTemplate + "/home");
    }

    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::optional<ScratchDirectory> scratch_;   // goes once the body of the destructor has ended the program
    std::string directory_, prefix_;
};

std::string Describe(const Rect& r)
{
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " at " + std::to_string(r.x) + ", " +
           std::to_string(r.y);
}

// The pictures of one build's steps, by step name.
struct Steps {
    std::map<std::string, Image> pictures;
};

class BothBuilds : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override
    {
        auto found = programs.find(GetParam().name);
        ASSERT_NE(found, programs.end()) << "no programs given for " << GetParam().name;
        programs_ = found->second;
        splash_ = ReadBmp(picturesDir + "/" + GetParam().splash);
        ASSERT_FALSE(splash_.Empty()) << "cannot read " << GetParam().splash << " in " << picturesDir;
        const char* shots = getenv("KWT_E2E_SHOTS");
        shots_ = shots && *shots ? shots : fs::current_path().string();
    }

    // Plays the script on one build; under Wine every step's picture must
    // come to the Linux build's (reference). The first step that fails ends
    // the play: the steps after a difference would differ too.
    void Play(const std::string& path, bool underWine, Steps* steps, const Steps* reference, std::string* settings)
    {
        const Game& game = GetParam();
        build_ = underWine ? "Windows program under Wine" : "Linux program";
        steps_ = steps;
        reference_ = reference;
        TestedProgram program;
        ASSERT_TRUE(program.Start(path, underWine, game.seed));

        // The splash picture, whole in the middle of the screen.
        const int splashX = (1024 - splash_.width) / 2, splashY = (768 - splash_.height) / 2;
        ASSERT_TRUE(WaitUntil(build_ + ": the splash picture in the middle of the screen", [&] {
            return Shows(GrabRegion(splashX, splashY, splash_.width, splash_.height), splash_, 0, 0);
        }, [&] { return program.Running() ? "running" : "the program ended: " + program.Log(); }));

        // The frame, maximized.
        const std::string caption = std::string("Kestrel's ") + game.title;
        std::string frame;
        ASSERT_TRUE(WaitUntil(build_ + ": a window titled \"" + caption + "\"", [&] {
            std::vector<std::string> windows = VisibleWindowsNamed(caption);
            frame = windows.empty() ? "" : windows.front();
            return !frame.empty();
        }));
        std::string state;
        ASSERT_TRUE(WaitUntil(build_ + ": the frame maximized", [&] {
            state = Property(frame, "_NET_WM_STATE");
            return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
                   state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
        }, [&] { return state; }));

        // The table: the frame's client area below the menu bar, green but
        // for the piles' outlines, labels and pictures, also where the splash
        // was once it has gone.
        Rect client;
        ASSERT_TRUE(WaitUntil(build_ + ": the green table below the menu bar, the splash gone", [&] {
            if (!ClientRect(frame, &client)) return false;
            Image column = GrabRegion(client.x + client.width / 2, client.y, 1, 80);
            int menu = 0;
            while (menu < column.height && column.At(0, menu) != TableGreen) ++menu;
            if (menu == 0 || menu == column.height) return false;
            table_ = Rect{client.x, client.y + menu, client.width, client.height - menu};
            Image picture = Grab();
            if (picture.Empty() || CountColour(picture, TableGreen) < picture.width * picture.height * 3 / 4) return false;
            Image middle = Crop(picture, splashX - table_.x, splashY - table_.y, splash_.width, splash_.height);
            return !Shows(middle, splash_, 0, 0) && CountColour(middle, TableGreen) > middle.width * middle.height * 9 / 10;
        }, [&] { return "the frame's client area " + Describe(client); }));
        if (reference_) {
            ASSERT_EQ(referenceTable_.width, table_.width) << "the table windows differ in width";
            ASSERT_EQ(referenceTable_.height, table_.height) << "the table windows differ in height";
        } else {
            referenceTable_ = table_;
        }
        ASSERT_TRUE(WaitUntil(build_ + ": the frame active", [&] { return ActiveWindow() == frame; }));
        Step("empty table");
        if (HasFailure()) return;

        // A double-click on the table deals.
        DoubleClickAt(table_.x + table_.width / 2, table_.y + table_.height - 60);
        Image dealt = Step("deal", [](const Image& picture) { return CountColour(picture, CardWhite) > 5000; });
        if (HasFailure()) return;
        ASSERT_GT(CountColour(dealt, CardWhite), 5000) << build_ << ": no cards on the table after the deal";

        // The moves, the first held on its way so that the dragged card shows.
        Image before = dealt, beforeLast = dealt;
        for (size_t i = 0; i < game.moves.size(); ++i) {
            const Move& move = game.moves[i];
            SCOPED_TRACE(move.what);
            beforeLast = before;
            MovePointer(table_.x + move.from.x, table_.y + move.from.y);
            if (move.from.x == move.to.x && move.from.y == move.to.y) {
                kwt::e2e::Run("xdotool click 1");
            } else {
                Press();
                const int steps = 6;
                for (int s = 1; s <= steps; ++s)
                    MovePointer(table_.x + move.from.x + (move.to.x - move.from.x) * s / steps / 2,
                                table_.y + move.from.y + (move.to.y - move.from.y) * s / steps / 2 + 60 * s / steps);
                if (i == 0) {
                    Step("move 1 held half-way", [&](const Image& picture) { return !(picture == before); });
                    if (HasFailure()) return;
                }
                for (int s = 1; s <= steps; ++s)
                    MovePointer(table_.x + move.from.x + (move.to.x - move.from.x) * (steps + s) / steps / 2,
                                table_.y + move.from.y + (move.to.y - move.from.y) * (steps + s) / steps / 2 +
                                    60 * (steps - s) / steps);
                Release();
            }
            Image after = Step("move " + std::to_string(i + 1), [&](const Image& picture) { return !(picture == before); });
            if (HasFailure()) return;
            ASSERT_FALSE(after == before) << build_ << ": nothing changed on the table";
            if (move.card >= 0) {
                char name[32];
                snprintf(name, sizeof name, "/card_%02d.bmp", move.card);
                const Image card = ReadBmp(picturesDir + name);
                ASSERT_EQ(CardWidth, card.width) << "cannot read " << name;
                EXPECT_TRUE(ShowsCard(after, card, move.lands.x, move.lands.y))
                    << build_ << ": the dragged card did not land at " << move.lands.x << ", " << move.lands.y
                    << "; it shows at " << Find(after, card);
            }
            before = after;
        }

        // Undo takes the last move back: the table shows what it showed before it.
        ChooseFromMenu("alt+g", "u");
        Image undone = Step("undo", [&](const Image& picture) { return picture == beforeLast; });
        if (HasFailure()) return;
        EXPECT_TRUE(undone == beforeLast) << build_ << ": Undo did not bring back the table before the last move";

        // Game > Options...: the next colour scheme; the table changes colour.
        ChooseFromMenu("alt+g", "o");
        const std::string optionsTitle = std::string(game.title) + " Options";
        std::string dialog;
        ASSERT_TRUE(WaitUntil(build_ + ": the dialog \"" + optionsTitle + "\" active", [&] {
            std::vector<std::string> windows = VisibleWindowsNamed(optionsTitle);
            dialog = windows.empty() ? "" : windows.front();
            return !dialog.empty() && ActiveWindow() == dialog;
        }));
        Keys("alt+s Down Return");
        ASSERT_TRUE(WaitUntil(build_ + ": the options dialog closed", [&] {
            return VisibleWindowsNamed(optionsTitle).empty();
        }));
        Image coloured = Step("colour scheme", [](const Image& picture) {
            return CountColour(picture, TableGreen) < picture.width * picture.height / 2;
        });
        if (HasFailure()) return;
        EXPECT_LT(CountColour(coloured, TableGreen), coloured.width * coloured.height / 2)
            << build_ << ": the table is still green after choosing the next colour scheme";

        // Help > About.
        ChooseFromMenu("alt+h", "a");
        const std::string aboutTitle = "About " + caption;
        ASSERT_TRUE(WaitUntil(build_ + ": the dialog \"" + aboutTitle + "\" active", [&] {
            std::vector<std::string> windows = VisibleWindowsNamed(aboutTitle);
            return !windows.empty() && ActiveWindow() == windows.front();
        }));
        if (underWine) {
            // The box's lines by their control ids: 100 the version, 103 the build.
            int status = 0;
            const std::string version =
                program.RunInWine(Quote(dialogTextProgram) + " " + Quote(aboutTitle) + " 100", &status);
            EXPECT_EQ(0, status) << "dialog_text.exe found no version line in \"" << aboutTitle << "\"";
            EXPECT_EQ(0u, version.rfind("Version ", 0)) << "the About box's version line: \"" << version << "\"";
            const std::string build =
                program.RunInWine(Quote(dialogTextProgram) + " " + Quote(aboutTitle) + " 103", &status);
            EXPECT_EQ(0, status) << "dialog_text.exe found no build line in \"" << aboutTitle << "\"";
            EXPECT_EQ("(32-Bit Version)", build) << "the About box's build line";
        }
        Keys("Return");
        ASSERT_TRUE(WaitUntil(build_ + ": the About box closed", [&] { return VisibleWindowsNamed(aboutTitle).empty(); }));
        if (underWine) {
            // Closed for Windows programs too: the reader finds no box to read.
            int status = 0;
            const std::string none =
                program.RunInWine(Quote(dialogTextProgram) + " " + Quote(aboutTitle) + " 100", &status);
            EXPECT_EQ(1, status) << "dialog_text.exe still read \"" << none << "\" from a closed About box";
        }

        // Game > Quit asks first; Yes takes the cards off the table.
        ChooseFromMenu("alt+g", "q");
        ASSERT_TRUE(WaitUntil(build_ + ": the question \"Quit this game?\" in a box titled \"" + game.title + "\"", [&] {
            std::vector<std::string> windows = VisibleWindowsNamed(game.title);
            return !windows.empty() && ActiveWindow() == windows.front();
        }));
        Keys("Return");
        ASSERT_TRUE(WaitUntil(build_ + ": the question gone", [&] { return VisibleWindowsNamed(game.title).empty(); }));
        Image empty = Step("quit", [](const Image& picture) { return CountColour(picture, CardWhite) == 0; });
        if (HasFailure()) return;
        EXPECT_EQ(0, CountColour(empty, CardWhite)) << build_ << ": cards are left on the table after Quit";

        // Game > Exit ends the program with exit code 0 and writes its settings.
        ChooseFromMenu("alt+g", "x");
        ASSERT_TRUE(WaitUntil(build_ + ": the program's end", [&] { return !program.Running(); }));
        EXPECT_EQ(0, program.ExitCode()) << build_ << ": " << program.Log();
        *settings = ReadFile(program.File(game.settingsFile));
        EXPECT_FALSE(settings->empty()) << build_ << ": no " << game.settingsFile;
    }

    // Where the card's picture shows whole in the table's picture.
    static std::string Find(const Image& picture, const Image& card)
    {
        for (int y = 0; y + card.height <= picture.height; ++y)
            for (int x = 0; x + card.width <= picture.width; ++x)
                if (ShowsCard(picture, card, x, y)) return std::to_string(x) + ", " + std::to_string(y);
        return "no place";
    }

    Image Grab() { return Mask(GrabRegion(table_.x, table_.y, table_.width, table_.height)); }

    // Leaves out the label rectangles of the piles that are empty in the
    // picture: where a pile's top left inside shows the table's colour (the
    // table's top left corner is never covered).
    Image Mask(Image picture) const
    {
        if (picture.Empty()) return picture;
        const uint32_t table = picture.At(1, 1);
        for (const Label& label : GetParam().labels) {
            if (picture.At(label.pile.left + 8, label.pile.top + 8) != table) continue;
            const Box& box = label.text;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x)
                    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                        picture.pixels[(size_t)y * picture.width + x] = 0;
        }
        return picture;
    }

    // Opens a menu from the keyboard, waits for it to show below the menu
    // bar, then chooses the item by its key.
    void ChooseFromMenu(const std::string& menuKeys, const std::string& itemKey)
    {
        const Image under = GrabRegion(table_.x, table_.y, 160, 40);
        Keys(menuKeys);
        ASSERT_TRUE(WaitUntil(build_ + ": a menu open after " + menuKeys, [&] {
            Image now = GrabRegion(table_.x, table_.y, 160, 40);
            return !now.Empty() && !(now == under);
        }));
        Keys(itemKey);
    }

    // One step's picture of the table. The Linux program's is taken once the
    // table rests and the condition holds; the Windows program's must come
    // to the Linux program's picture of the same step. Answers the picture.
    Image Step(const std::string& name, const std::function<bool(const Image&)>& condition = {})
    {
        Image picture;
        if (!reference_) {
            Image last;
            Clock::time_point since = Clock::now();
            EXPECT_TRUE(WaitUntil(build_ + ": the table at rest at the step \"" + name + "\"", [&] {
                picture = Grab();
                if (picture.Empty()) return false;
                if (!(picture == last)) {
                    last = picture;
                    since = Clock::now();
                    return false;
                }
                return (!condition || condition(picture)) && Clock::now() - since >= std::chrono::milliseconds(1500);
            }));
            steps_->pictures[name] = picture;
            return picture;
        }
        const auto expected = reference_->pictures.find(name);
        if (expected == reference_->pictures.end()) {
            ADD_FAILURE() << "the Linux program has no picture of the step \"" << name << "\"";
            return picture;
        }
        const ::testing::AssertionResult same = WaitUntil(build_ + ": the same table as the Linux program's at the step \"" + name + "\"", [&] {
            picture = Grab();
            return picture == expected->second;
        });
        if (!same) {
            SaveDifference(name, expected->second, picture);
            ADD_FAILURE() << same.message();
        }
        return picture;
    }

    void SaveDifference(const std::string& step, const Image& linuxPicture, const Image& windowsPicture)
    {
        std::string base = shots_ + "/" + GetParam().name + "-" + step;
        for (char& c : base)
            if (c == ' ') c = '-';
        WritePng(linuxPicture, base + "-linux.png");
        WritePng(windowsPicture, base + "-wine.png");
        Image difference = linuxPicture;
        int count = 0, firstX = -1, firstY = -1;
        if (windowsPicture.width == linuxPicture.width && windowsPicture.height == linuxPicture.height) {
            for (size_t i = 0; i < difference.pixels.size(); ++i) {
                const bool differs = linuxPicture.pixels[i] != windowsPicture.pixels[i];
                if (differs && count++ == 0) {
                    firstX = (int)(i % difference.width);
                    firstY = (int)(i / difference.width);
                }
                difference.pixels[i] = differs ? 0xFF0000 : (linuxPicture.pixels[i] >> 2 & 0x3F3F3F) | 0x808080;
            }
        }
        WritePng(difference, base + "-difference.png");
        ADD_FAILURE() << count << " pixels differ at the step \"" << step << "\", the first at " << firstX << ", "
                      << firstY << "; the pictures are in " << base << "-{linux,wine,difference}.png";
    }

    Programs programs_;
    Image splash_;
    std::string shots_;
    std::string build_;
    Rect table_, referenceTable_;
    Steps* steps_ = nullptr;
    const Steps* reference_ = nullptr;
};

TEST_P(BothBuilds, PlayTheSameDealPixelForPixelAndWriteTheSameSettings)
{
    Steps linuxSteps, windowsSteps;
    std::string linuxSettings, windowsSettings;
    Play(programs_.linuxProgram, false, &linuxSteps, nullptr, &linuxSettings);
    if (HasFatalFailure() || HasFailure()) return;
    Play(programs_.windowsProgram, true, &windowsSteps, &linuxSteps, &windowsSettings);
    if (HasFatalFailure()) return;
    EXPECT_EQ(linuxSettings, windowsSettings) << "the settings files differ";
}

INSTANTIATE_TEST_SUITE_P(Games, BothBuilds, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<Game>& info) { return std::string(info.param.name); });

}   // namespace
