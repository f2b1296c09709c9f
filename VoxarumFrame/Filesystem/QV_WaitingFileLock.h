#pragma once
// An advisory lock (flock) on a lock file, waited for within a bound and held while the object lives. Exclusive: one
// process (or thread) at a time does a step that several starts may begin at once, such as making a file they all
// read. Shared: any number of holders say together that they use what the lock guards, and an exclusive holder
// knows that none does. The last holder removes the file as it lets go, so none is left beside the files it guards.
//
// The wait is bounded: the holder may be stopped (a host suspended from its terminal, a debugger) or hang (a stalled
// disk), and a start that waited for it without end would hang its host with it.
#include <chrono>
#include <stdexcept>
#include <string>

// The lock was still held by another when the bound ran out.
class QV_LockBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace QV_LockWait {
// How long a start waits for another process that holds what it needs (a lock file, a database file it writes):
// far longer than any such step takes on a loaded machine, and short of a host that seems hung.
std::chrono::milliseconds bound();
// Tests whose other process is stopped shorten it; a negative bound gives back the usual one.
void setBoundForTesting(std::chrono::milliseconds bound);
}  // namespace QV_LockWait

class QV_WaitingFileLock {
public:
    enum class Kind { Exclusive, Shared };

    // Opens or creates the file and waits for the lock, at most `bound` (0: tried once). Throws QV_LockBusy when it
    // is still held by another then, std::runtime_error when the file cannot be made or locked.
    explicit QV_WaitingFileLock(std::string path, std::chrono::milliseconds bound = QV_LockWait::bound(),
                                Kind kind = Kind::Exclusive);
    ~QV_WaitingFileLock();
    QV_WaitingFileLock(const QV_WaitingFileLock&) = delete;
    QV_WaitingFileLock& operator=(const QV_WaitingFileLock&) = delete;

private:
    // Whether the path still leads to the file this object holds open.
    bool namesHeldFile() const;

    std::string path;
    Kind kind;
    int descriptor = -1;
};
