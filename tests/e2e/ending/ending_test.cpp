// Bad ends for a real program in a real X server with a window manager, and
// what must survive them:
//  - the exit save stopped at each change it makes to the directory in turn,
//    by a kill or by a disk that is full from that write on, leaves the
//    settings file holding the whole old settings or the whole new ones,
//    byte for byte, and no temporary file;
//  - two programs closed at the same moment leave one of their two saves
//    whole;
//  - the X server going away after a menu was opened ends the program in
//    order: exit code 1, one line on standard error naming the display, the
//    settings saved;
//  - the quit question keeps its keyboard focus when it loses the activation
//    and gets it back: Tab moves from Yes to No (under several window
//    managers, and after the window manager was replaced);
//  - without a single usable font, menus and boxes show and nothing is said
//    on standard error;
//  - Qt's own messages, still said while its libraries unload after the
//    program's end, reach standard error and the exit code stays 0;
//  - a saved placement whose title bar lies above the screen opens where the
//    title bar can be reached, and a window the screen shrinks away from
//    comes back within reach.
//
// Usage: ending_e2e BRAMBLES FILE_FAULTS under run-under-xvfb (1024 x 768);
// FILE_FAULTS is the fault injector library (tests/support/e2e).
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/wait.h"
#include "e2e/xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kwt::e2e;

std::string programPath;
std::string faultsPath;
const Arguments arguments{{"BRAMBLES", &programPath}, {"FILE_FAULTS", &faultsPath}};

const char kIni[] = "BRAMBLES.INI";

// What the directory holds before the program starts: a section of another
// origin, the program's own sections with a key the save drops and an old
// version, and a section every exit removes.
const std::string kOldFile =
    "[Keep]\r\nx=1\r\n"
    "[Configuration]\r\nFlags=0\r\nSpeed=90\r\nColors=2\r\nExtra=7\r\nWindow=0 1 -1 -1 -1 -1 100 80 740 560\r\n"
    "[Version]\r\nVersion=1\r\n"
    "[Module]\r\na=b\r\n";

// The file as every exit leaves it today, from the old one.
const std::string kNewFile =
    "[Keep]\r\nx=1\r\n"
    "[Configuration]\r\nFlags=0\r\nSpeed=90\r\nColors=2\r\nWindow=0 1 -1 -1 -1 -1 100 80 740 560\r\n"
    "[Version]\r\nVersion=218169600\r\n";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Entries(const std::string& directory)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Asks the window manager to activate the window until it is the active one
// and has the keyboard, as a player sees it before typing (a request at the
// wrong moment may pass unheeded).
::testing::AssertionResult Activate(const std::string& window)
{
    return WaitUntil("window " + window + " active", [&] {
        kwt::e2e::Run("xdotool windowactivate " + window + " 2>/dev/null");
        return ActiveWindow() == window && KeyboardWindow() == window;
    });
}

// A quiet start: Qt's own notes about the session stay off standard error.
std::vector<std::string> QuietEnvironment(const std::string& runtime)
{
    return {"XDG_RUNTIME_DIR=" + runtime};
}

class EndingInX : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwt-ending-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        scratch = pattern;
        runtime = scratch + "/runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    }
    void TearDown() override
    {
        if (HasFailure()) printf("the screen at the end is in %s\n", SaveScreen("end").c_str());
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    // Starts the program in directory with the settings file text and
    // closes it as the player does (the window manager's Alt+F4), with the
    // fault injector set by faults ("KWT_FAULT_KILL_AT=3"); answers the log
    // of the changes it made.
    std::vector<std::string> RunAndClose(Program& program, const std::string& directory,
                                         const std::vector<std::string>& faults)
    {
        WriteAll(directory + "/" + kIni, kOldFile);
        const std::string log = scratch + "/changes.log";
        std::filesystem::remove(log);
        Launch launch;
        launch.directory = directory;
        launch.environment = QuietEnvironment(runtime);
        launch.environment.push_back("LD_PRELOAD=" + faultsPath);
        launch.environment.push_back("KWT_FAULT_DIR=" + directory);
        launch.environment.push_back("KWT_FAULT_LOG=" + log);
        launch.environment.insert(launch.environment.end(), faults.begin(), faults.end());
        EXPECT_TRUE(program.Start(programPath, launch));
        std::string frame;
        EXPECT_TRUE(program.WaitForWindowOfClass(&frame));
        kwt::e2e::Run("xdotool windowactivate --sync " + frame + " key alt+F4");
        EXPECT_TRUE(program.WaitForExit());
        return LinesOf(ReadAll(log));
    }

    std::string scratch;
    std::string runtime;
};

// The changes of one whole exit save, as the injector logs them, and the
// file it leaves: today's final file.
TEST_F(EndingInX, ExitSaveLeavesTodaysFile)
{
    Program program;
    const std::string directory = program.MakeDirectory();
    const std::vector<std::string> changes = RunAndClose(program, directory, {});
    EXPECT_EQ(0, program.ExitCode());
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(kNewFile, ReadAll(directory + "/" + kIni));
    EXPECT_EQ(kIni, Joined(Entries(directory)));
}

// Killed before each change in turn: the file is the old one or the new one,
// and nothing else is left, but for a name given to the new file just
// before it would have replaced the old one, which the next start removes.
TEST_F(EndingInX, ExitSaveKilledAtEachChangeLeavesOldOrNewWhole)
{
    Program reference;
    const std::string referenceDirectory = reference.MakeDirectory();
    const size_t count = RunAndClose(reference, referenceDirectory, {}).size();
    ASSERT_GT(count, 0u);
    for (size_t at = 1; at <= count; ++at) {
        SCOPED_TRACE("killed before change " + std::to_string(at) + " of " + std::to_string(count));
        Program program;
        const std::string directory = program.MakeDirectory();
        const std::vector<std::string> changes =
            RunAndClose(program, directory, {"KWT_FAULT_KILL_AT=" + std::to_string(at)});
        ASSERT_EQ(SIGKILL, program.EndingSignal()) << "exit code " << program.ExitCode();
        const std::string file = ReadAll(directory + "/" + kIni);
        EXPECT_TRUE(file == kOldFile || file == kNewFile) << "the settings file:\n" << file;
        const bool named = changes.size() >= 2 && changes.back().find(" rename") != std::string::npos &&
                           changes[changes.size() - 2].find(" link") != std::string::npos;
        const std::vector<std::string> left = Entries(directory);
        if (!named) {
            EXPECT_EQ(kIni, Joined(left)) << "the last changes: " << Joined(changes);
            continue;
        }
        // The next start looks at the file and removes what the kill left.
        Program next;
        Launch launch;
        launch.directory = directory;
        launch.environment = QuietEnvironment(runtime);
        ASSERT_TRUE(next.Start(programPath, launch));
        std::string frame;
        ASSERT_TRUE(next.WaitForWindowOfClass(&frame));
        EXPECT_EQ(kIni, Joined(Entries(directory))) << "left by the kill: " << Joined(left);
    }
}

// A full disk from each write of file data on: the program ends as always,
// the file is the old one or the new one, and nothing else is left.
TEST_F(EndingInX, ExitSaveOnAFullDiskLeavesOldOrNewWhole)
{
    Program reference;
    const std::string referenceDirectory = reference.MakeDirectory();
    size_t writes = 0;
    for (const std::string& change : RunAndClose(reference, referenceDirectory, {}))
        if (change.find("write") != std::string::npos) ++writes;
    ASSERT_GT(writes, 0u);
    for (size_t from = 1; from <= writes; ++from) {
        SCOPED_TRACE("the disk full from write " + std::to_string(from) + " of " + std::to_string(writes));
        Program program;
        const std::string directory = program.MakeDirectory();
        RunAndClose(program, directory, {"KWT_FAULT_FULL_FROM=" + std::to_string(from)});
        EXPECT_EQ(0, program.ExitCode());
        const std::string file = ReadAll(directory + "/" + kIni);
        EXPECT_TRUE(file == kOldFile || file == kNewFile) << "the settings file:\n" << file;
        EXPECT_EQ(kIni, Joined(Entries(directory)));
    }
}

// Two programs in one directory, each with settings of its own, ended at the
// same moment (the system's SIGTERM, which saves as closing does): the file
// holds one of the two saves whole, twenty times over.
TEST_F(EndingInX, TwoProgramsEndedTogetherLeaveOneSaveWhole)
{
    auto fileOf = [](int speed, int colours, const std::string& window, const std::string& version) {
        return "[Keep]\r\nx=1\r\n[Configuration]\r\nFlags=0\r\nSpeed=" + std::to_string(speed) +
               "\r\nColors=" + std::to_string(colours) + "\r\nWindow=0 1 -1 -1 -1 -1 " + window +
               "\r\n[Version]\r\nVersion=" + version + "\r\n";
    };
    const std::string first = fileOf(60, 1, "40 40 540 440", "1");
    const std::string second = fileOf(150, 3, "400 200 900 640", "1");
    const std::string savedFirst = fileOf(60, 1, "40 40 540 440", "218169600");
    const std::string savedSecond = fileOf(150, 3, "400 200 900 640", "218169600");
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Program a, b;
        const std::string directory = a.MakeDirectory();
        const std::string path = directory + "/" + kIni;
        Launch launch;
        launch.directory = directory;
        launch.environment = QuietEnvironment(runtime);
        // Each reads its settings at its start: the second starts once the
        // first shows, from a file of its own.
        WriteAll(path, first);
        ASSERT_TRUE(a.Start(programPath, launch));
        std::string frameA, frameB;
        ASSERT_TRUE(a.WaitForWindowOfClass(&frameA));
        WriteAll(path, second);
        ASSERT_TRUE(b.Start(programPath, launch));
        ASSERT_TRUE(WaitUntil("the second frame", [&] { return VisibleWindowsOfClass("KWTFrame").size() == 2; }));
        kill(a.Pid(), SIGTERM);
        kill(b.Pid(), SIGTERM);
        ASSERT_TRUE(a.WaitForExit());
        ASSERT_TRUE(b.WaitForExit());
        EXPECT_EQ(0, a.ExitCode());
        EXPECT_EQ(0, b.ExitCode());
        const std::string file = ReadAll(path);
        EXPECT_TRUE(file == savedFirst || file == savedSecond) << "the settings file:\n" << file;
        EXPECT_EQ(kIni, Joined(Entries(directory)));
    }
}

// The X server killed while the program runs, after a menu was opened: what
// is open then is the row's.
struct DisplayLossRow {
    const char* name;
    const char* keys;      // what the player did before the server went
    const char* waitFor;   // the title of a window that then shows, or ""
    bool menuLeftOpen;
};

class DisplayLoss : public EndingInX, public ::testing::WithParamInterface<DisplayLossRow> {};

TEST_P(DisplayLoss, EndsInOrderWithExitCodeOneAndTheSettingsSaved)
{
    const DisplayLossRow& row = GetParam();
    XServer server;
    ASSERT_TRUE(server.Start());
    DisplayInUse here(server.Display());
    Program program;
    const std::string directory = program.MakeDirectory();
    WriteAll(directory + "/" + kIni, kOldFile);
    const std::string output = scratch + "/output";
    Launch launch;
    launch.environment = QuietEnvironment(runtime);
    launch.environment.push_back("DISPLAY=" + server.Display());
    launch.directory = directory;
    launch.output = output;
    ASSERT_TRUE(program.Start(programPath, launch));
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    ASSERT_TRUE(Activate(frame));
    // A menu opened and closed again, then the row's own steps.
    Keys("alt+g");
    ASSERT_TRUE(WaitUntil("the Game menu", [&] { return program.MenuOpen(); }));
    Keys("Escape Escape");
    ASSERT_TRUE(WaitUntil("the menu closed", [&] { return !program.MenuOpen(); }));
    if (*row.keys) Keys(row.keys);
    if (*row.waitFor) {
        ASSERT_TRUE(program.WaitForWindow(row.waitFor, nullptr, frame));
    }
    if (row.menuLeftOpen) {
        ASSERT_TRUE(WaitUntil("the menu open", [&] { return program.MenuOpen(); }));
    }

    server.Kill();
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(0, program.EndingSignal()) << "the program crashed";
    EXPECT_EQ(1, program.ExitCode());
    const std::vector<std::string> said = LinesOf(ReadAll(output));
    ASSERT_EQ(1u, said.size()) << "standard error:\n" << ReadAll(output);
    EXPECT_NE(std::string::npos, said.front().find(server.Display())) << said.front();
    const std::string file = ReadAll(directory + "/" + kIni);
    EXPECT_EQ(kNewFile, file) << "the settings were not saved";
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayLoss,
                         ::testing::Values(DisplayLossRow{"NothingOpen", "", "", false},
                                           DisplayLossRow{"MenuOpen", "alt+h", "", true},
                                           DisplayLossRow{"AboutOpen", "alt+h a", "About Kestrel's Brambles Solitaire", false},
                                           DisplayLossRow{"OptionsOpen", "alt+g o", "Brambles Solitaire Options",
                                                          false},
                                           DisplayLossRow{"QuitQuestion", "alt+g n alt+F4", "Brambles Solitaire",
                                                          false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The quit question loses the activation and gets it back; the first Tab
// then moves the focus from Yes to No, so that Space answers No and the
// game goes on. Also when the program is busy while the box regains the
// activation and the Tab is pressed, and sees both at once.
struct RefocusRow {
    const char* name;
    const char* windowManager;
    bool restartManager;   // the window manager restarted, else another window activated
    bool busy;             // the program stopped from before the reactivation until after the Tab
};

class QuitQuestionFocus : public EndingInX, public ::testing::WithParamInterface<RefocusRow> {};

TEST_P(QuitQuestionFocus, TabAfterReactivationMovesToNo)
{
    const RefocusRow& row = GetParam();
    XServer server;
    ASSERT_TRUE(server.Start(row.windowManager));
    DisplayInUse here(server.Display());
    Program program, other;
    Launch launch;
    launch.environment = QuietEnvironment(runtime);
    launch.environment.push_back("DISPLAY=" + server.Display());
    ASSERT_TRUE(program.Start(programPath, launch));
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    ASSERT_TRUE(Activate(frame));
    Keys("alt+g n");   // a game on the table, so that closing asks
    Keys("alt+F4");
    std::string box;
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire", &box, frame));
    ASSERT_TRUE(WaitUntil("the question active", [&] { return ActiveWindow() == box; }));

    if (row.restartManager) {
        ASSERT_TRUE(server.RestartWindowManager());
    } else {
        Launch elsewhere = launch;
        elsewhere.arguments = {"-geometry", "+700+600", "another window"};
        ASSERT_TRUE(other.Start("/usr/bin/xmessage", elsewhere));
        std::string otherWindow;
        ASSERT_TRUE(WaitUntil("another window", [&] {
            otherWindow = kwt::e2e::Run("xdotool search --onlyvisible --classname '^xmessage$' 2>/dev/null | head -n 1");
            return !otherWindow.empty();
        }));
        ASSERT_TRUE(Activate(otherWindow));
    }
    if (row.busy) {
        ASSERT_TRUE(program.Signal(SIGSTOP));
    }
    ASSERT_TRUE(Activate(box));
    Keys("Tab");
    if (row.busy) {
        ASSERT_TRUE(program.Signal(SIGCONT));
    }
    Keys("space");
    ASSERT_TRUE(program.WaitForNoWindow("Brambles Solitaire", frame));
    EXPECT_TRUE(program.Running()) << "Space answered Yes: the first Tab was lost";
}

INSTANTIATE_TEST_SUITE_P(Rows, QuitQuestionFocus,
                         ::testing::Values(RefocusRow{"OpenboxOtherWindow", "openbox", false, false},
                                           RefocusRow{"OpenboxRestarted", "openbox", true, false},
                                           RefocusRow{"OpenboxOtherWindowProgramBusy", "openbox", false, true},
                                           RefocusRow{"OpenboxRestartedProgramBusy", "openbox", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A saved normal rectangle with the title bar above the screen: the frame
// opens with its size and its title bar on the screen, three starts over.
TEST_F(EndingInX, PlacementWithTheTitleBarAboveTheScreenOpensWithinReach)
{
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Program program;
        const std::string directory = program.MakeDirectory();
        WriteAll(directory + "/" + kIni, "[Configuration]\r\nWindow=0 1 -1 -1 -1 -1 -500 -300 140 180\r\n");
        Launch launch;
        launch.directory = directory;
        launch.environment = QuietEnvironment(runtime);
        ASSERT_TRUE(program.Start(programPath, launch));
        std::string frame;
        ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
        Rect client;
        ASSERT_TRUE(WaitUntil("the frame placed", [&] { return WindowRect(frame, &client) && client.width > 0; }));
        // The caption above the client area is on the screen, so the window
        // manager's title bar is within reach.
        EXPECT_GE(client.x, 0);
        EXPECT_GT(client.y, 0);
        EXPECT_GE(client.width, 600) << "the saved size is kept where it fits";
        program.Signal(SIGTERM);
        ASSERT_TRUE(program.WaitForExit());
    }
}

// The screen shrinks from 1600 x 1200 to 1024 x 768 (its monitor redefined,
// as a desktop does when a display goes) under a normal frame near its
// lower right corner: the frame moves within reach, keeping its size, and
// is saved there.
TEST_F(EndingInX, AFrameTheScreenShrinksAwayFromComesBackWithinReach)
{
    XServer server;
    ASSERT_TRUE(server.Start("openbox", "1600x1200x24"));
    DisplayInUse here(server.Display());
    Program program;
    const std::string directory = program.MakeDirectory();
    WriteAll(directory + "/" + kIni, "[Configuration]\r\nWindow=0 1 -1 -1 -1 -1 900 700 1500 1150\r\n");
    Launch launch;
    launch.directory = directory;
    launch.environment = QuietEnvironment(runtime);
    launch.environment.push_back("DISPLAY=" + server.Display());
    ASSERT_TRUE(program.Start(programPath, launch));
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    Rect client;
    ASSERT_TRUE(WaitUntil("the frame at its saved place", [&] { return WindowRect(frame, &client) && client.x >= 900; }));
    ASSERT_FALSE(Maximized(frame));
    const int width = client.width;
    kwt::e2e::Run("xrandr --setmonitor small 1024/270x768/200+0+0 screen");
    EXPECT_TRUE(WaitUntil("the frame within the smaller screen", [&] {
        return WindowRect(frame, &client) && client.x >= 0 && client.x + client.width <= 1024 && client.y > 0 &&
               client.y < 768 - 20;
    }));
    EXPECT_EQ(width, client.width) << "the size is kept where it fits";
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForExit());
    const std::string saved = ReadAll(directory + "/" + kIni);
    int fields[10] = {};
    const size_t at = saved.find("Window=");
    ASSERT_NE(std::string::npos, at) << saved;
    ASSERT_EQ(10, sscanf(saved.c_str() + at, "Window=%d %d %d %d %d %d %d %d %d %d", &fields[0], &fields[1], &fields[2],
                         &fields[3], &fields[4], &fields[5], &fields[6], &fields[7], &fields[8], &fields[9]));
    EXPECT_LE(fields[8], 1024) << saved;
    EXPECT_LE(fields[7], 768 - 20) << saved;
}

// No font at all (fontconfig given an empty folder): the menus, the about
// box, the options dialog and the quit question show, the program ends as
// always, and nothing is said on standard error.
TEST_F(EndingInX, WithoutAnyFontNothingIsSaidOnStandardError)
{
    const std::string fonts = scratch + "/no-fonts";
    std::filesystem::create_directories(fonts + "/empty");
    WriteAll(fonts + "/fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts + "/empty</dir><cachedir>" +
                                        fonts + "/cache</cachedir></fontconfig>\n");
    Program program;
    const std::string output = scratch + "/output";
    Launch launch;
    launch.environment = QuietEnvironment(runtime);
    launch.environment.push_back("FONTCONFIG_FILE=" + fonts + "/fonts.conf");
    launch.output = output;
    ASSERT_TRUE(program.Start(programPath, launch));
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    ASSERT_TRUE(Activate(frame));
    ASSERT_TRUE(program.ChooseFromMenu("alt+h", "a"));
    ASSERT_TRUE(program.WaitForWindow("About Kestrel's Brambles Solitaire", nullptr, frame));
    Keys("Return");
    ASSERT_TRUE(program.WaitForNoWindow("About Kestrel's Brambles Solitaire", frame));
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "o"));
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire Options", nullptr, frame));
    Keys("Escape");
    ASSERT_TRUE(program.WaitForNoWindow("Brambles Solitaire Options", frame));
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "n"));
    Keys("alt+F4");
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire", nullptr, frame));
    Keys("Return");
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(0, program.ExitCode());
    EXPECT_EQ("", ReadAll(output));
}

// Qt's plugin loader, asked to tell what it does, speaks until its last
// library has unloaded, after the application object has gone.
TEST_F(EndingInX, QtMessagesAfterTheEndStillReachStandardError)
{
    Program program;
    const std::string output = scratch + "/output";
    Launch launch;
    launch.environment = QuietEnvironment(runtime);
    launch.environment.push_back("QT_DEBUG_PLUGINS=1");
    launch.output = output;
    ASSERT_TRUE(program.Start(programPath, launch));
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    kwt::e2e::Run("xdotool windowactivate --sync " + frame + " key alt+F4");
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(0, program.ExitCode());
    EXPECT_NE(std::string::npos, ReadAll(output).find("qt.core.plugin")) << "Qt said nothing of its plugins";
}

}   // namespace
