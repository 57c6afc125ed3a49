// The player's side of the end-to-end test: the real pointer and keyboard of
// the X server (through xdotool), and the program running as a process of
// its own in a scratch directory.
#pragma once

#include <string>
#include <sys/types.h>

namespace oldharbor_e2e {

// Runs a shell command; its standard output, without the last line feed.
std::string Run(const std::string& command, int* status = nullptr);

void MovePointer(int x, int y);
void Press();
void Release();
void ClickAt(int x, int y);
void DoubleClickAt(int x, int y);
// Press at from, move there in a few steps, release at to.
void DragFromTo(int fromX, int fromY, int toX, int toY);
// Keys in xdotool's names, sent to the window that has the focus: "alt+g", "Return".
void Keys(const std::string& keys);
void Pause(int milliseconds);

struct Screen {
    int width = 0, height = 0;
};
Screen ScreenSize();

class Program {
public:
    // Starts the program in a fresh directory under the system's temporary folder.
    bool Start(const std::string& path);
    ~Program();
    // The frame window's X id once it is visible, "" after the timeout.
    std::string WaitForFrame(int seconds);
    // The client area's top left of an X window.
    bool WindowOrigin(const std::string& window, int& x, int& y);
    // The id of a visible window whose title is exactly title, "" when there is none.
    std::string FindWindow(const std::string& title);
    bool Running();
    // Waits for the process to end; its exit code, or -1 when it did not end in time.
    int Wait(int seconds);
    const std::string& Directory() const { return directory_; }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::string directory_;
};

}  // namespace oldharbor_e2e
