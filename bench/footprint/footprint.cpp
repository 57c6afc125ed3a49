// The games beside an empty Qt window (and beside one more program when
// KWT_FOOTPRINT_OTHER names a command on PATH), started in turn in one X
// server with a window manager: the time from each start to its first painted
// window and the memory each holds once it has settled. Run by hand, at 1x and at 2x:
//
//   tests/e2e/run-under-xvfb build/bench/footprint/footprint [ROUNDS] [SECONDS]
//   QT_SCALE_FACTOR=2 tests/e2e/run-under-xvfb --screen 2048x1536x24
//       build/bench/footprint/footprint [ROUNDS] [SECONDS]     (one line)
//
// Each round starts every program once, in an order that turns from round to
// round (default 6 rounds), each start in a scratch folder and home of its
// own, so that every start is a first start: the frame opens maximized, and
// the empty window is maximized too. The first painted window is the moment a
// point near the screen's lower left corner (where the table lies and the
// splash picture does not) shows neither the black of the bare screen nor the
// white of a surface shown before anything was drawn on it; the screen is
// read every 0.2 ms (bench/support/fresh_start.h makes the starts). SECONDS
// (default 5) later the resident memory is read from /proc/<pid>/smaps, then
// the program is ended. The report gives each program's medians and its ratios to the empty window, the median of
// the round-by-round ratios (a ratio within one round is not moved by the
// machine's load drifting between rounds).
#include "support/fresh_start.h"
#include "support/screen_point.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using kwt::bench::FreshStart;
using kwt::bench::Median;
using kwt::bench::ScreenPoint;

struct Program {
    std::string name;
    std::vector<std::string> command;
    std::vector<double> firstPaintMs;
    std::vector<double> residentMiB;
    std::vector<double> anonymousMiB;
};

// The probe point lies inside a maximized window's client area, outside a
// splash picture centred on the screen; a surface shown before anything was
// drawn on it is white.
bool Painted(const ScreenPoint& probe)
{
    const unsigned long pixel = probe.Pixel();
    return pixel != 0 && pixel != 0xFFFFFF;
}

bool OnPath(const std::string& name)
{
    const char* path = getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// One start of the program. Returns what went wrong, or nullptr.
const char* StartOnce(Program& program, const ScreenPoint& probe, int settleSeconds)
{
    FreshStart start(program.command, FreshStart::Home::Scratch);
    if (start.WaitForFirstPaint([&] { return Painted(probe); }) != FreshStart::Outcome::Painted)
        return "showed nothing within 20 s";
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
    const kwt::bench::Memory memory = kwt::bench::MemoryOf(start.Pid(), program.command[0]);
    program.firstPaintMs.push_back(start.FirstPaintMs());
    program.residentMiB.push_back(memory.residentKiB / 1024.0);
    program.anonymousMiB.push_back(memory.anonymousKiB / 1024.0);
    start.End();
    // The screen is bare again before the next start.
    if (!kwt::bench::WaitFor([&] { return probe.Black(); }, std::chrono::seconds(10)))
        return "left the screen painted once it had ended";
    return nullptr;
}

}   // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 6;
    const int settleSeconds = argc > 2 ? std::max(0, atoi(argv[2])) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "footprint: no X server (run under tests/e2e/run-under-xvfb)\n");
        return 2;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const ScreenPoint probe{display, width / 8, height * 7 / 8};
    if (!probe.Black()) {
        fprintf(stderr, "footprint: the screen is not bare black before the first start\n");
        return 2;
    }

    std::vector<Program> programs = {
        {"empty Qt window", {KWT_EMPTY_WINDOW, "--maximized"}, {}, {}, {}},
        {"brambles", {KWT_BRAMBLES}, {}, {}, {}},
        {"oldharbor", {KWT_OLDHARBOR}, {}, {}, {}},
        {"lantern", {KWT_LANTERN}, {}, {}, {}},
    };
    if (const char* other = getenv("KWT_FOOTPRINT_OTHER"); other && *other && OnPath(other))
        programs.push_back({other, {other}, {}, {}, {}});

    // ratios[p][round]: program p against the empty window in that round.
    std::vector<std::vector<double>> paintRatios(programs.size()), memoryRatios(programs.size());
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> paint(programs.size()), memory(programs.size());
        for (size_t k = 0; k < programs.size(); ++k) {
            size_t p = (k + size_t(round)) % programs.size();
            if (const char* failure = StartOnce(programs[p], probe, settleSeconds)) {
                fprintf(stderr, "footprint: %s %s\n", programs[p].name.c_str(), failure);
                return 1;
            }
            paint[p] = programs[p].firstPaintMs.back();
            memory[p] = programs[p].residentMiB.back();
        }
        for (size_t p = 0; p < programs.size(); ++p) {
            paintRatios[p].push_back(paint[p] / paint[0]);
            memoryRatios[p].push_back(memory[p] / memory[0]);
        }
    }

    const char* scale = getenv("QT_SCALE_FACTOR");
    printf("%d x %d screen, scale %s, %d rounds, memory after %d s (medians; ratios to the empty window, "
           "median of the rounds' ratios)\n",
           width, height, scale ? scale : "1", rounds, settleSeconds);
    printf("%-18s %14s %8s %14s %8s %14s\n", "", "first paint ms", "ratio", "resident MiB", "ratio", "anonymous MiB");
    for (size_t p = 0; p < programs.size(); ++p) {
        const Program& program = programs[p];
        printf("%-18s %14.1f %8.2f %14.1f %8.2f %14.1f\n", program.name.c_str(), Median(program.firstPaintMs),
               Median(paintRatios[p]), Median(program.residentMiB), Median(memoryRatios[p]),
               Median(program.anonymousMiB));
    }
    XCloseDisplay(display);
    return 0;
}
