// The random player of the soak runs: starts the program, plays it, checks
// the table after every step and reports the first fault with its seed and
// action log.
#include "soak.h"

#include "checks.h"

#include "engine/allocation.h"
#include "engine/cardshow.h"
#include "engine/hittest.h"
#include "engine/motion.h"
#include "engine/random.h"
#include "engine/undo.h"
#include "render/drag.h"
#include "shell/about.h"
#include "shell/game.h"
#include "shell/main.h"
#include "shell/wndprocs.h"

#include "support/program.h"
#include "support/scratch.h"

#include "testing/testing.h"
#include "testing/message_boxes.h"

#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

namespace fs = std::filesystem;
using kwt::testing::MouseButton;

constexpr int kPumpLimit = 200000;        // messages one step may dispatch before it counts as a hang
constexpr int kTailLines = 80;            // log lines a report shows

// Unset, empty or partly numeric text gives the fallback, so "12x" counts as not set. Base 0 also
// takes prefixes: "0x10" is 16 and "010" is 8.
long EnvNumber(const char* name, long fallback)
{
    const char* text = getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long value = strtol(text, &end, 0);
    return end && *end == '\0' ? value : fallback;
}

// ---- The action log ----
//
// Every step is written to a file as it happens (so a crash leaves the log
// behind) and kept in a small ring that a crash handler can print without
// allocating.

struct CrashRing {
    static constexpr int kLines = 40;
    static constexpr int kWidth = 240;
    char lines[kLines][kWidth];
    int next = 0;
    int used = 0;
    char banner[512];
};

// Lies in static storage, so the crash handler finds the steps and the banner without touching the
// heap, which may be damaged by then.
CrashRing crashRing;
// Set for the length of a run, so that a crash outside one prints no stale steps.
std::atomic<bool> crashArmed{false};

// Uses write instead of stdio because it runs in signal handlers. A short write goes on with the
// rest; on an error it gives up, as there is nowhere left to report to.
void WriteAll(const char* text)
{
    size_t length = strlen(text);
    while (length > 0) {
        ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= (size_t)written;
    }
}

void PrintCrashRing()
{
    // The exchange disarms in the same stroke, so a second fatal signal during or after the
    // printing does not print again.
    if (!crashArmed.exchange(false)) return;
    WriteAll("\n*** soak run died: ");
    WriteAll(crashRing.banner);
    WriteAll("\n*** its last steps:\n");
    // Until the ring is full the oldest line is in slot 0; after that it is the slot to be
    // overwritten next. After 45 lines next is 5, so slots 5 to 39 are printed and then 0 to 4.
    int first = crashRing.used < CrashRing::kLines ? 0 : crashRing.next;
    for (int i = 0; i < crashRing.used; ++i) {
        WriteAll(crashRing.lines[(first + i) % CrashRing::kLines]);
        WriteAll("\n");
    }
}

#if !defined(__SANITIZE_ADDRESS__)
void OnFatalSignal(int signal)
{
    PrintCrashRing();
    ::signal(signal, SIG_DFL);
    // With the default action restored, raising the signal again ends the process the way the test
    // runner expects of a crash, instead of returning to the faulty instruction.
    raise(signal);
}
#endif

// RunSoak calls this for every run, but the handlers belong to the process and are set once.
void InstallCrashHandlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(PrintCrashRing);   // the sanitizers own the fatal signals
#else
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(signal, OnFatalSignal);
#endif
}

// The player's thread adds lines while the watchdog's thread may ask for the tail, hence the mutex
// around both. All lines stay in memory for Tail; the crash ring gets a shortened copy.
class ActionLog {
public:
    ActionLog(const std::string& path, bool echo) : path_(path), echo_(echo)
    {
        file_ = fopen(path.c_str(), "w");
    }
    ~ActionLog()
    {
        if (file_) fclose(file_);
    }
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        if (file_) {
            fputs(line.c_str(), file_);
            fputc('\n', file_);
            // Without a flush for each line the last steps before a crash would be lost in the
            // stdio buffer, and they are the ones that matter.
            fflush(file_);
        }
        if (echo_) fprintf(stderr, "%s\n", line.c_str());
        // Cuts the line to 239 characters and the terminator. The crash handler reads the ring
        // without the mutex, since waiting in a handler for a lock its own thread holds would
        // never end.
        snprintf(crashRing.lines[crashRing.next], CrashRing::kWidth, "%s", line.c_str());
        crashRing.next = (crashRing.next + 1) % CrashRing::kLines;
        crashRing.used = std::min(crashRing.used + 1, CrashRing::kLines);
    }
    std::string Tail(int count)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string text;
        size_t from = lines_.size() > (size_t)count ? lines_.size() - (size_t)count : 0;
        if (from > 0) text += Format("    ... %zu earlier lines in the log file\n", from);
        for (size_t i = from; i < lines_.size(); ++i) text += "    " + lines_[i] + "\n";
        return text;
    }
    // The file goes when the run held; a failed run leaves it for the report.
    void Discard()
    {
        if (file_) fclose(file_);
        // Keeps the destructor from closing the file a second time; lines added later still go to
        // memory and the ring.
        file_ = nullptr;
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool echo_;
    FILE* file_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// ---- The hang watchdog ----
//
// The player counts every step; when the count stands still for longer than
// any step can take, the watchdog prints the seed and the log and ends the
// process, so that a hang fails the test instead of stalling it.

class Watchdog {
public:
    Watchdog(ActionLog& log, int seconds) : log_(log), seconds_(seconds)
    {
        // Started in the constructor's body, when every member that Watch reads has been
        // initialised.
        thread_ = std::thread([this] { Watch(); });
    }
    ~Watchdog()
    {
        {
            // Setting the flag under the lock keeps it from slipping in between Watch's test and
            // its wait; the notification would then be missed and the join delayed until the wait
            // ran out.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Called by the player after each pumped step and each single tick, so a long row of ticks
    // does not look like a hang.
    void Progress() { ++progress_; }

private:
    void Watch()
    {
        // No count is ever -1, so the first pass takes even a count of 0 as news and starts the
        // clock there.
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            // The wait gives up the mutex, so the destructor can set the flag meanwhile. Waking
            // early does no harm, as the time is measured by the clock and not by the number of
            // wakes.
            wake_.wait_for(lock, std::chrono::seconds(1));
            if (stop_) return;
            long now = progress_.load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(seconds_)) {
                fprintf(stderr, "\n*** soak run hangs: no step ended for %d seconds; %s\n*** its last steps:\n%s",
                        seconds_, crashRing.banner, log_.Tail(kTailLines).c_str());
                fflush(stderr);
                // The log's tail has just been printed, so the ring need not be. _exit skips
                // destructors and exit handlers, which might wait for the thread that hangs.
                crashArmed = false;
                _exit(3);
            }
        }
    }

    ActionLog& log_;
    int seconds_;
    std::atomic<long> progress_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// ---- The player ----

class Player;
// The box callbacks capture nothing and reach the player through this pointer. Play sets it before
// the start and clears it after the stop; a box that comes without a player is answered No.
Player* currentPlayer = nullptr;   // the player whose boxes are being answered

class Player {
public:
    // Keeps references to the game, the log and the watchdog, so all three must outlive the
    // player; the run is copied.
    Player(const SoakGame& game, const SoakRun& run, ActionLog& log, Watchdog& watchdog)
        : game_(game), run_(run), log_(log), watchdog_(watchdog), random_(run.seed)
    {
    }

    std::string Play();

    // Runs inside a message box's own loop.
    void AnswerBox(HWND box);

private:
    // ---- Starting and ending the program ----
    bool Start();
    void Stop();

    // ---- Steps: one event each, pumped and checked ----
    bool Step(const std::string& what, const std::function<void()>& event);
    bool Press(POINT at, const char* how = "press");
    bool Release(POINT at);
    bool MoveTo(POINT at);
    bool DoubleClickAt(POINT at);
    bool RightClick(POINT at);
    bool Ticks(int count);
    bool Command(const SoakCommand& command);
    bool SetSpeed(int speed);

    // ---- Actions ----
    bool Act();
    bool Chaos();
    bool PlayOn();
    bool Settle();
    bool CheckScreen();
    bool ActWithButtonDown();
    bool PlayLegalMove();
    bool RandomDrag();
    bool MoveByPointing(Card* card, POINT grab);

    // ---- Places ----
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Chance(0) never holds and Chance(100) always does. Either way one number is drawn, which
    // keeps the sequence of draws in step.
    bool Chance(int percent) { return Uniform(0, 99) < percent; }
    POINT AnywhereInside();
    POINT OffWindow();
    POINT InPile(const Pile* pile);
    POINT OnCard(const Card* card);
    POINT RandomPlace();          // inside the window: on a card, on a pile or anywhere
    POINT RandomDropPlace();      // as RandomPlace, sometimes off the window
    Card* RandomVisibleCard();
    Pile* RandomPile();
    bool Reachable(const Card* card, POINT at);
    std::string Describe(POINT at);
    std::string TableState();

    bool Fail(const std::string& fault);
    bool Check();
    bool CheckBoxes();

    const SoakGame& game_;
    SoakRun run_;
    ActionLog& log_;
    Watchdog& watchdog_;
    // The player's choices are drawn from this one generator, which is what makes a seed
    // replayable. Adding, dropping or reordering a draw changes everything the seed plays
    // afterwards, and the standard leaves the distribution's algorithm to the library, so another
    // library may play differently.
    std::mt19937 random_;
    TableWatch watch_;
    long action_ = 0;
    int event_ = 0;
    // What the player has done with the left button, not what the program believes. While it is
    // set, Act chooses among the things possible with a held button.
    bool leftDown_ = false;
    // The first fault found. Once it is set, Step, Ticks and Check return false without doing
    // anything, which unwinds the action and ends Play's loop.
    std::string fault_;
    std::unique_ptr<kwt::support::ScratchDirectory> directory_;  // the current one while the program runs
    int gdiBeforeStart_ = 0;
    int boxesSeen_ = 0;
    std::array<int, 52> cameFrom_{};   // the pile each card record last left by a legal move
    // Hashes made by PositionAfter; PlayLegalMove uses them to mark down moves that lead back to a
    // known position.
    std::unordered_set<size_t> seen_;  // positions the table has been in
    size_t PositionAfter(const Card* moved, const Pile* to);
    bool playing_ = false;    // playing on (mostly legal moves) or playing about (anything)
    int phaseLeft_ = 0;
    // What the run reached, for its closing line.
    std::map<std::string, int> questions_;
    int deals_ = 0;
    int shows_ = 0;
    int mostUp_ = 0;          // most cards on the foundations at once
    int deepestUndo_ = 0;
    int screenChecks_ = 0;
    bool hadDeal_ = false;
    bool hadShow_ = false;
    std::vector<int> milestoneCounts_;
    std::vector<bool> milestoneOn_;
    void NoteCoverage();
    std::string Coverage();
    bool detailed_ = EnvNumber("KWT_SOAK_TRACE", 0) >= 2;   // the table's state after every step
};

bool Player::Fail(const std::string& fault)
{
    // Later faults are mostly consequences of the first, so the first one stays. The result is
    // false so that callers can write "return Fail(...)".
    if (fault_.empty()) fault_ = fault;
    return false;
}

bool Player::Check()
{
    // AnswerBox may have set a fault during the event, from inside the box's loop, where it could
    // not stop the step itself; this is where it takes effect.
    if (!fault_.empty() || !CheckBoxes()) return false;
    NoteStep(watch_);
    NoteCoverage();
    std::string fault = CheckTable(watch_);
    return fault.empty() || Fail(fault);
}

// The cards of every pile in order, as if the card (with what it carries) lay
// on the pile already; none: as the table is.
size_t Player::PositionAfter(const Card* moved, const Pile* to)
{
    std::string key;
    // The first card that stays behind. Null means that the move takes everything up to the pile's
    // top; for a single card it is the card's successor.
    const Card* end = moved && game_.carriesCardsAbove && game_.carriesCardsAbove(moved) ? nullptr : moved ? moved->next : nullptr;
    auto inMoved = [&](const Card* card) {
        for (const Card* c = moved; c && c != end; c = c->next)
            if (c == card) return true;
        return false;
    };
    for (int p = 0; p < table.pileCount; ++p) {
        // The length limit ends the walk should a broken list run in a circle: coverage is noted
        // before CheckTable has looked at the lists.
        for (const Card* card = table.piles[p].first; card && key.size() < 4096; card = card->next)
            if (!moved || !inMoved(card)) key += (char)card->id;
        if (moved && to == &table.piles[p])
            for (const Card* c = moved; c && c != end; c = c->next) key += (char)c->id;
        // Closes each pile with a value that no card id from 0 to 51 has. Without it the piles 1 |
        // 2 3 and 1 2 | 3 would give the same key.
        key += (char)0x7f;
    }
    // Two positions may share a hash; the price is a wrongly marked down move, not a false fault.
    return std::hash<std::string>()(key);
}

void Player::NoteCoverage()
{
    bool show = table.cards && (table.stateFlags & ShowStateMask);
    bool deal = table.cards && !show;
    if (deal) {
        // Bounds the memory of a long run. After the clearing, old positions count as new again
        // until they are met once more.
        if (seen_.size() > 200000) seen_.clear();
        seen_.insert(PositionAfter(nullptr, nullptr));
    }
    // Deals and shows are counted where they begin, by comparing with the previous call. Check
    // makes these calls, so what begins and ends within one row of ticks is not counted.
    if (deal && !hadDeal_) ++deals_;
    if (show && !hadShow_) ++shows_;
    hadDeal_ = deal;
    hadShow_ = show;
    if (deal) {
        int up = 0;
        for (int p = 0; p < table.pileCount; ++p)
            if (game_.isFoundation(&table.piles[p]))
                for (const Card* card = table.piles[p].first; card && up <= 52; card = card->next) ++up;
        mostUp_ = std::max(mostUp_, up);
    }
    deepestUndo_ = std::max(deepestUndo_, UndoDepth());
    milestoneCounts_.resize(game_.milestones.size());
    milestoneOn_.resize(game_.milestones.size());
    for (size_t i = 0; i < game_.milestones.size(); ++i) {
        // Without a deal the condition is not evaluated, so the game's lambdas may rely on piles
        // and cards being there.
        bool on = deal && game_.milestones[i].second();
        if (on && !milestoneOn_[i]) ++milestoneCounts_[i];
        milestoneOn_[i] = on;
    }
}

std::string Player::Coverage()
{
    std::string text = Format("%d deals, %d card shows, at most %d cards up, undo depth up to %d, %d screens compared",
                              deals_, shows_, mostUp_, deepestUndo_, screenChecks_);
    for (size_t i = 0; i < milestoneCounts_.size(); ++i)
        text += Format(", %d x %s", milestoneCounts_[i], game_.milestones[i].first.c_str());
    for (const auto& [question, count] : questions_) text += Format(", %d x \"%s\"", count, question.c_str());
    return text;
}

// ---- Starting and ending ----

bool Player::Start()
{
    // Comes first because the scratch directory becomes the current one, and the settings file
    // below has to land in it.
    directory_ = std::make_unique<kwt::support::ScratchDirectory>("soak");
    if (directory_->Path().empty()) return Fail("no scratch directory for the settings file");

    // The settings file the program finds: one of the colour schemes, a speed.
    int scheme = Uniform(0, 7), speed = Uniform(50, 200);
    if (FILE* settings = fopen(SettingsFileName, "w")) {
        fprintf(settings, "[Configuration]\r\nSpeed=%d\r\nColors=%d\r\n", speed, scheme);
        fclose(settings);
    }

    // The runs of one process share the game's and the engine's globals, so what the previous run
    // left must go before the program starts.
    game_.resetModule();
    memset(&cardShow, 0, sizeof cardShow);
    ClearUndo();
    // The engine's generator gets the run's seed too; with the player's choices alone repeatable,
    // the cards dealt would still differ in a replay.
    SeedRandom(run_.seed);
    watch_.game = &game_;
    // Taken once the old history is cleared and before the program allocates anything, so that
    // Stop can ask for the same number back.
    watch_.blocksBase = BlocksInUse();
    gdiBeforeStart_ = kwt::testing::GdiObjectsInUse();

    if (kwt::support::StartProgram(SW_SHOWDEFAULT) != 0) return Fail("the program did not start");
    kwt::testing::PumpUntilIdle();
    watch_.frame = GetFrameWindow();
    watch_.window = GetTableWindow();
    if (!IsWindow(watch_.frame) || !IsWindow(watch_.window)) return Fail("the program has no frame or table window");
    // The splash goes as its own timer takes it away; it would cover the table.
    kwt::support::EndSplash();
    kwt::testing::PumpUntilIdle();
    // Ticks are to come when Ticks makes the timer due. Were the real timer left running, their
    // number would depend on the machine's speed and a seed would not replay.
    if (!kwt::support::HoldAnimationClock()) return Fail("the animation timer cannot be slowed");
    kwt::testing::PumpUntilIdle();
    // A second baseline besides gdiBeforeStart_: this one includes what the running program keeps
    // and serves the checks after each step, the other serves the check after the exit.
    watch_.gdiBase = kwt::testing::GdiObjectsInUse();
    // Boxes closed before this point, including those of an earlier run, must not be taken for
    // boxes of the first step.
    boxesSeen_ = kwt::testing::MessageBoxCount();
    log_.Add(Format("start: client %ld x %ld, screen %d x %d, speed %d, colours %d", (long)table.clientRect.right,
                    (long)table.clientRect.bottom, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                    table.speed, table.colourScheme));
    // A settings file that was not written or not read shows up here, unless the program's
    // defaults happen to equal the numbers drawn.
    if (table.speed != speed || table.colourScheme != scheme) return Fail("the program did not take its settings");
    return Check();
}

void Player::Stop()
{
    // Also runs after a start that failed, so both windows are tested first. A held button is let
    // go while the window still exists, so that no drag is under way when it is destroyed.
    if (leftDown_ && IsWindow(watch_.window)) {
        kwt::testing::MouseRelease(watch_.window, 10, 10);
        kwt::testing::PumpUntilIdle();
    }
    if (IsWindow(watch_.frame)) DestroyWindow(watch_.frame);
    kwt::support::StopProgram();
    // After a fault the counts may be off because of that fault, so they are compared only when
    // the run has held so far.
    if (fault_.empty()) {
        int depth = UndoDepth();
        int blocks = BlocksInUse();
        // The history outlives the exit and is allowed for: with 4 snapshots and 2 label texts, 14
        // blocks more than at the start are right, and any other number is a fault.
        if (blocks != watch_.blocksBase + 3 * depth + LabelTexts())
            Fail(Format("after the exit the engine holds %d heap blocks; %d snapshots are left in the history", blocks,
                        depth));
        int gdi = kwt::testing::GdiObjectsInUse();
        if (fault_.empty() && gdi != gdiBeforeStart_)
            Fail(Format("after the exit %d drawing objects are alive; %d were before the start", gdi, gdiBeforeStart_));
    }
    // Follows the count above, which needs the history's depth, and leaves an empty history for
    // the next run.
    ClearUndo();
    directory_.reset();
}

// ---- Steps ----

std::string Player::TableState()
{
    std::string state = table.cards ? ((table.stateFlags & ShowStateMask) ? "show" : "deal") : "empty";
    state += Format(" speed %d", table.speed);
    if (table.stateFlags & MotionsRunning) state += " moving";
    // Appended piece by piece: GCC 12 misreads "literal" + a temporary string (-Wrestrict).
    if (table.dragCard) state.append(" drag ").append(CardName(table.dragCard));
    if (*game_.selectedCard) state.append(" sel ").append(CardName(*game_.selectedCard));
    state.append(" undo ").append(std::to_string(UndoDepth()));
    state.append(" ").append(game_.describeState());
    return state;
}

bool Player::Step(const std::string& what, const std::function<void()>& event)
{
    if (!fault_.empty()) return false;
    // Play sets the number back to 0 for each action, so "#12.3" in the log is the third event of
    // action 12.
    ++event_;
    // Logged before the event runs, so that after a crash or a hang the last line names the event
    // that caused it.
    log_.Add(Format("#%ld.%d %s", action_, event_, what.c_str()));
    event();
    // Runs everything the event set off, including a message box and its answer. A negative result
    // means that messages were still coming at the limit.
    int dispatched = kwt::testing::PumpUntilIdle(kPumpLimit);
    watchdog_.Progress();
    if (dispatched < 0) return Fail(Format("the message queue did not empty after %d messages", kPumpLimit));
    if (detailed_) log_.Add("      -> " + TableState());
    return Check();
}

bool Player::Press(POINT at, const char* how)
{
    // Set ahead of the step, so that Stop lets the button go even if this very press ends in a
    // fault.
    leftDown_ = true;
    return Step(Format("%s %s", how, Describe(at).c_str()),
                [&] { kwt::testing::MousePress(watch_.window, at.x, at.y); });
}

bool Player::Release(POINT at)
{
    leftDown_ = false;
    return Step("release " + Describe(at), [&] { kwt::testing::MouseRelease(watch_.window, at.x, at.y); });
}

bool Player::MoveTo(POINT at)
{
    return Step("move " + Describe(at), [&] { kwt::testing::MouseMove(watch_.window, at.x, at.y); });
}

bool Player::DoubleClickAt(POINT at)
{
    return Step("double-click " + Describe(at), [&] { kwt::testing::DoubleClick(watch_.window, at.x, at.y); });
}

bool Player::RightClick(POINT at)
{
    // Press and release make one step, so the table is checked once, after both.
    return Step("right-click " + Describe(at), [&] {
        kwt::testing::MousePress(watch_.window, at.x, at.y, MouseButton::Right);
        kwt::testing::MouseRelease(watch_.window, at.x, at.y, MouseButton::Right);
    });
}

bool Player::Ticks(int count)
{
    if (!fault_.empty()) return false;
    ++event_;
    // One line covers the whole row of ticks and shows the state before it; a fault names the tick
    // it came at.
    log_.Add(Format("#%ld.%d ticks %d   [%s]", action_, event_, count, TableState().c_str()));
    for (int i = 1; i <= count; ++i) {
        // Makes the next tick due at once instead of waiting for it, so a run takes no real time
        // for animations.
        kwt::testing::MakeTimerDue(watch_.window, AnimationTimerId);
        int dispatched = kwt::testing::PumpUntilIdle(kPumpLimit);
        watchdog_.Progress();
        if (dispatched < 0)
            return Fail(Format("tick %d of %d: the message queue did not empty after %d messages", i, count, kPumpLimit));
        if (!CheckBoxes()) return false;
        // Counted before the table is checked, so a state that has outlasted its limit is reported
        // as that, even if the table has other faults as well.
        std::string fault = CountTick(watch_);
        if (fault.empty()) fault = CheckTable(watch_);
        if (!fault.empty()) return Fail(Format("tick %d of %d: %s", i, count, fault.c_str()));
    }
    return true;
}

bool Player::Command(const SoakCommand& command)
{
    HMENU menu = GetMenu(watch_.frame);
    // The Game popup opening sets its items; a greyed one cannot be chosen.
    SendMessageA(watch_.frame, WM_INITMENUPOPUP, (WPARAM)GetSubMenu(menu, 0), MAKELPARAM(0, 0));
    if (GetMenuState(menu, command.id, MF_BYCOMMAND) & MF_GRAYED) {
        log_.Add(Format("#%ld.%d menu %s: greyed", action_, ++event_, command.name));
        return Check();
    }
    // Posted and not sent, so the command is carried out within the step's pump, under its message
    // limit, and a question it asks is answered there.
    return Step(Format("menu %s   [%s]", command.name, TableState().c_str()),
                [&] { PostMessageA(watch_.frame, WM_COMMAND, MAKEWPARAM(command.id, 0), 0); });
}

bool Player::SetSpeed(int speed)
{
    // As the options dialog does it: during the card show the speed to come back.
    return Step(Format("speed %d", speed), [&] {
        if (table.stateFlags & ShowStateMask)
            cardShow.savedSpeed = speed;
        else
            table.speed = speed;
    });
}

void Player::AnswerBox(HWND box)
{
    // The next box is answered too, whenever it comes.
    kwt::testing::OnNextMessageBox([](HWND next) {
        if (currentPlayer) currentPlayer->AnswerBox(next);
        else kwt::testing::ClickMessageBoxButton(next, IDNO);
    });
    // Yes is rare while playing on, because a Yes to quitting or restarting would throw away a
    // game that is meant to go far.
    bool yes = Chance(playing_ ? 20 : 50);
    bool byKey = Chance(25);
    log_.Add(Format("    box: %s%s", yes ? "Yes" : "No", byKey ? " by key" : ""));
    bool answered = byKey ? kwt::testing::PressMessageBoxKey(box, yes ? 'Y' : 'N')
                          : kwt::testing::ClickMessageBoxButton(box, yes ? IDYES : IDNO);
    if (!answered) {
        // This runs inside the box's own loop, so the fault is just noted here; OK is then tried
        // to close the box, as the step cannot end while it is open.
        Fail("a message box has no Yes and No buttons");
        kwt::testing::ClickMessageBoxButton(box, IDOK);
    }
}

// Every box that closed during the step asked one of the game's questions.
bool Player::CheckBoxes()
{
    int count = kwt::testing::MessageBoxCount();
    if (count == boxesSeen_) return true;
    int opened = count - boxesSeen_;
    // Brought up to date before the comparison, so that the same box is not reported again by the
    // next check.
    boxesSeen_ = count;
    const kwt::testing::MessageBoxInfo& box = kwt::testing::LastMessageBox();
    log_.Add(Format("    %d box(es), the last \"%s\" captioned \"%s\", answered %s", opened, box.text.c_str(),
                    box.caption.c_str(), box.result == IDYES ? "Yes" : box.result == IDNO ? "No" : "otherwise"));
    ++questions_[box.text];
    for (const SoakQuestion& question : game_.questions)
        if (box.caption == question.caption && box.text == question.text) return true;
    return Fail(Format("a message box asked \"%s\" captioned \"%s\"", box.text.c_str(), box.caption.c_str()));
}

// ---- Places ----

POINT Player::AnywhereInside()
{
    const RECT& client = table.clientRect;
    // An empty client area gives 0,0 instead of a reversed range, for which the distribution is
    // undefined. Braces evaluate from left to right, so x is drawn before y with any compiler.
    return POINT{Uniform(0, std::max(0, (int)client.right - 1)), Uniform(0, std::max(0, (int)client.bottom - 1))};
}

POINT Player::OffWindow()
{
    const RECT& client = table.clientRect;
    // One side of the window each: left, right, above, below. The client's right and bottom edges
    // are exclusive, so adding 0 to them is already outside: a width of 800 has columns 0 to 799.
    switch (Uniform(0, 3)) {
    case 0:  return POINT{Uniform(-300, -1), Uniform(-100, (int)client.bottom + 100)};
    case 1:  return POINT{(int)client.right + Uniform(0, 300), Uniform(-100, (int)client.bottom + 100)};
    case 2:  return POINT{Uniform(-100, (int)client.right + 100), Uniform(-300, -1)};
    default: return POINT{Uniform(-100, (int)client.right + 100), (int)client.bottom + Uniform(0, 300)};
    }
}

POINT Player::InPile(const Pile* pile)
{
    const RECT& client = table.clientRect;
    int left = std::max(pile->left, 0), right = std::min(pile->right, (int)client.right - 1);
    // Aims at the top 130 pixels at most, cut to the window. A pile that lies wholly outside
    // leaves an empty range, and any place in the window is used instead.
    int top = std::max(pile->top, 0), bottom = std::min({pile->bottom, pile->top + 130, (int)client.bottom - 1});
    if (right < left || bottom < top) return AnywhereInside();
    return POINT{Uniform(left, right), Uniform(top, bottom)};
}

bool Player::Reachable(const Card* card, POINT at)
{
    const RECT& client = table.clientRect;
    if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom) return false;
    // The engine's own hit test decides, so a card covered at this point by another one does not
    // count as reachable.
    return CardFromPoint(MAKELPARAM(at.x, at.y)) == card;
}

// A point where the press finds this very card: its uncovered part.
POINT Player::OnCard(const Card* card)
{
    const int w = table.cardWidth, h = table.cardHeight;
    // The first six tries stay within the top 18 rows, the part a card in a downward fan is likely
    // to show; the other six search the whole height.
    for (int attempt = 0; attempt < 12; ++attempt) {
        POINT at{card->x + Uniform(1, w - 2), card->y + Uniform(1, attempt < 6 ? 18 : h - 2)};
        if (Reachable(card, at)) return at;
    }
    // A fallback that may well lie under another card, which is why PlayLegalMove tests the point
    // again.
    return POINT{card->x + w / 2, card->y + 8};
}

Card* Player::RandomVisibleCard()
{
    if (!table.cards) return nullptr;
    std::vector<Card*> cards;
    for (int i = 0; i < table.cardCount; ++i)
        if ((table.cards[i].flags & CardVisible) && table.cards[i].pileIndex >= 0) cards.push_back(&table.cards[i]);
    if (cards.empty()) return nullptr;
    return cards[(size_t)Uniform(0, (int)cards.size() - 1)];
}

Pile* Player::RandomPile()
{
    return table.pileCount > 0 ? &table.piles[Uniform(0, table.pileCount - 1)] : nullptr;
}

POINT Player::RandomPlace()
{
    // Half the places are on cards, 35 in 100 in piles and the rest anywhere. When no card is
    // visible a roll below 50 falls through to the piles, and without piles to any place.
    int roll = Uniform(0, 99);
    if (roll < 50)
        if (Card* card = RandomVisibleCard()) return OnCard(card);
    if (roll < 85)
        if (Pile* pile = RandomPile()) return InPile(pile);
    return AnywhereInside();
}

POINT Player::RandomDropPlace()
{
    return Chance(15) ? OffWindow() : RandomPlace();
}

std::string Player::Describe(POINT at)
{
    std::string text = Format("%ld,%ld", (long)at.x, (long)at.y);
    const RECT& client = table.clientRect;
    if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom) return text + " (off the window)";
    if (Card* card = CardFromPoint(MAKELPARAM(at.x, at.y))) text += " on " + CardName(card);
    if (Pile* pile = PileFromPoint(MAKELPARAM(at.x, at.y))) text += Format(" pile %d", GetPileIndex(pile));
    return text;
}

// ---- Actions ----

bool Player::MoveByPointing(Card* card, POINT grab)
{
    // A click selects the card; the up-arrow over a legal pile; a press there.
    if (!Press(grab, "press (to select)") || !Release(grab)) return false;
    // Collected after the click, because the click may have selected nothing or another card. The
    // list then stays empty and the pointer goes to a random place.
    std::vector<Pile*> targets;
    if (*game_.selectedCard == card)
        for (int p = 0; p < table.pileCount; ++p)
            if (&table.piles[p] != GetCardPile(card) && game_.isLegalMove(card, &table.piles[p]))
                targets.push_back(&table.piles[p]);
    POINT to = targets.empty() ? RandomPlace() : InPile(targets[(size_t)Uniform(0, (int)targets.size() - 1)]);
    if (!MoveTo(to)) return false;
    if (Chance(20) && !Ticks(Uniform(1, 3))) return false;
    return Press(to, "press (to move)") && Release(to);
}

bool Player::PlayLegalMove()
{
    struct Move {
        Card* card;
        Pile* pile;
        POINT grab;
    };
    std::vector<Move> moves;
    for (int i = 0; table.cards && i < table.cardCount; ++i) {
        Card* card = &table.cards[i];
        // Leaves out cards outside the piles, cards that cannot be picked up and cards still in
        // motion, whose position changes before a press could find them.
        if (card->pileIndex < 0 || !(card->flags & CardPickable) || card->stepX || card->stepY) continue;
        if (!game_.canTake(card)) continue;
        POINT grab = OnCard(card);
        if (!Reachable(card, grab)) continue;
        for (int p = 0; p < table.pileCount; ++p) {
            Pile* pile = &table.piles[p];
            if (pile != GetCardPile(card) && game_.isLegalMove(card, pile)) moves.push_back(Move{card, pile, grab});
        }
    }
    // With no legal move the action is still used, for a drag that the game will most likely have
    // to refuse.
    if (moves.empty()) return RandomDrag();
    // Mostly the best move as a simple player sees it: cards go up, piles
    // empty, cards that could go up are uncovered; cards seldom come back down
    // from a foundation or go back where they just came from.
    if (Chance(75)) {
        std::vector<Move> best;
        int bestScore = -1000;
        for (const Move& move : moves) {
            const Pile* from = GetCardPile(move.card);
            // The small random part varies the play between moves of nearly equal worth. A pile's
            // last card going from a column to a foundation scores 10 + 3 and 0 to 2 more, and 20
            // less if the position is a known one.
            int score = Uniform(0, 2);
            // The 10 points below for reaching a foundation make foundation to foundation come to
            // -20, so such moves, which lead nowhere, lose even to taking a card back down at -8.
            if (game_.isFoundation(from)) score -= game_.isFoundation(move.pile) ? 30 : 8;
            if (game_.isFoundation(move.pile)) score += 10;
            if (!move.card->prev) score += 3;
            // Looks at the card underneath: if some foundation would take it once it is uncovered,
            // the move gains 4. One such foundation is enough.
            for (int p = 0; move.card->prev && p < table.pileCount; ++p)
                if (game_.isFoundation(&table.piles[p]) && game_.isLegalMove(move.card->prev, &table.piles[p])) {
                    score += 4;
                    break;
                }
            if (cameFrom_[(size_t)(move.card - table.cards) % cameFrom_.size()] == GetPileIndex(move.pile)) score -= 6;
            if (seen_.count(PositionAfter(move.card, move.pile))) score -= 20;   // round in a circle
            // A better score empties the list and an equal one joins it, so the final draw is
            // among the best moves alone.
            if (score > bestScore) best.clear();
            if (score >= bestScore) {
                bestScore = score;
                best.push_back(move);
            }
        }
        moves.swap(best);
    }    const Move& move = moves[(size_t)Uniform(0, (int)moves.size() - 1)];
    // Noted before the move is played, while the card still lies in the pile it is about to leave.
    cameFrom_[(size_t)(move.card - table.cards) % cameFrom_.size()] = GetPileIndex(GetCardPile(move.card));
    log_.Add(Format("#%ld legal move %s to pile %d", action_, CardName(move.card).c_str(), GetPileIndex(move.pile)));
    // Of 100 moves about 20 are double-clicks, where the game itself picks the target, 25 go by
    // pointing and 55 are drags to the chosen pile.
    int how = Uniform(0, 99);
    if (how < 20) return DoubleClickAt(move.grab);
    if (how < 45) return MoveByPointing(move.card, move.grab);
    // A drag that puts the card where the pile's next card would lie.
    const Pile* pile = move.pile;
    Card* top = GetPileTop(pile);
    int toX, toY;
    // The next card's place is the top card's plus the pile's fan offsets; on an empty pile it is
    // 2 pixels in from the corner. Up to 8 pixels either way imitate an inexact hand.
    if (top) {
        toX = top->x + pile->fanX + Uniform(-8, 8);
        toY = top->y + pile->fanY + Uniform(-8, 8);
    } else {
        toX = pile->left + 2 + Uniform(-8, 8);
        toY = pile->top + 2 + Uniform(-8, 8);
    }
    // Keeps the pointer at the same spot of the card. A card at 100,50 grabbed at 110,60 and meant
    // for 300,200 is released at 310,210.
    POINT release{move.grab.x + toX - move.card->x, move.grab.y + toY - move.card->y};
    if (!Press(move.grab, "press (to drag)")) return false;
    int moves_ = Uniform(1, 5);
    for (int step = 1; step <= moves_; ++step) {
        // Multiplying before dividing makes the last move end exactly at the release point: 200
        // pixels in 3 moves give 66, 133 and 200.
        POINT at{move.grab.x + (release.x - move.grab.x) * step / moves_, move.grab.y + (release.y - move.grab.y) * step / moves_};
        if (!MoveTo(at)) return false;
    }
    return Release(release);
}

bool Player::RandomDrag()
{
    POINT from = RandomPlace();
    if (!Press(from, "press (to drag)")) return false;
    // With no moves the button goes down at one place and comes up at another without the pointer
    // being seen in between.
    int moves = Uniform(0, 6);
    for (int i = 0; i < moves; ++i) {
        if (!MoveTo(RandomDropPlace())) return false;
        if (Chance(15) && !Ticks(Uniform(1, 4))) return false;
    }
    return Release(RandomDropPlace());
}

bool Player::ActWithButtonDown()
{
    // Offers no left press, since the button is down already. It stays down over several actions
    // until the release is drawn, with a chance of 30 in 100 each time.
    int roll = Uniform(0, 99);
    if (roll < 30) return MoveTo(RandomDropPlace());
    if (roll < 60) return Release(RandomDropPlace());
    if (roll < 85) return Ticks(Uniform(1, 10));
    if (roll < 92) return RightClick(RandomPlace());
    return SetSpeed(Uniform(50, 200));
}

// What the window shows once the table rests must be what a full repaint
// paints: no card left behind where it was, none missing where it is.
bool Player::CheckScreen()
{
    if (!fault_.empty()) return false;
    // A table that is still changing cannot be compared; that is no fault, the check is just left
    // out.
    if (!ScreenAtRest(watch_.window)) return true;
    // Must be read before the window is invalidated, as the repaint would wipe out the very traces
    // looked for.
    Screen shown = ReadScreen(watch_.window);
    InvalidateRect(watch_.window, NULL, FALSE);
    if (kwt::testing::PumpUntilIdle(kPumpLimit) < 0) return Fail("the repaint did not end");
    Screen painted = ReadScreen(watch_.window);
    ++screenChecks_;
    // The loop below uses one index for both pictures, so their sizes have to agree first.
    if (shown.width != painted.width || shown.height != painted.height) return Fail("the window changed its size");
    for (size_t i = 0; i < shown.pixels.size(); ++i) {
        if (shown.pixels[i] == painted.pixels[i]) continue;
        // The pixels lie row by row: in a window 800 wide, index 1605 is column 5 of row 2.
        int x = (int)(i % (size_t)shown.width), y = (int)(i / (size_t)shown.width);
        // Takes off the four characters of ".log", the ending RunSoak gives the path, so the
        // pictures lie beside the log under the same name.
        std::string stem = log_.Path().substr(0, log_.Path().size() - 4);
        SaveScreen(shown, stem + "-shown.png");
        SaveScreen(painted, stem + "-repainted.png");
        return Fail(Format("the window shows %06lx at %d,%d where a full repaint paints %06lx;%s (pictures: %s-shown.png, "
                           "%s-repainted.png)",
                           (unsigned long)(shown.pixels[i] & 0xffffff), x, y, (unsigned long)(painted.pixels[i] & 0xffffff),
                           WhatLiesAt(x, y).c_str(), stem.c_str(), stem.c_str()));
    }
    // The full repaint is an event like any other, so the table is checked after it as well.
    return Check();
}

// Ticks until nothing moves and the game's timed work is done, as a player
// waits before the next move.
bool Player::Settle()
{
    // Waits for 400 ticks at most and then plays on regardless. A state that does not end is for
    // CountTick to report, not for this loop.
    for (int rounds = 0; rounds < 40; ++rounds) {
        bool moving = table.stateFlags & MotionsRunning;
        bool busy = table.cards && !(table.stateFlags & ShowStateMask) && game_.busy();
        // One more tick runs after everything has come to rest; in 4 of 100 cases the screen is
        // then compared, which is too slow to do each time.
        if (!moving && !busy) return Ticks(1) && (!Chance(4) || CheckScreen());
        if (!Ticks(Uniform(1, 10))) return false;
    }
    return true;
}

// Playing on: mostly legal moves with the stock worked now and then, so that
// games go far (foundations fill, columns empty, games end).
bool Player::PlayOn()
{
    int roll = Uniform(0, 99);
    if (!table.cards || (table.stateFlags & ShowStateMask)) {
        if (roll < 60) return DoubleClickAt(AnywhereInside());   // deals on an empty table
        return Ticks(Uniform(1, 20));
    }
    if (roll < 60) return PlayLegalMove() && Settle();
    // A game without a stock, such as Old Harbor, falls through to the next test, so that its
    // rolls from 60 to 89 are all spent waiting.
    if (roll < 78 && game_.stock) {
        POINT at = Chance(70) ? InPile(game_.stock) : RandomPlace();
        return Press(at) && Release(at) && Settle();
    }
    if (roll < 90) return Ticks(Uniform(1, 6));
    if (roll < 95) return Command(game_.commands[(size_t)game_.undoCommand]);
    return Chaos();
}

bool Player::Act()
{
    if (leftDown_) return ActWithButtonDown();
    // The counter starts at 0 and playing_ at false, so the first action opens a phase of playing
    // on. Actions with the button held return above and do not use up the phase.
    if (--phaseLeft_ <= 0) {
        playing_ = !playing_;
        phaseLeft_ = playing_ ? Uniform(200, 900) : Uniform(80, 400);
        log_.Add(Format("#%ld %s for %d actions", action_, playing_ ? "playing on" : "playing about", phaseLeft_));
    }
    return playing_ ? PlayOn() : Chaos();
}

// Anything a player can do, at random.
bool Player::Chaos()
{
    // The limits below are in thousandths and cumulative: a drag, from 220 to 349, has a chance of
    // 13 in 100.
    int roll = Uniform(0, 999);
    if (roll < 220) return PlayLegalMove();
    if (roll < 350) return RandomDrag();
    if (roll < 430) {   // a click
        POINT at = RandomPlace();
        return Press(at) && Release(at);
    }
    // The button stays down when this returns, so the next action goes to ActWithButtonDown.
    if (roll < 470) return Press(RandomPlace());   // and hold the button
    if (roll < 530) return MoveTo(Chance(10) ? OffWindow() : RandomPlace());
    if (roll < 590) return DoubleClickAt(RandomPlace());
    if (roll < 630) return RightClick(RandomPlace());
    if (roll < 700) {
        int total = 0;
        for (const SoakCommand& command : game_.commands) total += command.weight;
        // Picks by weight. With weights 2, 5, 1 and 1 the pick runs from 0 to 8: 0 and 1 take the
        // first command, 2 to 6 the second, 7 the third and 8 the last.
        int pick = Uniform(0, total - 1);
        for (const SoakCommand& command : game_.commands) {
            if (pick < command.weight) return Command(command);
            pick -= command.weight;
        }
    }
    if (roll < 800) return Ticks(1);
    if (roll < 900) return Ticks(Uniform(2, 12));
    if (roll < 960) return Ticks(Uniform(20, 160)) && CheckScreen();
    // The two ends of the range are favoured: 200 comes in 30 of 100 cases, 50 in 21, and the
    // remaining 49 draw from the whole range.
    int speed = Chance(30) ? 200 : Chance(30) ? 50 : Uniform(50, 200);
    return SetSpeed(speed);
}

std::string Player::Play()
{
    currentPlayer = this;
    // Set up before the start, so that a box the program opens while starting is answered too;
    // AnswerBox renews it for each box after that.
    kwt::testing::OnNextMessageBox([](HWND box) {
        if (currentPlayer) currentPlayer->AnswerBox(box);
        else kwt::testing::ClickMessageBoxButton(box, IDNO);
    });
    bool started = Start();
    if (started) {
        for (action_ = 1; action_ <= run_.actions; ++action_) {
            event_ = 0;
            // Renewed for each action, so that the crash handler and the watchdog can name the
            // action without asking the player.
            snprintf(crashRing.banner, sizeof crashRing.banner, "%s seed %u, action %ld; log %s", game_.name,
                     run_.seed, action_, log_.Path().c_str());
            if (!Act()) break;
        }
    }
    // A loop that ran to its end leaves action_ one past the last action; a failed start leaves it
    // at 0.
    long reached = std::min(action_, run_.actions);
    // Must come before the fault is looked at, as the checks after the exit can still add one.
    Stop();
    currentPlayer = nullptr;
    log_.Add("reached: " + Coverage());
    printf("[ soak     ] %s seed %u reached: %s\n", game_.name, run_.seed, Coverage().c_str());
    fflush(stdout);
    if (fault_.empty()) return "";
    // The same seed makes the same choices, so a replay needs no more actions than were reached
    // when the fault came.
    return Format("%s soak, seed %u, action %ld: %s\n  replay: KWT_SOAK_SEED=%u KWT_SOAK_ACTIONS=%ld (KWT_SOAK_TRACE=1 echoes "
                  "every step)\n  whole log: %s\n  last steps:\n",
                  game_.name, run_.seed, reached, fault_.c_str(), run_.seed, reached, log_.Path().c_str()) +
           log_.Tail(kTailLines);
}

}   // namespace

std::string RunSoak(const SoakGame& game, const SoakRun& run)
{
    InstallCrashHandlers();
    // The process id keeps test processes running side by side from writing to the same file.
    std::string path = (fs::temp_directory_path() / Format("kwt-soak-%s-%u-%d.log", game.name, run.seed, (int)getpid())).string();
    ActionLog log(path, EnvNumber("KWT_SOAK_TRACE", 0) != 0);
    log.Add(Format("%s soak, seed %u, %ld actions", game.name, run.seed, run.actions));
    printf("[ soak     ] %s seed %u, %ld actions, log %s\n", game.name, run.seed, run.actions, path.c_str());
    fflush(stdout);
    // Filled before the ring is armed, so a crash during the start already has its seed and log
    // path.
    snprintf(crashRing.banner, sizeof crashRing.banner, "%s seed %u; log %s", game.name, run.seed, path.c_str());
    crashArmed = true;
    std::string report;
    {
        // Declared after the log and before the player, so the player goes first and the
        // watchdog's thread is joined while the log still exists.
        Watchdog watchdog(log, (int)EnvNumber("KWT_SOAK_HANG_SECONDS", 120));
        Player player(game, run, log, watchdog);
        report = player.Play();
    }
    crashArmed = false;
    if (report.empty() && EnvNumber("KWT_SOAK_KEEP_LOG", 0) == 0) log.Discard();
    return report;
}

std::vector<SoakRun> SoakRuns(unsigned seed, long actions)
{
#if defined(__SANITIZE_ADDRESS__)
    actions = std::max(1L, actions / 3);   // a test case of the sanitizer build takes as long as one of the plain build
#endif
    // Replaces the test's own seed, so with it set both test parameters play the same seeds.
    unsigned first = (unsigned)EnvNumber("KWT_SOAK_SEED", (long)seed);
    long count = std::max(1L, EnvNumber("KWT_SOAK_RUNS", 1));
    // A length from the environment is taken as it is, also in the sanitizer build, so that a
    // reported replay reaches its action.
    long length = std::max(1L, EnvNumber("KWT_SOAK_ACTIONS", actions));
    std::vector<SoakRun> runs;
    // The runs use consecutive seeds: a first seed of 7 and 3 runs play 7, 8 and 9.
    for (long i = 0; i < count; ++i) runs.push_back(SoakRun{first + (unsigned)i, length});
    return runs;
}
