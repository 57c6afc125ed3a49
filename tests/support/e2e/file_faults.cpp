// A fault injector for the end-to-end tests, loaded into a real program with
// LD_PRELOAD: it watches what the program changes in one directory and stops
// it there, as a kill or a full disk would, at a chosen moment.
//
//   KWT_FAULT_DIR        the directory watched (absolute, no trailing slash)
//   KWT_FAULT_KILL_AT    N: the program is killed (SIGKILL) just before its
//                        Nth change to the directory
//   KWT_FAULT_FULL_FROM  N: from the Nth write of file data in the directory
//                        on, every write fails with ENOSPC and writes nothing
//   KWT_FAULT_LOG        a file outside the directory that gets one line per
//                        change ("3 rename"), so a test learns how many there
//                        are
//
// Changes are: opening a file there to write or create it (O_TMPFILE too),
// writing, truncating or allocating a file there, and linking, renaming or
// removing a name there. Reads, fsync and close are not changes.

#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

extern "C" {

static const char* watched;
static size_t watchedLength;
static long killAt;
static long fullFrom;
static long changes;
static long dataWrites;
static int logFd = -1;

#define REAL(name) (reinterpret_cast<decltype(&::name)>(dlsym(RTLD_NEXT, #name)))

__attribute__((constructor)) static void Setup()
{
    watched = getenv("KWT_FAULT_DIR");
    watchedLength = watched ? strlen(watched) : 0;
    const char* kill = getenv("KWT_FAULT_KILL_AT");
    const char* full = getenv("KWT_FAULT_FULL_FROM");
    killAt = kill ? atol(kill) : 0;
    fullFrom = full ? atol(full) : 0;
    const char* log = getenv("KWT_FAULT_LOG");
    if (log) logFd = REAL(open)(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static int InWatched(const char* path)
{
    if (!watchedLength || !path) return 0;
    if (strncmp(path, watched, watchedLength) != 0) return 0;
    return path[watchedLength] == '/' || path[watchedLength] == '\0';
}

/* The absolute form of a path given relative to dirfd, good enough to tell
 * whether it lies in the watched directory. */
static int PathInWatched(int dirfd, const char* path)
{
    if (!path) return 0;
    if (path[0] == '/') return InWatched(path);
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base)) return 0;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        ssize_t length = readlink(link, base, sizeof base - 1);
        if (length < 0) return 0;
        base[length] = '\0';
    }
    return InWatched(base);
}

static int FdInWatched(int fd)
{
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) return 0;
    target[length] = '\0';
    return InWatched(target);
}

static void Note(const char* what)
{
    ++changes;
    if (logFd >= 0) {
        char line[96];
        int length = snprintf(line, sizeof line, "%ld %s\n", changes, what);
        ssize_t ignored = REAL(write)(logFd, line, size_t(length));
        (void)ignored;
    }
    if (killAt > 0 && changes == killAt) raise(SIGKILL);
}

/* A change that writes data: answers whether the disk is full for it. */
static int FullFor(const char* what)
{
    Note(what);
    ++dataWrites;
    if (fullFrom > 0 && dataWrites >= fullFrom) {
        errno = ENOSPC;
        return 1;
    }
    return 0;
}

static int OpensToChange(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ||
           (flags & O_TRUNC);
}

static mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (OpensToChange(flags) && PathInWatched(dirfd, path)) Note("open");
    return REAL(openat)(dirfd, path, flags, mode);
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (OpensToChange(flags) && PathInWatched(AT_FDCWD, path)) Note("open");
    return REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return open(path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return openat(dirfd, path, flags, mode);
}

int __open_2(const char* path, int flags)
{
    return open(path, flags);
}
int __open64_2(const char* path, int flags)
{
    return open(path, flags);
}
int __openat_2(int dirfd, const char* path, int flags)
{
    return openat(dirfd, path, flags);
}
int __openat64_2(int dirfd, const char* path, int flags)
{
    return openat(dirfd, path, flags);
}

ssize_t write(int fd, const void* data, size_t size)
{
    if (FdInWatched(fd) && FullFor("write")) return -1;
    return REAL(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    if (FdInWatched(fd) && FullFor("pwrite")) return -1;
    return REAL(pwrite)(fd, data, size, offset);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset)
{
    return pwrite(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (FdInWatched(fd) && FullFor("writev")) return -1;
    return REAL(writev)(fd, parts, count);
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    if (FdInWatched(fd) && FullFor("pwritev")) return -1;
    return REAL(pwritev)(fd, parts, count, offset);
}
ssize_t pwritev64(int fd, const struct iovec* parts, int count, off_t offset)
{
    return pwritev(fd, parts, count, offset);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    if (FdInWatched(fd) && FullFor("fallocate")) return -1;
    return REAL(fallocate)(fd, mode, offset, length);
}
int fallocate64(int fd, int mode, off_t offset, off_t length)
{
    return fallocate(fd, mode, offset, length);
}

int ftruncate(int fd, off_t length)
{
    if (FdInWatched(fd)) {
        struct stat info;
        /* Growing a file needs space; cutting it does not. */
        if (fstat(fd, &info) == 0 && length > info.st_size) {
            if (FullFor("ftruncate")) return -1;
        } else {
            Note("ftruncate");
        }
    }
    return REAL(ftruncate)(fd, length);
}
int ftruncate64(int fd, off_t length)
{
    return ftruncate(fd, length);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    if (PathInWatched(fromDir, from) || PathInWatched(toDir, to)) Note("rename");
    return REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    if (PathInWatched(fromDir, from) || PathInWatched(toDir, to)) Note("rename");
    return REAL(renameat)(fromDir, from, toDir, to);
}

int rename(const char* from, const char* to)
{
    if (PathInWatched(AT_FDCWD, from) || PathInWatched(AT_FDCWD, to)) Note("rename");
    return REAL(rename)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    if (PathInWatched(toDir, to)) Note("link");
    return REAL(linkat)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    if (PathInWatched(AT_FDCWD, to)) Note("link");
    return REAL(link)(from, to);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    if (PathInWatched(dirfd, path)) Note("unlink");
    return REAL(unlinkat)(dirfd, path, flags);
}

int unlink(const char* path)
{
    if (PathInWatched(AT_FDCWD, path)) Note("unlink");
    return REAL(unlink)(path);
}

}  // extern "C"
