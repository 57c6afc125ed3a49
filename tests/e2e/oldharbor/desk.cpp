/*
 * Input functions build xdotool command lines and hand them to Run, which blocks until the command
 * has ended, so the steps of a click or drag are sent in order. Program starts one process in a
 * scratch directory and tracks it by pid_, which is above 0 only from a successful Start until the
 * process is reaped. Running does that reaping and stores the exit code; Wait and the destructor
 * both go through it.
 */
#include "desk.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace oldharbor_e2e {

std::string Run(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return output;
    }
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int result = pclose(pipe);
    // A command ended by a signal has no exit code and reports -1, as a pipe that could not be
    // opened does.
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void MovePointer(int x, int y)
{
    // A synchronous move to where the pointer already is waits for a motion
    // that never comes.
    int nowX = -1, nowY = -1;
    std::string at = Run("xdotool getmouselocation");
    if (sscanf(at.c_str(), "x:%d y:%d", &nowX, &nowY) == 2 && nowX == x && nowY == y) return;
    Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
}

void Press()
{
    Run("xdotool mousedown 1");
    Pause(30);
}

void Release()
{
    Run("xdotool mouseup 1");
    Pause(30);
}

void ClickAt(int x, int y)
{
    MovePointer(x, y);
    Press();
    Release();
}

void DoubleClickAt(int x, int y)
{
    MovePointer(x, y);
    // One xdotool process sends both clicks, 60 ms apart; two ClickAt calls would put several
    // process starts and pauses between them.
    Run("xdotool click --repeat 2 --delay 60 1");
    Pause(30);
}

void DragFromTo(int fromX, int fromY, int toX, int toY)
{
    MovePointer(fromX, fromY);
    Press();
    for (int step = 1; step <= 4; ++step) {
        // Multiplying before dividing makes step 4 land exactly on the target: from 100 to 130 the
        // stops are 107, 115, 122 and 130.
        MovePointer(fromX + (toX - fromX) * step / 4, fromY + (toY - fromY) * step / 4);
        Pause(15);
    }
    Pause(40);
    Release();
}

void Keys(const std::string& keys)
{
    Run("xdotool key --delay 80 " + keys);
    Pause(60);
}

Screen ScreenSize()
{
    Screen screen;
    std::string size = Run("xdotool getdisplaygeometry");
    if (sscanf(size.c_str(), "%d %d", &screen.width, &screen.height) != 2) screen = {};
    return screen;
}

bool Program::Start(const std::string& path)
{
    char pattern[] = "/tmp/oldharbor-e2e-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    directory_ = pattern;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // The child changes directory before the exec, so a relative path would be looked up in the
    // scratch directory.
    int failed = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) pid_ = -1;
    return pid_ > 0;
}

Program::~Program()
{
    // A process still alive is killed and waited for, so it is gone before its directory is
    // removed.
    if (Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

std::string Program::WaitForFrame(int seconds)
{
    // timeout ends the --sync search, which would otherwise wait for the window without limit; 0
    // seconds would switch that limit off.
    std::string command = "timeout " + std::to_string(seconds) +
                          " xdotool search --sync --onlyvisible --classname KWTFrame 2>/dev/null | head -n 1";
    return Run(command);
}

bool Program::WindowOrigin(const std::string& window, int& x, int& y)
{
    std::string shell = Run("xdotool getwindowgeometry --shell " + window);
    size_t at = shell.find("X=");
    size_t at2 = shell.find("Y=");
    if (at == std::string::npos || at2 == std::string::npos) return false;
    x = atoi(shell.c_str() + at + 2);
    y = atoi(shell.c_str() + at2 + 2);
    return true;
}

std::string Program::FindWindow(const std::string& title)
{
    return Run("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -n 1");
}

bool Program::Running()
{
    if (pid_ <= 0) return false;
    int status;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The pid is forgotten once reaped, as the system may give it to another process that a
        // later kill would hit.
        pid_ = -1;
        return false;
    }
    return true;
}

int Program::Wait(int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (!Running()) return exitCode_;
        Pause(100);
    }
    return -1;
}

}  // namespace oldharbor_e2e
