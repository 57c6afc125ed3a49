// The Windows installer under Wine, as a player uses it, in a fresh Wine
// prefix (a copy of the template that make-prefix boots):
//  - run silently (/S) without administrator rights, it puts the three
//    programs, their help documents, the licence and the uninstaller in the
//    user's program folder, makes the settings folder %APPDATA%\Kestrel Card
//    Table, a Start-menu folder with one shortcut per game whose target is
//    the game and whose working folder is the settings folder, and an Apps &
//    features entry that names the uninstaller;
//  - a game started as its shortcut says (its target, in its working folder)
//    writes its settings file in the settings folder and nowhere else;
//  - the silent uninstall removes the programs, the shortcuts, their folders
//    and the entry, and leaves the settings folder with the settings in it.
//
//   installer_e2e SETUP_EXE PREFIX_TEMPLATE
//
// Meant to run under tests/e2e/run-under-xvfb.
#include "e2e/desk.h"
#include "e2e/wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace installer_e2e {
namespace {

using namespace kwt::e2e;
namespace fs = std::filesystem;

std::string setupProgram;
std::string prefixTemplate;

const char kProduct[] = "Kestrel Card Table";
const char kUninstallKey[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestrelCardTable";

struct Game {
    std::string program, title, help, settings;
};
const Game kGames[] = {
    {"brambles", "Brambles Solitaire", "BRAMBLES.HLP", "BRAMBLES.INI"},
    {"oldharbor", "Old Harbor Solitaire", "OLDHAR.HLP", "OLDHAR.INI"},
    {"lantern", "Lantern Night Solitaire", "LNT.HLP", "LNT.INI"},
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a shortcut (.lnk, the shell link format) says: the program it starts
// and the folder it starts it in.
struct Shortcut {
    std::string target, workingFolder;
};

// Reads a shell link: the header, the item list (skipped), the link
// information's local path, then the counted strings up to the working
// folder. False when the file is not a shell link or is cut short.
bool ReadShortcut(const std::string& bytes, Shortcut* shortcut)
{
    auto word = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    auto dword = [&](size_t at) { return word(at) | uint32_t(word(at + 2)) << 16; };
    constexpr uint32_t kHasItemList = 0x1, kHasLinkInfo = 0x2, kHasName = 0x4, kHasRelativePath = 0x8,
                       kHasWorkingFolder = 0x10, kUnicode = 0x80;
    if (bytes.size() < 0x4C || dword(0) != 0x4C) return false;
    const uint32_t flags = dword(0x14);
    size_t at = 0x4C;
    if (flags & kHasItemList) {
        if (at + 2 > bytes.size()) return false;
        at += 2 + word(at);
    }
    if (flags & kHasLinkInfo) {
        if (at + 28 > bytes.size()) return false;
        const size_t size = dword(at), pathOffset = dword(at + 16);
        if (at + size > bytes.size() || pathOffset >= size) return false;
        shortcut->target = std::string(bytes.c_str() + at + pathOffset);
        at += size;
    }
    const bool unicode = flags & kUnicode;
    auto counted = [&](std::string* text) {
        if (at + 2 > bytes.size()) return false;
        const size_t count = word(at), width = unicode ? 2 : 1;
        at += 2;
        if (at + count * width > bytes.size()) return false;
        text->clear();
        for (size_t i = 0; i < count; ++i) *text += char(unicode ? word(at + 2 * i) : uint8_t(bytes[at + i]));
        at += count * width;
        // Wine counts the terminating null too.
        while (!text->empty() && text->back() == '\0') text->pop_back();
        return true;
    };
    std::string ignored;
    if ((flags & kHasName) && !counted(&ignored)) return false;
    if ((flags & kHasRelativePath) && !counted(&ignored)) return false;
    if ((flags & kHasWorkingFolder) && !counted(&shortcut->workingFolder)) return false;
    return !shortcut->target.empty();
}

// A Wine prefix of its own for the test, copied from the template.
class WinePrefix {
public:
    WinePrefix()
    {
        char pattern[] = "/tmp/installer-e2e.XXXXXX";
        if (!mkdtemp(pattern)) return;
        directory_ = pattern;
        std::error_code error;
        fs::copy(prefixTemplate + "/prefix", directory_ + "/prefix",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (!error) prefix_ = directory_ + "/prefix";
    }
    ~WinePrefix()
    {
        if (!prefix_.empty()) Wait({"wineserver", "-k"});
        std::error_code ignored;
        if (!directory_.empty()) fs::remove_all(directory_, ignored);
    }
    bool Made() const { return !prefix_.empty(); }

    // Starts a command in the prefix's Wine session in the folder given (the
    // current one when empty); its output goes to the log.
    pid_t Start(const std::vector<std::string>& arguments, const std::string& folder = "") const
    {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        const int log = open((directory_ + "/wine.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        setenv("WINEPREFIX", prefix_.c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        setenv("HOME", (prefixTemplate + "/home").c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // Runs a command to its end; its exit code, -1 when it did not exit.
    int Wait(const std::vector<std::string>& arguments, const std::string& folder = "") const
    {
        int status = 0;
        if (waitpid(Start(arguments, folder), &status, 0) < 0 || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    // Runs a Windows program to its end and waits for every process it left
    // behind (an uninstaller runs on from a copy of itself).
    int RunToEnd(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {"wine"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const int code = Wait(command);
        Wait({"wineserver", "--wait"});
        return code;
    }
    // What a command of the prefix prints (reg query, winepath), CR LF ends
    // made plain; empty when it fails.
    std::string Output(const std::vector<std::string>& arguments) const
    {
        const std::string out = directory_ + "/output";
        fs::remove(out);
        std::vector<std::string> command = {"sh", "-c", "\"$@\" >'" + out + "' 2>/dev/null", "sh"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (Wait(command) != 0) return std::string();
        std::string text;
        for (char c : ReadBytes(out))
            if (c != '\r') text += c;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // A Windows path as a path of this machine.
    fs::path Unix(const std::string& windowsPath) const { return Output({"winepath", "-u", windowsPath}); }
    // A value of a registry key, "" without it.
    std::string RegistryValue(const std::string& key, const std::string& name) const
    {
        std::istringstream lines(Output({"wine", "reg", "query", key, "/v", name}));
        for (std::string line; std::getline(lines, line);) {
            const size_t type = line.find("REG_SZ");
            if (line.find(name) != std::string::npos && type != std::string::npos) {
                size_t start = line.find_first_not_of(" \t", type + 6);
                return start == std::string::npos ? std::string() : line.substr(start);
            }
        }
        return std::string();
    }
    std::string Log() const { return ReadBytes(directory_ + "/wine.log"); }

private:
    std::string directory_, prefix_;
};

// Every file and folder under root whose path names the product.
std::set<std::string> OursUnder(const fs::path& root)
{
    std::set<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string path = it->path().string();
        if (path.find(kProduct) != std::string::npos) found.insert(fs::relative(it->path(), root).string());
    }
    return found;
}

TEST(Installer, InstallsForTheUserPlaysInTheSettingsFolderAndUninstallsAllButTheSettings)
{
    WinePrefix wine;
    ASSERT_TRUE(wine.Made()) << "cannot copy the Wine prefix " << prefixTemplate;
    ASSERT_EQ(wine.RunToEnd({setupProgram, "/S"}), 0) << wine.Log();

    // The Apps & features entry names the folder and the uninstaller.
    const std::string installed = wine.RegistryValue(kUninstallKey, "InstallLocation");
    ASSERT_FALSE(installed.empty()) << "no Apps & features entry " << kUninstallKey;
    EXPECT_EQ(wine.RegistryValue(kUninstallKey, "DisplayName"), kProduct);
    EXPECT_EQ(wine.RegistryValue(kUninstallKey, "UninstallString"), "\"" + installed + "\\uninstall.exe\"");
    EXPECT_EQ(wine.RegistryValue(kUninstallKey, "QuietUninstallString"), "\"" + installed + "\\uninstall.exe\" /S");
    EXPECT_FALSE(wine.RegistryValue(kUninstallKey, "DisplayVersion").empty());

    // The user's own folders, as the shell names them.
    const std::string shellFolders = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const std::string localAppData = wine.RegistryValue(shellFolders, "Local AppData");
    const std::string appData = wine.RegistryValue(shellFolders, "AppData");
    const std::string menu = wine.RegistryValue(shellFolders, "Programs");
    ASSERT_FALSE(localAppData.empty() || appData.empty() || menu.empty()) << "the shell folders are not known";
    EXPECT_EQ(installed, localAppData + "\\Programs\\" + kProduct) << "not the user's program folder";
    const std::string settingsFolder = appData + "\\" + kProduct;
    const fs::path programs = wine.Unix(installed), settings = wine.Unix(settingsFolder);
    const fs::path shortcuts = wine.Unix(menu + "\\" + kProduct);
    const fs::path user = wine.Unix(localAppData).parent_path().parent_path();

    std::set<std::string> files, expected = {"LICENSE.txt", "uninstall.exe"};
    for (const Game& game : kGames) expected.insert({game.program + ".exe", game.help});
    for (const auto& entry : fs::directory_iterator(programs)) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, expected) << "in " << programs;
    EXPECT_TRUE(fs::is_directory(settings)) << "no settings folder " << settings;
    EXPECT_TRUE(fs::is_empty(settings)) << settings;

    std::map<std::string, Shortcut> links;
    for (const auto& entry : fs::directory_iterator(shortcuts)) {
        Shortcut link;
        EXPECT_TRUE(ReadShortcut(ReadBytes(entry.path()), &link)) << entry.path() << " is not a shortcut";
        links[entry.path().filename().string()] = link;
    }
    ASSERT_EQ(links.size(), std::size(kGames)) << "the Start-menu folder " << shortcuts;
    for (const Game& game : kGames) {
        SCOPED_TRACE(game.title);
        auto link = links.find(game.title + ".lnk");
        ASSERT_NE(link, links.end()) << "no shortcut " << game.title << ".lnk";
        EXPECT_EQ(link->second.target, installed + "\\" + game.program + ".exe");
        EXPECT_EQ(link->second.workingFolder, settingsFolder);
    }

    // Brambles as its shortcut starts it: Game > Exit writes its settings.
    const Shortcut& brambles = links["Brambles Solitaire.lnk"];
    const pid_t game = wine.Start({"wine", brambles.target}, wine.Unix(brambles.workingFolder));
    auto running = [&] { return waitpid(game, nullptr, WNOHANG) == 0; };
    std::string frame;
    ASSERT_TRUE(WaitUntil("the Brambles window", [&] {
        const std::vector<std::string> windows = VisibleWindowsOfClass("brambles.exe");
        frame = windows.empty() ? "" : windows.front();
        return !frame.empty() || !running();
    }, [&] { return wine.Log(); }));
    ASSERT_FALSE(frame.empty()) << "Brambles ended at its start: " << wine.Log();
    ASSERT_TRUE(WaitUntil("Brambles active", [&] {
        kwt::e2e::Run("xdotool windowactivate --sync " + frame + " 2>/dev/null");
        return ActiveWindow() == frame;
    }));
    Keys("alt+g");
    Keys("x");
    ASSERT_TRUE(WaitUntil("the end of Brambles", [&] { return !running(); }, [&] { return wine.Log(); }));
    const std::string written = ReadBytes(settings / "BRAMBLES.INI");
    EXPECT_NE(written.find("Version=218169600"), std::string::npos) << "settings: \"" << written << "\"";
    EXPECT_FALSE(fs::exists(programs / "BRAMBLES.INI")) << "settings written beside the program";

    // The silent uninstall leaves only the settings folder and the settings.
    ASSERT_EQ(wine.RunToEnd({programs.string() + "/uninstall.exe", "/S"}), 0) << wine.Log();
    EXPECT_FALSE(fs::exists(programs)) << programs << " is left";
    EXPECT_FALSE(fs::exists(shortcuts)) << shortcuts << " is left";
    EXPECT_TRUE(wine.RegistryValue(kUninstallKey, "DisplayName").empty()) << "the Apps & features entry is left";
    const std::string settingsName = fs::relative(settings, user).string();
    EXPECT_EQ(OursUnder(user), (std::set<std::string>{settingsName, settingsName + "/BRAMBLES.INI"}));
}

}  // namespace
}  // namespace installer_e2e

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: installer_e2e SETUP_EXE PREFIX_TEMPLATE\n");
        return 2;
    }
    installer_e2e::setupProgram = argv[1];
    installer_e2e::prefixTemplate = argv[2];
    return RUN_ALL_TESTS();
}
