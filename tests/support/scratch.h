// Scratch directories and small file helpers for tests.
//
// A ScratchDirectory is a fresh directory of its own under the temporary
// directory ($TMPDIR or /tmp), named after the test program's process, so that
// tests running at the same time (ctest -j) never share one. Entering it makes
// it the current directory, where the programs look for their settings file;
// the old current directory comes back and the scratch directory goes, with
// everything in it, when the object does.
#pragma once

#include <string>

namespace kwt::support {

class ScratchDirectory {
public:
    enum Mode { Enter, Stay };
    explicit ScratchDirectory(const std::string& tag = "test", Mode mode = Enter);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Empty when the directory could not be made (the test has failed then).
    const std::string& Path() const { return path_; }
    // The path of a file inside it.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file inside it, making the folders its name passes through.
    void Write(const std::string& name, const std::string& contents) const;
    // count nested folders of the given name inside this one; answers the deepest.
    std::string MakeSubdirectories(int count, const std::string& name) const;
    // When the running test has failed by the time the object goes, the
    // directory stays, for a look at what the test left, and the test's
    // output says where.
    void KeepOnFailure() { keepOnFailure_ = true; }

private:
    std::string path_;
    std::string previous_;
    bool keepOnFailure_ = false;
};

void ChangeDirectory(const std::string& path);
std::string ReadFile(const std::string& path);  // the bytes; empty when there is none
// A profile file as text: its CR LF line ends read as \n.
std::string ReadText(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);

}  // namespace kwt::support
