#pragma once
// A VFS over the default one that fails one of its calls on purpose, as SQLite's own fault loops do: the n-th
// counted call (open, read, write, truncate, sync, file size, delete) after arming returns the chosen error
// (SQLITE_IOERR_* or SQLITE_FULL), and, when persistent, every one after it too. A hook before each file lock lets
// a test hold a connection at a lock, one before each sleep tells it that a connection waits for another's lock.
// Installed as the default VFS for the object's life, so connections opened meanwhile go through it.
#include <sqlite3.h>

class SqliteFaultVfs {
public:
    SqliteFaultVfs();
    ~SqliteFaultVfs();
    SqliteFaultVfs(const SqliteFaultVfs&) = delete;
    SqliteFaultVfs& operator=(const SqliteFaultVfs&) = delete;

    // Counting starts anew; writesOnly counts only writes, truncates and syncs (where a full disk shows).
    void arm(int failAt, int error, bool persistent, bool writesOnly);
    void disarm() { armed_ = false; }
    bool fired() const { return fired_; }
    int calls() const { return calls_; }

    // Called with the level asked for before every file lock, in the calling thread (null: none).
    void (*beforeLock)(int level) = nullptr;
    // Called before a connection sleeps, as it does while it waits for another connection's lock.
    void (*beforeSleep)() = nullptr;

    // Used by the VFS's functions.
    int fault(bool isWrite);
    sqlite3_vfs* base() const { return base_; }

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_ = nullptr;
    bool armed_ = false;
    bool persistent_ = false;
    bool writesOnly_ = false;
    bool fired_ = false;
    int failAt_ = 0;
    int calls_ = 0;
    int error_ = SQLITE_IOERR;
};
