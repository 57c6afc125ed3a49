// Private profile files, the layer's side: the parsed form of a file and the
// atomic replacement of a file's contents, shared by the profile functions and
// their tests.
//
// A profile file is kept as its lines, each with its own line ending, so that
// everything a write does not touch is written back byte for byte. A file is
// replaced through a temporary file in the same directory that is flushed to
// disk and renamed over the old one: readers see either the old file or the
// new one, never a mixture, and a failed write leaves the old file as it was.
// The temporary file has no name until the rename, so a kill before it
// leaves nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kwt::kernel {

// A Win32 file name as a Linux path: backslashes become slashes.
std::string NativePath(const char* fileName);

// The largest profile file read or written (16 MB); a larger one reads as
// unreadable and is left as it is.
constexpr size_t kMostProfileBytes = size_t(16) << 20;

// Reads the whole file. A missing file, and anything that is not a regular
// file (a directory, a FIFO, a device), is an empty text and not an error,
// with exists false; a file larger than kMostProfileBytes answers false with
// errno EFBIG, any other failure false with errno set.
bool ReadWholeFile(const std::string& path, std::string& text, bool& exists);

// Replaces the file's contents atomically, through symbolic links (dangling
// or not) to the file they name. The new file keeps the old one's
// permissions (new files get 0666 less the umask). A file without any write
// permission counts as read-only and is not replaced, also for root, as a
// read-only file on Win32; anything but a regular file is not replaced
// either. In a directory that cannot take a new file a writable file is
// rewritten in place. A failure (a full disk, the file size limit) never
// raises SIGXFSZ and leaves the old contents whole. Answers false with errno
// set on any failure.
bool ReplaceFileContents(const std::string& path, const std::string& text);

// ReplaceFileContents in two steps: the new contents made ready beside the
// file (written to a file that has no name yet, or, where the file system
// cannot make one, a hidden temporary file), then put in the old file's
// place by a rename. Nothing of the old file changes before the commit;
// a replacement dropped before it leaves nothing behind.
struct Replacement {
    Replacement() = default;
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();
    void Abandon();

    std::string target;      // the file replaced, its links followed
    std::string directory;
    std::string temporary;   // the name the new file is renamed from
    std::string text;
    int fd = -1;             // the new file, until the commit
    bool named = false;      // the new file has its temporary name
    bool existed = false;
    bool inPlace = false;    // the directory takes no new file: rewritten where it is, at the commit
    bool ready = false;
};
// Both answer false with errno set on a failure, as ReplaceFileContents does.
bool PrepareReplacement(const std::string& path, const std::string& text, Replacement& replacement);
bool CommitReplacement(Replacement& replacement);

// Removes what a kill left of an earlier replacement of the file (a hidden
// temporary file of a process that is gone), once per file and process.
void SweepLeftovers(const std::string& path);

// ---- Writes in bursts ----
//
// The writes that one piece of work makes to one file (the exit save removes
// a section, writes four keys, removes and writes another section ...) reach
// the disk together, as one replacement. Until then the file holds what it
// held before, for every reader and whatever ends the program; a lock on the
// file's directory, taken when the burst starts, keeps another program's
// burst from reading or writing the file in between. Each write is made
// ready on the disk when it is made, so that a write that meets a full disk
// fails as on Win32; a burst in which a write failed leaves the file as it
// was. A burst ends when the program next turns to its message queue, when
// it writes to another file, at the flush that Win32 documents
// (WritePrivateProfileStringA with only the file name), and when WinMain
// returns.

// The text a write to path starts from: the open burst's when it is on
// path; otherwise the burst is started (the lock taken, the file read).
// False, with errno set, when the file cannot be read.
bool BeginProfileWrite(const std::string& path, std::string& text);
// The text the write leaves, made ready to replace the file. False, with
// errno set, when it cannot be; the burst then ends without a change.
bool StageProfileWrite(const std::string& path, const std::string& text);
// The file's text as this program's open burst leaves it; false when no
// burst is open on path.
bool PendingProfileText(const std::string& path, std::string& text);
// Ends the open burst, if any: its last text takes the file's place and the
// lock goes.
void CommitProfileWrites();

}   // namespace kwt::kernel
