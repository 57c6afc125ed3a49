// The player's side of an end-to-end test: the real pointer and keyboard of
// the X server in DISPLAY (through xdotool; those of the display named in
// KWT_E2E_SCREEN_DISPLAY where the harness has one, a Wayland compositor's
// seat), its windows as the window
// manager shows them (xdotool, xprop), and the program running as a process
// of its own in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/types.h>

namespace kwt::e2e {

// Runs a shell command; its standard output without the last line feeds.
std::string Run(const std::string& command, int* status = nullptr);

// The pointer. Moves are synchronous: the X server has moved the pointer
// when they return.
void MovePointer(int x, int y);
void Press();
void Release();
void ClickAt(int x, int y);
void DoubleClickAt(int x, int y);
// Where the pointer is now, wherever it is, and a double-click there.
bool PointerAt(int* x, int* y);
void DoubleClick();
// Press at from, move to to in steps, release there.
void DragFromTo(int fromX, int fromY, int toX, int toY, int steps = 4);
// Keys in xdotool's names, sent to the window that has the focus: "alt+g",
// "Return", or several: "alt+g n".
void Keys(const std::string& keys);

struct Size {
    int width = 0, height = 0;
};
Size ScreenSize();

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
// An X window's client area on the screen; false when it cannot be read.
bool WindowRect(const std::string& window, Rect* rect);
// A property of an X window as xprop prints it ("NAME(TYPE) = value");
// empty without it.
std::string Property(const std::string& window, const std::string& name);
// Whether the window manager shows the window maximized, both ways, or
// iconified.
bool Maximized(const std::string& window);
bool Iconic(const std::string& window);
// The window that has the focus, "" without one.
std::string ActiveWindow();
// The window that has the X input focus, "" without one: where the keys go.
// The window manager names the active window once it has given it the focus,
// but a name left from a manager that has gone or just started names a
// window that may not have it.
std::string KeyboardWindow();
// The visible windows whose WM_CLASS instance is exactly name: the window
// class name for the layer's windows ("KWTFrame"), the program's name for
// the windows Qt makes itself (menus).
std::vector<std::string> VisibleWindowsOfClass(const std::string& name);
// The same, shown or not (a minimized or not yet mapped window too).
std::vector<std::string> WindowsOfClass(const std::string& name);

// How a program is started: its arguments; variables added to the test's
// environment ("NAME=value", replacing one of the same name); an existing
// directory to start in, which stays when the program ends (by default a
// fresh one of its own); a file for its standard output and error (by
// default the test's own).
struct Launch {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string directory;
    std::string output;
};

class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Ends a program still running and removes its directory.
    ~Program();

    // Starts the program with the arguments in a fresh directory under the
    // system's temporary folder, its current directory.
    ::testing::AssertionResult Start(const std::string& path, const std::vector<std::string>& arguments = {});
    ::testing::AssertionResult Start(const std::string& path, const Launch& launch);
    // Makes the fresh directory the next start uses, for files the program
    // is to find there; empty when it cannot be made.
    const std::string& MakeDirectory();
    // Waits for a visible window of the class (the frame's by default).
    ::testing::AssertionResult WaitForWindowOfClass(std::string* window, const std::string& windowClass = "KWTFrame");
    // The id of a visible window whose title is exactly title and that is not
    // the one left out, "" when there is none.
    std::string FindWindow(const std::string& title, const std::string& leftOut = "") const;
    // Waits for such a window.
    ::testing::AssertionResult WaitForWindow(const std::string& title, std::string* window = nullptr,
                                             const std::string& leftOut = "") const;
    // Waits until no such window shows.
    ::testing::AssertionResult WaitForNoWindow(const std::string& title, const std::string& leftOut = "") const;
    // Whether one of the program's menus is open on the screen.
    bool MenuOpen() const;
    // Opens a menu from the keyboard ("alt+g"), waits for it to show, then
    // chooses the item by its key ("q").
    ::testing::AssertionResult ChooseFromMenu(const std::string& menuKeys, const std::string& itemKey) const;
    bool Running();
    // Sends the signal to the running program; false when it is not running.
    bool Signal(int number);
    // Waits for the process to end; ExitCode() tells how.
    ::testing::AssertionResult WaitForExit();
    // The exit code once ended; -1 when it was ended by a signal.
    int ExitCode() const { return exitCode_; }
    // The signal that ended it, 0 when it exited or still runs.
    int EndingSignal() const { return signal_; }
    pid_t Pid() const { return pid_; }
    const std::string& Directory() const { return directory_; }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    int signal_ = 0;
    bool ownsDirectory_ = true;
    std::string name_;        // the program's file name: the class of its menus' windows
    std::string directory_;
};

}   // namespace kwt::e2e
