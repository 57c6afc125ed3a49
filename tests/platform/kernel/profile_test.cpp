// Private profile files: reading, integers, writing, and the failures a
// write can meet. Every case works on a file in a directory of its own.
#include <windows.h>

#include "profile.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace std::string_literals;

namespace {

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(directory.empty()); }
    // A case may leave the file unwritable; its directory goes all the same.
    void TearDown() override { chmod(path.c_str(), 0644); }

    void Put(const std::string& text)
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }

    std::string Contents() const
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::set<std::string> DirectoryEntries() const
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
    {"ListSections", kSample, nullptr, "ignored", "d", 128,
     "Configuration\0Spaced Name\0Version\0\0"s, 34},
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
    {"ValueWrittenAsGiven", "[A]\n", "A", "k", " two words ", "[A]\nk= two words \n"},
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

// A write that the file system refuses half way (here: the file size limit,
// as a full disk would) reports failure and leaves the old file whole.
TEST_F(ProfileWrite, FailedWriteLeavesOldFileWhole)
{
    const std::string old = "[A]\nk=1\n[B]\nlong=" + std::string(200, 'x') + "\n";
    Put(old);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore = {}, previous;
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    BOOL written = WritePrivateProfileStringA("A", "k", "2", path.c_str());
    DWORD error = GetLastError();

    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(Contents(), old);
    EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"TEST.INI"});
}

}  // namespace
