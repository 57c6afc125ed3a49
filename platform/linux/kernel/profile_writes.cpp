// Profile writes in bursts (profile.h): the open burst, its lock and its
// replacement made ready, and the commit that ends it.
#include "kernel/profile.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace kwt::kernel {

namespace {

// How long a burst waits for another program's burst on the same directory
// to end: far longer than any burst lasts (a few milliseconds), short enough
// that a program that hangs holding the lock cannot stop this one's exit.
constexpr int kMostLockWaitMilliseconds = 2000;

struct Burst {
    bool open = false;
    bool failed = false;     // a write could not be made ready: nothing is committed
    std::string path;
    std::string text;        // the file as the writes so far leave it
    int lockFd = -1;         // the locked directory
    std::unique_ptr<Replacement> replacement;   // text, ready to take the file's place
};

std::mutex guard;
Burst burst;

// The directory of the file, locked against the bursts of other programs.
// A directory that cannot be opened or locked (no read permission, a file
// system without locks) is written without the lock.
int LockDirectoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    for (int waited = 0;; waited += 5) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (waited >= kMostLockWaitMilliseconds) break;
        struct timespec pause = {0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    close(fd);
    return -1;
}

// Whether two names are one file: the same text, or the same name in the
// same directory however each spells the way there ("probe.ini",
// "./probe.ini", "/home/player/probe.ini").
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    auto split = [](const std::string& path, std::string* name) {
        const size_t slash = path.rfind('/');
        *name = slash == std::string::npos ? path : path.substr(slash + 1);
        return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    };
    std::string nameA, nameB;
    const std::string folderA = split(a, &nameA), folderB = split(b, &nameB);
    if (nameA != nameB || nameA.empty()) return false;
    struct stat one, other;
    return stat(folderA.c_str(), &one) == 0 && stat(folderB.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

bool BurstIsOn(const std::string& path)
{
    return burst.open && SameFile(burst.path, path);
}

void EndBurst()
{
    int error = errno;
    if (burst.open && !burst.failed && burst.replacement && burst.replacement->ready) {
        // A failed commit leaves the old file whole; the writes' results are
        // given already, as Win32's are when its held-back writes are lost.
        CommitReplacement(*burst.replacement);
    }
    burst.replacement.reset();
    if (burst.lockFd >= 0) close(burst.lockFd);   // the lock goes with it
    burst = Burst();
    errno = error;
}

}   // namespace

bool BeginProfileWrite(const std::string& path, std::string& text)
{
    std::lock_guard<std::mutex> hold(guard);
    if (BurstIsOn(path)) {
        text = burst.text;
        return true;
    }
    EndBurst();
    int lockFd = LockDirectoryOf(path);
    // Read under the lock: another program's burst has ended by now.
    bool exists = false;
    if (!ReadWholeFile(path, text, exists)) {
        int error = errno;
        if (lockFd >= 0) close(lockFd);
        errno = error;
        return false;
    }
    burst.open = true;
    burst.path = path;
    burst.text = text;
    burst.lockFd = lockFd;
    return true;
}

bool StageProfileWrite(const std::string& path, const std::string& text)
{
    std::lock_guard<std::mutex> hold(guard);
    if (!BurstIsOn(path)) {
        errno = EINVAL;
        return false;
    }
    auto replacement = std::make_unique<Replacement>();
    if (!PrepareReplacement(path, text, *replacement)) {
        int error = errno;
        burst.failed = true;
        burst.replacement.reset();
        errno = error;
        return false;
    }
    // A file rewritten where it is cannot wait for the others: the write
    // is not one replacement anyway, and its failure is known only here.
    if (replacement->inPlace && !CommitReplacement(*replacement)) {
        int error = errno;
        burst.failed = true;
        burst.replacement.reset();
        errno = error;
        return false;
    }
    burst.replacement = replacement->inPlace ? nullptr : std::move(replacement);
    burst.text = text;
    return true;
}

bool PendingProfileText(const std::string& path, std::string& text)
{
    std::lock_guard<std::mutex> hold(guard);
    if (!BurstIsOn(path)) return false;
    text = burst.text;
    return true;
}

void CommitProfileWrites()
{
    std::lock_guard<std::mutex> hold(guard);
    if (burst.open) EndBurst();
}

}   // namespace kwt::kernel
