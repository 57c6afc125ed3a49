// Creation and destruction in Win32's order, sent and posted messages, the
// order of the queue, the quit message, nested loops and default handling.
#include <gtest/gtest.h>

#include "user_fixture.h"

#include "testing/testing.h"
#include "user/user.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace {

using Trail = std::vector<UINT>;

// Lets Qt run for a while without dispatching anything.
void LetTimePass(int milliseconds)
{
    // Each pass hands Qt at most 5 ms and the clock is read between passes, so the wait may run
    // slightly over. Without WaitForMoreEvents the call returns when nothing is pending, so the
    // loop spins instead of sleeping.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Adds nothing to UserTest; a type of its own gives these tests the suite name that TEST_F needs.
class WindowMessages : public UserTest {};

TEST_F(WindowMessages, FrameAndChildAreCreatedWithCreateSizeAndMove)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    ASSERT_TRUE(frame);
    // WM_SHOWWINDOW is in the filter but not in the expected trail: the frame is made without
    // WS_VISIBLE, so a show message during creation has to fail the test.
    EXPECT_EQ(Messages(frame, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (Trail{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    RECT client;
    ASSERT_TRUE(GetClientRect(frame, &client));
    Logged size = Entries(frame, WM_SIZE).at(0);
    EXPECT_EQ(size.wParam, (WPARAM)SIZE_RESTORED);
    // WM_SIZE carries the client size, width in the low word and height in the high one. The 300
    // by 200 asked for is the outer size with border and caption, so the comparison is with
    // GetClientRect, whose left and top are zero.
    EXPECT_EQ(LOWORD(size.lParam), client.right);
    EXPECT_EQ(HIWORD(size.lParam), client.bottom);
    RECT window;
    GetWindowRect(frame, &window);
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.top, 20);
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_EQ(window.bottom - window.top, 200);
    POINT origin = {0, 0};
    ClientToScreen(frame, &origin);
    Logged move = Entries(frame, WM_MOVE).at(0);
    // For a top-level window WM_MOVE gives the client area's origin in screen coordinates, not the
    // window's corner at 10, 20. The words are signed, hence the casts to short.
    EXPECT_EQ((short)LOWORD(move.lParam), origin.x);
    EXPECT_EQ((short)HIWORD(move.lParam), origin.y);

    ClearLog();
    HWND child = MakeChild(frame, 7, WS_CHILD | WS_VISIBLE, 5, 6, 100, 80);
    ASSERT_TRUE(child);
    EXPECT_EQ(Messages(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (Trail{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    // A child without border or caption has a client area as large as itself, so 100 by 80 comes
    // back unchanged. Its WM_MOVE is relative to the parent's client area, which gives 5, 6.
    EXPECT_EQ(Entries(child, WM_SIZE).at(0).lParam, MAKELPARAM(100, 80));
    EXPECT_EQ(Entries(child, WM_MOVE).at(0).lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(GetParent(child), frame);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), child);
    EXPECT_EQ(GetWindowLongA(child, GWL_ID), 7);
    EXPECT_TRUE(IsChild(frame, child));
    EXPECT_FALSE(IsWindowVisible(child));   // its frame is still hidden
    // Showing the frame is enough to turn the answer for the child: IsWindowVisible asks for
    // WS_VISIBLE on the window and on its parents too.
    ShowWindow(frame, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(WindowMessages, CreateStructCarriesTheArguments)
{
    CREATESTRUCTA seen = {};
    std::string name, className;
    // Returning false lets creation go on as usual, so the hook just looks on.
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == WM_CREATE) {
            // The structure and its strings belong to the creation call, so they are copied while
            // the message is being handled. After that the pointers inside the copy are not
            // followed; the checks on the texts use the two std::string copies.
            seen = *(const CREATESTRUCTA*)lParam;
            name = seen.lpszName;
            className = seen.lpszClass;
        }
        return false;
    });
    int data = 0;
    HWND frame = CreateWindowExA(WS_EX_TOPMOST, kFrameClass, "Caption", WS_OVERLAPPEDWINDOW, 1, 2, 300, 200, nullptr,
                                 nullptr, (HINSTANCE)0x1234, &data);
    ASSERT_TRUE(frame);
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.y, 2);
    EXPECT_EQ(seen.cx, 300);
    EXPECT_EQ(seen.cy, 200);
    // The creation parameter is compared as an address: it has to come through untouched, whatever
    // it points to.
    EXPECT_EQ(seen.lpCreateParams, &data);
    EXPECT_EQ(seen.hInstance, (HINSTANCE)0x1234);
    EXPECT_EQ(seen.style, (LONG)WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(seen.dwExStyle, (DWORD)WS_EX_TOPMOST);
    EXPECT_EQ(name, "Caption");
    EXPECT_EQ(className, kFrameClass);
    char text[32];
    // The count returned leaves out the terminating null: "Caption" gives 7.
    EXPECT_EQ(GetWindowTextA(frame, text, sizeof text), 7);
    EXPECT_STREQ(text, "Caption");
    EXPECT_EQ((HINSTANCE)GetWindowLongPtrA(frame, GWLP_HINSTANCE), (HINSTANCE)0x1234);
}

// One way for a procedure to turn down its own creation: the message it refuses, the answer that
// means refusal for that message, and the creation and destruction messages the window should then
// have seen.
struct RefusalCase {
    UINT refused;
    LRESULT answer;
    Trail trail;
};

// The two refusals differ in value and in aftermath. FALSE to WM_NCCREATE ends the window before
// WM_CREATE and so without a WM_DESTROY, while -1 to WM_CREATE brings the full pair of destruction
// messages.
const RefusalCase kRefusals[] = {
    {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
    {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
};

TEST_F(WindowMessages, ChildRefusingItsCreationIsDestroyedAndNullReturned)
{
    HWND frame = MakeFrame();
    for (const RefusalCase& refusal : kRefusals) {
        ClearLog();
        HWND seenDuringDestroy = nullptr;
        bool validDuringDestroy = false;
        SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
            // Recorded before the refusal test below, which returns early for WM_DESTROY. While
            // that message is handled the half-made child must still be a window with its parent
            // in place.
            if (message == WM_DESTROY) {
                seenDuringDestroy = window;
                validDuringDestroy = IsWindow(window) && GetParent(window) == frame;
            }
            // The frame is left out so that it goes on behaving normally while its child is
            // refused.
            if (message != refusal.refused || window == frame) return false;
            result = refusal.answer;
            return true;
        });
        EXPECT_EQ(MakeChild(frame), nullptr);
        ASSERT_FALSE(Log().empty());
        // The failed call returns no handle, so it is taken from the log. ClearLog at the top of
        // each round makes the first entry the child's WM_NCCREATE, and the assertion above keeps
        // front() off an empty log.
        HWND child = Log().front().window;
        EXPECT_EQ(Messages(child, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}), refusal.trail);
        EXPECT_FALSE(IsWindow(child));
        EXPECT_EQ(GetWindow(frame, GW_CHILD), nullptr);
        // A refused WM_NCCREATE brings no WM_DESTROY, so in that round the two variables still
        // hold their starting values and there is nothing to compare.
        if (refusal.refused == WM_CREATE) {
            EXPECT_EQ(seenDuringDestroy, child);
            EXPECT_TRUE(validDuringDestroy);
        }
    }
}

TEST_F(WindowMessages, CreationFailsForUnknownClassOrMissingParent)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    // WS_CHILD demands a parent. A null one fails here, and so does a handle that belongs to no
    // window in the next check; in neither case may a procedure be called, as the empty log shows.
    EXPECT_EQ(CreateWindowExA(0, kChildClass, "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateWindowExA(0, kChildClass, "", WS_CHILD, 0, 0, 10, 10, (HWND)0x777, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_TRUE(Log().empty());
    WNDCLASSA again = {};
    again.lpfnWndProc = LoggingProc;
    again.lpszClassName = "userframe";   // class names ignore case
    EXPECT_EQ(RegisterClassA(&again), 0);
}

TEST_F(WindowMessages, DestroyWindowGoesOwnedPopupsFirstThenParentBeforeChildren)
{
    HWND frame = MakeFrame();
    HWND child = MakeChild(frame, 1);
    HWND grandchild = MakeChild(child, 2);
    // With WS_POPUP the parent argument names an owner, so the popup is not among the frame's
    // children, yet it has to go when the frame does.
    HWND popup = CreateWindowExA(0, kPlainClass, "", WS_POPUP, 0, 0, 50, 50, frame, nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), frame);
    ClearLog();

    bool handlesValid = true;
    WINDOWPLACEMENT placementDuringChildDestroy = {};
    BOOL placementRead = FALSE;
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        // The flag can fall but not rise again, so one dead handle or lost parent during any of
        // these messages is remembered. The popup is not checked, since it is gone before the
        // frame's own destruction starts.
        if (message == WM_DESTROY || message == WM_NCDESTROY) {
            handlesValid = handlesValid && IsWindow(frame) && IsWindow(child) && IsWindow(grandchild) &&
                           GetParent(grandchild) == child;
        }
        // A child may ask about its frame while being destroyed, for instance to save the window's
        // position. By then the frame has had its WM_DESTROY, but its placement must still be
        // readable. Win32 wants the length field set before the call.
        if (message == WM_DESTROY && window == child) {
            placementDuringChildDestroy.length = sizeof placementDuringChildDestroy;
            placementRead = GetWindowPlacement(frame, &placementDuringChildDestroy);
        }
        return false;
    });
    EXPECT_TRUE(DestroyWindow(frame));

    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& entry : Log())
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY) order.push_back({entry.window, entry.message});
    // WM_DESTROY runs from the top down and WM_NCDESTROY from the bottom up, so a parent's last
    // message comes after those of its children. The owned popup gets both of its messages before
    // the frame gets its first.
    std::vector<std::pair<HWND, UINT>> expected = {
        {popup, WM_DESTROY},          {popup, WM_NCDESTROY},      {frame, WM_DESTROY},
        {child, WM_DESTROY},          {grandchild, WM_DESTROY},   {grandchild, WM_NCDESTROY},
        {child, WM_NCDESTROY},        {frame, WM_NCDESTROY},
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(handlesValid);
    EXPECT_TRUE(placementRead);
    EXPECT_EQ(placementDuringChildDestroy.rcNormalPosition.right - placementDuringChildDestroy.rcNormalPosition.left,
              300);
    for (HWND window : {frame, child, grandchild, popup}) EXPECT_FALSE(IsWindow(window));
    // The handle is stale by now, so a second DestroyWindow has to report failure.
    EXPECT_FALSE(DestroyWindow(frame));
}

TEST_F(WindowMessages, SendMessageReturnsTheProceduresResult)
{
    HWND frame = MakeFrame();
    // The answer depends on both parameters, so swapped or dropped ones would show: 20 * 2 + 2 =
    // 42. A message the hook does not claim goes on to default handling, which answers 0.
    SetHook([](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_USER + 1) return false;
        result = (LRESULT)(wParam * 2 + lParam);
        return true;
    });
    EXPECT_EQ(SendMessageA(frame, WM_USER + 1, 20, 2), 42);
    EXPECT_EQ(SendMessageA(frame, WM_USER + 2, 20, 2), 0);   // default handling
    // A handle of no window gives 0 and not 42, so the hook was not reached.
    EXPECT_EQ(SendMessageA((HWND)0x4242, WM_USER + 1, 20, 2), 0);
    EXPECT_EQ(Messages(frame, {WM_USER + 1, WM_USER + 2}), (Trail{WM_USER + 1, WM_USER + 2}));

    EXPECT_TRUE(SetWindowTextA(frame, "A longer caption"));
    char shortBuffer[8];
    // The buffer of 8 holds 7 characters and the terminator, so "A longer caption" is cut to "A
    // longe" and 7 is returned. The length query is not bound by a buffer and reports all 16.
    EXPECT_EQ(GetWindowTextA(frame, shortBuffer, sizeof shortBuffer), 7);
    EXPECT_STREQ(shortBuffer, "A longe");
    EXPECT_EQ(GetWindowTextLengthA(frame), 16);
    EXPECT_EQ(kwt::testing::WidgetOf(frame)->window()->windowTitle(), QString("A longer caption"));   // the caption
}

// Captions are Windows-1252, from CreateWindowExA and from SetWindowTextA.
TEST_F(WindowMessages, CaptionsAreWindows1252)
{
    // The literal is split before the 5 because a hex escape takes every hex digit that follows,
    // so \x805 would be read as one character. In Windows-1252 0xE9 is é and 0x80 is the euro
    // sign.
    HWND frame = CreateWindowExA(0, kFrameClass, "Caf\xE9 \x80" "5", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    EXPECT_EQ(kwt::testing::WidgetOf(frame)->window()->windowTitle(), QString::fromUtf8("Café €5"));
    // The quotation marks 0x93 and 0x94 and the trademark sign 0x99 lie in the range where
    // Windows-1252 differs from Latin-1, so a Latin-1 conversion would give control characters
    // here. Reading the text back must yield the same bytes.
    EXPECT_TRUE(SetWindowTextA(frame, "\x93Kestrel\x94 \x99"));
    EXPECT_EQ(kwt::testing::WidgetOf(frame)->window()->windowTitle(), QString::fromUtf8("“Kestrel” ™"));
    char text[32];
    GetWindowTextA(frame, text, sizeof text);
    EXPECT_STREQ(text, "\x93Kestrel\x94 \x99");
    DestroyWindow(frame);
}

TEST_F(WindowMessages, PostedComeBeforePaintBeforeTimer)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Showing the frame causes painting of its own. It is worked off first so that the four
    // messages below are the ones waiting.
    Pump();
    // A minute's period will not run out during the test; MakeTimerDue makes the tick wait at a
    // known moment. Timer, paint and posts are set up in the reverse of the expected order, so
    // plain first come, first served would fail.
    ASSERT_TRUE(SetTimer(frame, 5, 60000, nullptr));
    ASSERT_TRUE(kwt::testing::MakeTimerDue(frame, 5));
    InvalidateRect(frame, nullptr, FALSE);
    PostMessageA(frame, WM_USER, 1, 0);
    PostMessageA(frame, WM_USER, 2, 0);

    std::vector<std::pair<UINT, WPARAM>> order;
    MSG message;
    // Exactly four messages are fetched, since a fifth GetMessageA would wait. Dispatching matters
    // too: until WM_PAINT is handled the window stays invalid, and the paint message would come
    // again ahead of the timer.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
        order.push_back({message.message, message.wParam});
        DispatchMessageA(&message);   // WM_PAINT's default handling validates
    }
    std::vector<std::pair<UINT, WPARAM>> expected = {{WM_USER, 1}, {WM_USER, 2}, {WM_PAINT, 0}, {WM_TIMER, 5}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowMessages, PeekWithoutRemovingLeavesTheMessage)
{
    HWND frame = MakeFrame();
    PostMessageA(frame, WM_USER, 9, 0);
    MSG message;
    // PM_NOREMOVE looks at the message without taking it. The second peek, narrowed to this window
    // and to WM_USER alone, must find the same one and take it, and the third must find nothing.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, (UINT)WM_USER);
    ASSERT_TRUE(PeekMessageA(&message, frame, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(message.wParam, 9u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowMessages, ATimerNeverHasMoreThanOneTickWaiting)
{
    HWND frame = MakeFrame();
    // For a timer with a window the identifier passed in is the one returned.
    ASSERT_EQ(SetTimer(frame, 3, 10, nullptr), 3u);
    LetTimePass(150);   // many periods, nothing dispatched
    MSG message;
    // About fifteen periods of 10 ms have gone by, yet one tick is there to take; ticks that piled
    // up would make the second peek succeed. The range from WM_TIMER to WM_TIMER keeps other
    // messages out.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(message.hwnd, frame);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD));
    EXPECT_TRUE(KillTimer(frame, 3));
    // The first KillTimer removed the timer, so the second has nothing to remove, and MakeTimerDue
    // fails as well.
    EXPECT_FALSE(KillTimer(frame, 3));
    EXPECT_FALSE(kwt::testing::MakeTimerDue(frame, 3));

    // A window's timers go with it, ticks waiting or not.
    ASSERT_TRUE(SetTimer(frame, 6, 60000, nullptr));
    // Leaves a tick waiting when the window is destroyed. Both the timer and the tick have to
    // vanish, which the two checks after DestroyWindow test separately.
    kwt::testing::MakeTimerDue(frame, 6);
    DestroyWindow(frame);
    EXPECT_FALSE(kwt::testing::MakeTimerDue(frame, 6));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(WindowMessages, RealTicksEndAWaitingGetMessage)
{
    // GetMessage waits in Qt with the queue empty; each tick of a running
    // timer must end the wait by itself. Should a tick go unseen, the quit
    // posted seconds later comes out first instead.
    HWND frame = MakeFrame();
    // Empties the queue, so what GetMessageA returns first has to be a tick and not something left
    // from creating the frame.
    Pump();
    ASSERT_EQ(SetTimer(frame, 4, 20, nullptr), 4u);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { PostQuitMessage(7); });
    // Three ticks of 20 ms need a small part of these five seconds. On success the watchdog goes
    // out of scope before it fires, so no quit message is left behind.
    watchdog.start(5000);
    MSG message;
    for (int tick = 0; tick < 3; ++tick) {
        // GetMessageA returns FALSE for WM_QUIT, so the watchdog's quit ends the test here instead
        // of letting it hang.
        ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0)) << "no tick " << tick << " before the quit";
        EXPECT_EQ(message.message, (UINT)WM_TIMER);
        EXPECT_EQ(message.wParam, 4u);
    }
    KillTimer(frame, 4);
}

TEST_F(WindowMessages, TimerProcedureRunsFromDispatch)
{
    // A timer procedure is a plain function pointer, so the lambda cannot capture and has to
    // report through statics. They are reset by hand because their values outlive a run of the
    // test.
    static HWND seenWindow;
    static UINT_PTR seenId;
    seenWindow = nullptr;
    seenId = 0;
    HWND frame = MakeFrame();
    UINT_PTR id = SetTimer(frame, 8, 60000, [](HWND window, UINT, UINT_PTR timer, DWORD) {
        seenWindow = window;
        seenId = timer;
    });
    ASSERT_EQ(id, 8u);
    kwt::testing::MakeTimerDue(frame, 8);
    // The tick has to be dispatched before the procedure is called; making it due is not enough.
    Pump();
    EXPECT_EQ(seenWindow, frame);
    EXPECT_EQ(seenId, 8u);
    EXPECT_TRUE(Entries(frame, WM_TIMER).empty());   // the procedure took it, not the window

    // A timer of no window gets an identifier of its own.
    UINT_PTR first = SetTimer(nullptr, 0, 60000, nullptr);
    UINT_PTR second = SetTimer(nullptr, 0, 60000, nullptr);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
    EXPECT_EQ(SetTimer((HWND)0x999, 1, 10, nullptr), 0u);
}

TEST_F(WindowMessages, PostQuitMessageCodeComesBackFromTheLoop)
{
    HWND frame = MakeFrame();
    // The quit is asked for while the first message is being dispatched and the second still waits
    // in the queue. The hook returns false, so both messages are handled as usual.
    SetHook([](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_USER) PostQuitMessage(42);
        return false;
    });
    PostMessageA(frame, WM_USER, 0, 0);
    PostMessageA(frame, WM_USER + 5, 0, 0);
    MSG message;
    int dispatched = 0;
    // The loop ends when GetMessageA returns 0, which it does for WM_QUIT. The quit message is
    // still written to the structure, so its exit code can be read after the loop, and it is not
    // counted as dispatched.
    while (GetMessageA(&message, nullptr, 0, 0)) {
        DispatchMessageA(&message);
        ++dispatched;
    }
    EXPECT_EQ(message.message, (UINT)WM_QUIT);
    EXPECT_EQ(message.wParam, 42u);
    EXPECT_EQ(dispatched, 2);   // what was posted before the quit still came first
    EXPECT_EQ(Messages(frame, {WM_USER, WM_USER + 5}), (Trail{WM_USER, WM_USER + 5}));
}

TEST_F(WindowMessages, TimerKeepsTickingInNestedModalLoop)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The frame is the popup's owner, and that is the window the modal loop disables.
    HWND popup = CreateWindowExA(0, kPlainClass, "Modal", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80, frame,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(popup);
    Pump();
    ASSERT_TRUE(SetTimer(frame, 4, 10, nullptr));
    bool done = false;
    int ticksInside = 0;
    bool frameDisabledInside = false;
    HWND activeInside = nullptr;
    SetHook([&](HWND window, UINT message, WPARAM, LPARAM, LRESULT&) {
        // Disabling shuts out mouse and keyboard input but not timers, so the frame still gets its
        // ticks inside the loop. The state is sampled here because it is restored once the loop
        // returns.
        if (window == frame && message == WM_TIMER) {
            frameDisabledInside = !IsWindowEnabled(frame);
            activeInside = GetActiveWindow();
            // The loop watches done through a reference. It has to stop after the dispatch that
            // sets it, or a fourth tick would spoil the count checked below.
            if (++ticksInside == 3) done = true;
        }
        return false;
    });
    EXPECT_TRUE(kwt::user::RunModalLoop(popup, done));
    EXPECT_EQ(ticksInside, 3);
    EXPECT_TRUE(frameDisabledInside);
    EXPECT_EQ(activeInside, popup);
    // The popup has not been destroyed, so enabling the frame and making it active again is the
    // work of the loop's own ending.
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(GetActiveWindow(), frame);
}

TEST_F(WindowMessages, ModalLoopEndsOnQuitAndPassesItOn)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND popup = CreateWindowExA(0, kPlainClass, "Modal", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 100, 80, frame,
                                 nullptr, nullptr, nullptr);
    bool done = false;
    // The quit is already waiting when the loop starts and done stays false, so the quit is the
    // one thing that can end it. False as the result tells this apart from an ending through done.
    PostQuitMessage(3);
    EXPECT_FALSE(kwt::user::RunModalLoop(popup, done));
    EXPECT_TRUE(IsWindowEnabled(frame));
    MSG message;
    // The nested loop took the quit out of the queue and has to post it again with the same code,
    // 3, so that the outer loop ends as well.
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(WindowMessages, DefaultHandlingClosesMinimizesMaximizesAndValidates)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    // The states are gone through as maximized, minimized, maximized, normal. The first SC_RESTORE
    // undoes the minimizing and it takes a second one to leave the maximized state.
    SendMessageA(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(frame));
    SendMessageA(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(frame));
    SendMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(frame));   // restored to where it was minimized from
    SendMessageA(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(frame) || IsIconic(frame));

    InvalidateRect(frame, nullptr, TRUE);
    RECT update;
    // GetUpdateRect returns whether anything is waiting to be painted. After Pump it must be
    // FALSE, which means that default WM_PAINT handling has validated the window though no
    // procedure of the test paints.
    EXPECT_TRUE(GetUpdateRect(frame, &update, FALSE));
    Pump();
    EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE));
    EXPECT_FALSE(Entries(frame, WM_ERASEBKGND).empty());

    ClearLog();
    // The whole chain runs inside this one call: SC_CLOSE sends WM_CLOSE, whose default handling
    // destroys the window. So the handle is invalid straight afterwards, with no Pump between.
    SendMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Messages(frame, {WM_CLOSE, WM_DESTROY}), (Trail{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(frame));
}

// Default handling turns F10, and Alt pressed and let go with no key
// between, into WM_SYSCOMMAND SC_KEYMENU when the key is let go; an
// auto-repeated press keeps it, another key between takes it away.
TEST_F(WindowMessages, MenuKeysAloneBecomeSysCommandKeyMenu)
{
    // Bits of a key message's lParam: 29 says Alt is held, 30 that the key was down before. A
    // release has bits 31 and 30 set and a repeat count of 1, which makes 0xC0000001.
    constexpr LPARAM kAlt = 1 << 29, kRepeat = 1 << 30, kUp = (LPARAM)(0xC0000001u);
    struct Key {
        UINT message;
        WPARAM key;
        LPARAM lParam;
    };
    // A named run of key messages; keyMenu says whether it must yield exactly one WM_SYSCOMMAND or
    // none.
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool keyMenu;
    };
    // In "Alt+Z" the press of Z cancels the pending Alt, so letting Alt go yields nothing. In the
    // last case Alt takes the place of F10 as the pending key, so the release of F10 no longer
    // matches.
    const std::vector<Case> cases = {
        {"F10", {{WM_SYSKEYDOWN, VK_F10, 1}, {WM_SYSKEYUP, VK_F10, kUp}}, true},
        {"Alt", {{WM_SYSKEYDOWN, VK_MENU, 1 | kAlt}, {WM_SYSKEYUP, VK_MENU, kUp}}, true},
        {"Alt held down",
         {{WM_SYSKEYDOWN, VK_MENU, 1 | kAlt}, {WM_SYSKEYDOWN, VK_MENU, 1 | kAlt | kRepeat}, {WM_SYSKEYUP, VK_MENU, kUp}},
         true},
        {"Alt+Z", {{WM_SYSKEYDOWN, VK_MENU, 1 | kAlt}, {WM_SYSKEYDOWN, 'Z', 1 | kAlt}, {WM_SYSKEYUP, 'Z', kUp | kAlt},
                   {WM_SYSKEYUP, VK_MENU, kUp}},
         false},
        {"F10 with Z between", {{WM_SYSKEYDOWN, VK_F10, 1}, {WM_KEYDOWN, 'Z', 1}, {WM_SYSKEYUP, VK_F10, kUp}}, false},
        {"Z let go", {{WM_KEYDOWN, 'Z', 1}, {WM_KEYUP, 'Z', kUp}}, false},
        {"F10 let go after Alt went down", {{WM_SYSKEYDOWN, VK_F10, 1}, {WM_SYSKEYDOWN, VK_MENU, 1 | kAlt},
                                            {WM_SYSKEYUP, VK_F10, kUp}}, false},
    };
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ClearLog();
        // The messages are sent straight to the procedure, so the outcome depends on the table and
        // not on the state of a real keyboard.
        for (const Key& key : test.keys) SendMessageA(frame, key.message, key.key, key.lParam);
        std::vector<Logged> commands = Entries(frame, WM_SYSCOMMAND);
        ASSERT_EQ(commands.size(), test.keyMenu ? 1u : 0u);
        if (test.keyMenu) {
            // Win32 uses the low four bits of a system command internally, so they are masked off
            // before comparing. An lParam of 0 means that no menu letter came with the key.
            EXPECT_EQ(commands[0].wParam & 0xFFF0, (WPARAM)SC_KEYMENU);
            EXPECT_EQ(commands[0].lParam, 0);
        }
    }
}

TEST_F(WindowMessages, DefaultHitTestFindsTheClientArea)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    // WM_NCHITTEST takes screen coordinates, so the client point is converted first. The frame
    // spans 10 to 310 across and 20 to 220 down, which puts 500, 500 outside it.
    POINT inside = {5, 5};
    ClientToScreen(frame, &inside);
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
    EXPECT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(500, 500)), HTNOWHERE);
}

TEST_F(WindowMessages, CloseFromTheDisplayBecomesSysCommandClose)
{
    HWND frame = MakeFrame(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Pump();
    // Captured by reference, so the same hook turns the first close down and lets the second one
    // through.
    bool refuse = true;
    SetHook([&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_CLOSE || !refuse) return false;
        result = 0;
        return true;
    });
    QWidget* top = kwt::testing::WidgetOf(frame)->window();
    top->windowHandle()->close();
    Pump();
    // A close that starts on Qt's side has to pass through WM_SYSCOMMAND first, as one from the
    // system menu does, so a procedure can step in at either message.
    EXPECT_EQ(Messages(frame, {WM_SYSCOMMAND, WM_CLOSE}), (Trail{WM_SYSCOMMAND, WM_CLOSE}));
    EXPECT_TRUE(IsWindow(frame));   // the procedure said no
    // Qt hides a widget whose close event is accepted. The refusal must therefore reach Qt too, or
    // the window would live on unseen.
    EXPECT_TRUE(top->isVisible());
    refuse = false;
    top->windowHandle()->close();
    Pump();
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(WindowMessages, WindowDataAndExtraBytes)
{
    WNDCLASSA extra = {};
    extra.lpfnWndProc = LoggingProc;
    extra.cbWndExtra = 16;
    extra.lpszClassName = "UserExtraBytes";
    // The static makes registration happen once in the process. The class stays registered at the
    // end, so registering the name again in a repeated run would fail; the atom kept here still
    // works.
    static ATOM atom = RegisterClassA(&extra);
    ASSERT_NE(atom, 0);
    HWND window = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    char name[32];
    EXPECT_EQ(GetClassNameA(window, name, sizeof name), 14);
    EXPECT_STREQ(name, "UserExtraBytes");
    // The extra bytes start as zero and the setters return the old value, hence 0. The LONG takes
    // bytes 4 to 7 and the pointer-sized value 8 to 15; reading offset 4 again shows that they do
    // not overlap.
    EXPECT_EQ(SetWindowLongA(window, 4, 1234), 0);
    EXPECT_EQ(GetWindowLongA(window, 4), 1234);
    EXPECT_EQ(SetWindowLongPtrA(window, 8, (LONG_PTR)-5), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 8), (LONG_PTR)-5);
    EXPECT_EQ(GetWindowLongA(window, 4), 1234);
    // A LONG at offset 14 would need bytes 14 to 17.
    EXPECT_EQ(GetWindowLongA(window, 14), 0);   // would read past the 16 bytes
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 77);
    EXPECT_EQ((DWORD)GetWindowLongA(window, GWL_STYLE) & WS_POPUP, (DWORD)WS_POPUP);

    // Subclassing: the new procedure sees the messages and can call the old one.
    static WNDPROC previous;
    static int subclassed;
    subclassed = 0;
    // The plus turns the lambda into a plain function pointer that can be cast to LONG_PTR. It
    // cannot capture, so previous and the counter are statics, and each message has to be passed
    // on for LoggingProc to log it.
    previous = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) ++subclassed;
        return CallWindowProcA(previous, w, m, wp, lp);
    });
    EXPECT_EQ(previous, &LoggingProc);
    SendMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(subclassed, 1);
    // One entry in the log proves that the old procedure was reached through CallWindowProcA, and
    // once.
    EXPECT_EQ(Entries(window, WM_USER).size(), 1u);
    WNDCLASSA info;
    EXPECT_TRUE(GetClassInfoA(nullptr, "userextrabytes", &info));
    EXPECT_EQ(info.cbWndExtra, 16);
    EXPECT_FALSE(UnregisterClassA("UserExtraBytes", nullptr));   // a window still has it
}

TEST_F(WindowMessages, SiblingsAndOwnersAsGetWindowReportsThem)
{
    HWND frame = MakeFrame();
    HWND first = MakeChild(frame, 1);
    HWND second = MakeChild(frame, 2);
    HWND owned = CreateWindowExA(0, kPlainClass, "", WS_POPUP, 0, 0, 10, 10, first, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), first);
    // Children stand in the order of their creation, so the later one is next after the earlier
    // one, and the last has no next.
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(first, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), frame);   // a child cannot own: its top-level window does
    EXPECT_EQ(GetParent(owned), frame);             // a popup's parent is its owner
    EXPECT_EQ(GetParent(frame), nullptr);
    // With no visible, enabled popup to offer, GW_ENABLEDPOPUP answers with the window asked
    // about.
    EXPECT_EQ(GetWindow(frame, GW_ENABLEDPOPUP), frame);   // the popup is hidden
}

}   // namespace

namespace {

// Runs without the UserTest fixture, so it registers its own class and cleans up after itself.
TEST(WindowIcon, ClassIconBecomesTheWindowIcon)
{
    WNDCLASSA withIcon = {};
    withIcon.lpfnWndProc = DefWindowProcA;
    withIcon.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    withIcon.lpszClassName = "UserWithIcon";
    ASSERT_TRUE(withIcon.hIcon);
    ASSERT_NE(RegisterClassA(&withIcon), 0);
    HWND window = CreateWindowExA(0, "UserWithIcon", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(window);
    EXPECT_FALSE(kwt::testing::WidgetOf(window)->window()->windowIcon().isNull());
    // The window has to go first, because a class that still has a window cannot be unregistered.
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("UserWithIcon", nullptr));
}

}   // namespace
