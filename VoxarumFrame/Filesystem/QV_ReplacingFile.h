#pragma once
// Writes a file so that a crash, a full disk or a power loss never leaves it half written: the bytes go to a fresh
// file beside the target, which is synced to the device before it is renamed over the old one, and the folder is
// synced after the rename so that the new name survives too. Readers see the old file or the new one, never a mix.
//
// Every writer of the library renames under one advisory lock on the target's folder (flock on the folder itself,
// so no lock file is left beside the presets). A writer that keeps part of the old file names the version it read
// (requireUnchanged): the rename then happens only while that lock shows the same file, so no other instance's
// save in between is undone. A target that must be free (a "save as", a rename) is never replaced, even when
// another instance creates it between the caller's check and the rename.
#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "VoxarumFrame/Filesystem/QV_FileIdentity.h"

class QV_ReplacingFile {
public:
    enum class Target {
        Replace,     // whatever is there is replaced
        MustBeFree,  // the commit fails when anything has the target's name
    };

    // Creates the temporary file in the target's folder; isOpen() tells whether that worked.
    explicit QV_ReplacingFile(const boost::filesystem::path& target, Target kind = Target::Replace);
    QV_ReplacingFile(const QV_ReplacingFile&) = delete;
    QV_ReplacingFile& operator=(const QV_ReplacingFile&) = delete;
    // Without a successful commit the temporary file is removed and the target stays as it was.
    ~QV_ReplacingFile();

    bool isOpen() const { return file_ != nullptr; }
    // Returns the number of bytes taken (less than length once writing has failed).
    size_t write(const char* data, size_t length);
    // The commit replaces only this version of the target (what the caller read); another version there makes it
    // fail with targetChanged() true, and the caller reads again.
    void requireUnchanged(const QV_FileIdentity& read);
    // Syncs, renames over the target and syncs the folder. False (target untouched) when any write, the sync or the
    // rename failed, or the target is not what it must be; error() then says why.
    bool commit();
    const std::string& error() const { return error_; }
    bool targetChanged() const { return targetChanged_; }

    // Commits many files at once, each as commit() would: the syncs run side by side (a sync mostly waits for the
    // device, and the file system joins syncs that overlap), then each synced file is renamed over its target in
    // the order given, and each folder is synced once at the end. Null entries are skipped; afterwards error() of
    // each file tells how its commit went. Returns how many were committed.
    static size_t commitAll(std::span<QV_ReplacingFile* const> files);

    // Renames a file or folder onto a name that must be free, atomically: when anything has that name by the time
    // of the rename, nothing moves and false is returned with the reason in error (EEXIST for a taken name). Both
    // folders are synced after.
    static bool renameToFreeName(const boost::filesystem::path& from, const boost::filesystem::path& to,
                                 boost::system::error_code& error);

    // Whether a file name is one of the temporary names this library's writers give their files.
    static bool isTemporaryName(const std::string& fileName);

    // Tests only: sees each step of a commit on the file system just before it happens.
    struct Step {
        enum Kind { SyncFile, LockFolder, Rename, RenameToFreeName, SyncFolder };
        Kind kind;
        std::string path;    // the file synced or renamed, the folder locked or synced
        std::string target;  // where a rename goes
    };
    static void setObserverForTesting(std::function<void(const Step&)> observer);

private:
    // The first half of a commit: flush and sync. Touches only this file's own state.
    void syncToDevice();
    // The second half: rename over the target under the folder's lock. The folder is synced by the caller.
    bool replaceTarget();
    void discard();

    boost::filesystem::path target_;
    boost::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    Target kind_;
    bool checksIdentity_ = false;
    QV_FileIdentity expected_;
    bool failed_ = false;
    bool targetChanged_ = false;
    std::string error_;
};
