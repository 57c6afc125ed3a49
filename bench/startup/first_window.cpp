// How long a game takes from its start to its first pixels on the screen, and
// how much memory it holds once it has settled: run by hand in an X server
// with a window manager,
//
//   tests/e2e/run-under-xvfb build/bench/startup/first_window [RUNS [PROGRAM...]]
//
// Each PROGRAM (default: the build's Brambles) starts RUNS times (default 15),
// each time in a scratch folder of its own, so that every start is a first
// start: the frame opens maximized. Several programs (two builds of a game,
// say) start in turn, one start each, so that a busy machine slows them alike. The first pixels are the moment the middle of the
// screen, black until then, shows the table; the clock is read every 0.2 ms
// from one-pixel reads of the screen. Five seconds later the program's
// resident memory is read from /proc (all of it, its heap and other private
// memory, and the pages of the program's own file), then it is ended. The
// program prints, for each program, the median and the fastest of the times
// and the medians of the memory figures.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Memory {
    long residentKiB = 0;   // everything resident
    long privateKiB = 0;    // anonymous and private pages: heap, stacks, copies
    long programKiB = 0;    // pages of the program's own file
};

// The figures of /proc/<pid>/smaps.
Memory MemoryOf(pid_t pid, const std::string& program)
{
    Memory memory;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    const std::string programPath = fs::canonical(program).string();
    std::string line;
    bool inProgram = false;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (!first.empty() && first.back() != ':') {   // a mapping's head line
            std::string permissions, offset, device, inode, path;
            fields >> permissions >> offset >> device >> inode >> path;
            inProgram = path == programPath;
            continue;
        }
        long kib = 0;
        fields >> kib;
        if (first == "Rss:") {
            memory.residentKiB += kib;
            if (inProgram) memory.programKiB += kib;
        } else if (first == "Private_Dirty:") {
            memory.privateKiB += kib;
        }
    }
    return memory;
}

// The screen's middle pixel is black: the table has not shown yet.
bool MiddleIsBlack(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const int x = DisplayWidth(display, DefaultScreen(display)) / 2;
    const int y = DisplayHeight(display, DefaultScreen(display)) / 2;
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return true;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xFFFFFF) == 0;
}

template <typename T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One start of the program: the time to its first pixels in milliseconds and
// its memory five seconds later; false when it showed nothing.
bool Start(Display* display, const std::string& program, double* ms, Memory* memory)
{
    char scratch[] = "/tmp/kwt-first-window.XXXXXX";
    if (!mkdtemp(scratch)) return false;
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(scratch) != 0) _exit(127);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool shown = false;
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (!MiddleIsBlack(display)) {
            shown = true;
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    *ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (shown) {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        *memory = MemoryOf(pid, program);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    fs::remove_all(scratch);
    // The screen is black again before the next start.
    while (!MiddleIsBlack(display)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return shown;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    std::vector<std::string> programs(argv + std::min(argc, 2), argv + argc);
    if (programs.empty()) programs.push_back(KWT_BRAMBLES);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "first_window: no X server (run under tests/e2e/run-under-xvfb)\n");
        return 2;
    }
    if (!MiddleIsBlack(display)) {
        fprintf(stderr, "first_window: the middle of the screen is not black before the start\n");
        return 2;
    }
    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<Memory>> memories(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t p = 0; p < programs.size(); ++p) {
            double ms = 0;
            Memory memory;
            if (!Start(display, programs[p], &ms, &memory)) {
                fprintf(stderr, "first_window: %s showed nothing within 20 s\n", programs[p].c_str());
                return 1;
            }
            times[p].push_back(ms);
            memories[p].push_back(memory);
        }
    }
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<long> resident, privateMemory, programPages;
        for (const Memory& m : memories[p]) {
            resident.push_back(m.residentKiB);
            privateMemory.push_back(m.privateKiB);
            programPages.push_back(m.programKiB);
        }
        printf("%s, %d starts\n", programs[p].c_str(), runs);
        printf("  first pixels: median %.1f ms, fastest %.1f ms\n", Median(times[p]),
               *std::min_element(times[p].begin(), times[p].end()));
        printf("  after 5 s: resident %.1f MiB, private %.1f MiB, program file %.1f MiB (medians)\n",
               Median(resident) / 1024.0, Median(privateMemory) / 1024.0, Median(programPages) / 1024.0);
    }
    XCloseDisplay(display);
    return 0;
}
