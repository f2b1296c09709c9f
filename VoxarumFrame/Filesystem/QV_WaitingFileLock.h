#pragma once
// An exclusive advisory lock (flock) on a lock file, waited for and held while the object lives: it lets one
// process (or thread) at a time do a step that several starts may begin at once, such as making a file they all
// read. The holder removes the file as it lets go, so none is left beside the files it guards.
#include <string>

class QV_WaitingFileLock {
public:
    // Opens or creates the file and waits for the lock. Throws std::runtime_error when the file cannot be made or
    // locked.
    explicit QV_WaitingFileLock(std::string path);
    ~QV_WaitingFileLock();
    QV_WaitingFileLock(const QV_WaitingFileLock&) = delete;
    QV_WaitingFileLock& operator=(const QV_WaitingFileLock&) = delete;

private:
    std::string path;
    int descriptor = -1;
};
