#pragma once
// An advisory lock file that keeps two plug-in instances (in one process or several) from working on the
// same preset database at once. The lock is held while the descriptor is open.
#include <string>

class QV_FileLock {
public:
    explicit QV_FileLock(std::string path) : path(std::move(path)) {}
    QV_FileLock(const QV_FileLock&) = delete;
    QV_FileLock& operator=(const QV_FileLock&) = delete;
    virtual ~QV_FileLock();

    // Opens or creates the file and takes an exclusive lock without waiting; true when this call took it.
    bool tryLock();
    bool isLocked() const { return fd >= 0; }
    // Releases the lock, closes the file and deletes it; nothing when the lock is not held.
    void unlock();

private:
    std::string path;
    int fd = -1;
};
