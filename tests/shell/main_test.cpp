// Start-up: the first show, the saved placement, the exit code and a start
// that fails.
#include "program.h"

#include "engine/cards.h"
#include "engine/random.h"
#include "shell/main.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

namespace {

// The program is started inside the tests, after they have written the settings or set up the test
// game, since both take effect during the start.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override { ResetTestGame(); }
    void TearDown() override { StopTestProgram(); }
    ScratchDirectory directory;
};

RECT ClientRect(HWND window)
{
    RECT rect = {};
    GetClientRect(window, &rect);
    return rect;
}

// Turns the child's screen rectangle into its parent's client coordinates. The count of 2 makes
// MapWindowPoints treat the RECT as two points, top left and bottom right.
RECT WindowRectInParent(HWND child)
{
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(NULL, GetParent(child), (LPPOINT)&rect, 2);
    return rect;
}

void ExpectRect(const RECT& expected, const RECT& actual)
{
    EXPECT_EQ(expected.left, actual.left);
    EXPECT_EQ(expected.top, actual.top);
    EXPECT_EQ(expected.right, actual.right);
    EXPECT_EQ(expected.bottom, actual.bottom);
}

// Stores a placement for the next start, so it must be called before StartProgram. A full value
// has ten numbers in the order of WINDOWPLACEMENT after its length: flags, show command, minimized
// position, maximized position, and the normal rectangle as left, top, right, bottom.
void SaveWindow(const char* value)
{
    std::string path;
    BuildSettingsPath(SettingsFileName, path);
    WritePrivateProfileStringA("Configuration", "Window", value, path.c_str());
}

TEST_F(StartUp, FirstStartOpensMaximizedWithTheTableFillingTheClientArea)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    ASSERT_TRUE(IsWindow(Frame()));
    EXPECT_TRUE(IsWindowVisible(Frame()));
    EXPECT_TRUE(IsZoomed(Frame()));
    EXPECT_TRUE(IsWindowVisible(TableWindow()));
    EXPECT_EQ(Frame(), GetParent(TableWindow()));

    RECT frameClient = ClientRect(Frame());
    // The three comparisons belong together: the first proves the table's place in the frame, the
    // second that no border eats into it, the third that the engine's own copy of the rectangle
    // agrees.
    ExpectRect(frameClient, WindowRectInParent(TableWindow()));
    ExpectRect(frameClient, ClientRect(TableWindow()));
    ExpectRect(frameClient, table.clientRect);

    char caption[128] = "";
    GetWindowTextA(Frame(), caption, sizeof caption);
    EXPECT_STREQ("Kestrel's Test Patience", caption);
    EXPECT_EQ(TableWindow(), GetTableWindow());
}

TEST_F(StartUp, ClassesCarryTheirNamesStylesAndMenu)
{
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    char name[64] = "";
    GetClassNameA(Frame(), name, sizeof name);
    EXPECT_STREQ("KWTFrame", name);
    GetClassNameA(TableWindow(), name, sizeof name);
    EXPECT_STREQ("KWTChild", name);
    // The two class styles differ by 0x0008, which is CS_DBLCLKS.
    EXPECT_EQ(0x1003u, ClassStyle(Frame()));
    EXPECT_EQ(0x100Bu, ClassStyle(TableWindow()));  // only the table gets double-clicks

    DWORD frameStyle = (DWORD)GetWindowLongPtrA(Frame(), GWL_STYLE);
    // WS_OVERLAPPEDWINDOW is several bits, so the masked value is compared with the whole; a mere
    // non-zero test would pass with one of them set.
    EXPECT_EQ((DWORD)WS_OVERLAPPEDWINDOW, frameStyle & WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(frameStyle & WS_CLIPCHILDREN);
    EXPECT_TRUE((DWORD)GetWindowLongPtrA(TableWindow(), GWL_STYLE) & WS_CHILD);

    HMENU menu = GetMenu(Frame());
    ASSERT_TRUE(menu != NULL);
    EXPECT_EQ(2, GetMenuItemCount(menu));
    char text[64] = "";
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Game", text);
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Help", text);
}

TEST_F(StartUp, SavedNormalPlacementIsApplied)
{
    SaveWindow("0 1 -1 -1 -1 -1 40 30 440 330");
    ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
    PumpUntilIdle();
    EXPECT_FALSE(IsZoomed(Frame()));
    EXPECT_FALSE(IsIconic(Frame()));
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement needs the length filled in before the call.
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(Frame(), &placement));
    EXPECT_EQ((UINT)SW_SHOWNORMAL, placement.showCmd);
    ExpectRect(RECT{40, 30, 440, 330}, placement.rcNormalPosition);
    ExpectRect(ClientRect(Frame()), WindowRectInParent(TableWindow()));
}

TEST_F(StartUp, SavedMaximizedPlacementOpensMaximizedAndRestoresToTheSavedRectangle)
{
    // The second number, 3, is SW_SHOWMAXIMIZED; the rectangle is the one the frame goes back to
    // on restoring, so it can be checked only after SW_RESTORE.
    SaveWindow("0 3 -1 -1 -1 -1 60 50 460 350");
    ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
    PumpUntilIdle();
    EXPECT_TRUE(IsZoomed(Frame()));
    ShowWindow(Frame(), SW_RESTORE);
    PumpUntilIdle();
    RECT rect = {};
    GetWindowRect(Frame(), &rect);
    ExpectRect(RECT{60, 50, 460, 350}, rect);
    ExpectRect(ClientRect(Frame()), ClientRect(TableWindow()));
}

TEST_F(StartUp, SavedMinimizedPlacementOpensMinimized)
{
    // The second number, 2, is SW_SHOWMINIMIZED.
    SaveWindow("0 2 -1 -1 -1 -1 40 30 440 330");
    ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
    PumpUntilIdle();
    EXPECT_TRUE(IsIconic(Frame()));
}

TEST_F(StartUp, StartMinimizedFromAShortcutWinsOverTheSavedPlacement)
{
    // The saved state says maximized and the start command minimized, so the result shows which of
    // them wins.
    SaveWindow("0 3 -1 -1 -1 -1 40 30 440 330");
    ASSERT_EQ(0, StartProgram(SW_SHOWMINNOACTIVE));
    PumpUntilIdle();
    EXPECT_TRUE(IsIconic(Frame()));
}

TEST_F(StartUp, NineNumbersCountAsNoPlacement)
{
    // The bottom edge is missing. The value is then dropped as a whole, not filled up, and the
    // frame opens maximized as on a first start.
    SaveWindow("0 1 -1 -1 -1 -1 40 30 440");
    ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
    PumpUntilIdle();
    EXPECT_TRUE(IsZoomed(Frame()));
}

TEST_F(StartUp, ElevenNumbersUseTheFirstTen)
{
    // Unlike a value that is too short, one that is too long stays usable: the trailing 7 is
    // ignored.
    SaveWindow("0 1 -1 -1 -1 -1 40 30 440 330 7");
    ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
    PumpUntilIdle();
    EXPECT_FALSE(IsZoomed(Frame()));
    RECT rect = {};
    GetWindowRect(Frame(), &rect);
    ExpectRect(RECT{40, 30, 440, 330}, rect);
}

TEST_F(StartUp, HiddenOrOffScreenPlacementCountsAsAbsent)
{
    // The first value has show command 0, SW_HIDE, which would leave the player without a window.
    // The second is a normal placement far to the right of and below the screen. Both must end in
    // the maximized first start.
    for (const char* value : {"0 0 -1 -1 -1 -1 40 30 440 330", "0 1 -1 -1 -1 -1 9000 9000 9400 9300"}) {
        SCOPED_TRACE(value);
        SaveWindow(value);
        ASSERT_EQ(0, StartProgram(SW_SHOWNORMAL));
        PumpUntilIdle();
        EXPECT_TRUE(IsWindowVisible(Frame()));
        EXPECT_TRUE(IsZoomed(Frame()));
        // Ends this round's program so that the next start reads the new value. TearDown calls it
        // once more after the last round, so it has to bear a second call.
        StopTestProgram();
    }
}

TEST(Caption, NamesTheTitleOrTheGame)
{
    // A zeroed AppInfo has a NULL title, for which the caption falls back on the name of the game.
    AppInfo info = {};
    char caption[CaptionCapacity];
    FormatCaption(info, caption, sizeof caption);
    EXPECT_STREQ("Kestrel's Test Patience", caption);
    info.title = "Other Game";
    FormatCaption(info, caption, sizeof caption);
    EXPECT_STREQ("Kestrel's Other Game", caption);
    std::string longTitle(300, 'x');
    info.title = longTitle.c_str();
    FormatCaption(info, caption, sizeof caption);
    // "Kestrel's " takes 10 characters, so 117 of the 300 x's fit.
    EXPECT_EQ(127u, strlen(caption));  // at most 127 characters
}

// One row of the show command table: the command given at the start, whether a placement was
// saved, and the command that should be used.
struct ShowCase {
    int given;
    bool saved;
    int expected;
};

// An ordinary command gives way to the saved state, or to maximized when nothing was saved:
// SW_SHOWNORMAL becomes SW_SHOWMINIMIZED with the placement below and SW_SHOWMAXIMIZED without it.
// The commands that minimize, maximize or hide are kept as given in both situations.
TEST(ShowCommand, FollowsTheTable)
{
    const ShowCase cases[] = {
        {SW_SHOWNORMAL, true, SW_SHOWMINIMIZED}, {SW_SHOWNOACTIVATE, true, SW_SHOWMINIMIZED},
        {SW_SHOW, true, SW_SHOWMINIMIZED},       {SW_SHOWNA, true, SW_SHOWMINIMIZED},
        {SW_RESTORE, true, SW_SHOWMINIMIZED},    {SW_SHOWDEFAULT, true, SW_SHOWMINIMIZED},
        {SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED}, {SW_SHOWNOACTIVATE, false, SW_SHOWMAXIMIZED},
        {SW_SHOW, false, SW_SHOWMAXIMIZED},      {SW_SHOWNA, false, SW_SHOWMAXIMIZED},
        {SW_RESTORE, false, SW_SHOWMAXIMIZED},   {SW_SHOWDEFAULT, false, SW_SHOWMAXIMIZED},
        {SW_SHOWMINIMIZED, true, SW_SHOWMINIMIZED}, {SW_SHOWMINIMIZED, false, SW_SHOWMINIMIZED},
        {SW_SHOWMAXIMIZED, true, SW_SHOWMAXIMIZED}, {SW_SHOWMAXIMIZED, false, SW_SHOWMAXIMIZED},
        {SW_SHOWMINNOACTIVE, true, SW_SHOWMINNOACTIVE}, {SW_MINIMIZE, false, SW_MINIMIZE},
        {SW_HIDE, false, SW_HIDE},
    };
    for (const ShowCase& c : cases) {
        WINDOWPLACEMENT placement = {};
        // A length of 0 marks the placement as not loaded. The show state is filled in all the
        // same, so the rows without a saved placement also prove that it is then ignored.
        placement.length = c.saved ? sizeof placement : 0;
        placement.showCmd = SW_SHOWMINIMIZED;  // the saved show state
        EXPECT_EQ(c.expected, ChooseShowCommand(c.given, placement)) << "given " << c.given << " saved " << c.saved;
    }
}

TEST_F(StartUp, ExitEndsTheProgramWithExitCodeZeroAndSavesTheSettings)
{
    // WinMain does not return until its message loop ends, so the exit has to be arranged
    // beforehand. Posting leaves the command in the queue until the start is over and the loop
    // runs; sending it would close the frame in the middle of GameCreate.
    testGame.onCreate = [] { PostMessageA(GetParent(GetTableWindow()), WM_COMMAND, CommandExit, 0); };
    int code = WinMain(GetModuleHandleA(NULL), NULL, (LPSTR) "ignored words", SW_SHOWDEFAULT);
    EXPECT_EQ(0, code);
    EXPECT_EQ(1, testGame.Count("GameConfirmQuit"));
    EXPECT_EQ(1, testGame.Count("GameDestroy"));
    EXPECT_FALSE(IsWindow(Frame()));
    EXPECT_NE(std::string::npos, SettingsFileText().find("Window=0 3 "));  // left maximized
}

// The first value the generator hands out once WinMain has seeded it (the
// test game draws none before), with KWT_DEAL_SEED set to the text or unset
// (NULL).
int FirstRandomValueAfterWinMain(const char* seedText)
{
    // The variable is removed for NULL, not just left alone, because the environment the tests run
    // in may already have it.
    if (seedText)
        setenv("KWT_DEAL_SEED", seedText, 1);
    else
        unsetenv("KWT_DEAL_SEED");
    int first = -1;
    // The value is drawn inside the creation callback, after seeding and before the exit.
    // Capturing first by reference works because WinMain returns while the variable is still
    // alive; -1 remains if the callback never ran.
    testGame.onCreate = [&first] {
        first = RandomValue();
        PostMessageA(GetParent(GetTableWindow()), WM_COMMAND, CommandExit, 0);
    };
    EXPECT_EQ(0, WinMain(GetModuleHandleA(NULL), NULL, (LPSTR) "", SW_SHOWDEFAULT));
    unsetenv("KWT_DEAL_SEED");
    StopProgram();  // the next start registers the classes again
    return first;
}

// Reseeds the one shared generator. The compiler may evaluate the two arguments of the EXPECT_EQ
// calls below in either order, which does no harm because both sides seed for themselves before
// drawing.
int FirstValueFrom(unsigned int seed)
{
    SeedRandom(seed);
    return RandomValue();
}

TEST_F(StartUp, DealSeedFromTheEnvironmentSeedsTheGeneratorInsteadOfTheClock)
{
    EXPECT_EQ(FirstValueFrom(12345), FirstRandomValueAfterWinMain("12345"));
    // Zero is a seed like any other and must not be taken for a missing one; 4294967295 below is
    // the largest that fits in 32 bits.
    EXPECT_EQ(FirstValueFrom(0), FirstRandomValueAfterWinMain("0"));
    EXPECT_EQ(FirstValueFrom(4294967295u), FirstRandomValueAfterWinMain("4294967295"));
}

TEST_F(StartUp, WithoutADealSeedThatIsANumberTheClockSeedsTheGenerator)
{
    // Unset, empty, no digits, digits with a tail, a negative number, and one more than the
    // largest 32-bit seed: none may be used in part, so "12x" does not count as 12.
    for (const char* text : {(const char*)nullptr, "", "seven", "12x", "-3", "4294967296"}) {
        SCOPED_TRACE(text ? text : "(unset)");
        const time_t before = time(nullptr);
        const int first = FirstRandomValueAfterWinMain(text);
        const time_t after = time(nullptr);
        bool fromClock = false;
        // The clock can move on while WinMain runs, so each second from before to after is tried
        // as the seed: with 1000 and 1002 those are 1000, 1001 and 1002.
        for (time_t t = before; t <= after && !fromClock; ++t) fromClock = first == FirstValueFrom((unsigned)t);
        EXPECT_TRUE(fromClock) << "the first value " << first << " does not follow from a seed between " << before
                               << " and " << after;
    }
}

// The settings file of the player, which a failed start must leave as it is.
const char kPlayersSettings[] = "[Configuration]\nFlags=1\nSpeed=77\nColors=4\nWindow=0 1 -1 -1 -1 -1 1 2 300 400\n"
                                "[Version]\nVersion=5\n[Module]\nKeep=me\n";

TEST_F(StartUp, MissingCardBitmapShowsNoWindowAndLeavesTheSettingsFile)
{
    WriteFile(SettingsFileName, kPlayersSettings);
    // A failed start also returns 0, so the exit code cannot tell it from a normal end; the checks
    // below do.
    EXPECT_EQ(0, WinMain(MissingCardInstance(), NULL, (LPSTR) "", SW_SHOWDEFAULT));
    EXPECT_EQ(0, testGame.Count("GameCreate"));
    EXPECT_EQ(0, testGame.Count("GameDestroy"));
    EXPECT_EQ(NULL, GetTableWindow());
    for (HWND window : TopLevelWindows()) EXPECT_FALSE(IsWindowVisible(window));
    // Compared as a whole, so that even a rewrite with the same values in another layout would
    // fail.
    EXPECT_EQ(kPlayersSettings, SettingsFileText());
}

TEST_F(StartUp, RefusingGameCreateShowsNoWindowAndLeavesTheSettingsFile)
{
    WriteFile(SettingsFileName, kPlayersSettings);
    // A non-zero result refuses the start. GameDestroy must then not be called, since it pairs
    // with a creation that succeeded.
    testGame.createResult = 1;
    EXPECT_EQ(0, WinMain(GetModuleHandleA(NULL), NULL, (LPSTR) "", SW_SHOWDEFAULT));
    EXPECT_EQ(1, testGame.Count("GameCreate"));
    EXPECT_EQ(0, testGame.Count("GameDestroy"));
    for (HWND window : TopLevelWindows()) EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(kPlayersSettings, SettingsFileText());
}

TEST_F(StartUp, RefusingGameInitAppCreatesNoWindow)
{
    testGame.initAppResult = 1;
    EXPECT_EQ(0, WinMain(GetModuleHandleA(NULL), NULL, (LPSTR) "", SW_SHOWDEFAULT));
    EXPECT_EQ(0, testGame.Count("GameCreate"));
    // The refusal comes before any window is made, so the list must be empty; in the two tests
    // above it is enough that the windows are not visible.
    EXPECT_TRUE(TopLevelWindows().empty());
}

}  // namespace

namespace {

struct MenuEntry {
    const char* text;  // NULL: a separator
    UINT id;
};

// Checks one popup of the menu bar entry by entry: title, number of items, then text, command id
// and enabled state. Items are addressed by position, as separators have no id of their own to
// look up.
void ExpectPopup(HMENU menu, int position, const char* title, const std::vector<MenuEntry>& entries)
{
    char text[64] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(title, text);
    HMENU popup = GetSubMenu(menu, position);
    ASSERT_TRUE(popup != NULL);
    // Fatal, because the loop below indexes the entries and the menu items with the same counter.
    ASSERT_EQ((int)entries.size(), GetMenuItemCount(popup));
    for (int i = 0; i < (int)entries.size(); ++i) {
        UINT state = GetMenuState(popup, i, MF_BYPOSITION);
        if (!entries[i].text) {
            EXPECT_TRUE(state & MF_SEPARATOR) << title << " item " << i;
            continue;
        }
        GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(entries[i].text, text);
        EXPECT_EQ(entries[i].id, GetMenuItemID(popup, i)) << entries[i].text;
        EXPECT_FALSE(state & (MF_GRAYED | MF_DISABLED)) << entries[i].text;
    }
}

const std::vector<MenuEntry> kHelpPopup = {{"&Search...", 101}, {"&Contents", 102}, {NULL, 0}, {"&About", 103}};

TEST(MenuResource, WithoutRestart)
{
    HMENU menu = LoadMenuA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(MenuResourceId));
    ASSERT_TRUE(menu != NULL);
    ASSERT_EQ(2, GetMenuItemCount(menu));
    ExpectPopup(menu, 0, "&Game",
                {{"&New", 104}, {"&Undo", 105}, {"&Options...", 106}, {"&Quit", 107}, {NULL, 0}, {"E&xit", 100}});
    ExpectPopup(menu, 1, "&Help", kHelpPopup);
    // A menu that belongs to no window is not freed with one, so the test destroys it.
    DestroyMenu(menu);
}

// Restart takes 105 here, which moves Undo, Options and Quit up by one from their ids in the menu
// without it. The help ids and 100 for Exit stay the same.
TEST(MenuResource, WithRestart)
{
    HMENU menu = LoadMenuA(RestartMenuInstance(), MAKEINTRESOURCEA(MenuResourceId));
    ASSERT_TRUE(menu != NULL);
    ASSERT_EQ(2, GetMenuItemCount(menu));
    ExpectPopup(menu, 0, "&Game",
                {{"&New", 104},
                 {"&Restart", 105},
                 {"&Undo", 106},
                 {"&Options...", 107},
                 {"&Quit", 108},
                 {NULL, 0},
                 {"E&xit", 100}});
    ExpectPopup(menu, 1, "&Help", kHelpPopup);
    DestroyMenu(menu);
}

}  // namespace
