#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "Platform/Darwin/FileSync.h"

namespace fs = boost::filesystem;

namespace {
// Enough overlapping syncs for the file system to join them; more only adds threads.
constexpr size_t kSyncThreads = 16;
}  // namespace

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
    syncToDevice();
    return replaceTarget();
}

size_t QV_ReplacingFile::commitAll(std::span<QV_ReplacingFile* const> files) {
    std::atomic<size_t> next{0};
    auto syncRest = [&] {
        for (size_t at = next++; at < files.size(); at = next++)
            if (files[at]) files[at]->syncToDevice();
    };
    {
        std::vector<std::jthread> helpers;
        const size_t count = std::min<size_t>(kSyncThreads, files.size());
        try {
            for (size_t k = 1; k < count; ++k) helpers.emplace_back(syncRest);
        } catch (const std::system_error&) {
            // No more threads to be had: the ones running and this one sync the rest.
        }
        syncRest();
    }
    size_t committed = 0;
    for (QV_ReplacingFile* file : files)
        if (file) committed += file->replaceTarget();
    return committed;
}

void QV_ReplacingFile::syncToDevice() {
    if (!file_ || failed_) return;
    if (!Platform::Darwin::syncFile(file_)) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
}

bool QV_ReplacingFile::replaceTarget() {
    if (!file_) return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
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
