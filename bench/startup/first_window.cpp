// How long a game takes from its start to its first pixels on the screen, and
// how much memory it holds once it has settled: run by hand in an X server
// with a window manager,
//
//   tests/e2e/run-under-xvfb build/bench/startup/first_window [RUNS [PROGRAM...]]
//
// Each PROGRAM (default: the build's Brambles) starts RUNS times (default 15),
// each time in a scratch folder of its own, so that every start is a first
// start: the frame opens maximized. Several programs (two builds of a game,
// say) start in turn, one start each, so that a busy machine slows them
// alike. The first pixels are the moment the middle of the screen, black
// until then, shows the table; the clock is read every 0.2 ms from one-pixel
// reads of the screen (bench/support/fresh_start.h makes the starts). Five seconds later the program's
// resident memory is read from /proc (all of it, its heap and other private
// memory, and the pages of the program's own file), then it is ended. The
// program prints, for each program, the median and the fastest of the times
// and the medians of the memory figures.
#include "support/fresh_start.h"
#include "support/screen_point.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using kwt::bench::FreshStart;
using kwt::bench::Median;
using kwt::bench::Memory;
using kwt::bench::ScreenPoint;

// One start of the program: the time to its first pixels in milliseconds and
// its memory five seconds later. Returns what went wrong, or nullptr.
const char* Start(const ScreenPoint& middle, const std::string& program, double* ms, Memory* memory)
{
    FreshStart start({program}, FreshStart::Home::Inherited);
    if (start.WaitForFirstPaint([&] { return !middle.Black(); }) != FreshStart::Outcome::Painted)
        return "showed nothing within 20 s";
    *ms = start.FirstPaintMs();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    *memory = kwt::bench::MemoryOf(start.Pid(), program);
    start.End();
    // The screen is black again before the next start.
    if (!kwt::bench::WaitFor([&] { return middle.Black(); }, std::chrono::seconds(10)))
        return "left the screen painted once it had ended";
    return nullptr;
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
    const ScreenPoint middle = kwt::bench::MiddleOfScreen(display);
    if (!middle.Black()) {
        fprintf(stderr, "first_window: the middle of the screen is not black before the start\n");
        return 2;
    }
    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<Memory>> memories(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t p = 0; p < programs.size(); ++p) {
            double ms = 0;
            Memory memory;
            if (const char* failure = Start(middle, programs[p], &ms, &memory)) {
                fprintf(stderr, "first_window: %s %s\n", programs[p].c_str(), failure);
                return 1;
            }
            times[p].push_back(ms);
            memories[p].push_back(memory);
        }
    }
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> resident, privateMemory, programPages;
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
