// Brambles on each desktop a player may have (the window manager the harness
// started, named in KWT_E2E_WM, or none), started as a player starts it and
// worked with the real pointer and keyboard:
//
//  - A saved minimized state opens the frame minimized on every desktop, and
//    it stays so, its splash unseen, until it is brought back; where no
//    window manager is, it is never left mapped. Brought back as a player
//    does (the taskbar's activation, a map without a window manager) it has
//    the saved rectangle (or is maximized, as it was made), its table
//    painted and live, and its exit saves it as it shows. So it does too
//    when the root window names windows that are gone, or whose ids other
//    programs' windows have since, as a window manager that went away
//    leaves it.
//    Where the window manager cannot minimize at all, a minimized start
//    shows the frame as that restore would.
//  - No window waits long for a window manager that never answers a frame
//    question: the first frame, the options dialog and the quit question
//    show in a moment, however many windows came before.
//  - The keyboard returns to the frame after the splash, the about box, the
//    options dialog, the quit question and the help viewer.
//  - Twenty starts in a row in one folder, each closed by Alt+F4, on one X
//    server: window ids are used again, root properties name windows that
//    are gone, and every start shows its frame, managed, and ends with 0.
//
// Usage: desktops_e2e BRAMBLES, under run-under-xvfb --wm NAME.
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/wait.h"
#include "e2e/xclient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kwt::e2e;
using Clock = std::chrono::steady_clock;

std::string programPath;

constexpr uint32_t TableGreen = 0x008000;
constexpr uint32_t White = 0xFFFFFF;
constexpr int SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3;   // a saved placement's show states

std::string Desktop()
{
    const char* name = std::getenv("KWT_E2E_WM");
    return name && *name ? name : "openbox";
}

bool HasWindowManager()
{
    return Desktop() != "none";
}

// weston places every window itself, as a Wayland desktop does, whatever
// place the program asks for.
bool WindowManagerPlacesWindows()
{
    return Desktop() == "weston-xwayland";
}

void WriteSettings(const std::string& directory, const std::string& text)
{
    std::ofstream(directory + "/BRAMBLES.INI") << text;
}

std::string SavedWindow(const std::string& directory)
{
    std::ifstream in(directory + "/BRAMBLES.INI");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Window=", 0) == 0) return line.substr(7);
    return std::string();
}

// The window's frame extents as the window manager set them: left, right,
// top, bottom; all 0 without them.
std::vector<int> FrameExtents(const std::string& window)
{
    std::vector<int> sides(4, 0);
    const std::string text = Property(window, "_NET_FRAME_EXTENTS");
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return sides;
    std::istringstream in(text.substr(equals + 1));
    for (int& side : sides) {
        in >> side;
        in.ignore(1);
    }
    return sides;
}

bool Iconic(const std::string& window)
{
    // A window manager says so in WM_STATE; without one, an iconic window is
    // one that is not mapped.
    if (HasWindowManager())
        return kwt::e2e::Run("xprop -id " + window + " WM_STATE 2>/dev/null").find("Iconic") != std::string::npos;
    return kwt::e2e::Run("xwininfo -id " + window + " 2>/dev/null").find("IsUnMapped") != std::string::npos;
}

bool Viewable(const std::string& window)
{
    return kwt::e2e::Run("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
}

// Whether the window manager manages the window: it lists it among its
// clients, or, where it keeps no such list (weston's), it has framed the
// window (taken it from the root window) and given it a state.
bool Managed(const std::string& window)
{
    char hex[32];
    snprintf(hex, sizeof hex, "0x%lx", std::stoul(window));
    const std::string list = kwt::e2e::Run("xprop -root _NET_CLIENT_LIST 2>/dev/null");
    if (list.find("_NET_CLIENT_LIST(WINDOW)") != std::string::npos)
        return (list + ",").find(std::string(" ") + hex + ",") != std::string::npos;
    const std::string tree = kwt::e2e::Run("xwininfo -children -id " + window + " 2>/dev/null");
    return kwt::e2e::Run("xprop -id " + window + " WM_STATE 2>/dev/null").find("window state: Normal") !=
               std::string::npos &&
           tree.find("Parent window id:") != std::string::npos &&
           tree.find("(the root window)", tree.find("Parent window id:")) == std::string::npos;
}

class Desktops : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwt-desktops-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data())) << "no scratch directory";
        scratch = pattern;
    }

    void TearDown() override
    {
        if (HasFailure()) {
            printf("the screen at the end is in %s\n", SaveScreen("end").c_str());
            printf("the program's output:\n%s\n", Output().c_str());
        }
        current.reset();
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    // A start in the directory, the program's output kept in the scratch
    // directory for the test to read.
    Launch In(const std::string& directory) const
    {
        Launch launch;
        launch.directory = directory;
        launch.output = scratch + "/output";
        return launch;
    }

    // Starts the program in a fresh directory with the settings, if any.
    ::testing::AssertionResult StartWith(const std::string& settings)
    {
        const std::string directory = scratch + "/game" + std::to_string(++games);
        std::filesystem::create_directory(directory);
        if (!settings.empty()) WriteSettings(directory, settings);
        return program().Start(programPath, In(directory));
    }

    // Starts it again where it ran last, once it has ended: a player's next start.
    ::testing::AssertionResult Restart() { return program().Start(programPath, In(program().Directory())); }

    // What the program has written on its standard output and error so far.
    std::string Output() const
    {
        std::ifstream in(scratch + "/output");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The program's frame, shown or not.
    ::testing::AssertionResult AwaitFrame()
    {
        return WaitUntil("the frame window", [&] {
            const std::vector<std::string> frames = WindowsOfClass("KWTFrame");
            frame = frames.empty() ? std::string() : frames.front();
            return !frame.empty() || !program().Running();
        });
    }

    // The frame shown, the splash gone, the keyboard on the frame.
    ::testing::AssertionResult AwaitFrameWithTheKeyboard()
    {
        if (auto shown = program().WaitForWindowOfClass(&frame); !shown) return shown;
        if (auto gone = WaitUntil("the splash to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); }); !gone)
            return gone;
        return KeyboardBack();
    }

    // The keyboard is on the frame, and a key reaches it: Alt+G opens the
    // Game menu (Escape closes it again).
    ::testing::AssertionResult KeyboardBack()
    {
        auto focused = WaitUntil(
            "the keyboard focus on the frame", [&] { return KeyboardWindow() == frame; },
            [] { return "focus on " + KeyboardWindow(); });
        if (!focused) return focused;
        Keys("alt+g");
        auto open = WaitUntil("the Game menu to open from the keyboard", [&] { return program().MenuOpen(); });
        if (!open) return open;
        Keys("Escape Escape");
        return WaitUntil("the Game menu to close", [&] { return !program().MenuOpen(); });
    }

    // The table's share of the frame's client area that shows table green.
    double GreenShare()
    {
        Rect client;
        if (!WindowRect(frame, &client)) return 0;
        const Image shot = GrabRegion(client.x, client.y, client.width, client.height);
        if (shot.Empty()) return 0;
        return double(CountColour(shot, 0, 0, shot.width, shot.height, TableGreen)) / (shot.width * shot.height);
    }

    // Cards (their white faces) show on the table.
    ::testing::AssertionResult CardsShow()
    {
        return WaitUntil("cards on the table", [&] {
            Rect client;
            if (!WindowRect(frame, &client)) return false;
            const Image shot = GrabRegion(client.x, client.y, client.width, client.height);
            return !shot.Empty() && CountColour(shot, 0, 0, shot.width, shot.height, White) > 72 * 100;
        });
    }

    // A game dealt from the menu, so that the quit question has a game to ask about.
    ::testing::AssertionResult Deal()
    {
        if (auto chosen = program().ChooseFromMenu("alt+g", "n"); !chosen) return chosen;
        return CardsShow();
    }

    ::testing::AssertionResult CloseAndExit()
    {
        if (auto ended = program().WaitForExit(); !ended) return ended;
        if (program().ExitCode() != 0) return ::testing::AssertionFailure() << "exit code " << program().ExitCode();
        return ::testing::AssertionSuccess();
    }

    // The frame at its saved rectangle (120, 90, 640 x 480; within that size
    // where the window manager places windows itself), frame and all, or
    // maximized, as the frame was made before it was minimized (the
    // restore Win32 gives it; window managers differ in which of the two
    // they take).
    ::testing::AssertionResult AtTheSavedRectangleOrMaximized()
    {
        Rect client;
        std::vector<int> sides;
        return WaitUntil(
            "the frame at the saved rectangle or maximized",
            [&] {
                sides = FrameExtents(frame);
                if (!WindowRect(frame, &client)) return false;
                if (HasWindowManager() && Maximized(frame)) return true;
                // weston tells no frame (and its frame window holds a
                // shadow too): the client area fits in the saved size, and
                // the exit saves the size itself.
                if (WindowManagerPlacesWindows())
                    return client.width <= 640 && client.height <= 480 && client.width > 320 && client.height > 240;
                return client.x - sides[0] == 120 && client.y - sides[2] == 90 &&
                       client.width + sides[0] + sides[1] == 640 && client.height + sides[2] + sides[3] == 480;
            },
            [&] {
                return "client " + std::to_string(client.x) + "," + std::to_string(client.y) + " " +
                       std::to_string(client.width) + "x" + std::to_string(client.height) + ", frame " +
                       std::to_string(sides[0]) + " " + std::to_string(sides[1]) + " " + std::to_string(sides[2]) +
                       " " + std::to_string(sides[3]);
            });
    }

    // The frame back from a minimized start is painted and live (Game > New
    // deals, cards show, closing asks first), and, closed, saves itself as it
    // shows, with the saved rectangle.
    void LiveAndSavedAsShown()
    {
        const bool maximized = HasWindowManager() && Maximized(frame);
        ASSERT_TRUE(WaitUntil(
            "the table painted", [&] { return GreenShare() > 0.5; },
            [&] { return "green share " + std::to_string(GreenShare()); }));
        ASSERT_TRUE(KeyboardBack());
        ASSERT_TRUE(Deal());
        ASSERT_TRUE(KeyboardBack());
        Keys("alt+F4");
        ASSERT_TRUE(program().WaitForWindow("Brambles Solitaire", nullptr, frame)) << "closing did not ask";
        Keys("Return");
        ASSERT_TRUE(CloseAndExit());
        const std::string saved = SavedWindow(program().Directory());
        std::istringstream fields(saved);
        int flags = -1, shown = -1, skipped = 0, left = 0, top = 0, right = 0, bottom = 0;
        fields >> flags >> shown >> skipped >> skipped >> skipped >> skipped >> left >> top >> right >> bottom;
        EXPECT_EQ(shown, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL) << saved;
        if (WindowManagerPlacesWindows()) {
            EXPECT_EQ(640, right - left) << saved;
            EXPECT_EQ(480, bottom - top) << saved;
        } else {
            EXPECT_NE(saved.find(" 120 90 760 570"), std::string::npos) << saved;
        }
    }

    // A start with a saved minimized state: the frame minimized, and staying
    // so; brought back as a player does, whole and live; closed, saving it
    // as it shows; no X error on the way.
    void StartMinimizedAndBringBack()
    {
        current = std::make_unique<Program>();
        ASSERT_TRUE(StartWith("[Configuration]\nWindow=0 2 -1 -1 -1 -1 120 90 760 570\n"));
        ASSERT_TRUE(AwaitFrame());
        ASSERT_TRUE(WaitUntil(
            "the frame minimized on the screen", [&] { return Iconic(frame); },
            [&] {
                return kwt::e2e::Run("xprop -id " + frame + " WM_STATE; xwininfo -id " + frame + " | grep 'Map State'");
            }));
        // It stays so for longer than the splash would show: a window
        // manager that took the frame out of its minimized state (as one
        // does for each map request it gets) would do so meanwhile. Where a
        // window manager is, the splash, owned by the frame, waits unseen
        // for the frame to come back (a window manager shows a minimized
        // window again when one kept above it is mapped).
        const auto watchedUntil = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < watchedUntil) {
            ASSERT_TRUE(Iconic(frame)) << "the frame came back by itself";
            if (HasWindowManager()) {
                ASSERT_TRUE(VisibleWindowsOfClass("KWTSplash").empty()) << "the splash showed over the minimized frame";
            }
        }

        // Brought back as a taskbar does (a window manager's activation), or
        // mapped where there is no window manager.
        kwt::e2e::Run(std::string("xdotool ") + (HasWindowManager() ? "windowactivate " : "windowmap ") + frame +
                      " >/dev/null 2>&1");
        ASSERT_TRUE(WaitUntil("the frame back on the screen", [&] { return Viewable(frame) && !Iconic(frame); }));
        ASSERT_TRUE(AtTheSavedRectangleOrMaximized());
        ASSERT_NO_FATAL_FAILURE(LiveAndSavedAsShown());
        // No X error reached the program (Xlib's words or Qt's).
        const std::string output = Output();
        EXPECT_EQ(output.find("X Error"), std::string::npos) << output;
        EXPECT_EQ(output.find("XCB error"), std::string::npos) << output;
    }

    Program& program() { return *current; }

    std::string scratch;
    int games = 0;
    std::unique_ptr<Program> current = std::make_unique<Program>();
    std::string frame;
};

TEST_F(Desktops, MinimizedStartIsHonouredAndComesBackWhole)
{
    constexpr int kStarts = 3;
    for (int start = 0; start < kStarts && !HasFatalFailure(); ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1) + " on " + Desktop());
        StartMinimizedAndBringBack();
    }
}

TEST_F(Desktops, RootPropertiesNamingGoneWindowsMisleadNothing)
{
    // What a window manager that went away leaves on the root window: its
    // check window named there (and, where no window manager runs now, the
    // hints it supported) and the window it had active; the windows named
    // are gone, or their ids have been given to another program's windows
    // since. The program takes no window manager for running, meets no
    // error and plays on.
    XClient other;
    ASSERT_TRUE(other.Connected()) << "no connection of the test's own to the X server";
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(std::string(gone ? "the windows named are gone" : "the ids name another program's windows") +
                     " on " + Desktop());
        const uint32_t check = other.MakeWindow(), active = other.MakeWindow();
        other.SetText(check, "_NET_WM_NAME", "Openbox");
        other.SetWindows(other.Root(), "_NET_ACTIVE_WINDOW", {active});
        if (!HasWindowManager()) {
            // A check window names itself while its manager runs; another
            // program's window that got its id does not.
            if (gone) other.SetWindows(check, "_NET_SUPPORTING_WM_CHECK", {check});
            other.SetWindows(other.Root(), "_NET_SUPPORTING_WM_CHECK", {check});
            other.SetAtoms(other.Root(), "_NET_SUPPORTED",
                           {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_REQUEST_FRAME_EXTENTS",
                            "_NET_FRAME_EXTENTS", "_NET_ACTIVE_WINDOW", "_NET_WM_MOVERESIZE", "_NET_WM_STATE_HIDDEN"});
        }
        if (gone) {
            other.DestroyWindow(check);
            other.DestroyWindow(active);
        }
        other.Sync();
        StartMinimizedAndBringBack();
        if (HasFatalFailure()) return;
    }
}

TEST_F(Desktops, MinimizedStartWhereNothingMinimizesComesUpLive)
{
    // A window manager that cannot minimize (weston's) leaves no way back
    // to a minimized window: a minimized start shows the frame as a
    // restore would, painted and live.
    constexpr int kStarts = 3;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1) + " on " + Desktop());
        current = std::make_unique<Program>();
        ASSERT_TRUE(StartWith("[Configuration]\nWindow=0 2 -1 -1 -1 -1 120 90 760 570\n"));
        ASSERT_TRUE(AwaitFrameWithTheKeyboard());
        EXPECT_FALSE(Iconic(frame));
        ASSERT_TRUE(AtTheSavedRectangleOrMaximized());
        ASSERT_NO_FATAL_FAILURE(LiveAndSavedAsShown());
    }
}

TEST_F(Desktops, NoWindowWaitsForTheWindowManager)
{
    // Each of these would wait for the frame answer that a window manager
    // such as fluxbox never gives; the bound here is far below such a wait
    // (seconds for each window) and far above a start on a loaded machine.
    constexpr auto kMoment = std::chrono::seconds(5);
    auto since = Clock::now();
    ASSERT_TRUE(StartWith(""));
    ASSERT_TRUE(program().WaitForWindowOfClass(&frame));
    EXPECT_LT(Clock::now() - since, kMoment) << "the first frame";
    ASSERT_TRUE(AwaitFrameWithTheKeyboard());

    since = Clock::now();
    ASSERT_TRUE(program().ChooseFromMenu("alt+g", "o"));
    std::string dialog;
    ASSERT_TRUE(program().WaitForWindow("Brambles Solitaire Options", &dialog));
    EXPECT_LT(Clock::now() - since, kMoment) << "the options dialog";
    Keys("Escape");
    ASSERT_TRUE(program().WaitForNoWindow("Brambles Solitaire Options"));
    ASSERT_TRUE(KeyboardBack());

    ASSERT_TRUE(Deal());
    ASSERT_TRUE(KeyboardBack());
    since = Clock::now();
    ASSERT_TRUE(program().ChooseFromMenu("alt+g", "q"));
    ASSERT_TRUE(program().WaitForWindow("Brambles Solitaire", nullptr, frame));
    EXPECT_LT(Clock::now() - since, kMoment) << "the quit question";
    Keys("n");
    ASSERT_TRUE(program().WaitForNoWindow("Brambles Solitaire", frame));
    ASSERT_TRUE(KeyboardBack());
    program().Signal(SIGTERM);
    ASSERT_TRUE(CloseAndExit());
}

TEST_F(Desktops, TheKeyboardComesBackToTheFrame)
{
    ASSERT_TRUE(StartWith(""));
    ASSERT_TRUE(AwaitFrameWithTheKeyboard()) << "after the splash";

    ASSERT_TRUE(program().ChooseFromMenu("alt+h", "a"));
    ASSERT_TRUE(program().WaitForWindow("About Kestrel's Brambles Solitaire"));
    Keys("Return");
    ASSERT_TRUE(program().WaitForNoWindow("About Kestrel's Brambles Solitaire"));
    ASSERT_TRUE(KeyboardBack()) << "after the about box";

    ASSERT_TRUE(program().ChooseFromMenu("alt+g", "o"));
    ASSERT_TRUE(program().WaitForWindow("Brambles Solitaire Options"));
    Keys("Escape");
    ASSERT_TRUE(program().WaitForNoWindow("Brambles Solitaire Options"));
    ASSERT_TRUE(KeyboardBack()) << "after the options dialog";

    ASSERT_TRUE(Deal());
    ASSERT_TRUE(KeyboardBack());
    ASSERT_TRUE(program().ChooseFromMenu("alt+g", "q"));
    ASSERT_TRUE(program().WaitForWindow("Brambles Solitaire", nullptr, frame));
    Keys("n");
    ASSERT_TRUE(program().WaitForNoWindow("Brambles Solitaire", frame));
    ASSERT_TRUE(KeyboardBack()) << "after the quit question";

    ASSERT_TRUE(program().ChooseFromMenu("alt+h", "c"));
    std::string help;
    ASSERT_TRUE(program().WaitForWindow("Brambles Solitaire Help", &help));
    ASSERT_TRUE(WaitUntil(
        "the keyboard on the help viewer", [&] { return KeyboardWindow() == help; },
        [] { return "focus on " + KeyboardWindow(); }));
    Keys("Escape");
    ASSERT_TRUE(program().WaitForNoWindow("Brambles Solitaire Help"));
    ASSERT_TRUE(KeyboardBack()) << "after the help viewer";
    program().Signal(SIGTERM);
    ASSERT_TRUE(CloseAndExit());
}

TEST_F(Desktops, TwentyStartsInARowEachClosedByAltF4)
{
    ASSERT_TRUE(StartWith(""));
    for (int start = 0; start < 20; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1) + " on " + Desktop());
        if (start > 0) {
            ASSERT_TRUE(Restart());
        }
        ASSERT_TRUE(AwaitFrameWithTheKeyboard());
        if (HasWindowManager()) {
            EXPECT_TRUE(Managed(frame)) << "the window manager does not manage the frame " << frame << ": "
                                        << kwt::e2e::Run("xprop -root _NET_CLIENT_LIST; xprop -id " + frame +
                                                         " WM_STATE; xwininfo -children -id " + frame);
        }
        Keys("alt+F4");
        ASSERT_TRUE(CloseAndExit());
        const std::string errors = Output();
        ASSERT_EQ(errors.find("X Error"), std::string::npos) << errors;
    }
}

}   // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: %s BRAMBLES\n", argv[0]);
        return 2;
    }
    programPath = argv[1];
    return RUN_ALL_TESTS();
}
