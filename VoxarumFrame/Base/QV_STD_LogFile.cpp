#include "VoxarumFrame/Base/QV_STD_LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace QV_STD::logging {
namespace {

// Opens without waiting (a named pipe at the path would wait for a reader), never through a link (one at the log's
// name would carry the log, or the emptying of a fresh one, to whatever it points at), and keeps only a regular file.
int openRegularForWriting(const char* path, int extraFlags) {
    int fd;
    do {
        fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | extraFlags,
                    0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool LogFile::openAppending(const char* path, uint64_t limit) { return open(path, limit, 0); }

bool LogFile::openAfresh(const char* path) { return open(path, 0, O_TRUNC); }

bool LogFile::open(const char* path, uint64_t limit, int extraFlags) {
    std::lock_guard<std::mutex> guard(lock_);
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    // A name the buffer cannot hold whole (with ".1" added) is no name to rotate under.
    if (!path || std::strlen(path) + 3 > sizeof path_) return false;
    std::strcpy(path_, path);
    limit_ = limit;
    full_ = false;
    descriptor_ = openRegularForWriting(path_, extraFlags);
    return descriptor_ >= 0;
}

void LogFile::close() {
    std::lock_guard<std::mutex> guard(lock_);
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    path_[0] = 0;
}

void LogFile::write(const char* piece, size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!path_[0] || full_) return;
    // A file that could not be opened again after a rotation is tried once more for each piece.
    if (descriptor_ < 0) descriptor_ = openRegularForWriting(path_, 0);
    if (descriptor_ < 0) return;
    for (size_t written = 0; written < length;) {
        const ssize_t result = ::write(descriptor_, piece + written, length - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) break;  // a full disk loses the piece, never the program
        written += size_t(result);
    }
    if (limit_ == 0) return;
    struct stat status {};
    // The size of the file as it is: other processes may append to it too.
    if (::fstat(descriptor_, &status) == 0 && uint64_t(status.st_size) >= limit_) rotate();
}

void LogFile::rotate() {
    struct stat held {}, named {};
    const bool heldKnown = ::fstat(descriptor_, &held) == 0;
    // Another process may have renamed the file already; then the name stands for its new file, which stays.
    if (heldKnown && ::lstat(path_, &named) == 0 && sameFile(held, named)) {
        // Room for the name and its ".1": a name that fills the whole path buffer still gets its older file.
        char older[sizeof path_ + 2];
        std::snprintf(older, sizeof older, "%s.1", path_);
        if (std::rename(path_, older) != 0) {
            startAfresh(older, errno);
            return;
        }
    }
    ::close(descriptor_);
    descriptor_ = openRegularForWriting(path_, 0);
}

void LogFile::startAfresh(const char* older, int renameError) {
    // Where the older file cannot be made (a folder of its name, a folder the user may not write), the log keeps its
    // bound by starting afresh in place, and says why; one that cannot even be emptied stops growing here.
    if (::ftruncate(descriptor_, 0) != 0) {
        ::close(descriptor_);
        descriptor_ = -1;
        full_ = true;
        return;
    }
    const char* slash = std::strrchr(older, '/');
    char reason[128];
    char note[512];
    const int length =
        std::snprintf(note, sizeof note, "NOTE: the log could not be renamed to %s (%s); it starts afresh.\n",
                      slash ? slash + 1 : older, strerror_r(renameError, reason, sizeof reason));
    if (length > 0) {
        // A note that cannot be written is lost like any other piece.
        [[maybe_unused]] const ssize_t written =
            ::write(descriptor_, note, std::min(size_t(length), sizeof note - 1));
    }
}

}  // namespace QV_STD::logging
