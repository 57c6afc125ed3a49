// Private profile files: GetPrivateProfileStringA, GetPrivateProfileIntA and
// WritePrivateProfileStringA.
//
// Every call reads the whole file and, when it changes something, writes the
// whole file back atomically; nothing is cached or held open between calls.
// Sections and keys match without regard to case or surrounding blanks; the
// first of duplicate sections (and, inside it, of duplicate keys) is the one
// that counts. Lines a write does not touch keep their bytes and their place.
#include "profile.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwt {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

struct ProfileLine {
    enum Kind { Other, Section, Entry };
    std::string text;    // the line without its ending
    std::string ending;  // "\r\n", "\n", or "" for a last line without one
    Kind kind = Other;
    std::string name;    // section or key name, blanks trimmed
    std::string value;   // entry value, blanks trimmed, quotes kept
};

void Classify(ProfileLine& line)
{
    std::string_view text = Trim(line.text);
    line.kind = ProfileLine::Other;
    line.name.clear();
    line.value.clear();
    if (text.empty() || text.front() == ';') return;  // blank line or comment
    if (text.front() == '[') {
        std::string_view name = text.substr(1);
        size_t close = name.find(']');
        if (close != std::string_view::npos) name = name.substr(0, close);
        line.kind = ProfileLine::Section;
        line.name = std::string(Trim(name));
        return;
    }
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return;
    std::string_view key = Trim(text.substr(0, equals));
    if (key.empty()) return;
    line.kind = ProfileLine::Entry;
    line.name = std::string(key);
    line.value = std::string(Trim(text.substr(equals + 1)));
}

struct Profile {
    std::string byteOrderMark;  // a UTF-8 mark the file starts with, kept as it was
    std::vector<ProfileLine> lines;

    // The line ending new lines get: the file's own, CRLF for a new file.
    std::string Ending() const
    {
        for (const ProfileLine& line : lines)
            if (!line.ending.empty()) return line.ending;
        return "\r\n";
    }
};

Profile ParseProfile(const std::string& text)
{
    Profile profile;
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        profile.byteOrderMark = text.substr(0, 3);
        start = 3;
    }
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        ProfileLine line;
        if (newline == std::string::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            // One assignment of the ending: GCC 12 at -O3 takes a second one
            // over the short string for a read of uninitialized bytes.
            const bool crlf = newline > start && text[newline - 1] == '\r';
            const size_t end = crlf ? newline - 1 : newline;
            line.ending = crlf ? "\r\n" : "\n";
            line.text = text.substr(start, end - start);
            start = newline + 1;
        }
        Classify(line);
        profile.lines.push_back(std::move(line));
    }
    return profile;
}

std::string FormatProfile(const Profile& profile)
{
    std::string text = profile.byteOrderMark;
    for (const ProfileLine& line : profile.lines) {
        text += line.text;
        text += line.ending;
    }
    return text;
}

// Index of the header of the first section called name, or -1.
int FindSection(const Profile& profile, std::string_view name)
{
    name = Trim(name);
    for (size_t i = 0; i < profile.lines.size(); ++i) {
        const ProfileLine& line = profile.lines[i];
        if (line.kind == ProfileLine::Section && SameName(line.name, name)) return int(i);
    }
    return -1;
}

// One past the last line of the section whose header is at index header.
int SectionEnd(const Profile& profile, int header)
{
    int i = header + 1;
    while (i < int(profile.lines.size()) && profile.lines[i].kind != ProfileLine::Section) ++i;
    return i;
}

int FindEntry(const Profile& profile, int header, std::string_view key)
{
    key = Trim(key);
    int end = SectionEnd(profile, header);
    for (int i = header + 1; i < end; ++i) {
        const ProfileLine& line = profile.lines[i];
        if (line.kind == ProfileLine::Entry && SameName(line.name, key)) return i;
    }
    return -1;
}

// The value as the profile functions return it: one pair of matching quotes
// around the whole value is dropped.
std::string_view Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Copies one string, truncated to the buffer; answers the characters copied.
DWORD CopyString(std::string_view text, LPSTR buffer, DWORD size)
{
    size_t count = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return DWORD(count);
}

// Copies a list of names, each ending in a null, the list ending in a second
// one. A list that does not fit is cut, its last string followed by two
// nulls, and the answer is size - 2, as Win32 does.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    std::string joined;
    for (const std::string& name : names) {
        joined += name;
        joined += '\0';
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    if (joined.size() + 1 <= size) {
        memcpy(buffer, joined.data(), joined.size());
        buffer[joined.size()] = '\0';
        if (joined.empty()) buffer[1] = '\0';
        return DWORD(joined.size());
    }
    memcpy(buffer, joined.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

void AddUnique(std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& known : names)
        if (SameName(known, name)) return;
    names.push_back(name);
}

bool LoadProfile(const char* fileName, Profile& profile)
{
    std::string text;
    bool exists = false;
    if (!ReadWholeFile(NativePath(fileName), text, exists)) return false;
    profile = ParseProfile(text);
    return true;
}

// ---- Changes; each answers whether the profile changed ----

bool RemoveSection(Profile& profile, std::string_view section)
{
    bool changed = false;
    for (int header = FindSection(profile, section); header >= 0;
         header = FindSection(profile, section)) {
        int end = SectionEnd(profile, header);
        profile.lines.erase(profile.lines.begin() + header, profile.lines.begin() + end);
        changed = true;
    }
    return changed;
}

bool RemoveKey(Profile& profile, std::string_view section, std::string_view key)
{
    int header = FindSection(profile, section);
    if (header < 0) return false;
    bool changed = false;
    for (int entry = FindEntry(profile, header, key); entry >= 0;
         entry = FindEntry(profile, header, key)) {
        profile.lines.erase(profile.lines.begin() + entry);
        changed = true;
    }
    return changed;
}

// Inserts a line before index at, with the profile's line ending; the line
// before it gets an ending if it was the file's unterminated last line.
void InsertLine(Profile& profile, int at, const std::string& text)
{
    std::string ending = profile.Ending();
    if (at > 0 && profile.lines[at - 1].ending.empty()) profile.lines[at - 1].ending = ending;
    ProfileLine line;
    line.text = text;
    line.ending = ending;
    Classify(line);
    profile.lines.insert(profile.lines.begin() + at, std::move(line));
}

bool SetValue(Profile& profile, const char* section, const char* key, const char* value)
{
    int header = FindSection(profile, section);
    if (header < 0) {
        InsertLine(profile, int(profile.lines.size()), std::string("[") + section + "]");
        InsertLine(profile, int(profile.lines.size()), std::string(key) + "=" + value);
        return true;
    }
    int entry = FindEntry(profile, header, key);
    if (entry >= 0) {
        ProfileLine& line = profile.lines[entry];
        std::string text = line.name + "=" + value;  // the key keeps the file's spelling
        if (line.text == text) return false;
        line.text = text;
        Classify(line);
        return true;
    }
    // New keys go after the section's last entry, ahead of any blank lines
    // or comments that separate it from the next section.
    int last = header;
    int end = SectionEnd(profile, header);
    for (int i = header + 1; i < end; ++i)
        if (profile.lines[i].kind == ProfileLine::Entry) last = i;
    InsertLine(profile, last + 1, std::string(key) + "=" + value);
    return true;
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_WRITE_FAULT;
    }
}

}  // namespace

std::string NativePath(const char* fileName)
{
    std::string path = fileName ? fileName : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool ReadWholeFile(const std::string& path, std::string& text, bool& exists)
{
    text.clear();
    exists = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    exists = true;
    char chunk[8192];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (got == 0) break;
        text.append(chunk, size_t(got));
    }
    close(fd);
    return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& text)
{
    // Write through a symbolic link to the file it names, so the link survives.
    std::string target = path;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) target = resolved;
    }

    bool exists = stat(target.c_str(), &info) == 0;
    if (exists) {
        if (!S_ISREG(info.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) {
            errno = EACCES;
            return false;
        }
    } else if (errno != ENOENT) {
        return false;
    }

    size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = (slash == std::string::npos ? std::string() : directory) + "." + base + ".XXXXXX";

    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;

    auto fail = [&](int error) {
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return false;
    };

    mode_t mode;
    if (exists) {
        mode = info.st_mode & 07777;
        if (fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Another owner's file, written by someone who may not give files
            // away: the new file is ours, as any rewrite by this user would be.
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) return fail(errno);

    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return fail(errno);
        if (written == 0) return fail(ENOSPC);
        data += written;
        left -= size_t(written);
    }
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    // Make the rename itself durable.
    int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        fsync(directoryFd);
        close(directoryFd);
    }
    return true;
}

}  // namespace kwt

using namespace kwt;

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                      LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0) return 0;

    // The default loses its trailing blanks.
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);

    Profile profile;
    if (!fileName || !LoadProfile(fileName, profile)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        if (!section || !key) return CopyList(std::vector<std::string>(), buffer, size);
        return CopyString(fallback, buffer, size);
    }

    if (!section) {
        std::vector<std::string> names;
        for (const ProfileLine& line : profile.lines)
            if (line.kind == ProfileLine::Section && !line.name.empty()) AddUnique(names, line.name);
        return CopyList(names, buffer, size);
    }

    int header = FindSection(profile, section);
    if (!key) {
        std::vector<std::string> names;
        if (header >= 0) {
            int end = SectionEnd(profile, header);
            for (int i = header + 1; i < end; ++i)
                if (profile.lines[i].kind == ProfileLine::Entry) AddUnique(names, profile.lines[i].name);
        }
        if (names.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return CopyString(fallback, buffer, size);
        }
        return CopyList(names, buffer, size);
    }

    int entry = header >= 0 ? FindEntry(profile, header, key) : -1;
    if (entry < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyString(fallback, buffer, size);
    }
    SetLastError(ERROR_SUCCESS);
    return CopyString(Unquoted(profile.lines[entry].value), buffer, size);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    char value[1024];
    if (GetPrivateProfileStringA(section, key, "", value, sizeof value, fileName) == 0)
        return UINT(defaultValue);

    // Leading blanks, an optional sign, then 0x, 0o or 0b for another base;
    // the digits are read as far as they go ("77abc" is 77), wrapping at 32 bits.
    const char* p = value;
    while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) base = 16;
    else if (p[0] == '0' && (p[1] == 'o' || p[1] == 'O')) base = 8;
    else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) base = 2;
    if (base != 10) p += 2;
    uint32_t result = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = unsigned(*p - '0');
        else if (*p >= 'a' && *p <= 'f') digit = unsigned(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F') digit = unsigned(*p - 'A' + 10);
        else break;
        if (digit >= base) break;
        result = result * base + digit;
    }
    return negative ? UINT(0u - result) : UINT(result);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!fileName || !section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = NativePath(fileName);
    std::string text;
    bool exists = false;
    if (!ReadWholeFile(path, text, exists)) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    Profile profile = ParseProfile(text);

    bool changed;
    if (!key) changed = RemoveSection(profile, section);
    else if (!value) changed = RemoveKey(profile, section, key);
    else changed = SetValue(profile, section, key, value);
    if (!changed) return TRUE;

    if (!ReplaceFileContents(path, FormatProfile(profile))) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
