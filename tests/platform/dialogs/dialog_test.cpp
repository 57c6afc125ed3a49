// Modal dialogs from templates, driven by real key and mouse events on the
// offscreen platform: the focus on the first tab stop, dialog units, the
// scroll bar (arrows, trough, thumb, keys), the combo box, Enter, Escape,
// Tab and mnemonics, buttons, texts and icons, timers that go on ticking,
// and the ways a dialog fails to open.
//
// Each test runs a dialog whose procedure plays a script: one step per
// posted message, so that what a step's input made the controls send has
// been delivered before the next step looks.
#include <windows.h>

#include "dialog_test_ids.h"
#include "resources/module.h"
#include "resources/resources.h"
#include "user/user.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Defined elsewhere in the test program. Instance() turns it into the module handle that the tests
// pass on, so the templates and icons named by the IDD_ and IDI_ ids are looked up in this table.
extern const kwt::resources::ResourceTable dialogTestResources;

namespace {

// Private to Script::Procedure. The offset keeps it clear of the dialog manager's own messages at
// the start of the WM_USER range, DM_GETDEFID and DM_SETDEFID, which one of the tests sends to a
// dialog.
constexpr UINT kStep = WM_USER + 100;
constexpr UINT_PTR kWatchdog = 77;
// The steps start once the dialog shows: as on Win32, it shows when its queue
// first runs dry, after what WM_INITDIALOG posted.
constexpr UINT_PTR kUntilShown = 78;
// Results that tell which path closed a dialog. They differ from one another and from the 0 and -1
// that DialogBoxParamA gives when it cannot open one, so a wrong result in a failed test already
// says what happened: kUnfinished means that the steps ran out, kStuck that the watchdog fired.
constexpr INT_PTR kOk = 11, kCancel = 22, kDone = 33, kUnfinished = 99, kStuck = -3;

// The same handle serves for the templates, for LoadIconA and for the owner's window class.
HINSTANCE Instance()
{
    return kwt::resources::InstanceForResources(&dialogTestResources);
}

// One WM_HSCROLL taken apart. The thumb is the high word of wParam, so it is an unsigned 16-bit
// value, and it carries a position just with SB_THUMBTRACK and SB_THUMBPOSITION. The tests
// therefore compare whole records for those codes and the code alone for the others.
struct Scroll {
    int code;
    int thumb;
    bool fromBar;
};

bool operator==(const Scroll& a, const Scroll& b)
{
    return a.code == b.code && a.thumb == b.thumb && a.fromBar == b.fromBar;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Scroll. Without it a failed comparison would print the record's raw bytes.
void PrintTo(const Scroll& s, std::ostream* out)
{
    *out << "{code " << s.code << ", thumb " << s.thumb << (s.fromBar ? "" : ", not from the bar") << "}";
}

// A dialog procedure that plays its script and keeps what the controls said.
struct Script {
    // The steps mostly capture the test's locals by reference. That works because Run blocks until
    // the dialog is over, while those locals are still alive.
    std::vector<std::function<void(HWND)>> steps;
    std::function<void(HWND)> init;   // in WM_INITDIALOG
    // What WM_INITDIALOG answers: TRUE lets the dialog manager put the focus on the suggested
    // control, FALSE leaves the focus where init set it.
    INT_PTR initResult = TRUE;
    // When this is false and the steps have run out, no further kStep is posted, and the dialog
    // stays open until something else ends it, at the latest the watchdog.
    bool endWhenDone = true;          // EndDialog(kUnfinished) when the steps run out
    HWND suggestedFocus = nullptr;    // WM_INITDIALOG's wParam
    // Index of the step to run next; equal to steps.size() once the script is through. It is not
    // reset, so a Script plays its steps in one dialog.
    size_t next = 0;
    std::vector<Scroll> scrolls;
    std::vector<std::pair<WPARAM, LPARAM>> commands;

    // Runs the dialog to its end and returns what EndDialog was given, or the failure value when
    // it did not open. The script's own address travels as the creation parameter, so the object
    // must not move or die before this returns.
    INT_PTR Run(int dialogId, HWND owner = nullptr)
    {
        return DialogBoxParamA(Instance(), MAKEINTRESOURCEA(dialogId), owner, Procedure, LPARAM(this));
    }

    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The window's user slot holds zero until WM_INITDIALOG stores the script there, so a
        // message that comes earlier finds a null pointer here. A new case that can run that early
        // must not use it.
        auto* script = reinterpret_cast<Script*>(GetWindowLongPtrA(dialog, DWLP_USER));
        switch (message) {
        case WM_INITDIALOG:
            script = reinterpret_cast<Script*>(lParam);
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            script->suggestedFocus = HWND(wParam);
            // Started before init and the steps, so that it also covers a script that gets stuck
            // in its first step: after ten seconds the test fails instead of hanging the whole
            // run.
            SetTimer(dialog, kWatchdog, 10000, nullptr);
            if (script->init) script->init(dialog);
            // Posted after init has run, so that messages init itself posted are ahead of the
            // first step in the queue.
            PostMessageA(dialog, kStep, 0, 0);
            return script->initResult;
        case kStep:
            // A hidden dialog waits on a timer rather than by posting kStep again. The dialog
            // shows when its queue runs dry, and a message that kept reposting itself would keep
            // the queue from ever doing so.
            if (!IsWindowVisible(dialog)) {
                SetTimer(dialog, kUntilShown, 10, nullptr);
                return TRUE;
            }
            if (script->next < script->steps.size()) {
                // The next kStep is posted after the step has returned. Messages the step caused
                // to be queued thus come before it, and a step that runs an event loop of its own,
                // as QTest::qWait does, cannot have the following step start inside it. The index
                // moves on before the call for the same reason.
                script->steps[script->next++](dialog);
                PostMessageA(dialog, kStep, 0, 0);
            } else if (script->endWhenDone) {
                // Reached when the last step neither closed the dialog nor made a control do so.
                // Tests that expect a key to do nothing look for this result.
                EndDialog(dialog, kUnfinished);
            }
            return TRUE;
        case WM_TIMER:
            // Killing the timer makes it fire once per wait. If the dialog is still hidden when
            // the new kStep arrives, that case sets the timer again.
            if (wParam == kUntilShown) {
                KillTimer(dialog, kUntilShown);
                PostMessageA(dialog, kStep, 0, 0);
            }
            if (wParam == kWatchdog) {
                ADD_FAILURE() << "the dialog's script got stuck";
                EndDialog(dialog, kStuck);
            }
            return TRUE;
        case WM_HSCROLL:
            // Two ids are compared because the procedure serves several templates: the options
            // dialog's bar is IDC_SPEED, the panel's is IDC_BAR.
            script->scrolls.push_back({LOWORD(wParam), HIWORD(wParam), HWND(lParam) == GetDlgItem(dialog, IDC_SPEED) ||
                                                                          HWND(lParam) == GetDlgItem(dialog, IDC_BAR)});
            // A scroll bar control reports what the user did but does not move itself for it; the
            // program has to set the new position. Without this call the arrows and keys would
            // leave the bar where it was.
            MoveBar(HWND(lParam), wParam);
            return TRUE;
        case WM_COMMAND:
            // Recorded before the dialog may be ended, so the command that closes it is the last
            // one a test finds, apart from focus notifications that the closing causes. The
            // comparisons below take the whole wParam, so they match when the high word is zero,
            // which is BN_CLICKED, and not for another notification from the same id.
            script->commands.push_back({wParam, lParam});
            if (wParam == IDOK) EndDialog(dialog, kOk);
            if (wParam == IDCANCEL) EndDialog(dialog, kCancel);
            if (wParam == IDC_DONE) EndDialog(dialog, kDone);
            return TRUE;
        }
        return FALSE;
    }

    // What the games' options dialog does with the notifications.
    static void MoveBar(HWND bar, WPARAM wParam)
    {
        // Works from the bar's position and range as they are now, not from values kept by the
        // script, so a test may change either between two steps.
        int position = GetScrollPos(bar, SB_CTL), lowest = 0, highest = 0;
        GetScrollRange(bar, SB_CTL, &lowest, &highest);
        // An eighth of the range, rounded down, and at least 1 so that a range shorter than 8
        // still moves. With 50 to 200 this is 150 / 8 = 18: from 125 a page goes to 143 or to 107,
        // the numbers the tests expect.
        const int page = std::max(1, (highest - lowest) / 8);
        switch (LOWORD(wParam)) {
        case SB_LINELEFT:   position = std::max(lowest, position - 1); break;
        case SB_LINERIGHT:  position = std::min(highest, position + 1); break;
        case SB_PAGELEFT:   position = std::max(lowest, position - page); break;
        case SB_PAGERIGHT:  position = std::min(highest, position + page); break;
        // The high word is the place under the pointer. Following it while the drag lasts is what
        // makes the thumb go along with the mouse.
        case SB_THUMBTRACK: position = HIWORD(wParam); break;
        case SB_TOP:        position = lowest; break;
        case SB_BOTTOM:     position = highest; break;
        // SB_THUMBPOSITION and SB_ENDSCROLL end up here. Nothing is left to do for them, since the
        // last SB_THUMBTRACK or the line or page code has already put the bar in its place.
        default:            return;
        }
        SetScrollPos(bar, SB_CTL, position, TRUE);
    }

    // The codes in the order they came, for tests where the thumb value has no meaning.
    std::vector<int> ScrollCodes() const
    {
        std::vector<int> codes;
        for (const Scroll& scroll : scrolls) codes.push_back(scroll.code);
        return codes;
    }

    // The commands but the combo boxes' focus notifications, which come
    // wherever the focus moves (EndDialog too moves it, to the dialog).
    std::vector<std::pair<WPARAM, LPARAM>> Commands() const
    {
        std::vector<std::pair<WPARAM, LPARAM>> kept;
        // The filter goes by the notification code alone, whichever control sent it. Button clicks
        // pass because BN_CLICKED is zero. Tests that move the focus through the combo box use
        // this list; those that expect no message whatever look at the raw commands.
        for (const auto& command : commands)
            if (HIWORD(command.first) != CBN_SETFOCUS && HIWORD(command.first) != CBN_KILLFOCUS)
                kept.push_back(command);
        return kept;
    }

    // The id is in the low word and the notification in the high word. For a click the high word
    // is zero, so the expected value may be written as the bare id, such as IDCANCEL, or with
    // MAKEWPARAM and BN_CLICKED.
    std::vector<WPARAM> CommandWords() const
    {
        std::vector<WPARAM> words;
        for (const auto& command : Commands()) words.push_back(command.first);
        return words;
    }
};

// The Qt side of a window handle, for sending real input and for grabbing what is painted. It
// gives null when the handle has no record. The pointer is borrowed and is good just as long as
// the window lives, so the tests look it up again in each step rather than keep it.
QWidget* WidgetOf(HWND window)
{
    const kwt::user::Window* record = kwt::user::FindWindowRecord(window);
    return record ? record->client : nullptr;
}

QWidget* ItemWidget(HWND dialog, int id)
{
    return WidgetOf(GetDlgItem(dialog, id));
}

// The range goes first because a position is clamped to the range in force: 125 set before the
// range could be cut to the old limits. The range call does not redraw, as the position call does
// so at once. Neither sends WM_HSCROLL, so a script's scroll list is still empty after this. The
// limits 50 and 200 are the ones the scroll bar tests count with.
void SetUpBar(HWND dialog, int id, int position)
{
    HWND bar = GetDlgItem(dialog, id);
    SetScrollRange(bar, SB_CTL, 50, 200, FALSE);
    SetScrollPos(bar, SB_CTL, position, TRUE);
}

// Where the style draws a part of the bar at its present position.
QRect BarPart(HWND bar, QStyle::SubControl part)
{
    // The option is filled from the Win32 calls, so the rectangle belongs to the position at the
    // moment of the call. The thumb and the troughs beside it shift whenever the bar moves; a test
    // must ask again before each click and not reuse an earlier rectangle.
    QWidget* widget = WidgetOf(bar);
    QStyleOptionSlider option;
    option.initFrom(widget);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    int lowest = 0, highest = 0;
    GetScrollRange(bar, SB_CTL, &lowest, &highest);
    option.minimum = lowest;
    option.maximum = highest;
    option.sliderPosition = option.sliderValue = GetScrollPos(bar, SB_CTL);
    // Like the range above, this has to agree with what the bar itself hands to the style. With
    // another page step the thumb would have another length here than on the screen, and a click
    // aimed at the trough could land on the thumb.
    option.pageStep = 0;
    return widget->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, widget);
}

// A key pressed and released on the dialog's focused control (or on the
// dialog when no control has the focus), as the display delivers it.
void Key(HWND dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Asks the dialog's own window for its focus widget, not the application. The former is known
    // even while the window is not the active one, so the key reaches the right control without
    // waiting for activation.
    QWidget* window = WidgetOf(dialog);
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

// The control's outer rectangle in the dialog's client coordinates, the system that templates use.
// GetWindowRect answers in screen coordinates; a null source window means the screen, and the 2
// maps the RECT as its two corner points.
RECT ClientRectOnDialog(HWND dialog, HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A template's rectangle in pixels, as Win32 converts it: the place and the
// size each from their own dialog units.
RECT DialogUnits(HWND dialog, int x, int y, int cx, int cy)
{
    // MapDialogRect converts four numbers without knowing that the last two are a size here, so
    // the edges are added up afterwards. Converting the far edge instead can be a pixel off: with
    // base units of 6 by 12, x 17 and width 125 are 25.5 and 187.5 pixels, both of which must be
    // rounded, while their sum, 142 units, is exactly 213.
    RECT units = {x, y, cx, cy};
    MapDialogRect(dialog, &units);
    return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}

// Compares edge by edge so that a failure names the side that is off, and goes on to the others.
void ExpectRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

// The order counts, since the tests use the indexes: "Blue" is 2, "Yellow" 3, "Cyan" 4, "Magenta"
// 5, "Gray" 6 and "Monochrome" 7. The names matter as well: "Green" and "Gray" share the prefix
// that the search tests need, and "Cyan" is the one entry that starts with C.
const char* const kSchemes[] = {"Green", "Red", "Blue", "Yellow", "Cyan", "Magenta", "Gray", "Monochrome"};

// Adds the names but selects none; a test that needs a selection sends CB_SETCURSEL itself.
void FillSchemes(HWND dialog)
{
    for (const char* name : kSchemes) SendDlgItemMessageA(dialog, IDC_SCHEME, CB_ADDSTRING, 0, LPARAM(name));
}

// ---- Opening and the first focus ----

TEST(DialogBoxTest, FocusGoesToTheFirstTabStop)
{
    // The init result stays TRUE, so the dialog manager sets the focus. The control it proposed in
    // wParam, the Win32 focus and Qt's focus widget are checked separately, because they are kept
    // in different places and could disagree.
    Script script;
    script.steps = {[&](HWND dialog) {
        HWND bar = GetDlgItem(dialog, IDC_SPEED);
        EXPECT_EQ(script.suggestedFocus, bar);
        EXPECT_EQ(GetFocus(), bar);
        EXPECT_EQ(GetActiveWindow(), dialog);
        EXPECT_TRUE(IsWindowVisible(dialog));
        // The display activates the dialog too, and the bar has Qt's focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(WidgetOf(dialog)));
        // Qt reports an application focus widget once one of its windows is active, which is why
        // the wait above comes first.
        EXPECT_EQ(QApplication::focusWidget(), WidgetOf(bar));
        EndDialog(dialog, 42);
    }};
    EXPECT_EQ(script.Run(IDD_OPTIONS), 42);
}

// The control with the focus shows it, however the focus came (the
// dialog's own Tab handling moves it): the speed bar at the start, the
// colour list after Tab; each looks as it did once the focus has left it.
TEST(DialogBoxTest, TheFocusedControlShowsItsFocus)
{
    Script script;
    // Kept outside the steps because the pictures are taken in the first and compared in the
    // second, after the Tab key has taken effect. An ASSERT that fails inside a step leaves just
    // that lambda: the script carries on, and if no step ends the dialog it closes with
    // kUnfinished.
    QImage barFocused, listPlain;
    script.steps = {[&](HWND dialog) {
                        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(dialog)));
                        QWidget* bar = WidgetOf(GetDlgItem(dialog, IDC_SPEED));
                        ASSERT_TRUE(bar->hasFocus());
                        barFocused = bar->grab().toImage();
                        // The list's picture is taken while the bar still has the focus, so this
                        // is the unfocused look. One Tab key thus yields both comparisons: the bar
                        // loses its mark and the list gains one.
                        listPlain = WidgetOf(GetDlgItem(dialog, IDC_SCHEME))->grab().toImage();
                        Key(dialog, Qt::Key_Tab);
                    },
                    [&](HWND dialog) {
                        QWidget* bar = WidgetOf(GetDlgItem(dialog, IDC_SPEED));
                        QWidget* list = WidgetOf(GetDlgItem(dialog, IDC_SCHEME));
                        ASSERT_TRUE(list->hasFocus());
                        EXPECT_NE(barFocused, bar->grab().toImage()) << "the speed bar does not show its focus";
                        EXPECT_NE(list->grab().toImage(), listPlain) << "the colour list does not show its focus";
                        EndDialog(dialog, 0);
                    }};
    script.Run(IDD_OPTIONS);
}

// Init puts the focus on the list although the speed bar is the first tab stop. Finding it on the
// list in the first step shows that the FALSE answer was respected and the default focus was not
// applied over it.
TEST(DialogBoxTest, ProcedureThatReturnsFalseKeepsItsOwnFocus)
{
    Script script;
    script.initResult = FALSE;
    script.init = [](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_SCHEME)); };
    script.steps = {[](HWND dialog) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SCHEME));
        EndDialog(dialog, 5);
    }};
    EXPECT_EQ(script.Run(IDD_OPTIONS), 5);
}

// There are no steps, so a dialog that went on to show itself would close with kUnfinished. The
// result 8 shows that the early EndDialog counted, and the handle saved by init must be dead by
// the time the call returns.
TEST(DialogBoxTest, EndDialogDuringInitialisationNeverShowsTheDialog)
{
    Script script;
    HWND seen = nullptr;
    script.init = [&seen](HWND dialog) {
        seen = dialog;
        EndDialog(dialog, 8);
    };
    EXPECT_EQ(script.Run(IDD_OPTIONS), 8);
    EXPECT_FALSE(IsWindow(seen));
}

// The dialog whose end came from a message the pump sent on its own (a
// button the pointer pressed, with nothing else to come) returns at once:
// the modal loop used to wait in GetMessageA for a next message that never
// came, so DialogBoxParamA hung. Here only the watchdog's tick, three
// seconds on, would wake it.
namespace {

// A procedure of its own, because Script posts a kStep after each step and that message would
// itself wake the modal loop. Here the click is the last thing that happens, so the loop has to
// notice the end without help.
INT_PTR CALLBACK ClickedByPointerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, 1, 10, nullptr);
        SetTimer(dialog, kWatchdog, 3000, nullptr);
        return TRUE;
    case WM_TIMER:
        // Both timers are one-shot, the id being in wParam. For timer 1 this means that the button
        // is clicked once; while the dialog is hidden the timer is simply set again for another 10
        // ms.
        KillTimer(dialog, wParam);
        if (wParam == kWatchdog) {
            EndDialog(dialog, kStuck);
        } else if (!IsWindowVisible(dialog)) {
            SetTimer(dialog, 1, 10, nullptr);
        } else {
            // The click reaches the dialog as a message the pump sends, and
            // nothing is posted after it.
            QTest::mouseClick(ItemWidget(dialog, IDOK), Qt::LeftButton);
        }
        return TRUE;
    case WM_COMMAND:
        // EndDialog merely marks the dialog as finished. It runs here inside the handling of a
        // sent message, so the loop must look at that mark before it waits for the next one.
        if (LOWORD(wParam) == IDOK) EndDialog(dialog, kOk);
        return TRUE;
    }
    return FALSE;
}

}   // namespace

// Each run must take under 2500 ms, well short of the 3000 ms watchdog, so a loop that was woken
// by the watchdog fails on time as well as on its result. The unsigned subtraction stays right if
// the tick count wraps between the two readings.
TEST(DialogBoxTest, AnEndFromAMessageThePumpSentReturnsAtOnce)
{
    for (int run = 0; run < 3; ++run) {
        const DWORD start = GetTickCount();
        EXPECT_EQ(DialogBoxParamA(Instance(), MAKEINTRESOURCEA(IDD_OPTIONS), nullptr, ClickedByPointerProc, 0), kOk)
            << "run " << run;
        EXPECT_LT(GetTickCount() - start, 2500u) << "run " << run << ": the dialog waited for its watchdog";
    }
}

TEST(DialogBoxTest, MissingTemplateOrUnbuildableOneReturnsMinusOne)
{
    Script script;
    // A template may be asked for by number or by name; both lookups must fail in the same way,
    // with -1. The procedure is a real one, but no dialog is made for it to serve.
    EXPECT_EQ(DialogBoxParamA(Instance(), MAKEINTRESOURCEA(999), nullptr, Script::Procedure, LPARAM(&script)), -1);
    EXPECT_EQ(DialogBoxA(Instance(), "NOSUCHDIALOG", nullptr, Script::Procedure), -1);
    // A control of an unknown class makes the whole dialog fail, leaving no window.
    const size_t before = kwt::user::AllWindows().size();
    EXPECT_EQ(script.Run(IDD_BROKEN), -1);
    // Comparing the number of windows shows that the dialog itself and any controls made before
    // the unknown one were taken down again. The caller gets no handle to clean up with, so a
    // leftover could not be removed later.
    EXPECT_EQ(kwt::user::AllWindows().size(), before);
    EXPECT_TRUE(script.commands.empty());
}

// An owner that is not a window gives 0, which a caller can tell from the -1 of a missing or
// broken template.
TEST(DialogBoxTest, InvalidOwnerReturnsZero)
{
    Script script;
    EXPECT_EQ(script.Run(IDD_OPTIONS, reinterpret_cast<HWND>(0x7777)), 0);
}

// ---- Dialog units ----

TEST(DialogBoxTest, ControlsLieWhereTheTemplatePutsThem)
{
    Script script;
    script.steps = {[](HWND dialog) {
        // Base units of the template's font: 8 points (11 pixels at 96 dots
        // per inch) of "MS Sans Serif" are 8 points of Liberation Sans, whose
        // letters' average width is 6 and whose cell is 12 high (Win32's
        // bitmap face: 6 x 13).
        ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96);
        // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of
        // the base height. A rectangle of 4 by 8 units therefore comes back as the base units
        // themselves.
        RECT unit = {0, 0, 4, 8};
        MapDialogRect(dialog, &unit);
        EXPECT_EQ(unit.right, 6);
        EXPECT_EQ(unit.bottom, 12);
        const QFont font = ItemWidget(dialog, IDC_SPEED)->font();
        // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11. At another
        // resolution this and the pixel sizes after it would differ, hence the ASSERT on the
        // resolution above.
        EXPECT_EQ(font.pixelSize(), 11);
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
        const QFontMetrics metrics(font);

        RECT client;
        GetClientRect(dialog, &client);
        // The template's size is that of the client area, without caption or border: 164 by 138
        // units are 246 by 207 pixels with these base units.
        ExpectRect(client, DialogUnits(dialog, 0, 0, 164, 138));
        ExpectRect(ClientRectOnDialog(dialog, GetDlgItem(dialog, IDC_SPEED)), DialogUnits(dialog, 17, 23, 125, 9));
        ExpectRect(ClientRectOnDialog(dialog, GetDlgItem(dialog, IDC_FAST)), DialogUnits(dialog, 122, 33, 20, 8));
        ExpectRect(ClientRectOnDialog(dialog, GetDlgItem(dialog, IDOK)), DialogUnits(dialog, 16, 115, 49, 14));

        // The combo box's template height is its list's; closed, it is as
        // high as its font needs.
        const RECT combo = ClientRectOnDialog(dialog, GetDlgItem(dialog, IDC_SCHEME));
        // The width and the top left corner must match the template exactly. For the height two
        // bounds are enough: less than the 65 units meant for the open list, and room for one line
        // of the font.
        const RECT placed = DialogUnits(dialog, 33, 70, 98, 65);
        EXPECT_EQ(combo.left, placed.left);
        EXPECT_EQ(combo.top, placed.top);
        EXPECT_EQ(combo.right, placed.right);
        EXPECT_LT(combo.bottom - combo.top, placed.bottom - placed.top);
        EXPECT_GE(combo.bottom - combo.top, metrics.height());

        // The dialog's client area starts at its place in the owner-less screen.
        POINT origin = {0, 0};
        ClientToScreen(dialog, &origin);
        // The size is zero because just the place matters: 10 units are 15 pixels both ways, 10 *
        // 6 / 4 and 10 * 12 / 8. The comparison is with the client origin, so the frame and the
        // caption lie outside that point.
        const RECT at = DialogUnits(dialog, 10, 10, 0, 0);
        EXPECT_EQ(origin.x, at.left);
        EXPECT_EQ(origin.y, at.top);
        EndDialog(dialog, 0);
    }};
    EXPECT_EQ(script.Run(IDD_OPTIONS), 0);
}

// Reads the base units of two dialogs whose templates name different fonts, again through a 4 by 8
// rectangle. Just their order is checked, so the test does not depend on the panel font's exact
// metrics.
TEST(DialogBoxTest, LargerFontGivesLargerUnits)
{
    RECT small = {0, 0, 4, 8}, large = {0, 0, 4, 8};
    Script options;
    options.steps = {[&](HWND dialog) {
        MapDialogRect(dialog, &small);
        EndDialog(dialog, 0);
    }};
    options.Run(IDD_OPTIONS);
    Script panel;
    panel.steps = {[&](HWND dialog) {
        MapDialogRect(dialog, &large);
        EndDialog(dialog, 0);
    }};
    panel.Run(IDD_PANEL);
    EXPECT_GT(large.right, small.right);
    EXPECT_GT(large.bottom, small.bottom);
}

// The other classic dialog faces give the same base units as "MS Sans Serif"
// above, not those of the wider face fontconfig would pick for them: each
// small dialog's 100 x 40 units are 150 x 60 pixels.
TEST(DialogBoxTest, ClassicDialogFacesShareTheirBaseUnits)
{
    // Both the mapping and the finished client area are checked, so a dialog that was laid out
    // with other units than MapDialogRect reports would be noticed. The id after each check names
    // the face that failed.
    for (int id : {IDD_SHELL_DLG, IDD_SHELL_DLG2, IDD_MICROSOFT_SANS}) {
        RECT unit = {0, 0, 4, 8}, client = {};
        Script script;
        script.steps = {[&](HWND dialog) {
            MapDialogRect(dialog, &unit);
            GetClientRect(dialog, &client);
            EndDialog(dialog, 0);
        }};
        EXPECT_EQ(script.Run(id), 0) << id;
        EXPECT_EQ(unit.right, 6) << id;
        EXPECT_EQ(unit.bottom, 12) << id;
        EXPECT_EQ(client.right, 150) << id;
        EXPECT_EQ(client.bottom, 60) << id;
    }
}

// ---- The scroll bar ----

TEST(DialogScrollBarTest, ArrowsAndTroughSendLineAndPageCodes)
{
    Script script;
    HWND bar = nullptr;
    script.init = [&](HWND dialog) {
        bar = GetDlgItem(dialog, IDC_SPEED);
        SetUpBar(dialog, IDC_SPEED, 125);
    };
    // The part is located when the click happens, so it follows the bar as the earlier steps have
    // moved it.
    auto click = [&](QStyle::SubControl part, QPoint nudge = {}) {
        QTest::mouseClick(WidgetOf(bar), Qt::LeftButton, {}, BarPart(bar, part).center() + nudge);
    };
    script.steps = {
        [&](HWND) { click(QStyle::SC_ScrollBarSubLine); },
        [&](HWND) {
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 124);
            click(QStyle::SC_ScrollBarAddLine);
        },
        [&](HWND) {
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 125);
            click(QStyle::SC_ScrollBarAddPage);
        },
        [&](HWND) {
            // The trough click moves by MoveBar's page, (200 - 50) / 8 = 18, so the bar stands at
            // 143. The click in the other trough then brings it back to 125.
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 125 + 18);
            click(QStyle::SC_ScrollBarSubPage);
        },
        [&](HWND dialog) {
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 125);
            EndDialog(dialog, 0);
        },
    };
    script.Run(IDD_OPTIONS);
    // Each of the four clicks gives two messages: the movement when the button goes down and
    // SB_ENDSCROLL when it is let go. A repeated code would show that the bar took the click for a
    // held button.
    EXPECT_EQ(script.ScrollCodes(), (std::vector<int>{SB_LINELEFT, SB_ENDSCROLL, SB_LINERIGHT, SB_ENDSCROLL,
                                                      SB_PAGERIGHT, SB_ENDSCROLL, SB_PAGELEFT, SB_ENDSCROLL}));
    for (const Scroll& scroll : script.scrolls) EXPECT_TRUE(scroll.fromBar);
}

// Starts one short of an end and clicks twice, so the first click reaches the end and the second
// has to stay there: 51, 50, 50 on the left and 199, 200, 200 on the right.
TEST(DialogScrollBarTest, ArrowsStopAtTheEnds)
{
    Script script;
    HWND bar = nullptr;
    script.init = [&](HWND dialog) {
        bar = GetDlgItem(dialog, IDC_SPEED);
        SetUpBar(dialog, IDC_SPEED, 51);
    };
    auto click = [&](QStyle::SubControl part) {
        QTest::mouseClick(WidgetOf(bar), Qt::LeftButton, {}, BarPart(bar, part).center());
    };
    script.steps = {
        [&](HWND) { click(QStyle::SC_ScrollBarSubLine); },
        [&](HWND) { click(QStyle::SC_ScrollBarSubLine); },
        [&](HWND) {
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
            // The jump to the other end is made by the program, which sends no scroll message, so
            // one dialog can test both ends.
            SetScrollPos(bar, SB_CTL, 199, TRUE);
            click(QStyle::SC_ScrollBarAddLine);
        },
        [&](HWND) { click(QStyle::SC_ScrollBarAddLine); },
        [&](HWND dialog) {
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 200);
            EndDialog(dialog, 0);
        },
    };
    script.Run(IDD_OPTIONS);
}

TEST(DialogScrollBarTest, ThumbDragTracksAndReleaseKeepsThePlace)
{
    Script script;
    HWND bar = nullptr;
    script.init = [&](HWND dialog) {
        bar = GetDlgItem(dialog, IDC_SPEED);
        SetUpBar(dialog, IDC_SPEED, 50);
    };
    // Outlives the steps so that the release happens where the drag stopped. Releasing at another
    // point could count as one more movement and change the final position.
    QPoint at;
    script.steps = {
        [&](HWND) {
            QWidget* widget = WidgetOf(bar);
            // The bar is at its lowest position, so the thumb is at the left end of its track and
            // the three moves of 12 pixels have room to go right.
            at = BarPart(bar, QStyle::SC_ScrollBarSlider).center();
            QTest::mousePress(widget, Qt::LeftButton, {}, at);
            for (int i = 0; i < 3; ++i) {
                at += QPoint(12, 0);
                QTest::mouseMove(widget, at);
            }
        },
        [&](HWND) {
            // The bar went where the procedure put it on each SB_THUMBTRACK.
            ASSERT_FALSE(script.scrolls.empty());
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), script.scrolls.back().thumb);
            QTest::mouseRelease(WidgetOf(bar), Qt::LeftButton, {}, at);
        },
        [&](HWND dialog) {
            // Letting go must not send the thumb back to where the drag began: the bar keeps the
            // place of the third and last tracking message.
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), script.scrolls[2].thumb);
            EndDialog(dialog, 0);
        },
    };
    script.Run(IDD_OPTIONS);
    // Three tracking messages, then SB_THUMBPOSITION and SB_ENDSCROLL from the release; the press
    // by itself sends nothing. The ASSERT also guards the indexing below. The exact thumb values
    // depend on the style's track length, so the tracking messages are just required to rise,
    // while the final position must equal the last one tracked.
    ASSERT_EQ(script.scrolls.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(script.scrolls[i].code, SB_THUMBTRACK);
    EXPECT_GT(script.scrolls[0].thumb, 50);
    EXPECT_GT(script.scrolls[1].thumb, script.scrolls[0].thumb);
    EXPECT_GT(script.scrolls[2].thumb, script.scrolls[1].thumb);
    EXPECT_EQ(script.scrolls[3], (Scroll{SB_THUMBPOSITION, script.scrolls[2].thumb, true}));
    EXPECT_EQ(script.scrolls[4].code, SB_ENDSCROLL);
}

// The pointer goes two bar widths beyond either side of the thumb, which is outside the bar in
// both directions. The positions reported must be the limits of the range, 200 and 50, and not a
// value extrapolated from the distance.
TEST(DialogScrollBarTest, DraggingPastTheEndsGivesTheEnds)
{
    Script script;
    HWND bar = nullptr;
    script.init = [&](HWND dialog) {
        bar = GetDlgItem(dialog, IDC_SPEED);
        SetUpBar(dialog, IDC_SPEED, 125);
    };
    script.steps = {
        [&](HWND) {
            QWidget* widget = WidgetOf(bar);
            const QPoint start = BarPart(bar, QStyle::SC_ScrollBarSlider).center();
            QTest::mousePress(widget, Qt::LeftButton, {}, start);
            QTest::mouseMove(widget, start + QPoint(widget->width() * 2, 0));
            QTest::mouseMove(widget, start - QPoint(widget->width() * 2, 0));
            QTest::mouseRelease(widget, Qt::LeftButton, {}, start - QPoint(widget->width() * 2, 0));
        },
        [&](HWND dialog) { EndDialog(dialog, 0); },
    };
    script.Run(IDD_OPTIONS);
    ASSERT_EQ(script.scrolls.size(), 4u);
    EXPECT_EQ(script.scrolls[0], (Scroll{SB_THUMBTRACK, 200, true}));
    EXPECT_EQ(script.scrolls[1], (Scroll{SB_THUMBTRACK, 50, true}));
    EXPECT_EQ(script.scrolls[2], (Scroll{SB_THUMBPOSITION, 50, true}));
    EXPECT_EQ(script.scrolls[3].code, SB_ENDSCROLL);
}

// Each key gets a new dialog with the bar back at 125, so that one case cannot shift the start of
// the next. The key and the check are separate steps because the bar moves when the procedure
// answers WM_HSCROLL.
TEST(DialogScrollBarTest, KeysScrollHomeAndEndGoToTheEnds)
{
    struct KeyCase {
        Qt::Key key;
        int code;
        // Lines move by 1 and pages by 18, giving 124, 126, 107 and 143; Home and End go to the
        // limits whatever the start.
        int position;  // after the procedure moved the bar, from 125
    };
    const KeyCase cases[] = {
        {Qt::Key_Left, SB_LINELEFT, 124},     {Qt::Key_Up, SB_LINELEFT, 124},
        {Qt::Key_Right, SB_LINERIGHT, 126},   {Qt::Key_Down, SB_LINERIGHT, 126},
        {Qt::Key_PageUp, SB_PAGELEFT, 107},   {Qt::Key_PageDown, SB_PAGERIGHT, 143},
        {Qt::Key_Home, SB_TOP, 50},           {Qt::Key_End, SB_BOTTOM, 200},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.code);
        Script script;
        HWND bar = nullptr;
        script.init = [&](HWND dialog) {
            bar = GetDlgItem(dialog, IDC_SPEED);
            SetUpBar(dialog, IDC_SPEED, 125);
        };
        script.steps = {
            [&](HWND dialog) { Key(dialog, keyCase.key); },
            [&](HWND dialog) {
                EXPECT_EQ(GetScrollPos(bar, SB_CTL), keyCase.position);
                EndDialog(dialog, 0);
            },
        };
        script.Run(IDD_OPTIONS);
        // A key sends its code alone: Win32's bar sends SB_ENDSCROLL only
        // when the pointer lets go.
        EXPECT_EQ(script.ScrollCodes(), (std::vector<int>{keyCase.code}));
    }
}

TEST(DialogScrollBarTest, PositionStaysInsideTheRange)
{
    Script script;
    script.steps = {[](HWND dialog) {
        HWND bar = GetDlgItem(dialog, IDC_SPEED);
        EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 50, 200, TRUE));
        // The answer is 50 although the test has set no position yet: giving the bar its range of
        // 50 to 200 had already raised the position to the lower limit.
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, 120, TRUE), 50);  // the old position comes back
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, 250, TRUE), 120);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 200);
        SetScrollPos(bar, SB_CTL, 10, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
        // A new range applies to the present position too. The bar stands at 50 and the new upper
        // limit is 20, so it is pulled down to 20.
        SetScrollRange(bar, SB_CTL, 0, 20, FALSE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
        int lowest = -1, highest = -1;
        EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lowest, &highest));
        EXPECT_EQ(lowest, 0);
        EXPECT_EQ(highest, 20);
        // Only scroll bar controls have scroll bars here.
        EXPECT_FALSE(GetScrollRange(dialog, SB_CTL, &lowest, &highest));
        // SB_HORZ asks for a scroll bar built into the window's frame, which is something other
        // than the control itself, so the call fails even on a scroll bar. A position has no
        // failure value of its own: for a window that is no scroll bar it reads as 0.
        EXPECT_FALSE(GetScrollRange(bar, SB_HORZ, &lowest, &highest));
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, IDC_SCHEME), SB_CTL), 0);
        EndDialog(dialog, 0);
    }};
    script.Run(IDD_OPTIONS);
}

// The panel's bar has another id and another template than the speed bar. A click on its right
// arrow goes through the same notifications and the same MoveBar, from 100 to 101.
TEST(DialogScrollBarTest, ControlStatementScrollBarSendsToo)
{
    Script script;
    HWND bar = nullptr;
    script.init = [&](HWND dialog) {
        bar = GetDlgItem(dialog, IDC_BAR);
        SetUpBar(dialog, IDC_BAR, 100);
    };
    script.steps = {
        [&](HWND) {
            QTest::mouseClick(WidgetOf(bar), Qt::LeftButton, {}, BarPart(bar, QStyle::SC_ScrollBarAddLine).center());
        },
        [&](HWND dialog) {
            EXPECT_EQ(GetScrollPos(bar, SB_CTL), 101);
            EndDialog(dialog, 0);
        },
    };
    script.Run(IDD_PANEL);
    EXPECT_EQ(script.ScrollCodes(), (std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL}));
}

// ---- The combo box ----

TEST(DialogComboBoxTest, ListMessagesWorkAsOnWin32)
{
    Script script;
    script.steps = {[](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_SCHEME);
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
        // CB_ADDSTRING answers with the new entry's index. That it equals i shows that the list
        // keeps the order of insertion and does not sort, which the indexes in this and the other
        // tests rely on.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(SendMessageA(list, CB_ADDSTRING, 0, LPARAM(kSchemes[i])), i);
        EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 8);
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);  // adding selects nothing
        EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, 7, 0), 7);
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 7);
        char text[32];
        // The text of a drop-down list is that of its selected entry. The length returned leaves
        // out the terminator, here 10 for "Monochrome".
        EXPECT_EQ(GetWindowTextA(list, text, sizeof text), 10);
        EXPECT_STREQ(text, "Monochrome");
        EXPECT_EQ(SendMessageA(list, CB_GETLBTEXTLEN, 2, 0), 4);
        EXPECT_EQ(SendMessageA(list, CB_GETLBTEXT, 2, LPARAM(text)), 4);
        EXPECT_STREQ(text, "Blue");
        // The search compares prefixes without regard to case and starts after the index given, so
        // -1 begins with the first entry: "ma" finds "Magenta" at 5. CB_FINDSTRINGEXACT below
        // ignores case too but needs the whole text.
        EXPECT_EQ(SendMessageA(list, CB_FINDSTRING, WPARAM(-1), LPARAM("ma")), 5);
        EXPECT_EQ(SendMessageA(list, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("gray")), 6);
        EXPECT_EQ(SendMessageA(list, CB_FINDSTRING, 3, LPARAM("Gr")), 6);  // after index 3, then round
        // After index 6 just "Monochrome" is left, which does not match, so the search goes round
        // to the top and finds "Green" at 0. The line above starts after 3 and meets "Gray" at 6
        // first.
        EXPECT_EQ(SendMessageA(list, CB_FINDSTRING, 6, LPARAM("Gr")), 0);
        EXPECT_EQ(SendMessageA(list, CB_SELECTSTRING, WPARAM(-1), LPARAM("Yel")), 3);
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 3);

        // A bad index or -1 clears the selection and answers CB_ERR.
        EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, 8, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(GetWindowTextA(list, text, sizeof text), 0);
        SendMessageA(list, CB_SETCURSEL, 1, 0);
        EXPECT_EQ(SendMessageA(list, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(list, CB_GETLBTEXT, 8, LPARAM(text)), CB_ERR);

        // Deleting answers with the number of entries left, 7, while inserting answers with the
        // new entry's index. The insertion brings the list back to 8 entries, so index 20 is past
        // the end and is refused.
        EXPECT_EQ(SendMessageA(list, CB_DELETESTRING, 0, 0), 7);
        EXPECT_EQ(SendMessageA(list, CB_INSERTSTRING, 0, LPARAM("Teal")), 0);
        EXPECT_EQ(SendMessageA(list, CB_INSERTSTRING, 20, LPARAM("Nowhere")), CB_ERR);
        EXPECT_EQ(SendMessageA(list, CB_SETITEMDATA, 2, 1234), TRUE);
        EXPECT_EQ(SendMessageA(list, CB_GETITEMDATA, 2, 0), 1234);
        EXPECT_EQ(SendMessageA(list, CB_RESETCONTENT, 0, 0), CB_OKAY);
        EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
        EndDialog(dialog, 0);
    }};
    script.Run(IDD_OPTIONS);
    EXPECT_TRUE(script.commands.empty()) << "only the player's choices notify";
}

TEST(DialogComboBoxTest, ChoosingFromTheListNotifiesSelectionChange)
{
    Script script;
    HWND list = nullptr;
    script.init = [&](HWND dialog) {
        list = GetDlgItem(dialog, IDC_SCHEME);
        FillSchemes(dialog);
        SendMessageA(list, CB_SETCURSEL, 0, 0);
    };
    // Looks the widget up at each use. The cast relies on this control being made as a QComboBox,
    // which the style of the template's combo box decides.
    auto combo = [&] { return static_cast<QComboBox*>(WidgetOf(list)); };
    script.steps = {
        [&](HWND) { QTest::mouseClick(combo(), Qt::LeftButton); },
        [&](HWND) {
            EXPECT_TRUE(SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0));
            // A release right after the list opened belongs to the click
            // that opened it; the player's choice comes later.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            // The entry's rectangle is in the coordinates of the view's viewport, so the click has
            // to go to the viewport and not to the view around it. Row 5 is "Magenta".
            QAbstractItemView* view = combo()->view();
            const QRect item = view->visualRect(view->model()->index(5, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        },
        [&](HWND) {
            EXPECT_FALSE(SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0));
            EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 5);
            // The keyboard picks too: the next entry down.
            SetFocus(list);
        },
        [&](HWND dialog) { Key(dialog, Qt::Key_Down); },
        [&](HWND dialog) {
            EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 6);
            char text[16];
            GetDlgItemTextA(dialog, IDC_SCHEME, text, sizeof text);
            EXPECT_STREQ(text, "Gray");
            EndDialog(dialog, 0);
        },
    };
    script.Run(IDD_OPTIONS);
    std::vector<WPARAM> notifications;
    // Keeps what came from the colour list and leaves out the focus messages, whose number depends
    // on how the focus wandered and not on the choices made. The selection that init makes with
    // CB_SETCURSEL must not show up here, since it came from the program.
    for (const auto& command : script.commands) {
        if (LOWORD(command.first) != IDC_SCHEME) continue;
        EXPECT_EQ(HWND(command.second), list);
        if (HIWORD(command.first) != CBN_SETFOCUS && HIWORD(command.first) != CBN_KILLFOCUS)
            notifications.push_back(HIWORD(command.first));
    }
    // The list opens, then (in either order, as Win32 documents) the choice
    // and the list's closing; the key's choice comes last, as Win32's closed
    // drop-down list makes it: the choice ended, then the change.
    ASSERT_EQ(notifications.size(), 5u);
    EXPECT_EQ(notifications[0], WPARAM(CBN_DROPDOWN));
    EXPECT_TRUE((notifications[1] == CBN_SELCHANGE && notifications[2] == CBN_CLOSEUP) ||
                (notifications[1] == CBN_CLOSEUP && notifications[2] == CBN_SELCHANGE));
    EXPECT_EQ(notifications[3], WPARAM(CBN_SELENDOK));
    EXPECT_EQ(notifications[4], WPARAM(CBN_SELCHANGE));
}

// ---- Enter, Escape, Tab and mnemonics ----

TEST(DialogKeyboardTest, EnterAndEscape)
{
    // A row gives the template, the control to focus, the key and the result expected. The result
    // alone tells which button was pressed, as the procedure ends the dialog with a different
    // value for each of the three ids.
    struct KeyCase {
        int dialogId;
        int focusId;  // 0: the first tab stop
        Qt::Key key;
        INT_PTR result;
    };
    const KeyCase cases[] = {
        {IDD_OPTIONS, 0, Qt::Key_Return, kOk},        // no default button: IDOK
        {IDD_OPTIONS, 0, Qt::Key_Enter, kOk},
        {IDD_OPTIONS, IDCANCEL, Qt::Key_Return, kCancel},  // the focused push button is the default
        {IDD_OPTIONS, IDC_SCHEME, Qt::Key_Return, kOk},
        {IDD_OPTIONS, 0, Qt::Key_Escape, kCancel},
        {IDD_OPTIONS, IDOK, Qt::Key_Escape, kCancel},
        {IDD_PANEL, 0, Qt::Key_Return, kDone},        // DEFPUSHBUTTON
        {IDD_PANEL, IDC_LIST, Qt::Key_Return, kDone},
        {IDD_PANEL, IDCANCEL, Qt::Key_Return, kCancel},
        {IDD_PANEL, 0, Qt::Key_Escape, kCancel},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << keyCase.dialogId << " focus " << keyCase.focusId);
        Script script;
        script.steps = {
            [&](HWND dialog) {
                // The focus moves in a step of its own. What the move causes, such as the focused
                // push button becoming the default, is then done before the key arrives.
                if (keyCase.focusId) SetFocus(GetDlgItem(dialog, keyCase.focusId));
            },
            [&](HWND dialog) { Key(dialog, keyCase.key); },
        };
        EXPECT_EQ(script.Run(keyCase.dialogId), keyCase.result);
        // The filtered list is needed here. With the combo box focused, ending the dialog takes
        // the focus away from it, and its CBN_KILLFOCUS could follow the button's command and be
        // taken for the last one.
        const auto commands = script.Commands();
        ASSERT_FALSE(commands.empty());
        // Exactly the command Win32 sends: the id, BN_CLICKED, the button.
        const int id = int(LOWORD(commands.back().first));
        EXPECT_EQ(HIWORD(commands.back().first), BN_CLICKED);
        // The button's handle has to be there even if the button was chosen by Enter or Escape and
        // not clicked; a zero would make the command look as if it came from a menu.
        EXPECT_NE(commands.back().second, 0);
        EXPECT_TRUE(id == IDOK || id == IDCANCEL || id == IDC_DONE);
    }
}

// Return finds the default button disabled and must do nothing at all, neither press it nor fall
// back to another command. The script then runs out, which gives kUnfinished, and the raw command
// list is empty.
TEST(DialogKeyboardTest, DisabledDefaultButtonIsNotPressed)
{
    Script script;
    script.steps = {
        [](HWND dialog) { EnableWindow(GetDlgItem(dialog, IDC_DONE), FALSE); },
        [](HWND dialog) { Key(dialog, Qt::Key_Return); },
    };
    EXPECT_EQ(script.Run(IDD_PANEL), kUnfinished);
    EXPECT_TRUE(script.commands.empty());
}

TEST(DialogKeyboardTest, TabGoesRoundTheTabStops)
{
    Script script;
    std::vector<int> forward, backward;
    // Makes a step that writes down the focused control's id and then presses Tab. The step keeps
    // a reference to the test's vector, not to this call's parameter, so it is still valid when
    // the dialog runs later.
    auto note = [](std::vector<int>& ids) {
        return [&ids](HWND dialog) {
            ids.push_back(GetDlgCtrlID(GetFocus()));
            Key(dialog, Qt::Key_Tab);
        };
    };
    auto noteBack = [](std::vector<int>& ids) {
        return [&ids](HWND dialog) {
            ids.push_back(GetDlgCtrlID(GetFocus()));
            // Qt delivers Shift+Tab as a Backtab key with the Shift modifier, so the test sends it
            // in that form.
            Key(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
        };
    };
    for (int i = 0; i < 6; ++i) script.steps.push_back(note(forward));
    for (int i = 0; i < 6; ++i) script.steps.push_back(noteBack(backward));
    script.steps.push_back([](HWND dialog) { EndDialog(dialog, 0); });
    script.Run(IDD_OPTIONS);
    // Six records need five Tab keys between them, and the sixth shows the bar again, so the focus
    // has gone full circle. The sixth step's own Tab moves on to the list, which is why the
    // backward record starts there and not at the bar.
    EXPECT_EQ(forward, (std::vector<int>{IDC_SPEED, IDC_SCHEME, IDC_OPTION, IDOK, IDCANCEL, IDC_SPEED}));
    EXPECT_EQ(backward, (std::vector<int>{IDC_SCHEME, IDC_SPEED, IDCANCEL, IDOK, IDC_OPTION, IDC_SCHEME}));
}

// The letters act in three ways: Alt+S and Alt+A move the focus to the control behind a label, E
// clicks the check box, and Alt+C presses Cancel, which ends the script with kCancel. Each step
// first checks the effect of the key before it.
TEST(DialogKeyboardTest, MnemonicsMoveTheFocusOrPressTheButton)
{
    Script script;
    script.steps = {
        // A static's mnemonic goes to the tab stop after it.
        [](HWND dialog) { Key(dialog, Qt::Key_S, Qt::AltModifier); },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SCHEME));
            Key(dialog, Qt::Key_A, Qt::AltModifier);
        },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SPEED));
            // A check box's mnemonic clicks it; the bar takes no characters,
            // so the letter alone is enough.
            Key(dialog, Qt::Key_E);
        },
        [](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_OPTION), UINT(BST_CHECKED));
            Key(dialog, Qt::Key_C, Qt::AltModifier);
        },
    };
    EXPECT_EQ(script.Run(IDD_OPTIONS), kCancel);
    // The focus passes through the combo box on the way, and CommandWords leaves out the
    // notifications of that. The mnemonics that just move the focus must not add commands, so two
    // are left.
    EXPECT_EQ(script.CommandWords(), (std::vector<WPARAM>{MAKEWPARAM(IDC_OPTION, BN_CLICKED), IDCANCEL}));
}

// The counterpart of the bare E above: a control that takes characters keeps them. If C were
// treated as a mnemonic the dialog would close with kCancel and not with 0. The list is filled
// beforehand so that there is an entry for the letter to find.
TEST(DialogKeyboardTest, LettersInTheListAreTheListsOwn)
{
    Script script;
    script.init = [](HWND dialog) { FillSchemes(dialog); };
    script.steps = {
        [](HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_SCHEME)); },
        // "C" picks "Cyan" in the list; it does not press Cancel.
        [](HWND dialog) { Key(dialog, Qt::Key_C); },
        [](HWND dialog) {
            EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SCHEME, CB_GETCURSEL, 0, 0), 4);
            EndDialog(dialog, 0);
        },
    };
    EXPECT_EQ(script.Run(IDD_OPTIONS), 0);
}

// Three presses of Right lead from the first button back to it, so the group holds three and does
// not let the focus out. The radio buttons go round in the same way: from A down to B, then up to
// A and up again to C. There the check mark moves along with the focus, and the button left behind
// is cleared.
TEST(DialogKeyboardTest, ArrowsMoveWithinAGroupAndRadioButtonsFollow)
{
    Script script;
    script.steps = {
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_FIRST));
            Key(dialog, Qt::Key_Right);
        },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SECOND));
            Key(dialog, Qt::Key_Right);
        },
        [](HWND dialog) { Key(dialog, Qt::Key_Right); },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_FIRST)) << "round within the group";
            SetFocus(GetDlgItem(dialog, IDC_RADIO_A));
        },
        [](HWND dialog) { Key(dialog, Qt::Key_Down); },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_RADIO_B));
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO_B), UINT(BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO_A), UINT(BST_UNCHECKED));
            Key(dialog, Qt::Key_Up);
        },
        [](HWND dialog) { Key(dialog, Qt::Key_Up); },
        [](HWND dialog) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_RADIO_C));
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO_C), UINT(BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO_B), UINT(BST_UNCHECKED));
            EndDialog(dialog, 0);
        },
    };
    script.Run(IDD_GROUPS);
}

// ---- Buttons, texts, icons ----

TEST(DialogButtonTest, ClicksSendBnClickedAndOnlyAutomaticBoxesToggle)
{
    Script script;
    script.steps = {
        [](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MANUAL), UINT(BST_UNCHECKED));
            QTest::mouseClick(ItemWidget(dialog, IDC_MANUAL), Qt::LeftButton);
        },
        [](HWND dialog) {
            // BS_CHECKBOX waits for the program.
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MANUAL), UINT(BST_UNCHECKED));
            EXPECT_TRUE(CheckDlgButton(dialog, IDC_MANUAL, BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MANUAL), UINT(BST_CHECKED));
            // An id without a control makes CheckDlgButton fail, and its state reads as 0, the
            // same value as BST_UNCHECKED. A caller cannot tell the two apart from the state
            // alone.
            EXPECT_FALSE(CheckDlgButton(dialog, 4242, BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(dialog, 4242), 0u);
            QTest::mouseClick(ItemWidget(dialog, IDC_DONE), Qt::LeftButton);
        },
    };
    EXPECT_EQ(script.Run(IDD_PANEL), kDone);
    const auto commands = script.Commands();
    // Two clicks, two commands: setting the mark with CheckDlgButton in between notifies nobody,
    // because it is the program's doing.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].first, WPARAM(MAKEWPARAM(IDC_MANUAL, BN_CLICKED)));
    EXPECT_EQ(commands[1].first, WPARAM(IDC_DONE));
    EXPECT_NE(commands[1].second, 0);

    // The options dialog's box is an automatic one. It changes by itself on each click, so two
    // clicks bring it back to unchecked without any help from the procedure.
    Script options;
    options.steps = {
        [](HWND dialog) { QTest::mouseClick(ItemWidget(dialog, IDC_OPTION), Qt::LeftButton); },
        [](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_OPTION), UINT(BST_CHECKED));
            QTest::mouseClick(ItemWidget(dialog, IDC_OPTION), Qt::LeftButton);
        },
        [](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_OPTION), UINT(BST_UNCHECKED));
            QTest::mouseClick(ItemWidget(dialog, IDOK), Qt::LeftButton);
        },
    };
    EXPECT_EQ(options.Run(IDD_OPTIONS), kOk);
}

TEST(DialogTextTest, TextsOfTheDialogAndItsControls)
{
    Script script;
    script.steps = {[](HWND dialog) {
        char text[64];
        // The lengths returned leave out the terminator: "Test Options" has 12 characters.
        EXPECT_EQ(GetWindowTextA(dialog, text, sizeof text), 12);
        EXPECT_STREQ(text, "Test Options");
        EXPECT_TRUE(SetWindowTextA(dialog, "About Kestrel's Test"));
        GetWindowTextA(dialog, text, sizeof text);
        EXPECT_STREQ(text, "About Kestrel's Test");
        EXPECT_EQ(WidgetOf(dialog)->windowTitle(), QStringLiteral("About Kestrel's Test"));

        EXPECT_TRUE(SetDlgItemTextA(dialog, IDC_FAST, "Quick"));
        EXPECT_EQ(GetDlgItemTextA(dialog, IDC_FAST, text, sizeof text), 5u);
        EXPECT_STREQ(text, "Quick");
        // The size counts the terminator, so a buffer of 3 takes two characters. The answer is the
        // number copied, not the length of the full text.
        EXPECT_EQ(GetDlgItemTextA(dialog, IDC_FAST, text, 3), 2u);  // cut to fit, terminated
        EXPECT_STREQ(text, "Qu");
        EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "x"));
        EXPECT_EQ(GetDlgItemTextA(dialog, 4242, text, sizeof text), 0u);
        // The buffer still held "Qu" from the call before. A failed read must leave an empty
        // string there, or a caller that ignores the result would take old text for the control's.
        EXPECT_STREQ(text, "");

        SetDlgItemTextA(dialog, IDOK, "&Yes");
        // Win32 and Qt both mark the mnemonic with an ampersand, so the text reaches the button
        // unchanged.
        EXPECT_EQ(static_cast<QPushButton*>(ItemWidget(dialog, IDOK))->text(), QStringLiteral("&Yes"));
        // The number travels as an unsigned value; the last argument says that it is to be read as
        // signed. With it the text becomes "-25" and is parsed back to the same number.
        EXPECT_TRUE(SetDlgItemInt(dialog, IDC_FAST, UINT(-25), TRUE));
        BOOL translated = FALSE;
        EXPECT_EQ(int(GetDlgItemInt(dialog, IDC_FAST, &translated, TRUE)), -25);
        EXPECT_TRUE(translated);
        // The check box's text is not a number. The flag was left TRUE by the call before, so
        // finding it FALSE shows that the failure was really written. The returned 0 could not
        // show it, as it is also a valid number.
        GetDlgItemInt(dialog, IDC_OPTION, &translated, FALSE);
        EXPECT_FALSE(translated);

        EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
        EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, IDC_SCHEME)), IDC_SCHEME);
        EXPECT_EQ(GetDlgCtrlID(dialog), 0);
        EndDialog(dialog, 0);
    }};
    script.Run(IDD_OPTIONS);
}

TEST(DialogTextTest, IconStaticsShowTheirIcon)
{
    Script script;
    script.steps = {[](HWND dialog) {
        HWND icon = GetDlgItem(dialog, IDC_PICTURE);
        // The handles can be compared because loading the same icon again from the same module
        // gives the shared handle, not a new copy.
        const HICON loaded = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_TEST));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(HICON(SendMessageA(icon, STM_GETICON, 0, 0)), loaded);
        // The static takes the icon's size.
        RECT rect;
        GetWindowRect(icon, &rect);
        EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXICON));
        EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYICON));

        const HICON other = LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_OTHER));
        // Setting an icon hands back the one shown before, so the program can keep or release it.
        EXPECT_EQ(HICON(SendMessageA(icon, STM_SETICON, WPARAM(other), 0)), loaded);
        EXPECT_EQ(HICON(SendMessageA(icon, STM_GETICON, 0, 0)), other);

        // What the static paints is the icon's picture.
        const QImage painted = WidgetOf(icon)->grab().toImage();
        // Counts the pixels that differ from the dialog's background. One is enough: the test asks
        // whether the static paints the picture at all, not how it looks.
        int inked = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                inked += painted.pixel(x, y) != WidgetOf(dialog)->palette().color(QPalette::Window).rgb();
        EXPECT_GT(inked, 0);
        EndDialog(dialog, 0);
    }};
    script.Run(IDD_PANEL);
}

TEST(DialogTextTest, FramesDrawOnlyTheirOutline)
{
    Script script;
    script.steps = {[](HWND dialog) {
        // The first static frame around the speed bar: a black outline, the
        // dialog's face inside, and the bar's clicks are not taken from it.
        const kwt::user::Window* record = kwt::user::FindWindowRecord(dialog);
        HWND frame = nullptr;
        // The kind of a static is a number in the low bits of its style, not a flag, so it has to
        // be masked out before comparing; the remaining bits hold unrelated settings such as
        // visibility.
        for (HWND child : record->children) {
            if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BLACKFRAME) {
                frame = child;
                break;
            }
        }
        ASSERT_NE(frame, nullptr);
        QWidget* widget = WidgetOf(frame);
        const QImage painted = widget->grab().toImage();
        // The outline's colour is read from the widget's palette, so the comparison holds for
        // whatever that palette calls window text. A corner and the middle of the right edge must
        // have it, the centre must not.
        const QRgb black = widget->palette().color(QPalette::WindowText).rgb();
        EXPECT_EQ(painted.pixel(0, 0), black);
        EXPECT_EQ(painted.pixel(painted.width() - 1, painted.height() / 2), black);
        EXPECT_NE(painted.pixel(painted.width() / 2, painted.height() / 2), black);
        // The frame lies around the speed bar. Mouse events have to pass through it, or a click on
        // the bar could end at the frame.
        EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        EndDialog(dialog, 0);
    }};
    script.Run(IDD_OPTIONS);
}

// ---- The modal loop ----

int ownerTicks = 0;
// The dialog that the owner's timer is to close. The step sets it once the dialog runs and the
// test clears it after Run, so a later tick cannot act on a handle that is gone.
HWND openDialog = nullptr;

// Serves every window of the test's class, including the child in the placement test. It acts on
// the fifth tick alone, so EndDialog is called once however long the timer goes on, and a dialog
// must have been stored by then.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        ++ownerTicks;
        // The owner's timer ends the dialog: proof that it ticked meanwhile.
        if (ownerTicks == 5 && openDialog) EndDialog(openDialog, 7);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The class stays registered for the life of the process, and registering the same name twice
// fails, hence the flag. The caller owns the window returned and has to destroy it.
HWND MakeOwner()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = Instance();
        windowClass.lpszClassName = "DialogTestOwner";
        RegisterClassA(&windowClass);
        registered = true;
    }
    HWND owner = CreateWindowExA(0, "DialogTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, nullptr,
                                 nullptr, Instance(), nullptr);
    ShowWindow(owner, SW_SHOW);
    return owner;
}

// The owner's timer ticks every 20 ms while the dialog's loop runs. Since the fifth tick is what
// closes the dialog, the result 7 can come about just if the loop also dispatches messages of
// windows other than the dialog.
TEST(DialogModalLoopTest, TimersTickAndTheOwnerWaits)
{
    HWND owner = MakeOwner();
    ASSERT_NE(owner, nullptr);
    ownerTicks = 0;
    ASSERT_TRUE(SetTimer(owner, 1, 20, nullptr));
    Script script;
    // The dialog stays open after its one step: only the owner's fifth tick
    // can end it (the watchdog fails the test otherwise).
    script.endWhenDone = false;
    script.steps = {[&](HWND dialog) {
        openDialog = dialog;
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), dialog);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
    }};
    const INT_PTR result = script.Run(IDD_OPTIONS, owner);
    openDialog = nullptr;
    EXPECT_EQ(result, 7);
    EXPECT_GE(ownerTicks, 5);
    // The dialog disabled its owner for as long as it was open. On return the owner must take
    // input again and be the active window, or the program would be left without a usable window.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    KillTimer(owner, 1);
    DestroyWindow(owner);
}

// The window passed in is a child, and a child cannot own a dialog. Its top-level window becomes
// the owner and is the one disabled, while the template's place is still counted from the child.
TEST(DialogModalLoopTest, OwnerIsTheChildsTopLevelWindowAndPlacesTheDialog)
{
    HWND owner = MakeOwner();
    HWND child = CreateWindowExA(0, "DialogTestOwner", "", WS_CHILD | WS_VISIBLE, 30, 20, 200, 100, owner, HMENU(1),
                                 Instance(), nullptr);
    Script script;
    script.steps = {[&](HWND dialog) {
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
        EXPECT_FALSE(IsWindowEnabled(owner));
        // The template's place (10, 10) counts from the child's client area.
        POINT origin = {0, 0}, childOrigin = {0, 0};
        ClientToScreen(dialog, &origin);
        ClientToScreen(child, &childOrigin);
        const RECT at = DialogUnits(dialog, 10, 10, 0, 0);
        EXPECT_EQ(origin.x, childOrigin.x + at.left);
        EXPECT_EQ(origin.y, childOrigin.y + at.top);
        EndDialog(dialog, 3);
    }};
    EXPECT_EQ(script.Run(IDD_OPTIONS, child), 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Destroying the owner takes its child along, so the child needs no call of its own.
    DestroyWindow(owner);
}

// The procedure does not handle WM_CLOSE and answers FALSE, so the dialog's default handling takes
// over. It turns the message into an IDCANCEL command, which then runs the same way as the Cancel
// button.
TEST(DialogModalLoopTest, CloseBoxIsCancel)
{
    Script script;
    script.steps = {[](HWND dialog) { SendMessageA(dialog, WM_CLOSE, 0, 0); }};
    EXPECT_EQ(script.Run(IDD_OPTIONS), kCancel);
    ASSERT_FALSE(script.commands.empty());
    EXPECT_EQ(script.commands.back().first, WPARAM(IDCANCEL));
}

// The dialog's loop takes WM_QUIT off the queue and ends with 0, but the message is meant for the
// program's main loop, so it has to be there again afterwards with its exit code, 4. Removing it
// here matters too: left in the queue it would end the next test's dialog at once.
TEST(DialogModalLoopTest, QuitMessageEndsTheDialogAndIsPostedAgain)
{
    Script script;
    script.endWhenDone = false;
    script.steps = {[](HWND) { PostQuitMessage(4); }};
    EXPECT_EQ(script.Run(IDD_OPTIONS), 0);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT(WM_QUIT));
    EXPECT_EQ(message.wParam, 4u);
}

// The window goes away without EndDialog having set a result. The loop must notice that its dialog
// is gone and return 0 rather than wait for messages to a dead window.
TEST(DialogModalLoopTest, DialogDestroyedFromOutsideEndsItsLoop)
{
    Script script;
    script.steps = {[](HWND dialog) { DestroyWindow(dialog); }};
    EXPECT_EQ(script.Run(IDD_OPTIONS), 0);
}

TEST(DialogModalLoopTest, DefaultButtonCanBeChanged)
{
    Script script;
    script.steps = {
        [](HWND dialog) {
            // The answer packs two values: the default button's id in the low word and DC_HASDEFID
            // in the high word, which tells a real id from having no default button.
            EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDC_DONE, DC_HASDEFID));
            SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
            EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
            // A focused push button acts as the default itself and would hide the effect of
            // DM_SETDEFID. With the focus on the scroll bar, the stored default decides what
            // Return presses.
            SetFocus(GetDlgItem(dialog, IDC_BAR));
        },
        [](HWND dialog) {
            EXPECT_TRUE(static_cast<QPushButton*>(ItemWidget(dialog, IDCANCEL))->isDefault());
            EXPECT_FALSE(static_cast<QPushButton*>(ItemWidget(dialog, IDC_DONE))->isDefault());
            Key(dialog, Qt::Key_Return);
        },
    };
    EXPECT_EQ(script.Run(IDD_PANEL), kCancel);
}

} // namespace
