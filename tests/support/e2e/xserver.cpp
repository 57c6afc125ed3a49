/*
 * Runs Xvfb and a window manager as child processes and follows the manager through the check
 * window it names on the root window. Start makes a scratch directory, spawns the server, reads
 * its display number from a pipe and only then starts the manager, which needs that number. The
 * waits run xprop, so they hold a DisplayInUse that points DISPLAY at this server. A restart must
 * tell the new manager's claim from the old one, by a mark on the old window or by removing the
 * property.
 */
#include "e2e/xserver.h"

#include "e2e/desk.h"
#include "e2e/wait.h"

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kwt::e2e {

namespace {

void EndProcess(pid_t& pid, int signal)
{
    // A pid of -1 means nothing runs here; kill would take it as every process we may signal.
    if (pid <= 0) return;
    kill(pid, signal);
    // Reaps the child, so it is gone on return; resetting pid makes a second call do nothing.
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The window manager's check window named on the root window, "" without
// one.
std::string SupportingWindow()
{
    const std::string said = Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null");
    const size_t at = said.find("window id # ");
    // 12 is the length of the text searched for, so the id is what follows it.
    return at == std::string::npos ? std::string() : said.substr(at + 12);
}

// A property of our own on a window, so that a window later given the same
// id is told from it.
const char kOldManagerMark[] = "_KWT_OLD_WINDOW_MANAGER";

}   // namespace

XServer::~XServer()
{
    // The manager ends before the server it is connected to, and the directory goes last, since
    // both log there.
    EndProcess(windowManager_, SIGTERM);
    EndProcess(server_, SIGTERM);
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
}

::testing::AssertionResult XServer::Start(const std::string& windowManager, const std::string& screen)
{
    manager_ = windowManager;
    std::string pattern = (std::filesystem::temp_directory_path() / "kwt-xserver-XXXXXX").string();
    // mkdtemp writes the name it chose over the Xs in pattern.
    if (!mkdtemp(pattern.data())) return ::testing::AssertionFailure() << "no directory for the X server";
    home_ = pattern;

    // Xvfb writes the display number it chose to the pipe.
    int numbers[2];
    if (pipe(numbers) != 0) return ::testing::AssertionFailure() << "no pipe for Xvfb";
    const std::string fd = std::to_string(numbers[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                          "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, numbers[0]);
    posix_spawn_file_actions_addopen(&actions, 2, (home_ + "/xvfb.log").c_str(), O_WRONLY | O_CREAT, 0644);
    const int failed = posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our write end closed, the read below meets end of file if Xvfb dies without writing a
    // number; otherwise it would wait forever.
    close(numbers[1]);
    if (failed) {
        close(numbers[0]);
        server_ = -1;
        return ::testing::AssertionFailure() << "cannot start Xvfb";
    }
    std::string number;
    char c;
    while (read(numbers[0], &c, 1) == 1 && c != '\n') number += c;
    close(numbers[0]);
    if (number.empty()) return ::testing::AssertionFailure() << "Xvfb chose no display";
    display_ = ":" + number;
    return StartWindowManager();
}

::testing::AssertionResult XServer::StartWindowManager()
{
    const std::string displayVariable = "DISPLAY=" + display_;
    const std::string homeVariable = "HOME=" + home_;
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        // Inherited entries are left out, since with duplicates a lookup could find the old value
        // first.
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("HOME=", 0) != 0) variables.push_back(entry);
    }
    variables.push_back(displayVariable);
    variables.push_back(homeVariable);
    std::vector<char*> envp;
    // envp points into the strings of variables, which must stay unchanged until the spawn.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<const char*> argv{manager_.c_str()};
    if (manager_ == "openbox") argv.push_back("--sm-disable");
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending keeps what an earlier manager logged before a restart.
    posix_spawn_file_actions_addopen(&actions, 1, (home_ + "/" + manager_ + ".log").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed =
        posix_spawnp(&windowManager_, manager_.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        windowManager_ = -1;
        return ::testing::AssertionFailure() << "cannot start " << manager_;
    }
    // The condition's xprop takes DISPLAY from this process, so the switch must last through the
    // wait.
    DisplayInUse here(display_);
    return WaitUntil(manager_ + " to claim the root window of " + display_, [&] {
        return Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
    });
}

::testing::AssertionResult XServer::RestartWindowManager()
{
    DisplayInUse here(display_);
    // The root window names the old manager's check window until the new
    // manager names its own, and openbox restarts only once it has read its
    // request: the old window is marked, to wait for one without the mark.
    const std::string old = SupportingWindow();
    if (!old.empty()) Run("xprop -id " + old + " -f " + kOldManagerMark + " 8s -set " + kOldManagerMark + " 1");
    if (manager_ == "openbox") {
        // Openbox starts itself again in its own process.
        Run("openbox --restart");
    } else {
        EndProcess(windowManager_, SIGTERM);
        // Otherwise the ended manager's property could satisfy the wait in StartWindowManager at
        // once.
        Run("xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null");
        if (auto started = StartWindowManager(); !started) return started;
    }
    return WaitUntil(manager_ + " to claim the root window again", [&] {
        const std::string now = SupportingWindow();
        if (now.empty()) return false;
        int status = 0;
        const std::string mark = Run("xprop -id " + now + " " + kOldManagerMark + " 2>/dev/null", &status);
        // The window named must still answer xprop and lack the mark, which xprop prints with " =
        // " when it is set.
        return status == 0 && mark.find(" = ") == std::string::npos;
    });
}

void XServer::Kill()
{
    // Also resets server_, so the destructor has only the manager left to end.
    EndProcess(server_, SIGKILL);
}

DisplayInUse::DisplayInUse(const std::string& display)
{
    if (const char* now = std::getenv("DISPLAY")) {
        // Kept apart from previous_, so that a DISPLAY that was unset is removed again, not set to
        // an empty text.
        had_ = true;
        previous_ = now;
    }
    setenv("DISPLAY", display.c_str(), 1);
}

DisplayInUse::~DisplayInUse()
{
    if (had_) setenv("DISPLAY", previous_.c_str(), 1);
    else unsetenv("DISPLAY");
}

}   // namespace kwt::e2e
