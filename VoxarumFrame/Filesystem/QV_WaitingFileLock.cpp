#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {
std::runtime_error failure(const std::string& what, int error) {
    return std::runtime_error(what + ": " + std::strerror(error));
}
}  // namespace

QV_WaitingFileLock::QV_WaitingFileLock(std::string lockPath) : path(std::move(lockPath)) {
    for (;;) {
        // Close-on-exec: a program started meanwhile must not inherit, and so keep, the lock.
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) throw failure("could not open the lock file " + path, errno);
        int result;
        do {
            result = ::flock(descriptor, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        const int error = errno;
        struct stat held {};
        struct stat named {};
        if (result == 0 && ::fstat(descriptor, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return;
        ::close(descriptor);
        descriptor = -1;
        if (result != 0) throw failure("could not lock " + path, error);
        // The holder before us removed the file as it let go: the lock that counts is on the file now there.
    }
}

QV_WaitingFileLock::~QV_WaitingFileLock() {
    // Removed while still held, so that a waiter that then gets the old file sees it gone and locks the new one.
    ::unlink(path.c_str());
    ::close(descriptor);
}
