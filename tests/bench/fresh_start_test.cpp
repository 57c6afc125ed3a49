// The benchmarks' fresh starts: the program runs in a scratch folder of its
// own (and with it as its home when asked), which goes with the program; a
// start ends in a paint, in the program's end (also one that never ran) or
// in the limit; the memory figures add up to what the kernel totals.
#include "support/fresh_start.h"

#include "support/environment.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kwt::bench::FreshStart;
using kwt::support::EnvironmentVariable;
using kwt::support::ReadFile;

// A program that says where it runs and with which home, then waits: it
// "paints" once the file `said` is there, written whole.
const std::vector<std::string> kSayWhere = {
    "sh", "-c",
    "{ pwd -P; printf '%s\\n%s\\n%s\\n' \"$HOME\" \"$XDG_CONFIG_HOME\" \"$XDG_RUNTIME_DIR\"; } > said.new"
    " && mv said.new said && exec sleep 60"};

bool Gone(pid_t pid)
{
    return kill(pid, 0) == -1 && errno == ESRCH;
}

TEST(FreshStart, RunsInAFolderOfItsOwnThatGoesWithTheProgram)
{
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    struct Case {
        FreshStart::Home home;
        bool homeIsTheFolder;
    };
    for (const Case& c : {Case{FreshStart::Home::Inherited, false}, Case{FreshStart::Home::Scratch, true}}) {
        SCOPED_TRACE(c.homeIsTheFolder ? "home in the folder" : "home inherited");
        FreshStart start(kSayWhere, c.home);
        ASSERT_FALSE(start.Folder().empty());
        const std::string said = start.Folder() + "/said";
        ASSERT_EQ(start.WaitForFirstPaint([&] { return fs::exists(said); }), FreshStart::Outcome::Painted);
        EXPECT_GT(start.FirstPaintMs(), 0);
        const std::string folder = fs::canonical(start.Folder()).string();
        std::istringstream lines(ReadFile(said));
        std::string where, hisHome, config, runtime;
        std::getline(lines, where);
        std::getline(lines, hisHome);
        std::getline(lines, config);
        std::getline(lines, runtime);
        EXPECT_EQ(where, folder);
        if (c.homeIsTheFolder) {
            EXPECT_EQ(fs::canonical(hisHome).string(), folder);
            EXPECT_EQ(fs::canonical(config).string(), folder);
            EXPECT_EQ(fs::canonical(runtime).string(), folder);
        } else {
            EXPECT_EQ(hisHome, home);
        }
        const pid_t pid = start.Pid();
        const std::string made = start.Folder();
        EXPECT_FALSE(Gone(pid));
        start.End();
        EXPECT_TRUE(Gone(pid)) << "the program was not ended and waited for";
        EXPECT_FALSE(fs::exists(made));
    }
}

TEST(FreshStart, EndsInAPaintTheProgramsEndOrTheLimit)
{
    struct Case {
        const char* what;
        std::vector<std::string> command;
        const char* temporaryFolder;   // nullptr: the test's own
        FreshStart::Outcome outcome;
    };
    const Case cases[] = {
        {"a program that ends unpainted", {"false"}, nullptr, FreshStart::Outcome::Ended},
        {"a program that is not there", {"/no/such/program/for/kwt"}, nullptr, FreshStart::Outcome::Ended},
        {"no temporary folder", {"sleep", "60"}, "/no/such/folder/for/kwt", FreshStart::Outcome::Ended},
        {"a temporary folder that takes no folder", {"sleep", "60"}, "/proc", FreshStart::Outcome::Ended},
        {"a program that never paints", {"sleep", "60"}, nullptr, FreshStart::Outcome::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<EnvironmentVariable> folder;
        if (c.temporaryFolder) folder.emplace("TMPDIR", c.temporaryFolder);
        FreshStart start(c.command, FreshStart::Home::Inherited);
        // The end of a program is seen at once, long before the limit; the
        // program that never paints is given a short one.
        const auto limit = c.outcome == FreshStart::Outcome::TimedOut ? std::chrono::milliseconds(300)
                                                                      : std::chrono::milliseconds(120000);
        EXPECT_EQ(start.WaitForFirstPaint([] { return false; }, limit), c.outcome);
        EXPECT_EQ(start.Folder().empty(), c.temporaryFolder != nullptr);
    }
}

// The figures of /proc/<pid>/smaps_rollup, the kernel's own totals.
long RolledUp(pid_t pid, const std::string& key)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        std::istringstream fields(line);
        std::string name;
        long kib = 0;
        fields >> name >> kib;
        if (name == key) return kib;
    }
    return -1;
}

// Whether the process sleeps: for `sleep`, in the one wait it makes once it
// has loaded and started, after which its pages no longer change.
bool Sleeping(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
}

TEST(MemoryOf, AddsUpTheProcesssMappingsAndItsProgramsPages)
{
    const std::string sleep = fs::canonical("/bin/sleep").string();
    FreshStart start({sleep, "60"}, FreshStart::Home::Inherited);
    // Once the program waits: before its exec the process is still the
    // test's, and until it sleeps the loader is still touching pages, so two
    // readings could differ.
    const auto running = [&] {
        std::error_code error;
        const fs::path program = fs::read_symlink("/proc/" + std::to_string(start.Pid()) + "/exe", error);
        return !error && program == sleep && Sleeping(start.Pid()) && RolledUp(start.Pid(), "Rss:") > 0;
    };
    ASSERT_TRUE(kwt::bench::WaitFor(running, std::chrono::seconds(60)));
    const kwt::bench::Memory memory = kwt::bench::MemoryOf(start.Pid(), sleep);
    EXPECT_EQ(memory.residentKiB, RolledUp(start.Pid(), "Rss:"));
    EXPECT_EQ(memory.anonymousKiB, RolledUp(start.Pid(), "Anonymous:"));
    EXPECT_EQ(memory.privateKiB, RolledUp(start.Pid(), "Private_Dirty:"));
    EXPECT_GT(memory.programKiB, 0);
    EXPECT_LT(memory.programKiB, memory.residentKiB);
    EXPECT_EQ(kwt::bench::MemoryOf(start.Pid(), "/no/such/program/for/kwt").programKiB, 0);

    const pid_t pid = start.Pid();
    start.End();
    const kwt::bench::Memory none = kwt::bench::MemoryOf(pid, sleep);
    EXPECT_EQ(none.residentKiB, 0);
    EXPECT_EQ(none.programKiB, 0);
}

TEST(WaitFor, AsksUntilTheConditionHoldsOrTheLimitHasPassed)
{
    int asked = 0;
    EXPECT_TRUE(kwt::bench::WaitFor([&] { return ++asked == 3; }, std::chrono::seconds(60)));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(kwt::bench::WaitFor([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(Median, IsTheMiddleValueOrTheMeanOfTheMiddleTwo)
{
    EXPECT_EQ(kwt::bench::Median({}), 0);
    EXPECT_EQ(kwt::bench::Median({5, 1, 3}), 3);
    EXPECT_EQ(kwt::bench::Median({4, 1, 3, 2}), 2.5);
}

}   // namespace
