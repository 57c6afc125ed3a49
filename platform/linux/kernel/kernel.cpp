// KERNEL services other than profile files and modules: the thread's last
// error, the current directory, the memory status and the clocks.
#include "kernel/memory_figures.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Answers Win32 queries from Linux sources: the last error from a per-thread variable, memory from
// /proc, cgroup files and getrlimit, and time from clock_gettime. Memory status takes two steps:
// ReadMemoryFigures gathers byte counts into a MemoryFigures, and FillMemoryStatus, which reads
// nothing from the system itself, reduces them to the Win32 structure. A figure whose source
// cannot be read stays 0, which the second step takes as no cap for the cgroup and address-space
// limits. Local and UTC time share FillSystemTime and differ only in how the seconds are broken
// down.
thread_local DWORD lastError = ERROR_SUCCESS;

void FillSystemTime(LPSYSTEMTIME time, const struct tm& fields, long nanoseconds)
{
    // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1; weekdays
    // start at Sunday = 0 in both structures.
    time->wYear = WORD(fields.tm_year + 1900);
    time->wMonth = WORD(fields.tm_mon + 1);
    time->wDayOfWeek = WORD(fields.tm_wday);
    time->wDay = WORD(fields.tm_mday);
    time->wHour = WORD(fields.tm_hour);
    time->wMinute = WORD(fields.tm_min);
    time->wSecond = WORD(fields.tm_sec > 59 ? 59 : fields.tm_sec);   // no leap second in SYSTEMTIME
    time->wMilliseconds = WORD(nanoseconds / 1000000);
}

// A file that cannot be opened gives an empty string, which the parsers then treat as a field not
// found.
std::string ReadSmallFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}   // namespace

namespace kwt::kernel {

// On failure bytes is left untouched, so the caller's default stands.
bool ParseMeminfo(const std::string& text, const char* field, uint64_t& bytes)
{
    std::string key = std::string(field) + ":";
    size_t at = 0;
    while ((at = text.find(key, at)) != std::string::npos) {
        // Only a match at the start of a line counts: a search for "Cached:" also hits the tail of
        // "SwapCached:", which must be stepped over.
        if (at == 0 || text[at - 1] == '\n') {
            unsigned long long kilobytes = 0;
            if (sscanf(text.c_str() + at + key.size(), " %llu", &kilobytes) != 1) return false;
            bytes = uint64_t(kilobytes) * 1024;
            return true;
        }
        at += key.size();
    }
    return false;
}

MemoryFigures ReadMemoryFigures()
{
    MemoryFigures figures;
    std::string meminfo = ReadSmallFile("/proc/meminfo");
    ParseMeminfo(meminfo, "MemTotal", figures.totalPhysical);
    // Kernels without MemAvailable get an estimate: free memory plus buffers and page cache.
    if (!ParseMeminfo(meminfo, "MemAvailable", figures.availablePhysical)) {
        uint64_t free = 0, buffers = 0, cached = 0;
        ParseMeminfo(meminfo, "MemFree", free);
        ParseMeminfo(meminfo, "Buffers", buffers);
        ParseMeminfo(meminfo, "Cached", cached);
        figures.availablePhysical = free + buffers + cached;
    }
    ParseMeminfo(meminfo, "SwapTotal", figures.totalSwap);
    ParseMeminfo(meminfo, "SwapFree", figures.freeSwap);
    // rfind with position 0 is a starts-with test, so the trailing newline does not matter.
    figures.strictCommit = ReadSmallFile("/proc/sys/vm/overcommit_memory").rfind("2", 0) == 0;
    ParseMeminfo(meminfo, "CommitLimit", figures.commitLimit);
    ParseMeminfo(meminfo, "Committed_AS", figures.committed);

    // A memory control group (cgroup v2) caps what this process may use.
    std::string cgroup = ReadSmallFile("/proc/self/cgroup");
    size_t root = cgroup.find("0::");
    if (root != std::string::npos) {
        size_t end = cgroup.find('\n', root);
        // For "0::/user.slice" and a newline, root is 0 and end is 14, so 11 characters are taken:
        // "/user.slice".
        std::string path = cgroup.substr(root + 3, end == std::string::npos ? std::string::npos : end - root - 3);
        std::string directory = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
        std::string limit = ReadSmallFile(directory + "/memory.max");
        std::string current = ReadSmallFile(directory + "/memory.current");
        unsigned long long max = 0, used = 0;
        // An unlimited group holds the word "max", which fails to parse and leaves cgroupLimit at
        // 0.
        if (sscanf(limit.c_str(), "%llu", &max) == 1 && sscanf(current.c_str(), "%llu", &used) == 1) {
            figures.cgroupLimit = max;
            figures.cgroupUsed = used;
        }
    }

    struct rlimit addressSpace;
    if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY)
        figures.addressSpaceLimit = uint64_t(addressSpace.rlim_cur);

    std::string status = ReadSmallFile("/proc/self/status");
    ParseMeminfo(status, "VmSize", figures.addressSpaceUsed);
    return figures;
}

void FillMemoryStatus(const MemoryFigures& figures, LPMEMORYSTATUS status)
{
    uint64_t totalPhysical = figures.totalPhysical;
    uint64_t availablePhysical = figures.availablePhysical;
    if (figures.cgroupLimit && figures.cgroupLimit < totalPhysical) totalPhysical = figures.cgroupLimit;
    if (figures.cgroupLimit) {
        // Usage can reach or pass the limit; the test keeps the unsigned subtraction from wrapping
        // to a huge figure.
        uint64_t left = figures.cgroupUsed < figures.cgroupLimit ? figures.cgroupLimit - figures.cgroupUsed : 0;
        if (left < availablePhysical) availablePhysical = left;
    }
    // The load computation below subtracts available from total and relies on this order.
    if (availablePhysical > totalPhysical) availablePhysical = totalPhysical;

    uint64_t totalCommit = totalPhysical + figures.totalSwap;
    uint64_t availableCommit = availablePhysical + figures.freeSwap;
    if (figures.strictCommit) {
        // Under strict overcommit the kernel refuses allocations past CommitLimit, so its own
        // accounting replaces the sum of memory and swap.
        totalCommit = figures.commitLimit;
        availableCommit = figures.committed < figures.commitLimit ? figures.commitLimit - figures.committed : 0;
    }

    // The user address space of a 64-bit Linux process, or the size limit set on it.
    uint64_t totalVirtual = sizeof(void*) == 8 ? (uint64_t(1) << 47) : (uint64_t(3) << 30);
    if (figures.addressSpaceLimit && figures.addressSpaceLimit < totalVirtual) totalVirtual = figures.addressSpaceLimit;
    uint64_t availableVirtual = figures.addressSpaceUsed < totalVirtual ? totalVirtual - figures.addressSpaceUsed : 0;
    // What the process can still allocate is also bounded by what the system
    // can still supply.
    if (availableCommit < availableVirtual) availableVirtual = availableCommit;

    status->dwLength = sizeof(MEMORYSTATUS);
    // With 8 GiB in total and 2 GiB available the load is 75; an unknown total gives 0 instead of
    // a division by zero.
    status->dwMemoryLoad = totalPhysical ? DWORD((totalPhysical - availablePhysical) * 100 / totalPhysical) : 0;
    status->dwTotalPhys = SIZE_T(totalPhysical);
    status->dwAvailPhys = SIZE_T(availablePhysical);
    status->dwTotalPageFile = SIZE_T(totalCommit);
    status->dwAvailPageFile = SIZE_T(availableCommit);
    status->dwTotalVirtual = SIZE_T(totalVirtual);
    status->dwAvailVirtual = SIZE_T(availableVirtual);
}

}   // namespace kwt::kernel

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD errorCode)
{
    lastError = errorCode;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    std::string directory(256, '\0');
    // ERANGE means the path did not fit, so the buffer doubles (256, 512, ...) until it does;
    // other errors end the call.
    while (!getcwd(directory.data(), directory.size())) {
        if (errno != ERANGE) {
            SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
            return 0;
        }
        directory.resize(directory.size() * 2);
    }
    size_t length = strlen(directory.c_str());
    // Too small a buffer is left alone; the answer is the size it needs,
    // counting the terminating null.
    if (!buffer || size <= length) return DWORD(length + 1);
    // Here size exceeds length, so the null fits: "/tmp" copies into 5 bytes and answers 4, while
    // a size of 4 has already answered 5.
    memcpy(buffer, directory.c_str(), length + 1);
    return DWORD(length);
}

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (!status) return;
    kwt::kernel::FillMemoryStatus(kwt::kernel::ReadMemoryFigures(), status);
}

DWORD WINAPI GetTickCount(void)
{
    struct timespec now;
    // CLOCK_BOOTTIME includes time spent suspended and does not jump when the wall clock is set.
    clock_gettime(CLOCK_BOOTTIME, &now);
    // The sum is made in 64 bits and then cut to 32, so the count wraps to 0 after about 49.7
    // days.
    return DWORD(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
}

void WINAPI GetLocalTime(LPSYSTEMTIME time)
{
    if (!time) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm fields;
    // The _r form fills the caller's own struct, so threads do not overwrite each other's result.
    localtime_r(&now.tv_sec, &fields);
    FillSystemTime(time, fields, now.tv_nsec);
}

void WINAPI GetSystemTime(LPSYSTEMTIME time)
{
    if (!time) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm fields;
    gmtime_r(&now.tv_sec, &fields);
    FillSystemTime(time, fields, now.tv_nsec);
}
