// An installed game in a real X server with a window manager, started as a
// desktop starts it and ended as a desktop or the system ends it:
//  - started by its desktop entry's Exec line with a clean home folder, the
//    game makes ~/.config/kestrel-cards (private) and keeps its settings
//    there and nowhere else; its window's WM_CLASS is the entry's
//    StartupWMClass and its icon has 16 and 32 pixels; SIGTERM while a game
//    is dealt ends it with exit code 0 and the settings written;
//  - started by the menu with a startup notification (DESKTOP_STARTUP_ID),
//    the game ends the notification once, when its frame shows, so the
//    desktop's launch feedback stops;
//  - with a settings folder that cannot be made, the game runs in the folder
//    it was started in and keeps its settings there; Help > Contents opens
//    the installed help document, not one planted in that folder;
//  - started from a terminal, it keeps them in the terminal's folder; where
//    they cannot be written, the game still plays and ends normally;
//  - SIGTERM while the "Quit this game?" box is open ends it with exit code
//    0, nothing answered; a closed X connection still leaves the settings
//    saved.
//
//   install_e2e <build folder>
//
// Meant to run under tests/e2e/run-under-xvfb.
#include "e2e/arguments.h"
#include "e2e/desk.h"
#include "e2e/screen.h"
#include "e2e/wait.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include <sys/stat.h>

#include <X11/Xlib.h>

namespace install_e2e {
namespace {

using namespace kwt::e2e;
using kwt::support::ReadFile;
using kwt::support::ScratchDirectory;
using kwt::support::WriteFile;
namespace fs = std::filesystem;

std::string buildDir;
const kwt::e2e::Arguments arguments{{"BUILD_FOLDER", &buildDir}};

const char kEntry[] = "share/applications/org.kestrelcardtable.Brambles.desktop";
constexpr uint32_t White = 0xFFFFFF;

// The value of a key of the desktop entry.
std::string EntryValue(const std::string& entry, const std::string& key)
{
    std::smatch match;
    if (!std::regex_search(entry, match, std::regex("(^|\n)" + key + "=([^\n]*)"))) return std::string();
    return match[2];
}

// An Exec value split into its arguments: the desktop entry's quoting (a
// quoted argument whose \", \`, \$ and \\ stand for the character, after the
// value's own backslash escapes).
std::vector<std::string> ExecArguments(const std::string& value)
{
    std::string unescaped;   // the string value's escapes: \\ for a backslash
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') ++i;
        unescaped += value[i];
    }
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, any = false;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !current.empty()) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.empty()) arguments.push_back(current);
    return arguments;
}

// The settings file holds a saved placement and the version.
::testing::AssertionResult Saved(const fs::path& file)
{
    const std::string text = ReadFile(file);
    if (text.find("\nVersion=218169600") == std::string::npos)
        return ::testing::AssertionFailure() << file << " holds no version: \"" << text << "\"";
    if (!std::regex_search(text, std::regex("\nWindow=-?[0-9]+( -?[0-9]+){9}")))
        return ::testing::AssertionFailure() << file << " holds no placement: \"" << text << "\"";
    return ::testing::AssertionSuccess();
}

std::vector<fs::path> SettingsFilesUnder(const fs::path& root)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = char(toupper((unsigned char)c));
        if (name.size() > 4 && name.ends_with(".INI")) found.push_back(entry.path());
    }
    return found;
}

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_.emplace("install-e2e", ScratchDirectory::Stay);
        scratch_->KeepOnFailure();
        ASSERT_FALSE(scratch_->Path().empty());
        work_ = scratch_->Path();
        prefix_ = work_ / "prefix";
        home_ = work_ / "home";
        fs::create_directories(home_);
        int status = 0;
        kwt::e2e::Run("cmake --install '" + buildDir + "' --prefix '" + prefix_.string() + "' >'" + (work_ / "install.log").string() +
                "' 2>&1",
            &status);
        ASSERT_EQ(status, 0) << ReadFile(work_ / "install.log");
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        entry_ = ReadFile(prefix_ / kEntry);
        command_ = ExecArguments(EntryValue(entry_, "Exec"));
        ASSERT_EQ(command_.size(), 2u) << "Exec=" << EntryValue(entry_, "Exec");
    }

    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        scratch_.reset();
    }

    // Starts the game as its desktop entry says.
    ::testing::AssertionResult StartFromTheMenu(Program& program)
    {
        return program.Start(command_[0], {command_.begin() + 1, command_.end()});
    }

    // Waits for the frame and for the splash window to go.
    ::testing::AssertionResult WaitForTable(Program& program, std::string* frame)
    {
        if (auto shown = program.WaitForWindowOfClass(frame); !shown) return shown;
        return WaitUntil("the splash window to go", [] { return VisibleWindowsOfClass("KWTSplash").empty(); });
    }

    // Deals with a double-click on the table: cards show on the reserve's row.
    ::testing::AssertionResult Deal(const std::string& frame)
    {
        Rect rect;
        if (!WindowRect(frame, &rect)) return ::testing::AssertionFailure() << "the frame's place cannot be read";
        auto faces = [&] {
            const Image row = GrabRegion(rect.x, rect.y + 200, rect.width, 1);
            return CountColour(row, 0, 0, row.width, 1, White);
        };
        if (faces() != 0) return ::testing::AssertionFailure() << "cards lie on the table before the deal";
        DoubleClickAt(rect.x + rect.width / 2, rect.y + rect.height - 100);
        return WaitUntil("a double-click to deal a game", [&] { return faces() > 0; });
    }

    // Ends the program with the signal; it must end with exit code 0.
    ::testing::AssertionResult EndWith(Program& program, int number)
    {
        if (!program.Signal(number)) return ::testing::AssertionFailure() << "the program is not running";
        if (auto ended = program.WaitForExit(); !ended) return ended;
        if (program.ExitCode() != 0)
            return ::testing::AssertionFailure() << "signal " << number << " ended the program with exit code "
                                                 << program.ExitCode();
        return ::testing::AssertionSuccess();
    }

    std::optional<ScratchDirectory> scratch_;   // kept when the test fails
    fs::path work_, prefix_, home_;
    std::string entry_;
    std::vector<std::string> command_;
};

TEST_F(InstalledGame, DesktopStartKeepsTheSettingsInThePlayersFolderAndSigtermSavesThem)
{
    Program program;
    ASSERT_TRUE(StartFromTheMenu(program));
    std::string frame;
    ASSERT_TRUE(WaitForTable(program, &frame));

    const std::string wmClass = EntryValue(entry_, "StartupWMClass");
    EXPECT_NE(Property(frame, "WM_CLASS").find("\"KWTFrame\", \"" + wmClass + "\""), std::string::npos)
        << "StartupWMClass=" << wmClass << ", " << Property(frame, "WM_CLASS");
    const std::string icons = Property(frame, "_NET_WM_ICON");
    EXPECT_NE(icons.find("Icon (16 x 16)"), std::string::npos) << "no 16-pixel window icon";
    EXPECT_NE(icons.find("Icon (32 x 32)"), std::string::npos) << "no 32-pixel window icon";

    ASSERT_TRUE(Deal(frame));
    ASSERT_TRUE(EndWith(program, SIGTERM));

    const fs::path settings = home_ / ".config/kestrel-cards";
    EXPECT_TRUE(Saved(settings / "BRAMBLES.INI"));
    std::vector<fs::path> files = SettingsFilesUnder(work_);
    for (const fs::path& file : SettingsFilesUnder(program.Directory())) files.push_back(file);
    EXPECT_EQ(files, std::vector<fs::path>{settings / "BRAMBLES.INI"});
    struct stat info = {};
    ASSERT_EQ(stat(settings.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the settings folder is not private to the player";
}

// The startup notification messages sent on the X server (the freedesktop
// startup-notification protocol): client messages to the root window, a
// message's text in 20-byte pieces, the first of type
// _NET_STARTUP_INFO_BEGIN and the rest _NET_STARTUP_INFO, up to a null byte.
class StartupMessages {
public:
    StartupMessages()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        begin_ = XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
        more_ = XInternAtom(display_, "_NET_STARTUP_INFO", False);
        XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
        XSync(display_, False);
    }
    ~StartupMessages()
    {
        if (display_) XCloseDisplay(display_);
    }
    bool Listening() const { return display_ != nullptr; }

    // The messages finished so far, in order.
    const std::vector<std::string>& Read()
    {
        while (display_ && XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != ClientMessage || event.xclient.format != 8) continue;
            if (event.xclient.message_type == begin_) partial_.clear();
            else if (event.xclient.message_type != more_) continue;
            for (int i = 0; i < 20; ++i) {
                const char c = event.xclient.data.b[i];
                if (c == '\0') {
                    messages_.push_back(partial_);
                    partial_.clear();
                    break;
                }
                partial_ += c;
            }
        }
        return messages_;
    }

private:
    Display* display_ = nullptr;
    Atom begin_ = None, more_ = None;
    std::string partial_;
    std::vector<std::string> messages_;
};

TEST_F(InstalledGame, AMenuStartEndsItsStartupNotificationOnceTheFrameShows)
{
    ASSERT_EQ(EntryValue(entry_, "StartupNotify"), "true");
    StartupMessages messages;
    ASSERT_TRUE(messages.Listening()) << "no X server";
    const std::string id = "kwt-menu-start-" + std::to_string(getpid()) + "_TIME1000";
    setenv("DESKTOP_STARTUP_ID", id.c_str(), 1);
    Program program;
    const ::testing::AssertionResult started = StartFromTheMenu(program);
    unsetenv("DESKTOP_STARTUP_ID");
    ASSERT_TRUE(started);
    std::string frame;
    ASSERT_TRUE(program.WaitForWindowOfClass(&frame));
    const std::string removal = "remove: ID=" + id;
    ASSERT_TRUE(WaitUntil("the message \"" + removal + "\"", [&] {
        const std::vector<std::string>& seen = messages.Read();
        return std::find(seen.begin(), seen.end(), removal) != seen.end();
    }, [&] {
        std::string seen;
        for (const std::string& message : messages.Read()) seen += "\"" + message + "\" ";
        return seen.empty() ? std::string("no startup message") : seen;
    }));
    EXPECT_EQ(std::count(messages.Read().begin(), messages.Read().end(), removal), 1) << "ended more than once";
    ASSERT_TRUE(EndWith(program, SIGTERM));
}

TEST_F(InstalledGame, UnusableSettingsFolderKeepsThemWhereTheGameStartedAndHelpIsTheInstalledOne)
{
    // The installed document gets a title of its own, so that the viewer
    // shows which copy it opened; one of the same name lies where the game runs.
    const fs::path installedHelp = prefix_ / "share/kestrel-cards/BRAMBLES.HLP";
    WriteFile(installedHelp, std::regex_replace(ReadFile(installedHelp), std::regex("<title>[^<]*</title>"),
                                                "<title>Installed Brambles Help</title>"));
    WriteFile(home_ / "a-file", "");
    setenv("XDG_CONFIG_HOME", (home_ / "a-file/config").c_str(), 1);
    Program program;
    ASSERT_TRUE(StartFromTheMenu(program));
    WriteFile(fs::path(program.Directory()) / "BRAMBLES.HLP",
              "<html><head><title>Planted Help</title></head><body><p>x</p></body></html>");
    std::string frame;
    ASSERT_TRUE(WaitForTable(program, &frame));

    // Help > Contents. The program runs under the launcher's name, so its
    // menu is looked for by the game's own: a window of the game's class that
    // the window manager does not frame.
    ASSERT_TRUE(WaitUntil("the frame to become the active window", [&] { return ActiveWindow() == frame; }));
    Keys("alt+h");
    ASSERT_TRUE(WaitUntil("the Help menu to open", [] {
        for (const std::string& id : VisibleWindowsOfClass("brambles"))
            if (kwt::e2e::Run("xwininfo -id " + id).find("Override Redirect State: yes") != std::string::npos) return true;
        return false;
    }));
    Keys("c");
    EXPECT_TRUE(program.WaitForWindow("Installed Brambles Help"));
    EXPECT_EQ(program.FindWindow("Planted Help"), "");

    ASSERT_TRUE(EndWith(program, SIGINT));
    EXPECT_TRUE(Saved(fs::path(program.Directory()) / "BRAMBLES.INI"));
    EXPECT_FALSE(fs::exists(home_ / ".config"));
}

TEST_F(InstalledGame, TerminalStartKeepsThemInTheTerminalsFolder)
{
    Program program;
    ASSERT_TRUE(program.Start((prefix_ / "games/brambles").string()));
    std::string frame;
    ASSERT_TRUE(WaitForTable(program, &frame));
    ASSERT_TRUE(EndWith(program, SIGHUP));
    EXPECT_TRUE(Saved(fs::path(program.Directory()) / "BRAMBLES.INI"));
    EXPECT_FALSE(fs::exists(home_ / ".config")) << "a terminal start made a settings folder";
}

TEST_F(InstalledGame, SettingsThatCannotBeWrittenLeaveTheGamePlayableAndEndingNormally)
{
    // Where the settings file should be lies a folder: nothing can be read
    // or written there, even by root.
    Program program;
    ASSERT_TRUE(program.Start((prefix_ / "games/brambles").string()));
    const fs::path blocked = fs::path(program.Directory()) / "BRAMBLES.INI";
    fs::create_directory(blocked);
    std::string frame;
    ASSERT_TRUE(WaitForTable(program, &frame));
    ASSERT_TRUE(Deal(frame));
    ASSERT_TRUE(EndWith(program, SIGTERM));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_TRUE(fs::is_empty(blocked));
}

TEST_F(InstalledGame, SigtermWithTheQuitQuestionOpenEndsWithoutAnAnswer)
{
    Program program;
    ASSERT_TRUE(program.Start((prefix_ / "games/brambles").string()));
    std::string frame;
    ASSERT_TRUE(WaitForTable(program, &frame));
    ASSERT_TRUE(Deal(frame));
    ASSERT_TRUE(program.ChooseFromMenu("alt+g", "q"));
    ASSERT_TRUE(program.WaitForWindow("Brambles Solitaire", nullptr, frame)) << "Game > Quit did not ask";
    ASSERT_TRUE(EndWith(program, SIGTERM));
    EXPECT_TRUE(Saved(fs::path(program.Directory()) / "BRAMBLES.INI"));
}

TEST_F(InstalledGame, ClosedXConnectionStillSavesTheSettings)
{
    Program program;
    ASSERT_TRUE(program.Start((prefix_ / "games/brambles").string()));
    std::string frame;
    ASSERT_TRUE(WaitForTable(program, &frame));
    int status = 0;
    kwt::e2e::Run("xkill -id " + frame + " >/dev/null 2>&1", &status);
    ASSERT_EQ(status, 0) << "xkill failed";
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_TRUE(Saved(fs::path(program.Directory()) / "BRAMBLES.INI"));
}

}  // namespace
}  // namespace install_e2e
