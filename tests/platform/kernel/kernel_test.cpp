// The current directory, memory status, clocks and the program's module.
#include <windows.h>

#include "kernel/memory_figures.h"
#include "resources/module.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Checks the Win32 calls for the current directory, memory status, clocks and module handles
// against POSIX results or fixed figures. The directory tests share a fixture whose expected path
// comes from getcwd, and one of them removes that directory. Memory arithmetic runs on made-up
// figures through FillMemoryStatus, while the live system is held only to relations such as
// available not exceeding total. The module tests compare handles from GetModuleHandleA with those
// of kwt::resources and follow them back to their resource tables.
class CurrentDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.Path().empty());
        char resolved[4096];
        // The expected text is the path the system reports, not scratch.Path(), which could differ
        // from it when a symbolic link lies on the way.
        ASSERT_NE(getcwd(resolved, sizeof resolved), nullptr);
        directory = resolved;
    }
    // Built before SetUp runs, and anew for each test, so removing the directory in one test does
    // not reach the others.
    kwt::support::ScratchDirectory scratch{"cwd"};
    std::string directory;
};

TEST_F(CurrentDirectory, FitsAndAnswersLengthWithoutNull)
{
    char buffer[4096];
    DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(length, directory.size());
    EXPECT_EQ(std::string(buffer), directory);
}

TEST_F(CurrentDirectory, TooSmallBufferAnswersNeededSizeAndStaysUntouched)
{
    // One byte short of what is needed. For a path of 6 characters, a size of 6 answers 7 and
    // writes nothing, while a size of 7 answers 6, the length without the null.
    std::string buffer(directory.size(), '#');
    // Exactly the length: no room for the null.
    EXPECT_EQ(GetCurrentDirectoryA(DWORD(buffer.size()), buffer.data()), directory.size() + 1);
    EXPECT_EQ(buffer, std::string(directory.size(), '#'));
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), directory.size() + 1);
    std::string exact(directory.size() + 1, '#');
    EXPECT_EQ(GetCurrentDirectoryA(DWORD(exact.size()), exact.data()), directory.size());
    EXPECT_STREQ(exact.c_str(), directory.c_str());
}

TEST_F(CurrentDirectory, RemovedDirectoryFails)
{
    // rmdir takes only an empty directory, so nothing may be created in it before this. The
    // process stays in a directory that no longer has a name, and the call has no path to give.
    ASSERT_EQ(rmdir(directory.c_str()), 0);
    char buffer[4096];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
    EXPECT_NE(GetLastError(), DWORD(ERROR_SUCCESS));
}

// ---- Memory status ----

TEST(MemoryStatus, ParsesProcFields)
{
    const std::string text = "MemTotal:       16318460 kB\nMemFree:  100 kB\nMemAvailable:   12000000 kB\n";
    uint64_t bytes = 0;
    EXPECT_TRUE(kwt::kernel::ParseMeminfo(text, "MemAvailable", bytes));
    // The kB of the text count 1024 bytes each. The product is above 12 thousand million, so the
    // ull suffix is needed to keep it out of int arithmetic.
    EXPECT_EQ(bytes, 12000000ull * 1024);
    EXPECT_TRUE(kwt::kernel::ParseMeminfo(text, "MemFree", bytes));
    EXPECT_EQ(bytes, 100ull * 1024);
    EXPECT_FALSE(kwt::kernel::ParseMeminfo(text, "Free", bytes));  // only whole field names
    EXPECT_FALSE(kwt::kernel::ParseMeminfo(text, "SwapTotal", bytes));
}

constexpr uint64_t MiB = 1024 * 1024;
// Multiplied in 64 bits because MiB is uint64_t; 8 * GiB is 2^33 and would not fit in 32.
constexpr uint64_t GiB = 1024 * MiB;

// One set of input figures with the status expected from it. The sizes are in bytes and load is
// the percentage of physical memory in use.
struct MemoryCase {
    const char* name;
    kwt::kernel::MemoryFigures figures;
    uint64_t totalPhys, availPhys, availVirtual;
    DWORD load;
};

kwt::kernel::MemoryFigures Figures(uint64_t total, uint64_t available, uint64_t swap, uint64_t freeSwap)
{
    kwt::kernel::MemoryFigures f;
    f.totalPhysical = total;
    f.availablePhysical = available;
    f.totalSwap = swap;
    f.freeSwap = freeSwap;
    // Matters where a case sets an address space limit: 512 MiB leaves 412, and 64 MiB leaves 0
    // rather than a wrapped huge number.
    f.addressSpaceUsed = 100 * MiB;
    return f;
}

// Available virtual memory is the tightest bound that applies. Without limits it is free memory
// plus free swap, 6 + 1 = 7 GiB, and load is (8 - 6) / 8 = 25%. A control group also replaces the
// physical total: 1 GiB less 256 MiB used leaves 768 MiB, and use above the limit gives 0
// available and load 100.
const MemoryCase kMemoryCases[] = {
    {"PhysicalAndSwap", Figures(8 * GiB, 6 * GiB, 2 * GiB, 1 * GiB), 8 * GiB, 6 * GiB, 7 * GiB, 25},
    {"ControlGroupCaps",
     [] { auto f = Figures(8 * GiB, 6 * GiB, 0, 0); f.cgroupLimit = 1 * GiB; f.cgroupUsed = 256 * MiB; return f; }(),
     1 * GiB, 768 * MiB, 768 * MiB, 25},
    {"ControlGroupExhausted",
     [] { auto f = Figures(8 * GiB, 6 * GiB, 0, 0); f.cgroupLimit = 1 * GiB; f.cgroupUsed = 2 * GiB; return f; }(),
     1 * GiB, 0, 0, 100},
    {"AddressSpaceLimit",
     [] { auto f = Figures(8 * GiB, 6 * GiB, 0, 0); f.addressSpaceLimit = 512 * MiB; return f; }(),
     8 * GiB, 6 * GiB, 412 * MiB, 25},
    {"AddressSpaceUsedUp",
     [] { auto f = Figures(8 * GiB, 6 * GiB, 0, 0); f.addressSpaceLimit = 64 * MiB; return f; }(),
     8 * GiB, 6 * GiB, 0, 25},
    {"StrictCommit",
     [] {
         auto f = Figures(8 * GiB, 6 * GiB, 0, 0);
         // Under strict commit the room left is 5 - 3 = 2 GiB, although 6 GiB of physical memory
         // are still reported available.
         f.strictCommit = true;
         f.commitLimit = 5 * GiB;
         f.committed = 3 * GiB;
         return f;
     }(),
     8 * GiB, 6 * GiB, 2 * GiB, 25},
};

class MemoryStatusCase : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryStatusCase, ReportsWhatCanStillBeAllocated)
{
    const MemoryCase& c = GetParam();
    MEMORYSTATUS status;
    // Filled with a pattern so that a compared field FillMemoryStatus left unwritten shows as a
    // wrong value instead of passing as zero.
    memset(&status, 0xAB, sizeof status);
    kwt::kernel::FillMemoryStatus(c.figures, &status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_EQ(status.dwTotalPhys, c.totalPhys);
    EXPECT_EQ(status.dwAvailPhys, c.availPhys);
    EXPECT_EQ(status.dwAvailVirtual, c.availVirtual);
    EXPECT_EQ(status.dwMemoryLoad, c.load);
    // The table holds no totals for these two pairs, so only their order is checked.
    EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
    EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryStatusCase, ::testing::ValuesIn(kMemoryCases),
                         [](const ::testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

TEST(MemoryStatus, SystemFiguresAreConsistent)
{
    MEMORYSTATUS status = {};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_GT(status.dwAvailPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_GT(status.dwAvailVirtual, 0u);
    EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

// ---- Clocks ----

TEST(Clocks, TickCountAdvancesInMilliseconds)
{
    DWORD before = GetTickCount();
    struct timespec pause = {0, 30 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    // Unsigned subtraction stays right when the 32-bit count wraps, about every 49.7 days: 10 -
    // 4294967286 gives 20.
    DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 60u * 1000);  // milliseconds, not microseconds
}

TEST(Clocks, LocalTimeIsTheCalendarOfNow)
{
    time_t now = time(nullptr);
    struct tm expected;
    localtime_r(&now, &expected);
    SYSTEMTIME local;
    GetLocalTime(&local);
    // struct tm counts years from 1900 and months from 0, SYSTEMTIME the full year and months from
    // 1. Both count weekdays from Sunday as 0.
    EXPECT_EQ(local.wYear, expected.tm_year + 1900);
    EXPECT_EQ(local.wMonth, expected.tm_mon + 1);
    EXPECT_EQ(local.wDayOfWeek, expected.tm_wday);
    EXPECT_LT(local.wMilliseconds, 1000);
    // A range, not an equal hour, since the hour can change between the two clock readings.
    EXPECT_LT(local.wHour, 24);
}

// ---- The program's module ----

TEST(Module, NullNamesTheProgram)
{
    HMODULE program = GetModuleHandleA(NULL);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program, kwt::resources::ProgramInstance());
    EXPECT_EQ(GetModuleHandleA(NULL), program);
    ASSERT_NE(kwt::resources::ModuleFromHandle(program), nullptr);
    // This test program links no resources: its table is the empty one.
    const kwt::resources::ResourceTable* table = kwt::resources::ModuleFromHandle(program)->resources;
    EXPECT_EQ(table->bitmapCount + table->iconCount + table->menuCount + table->dialogCount + table->stringCount, 0);
}

TEST(Module, FileNameFindsTheProgramOtherNamesFail)
{
    char path[4096];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    ASSERT_GT(length, 0u);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    std::string base = std::string(path).substr(std::string(path).rfind('/') + 1);
    EXPECT_EQ(GetModuleHandleA(base.c_str()), GetModuleHandleA(NULL));
    EXPECT_EQ(GetModuleHandleA((base + ".EXE").c_str()), GetModuleHandleA(NULL));
    EXPECT_EQ(GetModuleHandleA("no-such-module.dll"), nullptr);
    // Must directly follow the failed lookup, before another call can change the last error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    char small[4];
    // A short buffer gets three characters and a null, and the answer is the buffer size.
    // GetCurrentDirectoryA differs: it answers the size needed and leaves the buffer alone.
    EXPECT_EQ(GetModuleFileNameA(NULL, small, sizeof small), sizeof small);
    EXPECT_EQ(small[3], '\0');
}

TEST(Module, TablesGetHandlesOfTheirOwn)
{
    // Static because the module keeps the table's address, which must stay valid after this test
    // returns.
    static const kwt::resources::ResourceTable table = {};
    HINSTANCE instance = kwt::resources::InstanceForResources(&table);
    EXPECT_NE(instance, GetModuleHandleA(NULL));
    EXPECT_EQ(kwt::resources::InstanceForResources(&table), instance);
    EXPECT_EQ(kwt::resources::ModuleFromHandle(instance)->resources, &table);
    int notAModule = 0;
    // A non-null address that was never given out as a handle must answer null, not be taken for a
    // module.
    EXPECT_EQ(kwt::resources::ModuleFromHandle(reinterpret_cast<HINSTANCE>(&notAModule)), nullptr);
    EXPECT_EQ(kwt::resources::ModuleFromHandle(nullptr), nullptr);
}

}  // namespace
