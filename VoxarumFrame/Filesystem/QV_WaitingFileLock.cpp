#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kUsualBound{15000};
std::atomic<int64_t> gBoundForTesting{-1};

std::runtime_error failure(const std::string& what, int error) {
    return std::runtime_error(what + ": " + std::strerror(error));
}

}  // namespace

std::chrono::milliseconds QV_LockWait::bound() {
    const int64_t testing = gBoundForTesting.load(std::memory_order_relaxed);
    return testing < 0 ? kUsualBound : std::chrono::milliseconds(testing);
}

void QV_LockWait::setBoundForTesting(std::chrono::milliseconds bound) {
    gBoundForTesting.store(int64_t(bound.count()), std::memory_order_relaxed);
}

QV_WaitingFileLock::QV_WaitingFileLock(std::string lockPath, std::chrono::milliseconds bound, Kind kind_)
    : path(std::move(lockPath)), kind(kind_) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::max(bound, std::chrono::milliseconds(0));
    const int operation = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    // flock cannot wait with a time-out: it is tried without waiting, and again after a pause that grows to 50 ms.
    std::chrono::milliseconds pause(1);
    auto waitOrGiveUp = [&] {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            ::close(descriptor);
            descriptor = -1;
            throw QV_LockBusy(path + " is held by another process that has not let go of it");
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    };
    for (;;) {
        // Close-on-exec: a program started meanwhile must not inherit, and so keep, the lock.
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) throw failure("could not open the lock file " + path, errno);
        while (::flock(descriptor, operation) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK) {
                ::close(descriptor);
                descriptor = -1;
                throw failure("could not lock " + path, error);
            }
            waitOrGiveUp();
        }
        if (namesHeldFile()) return;
        // The holder before us removed the file as it let go: the lock that counts is on the file now there.
        ::close(descriptor);
        descriptor = -1;
    }
}

QV_WaitingFileLock::~QV_WaitingFileLock() {
    if (descriptor < 0) return;
    // The last holder removes the file: a shared holder that cannot have the lock alone at once leaves it to the
    // others. Removed while still held, so that a waiter that then gets the old file sees it gone and locks the new
    // one.
    if ((kind == Kind::Exclusive || ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) && namesHeldFile())
        ::unlink(path.c_str());
    ::close(descriptor);
}

bool QV_WaitingFileLock::namesHeldFile() const {
    struct stat held {};
    struct stat named {};
    return ::fstat(descriptor, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}
