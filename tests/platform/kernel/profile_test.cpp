// Private profile files: reading, integers, writing, and the failures a
// write can meet. Every case works on a file in a directory of its own.
#include <windows.h>

#include "kernel/profile.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

using namespace std::string_literals;

namespace {

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(directory.empty()); }
    // A case may leave the file unwritable or its directory closed; the
    // directory goes all the same.
    void TearDown() override
    {
        chmod(directory.c_str(), 0755);
        chmod(path.c_str(), 0644);
    }

    // The file is looked at, and changed from outside, once the writes made
    // so far have reached it, as another program sees it after the writer's
    // piece of work.
    void Put(const std::string& text) { Put(path, text); }
    static void Put(const std::string& where, const std::string& text)
    {
        kwt::kernel::CommitProfileWrites();
        std::ofstream file(where, std::ios::binary | std::ios::trunc);
        file << text;
    }

    std::string Contents() const
    {
        kwt::kernel::CommitProfileWrites();
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::set<std::string> DirectoryEntries() const
    {
        kwt::kernel::CommitProfileWrites();
        return DirectoryEntriesWithoutCommit();
    }
    std::set<std::string> DirectoryEntriesWithoutCommit() const
    {
        std::set<std::string> names;
        DIR* dir = opendir(directory.c_str());
        while (dirent* entry = dir ? readdir(dir) : nullptr)
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
        if (dir) closedir(dir);
        return names;
    }

    kwt::support::ScratchDirectory scratch{"profile", kwt::support::ScratchDirectory::Stay};
    const std::string directory = scratch.Path();
    const std::string path = directory + "/TEST.INI";
};

// ---- Reading ----

struct ReadCase {
    const char* name;
    const char* file;     // null: no file
    const char* section;  // null: list the sections
    const char* key;      // null: list the keys
    const char* defaultValue;
    DWORD size;
    std::string expected;  // the buffer up to and including the final null(s)
    DWORD result;
};

const char* const kSample =
    "; settings\r\n"
    "[Configuration]\r\n"
    "Speed=120\r\n"
    "  Colors =  3  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Lonely=\"\r\n"
    "Empty=\r\n"
    "EmptyQuotes=\"\"\r\n"
    "NoEquals\r\n"
    "Speed=999\r\n"
    "Long=abcdefghij\r\n"
    "\r\n"
    "[ Spaced Name ]\r\n"
    "key=spaced\r\n"
    "[configuration]\r\n"
    "Speed=555\r\n"
    "Other=second\r\n"
    "[Version]\r\n"
    "Version=218169600\r\n";

const ReadCase kReadCases[] = {
    {"PlainValue", kSample, "Configuration", "Speed", "d", 64, "120\0"s, 3},
    {"SectionAndKeyIgnoreCase", kSample, "CONFIGURATION", "speed", "d", 64, "120\0"s, 3},
    {"BlanksAroundKeyAndValue", kSample, "Configuration", "Colors", "d", 64, "3\0"s, 1},
    {"CallerBlanksIgnored", kSample, " Configuration ", " Colors ", "d", 64, "3\0"s, 1},
    {"QuotesDroppedBlanksInsideKept", kSample, "Configuration", "Quoted", "d", 64, "  padded  \0"s, 10},
    {"SingleQuotesDropped", kSample, "Configuration", "Single", "d", 64, "x\0"s, 1},
    {"LoneQuoteKept", kSample, "Configuration", "Lonely", "d", 64, "\"\0"s, 1},
    {"EmptyValueIsNotDefault", kSample, "Configuration", "Empty", "d", 64, "\0"s, 0},
    {"EmptyQuotesGiveEmpty", kSample, "Configuration", "EmptyQuotes", "d", 64, "\0"s, 0},
    {"LineWithoutEqualsIsNoKey", kSample, "Configuration", "NoEquals", "d", 64, "d\0"s, 1},
    {"FirstDuplicateKeyCounts", kSample, "Configuration", "Speed", "d", 64, "120\0"s, 3},
    {"FirstDuplicateSectionCounts", kSample, "Configuration", "Other", "none", 64, "none\0"s, 4},
    {"SectionNameBlanksTrimmed", kSample, "Spaced Name", "key", "d", 64, "spaced\0"s, 6},
    {"MissingKeyGivesDefault", kSample, "Configuration", "Window", "fallback", 64, "fallback\0"s, 8},
    {"MissingSectionGivesDefault", kSample, "Module", "Speed", "fallback", 64, "fallback\0"s, 8},
    {"NullDefaultIsEmpty", kSample, "Module", "Speed", nullptr, 64, "\0"s, 0},
    {"DefaultLosesTrailingBlanks", kSample, "Module", "Speed", "  lead trail  ", 64, "  lead trail\0"s, 12},
    {"MissingFileGivesDefault", nullptr, "Configuration", "Speed", "200", 64, "200\0"s, 3},
    {"LongValueTruncated", kSample, "Configuration", "Long", "d", 5, "abcd\0"s, 4},
    {"ValueExactlyFilling", kSample, "Configuration", "Long", "d", 11, "abcdefghij\0"s, 10},
    {"LongDefaultTruncated", kSample, "Module", "x", "defaultvalue", 4, "def\0"s, 3},
    {"QuotedValueTruncated", kSample, "Configuration", "Quoted", "d", 4, "  p\0"s, 3},
    {"BufferOfOne", kSample, "Configuration", "Speed", "d", 1, "\0"s, 0},
    // Every header, the repeated one too (its keys are never read).
    {"ListSections", kSample, nullptr, "ignored", "d", 128,
     "Configuration\0Spaced Name\0configuration\0Version\0\0"s, 48},
    {"ListSectionsTruncated", kSample, nullptr, nullptr, "d", 18, "Configuration\0Sp\0\0"s, 16},
    {"ListKeysOfFirstSection", kSample, "configuration", nullptr, "d", 128,
     "Speed\0Colors\0Quoted\0Single\0Lonely\0Empty\0EmptyQuotes\0Long\0\0"s, 57},
    {"ListKeysTruncated", kSample, "Version", nullptr, "d", 6, "Vers\0\0"s, 4},
    {"ListKeysOfMissingSectionGivesDefault", kSample, "Module", nullptr, "dflt", 64, "dflt\0"s, 4},
    {"ListSectionsOfMissingFile", nullptr, nullptr, nullptr, "d", 8, "\0\0"s, 0},
    {"LfLineEndings", "[A]\nk=v\n[B]\nk=w\n", "B", "k", "d", 8, "w\0"s, 1},
    {"LastLineWithoutEnding", "[A]\r\nk=last", "A", "k", "d", 8, "last\0"s, 4},
    {"CommentIsNoKey", "[A]\n;k=commented\n", "A", ";k", "d", 8, "d\0"s, 1},
    {"KeysBeforeAnySectionBelongToNone", "k=top\n[A]\n", "A", "k", "d", 8, "d\0"s, 1},
    {"ByteOrderMarkBeforeFirstSection", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "d", 8, "v\0"s, 1},
    {"CrOnlyLineEndings", "[A]\rk=v\r[B]\rk=w\r", "B", "k", "d", 8, "w\0"s, 1},
    {"MixedLineEndings", "[A]\rk=v\n[B]\r\nk=w", "A", "k", "d", 8, "v\0"s, 1},
};

class ProfileRead : public ProfileFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, GivesWin32Result)
{
    const ReadCase& c = GetParam();
    if (c.file) Put(c.file);
    std::string buffer(c.size + 8, '#');
    DWORD result = GetPrivateProfileStringA(c.section, c.key, c.defaultValue, buffer.data(), c.size, path.c_str());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(buffer.substr(0, c.expected.size()), c.expected);
    // Nothing is written past the buffer.
    EXPECT_EQ(buffer.substr(c.size), std::string(8, '#'));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// ---- Integers ----

struct IntCase {
    const char* name;
    const char* value;  // null: the key is missing
    int defaultValue;
    int expected;
};

const IntCase kIntCases[] = {
    {"Decimal", "120", 7, 120},
    {"TrailingLetters", "77abc", 7, 77},
    {"Negative", "-3", 7, -3},
    {"ExplicitPlus", "+12", 7, 12},
    {"Hexadecimal", "0x1F", 7, 31},
    {"Quoted", "\"42\"", 7, 42},
    {"BlanksAround", "   9   ", 7, 9},
    {"NotANumberIsZero", "abc", 7, 0},
    {"SignAloneIsZero", "-", 7, 0},
    {"EmptyValueGivesDefault", "", 7, 7},
    {"MissingKeyGivesDefault", nullptr, 7, 7},
    {"MissingKeyNegativeDefault", nullptr, -5, -5},
    {"WrapsAt32Bits", "4294967297", 7, 1},
};

class ProfileInt : public ProfileFile, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ProfileInt, ParsesAsWin32)
{
    const IntCase& c = GetParam();
    Put(c.value ? "[S]\nk=" + std::string(c.value) + "\n" : "[S]\nother=1\n");
    EXPECT_EQ(int(GetPrivateProfileIntA("S", "k", c.defaultValue, path.c_str())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInt, ::testing::ValuesIn(kIntCases),
                         [](const ::testing::TestParamInfo<IntCase>& info) { return info.param.name; });

TEST_F(ProfileInt, MissingFileGivesDefault)
{
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 200, path.c_str()), 200u);
}

// ---- Writing ----

struct WriteCase {
    const char* name;
    const char* before;  // null: no file
    const char* section;
    const char* key;     // null: remove the section
    const char* value;   // null: remove the key
    const char* after;   // null: the file still does not exist
};

const char* const kWritable =
    "; keep me\r\n"
    "[Configuration]\r\n"
    "Flags=0\r\n"
    "  Speed = 120 \r\n"
    "; about colours\r\n"
    "\r\n"
    "[Other]\r\n"
    "x=1\r\n";

const WriteCase kWriteCases[] = {
    {"NewFile", nullptr, "Configuration", "Speed", "200", "[Configuration]\r\nSpeed=200\r\n"},
    {"ReplaceKeepsPlaceAndFileSpelling", kWritable, "CONFIGURATION", "speed", "50",
     "; keep me\r\n[Configuration]\r\nFlags=0\r\nSpeed=50\r\n; about colours\r\n\r\n[Other]\r\nx=1\r\n"},
    {"NewKeyAfterLastEntryOfSection", kWritable, "Configuration", "Colors", "3",
     "; keep me\r\n[Configuration]\r\nFlags=0\r\n  Speed = 120 \r\nColors=3\r\n; about colours\r\n\r\n[Other]\r\nx=1\r\n"},
    {"NewSectionAtEnd", kWritable, "Version", "Version", "218169600",
     "; keep me\r\n[Configuration]\r\nFlags=0\r\n  Speed = 120 \r\n; about colours\r\n\r\n[Other]\r\nx=1\r\n"
     "[Version]\r\nVersion=218169600\r\n"},
    {"NullKeyRemovesSection", kWritable, "configuration", nullptr, nullptr,
     "; keep me\r\n[Other]\r\nx=1\r\n"},
    {"NullValueRemovesKey", kWritable, "Configuration", "SPEED", nullptr,
     "; keep me\r\n[Configuration]\r\nFlags=0\r\n; about colours\r\n\r\n[Other]\r\nx=1\r\n"},
    {"RemovingMissingKeyChangesNothing", kWritable, "Configuration", "Window", nullptr, kWritable},
    {"RemovingFromMissingFileCreatesNothing", nullptr, "Module", nullptr, nullptr, nullptr},
    {"SameValueLeavesFileAlone", kWritable, "Other", "x", "1", kWritable},
    {"ValueWithOuterBlanksQuotedToSurvive", "[A]\n", "A", "k", " two words ", "[A]\nk=\" two words \"\n"},
    {"QuotedValueQuotedAgain", "[A]\n", "A", "k", "'x'", "[A]\nk=\"'x'\"\n"},
    {"InnerBlanksAndQuotesAsGiven", "[A]\n", "A", "k", "a \"b\" c", "[A]\nk=a \"b\" c\n"},
    {"CrOnlyFileStaysCrOnly", "[A]\rk=1\r", "A", "j", "2", "[A]\rk=1\rj=2\r"},
    {"LfFileStaysLf", "[A]\nk=1\n", "A", "j", "2", "[A]\nk=1\nj=2\n"},
    {"UnterminatedLastLineGetsEnding", "[A]\r\nk=1", "B", "j", "2", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"},
    {"EmptySectionGetsKeyAfterHeader", "[A]\n[B]\nk=1\n", "A", "j", "2", "[A]\nj=2\n[B]\nk=1\n"},
    {"DuplicateSectionsAllRemoved", "[A]\nk=1\n[B]\n[a]\nk=2\n", "A", nullptr, nullptr, "[B]\n"},
    {"DuplicateKeysAllRemoved", "[A]\nk=1\nk=2\nj=3\n", "A", "K", nullptr, "[A]\nj=3\n"},
    {"WriteGoesToFirstDuplicate", "[A]\nk=1\n[A]\nk=2\n", "A", "k", "9", "[A]\nk=9\n[A]\nk=2\n"},
    {"ByteOrderMarkKept", "\xEF\xBB\xBF[A]\nk=1\n", "a", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
};

class ProfileWrite : public ProfileFile, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, ProducesFile)
{
    const WriteCase& c = GetParam();
    if (c.before) Put(c.before);
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str()));
    if (c.after) {
        EXPECT_EQ(Contents(), c.after);
        EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});  // no temporary file left
    } else {
        EXPECT_TRUE(DirectoryEntries().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(ProfileWrite, WrittenValuesReadBack)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Configuration", "Flags", "0", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Configuration", "Window", "0 1 -1 -1 -1 -1 10 20 300 400", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Version", "Version", "218169600", path.c_str()));
    char buffer[128];
    EXPECT_EQ(GetPrivateProfileStringA("Configuration", "Window", "", buffer, sizeof buffer, path.c_str()), 29u);
    EXPECT_STREQ(buffer, "0 1 -1 -1 -1 -1 10 20 300 400");
    EXPECT_EQ(GetPrivateProfileIntA("Version", "Version", 0, path.c_str()), 218169600u);
    EXPECT_EQ(Contents(), "[Configuration]\r\nFlags=0\r\nWindow=0 1 -1 -1 -1 -1 10 20 300 400\r\n"
                          "[Version]\r\nVersion=218169600\r\n");
}

TEST_F(ProfileWrite, EveryCallRereadsTheFile)
{
    Put("[A]\nk=1\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "k", 0, path.c_str()), 1u);
    Put("[A]\nk=2\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "k", 0, path.c_str()), 2u);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "j", "3", path.c_str()));
    EXPECT_EQ(Contents(), "[A]\nk=2\nj=3\n");
}

TEST_F(ProfileWrite, BackslashPathsNameTheSameFile)
{
    std::string windowsPath = directory + "\\TEST.INI";
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "1", windowsPath.c_str()));
    EXPECT_EQ(Contents(), "[A]\r\nk=1\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "k", 0, windowsPath.c_str()), 1u);
}

TEST_F(ProfileWrite, KeepsPermissionsAndSymbolicLinks)
{
    Put("[A]\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string link = directory + "/LINK.INI";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "1", link.c_str()));
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Contents(), "[A]\nk=1\n");
}

// ---- Failures: FALSE, and the old file whole ----

TEST_F(ProfileWrite, ReadOnlyFileIsNotChanged)
{
    Put("[A]\nk=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", path.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(WritePrivateProfileStringA("A", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(Contents(), "[A]\nk=1\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "k", 0, path.c_str()), 1u);  // still readable
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});
}

TEST_F(ProfileWrite, MissingDirectoryFails)
{
    std::string missing = directory + "/no/such/TEST.INI";
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", missing.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("A", "k", "dflt", buffer, sizeof buffer, missing.c_str()), 4u);
    EXPECT_STREQ(buffer, "dflt");
}

TEST_F(ProfileWrite, DirectoryInPlaceOfFileFails)
{
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));
    rmdir(path.c_str());
}

TEST_F(ProfileWrite, NullSectionOrFileWritesNothing)
{
    Put("[A]\nk=1\n");
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "2", path.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", nullptr));
    EXPECT_EQ(Contents(), "[A]\nk=1\n");
}

// ---- Writes that meet the file system's limits ----

// Runs body in a child process and answers its exit code, or 128 + the
// signal that ended it: a write that raised SIGXFSZ would end the process,
// and a child shows that without taking the test program with it. With
// asUser, a child of root gives up root first, so that permissions hold.
int InChild(const std::function<int()>& body, bool asUser = false)
{
    pid_t child = fork();
    if (child == 0) {
        if (asUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The writes of one piece of work reach the file together: until the burst
// ends, another program sees the old file whole and cannot start a burst of
// its own in the directory (it waits for the lock), while this program reads
// what it wrote. Win32's flush (only the file name) ends the burst and
// answers FALSE, as Win32's does.
TEST_F(ProfileWrite, ABurstOfWritesReachesTheFileAsOne)
{
    const std::string old = "[Keep]\r\nx=1\r\n[Configuration]\r\nSpeed=90\r\n";
    Put(old);
    auto onDisk = [&] {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    ASSERT_TRUE(WritePrivateProfileStringA("Configuration", nullptr, nullptr, path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Configuration", "Speed", "120", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Configuration", "Colors", "3", path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("Configuration", "Speed", 0, path.c_str()), 120u);
    EXPECT_EQ(onDisk(), old);
    EXPECT_EQ(DirectoryEntriesWithoutCommit(), std::set<std::string>{"TEST.INI"});
    const int otherProgram = InChild([&] {
        int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return 30;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 31;   // the burst holds the directory
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str() == old ? 0 : 32;
    });
    EXPECT_EQ(otherProgram, 0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(onDisk(), "[Keep]\r\nx=1\r\n[Configuration]\r\nSpeed=120\r\nColors=3\r\n");
    EXPECT_EQ(DirectoryEntriesWithoutCommit(), std::set<std::string>{"TEST.INI"});
}

// Under a file size limit the write fails, the program goes on (SIGXFSZ is
// not left to end it, nor ignored for the rest of the program), and the old
// file is whole: replaced through a new file, and rewritten in place when
// its directory takes no new file.
TEST_F(ProfileWrite, FileSizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    const std::string old = "[A]\nk=1\n[B]\nlong=" + std::string(200, 'x') + "\n";
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a new file");
        Put(old);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(chmod(directory.c_str(), inPlace ? 0555 : 0777), 0);
        int code = InChild(
            [&] {
                struct rlimit small = {64, 64};
                if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 10;
                if (WritePrivateProfileStringA("A", "k", ("2" + std::string(100, 'y')).c_str(), path.c_str())) return 11;
                if (GetLastError() != DWORD(ERROR_DISK_FULL)) return 12;
                struct sigaction now;
                sigaction(SIGXFSZ, nullptr, &now);
                return now.sa_handler == SIG_DFL ? 0 : 13;
            },
            inPlace);
        ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Contents(), old);
        EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});
    }
}

// A file the user may write but not replace is rewritten in place, growing
// and shrinking, keeping its inode: in a directory the user cannot write, and
// (another user's file) in a sticky directory the user can.
TEST_F(ProfileWrite, FileThatCannotBeReplacedIsRewrittenInPlace)
{
    struct Case {
        const char* name;
        mode_t directoryMode;
        bool needsRoot;  // to make the file another user's
    } const cases[] = {
        {"ReadOnlyDirectory", 0555, false},
        {"StickyDirectory", 01777, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": needs root to give the file to another user\n";
            continue;
        }
        Put("[A]\r\nk=1\r\n[B]\r\nj=2\r\n");
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        ASSERT_EQ(chmod(directory.c_str(), c.directoryMode), 0);
        int code = InChild(
            [&] {
                if (!WritePrivateProfileStringA("A", "k", "a much longer value than before", path.c_str())) return 21;
                if (!WritePrivateProfileStringA("B", nullptr, nullptr, path.c_str())) return 22;
                if (!WritePrivateProfileStringA("C", "new", "3", path.c_str())) return 23;
                return 0;
            },
            true);
        ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(Contents(), "[A]\r\nk=a much longer value than before\r\n[C]\r\nnew=3\r\n");
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});
    }
}

// ---- What is not a regular file, and what is too large ----

// None of these is read (a FIFO would block, a device never end) or written
// through: reads give the default at once, writes fail, and each stays as it
// was.
TEST_F(ProfileWrite, OnlyRegularFilesAreReadOrWritten)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> unchanged;
    };
    auto isFifo = [](const std::string& p) { struct stat i; return stat(p.c_str(), &i) == 0 && S_ISFIFO(i.st_mode); };
    auto isDirectory = [](const std::string& p) { struct stat i; return stat(p.c_str(), &i) == 0 && S_ISDIR(i.st_mode); };
    auto linksTo = [](const char* to) {
        return [to](const std::string& p) {
            char target[256] = {};
            return readlink(p.c_str(), target, sizeof target - 1) > 0 && std::string(target) == to;
        };
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, isFifo},
        {"Directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }, isDirectory},
        {"SymlinkToDevZero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         linksTo("/dev/zero")},
        {"SymlinkToDevNull", [](const std::string& p) { ASSERT_EQ(symlink("/dev/null", p.c_str()), 0); },
         linksTo("/dev/null")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path);
        char buffer[16];
        EXPECT_EQ(GetPrivateProfileStringA("A", "k", "dflt", buffer, sizeof buffer, path.c_str()), 4u);
        EXPECT_STREQ(buffer, "dflt");
        EXPECT_EQ(GetPrivateProfileIntA("A", "k", 7, path.c_str()), 7u);
        EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));
        EXPECT_TRUE(c.unchanged(path));
        EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});
        std::string command = "rm -rf '" + path + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
}

// Up to 16 MB a file is read; beyond that it reads as unreadable and is left
// alone. A write that would take a file past the bound fails.
TEST_F(ProfileWrite, SizeBound)
{
    const std::string head = "[A]\nk=1\n;";
    for (size_t size : {kwt::kernel::kMostProfileBytes, kwt::kernel::kMostProfileBytes + 1, size_t(100) << 20}) {
        SCOPED_TRACE(size);
        Put(head);
        ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0);   // the rest a comment line of zeros
        bool readable = size <= kwt::kernel::kMostProfileBytes;
        EXPECT_EQ(GetPrivateProfileIntA("A", "k", 7, path.c_str()), readable ? 1u : 7u);
        if (!readable) {
            EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "2", path.c_str()));
        } else {
            EXPECT_TRUE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));   // nothing to change
            EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "12", path.c_str())); // one byte past the bound
        }
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(size_t(info.st_size), size);
        EXPECT_EQ(Contents().substr(0, head.size()), head);
        EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});
    }
}

// ---- Symbolic links ----

// A link is written through to the file it names, also when that does not
// exist yet, and also along a chain of links; the links stay links.
TEST_F(ProfileWrite, SymbolicLinksAreWrittenThrough)
{
    ASSERT_EQ(mkdir((directory + "/real").c_str(), 0755), 0);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it holds
        std::string target;                                       // where the file ends up
    };
    const Case cases[] = {
        {"DanglingRelative", {{"TEST.INI", "real/SAVED.INI"}}, "real/SAVED.INI"},
        {"DanglingAbsolute", {{"TEST.INI", directory + "/real/SAVED.INI"}}, "real/SAVED.INI"},
        {"Chain", {{"TEST.INI", "HOP.INI"}, {"HOP.INI", "real/SAVED.INI"}}, "real/SAVED.INI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& link : c.links) ASSERT_EQ(symlink(link.second.c_str(), (directory + "/" + link.first).c_str()), 0);
        ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringA("A", "j", "2", path.c_str()));
        for (const auto& link : c.links) {
            struct stat info;
            ASSERT_EQ(lstat((directory + "/" + link.first).c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << link.first;
        }
        kwt::kernel::CommitProfileWrites();
        std::ifstream file(directory + "/" + c.target, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), "[A]\r\nk=1\r\nj=2\r\n");
        EXPECT_EQ(GetPrivateProfileIntA("A", "j", 0, path.c_str()), 2u);
        std::string command = "cd '" + directory + "' && rm -rf TEST.INI HOP.INI real/*";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string loop = directory + "/LOOP.INI";
    ASSERT_EQ(symlink("LOOP.INI", loop.c_str()), 0);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", loop.c_str()));
}

// ---- Temporary files ----

// A temporary file of ours whose process is gone is removed by the next
// write beside it; anything else that looks like one stays.
TEST_F(ProfileWrite, StaleTemporaryFilesOfOursAreRemoved)
{
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::set<std::string> kept = {
        ".TEST.INI.kwt-1-abcdef",            // its process lives
        ".TEST.INI.kwt-" + dead + "-abc",    // not our form
        ".TEST.INI." + dead + "-abcdef",
        ".OTHER.INI.kwt-" + dead + "-abcdef",  // another file's
        "TEST.INI",
    };
    for (const std::string& name : kept) Put(directory + "/" + name, "x");
    Put(directory + "/.TEST.INI.kwt-" + dead + "-abcdef", "left by a kill");
    ASSERT_EQ(mkdir((directory + "/.TEST.INI.kwt-" + dead + "-zzzzzz").c_str(), 0755), 0);  // not a file
    std::set<std::string> expected = kept;
    expected.insert(".TEST.INI.kwt-" + dead + "-zzzzzz");

    Put("[A]\n");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));
    EXPECT_EQ(DirectoryEntries(), expected);
    EXPECT_EQ(Contents(), "[A]\nk=1\n");
}

// Killed in the middle of its saves, again and again, a writer leaves the old
// file or the new one, never a mixture, and no temporary file that outlives
// the next write.
TEST_F(ProfileWrite, AKillDuringASaveLeavesAWholeFile)
{
    const std::string small = "[A]\r\nk=1\r\n";
    const std::string large = "[A]\r\nk=" + std::string(100000, 'z') + "\r\n";
    Put(small);
    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            for (int i = 0;; ++i) {
                WritePrivateProfileStringA("A", "k", i % 2 ? "1" : large.substr(7, 100000).c_str(), path.c_str());
                if (i == 1) {
                    ssize_t ignored = write(ready[1], "x", 1);
                    (void)ignored;
                }
            }
        }
        ASSERT_GT(child, 0);
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);   // it has saved twice and goes on saving
        close(ready[0]);
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        std::string now = Contents();
        EXPECT_TRUE(now == small || now == large) << "round " << round << ": " << now.size() << " bytes";
    }
    ASSERT_TRUE(WritePrivateProfileStringA("B", "j", "2", path.c_str()));
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});
}

// ---- Encodings and values ----

std::string Utf16(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// A file that starts with a UTF-16 mark is read as UTF-16, its texts given
// and taken in Windows-1252, and written back as UTF-16; lines a write does
// not touch come back unit for unit, an unpaired surrogate and a last odd
// byte included.
TEST_F(ProfileWrite, Utf16FilesAreReadAndWrittenAsUtf16)
{
    const std::u16string lines =
        u"; caf\u00e9 \u0416 \U0001F0A1\r\n[Configuration]\r\nSpeed=120\r\nName=\u00e9t\u00e9 \u20ac \u0416\r\n"
        u"Odd=\xD800x\r\n[\u00c9t\u00e9]\r\nk=v\r\n";
    Put(Utf16(lines) + "\x41");
    char buffer[64];
    EXPECT_EQ(GetPrivateProfileIntA("Configuration", "Speed", 0, path.c_str()), 120u);
    GetPrivateProfileStringA("configuration", "name", "", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, "\xE9t\xE9 \x80 ?");   // Windows-1252, and ? for what it lacks
    GetPrivateProfileStringA("\xC9t\xE9", "k", "", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, "v");
    GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(std::string(buffer, 19), "Configuration\0\xC9t\xE9\0\0"s);

    ASSERT_TRUE(WritePrivateProfileStringA("Configuration", "Speed", "90", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Version", "Version", "\x80\x81\xFF", path.c_str()));
    const std::u16string written =
        u"; caf\u00e9 \u0416 \U0001F0A1\r\n[Configuration]\r\nSpeed=90\r\nName=\u00e9t\u00e9 \u20ac \u0416\r\n"
        u"Odd=\xD800x\r\n[\u00c9t\u00e9]\r\nk=v\r\n[Version]\r\nVersion=\u20ac\u0081\u00ff\r\n";
    EXPECT_EQ(Contents(), Utf16(written) + "\x41");
    GetPrivateProfileStringA("Version", "Version", "", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, "\x80\x81\xFF");

    Put(Utf16(u""));   // a mark alone: new lines are UTF-16 too
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "1", path.c_str()));
    EXPECT_EQ(Contents(), Utf16(u"[A]\r\nk=1\r\n"));
}

// Every value a write may take reads back as it was written, in every kind of
// file, and the write changes nothing else.
TEST_F(ProfileWrite, EveryValueRoundTrips)
{
    const std::string files[] = {
        "",
        "; c\r\n[S]\r\nother=1\r\n[T]\r\nx=2\r\n",
        "\xEF\xBB\xBF[S]\nother=1\n[T]\nx=2\n",
        "[S]\rother=1\r[T]\rx=2\r",
        Utf16(u"[S]\r\nother=1\r\n[T]\r\nx=\u0416\r\n"),
    };
    const std::string values[] = {
        "", "plain", " lead", "trail ", "\tboth\t", " ", "\"quoted\"", "'single'", "\"", "\"\"", "'a\"",
        "a=b", "[not a section]", ";not a comment", "\xE9\x80\x81\x8D\xFF", "\x01\x1F\x7F", "x\"y'z",
        std::string(1000, 'w'),
    };
    for (const std::string& file : files) {
        for (const std::string& value : values) {
            SCOPED_TRACE("file " + std::to_string(&file - files) + ", value \"" + value.substr(0, 20) + "\"");
            Put(file);
            std::string otherBefore(64, '\0'), xBefore(64, '\0');
            GetPrivateProfileStringA("S", "other", "-", otherBefore.data(), 64, path.c_str());
            GetPrivateProfileStringA("T", "x", "-", xBefore.data(), 64, path.c_str());
            ASSERT_TRUE(WritePrivateProfileStringA("S", "k", value.c_str(), path.c_str()));
            std::string buffer(2048, '#');
            DWORD length = GetPrivateProfileStringA("S", "k", "-", buffer.data(), DWORD(buffer.size()), path.c_str());
            EXPECT_EQ(buffer.substr(0, length), value);
            std::string otherAfter(64, '\0'), xAfter(64, '\0');
            GetPrivateProfileStringA("S", "other", "-", otherAfter.data(), 64, path.c_str());
            GetPrivateProfileStringA("T", "x", "-", xAfter.data(), 64, path.c_str());
            EXPECT_EQ(otherAfter, otherBefore);
            EXPECT_EQ(xAfter, xBefore);
        }
    }
}

// A write that could not read back as written, or would change other lines,
// is refused and leaves the file as it was.
TEST_F(ProfileWrite, WritesThatCannotReadBackAreRefused)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } const cases[] = {
        {"A", "k", "two\nlines"}, {"A", "k", "cr\ronly"}, {"A", "k\n[B]", "1"}, {"A\r\n[B]", "k", "1"},
        {"A]B", "k", "1"},        {"A", "a=b", "1"},      {"A", " ", "1"},      {"A", "", "1"},
        {"A", ";k", "1"},         {"A", "[k]", "1"},      {"A\n", nullptr, nullptr},
    };
    const std::string old = "[A]\nk=1\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + (c.key ? c.key : "(none)"));
        Put(old);
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str()));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(Contents(), old);
    }
}

}  // namespace
