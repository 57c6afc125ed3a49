// Modules and the program's instance; GetModuleHandleA and GetModuleFileNameA.
#include "resources/module.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <deque>
#include <string>

#include <unistd.h>

namespace kwt::resources {

namespace {

// Maps resource tables to module handles and back, and answers the Win32 module queries from that
// mapping. A handle is the address of a Module record in one shared deque, added when its table is
// first asked for and later found by comparing addresses. The name and path queries read the
// running executable's path afresh on each call.
const ResourceTable emptyTable = {};

// Modules live for the whole run; a deque keeps their addresses stable.
std::deque<Module>& Modules()
{
    static std::deque<Module> modules;
    return modules;
}

std::string ProgramPath()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating null, so the string is built from the length; failure gives
    // an empty path.
    if (length <= 0) return std::string();
    return std::string(path, size_t(length));
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}   // namespace

__attribute__((weak)) const ResourceTable* ProgramResources()
{
    return &emptyTable;
}

HINSTANCE InstanceForResources(const ResourceTable* table)
{
    // Null shares the empty table's handle, so it never adds a record of its own.
    if (!table) table = &emptyTable;
    for (Module& module : Modules())
        if (module.resources == table) return reinterpret_cast<HINSTANCE>(&module);
    Modules().push_back(Module{table});
    return reinterpret_cast<HINSTANCE>(&Modules().back());
}

HINSTANCE ProgramInstance()
{
    static HINSTANCE instance = InstanceForResources(ProgramResources());
    return instance;
}

const Module* ModuleFromHandle(HINSTANCE instance)
{
    // The handle is only compared, not dereferenced, so a foreign value yields null.
    for (const Module& module : Modules())
        if (reinterpret_cast<HINSTANCE>(const_cast<Module*>(&module)) == instance) return &module;
    return nullptr;
}

}   // namespace kwt::resources

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName) return kwt::resources::ProgramInstance();
    // The program is the only module; it answers to its file name, with or
    // without a directory and with or without ".exe".
    std::string path = kwt::resources::ProgramPath();
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string base = path.substr(path.rfind('/') + 1);
    std::string name = moduleName;
    size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos) name = name.substr(separator + 1);
    // With an unreadable path, base is empty and would otherwise match "" or ".exe".
    if (!base.empty() &&
        (kwt::resources::SameNameIgnoringCase(name, base) || kwt::resources::SameNameIgnoringCase(name, base + ".exe")))
        return kwt::resources::ProgramInstance();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module && module != kwt::resources::ProgramInstance()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path = kwt::resources::ProgramPath();
    // Win32 truncates to the buffer, terminates, and answers the size.
    if (path.size() >= size) {
        // A path of exactly size characters is cut too, as the null needs room: "/a/bc" with size
        // 5 gives "/a/b" and answers 5.
        memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(fileName, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}
