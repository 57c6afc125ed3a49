// A program started afresh for a whole-process benchmark, and the figures
// taken of it: the time from its start to its first paint, and its memory.
//
// Every start is a first start: the program runs in a scratch folder of its
// own (its current directory, where it keeps its settings) and, when asked,
// with that folder as its home too (HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR),
// so that nothing of an earlier run reaches it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kwt::bench {

class FreshStart {
public:
    enum class Home { Inherited, Scratch };
    enum class Outcome { Painted, Ended, TimedOut };

    // Starts the command (its first word is looked up on PATH); the clock of
    // the first paint starts just before. A folder that cannot be made, or a
    // program that cannot be run, reads as a program that ended at once.
    FreshStart(const std::vector<std::string>& command, Home home);
    // Ends the program (End).
    ~FreshStart();
    FreshStart(const FreshStart&) = delete;
    FreshStart& operator=(const FreshStart&) = delete;

    // Asks `painted` every 0.2 ms until it holds, the program has ended or
    // the limit has passed; FirstPaintMs is then the time since the start.
    Outcome WaitForFirstPaint(const std::function<bool()>& painted,
                              std::chrono::milliseconds limit = std::chrono::seconds(20));
    double FirstPaintMs() const { return firstPaintMs_; }

    pid_t Pid() const { return pid_; }
    // The scratch folder; empty when none could be made.
    const std::string& Folder() const { return folder_; }

    // Ends the program (SIGTERM), waits for it and removes the folder.
    void End();

private:
    std::chrono::steady_clock::time_point start_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string folder_;
    double firstPaintMs_ = 0;
};

// A process's memory, from /proc/<pid>/smaps.
struct Memory {
    long residentKiB = 0;    // everything resident
    long anonymousKiB = 0;   // anonymous pages: heap, stacks, copies
    long privateKiB = 0;     // private dirty pages
    long programKiB = 0;     // resident pages of the program's own file
};
// `program` is the path of the process's program file (for programKiB); all
// zero when the process cannot be read.
Memory MemoryOf(pid_t pid, const std::string& program);

// Asks `holds` every 5 ms until it holds or the limit has passed; whether it held.
bool WaitFor(const std::function<bool()>& holds, std::chrono::milliseconds limit);

// The median (of an even count, the mean of the middle two); 0 of none.
double Median(std::vector<double> values);

}   // namespace kwt::bench
