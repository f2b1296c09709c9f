#include "VoxarumFrame/Filesystem/QV_FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

QV_FileLock::~QV_FileLock() { unlock(); }

namespace {
// A holder deletes the file when it lets go, and another instance may create a new one at once: a lock won on the
// deleted file is worth nothing, so the attempt starts again on whatever file now carries the name.
constexpr int kLockAttempts = 4;
}  // namespace

bool QV_FileLock::tryLock() {
    if (fd >= 0) return false;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // Close-on-exec: a program started from the plug-in must not inherit, and so keep, the lock.
        int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC, 0644);
        if (descriptor < 0) return false;
        if (::chmod(path.c_str(), 0644) != 0)
            std::fprintf(stderr, "could not set privileges to file %s error %d\n", path.c_str(), errno);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            return false;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(descriptor, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
            locked.st_dev == named.st_dev) {
            fd = descriptor;
            return true;
        }
        ::close(descriptor);
    }
    return false;
}

void QV_FileLock::unlock() {
    if (fd < 0) return;
    // Deleting before letting go means whoever locks the old file next sees it gone and refuses it.
    ::unlink(path.c_str());
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}
