// Message boxes on the layer's window system, answered through real Qt input.
#include <windows.h>

#include "testing/message_boxes.h"
#include "testing/testing.h"
#include "user/user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <string>

namespace {

// A frame with a child, as the programs have (the games own their boxes
// through the table window, a child of the frame). The frame counts its timer
// ticks, and the ticks that arrive while a message box is up.
struct Counters {
    int ticks = 0;
    // SetUp sets this back to zero, so a test reads just the ticks that came during its own box.
    int ticksDuringBox = 0;
    int answerAfterTicks = 0;   // > 0: click Yes on the open box after this many ticks during it
};
Counters counters;
int tablePresses = 0;

LRESULT CALLBACK TableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts the press and still passes the message on, so default handling is unchanged.
    if (message == WM_LBUTTONDOWN) ++tablePresses;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        ++counters.ticks;
        // MessageBoxA does not return until the box is answered, so a tick that finds an open box
        // arrived from inside that call.
        if (HWND box = kwt::testing::CurrentMessageBox()) {
            ++counters.ticksDuringBox;
            // Zero turns the automatic answer off. The equality makes the click happen on one
            // tick: with answerAfterTicks at 5, ticks 1 to 4 are just counted and the fifth clicks
            // Yes.
            if (counters.answerAfterTicks && counters.ticksDuringBox == counters.answerAfterTicks)
                kwt::testing::ClickMessageBoxButton(box, IDYES);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test a fresh visible frame with a child window in it. Tests pass either one as the
// owner, and the frame's timer and the child's press counter show what still gets through while a
// box is up.
class MessageBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA frameClass = {};
        frameClass.lpfnWndProc = FrameProc;
        frameClass.hInstance = GetModuleHandleA(NULL);
        frameClass.lpszClassName = "MsgBoxTestFrame";
        // The result is not checked here; a class that failed to register shows up as a null
        // window in SetUp.
        RegisterClassA(&frameClass);
        // Copied from the frame's class, so instance and zeroed fields match; the procedure and
        // the name are replaced before registering.
        WNDCLASSA childClass = frameClass;
        childClass.lpfnWndProc = TableProc;
        childClass.lpszClassName = "MsgBoxTestChild";
        RegisterClassA(&childClass);
    }

    void SetUp() override
    {
        // The counters are globals that window procedures write to, so they outlive a test. They
        // are cleared before the windows exist, so no message from the new windows is lost.
        counters = Counters();
        tablePresses = 0;
        frame = CreateWindowExA(0, "MsgBoxTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, NULL, NULL,
                                GetModuleHandleA(NULL), NULL);
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a
        // null owner.
        ASSERT_NE(frame, nullptr);
        table = CreateWindowExA(0, "MsgBoxTestChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 380, 250, frame, NULL,
                                GetModuleHandleA(NULL), NULL);
        ASSERT_NE(table, nullptr);
        ShowWindow(frame, SW_SHOWNORMAL);
        UpdateWindow(frame);
    }

    // Destroying the frame destroys its child too, so the table needs no call of its own.
    void TearDown() override { DestroyWindow(frame); }

    HWND frame = nullptr;
    HWND table = nullptr;
};

struct AnswerCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    UINT type;
    int answer;
};

const AnswerCase kAnswerCases[] = {
    {"Yes", MB_YESNO | MB_ICONQUESTION, IDYES},
    {"No", MB_YESNO | MB_ICONQUESTION, IDNO},
    {"Ok", MB_OK, IDOK},
    {"OkOfOkCancel", MB_OKCANCEL | MB_ICONEXCLAMATION, IDOK},
    {"CancelOfOkCancel", MB_OKCANCEL, IDCANCEL},
    {"CancelOfYesNoCancel", MB_YESNOCANCEL | MB_ICONHAND, IDCANCEL},
    {"RetryOfRetryCancel", MB_RETRYCANCEL | MB_ICONASTERISK, IDRETRY},
};

class MessageBoxAnswer : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxAnswer, ClickedButtonIsTheResult)
{
    const AnswerCase& c = GetParam();
    // Queued before the call, because MessageBoxA blocks and nothing after it runs until the box
    // is answered.
    kwt::testing::AnswerNextMessageBox(c.answer);
    // The fixture does not reset this count, so the test compares the difference and not an
    // absolute number.
    int before = kwt::testing::MessageBoxCount();
    EXPECT_EQ(MessageBoxA(table, "Quit this game?", "Brambles Solitaire", c.type), c.answer);
    EXPECT_EQ(kwt::testing::MessageBoxCount(), before + 1);
    const kwt::testing::MessageBoxInfo& box = kwt::testing::LastMessageBox();
    EXPECT_EQ(box.caption, "Brambles Solitaire");
    EXPECT_EQ(box.text, "Quit this game?");
    EXPECT_EQ(box.owner, frame);   // a child's top-level window owns the box
    EXPECT_TRUE(box.ownerDisabled);
    EXPECT_TRUE(box.boxActive);
    EXPECT_FALSE(IsWindow(box.box));   // gone once answered
    // The owner was disabled while the box was up. It must be enabled and active again by the time
    // MessageBoxA returns, or the program would stay deaf to input.
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(GetActiveWindow(), frame);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxAnswer, ::testing::ValuesIn(kAnswerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(MessageBoxTest, ButtonsFollowTheType)
{
    struct Expected {
        UINT type;
        const char* yes;
        const char* no;
        const char* cancel;
        const char* ok;
    };
    const Expected kTypes[] = {
        {MB_YESNO, "&Yes", "&No", "", ""},
        {MB_YESNOCANCEL, "&Yes", "&No", "Cancel", ""},
        {MB_OKCANCEL, "", "", "Cancel", "OK"},
        {MB_OK, "", "", "", "OK"},
    };
    for (const Expected& expected : kTypes) {
        // The callback runs while MessageBoxA is still on the stack, so capturing the loop
        // variable by reference is sound. It must end by clicking a button, or the call would not
        // return.
        kwt::testing::OnNextMessageBox([&expected](HWND box) {
            EXPECT_EQ(kwt::testing::MessageBoxButtonText(box, IDYES), expected.yes);
            EXPECT_EQ(kwt::testing::MessageBoxButtonText(box, IDNO), expected.no);
            EXPECT_EQ(kwt::testing::MessageBoxButtonText(box, IDCANCEL), expected.cancel);
            EXPECT_EQ(kwt::testing::MessageBoxButtonText(box, IDOK), expected.ok);
            char caption[64];
            GetWindowTextA(box, caption, sizeof caption);
            EXPECT_STREQ(caption, "Game Over");
            int first = expected.type == MB_YESNO || expected.type == MB_YESNOCANCEL ? IDYES : IDOK;
            kwt::testing::ClickMessageBoxButton(box, first);
        });
        // The same choice as in the callback, made here for the return value: MB_YESNOCANCEL gives
        // IDYES, MB_OKCANCEL gives IDOK.
        int first = expected.type == MB_YESNO || expected.type == MB_YESNOCANCEL ? IDYES : IDOK;
        EXPECT_EQ(MessageBoxA(frame, "You win! Deal again?", "Game Over", expected.type), first);
    }
}

struct KeyCase {
    const char* name;
    UINT type;
    int key;
    int result;   // 0: the key does nothing, and the test then clicks the first button
};

const KeyCase kKeyCases[] = {
    {"ReturnPressesFirstButton", MB_YESNO, Qt::Key_Return, IDYES},
    {"ReturnPressesSecondWhenDefault", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
    {"LetterPressesItsButton", MB_YESNO, Qt::Key_N, IDNO},
    {"EscapeCancels", MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
    {"EscapeOnOkAnswersOk", MB_OK, Qt::Key_Escape, IDOK},
    {"EscapeOnYesNoDoesNothing", MB_YESNO, Qt::Key_Escape, 0},
};

class MessageBoxKey : public MessageBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MessageBoxKey, AnswersAsWin32)
{
    const KeyCase& c = GetParam();
    // Sends just the key. In the cases with a result, that key alone has to close the box.
    kwt::testing::OnNextMessageBox([&c](HWND box) { kwt::testing::PressMessageBoxKey(box, c.key); });
    if (!c.result) {
        // The box stays up after the key: the timer's third tick during it clicks Yes.
        counters.answerAfterTicks = 3;
        // Started before the box opens, since the test has no control afterwards. At 20 ms a tick,
        // Yes is clicked after roughly 60 ms.
        SetTimer(frame, 1, 20, NULL);
        EXPECT_EQ(MessageBoxA(frame, "Move column?", "Old Harbor Solitaire", c.type), IDYES);
        // Three ticks during the box prove that it outlived the key; had Escape closed it, the
        // timer would not have counted that far.
        EXPECT_GE(counters.ticksDuringBox, 3);
        KillTimer(frame, 1);
        return;
    }
    EXPECT_EQ(MessageBoxA(frame, "Move column?", "Old Harbor Solitaire", c.type), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxKey, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(MessageBoxTest, TimerKeepsTickingWhileTheBoxIsOpen)
{
    // An assertion, because without the timer nothing would click Yes and MessageBoxA would wait
    // forever.
    ASSERT_NE(SetTimer(frame, 1, 10, NULL), 0u);
    counters.answerAfterTicks = 5;
    EXPECT_EQ(MessageBoxA(table, "You win! Deal again?", "Game Over", MB_YESNO), IDYES);
    // Exactly five: the fifth tick clicks Yes, and a tick after the box has gone is not counted
    // here.
    EXPECT_EQ(counters.ticksDuringBox, 5);
    KillTimer(frame, 1);
}

TEST_F(MessageBoxTest, ClicksDoNotReachTheOwnerWhileTheBoxIsUp)
{
    // A control press with no box open. Without it, an unchanged count later could just mean that
    // simulated clicks miss the table.
    kwt::testing::MousePress(table, 20, 20);
    kwt::testing::MouseRelease(table, 20, 20);
    kwt::testing::PumpUntilIdle();
    ASSERT_EQ(tablePresses, 1);   // the table takes clicks before the box
    kwt::testing::OnNextMessageBox([this](HWND box) {
        kwt::testing::MousePress(table, 30, 30);
        kwt::testing::MouseRelease(table, 30, 30);
        kwt::testing::ClickMessageBoxButton(box, IDNO);
    });
    EXPECT_EQ(MessageBoxA(table, "Quit this game?", "Brambles Solitaire", MB_YESNO), IDNO);
    // Handles input still waiting in the queue, so a press merely held back by the box would be
    // counted before the check.
    kwt::testing::PumpUntilIdle();
    EXPECT_EQ(tablePresses, 1);
}

TEST_F(MessageBoxTest, BadArgumentsFail)
{
    // No answer is queued in this test: the call has to fail before it opens a box. The error code
    // is read straight after, before another call can replace it.
    EXPECT_EQ(MessageBoxA(frame, "text", "caption", 7), 0);   // no such button set
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The address of a local variable is a non-null value that is no window, unlike NULL, which is
    // a valid way to ask for no owner.
    int notAWindow = 0;
    EXPECT_EQ(MessageBoxA(reinterpret_cast<HWND>(&notAWindow), "text", "caption", MB_OK), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageBoxTest, WithoutOwnerOrCaption)
{
    kwt::testing::AnswerNextMessageBox(IDOK);
    // A null caption falls back to "Error", while a null text leaves the message empty.
    EXPECT_EQ(MessageBoxA(NULL, NULL, NULL, MB_OK), IDOK);
    EXPECT_EQ(kwt::testing::LastMessageBox().caption, "Error");
    EXPECT_EQ(kwt::testing::LastMessageBox().text, "");
    EXPECT_EQ(kwt::testing::LastMessageBox().owner, nullptr);
}

TEST_F(MessageBoxTest, TwoBoxesAnsweredInTurn)
{
    // Answers are used in the order they were queued: No goes to the first box and Yes to the
    // second.
    kwt::testing::AnswerNextMessageBox(IDNO);
    kwt::testing::AnswerNextMessageBox(IDYES);
    EXPECT_EQ(MessageBoxA(table, "first", "c", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(table, "second", "c", MB_YESNO), IDYES);
    EXPECT_EQ(kwt::testing::LastMessageBox().text, "second");
}

// The box's caption shows whole: the box is at least as wide as the caption's
// text in a bold title font beside the window icon and the close button (each
// as wide as the caption is high), however short its question; a caption
// wider than the screen makes a box as wide as the work area and no wider.
// Win32's boxes have a fixed size, so the window manager adds no sizing border.
TEST_F(MessageBoxTest, BoxIsWideEnoughForItsCaption)
{
    // Must outlive the captions array, which holds a pointer into this string.
    const std::string endless(400, 'W');
    const char* const captions[] = {"Brambles Solitaire", "Old Harbor Solitaire",
                                    "Kestrel's Brambles Solitaire asks about the game in progress", endless.c_str()};
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const RECT work = kwt::user::WorkArea();
    for (const char* caption : captions) {
        // Filled by the callback, because the window is gone once MessageBoxA returns and could no
        // longer be measured.
        RECT client = {}, frameRect = {};
        bool fixedSize = false;
        kwt::testing::OnNextMessageBox([&](HWND box) {
            GetClientRect(box, &client);
            GetWindowRect(box, &frameRect);
            const QWidget* widget = kwt::user::FindWindowRecord(box)->outer;
            // In Qt a widget whose minimum and maximum sizes are equal cannot be resized.
            fixedSize = widget->minimumSize() == widget->maximumSize();
            kwt::testing::ClickMessageBoxButton(box, IDNO);
        });
        EXPECT_EQ(MessageBoxA(table, "Quit?", caption, MB_YESNO | MB_ICONQUESTION), IDNO);
        // For example, a caption 200 pixels wide with a caption height of 20 needs 200 + 2 * 20 =
        // 240 pixels.
        const int needed = QFontMetrics(titleFont).horizontalAdvance(QString::fromLatin1(caption)) +
                           2 * GetSystemMetrics(SM_CYCAPTION);
        // A client rectangle starts at 0, so its right edge is its width. A caption that fits is a
        // lower bound on that width; one that does not must give a frame exactly as wide as the
        // work area.
        if (needed < work.right - work.left) EXPECT_GE(client.right, needed) << caption;
        else EXPECT_EQ(frameRect.right - frameRect.left, work.right - work.left) << "endless caption";
        // Width alone would not catch a box of the right size placed partly off the screen, so
        // both edges are checked.
        EXPECT_GE(frameRect.left, work.left) << caption;
        EXPECT_LE(frameRect.right, work.right) << caption;
        EXPECT_TRUE(fixedSize) << caption;
    }
}

// A long question wraps within the box rather than widening it past the screen.
TEST_F(MessageBoxTest, LongTextWrapsInsideTheScreen)
{
    std::string question;
    // Sixty repeats of 12 characters make 720, with spaces where the lines can break.
    for (int i = 0; i < 60; ++i) question += "Deal again? ";
    RECT frameRect = {};
    kwt::testing::OnNextMessageBox([&](HWND box) {
        GetWindowRect(box, &frameRect);
        kwt::testing::ClickMessageBoxButton(box, IDOK);
    });
    EXPECT_EQ(MessageBoxA(table, question.c_str(), "Game Over", MB_OK), IDOK);
    const RECT work = kwt::user::WorkArea();
    EXPECT_LE(frameRect.right - frameRect.left, work.right - work.left);
    EXPECT_GT(frameRect.bottom - frameRect.top, 3 * GetSystemMetrics(SM_CYCAPTION));   // several lines high
}

// The question and the caption are Windows-1252, as every text of the ANSI
// functions: the box shows their characters.
TEST_F(MessageBoxTest, TextAndCaptionAreWindows1252)
{
    QString shown, title;
    kwt::testing::OnNextMessageBox([&](HWND box) {
        const QWidget* widget = kwt::user::FindWindowRecord(box)->outer;
        // Labels without text, such as one that holds a picture, are passed over, so the question
        // is what remains.
        for (const QLabel* label : widget->findChildren<QLabel*>())
            if (!label->text().isEmpty()) shown = label->text();
        title = widget->windowTitle();
        kwt::testing::ClickMessageBoxButton(box, IDYES);
    });
    // The literals are split because a hex escape takes in every hex digit that follows: "\x805"
    // would be read as one number, and so would "\x92a". In Windows-1252 0x80 is the euro sign and
    // 0x93 and 0x94 are curly quotes, where Latin-1 has control characters, so a Latin-1
    // conversion would fail here.
    EXPECT_EQ(MessageBoxA(table,
                          "\x93Quit\x94 this game? \x80"
                          "5 \xE9t\xE9",
                          "Caf\xE9 \x92"
                          "a\x92",
                          MB_YESNO),
              IDYES);
    EXPECT_EQ(shown, QString::fromUtf8("“Quit” this game? €5 été"));
    EXPECT_EQ(title, QString::fromUtf8("Café ’a’"));
}

}   // namespace
