// The options dialog, driven with the keyboard, the mouse and its messages.
#include "program.h"

#include "testing/controls.h"

#include "engine/cardshow.h"
#include "engine/cards.h"
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the modal options dialog of a running program and checks what it does to the global
// table. Each test sets table values, opens the dialog through Run, acts on its scroll bar or list
// inside the callback, and looks at the table once the dialog has closed. Until OK, changes live
// only in the controls. The closing command passed to Run is often the opposite of the one under
// test, so a key or posted command that failed to work would leave a different speed behind.
class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTestGame();
        ASSERT_EQ(0, StartProgram(SW_SHOWDEFAULT));
        PumpUntilIdle();
        tableWindow = TableWindow();
        // These are set after the start, because starting the program loads the settings into the
        // same fields. The tests count from this speed of 100 unless they set their own.
        table.speed = 100;
        table.colourScheme = 2;
    }
    void TearDown() override { StopTestProgram(); }

    // Opens the options dialog, runs action inside it and closes it with close.
    HWND Run(const std::function<void(HWND dialog)>& action, WPARAM close)
    {
        return RunModal([&] { ShowOptions(tableWindow); }, action, 0, close);
    }

    ScratchDirectory directory;
    HWND tableWindow = NULL;
};

HWND Bar(HWND dialog) { return GetDlgItem(dialog, OptionsSpeedBarId); }
HWND List(HWND dialog) { return GetDlgItem(dialog, OptionsSchemeListId); }
// This is the position held by the control, which can differ from table.speed while the dialog is
// open.
int Position(HWND dialog) { return GetScrollPos(Bar(dialog), SB_CTL); }

using kwt::testing::ScrollBarPart;

POINT Centre(const RECT& rect)
{
    // The right and bottom edges lie outside the rectangle, hence the - 1: a span from 0 to 10 has
    // its last pixel at 9 and gives 4.
    return POINT{(rect.left + rect.right - 1) / 2, (rect.top + rect.bottom - 1) / 2};
}

void ClickPart(HWND bar, ScrollBarPart part)
{
    // The rectangle is asked for anew on each click, since the thumb's movement changes the size
    // of the trough on either side of it.
    POINT at = Centre(kwt::testing::ScrollBarPartRect(bar, part));
    PressAt(bar, at.x, at.y);
    ReleaseAt(bar, at.x, at.y);
    PumpUntilIdle();
}

TEST_F(Options, OpensWithTheSpeedAndSchemeOfTheTable)
{
    // The dialog reads the table when it opens, so the values have to be in place before Run.
    table.speed = 137;
    table.colourScheme = 5;
    HWND seen = Run(
        [](HWND dialog) {
            char text[64] = "";
            GetWindowTextA(dialog, text, sizeof text);
            EXPECT_STREQ("Test Patience Options", text);
            int minimum = 0, maximum = 0;
            GetScrollRange(Bar(dialog), SB_CTL, &minimum, &maximum);
            EXPECT_EQ(50, minimum);
            EXPECT_EQ(200, maximum);
            EXPECT_EQ(137, Position(dialog));
            EXPECT_EQ(Bar(dialog), GetFocus());  // the first tab stop
            const char* names[] = {"Green", "Red", "Blue", "Yellow", "Cyan", "Magenta", "Gray", "Monochrome"};
            // The count is asserted before the loop, so that the names are read only from a list
            // of the expected length.
            ASSERT_EQ(8, SendMessageA(List(dialog), CB_GETCOUNT, 0, 0));
            for (int i = 0; i < 8; ++i) {
                char name[32] = "";
                SendMessageA(List(dialog), CB_GETLBTEXT, i, (LPARAM)name);
                EXPECT_STREQ(names[i], name);
            }
            EXPECT_EQ(5, SendMessageA(List(dialog), CB_GETCURSEL, 0, 0));
            EXPECT_EQ(Frame(), GetWindow(dialog, GW_OWNER));
        },
        IDCANCEL);
    EXPECT_TRUE(seen != NULL);
}

struct ScrollCase {
    int from;
    int code;
    int thumb;
    int to;
};

// A line is 1 and a page 18, and the result is held between 50 and 200: a page back from 60 would
// be 42 and stops at 50, a page on from 190 would be 208 and stops at 200. Tracking takes the
// thumb value as it comes, while SB_THUMBPOSITION, SB_ENDSCROLL and the unknown code 42 leave the
// bar alone.
const ScrollCase kScrollCases[] = {
    {100, SB_LINELEFT, 0, 99},    {51, SB_LINELEFT, 0, 50},     {50, SB_LINELEFT, 0, 50},
    {100, SB_LINERIGHT, 0, 101},  {199, SB_LINERIGHT, 0, 200},  {200, SB_LINERIGHT, 0, 200},
    {100, SB_PAGELEFT, 0, 82},    {60, SB_PAGELEFT, 0, 50},     {50, SB_PAGELEFT, 0, 50},
    {100, SB_PAGERIGHT, 0, 118},  {190, SB_PAGERIGHT, 0, 200},  {200, SB_PAGERIGHT, 0, 200},
    {100, SB_THUMBTRACK, 137, 137}, {100, SB_THUMBTRACK, 50, 50},
    {100, SB_TOP, 0, 50},         {100, SB_BOTTOM, 0, 200},
    {100, SB_THUMBPOSITION, 150, 100}, {100, SB_ENDSCROLL, 0, 100}, {100, 42, 0, 100},
};

TEST_F(Options, ScrollCodesMoveTheBarWithinItsRange)
{
    Run(
        [](HWND dialog) {
            for (const ScrollCase& c : kScrollCases) {
                // Each case sets its own start, as the bar keeps the position the case before
                // left.
                SetScrollPos(Bar(dialog), SB_CTL, c.from, TRUE);
                // The low word carries the code and the high word the thumb position, which
                // matters only for the thumb codes.
                EXPECT_EQ(FALSE, SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(c.code, c.thumb), (LPARAM)Bar(dialog)));
                EXPECT_EQ(c.to, Position(dialog)) << "from " << c.from << " code " << c.code;
            }
        },
        IDCANCEL);
    EXPECT_EQ(100, table.speed);  // nothing changes before OK
}

TEST_F(Options, KeysMoveTheBarAndEnterAppliesIt)
{
    Run(
        [](HWND dialog) {
            PressKey(Bar(dialog), VK_LEFT);
            EXPECT_EQ(99, Position(dialog));
            PressKey(Bar(dialog), VK_NEXT);  // Page Down
            EXPECT_EQ(117, Position(dialog));
            PressKey(Bar(dialog), VK_PRIOR);
            // Two pages back from 117 are 36 less, which gives 81.
            PressKey(Bar(dialog), VK_PRIOR);
            EXPECT_EQ(81, Position(dialog));
            PressKey(Bar(dialog), VK_HOME);
            EXPECT_EQ(50, Position(dialog));
            PressKey(Bar(dialog), VK_LEFT);
            EXPECT_EQ(50, Position(dialog));
            PressKey(Bar(dialog), VK_END);
            EXPECT_EQ(200, Position(dialog));
            PressKey(Bar(dialog), VK_RIGHT);
            EXPECT_EQ(200, Position(dialog));
            // One step back from the end makes 199, a value that neither the end stop nor the
            // untouched speed of 100 could produce.
            PressKey(Bar(dialog), VK_LEFT);
            PressKey(Bar(dialog), VK_RETURN);  // OK
        },
        IDCANCEL);
    EXPECT_EQ(199, table.speed);
}

TEST_F(Options, EscapeCancels)
{
    Run(
        [](HWND dialog) {
            PressKey(Bar(dialog), VK_HOME);
            // Had Escape not closed the dialog, the IDOK given to Run would have applied the 50
            // that Home set, and the speed would no longer be 100.
            PressKey(Bar(dialog), VK_ESCAPE);
        },
        IDOK);
    EXPECT_EQ(100, table.speed);
}

TEST_F(Options, ArrowsStopAtTheEndsAndTheTroughMovesByAPage)
{
    table.speed = 53;
    Run(
        [](HWND dialog) {
            HWND bar = Bar(dialog);
            // From 53 three clicks reach 50 and the last two must have no effect.
            for (int i = 0; i < 5; ++i) ClickPart(bar, ScrollBarPart::LineBack);
            EXPECT_EQ(50, Position(dialog));
            // Pages count from the clamped position: 50 + 18 is 68, then 86, and one page back is
            // 68 again.
            ClickPart(bar, ScrollBarPart::PageOn);
            EXPECT_EQ(68, Position(dialog));
            ClickPart(bar, ScrollBarPart::PageOn);
            EXPECT_EQ(86, Position(dialog));
            ClickPart(bar, ScrollBarPart::PageBack);
            EXPECT_EQ(68, Position(dialog));
            SetScrollPos(bar, SB_CTL, 198, TRUE);
            // From 198 two clicks reach 200 and two more press against the end.
            for (int i = 0; i < 4; ++i) ClickPart(bar, ScrollBarPart::LineOn);
            EXPECT_EQ(200, Position(dialog));
            // Posted instead of sent, so this call returns before the command is handled and the
            // dialog is not closed underneath it.
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        },
        IDCANCEL);
    EXPECT_EQ(200, table.speed);
}

TEST_F(Options, DraggingTheThumbTracksItAndTheReleaseKeepsThePlace)
{
    table.speed = 50;
    int tracked = 0;
    Run(
        [&](HWND dialog) {
            HWND bar = Bar(dialog);
            POINT thumb = Centre(kwt::testing::ScrollBarPartRect(bar, ScrollBarPart::Thumb));
            RECT groove = kwt::testing::ScrollBarPartRect(bar, ScrollBarPart::Trough);
            // Three quarters along the trough should land clearly past the middle of the range,
            // (50 + 200) / 2 = 125, but short of the end. The exact value depends on the thumb's
            // width, so only these bounds are checked.
            int aim = groove.left + (groove.right - groove.left) * 3 / 4;
            PressAt(bar, thumb.x, thumb.y);
            PumpUntilIdle();
            MoveTo(bar, aim, thumb.y);
            PumpUntilIdle();
            tracked = Position(dialog);
            EXPECT_GT(tracked, 125);
            EXPECT_LT(tracked, 200);
            ReleaseAt(bar, aim, thumb.y);
            PumpUntilIdle();
            // The release must neither snap the thumb back nor move it on; tracking has already
            // set the final position.
            EXPECT_EQ(tracked, Position(dialog));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        },
        IDCANCEL);
    EXPECT_EQ(tracked, table.speed);
}

TEST_F(Options, CancelChangesNothingAndRepaintsTheTable)
{
    COLORREF background = table.backgroundColour;
    Run(
        [&](HWND dialog) {
            PressKey(Bar(dialog), VK_END);
            SendMessageA(List(dialog), CB_SETCURSEL, 7, 0);
            // This empties the table's update region, so whatever is found there later was
            // invalidated by closing the dialog.
            ValidateRect(tableWindow, NULL);
        },
        IDCANCEL);
    EXPECT_EQ(100, table.speed);
    EXPECT_EQ(2, table.colourScheme);
    EXPECT_EQ(background, table.backgroundColour);
    RECT update = {}, client = {};
    // No messages are pumped before this, because a WM_PAINT would validate the region. FALSE asks
    // for the rectangle without erasing the background.
    GetUpdateRect(tableWindow, &update, FALSE);
    GetClientRect(tableWindow, &client);
    EXPECT_EQ(client.right, update.right);
    EXPECT_EQ(client.bottom, update.bottom);
}

TEST_F(Options, OkAppliesSpeedAndSchemeAndTheTableShowsTheNewColours)
{
    table.optionFlags = 5;
    COLORREF blue = table.backgroundColour;
    Run(
        [&](HWND dialog) {
            PressKey(Bar(dialog), VK_RIGHT);
            SendMessageA(List(dialog), CB_SETCURSEL, 7, 0);  // "Monochrome"
            ValidateRect(tableWindow, NULL);
        },
        IDOK);
    EXPECT_EQ(101, table.speed);
    EXPECT_EQ(7, table.colourScheme);
    EXPECT_NE(blue, table.backgroundColour);
    EXPECT_EQ(5u, table.optionFlags);  // no check box: the flags stay as they were
    // The repaint has to run before a pixel can show the new background.
    PumpUntilIdle();
    HDC dc = GetDC(tableWindow);
    EXPECT_EQ(table.backgroundColour, GetPixel(dc, 400, 400));
    ReleaseDC(tableWindow, dc);
}

TEST_F(Options, ASchemeOutsideTheListSelectsNothingAndOkKeepsTheColours)
{
    // The list has entries 0 to 7, so 11 cannot be selected. CB_GETCURSEL then gives CB_ERR, which
    // is -1, and OK stores that as the scheme without touching the background colour.
    table.colourScheme = 11;
    COLORREF background = table.backgroundColour;
    Run([](HWND dialog) { EXPECT_EQ(CB_ERR, SendMessageA(List(dialog), CB_GETCURSEL, 0, 0)); }, IDOK);
    EXPECT_EQ(-1, table.colourScheme);
    EXPECT_EQ(background, table.backgroundColour);
}

TEST_F(Options, DuringTheCardShowTheDialogEditsThePlayersSpeed)
{
    table.speed = 120;
    ASSERT_EQ(1, StartCardShow(&testPiles[0], 5));
    // The show runs at its own speed of 16 and keeps the player's 120 in savedSpeed. The dialog
    // must edit that saved value: a page on makes it 138, the show goes on at 16, and stopping it
    // puts 138 back into the table.
    ASSERT_EQ(16, table.speed);
    Run(
        [](HWND dialog) {
            EXPECT_EQ(120, Position(dialog));
            PressKey(Bar(dialog), VK_NEXT);
        },
        IDOK);
    EXPECT_EQ(16, table.speed);
    EXPECT_EQ(138, cardShow.savedSpeed);
    StopCardShow();
    EXPECT_EQ(138, table.speed);
}

TEST_F(Options, ListNotificationsDoNothing)
{
    Run(
        [](HWND dialog) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OptionsSchemeListId, CBN_SELCHANGE), (LPARAM)List(dialog));
            // The high word is the notification code. Only a click, code 0, may count as OK, so
            // IDOK with code 1 must leave the dialog open.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED + 1), 0);
            EXPECT_TRUE(IsWindowVisible(dialog));
        },
        IDCANCEL);
    EXPECT_EQ(100, table.speed);
}

}  // namespace
