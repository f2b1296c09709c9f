/*
 * Forwards SQLite's file-system calls to the VFS that was the default before, after giving an
 * armed SqliteFaultVfs the chance to answer a counted call with an error instead. The constructor
 * finds that base VFS and registers its own in front of it; vfsOpen then hands SQLite a FaultFile
 * whose method table leads to the file functions here, which pass their work to the base's file
 * record. The VFS functions find the base through pAppData, while the fault counter and the hooks
 * are reached through gInstalled. Connections opened through the object must be closed before it
 * is destroyed, since they keep pointing at its VFS.
 */
#include "tests/QV_Files/Sqlite/SqliteFaultVfs.h"

#include <cstring>

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace sqlite_fault_vfs {
namespace {

// Needed because SQLite passes the file functions a file and no VFS. It holds one object: a second
// constructor would replace it, and a destructor sets it to null.
SqliteFaultVfs* gInstalled = nullptr;

// Our file record comes first; the base VFS's record of szOsFile bytes follows it.
struct FaultFile {
    // Must stay the first member: SQLite hands back a sqlite3_file*, and realOf casts that same
    // address to FaultFile*.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

// Asking also counts the call, so a function asks once per operation. Zero (SQLITE_OK) means go on
// to the base.
int failure(bool isWrite) { return gInstalled ? gInstalled->fault(isWrite) : SQLITE_OK; }

int fileClose(sqlite3_file* file) { return realOf(file)->pMethods->xClose(realOf(file)); }
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    // Reads do not report a full disk, so SQLITE_FULL turns into the I/O error of this operation;
    // truncate, sync and file size do the same with their own codes.
    if (const int error = failure(false)) return error == SQLITE_FULL ? SQLITE_IOERR_READ : error;
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // SQLITE_FULL passes unchanged here, as a write is where a full disk is reported. Returning
    // before the base's xWrite means that an injected failure leaves no bytes behind, not even a
    // part of them.
    if (const int error = failure(true)) return error;
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int error = failure(true)) return error == SQLITE_FULL ? SQLITE_IOERR_TRUNCATE : error;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int fileSync(sqlite3_file* file, int flags) {
    if (const int error = failure(true)) return error == SQLITE_FULL ? SQLITE_IOERR_FSYNC : error;
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (const int error = failure(false)) return error == SQLITE_FULL ? SQLITE_IOERR_FSTAT : error;
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int fileLock(sqlite3_file* file, int level) {
    // While the hook blocks, the lock is not yet taken, so another connection can still get it
    // first.
    if (gInstalled && gInstalled->beforeLock) gInstalled->beforeLock(level);
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int fileUnlock(sqlite3_file* file, int level) { return realOf(file)->pMethods->xUnlock(realOf(file), level); }
int fileCheckLock(sqlite3_file* file, int* out) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}
int fileControl(sqlite3_file* file, int op, void* argument) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}
int fileSectorSize(sqlite3_file* file) { return realOf(file)->pMethods->xSectorSize(realOf(file)); }
int fileCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
// The shared-memory calls, which serve WAL mode, are forwarded without being counted, like locks
// and file control.
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) { realOf(file)->pMethods->xShmBarrier(realOf(file)); }
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}
// No memory mapping: every page goes through xRead, where faults are counted.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // Success with a null pointer is how xFetch declines a mapping without raising an error.
    return SQLITE_OK;
}
// Nothing was ever mapped, so there is nothing to release.
int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 tells SQLite that the table reaches as far as xFetch and xUnfetch. The entries are
// positional and must keep the order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {3,
                                     fileClose,
                                     fileRead,
                                     fileWrite,
                                     fileTruncate,
                                     fileSync,
                                     fileSize,
                                     fileLock,
                                     fileUnlock,
                                     fileCheckLock,
                                     fileControl,
                                     fileSectorSize,
                                     fileCharacteristics,
                                     fileShmMap,
                                     fileShmLock,
                                     fileShmBarrier,
                                     fileShmUnmap,
                                     fileFetch,
                                     fileUnfetch};

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<FaultFile*>(file);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Clearing it
    // first keeps an injected failure from closing a base file that was never opened.
    ours->base.pMethods = nullptr;
    // The base's record starts right behind ours, in the space that szOsFile reserves.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    if (const int error = failure(false)) return error == SQLITE_FULL ? SQLITE_CANTOPEN : SQLITE_CANTOPEN;
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    const int result = base->xOpen(base, name, ours->real, flags, outFlags);
    // Decided by the base's pMethods and not by result: a base that sets them on a failed open
    // expects xClose, which then reaches it through our table.
    if (ours->real->pMethods != nullptr) ours->base.pMethods = &kMethods;
    return result;
}
int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    // Counted as a write, so it can also fail when writesOnly is set.
    if (const int error = failure(true)) return error == SQLITE_FULL ? SQLITE_IOERR_DELETE : error;
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xDelete(base, name, syncDir);
}
int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xAccess(base, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xFullPathname(base, name, size, out);
}
int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xRandomness(base, size, out);
}
int vfsSleep(sqlite3_vfs* vfs, int microseconds) {
    // The hook comes before the real sleep, so a test hears of the wait while it still lies ahead.
    if (gInstalled && gInstalled->beforeSleep) gInstalled->beforeSleep();
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xSleep(base, microseconds);
}
int vfsCurrentTime(sqlite3_vfs* vfs, double* out) {
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xCurrentTime(base, out);
}
int vfsLastError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xGetLastError ? base->xGetLastError(base, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    sqlite3_vfs* base = static_cast<SqliteFaultVfs*>(vfs->pAppData)->base();
    return base->xCurrentTimeInt64(base, out);
}

}  // namespace
}  // namespace sqlite_fault_vfs

SqliteFaultVfs::SqliteFaultVfs() {
    // Must run before the registration below, or the lookup would find this VFS and its calls
    // would forward to themselves.
    base_ = sqlite3_vfs_find(nullptr);
    // Version 2 includes xCurrentTimeInt64 but not the system-call functions of version 3, which
    // stay null here.
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes per file, enough for both records: with a 16-byte FaultFile
    // and a base of 120, it is 136.
    vfs_.szOsFile = int(sizeof(sqlite_fault_vfs::FaultFile)) + base_->szOsFile;
    vfs_.mxPathname = base_->mxPathname;
    vfs_.zName = "voxarum-faults";
    vfs_.pAppData = this;
    vfs_.xOpen = sqlite_fault_vfs::vfsOpen;
    vfs_.xDelete = sqlite_fault_vfs::vfsDelete;
    vfs_.xAccess = sqlite_fault_vfs::vfsAccess;
    vfs_.xFullPathname = sqlite_fault_vfs::vfsFullPathname;
    vfs_.xRandomness = sqlite_fault_vfs::vfsRandomness;
    vfs_.xSleep = sqlite_fault_vfs::vfsSleep;
    vfs_.xCurrentTime = sqlite_fault_vfs::vfsCurrentTime;
    vfs_.xGetLastError = sqlite_fault_vfs::vfsLastError;
    vfs_.xCurrentTimeInt64 = sqlite_fault_vfs::vfsCurrentTimeInt64;
    sqlite_fault_vfs::gInstalled = this;
    sqlite3_vfs_register(&vfs_, 1);
}

SqliteFaultVfs::~SqliteFaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    // Unregistering the default leaves the choice of the next one to SQLite, so the base is made
    // the default again explicitly.
    sqlite3_vfs_register(base_, 1);
    sqlite_fault_vfs::gInstalled = nullptr;
}

void SqliteFaultVfs::arm(int failAt, int error, bool persistent, bool writesOnly) {
    failAt_ = failAt;
    error_ = error;
    persistent_ = persistent;
    writesOnly_ = writesOnly;
    calls_ = 0;
    fired_ = false;
    armed_ = true;
}

int SqliteFaultVfs::fault(bool isWrite) {
    if (!armed_ || (writesOnly_ && !isWrite)) return SQLITE_OK;
    ++calls_;
    // With failAt_ 3, calls 1 and 2 succeed and call 3 fails; call 4 succeeds again unless
    // persistent_ is set, when it and the later counted calls fail too. Under writesOnly_ reads
    // have already returned above, neither counted nor failed.
    if (calls_ == failAt_ || (persistent_ && fired_)) {
        fired_ = true;
        return error_;
    }
    return SQLITE_OK;
}
