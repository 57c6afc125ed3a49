// Runs one probe in both builds and compares what they printed:
//
//   conformance_compare PROBE DEPARTURES PREFIX_TEMPLATE BOUND LAYER_PROGRAM WINDOWS_PROGRAM
//
// under run-under-xvfb, so that both meet the same X server and window
// manager. The layer's build runs as it is; the Windows build runs under Wine
// in a copy of the booted prefix PREFIX_TEMPLATE/prefix (tests/windows/wine/
// make-prefix). Each runs in a fresh directory of its own and must end within
// BOUND seconds; one that does not is killed, and the comparison names its
// last line. Every finding goes to the standard output; the exit code is 0
// when the lines agree but for the departures the list documents.
#include "comparison.h"
#include "support/scratch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kwt::conformance;
using Clock = std::chrono::steady_clock;

// Runs the command in the directory with the extra environment, its
// standard output read into run.output and its standard error into the file
// errors, for at most bound seconds.
ProbeRun RunBounded(const std::vector<std::string>& command, const std::string& directory,
               const std::vector<std::string>& environment, const std::string& errors, int bound)
{
    ProbeRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (child == 0) {
        setpgid(0, 0);
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errorFile >= 0) dup2(errorFile, 2);
        if (chdir(directory.c_str()) != 0) _exit(126);
        for (const std::string& variable : environment) putenv(strdup(variable.c_str()));
        std::vector<char*> arguments;
        for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    setpgid(child, child);
    close(pipeEnds[1]);
    run.started = true;
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    const auto deadline = Clock::now() + std::chrono::seconds(bound);
    bool ended = false;
    int status = 0;
    char buffer[4096];
    // The program's end, not the pipe's, ends the wait: a helper process it
    // started may keep the pipe open.
    while (!ended) {
        pollfd readable = {pipeEnds[0], POLLIN, 0};
        poll(&readable, 1, 50);
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, got);
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
        } else if (Clock::now() >= deadline) {
            run.timedOut = true;
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            ended = true;
        }
    }
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, got);
    close(pipeEnds[0]);
    if (!run.timedOut) run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

void ShowErrors(const char* build, const std::string& path)
{
    const std::string text = kwt::support::ReadFile(path);
    if (text.empty()) return;
    printf("%s's standard error:\n%s\n", build, text.substr(text.size() > 4000 ? text.size() - 4000 : 0).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        fprintf(stderr, "usage: conformance_compare PROBE DEPARTURES PREFIX_TEMPLATE BOUND LAYER_PROGRAM WINDOWS_PROGRAM\n");
        return 2;
    }
    // The programs run in directories of their own: their paths must hold from there.
    auto absolute = [](const char* path) { return std::filesystem::absolute(path).string(); };
    const std::string probe = argv[1], prefixTemplate = absolute(argv[3]);
    const std::string layerProgram = absolute(argv[5]), windowsProgram = absolute(argv[6]);
    const int bound = atoi(argv[4]);
    std::string error;
    const std::vector<Departure> departures = ParseDepartures(kwt::support::ReadFile(argv[2]), &error);
    if (!error.empty()) {
        printf("%s: %s\n", argv[2], error.c_str());
        return 1;
    }

    kwt::support::ScratchDirectory scratch("conformance-" + probe, kwt::support::ScratchDirectory::Stay);
    if (scratch.Path().empty()) return 1;
    const std::string layerDirectory = scratch.File("layer"), windowsDirectory = scratch.File("windows");
    const std::string prefix = scratch.File("prefix");
    scratch.Write("layer/.keep", "");
    scratch.Write("windows/.keep", "");

    const auto started = Clock::now();
    ProbeRun layer = RunBounded({layerProgram}, layerDirectory, {}, scratch.File("layer.err"), bound);
    const auto layerEnded = Clock::now();

    ProbeRun copy = RunBounded({"cp", "-a", prefixTemplate + "/prefix", prefix}, scratch.Path(), {},
                          scratch.File("copy.err"), 120);
    ProbeRun windows;
    const std::vector<std::string> wine = {"WINEPREFIX=" + prefix, "WINEARCH=win32", "WINEDEBUG=-all",
                                           "WINEDLLOVERRIDES=mscoree,mshtml=", "HOME=" + prefixTemplate + "/home"};
    if (copy.exitCode == 0) {
        windows = RunBounded({"wine", windowsProgram}, windowsDirectory, wine, scratch.File("windows.err"), bound);
        RunBounded({"wineserver", "-k"}, scratch.Path(), wine, scratch.File("wineserver.err"), 30);
    } else {
        printf("copying the Wine prefix %s/prefix failed\n", prefixTemplate.c_str());
    }
    const auto ended = Clock::now();

    const Verdict verdict = Compare(probe, layer, windows, departures, bound);
    printf("%s", verdict.report.c_str());
    auto seconds = [](Clock::duration span) { return std::chrono::duration<double>(span).count(); };
    printf("%s: %d lines compared, %d documented departures, %s (layer %.1f s, windows %.1f s)\n", probe.c_str(),
           verdict.lines, verdict.departures, verdict.agrees ? "agree" : "DIFFER", seconds(layerEnded - started),
           seconds(ended - layerEnded));
    if (!verdict.agrees) {
        ShowErrors("layer", scratch.File("layer.err"));
        ShowErrors("windows", scratch.File("windows.err"));
    }
    return verdict.agrees ? 0 : 1;
}
