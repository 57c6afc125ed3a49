// The profile functions on any file and any write: reading never fails on
// the file's contents, and a write either reads back as written and changes
// no other value of the file, or fails and leaves the file byte for byte.
//
// An input is a byte of flags (bit 0: no key, that is, remove the section;
// bit 1: no value, remove the key), then the section, key and value separated
// by \x01, then \0 and the file's contents.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

std::string FilePath()
{
    static const std::string path = [] {
        // A memory file system where there is one: every write is flushed.
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : getenv("TMPDIR");
        std::string directory = std::string(base && *base ? base : "/tmp") + "/kwt-fuzz-profile-XXXXXX";
        if (!mkdtemp(directory.data())) abort();
        return directory + "/FUZZ.INI";
    }();
    return path;
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> List(const char* section, const std::string& path)
{
    std::vector<char> buffer(1 << 16);
    DWORD length = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), DWORD(buffer.size()), path.c_str());
    std::vector<std::string> names;
    for (size_t at = 0; at < length;) {
        std::string name(buffer.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string Trimmed(const std::string& text)
{
    size_t start = text.find_first_not_of(" \t\r\v\f");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t\r\v\f") - start + 1);
}

// Every value the file gives, by section and key as the functions match them
// (trimmed, lower case). A name with a null byte in the file lists as several
// names, which may trim to the same one as another.
std::map<std::pair<std::string, std::string>, std::string> Values(const std::string& path)
{
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::vector<char> buffer(1 << 16);
    for (const std::string& section : List(nullptr, path))
        for (const std::string& key : List(section.c_str(), path)) {
            DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                    DWORD(buffer.size()), path.c_str());
            values.emplace(std::make_pair(Lower(Trimmed(section)), Lower(Trimmed(key))), std::string(buffer.data(), length));
        }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = input.find('\0');
    if (split == std::string::npos) return 0;
    const bool removeSection = data[0] & 1, removeKey = data[0] & 2;
    std::vector<std::string> fields;
    std::stringstream header(input.substr(0, split));
    for (std::string field; std::getline(header, field, '\x01');) fields.push_back(field);
    fields.resize(3);
    const std::string& section = fields[0];
    const std::string& key = fields[1];
    const std::string& value = fields[2];
    const std::string path = FilePath();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << input.substr(split + 1);
    }

    const std::string before = Contents(path);
    const auto valuesBefore = Values(path);
    const char* keyArgument = removeSection ? nullptr : key.c_str();
    const char* valueArgument = removeSection || removeKey ? nullptr : value.c_str();
    const BOOL written = WritePrivateProfileStringA(section.c_str(), keyArgument, valueArgument, path.c_str());
    const std::string after = Contents(path);
    if (!written) {
        if (after != before) abort();  // a failed write changed the file
        return 0;
    }
    std::vector<char> buffer(1 << 16);
    DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x02", buffer.data(), DWORD(buffer.size()),
                                            path.c_str());
    const std::string readBack(buffer.data(), length);
    if (!removeSection && !removeKey && readBack != value) abort();  // the value did not read back
    if (!removeSection && removeKey && readBack != "\x02") abort();   // the key is still there

    // Nothing else changed: every other value reads as before.
    const std::string writtenSection = Lower(Trimmed(section)), writtenKey = Lower(Trimmed(key));
    const auto valuesAfter = Values(path);
    for (const auto& [name, old] : valuesBefore) {
        if (name.first == writtenSection && (removeSection || name.second == writtenKey)) continue;
        auto now = valuesAfter.find(name);
        if (now == valuesAfter.end() || now->second != old) abort();
    }
    return 0;
}
