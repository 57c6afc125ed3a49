// The figures GlobalMemoryStatus is made from, apart so that tests can give
// the computation figures of their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace kwt::kernel {

struct MemoryFigures {
    uint64_t totalPhysical = 0;       // MemTotal
    uint64_t availablePhysical = 0;   // MemAvailable
    uint64_t totalSwap = 0;
    uint64_t freeSwap = 0;
    bool strictCommit = false;   // vm.overcommit_memory = 2
    uint64_t commitLimit = 0;    // CommitLimit, Committed_AS
    uint64_t committed = 0;
    uint64_t cgroupLimit = 0;         // memory.max of the process's cgroup; 0 for none
    uint64_t cgroupUsed = 0;          // memory.current
    uint64_t addressSpaceLimit = 0;   // RLIMIT_AS; 0 for none
    uint64_t addressSpaceUsed = 0;    // VmSize
};

// A field of /proc/meminfo or /proc/self/status ("MemTotal:  123 kB") in bytes.
bool ParseMeminfo(const std::string& text, const char* field, uint64_t& bytes);
MemoryFigures ReadMemoryFigures();
void FillMemoryStatus(const MemoryFigures& figures, LPMEMORYSTATUS status);

}   // namespace kwt::kernel
