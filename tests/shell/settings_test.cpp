// The settings file: the path, the saved placement, the options and what an
// exit leaves in the file.
#include "program.h"

#include "engine/cards.h"
#include "shell/game.h"
#include "shell/version.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// Tests the settings file from the single functions up to whole runs of the program. The first
// tests call the path, load, save and version functions directly on files in a scratch directory;
// the SettingsRun tests start the program, change the window or the table, exit, and compare the
// file left behind. The path is built from the current directory at the moment of the call, so
// each test must be in the right directory before it asks for the path or starts the program. The
// options pass through the global table, which the tests fill beforehand.
std::string SettingsPath()
{
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    return path;
}

// ---- The path ----

TEST(SettingsPath, IsTheFileNameInTheCurrentDirectory)
{
    ScratchDirectory directory;
    EXPECT_EQ(directory.Path() + "\\" + SettingsFileName, SettingsPath());
}

TEST(SettingsPath, AnyLengthOfDirectoryWorks)
{
    ScratchDirectory directory;
    std::string deep = directory.MakeSubdirectories(12, "a-folder-name-of-twenty");  // well over 128 characters
    ASSERT_GT(deep.size(), 200u);
    // The directory is changed first, because the path is built from wherever the process is now.
    ChangeDirectory(deep);
    std::string path = SettingsPath();
    EXPECT_EQ(deep + "\\" + SettingsFileName, path);

    // A write and a read back show that the long path also works as a file name, not just as a
    // string.
    WritePrivateProfileStringA("Configuration", "Speed", "77", path.c_str());
    EXPECT_EQ("[Configuration]\nSpeed=77\n", SavedText(deep + "/" + SettingsFileName));
}

// ---- The saved placement ----

struct PlacementCase {
    const char* value;  // "Window" as the file holds it; NULL: no key
    bool usable;
    WINDOWPLACEMENT expected;  // the fields when usable (length aside)
};

// The arguments follow the order of the ten numbers in the file. The length is not among them and
// is filled in here.
WINDOWPLACEMENT Placement(UINT flags, UINT show, LONG minX, LONG minY, LONG maxX, LONG maxY, LONG left, LONG top,
                          LONG right, LONG bottom)
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    placement.flags = flags;
    placement.showCmd = show;
    placement.ptMinPosition = {minX, minY};
    placement.ptMaxPosition = {maxX, maxY};
    placement.rcNormalPosition = {left, top, right, bottom};
    return placement;
}

// This has to stand above the table of cases, which copies it: objects in one file are initialized
// from top to bottom.
const WINDOWPLACEMENT kNormal = Placement(0, 1, -1, -1, -1, -1, 40, 30, 440, 330);

// Rows marked usable must load field by field; the others must be refused as a whole. A rectangle
// that lies partly on the screen, such as -300 -200 100 100, is still accepted. In the last row
// the width is 2147483647 + 2147483648 = 4294967295, so a size check done in int would overflow.
const PlacementCase kPlacementCases[] = {
    {"0 1 -1 -1 -1 -1 40 30 440 330", true, kNormal},
    {"2 3 -32000 -32000 -4 -4 10 20 310 220", true, Placement(2, 3, -32000, -32000, -4, -4, 10, 20, 310, 220)},
    {"0 2 -1 -1 -1 -1 40 30 440 330", true, Placement(0, 2, -1, -1, -1, -1, 40, 30, 440, 330)},
    {"\t0  1\t-1 -1 -1 -1 +40 30 440 330", true, kNormal},             // blanks, tabs and a plus sign
    {"0 1 -1 -1 -1 -1 40 30 440 330 99", true, kNormal},               // eleven numbers: the first ten
    {"0 1 -1 -1 -1 -1 40 30 440 330 and more", true, kNormal},         // anything after the tenth is ignored
    {"0 1 -1 -1 -1 -1 40 30 440", false, {}},                          // nine numbers
    {"", false, {}},
    {NULL, false, {}},
    {"0 1 -1 -1 -1 -1 40 x 440 330", false, {}},                       // a field that is not a number
    {"0 1 -1 -1 -1 -1 40 30x 440 330", false, {}},
    {"0 1 -1 -1 -1 -1 40 - 440 330", false, {}},
    {"0 1 -1 -1 -1 -1 40 30 440 99999999999", false, {}},              // does not fit a LONG
    {"0 0 -1 -1 -1 -1 40 30 440 330", false, {}},                      // hidden
    {"0 12 -1 -1 -1 -1 40 30 440 330", false, {}},                     // no such show state
    {"0 1 -1 -1 -1 -1 40 30 40 330", false, {}},                       // empty normal rectangle
    {"0 1 -1 -1 -1 -1 440 30 40 330", false, {}},
    {"0 1 -1 -1 -1 -1 5000 5000 5400 5300", false, {}},                // off every screen
    {"0 1 -1 -1 -1 -1 -900 -900 -500 -600", false, {}},
    {"0 1 -1 -1 -1 -1 -300 -200 100 100", true, Placement(0, 1, -1, -1, -1, -1, -300, -200, 100, 100)},  // partly on it
    {"0 1 -1 -1 -1 -1 0 0 100000 100000", false, {}},                  // larger than any window
    {"0 1 -1 -1 -1 -1 0 0 60000 600", false, {}},
    {"0 1 -1 -1 -1 -1 0 0 600 60000", false, {}},
    {"0 1 -1 -1 -1 -1 -2147483648 -2147483648 2147483647 2147483647", false, {}},  // the size overflows an int
};

TEST(LoadWindowPlacement, ReadsTenNumbersAndRejectsUnusableRecords)
{
    ScratchDirectory directory;
    std::string path = SettingsPath();
    for (const PlacementCase& c : kPlacementCases) {
        // A NULL key removes the whole section, so no record from the case before is left for the
        // case without a key.
        WritePrivateProfileStringA("Configuration", NULL, NULL, path.c_str());
        if (c.value) WritePrivateProfileStringA("Configuration", "Window", c.value, path.c_str());
        WINDOWPLACEMENT placement;
        // The record starts as garbage, so a length of 0 or any right field must have been stored
        // by the call and cannot be left over.
        memset(&placement, 0x55, sizeof placement);
        LoadWindowPlacement(path.c_str(), &placement);
        SCOPED_TRACE(c.value ? c.value : "(no key)");
        if (!c.usable) {
            // A length of 0 is the sign of an unusable record. The other fields are then not
            // looked at.
            EXPECT_EQ(0u, placement.length);
            continue;
        }
        // The structure is 44 bytes: three 4-byte numbers, two points of 8 bytes and a rectangle
        // of 16.
        EXPECT_EQ(44u, placement.length);
        EXPECT_EQ(c.expected.flags, placement.flags);
        EXPECT_EQ(c.expected.showCmd, placement.showCmd);
        EXPECT_EQ(c.expected.ptMinPosition.x, placement.ptMinPosition.x);
        EXPECT_EQ(c.expected.ptMinPosition.y, placement.ptMinPosition.y);
        EXPECT_EQ(c.expected.ptMaxPosition.x, placement.ptMaxPosition.x);
        EXPECT_EQ(c.expected.ptMaxPosition.y, placement.ptMaxPosition.y);
        EXPECT_EQ(c.expected.rcNormalPosition.left, placement.rcNormalPosition.left);
        EXPECT_EQ(c.expected.rcNormalPosition.top, placement.rcNormalPosition.top);
        EXPECT_EQ(c.expected.rcNormalPosition.right, placement.rcNormalPosition.right);
        EXPECT_EQ(c.expected.rcNormalPosition.bottom, placement.rcNormalPosition.bottom);
    }
}

TEST(LoadWindowPlacement, NoRecordGivenDoesNothing)
{
    // A usable record in the file, so that there is something to store.
    ScratchDirectory directory;
    std::string path = SettingsPath();
    WritePrivateProfileStringA("Configuration", "Window", "0 1 -1 -1 -1 -1 40 30 440 330", path.c_str());
    const std::string before = SettingsFileText();
    ASSERT_NE("", before);

    LoadWindowPlacement(path.c_str(), NULL);  // returns: a store through the null record would end the program
    EXPECT_EQ(before, SettingsFileText()) << "the file is only read";
    WINDOWPLACEMENT placement = {};
    // Loading the same file into a real record shows that the NULL call had something to store, so
    // its quiet return was not just the result of an empty file.
    LoadWindowPlacement(path.c_str(), &placement);
    EXPECT_EQ(sizeof placement, placement.length) << "the record in the file is usable";
}

// ---- The options ----

struct OptionsCase {
    const char* file;
    int flags, speed, colours;
};

// Where a row expects 9, 150 or 2, the value was in the table before the load and no key replaced
// it. Speeds are pulled into 50 to 200, so 49 becomes 50 and 201 becomes 200, while the flags and
// colours are not limited.
const OptionsCase kOptionsCases[] = {
    {"[Configuration]\nFlags=5\nSpeed=120\nColors=3\n", 5, 120, 3},
    {"[Configuration]\nSpeed=50\n", 9, 50, 2},      // missing keys keep the table's values
    {"[Configuration]\nSpeed=200\n", 9, 200, 2},
    {"[Configuration]\nSpeed=49\n", 9, 50, 2},      // below the dialog's range
    {"[Configuration]\nSpeed=0\n", 9, 50, 2},       // no card would ever arrive
    {"[Configuration]\nSpeed=-7\n", 9, 50, 2},
    {"[Configuration]\nSpeed=201\n", 9, 200, 2},
    {"[Configuration]\nSpeed=100000\n", 9, 200, 2},
    {"[Configuration]\nColors=11\n", 9, 150, 11},   // taken as read; applying it changes nothing
    {"[Configuration]\nColors=-1\n", 9, 150, -1},
    {"", 9, 150, 2},
};

TEST(LoadSettings, ReadsTheOptionsAndKeepsTheSpeedInRange)
{
    ScratchDirectory directory;
    for (const OptionsCase& c : kOptionsCases) {
        WriteFile(directory.Path() + "/" + SettingsFileName, c.file);
        // The table is reset for each case, with values that differ from the ones the file rows
        // set, so that a kept value can be told from a loaded one.
        table.optionFlags = 9;
        table.speed = 150;
        table.colourScheme = 2;
        LoadSettings(SettingsPath().c_str());
        SCOPED_TRACE(c.file);
        EXPECT_EQ((DWORD)c.flags, table.optionFlags);
        EXPECT_EQ(c.speed, table.speed);
        EXPECT_EQ(c.colours, table.colourScheme);
    }
}

// ---- Saving ----

TEST(SaveSettings, RewritesConfigurationAndVersionAndKeepsOtherSections)
{
    ScratchDirectory directory;
    // The old sections hold keys that saving does not write, Old and Build, and a stale Window, to
    // show that both sections are replaced and not merged.
    WriteFile(directory.Path() + "/" + SettingsFileName,
              "; the player's notes\n"
              "[Configuration]\nOld=1\nSpeed=90\nWindow=1 2 3\n"
              "[Scores]\nBest=12\n"
              "[Version]\nVersion=1\nBuild=77\n"
              "[Tail]\nKey=value\n");
    table.optionFlags = 4;
    table.speed = 123;
    table.colourScheme = 7;
    // No window is given, so no Window key is written and the old one disappears with its section.
    SaveSettings(SettingsPath().c_str(), NULL);
    // The rewritten sections move to the end of the file, behind the comment and the sections that
    // were left alone. The version is 0x0D010100 in decimal, 218169600.
    EXPECT_EQ("; the player's notes\n"
              "[Scores]\nBest=12\n"
              "[Tail]\nKey=value\n"
              "[Configuration]\nFlags=4\nSpeed=123\nColors=7\n"
              "[Version]\nVersion=218169600\n",
              SavedText(directory.Path() + "/" + SettingsFileName));
}

TEST(WriteVersion, StoresEachProgramsWordInDecimalAsTheOnlyKey)
{
    // The last word has its top bit set: it must be written as unsigned, since a signed conversion
    // would give -1.
    struct { DWORD word; const char* text; } const programs[] = {
        {0x0D010100, "[Version]\nVersion=218169600\n"},  // brambles
        {0x07010100, "[Version]\nVersion=117506304\n"},  // oldharbor
        {0x09010100, "[Version]\nVersion=151060736\n"},  // lantern
        {0xFFFFFFFF, "[Version]\nVersion=4294967295\n"},
    };
    ScratchDirectory directory;
    for (const auto& program : programs) {
        // The file starts with a second key, Other, which must be gone after the write.
        WriteFile(directory.Path() + "/" + SettingsFileName, "[Version]\nVersion=3\nOther=4\n");
        WriteVersion(SettingsPath().c_str(), program.word);
        EXPECT_EQ(program.text, SavedText(directory.Path() + "/" + SettingsFileName));
    }
}

// ---- Through a whole run ----

class SettingsRun : public ::testing::Test {
protected:
    void SetUp() override { ResetTestGame(); }
    void TearDown() override { StopTestProgram(); }
    ScratchDirectory directory;
};

// Writes the frame's placement as the ten numbers the file should hold, in the same order, for
// comparison after the exit. The frame must still exist when this is called.
std::string PlacementText(HWND frame)
{
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement needs the length set beforehand.
    placement.length = sizeof placement;
    EXPECT_TRUE(GetWindowPlacement(frame, &placement));
    char text[128];
    // Ten numbers of at most 11 characters, nine blanks and the ending zero come to 120, so the
    // buffer of 128 holds the widest values.
    snprintf(text, sizeof text, "%d %d %d %d %d %d %d %d %d %d", (int)placement.flags, (int)placement.showCmd,
             (int)placement.ptMinPosition.x, (int)placement.ptMinPosition.y, (int)placement.ptMaxPosition.x,
             (int)placement.ptMaxPosition.y, (int)placement.rcNormalPosition.left,
             (int)placement.rcNormalPosition.top, (int)placement.rcNormalPosition.right,
             (int)placement.rcNormalPosition.bottom);
    return text;
}

TEST_F(SettingsRun, AnExitRewritesConfigurationAndVersionAndRemovesModule)
{
    WriteFile(SettingsFileName,
              "[Configuration]\nColors=1\nExtra=gone\nSpeed=90\n"
              "[Module]\nState=3\n"
              "[Scores]\nBest=12\n");
    ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
    PumpUntilIdle();
    // The speed and scheme come from the file. It has no Flags key, so the flags stay at 0.
    EXPECT_EQ(90, table.speed);
    EXPECT_EQ(1, table.colourScheme);
    EXPECT_EQ(0u, table.optionFlags);
    // The window is restored before the move, so that the new rectangle becomes its normal
    // position.
    ShowWindow(Frame(), SW_RESTORE);
    MoveWindow(Frame(), 30, 40, 500, 380, TRUE);
    PumpUntilIdle();
    // The values now differ from those loaded, so the file can show them only if the exit saved
    // the table.
    table.speed = 140;
    table.colourScheme = 6;
    table.optionFlags = 2;
    // Taken before the exit, which destroys the frame.
    std::string placement = PlacementText(Frame());
    // SendMessage returns only when the command has been handled, so the frame can be checked
    // right after it.
    SendMessageA(Frame(), WM_COMMAND, CommandExit, 0);
    EXPECT_FALSE(IsWindow(Frame()));
    EXPECT_EQ("[Scores]\nBest=12\n"
              "[Configuration]\nFlags=2\nSpeed=140\nColors=6\nWindow=" + placement + "\n"
              "[Version]\nVersion=218169600\n",
              SettingsFileText());
    // The file stores edges, not sizes: left 30 and width 500 give right 530, top 40 and height
    // 380 give bottom 420.
    EXPECT_NE(std::string::npos, placement.find(" 30 40 530 420"));
}

TEST_F(SettingsRun, ExitingMinimizedReopensMinimized)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    ShowWindow(Frame(), SW_MINIMIZE);
    PumpUntilIdle();
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    // The second 2 is the minimized show state. The first is the flag that the window goes back to
    // maximized when it is restored.
    EXPECT_NE(std::string::npos, SettingsFileText().find("Window=2 2 ")) << SettingsFileText();
    // The first run is ended completely before the second starts; the teardown then stops the
    // second. Both share the scratch directory, so the file carries over.
    StopTestProgram();

    ResetTestGame();
    ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
    PumpUntilIdle();
    // The start asked for a normal window, so the minimized one can only come from the saved
    // record.
    EXPECT_TRUE(IsIconic(Frame()));
}

TEST_F(SettingsRun, StartingInAnotherDirectoryCreatesTheFileThere)
{
    std::string other = directory.MakeSubdirectories(1, "elsewhere");
    // This must come before the start for the settings path to point into the subdirectory.
    ChangeDirectory(other);
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    SendMessageA(Frame(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(FileExists(other + "/" + SettingsFileName));
    // The scratch directory itself must stay without a file, which shows that the directory at the
    // start decides.
    EXPECT_FALSE(FileExists(directory.Path() + "/" + SettingsFileName));
    // Goes back up, so that the fixture's teardown runs from the directory the test began in.
    ChangeDirectory(directory.Path());
}

}  // namespace
