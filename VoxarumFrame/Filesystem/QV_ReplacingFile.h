#pragma once
// Writes a file so that a crash or a full disk never leaves it half written: the bytes go to a fresh file beside
// the target, and only a complete, synced file is renamed over the old one. Readers see the old file or the new
// one, never a mix.
#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

class QV_ReplacingFile {
public:
    // Creates the temporary file in the target's folder; isOpen() tells whether that worked.
    explicit QV_ReplacingFile(const boost::filesystem::path& target);
    QV_ReplacingFile(const QV_ReplacingFile&) = delete;
    QV_ReplacingFile& operator=(const QV_ReplacingFile&) = delete;
    // Without a successful commit the temporary file is removed and the target stays as it was.
    ~QV_ReplacingFile();

    bool isOpen() const { return file_ != nullptr; }
    // Returns the number of bytes taken (less than length once writing has failed).
    size_t write(const char* data, size_t length);
    // Syncs, closes and renames over the target. False (target untouched) when any write, the sync or the rename
    // failed; error() then says why.
    bool commit();
    const std::string& error() const { return error_; }

    // Commits many files at once, each as commit() would: the syncs run side by side (a sync mostly waits for the
    // device, and the file system joins syncs that overlap), then each synced file is renamed over its target in
    // the order given. Null entries are skipped; afterwards error() of each file tells how its commit went.
    // Returns how many were committed.
    static size_t commitAll(std::span<QV_ReplacingFile* const> files);

private:
    // The first half of a commit: flush and sync. Touches only this file's own state.
    void syncToDevice();
    // The second half: close and rename over the target.
    bool replaceTarget();
    void discard();

    boost::filesystem::path target_;
    boost::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string error_;
};
