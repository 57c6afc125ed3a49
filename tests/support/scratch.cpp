/*
 * Makes a uniquely named directory for as long as an object lives, and reads and writes whole
 * files without translating their bytes. The constructor records the old current directory only
 * when it enters the new one, and the destructor goes back only when there is such a record.
 * Failing to make or remove the directory is reported as a GoogleTest failure.
 */
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace kwt::support {

ScratchDirectory::ScratchDirectory(const std::string& tag, Mode mode)
{
    const char* tmpdir = getenv("TMPDIR");
    fs::path base = tmpdir && *tmpdir ? tmpdir : "/tmp";
    // mkdtemp overwrites the six X's in place, so they must come last and the string must be
    // writable: tag "probe" in process 123 gives kwt-probe-123- and six characters.
    std::string pattern = (base / ("kwt-" + tag + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no scratch directory in " << base;
        // path_ stays empty here, which tells the destructor that there is nothing to undo.
        return;
    }
    path_ = pattern;
    if (mode == Enter) {
        previous_ = fs::current_path().string();
        fs::current_path(path_);
    }
}

ScratchDirectory::~ScratchDirectory()
{
    if (path_.empty()) return;
    std::error_code error;
    if (!previous_.empty()) {
        // Leaves the directory before it is removed. The overload with an error code is used
        // because an exception out of a destructor would end the program.
        fs::current_path(previous_, error);
        if (error) ADD_FAILURE() << "cannot go back to " << previous_ << ": " << error.message();
    }
    if (keepOnFailure_ && ::testing::Test::HasFailure()) {
        std::fprintf(stderr, "The scratch directory %s is kept.\n", path_.c_str());
        return;
    }
    fs::remove_all(path_, error);
    if (error) ADD_FAILURE() << "cannot remove " << path_ << ": " << error.message();
}

void ScratchDirectory::Write(const std::string& name, const std::string& contents) const
{
    fs::path full = File(name);
    std::error_code error;
    fs::create_directories(full.parent_path(), error);
    if (error) ADD_FAILURE() << "cannot make " << full.parent_path() << ": " << error.message();
    WriteFile(full.string(), contents);
}

std::string ScratchDirectory::MakeSubdirectories(int count, const std::string& name) const
{
    fs::path deepest = path_;
    for (int i = 0; i < count; ++i) deepest /= name;
    fs::create_directories(deepest);
    return deepest.string();
}

void ChangeDirectory(const std::string& path)
{
    fs::current_path(path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadText(const std::string& path)
{
    std::string text = ReadFile(path);
    std::string lines;
    // Only a \r directly before a \n is dropped: "a\r\nb\rc" becomes "a\nb\rc".
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    return lines;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool FileExists(const std::string& path)
{
    return fs::exists(path);
}

}  // namespace kwt::support
