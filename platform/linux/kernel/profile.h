// Private profile files, the layer's side: the parsed form of a file and the
// atomic replacement of a file's contents, shared by the profile functions and
// their tests.
//
// A profile file is kept as its lines, each with its own line ending, so that
// everything a write does not touch is written back byte for byte. A file is
// replaced through a temporary file in the same directory that is flushed to
// disk and renamed over the old one: readers see either the old file or the
// new one, never a mixture, and a failed write leaves the old file as it was.
// The temporary file has no name until it is whole, so a kill leaves nothing.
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

}   // namespace kwt::kernel
