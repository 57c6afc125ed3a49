// Private profile files: GetPrivateProfileStringA, GetPrivateProfileIntA and
// WritePrivateProfileStringA.
//
// Every read reads the whole file; the writes of one piece of work to one file
// are put in its place together, as one atomic replacement (profile.h says
// when a burst of writes ends); nothing else is held between calls.
// Sections and keys match without regard to case or surrounding blanks; the
// first of duplicate sections (and, inside it, of duplicate keys) is the one
// that counts. Lines a write does not touch keep their bytes and their place.
// Lines end at CR LF, LF or a lone CR; a file that starts with a UTF-16 mark
// is read and written as UTF-16, one with a UTF-8 mark keeps it. A write that
// could not read back as written (a line break in a value, say) is refused.
#include "kernel/profile.h"

#include "base/ansi_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwt::kernel {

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
    std::string text;     // the line without its ending
    std::string ending;   // "\r\n", "\n", or "" for a last line without one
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
    if (text.empty() || text.front() == ';') return;   // blank line or comment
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

// ---- Encodings ----
//
// A file that starts with a UTF-16 little-endian byte-order mark is held as
// UTF-8 while it is worked on and written back as UTF-16. The UTF-8 is a
// lossless form of the UTF-16 code units: an unpaired surrogate gets the
// three bytes its number would have, so that lines no write touches come back
// unit for unit. Callers speak Windows-1252, as the ANSI functions do.

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::string Utf8FromUtf16(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t units = bytes.size() / 2;
    auto unit = [&](size_t i) { return uint32_t(uint8_t(bytes[2 * i])) | uint32_t(uint8_t(bytes[2 * i + 1])) << 8; };
    for (size_t i = 0; i < units; ++i) {
        uint32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        }
        AppendUtf8(out, code);
    }
    return out;
}

void AppendUtf16(std::string& out, uint32_t code)
{
    auto put = [&](uint32_t unit) {
        out += char(unit & 0xFF);
        out += char(unit >> 8);
    };
    if (code >= 0x10000) {
        put(0xD800 + ((code - 0x10000) >> 10));
        put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        put(code);
    }
}

// The inverse of Utf8FromUtf16. A byte that starts no sequence (none of ours
// does) becomes U+FFFD.
std::string Utf16FromUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    size_t i = 0;
    while (i < text.size()) {
        uint8_t lead = uint8_t(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        uint32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool whole = length > 0 && i + size_t(length) <= text.size();
        for (int k = 1; whole && k < length; ++k) {
            uint8_t next = uint8_t(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) whole = false;
            code = (code << 6) | (next & 0x3F);
        }
        if (!whole || code > 0x10FFFF) {
            AppendUtf16(out, 0xFFFD);
            ++i;
            continue;
        }
        AppendUtf16(out, code);
        i += size_t(length);
    }
    return out;
}

enum class Encoding { Bytes, Utf8Mark, Utf16 };

struct Profile {
    Encoding encoding = Encoding::Bytes;
    std::string oddByte;   // a UTF-16 file's last byte when its length is odd, kept as it was
    std::vector<ProfileLine> lines;

    // The line ending new lines get: the file's own, CRLF for a new file.
    std::string Ending() const
    {
        for (const ProfileLine& line : lines)
            if (!line.ending.empty()) return line.ending;
        return "\r\n";
    }

    // A caller's text in the form the lines hold, and back.
    std::string FromCaller(std::string_view text) const
    {
        if (encoding != Encoding::Utf16) return std::string(text);
        return base::TextFromAnsi(text.data(), qsizetype(text.size())).toUtf8().toStdString();
    }
    std::string ToCaller(std::string_view text) const
    {
        if (encoding != Encoding::Utf16) return std::string(text);
        return base::AnsiFromText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
};

const char kUtf8Mark[] = "\xEF\xBB\xBF";
const char kUtf16Mark[] = "\xFF\xFE";

// Lines end at CR LF, LF or a CR alone; each keeps its own ending.
Profile ParseProfile(const std::string& file)
{
    Profile profile;
    std::string decoded;
    const std::string* text = &file;
    size_t start = 0;
    if (file.compare(0, 2, kUtf16Mark) == 0) {
        profile.encoding = Encoding::Utf16;
        std::string_view units = std::string_view(file).substr(2);
        if (units.size() % 2) profile.oddByte = std::string(units.substr(units.size() - 1));
        decoded = Utf8FromUtf16(units);
        text = &decoded;
    } else if (file.compare(0, 3, kUtf8Mark) == 0) {
        profile.encoding = Encoding::Utf8Mark;
        start = 3;
    }
    while (start < text->size()) {
        size_t end = text->find_first_of("\r\n", start);
        ProfileLine line;
        if (end == std::string::npos) {
            line.text = text->substr(start);
            start = text->size();
        } else {
            line.text = text->substr(start, end - start);
            size_t endingLength = (*text)[end] == '\r' && end + 1 < text->size() && (*text)[end + 1] == '\n' ? 2 : 1;
            line.ending = text->substr(end, endingLength);
            start = end + endingLength;
        }
        Classify(line);
        profile.lines.push_back(std::move(line));
    }
    return profile;
}

std::string FormatProfile(const Profile& profile)
{
    std::string text;
    for (const ProfileLine& line : profile.lines) {
        text += line.text;
        text += line.ending;
    }
    switch (profile.encoding) {
    case Encoding::Bytes: return text;
    case Encoding::Utf8Mark: return kUtf8Mark + text;
    case Encoding::Utf16: return kUtf16Mark + Utf16FromUtf8(text) + profile.oddByte;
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
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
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

// Why a file cannot be read, as Win32 says it: an empty name or a folder is
// ERROR_ACCESS_DENIED, a name in a folder that is not there
// ERROR_PATH_NOT_FOUND, a missing file (and win.ini, which the layer has
// not: a NULL name) ERROR_FILE_NOT_FOUND; 0 for a file there is to read,
// written or still in this program's open burst.
DWORD ReadProblem(const char* fileName)
{
    if (!fileName) return ERROR_FILE_NOT_FOUND;
    if (!*fileName) return ERROR_ACCESS_DENIED;
    const std::string path = NativePath(fileName);
    struct stat status;
    if (stat(path.c_str(), &status) == 0) return S_ISREG(status.st_mode) ? 0 : ERROR_ACCESS_DENIED;
    const int error = errno;
    std::string pending;
    if (PendingProfileText(path, pending)) return 0;   // written, not yet on the disk
    if (error == ENOTDIR) return ERROR_PATH_NOT_FOUND;
    if (error != ENOENT) return ERROR_ACCESS_DENIED;
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return ERROR_FILE_NOT_FOUND;
    const std::string folder = path.substr(0, slash);
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                          : ERROR_PATH_NOT_FOUND;
}

bool LoadProfile(const char* fileName, Profile& profile)
{
    std::string path = NativePath(fileName);
    std::string text;
    if (!PendingProfileText(path, text)) {
        SweepLeftovers(path);
        bool exists = false;
        if (!ReadWholeFile(path, text, exists)) return false;
    }
    profile = ParseProfile(text);
    return true;
}

// ---- Changes; each answers whether the profile changed ----

bool RemoveSection(Profile& profile, std::string_view section)
{
    bool changed = false;
    for (int header = FindSection(profile, section); header >= 0; header = FindSection(profile, section)) {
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
    for (int entry = FindEntry(profile, header, key); entry >= 0; entry = FindEntry(profile, header, key)) {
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

bool SetValue(Profile& profile, const std::string& section, const std::string& key, const std::string& value)
{
    int header = FindSection(profile, section);
    if (header < 0) {
        InsertLine(profile, int(profile.lines.size()), "[" + section + "]");
        InsertLine(profile, int(profile.lines.size()), key + "=" + value);
        return true;
    }
    int entry = FindEntry(profile, header, key);
    if (entry >= 0) {
        ProfileLine& line = profile.lines[entry];
        std::string text = line.name + "=" + value;   // the key keeps the file's spelling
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
    InsertLine(profile, last + 1, key + "=" + value);
    return true;
}

// What a write must be to read back as written: no line breaks anywhere, a
// section name without a closing bracket, a key that is not empty, holds no
// equals sign and does not start as a comment or a section header would.
// Anything else would change other lines of the file or be lost.
bool Writable(const char* section, const char* key, const char* value)
{
    auto oneLine = [](std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; };
    if (!oneLine(section) || std::string_view(section).find(']') != std::string_view::npos) return false;
    if (key) {
        std::string_view name = Trim(key);
        if (!oneLine(key) || name.empty() || name.find('=') != std::string_view::npos || name.front() == ';' ||
            name.front() == '[')
            return false;
    }
    return !value || oneLine(value);
}

// A value as it is written: as it stands, unless reading would lose its
// surrounding blanks or a pair of quotes; then it goes between quotes, which
// reading takes away again.
std::string Stored(std::string_view value)
{
    bool blankEdge = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    if (blankEdge || Unquoted(value).size() != value.size()) {
        // Appended: GCC 12 at -O3 misreads "literal" + a temporary string (-Wrestrict).
        std::string quoted = "\"";
        quoted.append(value).append("\"");
        return quoted;
    }
    return std::string(value);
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

}   // namespace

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
    // Only a regular file is read: a FIFO would block, a device never end.
    // Anything else reads as missing. The file is looked at before it is
    // opened, so nothing else is even opened, and again once it is open,
    // without blocking, in case it was swapped in between.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
    if (!S_ISREG(info.st_mode)) return true;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    auto fail = [&](int error) {
        close(fd);
        text.clear();
        errno = error;
        return false;
    };
    if (fstat(fd, &info) != 0) return fail(errno);
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return true;
    }
    exists = true;
    if (uint64_t(info.st_size) > kMostProfileBytes) return fail(EFBIG);
    text.reserve(size_t(info.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(errno);
        if (got == 0) break;
        text.append(chunk, size_t(got));
        if (text.size() > kMostProfileBytes) return fail(EFBIG);   // grew while read
    }
    close(fd);
    return true;
}

namespace {

// A write past the file size limit raises SIGXFSZ, whose default ends the
// process; while a profile file is written the signal is held back on this
// thread and taken away afterwards, so that the write fails with EFBIG
// instead and the rest of the program keeps the disposition it had.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&only_);
        sigaddset(&only_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &only_, &saved_);
        sigset_t pending;
        wasPending_ = sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ);
    }
    ~FileSizeSignalHeld()
    {
        sigset_t pending;
        if (!wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ)) {
            struct timespec none = {0, 0};
            int error = errno;
            while (sigtimedwait(&only_, nullptr, &none) < 0 && errno == EINTR) {}
            errno = error;
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t only_;
    sigset_t saved_;
    bool wasPending_ = false;
};

bool WriteAll(int fd, const char* data, size_t size, off_t offset)
{
    while (size > 0) {
        ssize_t written = pwrite(fd, data, size, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= size_t(written);
        offset += written;
    }
    return true;
}

// The name a symbolic link leads to, following a chain of links to its end;
// the end may not exist yet (a dangling link), and is then created there.
bool FollowLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        if (hops == 40) {
            errno = ELOOP;
            return false;
        }
        std::string link(PATH_MAX, '\0');
        ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length < 0) return false;
        if (size_t(length) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(size_t(length));
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        size_t slash = target.rfind('/');
        if (link.front() != '/' && slash != std::string::npos) link = target.substr(0, slash + 1) + link;
        target = link;
    }
}

// Temporary files are named ".NAME.kwt-PID-XXXXXX" beside the file. One
// whose process is gone was left by a kill before its rename; it is ours to
// remove, and only ours: a regular file of this user with exactly that form.
const char kTemporaryTag[] = ".kwt-";

std::string TemporaryPrefix(const std::string& base)
{
    return "." + base + kTemporaryTag;
}

void RemoveStaleTemporaries(const std::string& directory, const std::string& base)
{
    DIR* dir = opendir(directory.c_str());
    if (!dir) return;
    std::string prefix = TemporaryPrefix(base);
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view rest = name.substr(prefix.size());
        size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6) continue;
        long long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dash)) {
            if (c < '0' || c > '9' || pid > INT_MAX / 10) digits = false;
            else pid = pid * 10 + (c - '0');
        }
        if (!digits || pid <= 0 || pid > INT_MAX) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;   // alive, or not ours to judge
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// Writes the whole text to a fresh file and gives it the mode and owner of
// the file it replaces; the commit flushes it.
bool FillNewFile(int fd, const std::string& text, const struct stat* old, mode_t mode)
{
    if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
        // Another owner's file, written by someone who may not give files
        // away: the new file is ours, as any rewrite by this user would be.
    }
    if (fchmod(fd, mode) != 0) return false;
    return WriteAll(fd, text.data(), text.size(), 0);
}

// Rewrites the file where it is, for a directory that cannot take a new file.
// The part beyond the old end is written first, so that a full disk or the
// size limit stops the write while the old contents are still whole; then the
// old part is overwritten and the file cut to its new length.
bool RewriteInPlace(const std::string& target, const std::string& text)
{
    int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    auto fail = [&](int error) {
        close(fd);
        errno = error;
        return false;
    };
    struct stat info;
    if (fstat(fd, &info) != 0) return fail(errno);
    if (!S_ISREG(info.st_mode)) return fail(EISDIR);
    size_t oldSize = size_t(info.st_size);
    if (text.size() > oldSize && !WriteAll(fd, text.data() + oldSize, text.size() - oldSize, off_t(oldSize))) {
        int error = errno;
        if (ftruncate(fd, off_t(oldSize)) != 0) {
            // The old contents are whole; only their length is not.
        }
        return fail(error);
    }
    if (!WriteAll(fd, text.data(), std::min(oldSize, text.size()), 0)) return fail(errno);
    if (text.size() < oldSize && ftruncate(fd, off_t(text.size())) != 0) return fail(errno);
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) return false;
    return true;
}

}   // namespace

Replacement::~Replacement()
{
    Abandon();
}

void Replacement::Abandon()
{
    if (fd >= 0) close(fd);
    fd = -1;
    if (named) unlink(temporary.c_str());
    named = false;
    ready = false;
}

bool PrepareReplacement(const std::string& path, const std::string& text, Replacement& replacement)
{
    replacement.Abandon();
    if (text.size() > kMostProfileBytes) {
        errno = EFBIG;   // it could not be read again
        return false;
    }
    FileSizeSignalHeld held;

    // Written by its name as Win32 does: through symbolic links, dangling or
    // not, to the file they name.
    std::string target;
    if (!FollowLinks(path, target)) return false;

    struct stat info;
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
    replacement.target = target;
    replacement.directory = directory;
    replacement.existed = exists;
    replacement.text = text;

    mode_t mode;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    replacement.inPlace = exists && access(directory.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
    // Another user's file in a sticky directory may be written, not replaced.
    struct stat folder;
    if (exists && !replacement.inPlace && stat(directory.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        geteuid() != 0 && info.st_uid != geteuid() && folder.st_uid != geteuid())
        replacement.inPlace = true;
    if (replacement.inPlace) {
        replacement.ready = true;
        return true;
    }

    RemoveStaleTemporaries(directory, base);
    replacement.temporary = (slash == std::string::npos ? std::string() : directory) + TemporaryPrefix(base) +
                            std::to_string(getpid()) + "-XXXXXX";

    // A file without a name until it takes the old one's place: a kill
    // before then leaves nothing behind.
    int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 && access("/proc/self/fd", X_OK) != 0) {
        close(fd);   // no /proc to name it by later
        fd = -1;
    }
    if (fd < 0) {
        fd = mkostemp(replacement.temporary.data(), O_CLOEXEC);
        if (fd < 0 && exists && (errno == EACCES || errno == EPERM)) {
            replacement.inPlace = true;
            replacement.ready = true;
            return true;
        }
        if (fd < 0) return false;
        replacement.named = true;
    }
    replacement.fd = fd;
    if (!FillNewFile(fd, text, exists ? &info : nullptr, mode)) {
        int error = errno;
        replacement.Abandon();
        errno = error;
        return false;
    }
    replacement.ready = true;
    return true;
}

bool CommitReplacement(Replacement& replacement)
{
    if (!replacement.ready) {
        errno = EINVAL;
        return false;
    }
    FileSizeSignalHeld held;
    auto fail = [&](int error) {
        replacement.Abandon();
        errno = error;
        return false;
    };
    if (replacement.inPlace) {
        replacement.ready = false;
        return RewriteInPlace(replacement.target, replacement.text);
    }
    if (fsync(replacement.fd) != 0) return fail(errno);
    // The name is given only now, for the rename: the one moment a kill
    // would leave it, for the next look at the file to remove.
    if (!replacement.named) {
        std::string self = "/proc/self/fd/" + std::to_string(replacement.fd);
        for (int attempt = 0; attempt < 100 && !replacement.named; ++attempt) {
            std::string name = replacement.temporary;
            static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            unsigned seed = unsigned(getpid()) * 2654435761u + unsigned(attempt) * 40503u + unsigned(time(nullptr));
            for (size_t i = name.size() - 6; i < name.size(); ++i) {
                seed = seed * 1103515245u + 12345u;
                name[i] = kLetters[(seed >> 16) % (sizeof kLetters - 1)];
            }
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                replacement.temporary = name;
                replacement.named = true;
            } else if (errno != EEXIST) {
                return fail(errno);
            }
        }
        if (!replacement.named) return fail(EEXIST);
    }
    if (close(replacement.fd) != 0) {
        replacement.fd = -1;
        return fail(errno);
    }
    replacement.fd = -1;
    if (rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
        int error = errno;
        replacement.Abandon();
        // Another user's file in a sticky directory may be written, not replaced.
        if (replacement.existed && (error == EACCES || error == EPERM))
            return RewriteInPlace(replacement.target, replacement.text);
        errno = error;
        return false;
    }
    replacement.named = false;
    replacement.ready = false;
    // Make the rename itself durable.
    int directoryFd = open(replacement.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        fsync(directoryFd);
        close(directoryFd);
    }
    return true;
}

bool ReplaceFileContents(const std::string& path, const std::string& text)
{
    Replacement replacement;
    return PrepareReplacement(path, text, replacement) && CommitReplacement(replacement);
}

void SweepLeftovers(const std::string& path)
{
    static std::mutex guard;
    static std::set<std::string> swept;
    std::lock_guard<std::mutex> hold(guard);
    if (!swept.insert(path).second) return;
    std::string target;
    if (!FollowLinks(path, target)) return;
    size_t slash = target.rfind('/');
    RemoveStaleTemporaries(slash == std::string::npos ? "." : target.substr(0, slash + 1),
                           slash == std::string::npos ? target : target.substr(slash + 1));
}


}   // namespace kwt::kernel

using namespace kwt::kernel;

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR fileName)
{
    if (!buffer || size == 0) return 0;

    // The default loses its trailing blanks.
    std::string_view fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);

    Profile profile;
    const DWORD problem = ReadProblem(fileName);
    if (problem || !LoadProfile(fileName, profile)) {
        SetLastError(problem ? problem : ERROR_FILE_NOT_FOUND);
        if (!section || !key) return CopyList(std::vector<std::string>(), buffer, size);
        return CopyString(fallback, buffer, size);
    }

    if (!section) {
        // Every section header, a repeated one too, as Win32 lists them.
        std::vector<std::string> names;
        for (const ProfileLine& line : profile.lines)
            if (line.kind == ProfileLine::Section && !line.name.empty()) names.push_back(profile.ToCaller(line.name));
        SetLastError(ERROR_SUCCESS);
        return CopyList(names, buffer, size);
    }

    int header = FindSection(profile, profile.FromCaller(section));
    if (!key) {
        std::vector<std::string> names;
        if (header >= 0) {
            int end = SectionEnd(profile, header);
            for (int i = header + 1; i < end; ++i)
                if (profile.lines[i].kind == ProfileLine::Entry)
                    AddUnique(names, profile.ToCaller(profile.lines[i].name));
        }
        if (names.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return CopyString(fallback, buffer, size);
        }
        SetLastError(ERROR_SUCCESS);
        return CopyList(names, buffer, size);
    }

    int entry = header >= 0 ? FindEntry(profile, header, profile.FromCaller(key)) : -1;
    if (entry < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyString(fallback, buffer, size);
    }
    SetLastError(ERROR_SUCCESS);
    return CopyString(profile.ToCaller(Unquoted(profile.lines[entry].value)), buffer, size);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    char value[1024];
    const DWORD length = GetPrivateProfileStringA(section, key, "", value, sizeof value, fileName);
    // A list of names (a NULL section or key) is no number: Win32 reads 0.
    if (!section || !key) return 0;
    if (length == 0) return UINT(defaultValue);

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
    // Only a file name: Win32's flush of the writes it holds back. Like
    // Win32's, it answers FALSE.
    if (!section && !key && !value) {
        CommitProfileWrites();
        return FALSE;
    }
    // Win32's answers to a write with no section and to an empty file name.
    if (!section) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (fileName && !*fileName) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!fileName || !Writable(section, key, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = NativePath(fileName);
    std::string text;
    if (!BeginProfileWrite(path, text)) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    Profile profile = ParseProfile(text);

    std::string sectionName = profile.FromCaller(section);
    bool changed;
    if (!key) changed = RemoveSection(profile, sectionName);
    else if (!value) changed = RemoveKey(profile, sectionName, profile.FromCaller(key));
    else changed = SetValue(profile, sectionName, profile.FromCaller(key), profile.FromCaller(Stored(value)));
    if (!changed) return TRUE;

    if (!StageProfileWrite(path, FormatProfile(profile))) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
