/*
 * Writes new content to a temporary file beside the target and renames it over the target on
 * commit, so that a failed save leaves the old file in place. The calls run from write to one
 * commit, and a failed write makes later writes return 0 and commit give up. Destroying the object
 * without a commit drops the temporary file.
 */
#include "QV_Files/QV_ReplacingFile.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>

#include "Platform/Darwin/FileSync.h"

namespace fs = boost::filesystem;

QV_ReplacingFile::QV_ReplacingFile(const fs::path& target) : target_(target) {
    // A unique name keeps two processes that save at once from writing into one temporary file; "x" refuses a
    // name that exists already, links included.
    temporary_ = target_;
    temporary_ += "." + fs::unique_path("%%%%-%%%%-%%%%").string() + ".tmp";
    file_ = std::fopen(temporary_.c_str(), "wbx");
    if (!file_) error_ = std::strerror(errno);
}

QV_ReplacingFile::~QV_ReplacingFile() { discard(); }

size_t QV_ReplacingFile::write(const char* data, size_t length) {
    if (!file_ || failed_) return 0;
    size_t written = std::fwrite(data, 1, length, file_);
    if (written != length) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
    return written;
}

bool QV_ReplacingFile::commit() {
    if (!file_) return false;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (!failed_ && !Platform::Darwin::syncFile(file_)) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    // Closing can still report a write error; an earlier error text is kept.
    if (!closed && !failed_) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
    if (failed_) {
        discard();
        return false;
    }
    boost::system::error_code code;
    fs::rename(temporary_, target_, code);
    if (code) {
        error_ = code.message();
        discard();
        return false;
    }
    // With no name left, the destructor's discard has nothing to remove.
    temporary_.clear();
    return true;
}

void QV_ReplacingFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        boost::system::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
}
