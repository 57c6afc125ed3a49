// A start of Brambles on a desktop with a session bus (xfwm4 under
// run-under-xvfb), as the bus sees it:
//  - The menu bar asks the bus nothing: the programs draw their menu bars in
//    their windows, so whether the desktop keeps a global menu is no
//    question of theirs, and the start does not wait for the bus to answer
//    it. The bus's monitor sees no call about the global menu's registrar,
//    from the start until the Game menu has been opened.
//  - Qt's accessibility bridge still finds the bus: the program connects to
//    it ahead of its first window, and the bridge asks on that connection
//    whether the accessibility bus runs.
//
// Usage: startup_e2e BRAMBLES, under run-under-xvfb --wm xfwm4.
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace kwt::e2e;

std::string bramblesPath;
const kwt::e2e::Arguments arguments{{"BRAMBLES", &bramblesPath}};

std::string Contents(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StartUp, TheMenuBarAsksTheSessionBusNothingAndAccessibilityFindsIt)
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(bus && *bus) << "meant to run under run-under-xvfb --wm xfwm4, which starts a session bus";

    // Everything the bus carries, from before the program starts.
    Program monitor;
    const std::string log = monitor.MakeDirectory() + "/bus.log";
    ASSERT_TRUE(monitor.Start("/usr/bin/dbus-monitor", Launch{{"--session"}, {}, "", log}));
    ASSERT_TRUE(WaitUntil("the bus's monitor", [&] { return Contents(log).find("NameAcquired") != std::string::npos; }));

    Program program;
    ASSERT_TRUE(program.Start(bramblesPath));
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    ASSERT_TRUE(WaitUntil("the splash to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); }));
    Keys("alt+g");
    ASSERT_TRUE(WaitUntil("the Game menu", [&] { return program.MenuOpen(); }));
    Keys("Escape");

    // A call of the test's own after all of the program's so far: once the
    // monitor shows it, it has shown everything before it.
    kwt::e2e::Run("dbus-send --session --type=method_call --dest=org.freedesktop.DBus /org/freedesktop/DBus "
              "org.freedesktop.DBus.NameHasOwner string:kwt.test.marker");
    ASSERT_TRUE(WaitUntil("the monitor to see the test's call",
                          [&] { return Contents(log).find("kwt.test.marker") != std::string::npos; }));
    const std::string seen = Contents(log);
    EXPECT_EQ(seen.find("com.canonical.AppMenu.Registrar"), std::string::npos)
        << "the program asked the bus about a global menu:\n"
        << seen;
    const size_t asked = seen.find("member=NameHasOwner\n   string \"org.a11y.Bus\"");
    EXPECT_NE(asked, std::string::npos) << "the accessibility bridge never asked for its bus:\n" << seen;
}

}   // namespace
