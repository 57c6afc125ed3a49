/*
 * Drives a program on an X display from outside, as a player would, by running xdotool, xwininfo
 * and xprop through the shell and reading what they print. Windows pass between the functions as
 * the id text of those tools, empty for none. Program starts the tested executable, waits for its
 * windows and collects its end; its members share pid_, which Start sets and Running resets once
 * the process has been reaped. MenuOpen needs the name that Start takes from the path.
 */
#include "e2e/desk.h"

#include "e2e/wait.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kwt::e2e {

// The status is the exit code, or -1 when the pipe cannot be opened or a signal ended the shell.
// Trailing line ends go, so a printed window id fits straight into the next command.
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
    const int result = pclose(pipe);
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

namespace {

// Empty lines are dropped, so no output gives an empty list, and WindowRect can add up sscanf
// results: on an empty line sscanf returns -1, not 0.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Quoted for the shell, whatever it holds.
std::string Quoted(const std::string& text)
{
    // A single quote cannot stand inside single quotes, so it closes the string, follows escaped
    // and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// xdotool on the display whose keyboard and pointer the player uses: DISPLAY,
// or the display the harness names in KWT_E2E_SCREEN_DISPLAY (a Wayland
// compositor's window, whose seat hands the input on to Xwayland as a
// player's does).
std::string PlayerInput(const std::string& arguments)
{
    const char* screen = std::getenv("KWT_E2E_SCREEN_DISPLAY");
    return (screen && *screen ? "DISPLAY=" + Quoted(screen) + " xdotool " : std::string("xdotool ")) + arguments;
}

}   // namespace

bool PointerAt(int* x, int* y)
{
    return sscanf(Run(PlayerInput("getmouselocation")).c_str(), "x:%d y:%d", x, y) == 2;
}

void MovePointer(int x, int y)
{
    // A synchronous move to where the pointer already is waits for a motion
    // that never comes.
    int nowX = -1, nowY = -1;
    if (PointerAt(&nowX, &nowY) && nowX == x && nowY == y) return;
    Run(PlayerInput("mousemove --sync ") + std::to_string(x) + " " + std::to_string(y));
}

void Press()
{
    Run(PlayerInput("mousedown 1"));
}

void Release()
{
    Run(PlayerInput("mouseup 1"));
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
    DoubleClick();
}

void DoubleClick()
{
    // Two clicks well within the double-click time.
    Run(PlayerInput("click --repeat 2 --delay 60 1"));
}

// Multiplying before dividing makes the last step land exactly on the target: from 0 to 10 in 4
// steps gives 2, 5, 7, 10. With 0 steps the button goes down and up at the start.
void DragFromTo(int fromX, int fromY, int toX, int toY, int steps)
{
    MovePointer(fromX, fromY);
    Press();
    for (int step = 1; step <= steps; ++step)
        MovePointer(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    Release();
}

void Keys(const std::string& keys)
{
    // A typist's pace between the keys of one call.
    Run(PlayerInput("key --delay 80 " + keys));
}

Size ScreenSize()
{
    Size size;
    if (sscanf(Run("xdotool getdisplaygeometry").c_str(), "%d %d", &size.width, &size.height) != 2) size = {};
    return size;
}

bool WindowRect(const std::string& window, Rect* rect)
{
    // xwininfo's absolute corner: xdotool counts a reparenting window
    // manager's frame offset twice.
    const std::string info = Run("xwininfo -id " + window + " 2>/dev/null");
    Rect read;
    int found = 0;
    for (const std::string& line : Lines(info)) {
        found += sscanf(line.c_str(), " Absolute upper-left X: %d", &read.x) +
                 sscanf(line.c_str(), " Absolute upper-left Y: %d", &read.y) +
                 sscanf(line.c_str(), " Width: %d", &read.width) + sscanf(line.c_str(), " Height: %d", &read.height);
    }
    // With any of the four numbers missing, as when the window is gone, the caller's rect stays as
    // it was.
    if (found != 4) return false;
    *rect = read;
    return true;
}

std::string Property(const std::string& window, const std::string& name)
{
    // A property that is set prints as "NAME(TYPE) = value" or, for a
    // window, "NAME(WINDOW): window id # 0x..."; one that is not as
    // "NAME:  not found."
    if (window.empty()) return std::string();
    std::string value = Run("xprop -id " + window + " " + name + " 2>/dev/null");
    // Callers get the whole printed text, name and type included, and search it for the words they
    // need.
    return value.rfind(name + "(", 0) == 0 ? value : std::string();
}

bool Maximized(const std::string& window)
{
    const std::string state = Property(window, "_NET_WM_STATE");
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

bool Iconic(const std::string& window)
{
    return Property(window, "WM_STATE").find("Iconic") != std::string::npos;
}

std::string ActiveWindow()
{
    return Run("xdotool getactivewindow 2>/dev/null");
}

std::string KeyboardWindow()
{
    // The X server's input focus, which can differ from the active window that the window manager
    // announces.
    return Run("xdotool getwindowfocus 2>/dev/null");
}

std::vector<std::string> VisibleWindowsOfClass(const std::string& name)
{
    return Lines(Run("xdotool search --onlyvisible --classname " + Quoted("^" + name + "$") + " 2>/dev/null"));
}

std::vector<std::string> WindowsOfClass(const std::string& name)
{
    return Lines(Run("xdotool search --classname " + Quoted("^" + name + "$") + " 2>/dev/null"));
}

Program::~Program()
{
    // Running also reaps a program that has already ended. The blocking waitpid sees a killed one
    // gone before its directory is removed.
    if (Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (ownsDirectory_ && !directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

::testing::AssertionResult Program::Start(const std::string& path, const std::vector<std::string>& arguments)
{
    Launch launch;
    launch.arguments = arguments;
    return Start(path, launch);
}

const std::string& Program::MakeDirectory()
{
    // A directory already in use is kept, so a second start that names none finds the files the
    // first one left.
    if (directory_.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwt-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data())) directory_ = pattern;
        ownsDirectory_ = true;
    }
    return directory_;
}

::testing::AssertionResult Program::Start(const std::string& given, const Launch& launch)
{
    // The program starts in its directory: a relative path would be taken
    // from there.
    std::error_code ignored;
    const std::string path = std::filesystem::absolute(given, ignored).string();
    name_ = std::filesystem::path(path).filename().string();
    exitCode_ = -1;
    signal_ = 0;
    // A different directory from the caller replaces the current one, which is deleted if it was
    // made here. Naming the current one again leaves its ownership unchanged.
    if (!launch.directory.empty() && launch.directory != directory_) {
        if (ownsDirectory_ && !directory_.empty()) std::filesystem::remove_all(directory_, ignored);
        directory_ = launch.directory;
        ownsDirectory_ = false;
    } else if (MakeDirectory().empty()) {
        return ::testing::AssertionFailure() << "no scratch directory for " << path;
    }
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Inherited variables whose name the launch also sets are left out, so the child sees one
    // value: with LANG=C added, an inherited LANG=de goes.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& added : launch.environment)
            replaced = replaced || added.substr(0, added.find('=')) == name;
        if (!replaced) variables.push_back(entry);
    }
    variables.insert(variables.end(), launch.environment.begin(), launch.environment.end());
    // Pointers are taken after variables is complete, since growing the vector could move the
    // strings.
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the order they are added, so a relative output path is opened inside the new
    // directory.
    posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
    if (!launch.output.empty()) {
        // Appending keeps the output of earlier starts; standard error then shares the descriptor,
        // so both streams land in one file.
        posix_spawn_file_actions_addopen(&actions, 1, launch.output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    const int failed = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself. Setting pid_ to -1 makes Running answer false.
    if (failed) {
        pid_ = -1;
        return ::testing::AssertionFailure() << "cannot start " << path << ": " << strerror(failed);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Program::WaitForWindowOfClass(std::string* window, const std::string& windowClass)
{
    std::string found;
    // The wait also ends when the program does, so a crash at startup is reported with its exit
    // code.
    auto result = WaitUntil("a visible window of class " + windowClass, [&] {
        const std::vector<std::string> windows = VisibleWindowsOfClass(windowClass);
        if (!windows.empty()) found = windows.front();
        return !found.empty() || !Running();
    });
    if (result && found.empty())
        return ::testing::AssertionFailure() << "the program ended (exit code " << exitCode_
                                             << ") before a window of class " << windowClass << " showed";
    if (result && window) *window = found;
    return result;
}

// The title stands between anchors in xdotool's regular expression: it must match whole, and
// characters such as brackets keep their special meaning there. leftOut skips a window already
// known by that title.
std::string Program::FindWindow(const std::string& title, const std::string& leftOut) const
{
    for (const std::string& id :
         Lines(Run("xdotool search --onlyvisible --name " + Quoted("^" + title + "$") + " 2>/dev/null")))
        if (id != leftOut) return id;
    return std::string();
}

::testing::AssertionResult Program::WaitForWindow(const std::string& title, std::string* window,
                                                  const std::string& leftOut) const
{
    std::string found;
    auto result = WaitUntil("a visible window titled \"" + title + "\"", [&] {
        found = FindWindow(title, leftOut);
        return !found.empty();
    });
    if (result && window) *window = found;
    return result;
}

::testing::AssertionResult Program::WaitForNoWindow(const std::string& title, const std::string& leftOut) const
{
    // A window that has not shown yet also counts as absent, so wait for it to appear before
    // waiting for it to go.
    return WaitUntil("no visible window titled \"" + title + "\"", [&] { return FindWindow(title, leftOut).empty(); });
}

bool Program::MenuOpen() const
{
    // A menu is a window of the program's own class that the window manager
    // does not frame (override-redirect). Its window type is not to be
    // relied on: Qt types a menu's window only the first time it shows.
    for (const std::string& id : VisibleWindowsOfClass(name_))
        if (Run("xwininfo -id " + id + " 2>/dev/null").find("Override Redirect State: yes") != std::string::npos)
            return true;
    return false;
}

::testing::AssertionResult Program::ChooseFromMenu(const std::string& menuKeys, const std::string& itemKey) const
{
    Keys(menuKeys);
    // The item key goes out after the menu is seen; sent sooner it could reach the window beneath.
    auto open = WaitUntil("the menu of " + menuKeys + " to open", [&] { return MenuOpen(); });
    if (!open) return open;
    Keys(itemKey);
    return ::testing::AssertionSuccess();
}

// A process's end can be collected just once, so the call that sees it stores the result and sets
// pid_ to -1. Exit code 2 gives exitCode_ 2 and signal_ 0; a SIGKILL gives -1 and 9.
bool Program::Running()
{
    if (pid_ <= 0) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        pid_ = -1;
        return false;
    }
    return true;
}

// Running is asked first so that kill is not given -1, which would address every process the user
// may signal, or the number of a process already reaped.
bool Program::Signal(int number)
{
    return Running() && kill(pid_, number) == 0;
}

::testing::AssertionResult Program::WaitForExit()
{
    // Polling through Running also stores the exit code and signal, ready once this succeeds.
    return WaitUntil("the program to end", [&] { return !Running(); });
}

}   // namespace kwt::e2e
