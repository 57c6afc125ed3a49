// The shell tests' shared fixtures.
#include "program.h"

#include "shell/main.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// ---- Files ----

TemporaryDirectory::TemporaryDirectory()
{
    previous_ = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "kwt-shell-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    ChangeDirectory(path_);
}

TemporaryDirectory::~TemporaryDirectory()
{
    ChangeDirectory(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::MakeSubdirectories(int count, const std::string& name) const
{
    std::filesystem::path deepest = path_;
    for (int i = 0; i < count; ++i) deepest /= name;
    std::filesystem::create_directories(deepest);
    return deepest.string();
}

void ChangeDirectory(const std::string& path)
{
    std::filesystem::current_path(path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::string SettingsFileText()
{
    return ReadFile(SettingsFileName);
}
