// A private X server for an end-to-end test that takes the server down or
// swaps its window manager while a program runs: an Xvfb of its own (on a
// display number it picks itself) with the window manager named, taken down
// with the object.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <sys/types.h>

namespace kwt::e2e {

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Starts the server and the window manager ("openbox", "fluxbox"); the
    // manager is up once it has claimed the root window.
    ::testing::AssertionResult Start(const std::string& windowManager = "openbox",
                                     const std::string& screen = "1024x768x24");
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    // The window manager starts again: openbox restarts itself, any other
    // goes and a new one of the same kind takes over. Returns once the new
    // manager has claimed the root window; it may still be taking the
    // windows over.
    ::testing::AssertionResult RestartWindowManager();
    // Ends the server at once, as a crash of the display would.
    void Kill();

private:
    ::testing::AssertionResult StartWindowManager();

    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string manager_;
    std::string display_;
    std::string home_;   // the window manager's HOME, for its own files
};

// Points DISPLAY, for the test's own commands (xdotool, xprop), at another
// server while the object lives.
class DisplayInUse {
public:
    explicit DisplayInUse(const std::string& display);
    ~DisplayInUse();
    DisplayInUse(const DisplayInUse&) = delete;
    DisplayInUse& operator=(const DisplayInUse&) = delete;

private:
    std::string previous_;
    bool had_ = false;
};

}   // namespace kwt::e2e
