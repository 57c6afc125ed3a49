/*
 * Starts a program in a scratch folder of its own, times it until the caller's test reports a
 * first paint, then ends it and removes the folder. The constructor takes the start time and
 * forks; WaitForFirstPaint polls the test and the child in turn, and End, which the destructor
 * also calls, stops and collects the child. They share reaped_, which records that there is no
 * child left to signal or wait for. MemoryOf reads a live process, so it belongs between the first
 * paint and End.
 */
#include "support/fresh_start.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace kwt::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

FreshStart::FreshStart(const std::vector<std::string>& command, Home home)
{
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    std::string pattern = (temporary / "kwt-fresh-start.XXXXXX").string();
    // mkdtemp fills in the X's in place. If it fails, folder_ stays empty and nothing is forked.
    if (!error && mkdtemp(pattern.data())) folder_ = pattern;
    // execvp wants writable, null-terminated strings, hence the copy; argv points into words,
    // which must not change after this.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Read before the fork, so the measured time includes fork and exec.
    start_ = Clock::now();
    if (folder_.empty() || words.empty()) return;
    pid_ = fork();
    if (pid_ == 0) {
        // A relative program path containing a slash is looked up from the scratch folder, since
        // the change of folder comes before execvp. _exit leaves the parent's exit handlers and
        // copied stdio buffers alone in the child.
        if (chdir(folder_.c_str()) != 0) _exit(127);
        if (home == Home::Scratch) {
            setenv("HOME", folder_.c_str(), 1);
            setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
}

FreshStart::~FreshStart()
{
    End();
}

FreshStart::Outcome FreshStart::WaitForFirstPaint(const std::function<bool()>& painted, std::chrono::milliseconds limit)
{
    Outcome outcome = Outcome::TimedOut;
    while (Clock::now() - start_ < limit) {
        // Tested before the child's state, so a program that paints and ends at once still counts
        // as painted.
        if (pid_ > 0 && painted()) {
            outcome = Outcome::Painted;
            break;
        }
        // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended, which
        // also collects it.
        if (pid_ <= 0 || reaped_ || waitpid(pid_, nullptr, WNOHANG) == pid_) {
            reaped_ = true;
            outcome = Outcome::Ended;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    firstPaintMs_ = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    return outcome;
}

// A second call is harmless: reaped_ skips the signal, as the system may have reused the pid, and
// removing an absent folder does nothing. The wait comes first so that the child is gone before
// its folder is.
void FreshStart::End()
{
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    reaped_ = true;
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

Memory MemoryOf(pid_t pid, const std::string& program)
{
    Memory memory;
    std::error_code error;
    // The kernel lists mappings by resolved path, so links are resolved here too. On failure the
    // path is empty and programKiB gains nothing.
    const std::string programPath = fs::canonical(program, error).string();
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool inProgram = false;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        // A head line starts with an address range such as 1000-2000, a figure line with a name
        // such as Rss: and its colon. inProgram holds for the figures until the next head line.
        if (!first.empty() && first.back() != ':') {   // a mapping's head line
            std::string permissions, offset, device, inode, path;
            fields >> permissions >> offset >> device >> inode >> path;
            inProgram = !programPath.empty() && path == programPath;
            continue;
        }
        long kib = 0;
        fields >> kib;
        if (first == "Rss:") {
            memory.residentKiB += kib;
            if (inProgram) memory.programKiB += kib;
        } else if (first == "Anonymous:") {
            memory.anonymousKiB += kib;
        } else if (first == "Private_Dirty:") {
            memory.privateKiB += kib;
        }
    }
    return memory;
}

bool WaitFor(const std::function<bool()>& holds, std::chrono::milliseconds limit)
{
    const Clock::time_point start = Clock::now();
    // The condition is tested before the clock, so even a zero limit tests it once.
    while (!holds()) {
        if (Clock::now() - start >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's order alone. 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5; 9,
// 1, 5 gives 5.
double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}   // namespace kwt::bench
