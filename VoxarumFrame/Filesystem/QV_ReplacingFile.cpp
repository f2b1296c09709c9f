#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "Platform/Darwin/FileSync.h"
#include "Platform/Darwin/TemporaryFile.h"

namespace fs = boost::filesystem;

namespace {
// Enough overlapping syncs for the file system to join them; more only adds threads.
constexpr size_t kSyncThreads = 16;

std::atomic<bool> stepObserved{false};

// Recursive: an observer may write files itself (another instance's save at that moment).
std::recursive_mutex& stepObserverLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::function<void(const QV_ReplacingFile::Step&)>& stepObserver() {
    static std::function<void(const QV_ReplacingFile::Step&)> function;
    return function;
}

void notifyStep(QV_ReplacingFile::Step::Kind kind, const fs::path& path, const fs::path& target = {}) {
    if (!stepObserved) return;
    std::lock_guard<std::recursive_mutex> lock(stepObserverLock());
    if (stepObserver()) stepObserver()({kind, path.string(), target.string()});
}

fs::path folderOfPath(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The advisory lock every writer of the library holds while it checks and renames onto a name in the folder.
// Held for a rename only, never while data is written or synced, so waiting for it is short.
class FolderWriteLock {
public:
    explicit FolderWriteLock(const fs::path& folder) {
        notifyStep(QV_ReplacingFile::Step::LockFolder, folder);
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        // A file system without flock still renames atomically; only the exclusion between writers is lost there.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;
    ~FolderWriteLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

// Zero, or the errno of the failed step. A folder that cannot be read cannot be synced either, and is let be.
int syncFolderAt(const fs::path& folder) {
    notifyStep(QV_ReplacingFile::Step::SyncFolder, folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES ? 0 : errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

}  // namespace

QV_ReplacingFile::QV_ReplacingFile(const fs::path& target, Target kind) : target_(target), kind_(kind) {
    // A unique name keeps two processes that save at once from writing into one temporary file. Its lock says "a
    // writer is alive": a cleaner removes only temporary files nobody holds. It is held until the file has its
    // final name.
    Platform::Darwin::TemporaryFile made = Platform::Darwin::createTemporaryBeside(target_.string(), 0666);
    if (made.descriptor < 0) {
        error_ = made.error == EAGAIN ? "the temporary file was removed while it was being created"
                                      : std::strerror(made.error);
        return;
    }
    file_ = ::fdopen(made.descriptor, "wb");
    if (!file_) {
        error_ = std::strerror(errno);
        ::unlink(made.path.c_str());
        ::close(made.descriptor);
        return;
    }
    temporary_ = made.path;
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

void QV_ReplacingFile::requireUnchanged(const QV_FileIdentity& read) {
    checksIdentity_ = true;
    expected_ = read;
}

bool QV_ReplacingFile::commit() {
    syncToDevice();
    if (!replaceTarget()) return false;
    if (const int failure = syncFolderAt(folderOfPath(target_))) {
        error_ = std::string("the file is in place, but its folder could not be synced: ") + std::strerror(failure);
        return false;
    }
    return true;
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
    std::vector<QV_ReplacingFile*> renamed;
    std::set<fs::path> folders;
    for (QV_ReplacingFile* file : files) {
        if (file && file->replaceTarget()) {
            renamed.push_back(file);
            folders.insert(folderOfPath(file->target_));
        }
    }
    size_t committed = renamed.size();
    for (const fs::path& folder : folders) {
        if (const int failure = syncFolderAt(folder)) {
            for (QV_ReplacingFile* file : renamed) {
                if (folderOfPath(file->target_) != folder) continue;
                file->error_ = std::string("the file is in place, but its folder could not be synced: ") +
                               std::strerror(failure);
                --committed;
            }
        }
    }
    return committed;
}

void QV_ReplacingFile::syncToDevice() {
    if (!file_ || failed_) return;
    notifyStep(Step::SyncFile, temporary_);
    if (!Platform::Darwin::syncFile(file_)) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
}

bool QV_ReplacingFile::replaceTarget() {
    if (!file_ || failed_) {
        discard();
        return false;
    }
    const fs::path folder = folderOfPath(target_);
    const std::string temporaryName = temporary_.filename().string();
    const std::string targetName = target_.filename().string();
    int failure = 0;
    {
        FolderWriteLock lock(folder);
        // A folder that may be written but not read cannot be locked nor synced; the rename works there as before.
        const int at = lock.fd() >= 0 ? lock.fd() : AT_FDCWD;
        const std::string from = lock.fd() >= 0 ? temporaryName : temporary_.string();
        const std::string to = lock.fd() >= 0 ? targetName : target_.string();
        if (lock.fd() < 0 && lock.error() != EACCES) {
            failure = lock.error();
        } else if (checksIdentity_ && QV_FileIdentity::of(at, to.c_str()) != expected_) {
            targetChanged_ = true;
            error_ = target_.string() + " was changed by another writer since it was read";
            discard();
            return false;
        } else if (kind_ == Target::MustBeFree) {
            notifyStep(Step::RenameToFreeName, temporary_, target_);
            failure = Platform::Darwin::renameToFreeName(at, from.c_str(), at, to.c_str());
        } else {
            notifyStep(Step::Rename, temporary_, target_);
            failure = ::renameat(at, from.c_str(), at, to.c_str()) == 0 ? 0 : errno;
        }
    }
    if (failure) {
        error_ = failure == EEXIST ? target_.string() + " exists already" : std::strerror(failure);
        discard();
        return false;
    }
    temporary_.clear();
    // The data was synced before the rename; closing now only lets go of the writer's lock.
    std::fclose(file_);
    file_ = nullptr;
    return true;
}

void QV_ReplacingFile::discard() {
    if (!temporary_.empty()) {
        // Removed while still locked, so no cleaner takes it for a dead writer's file in between.
        boost::system::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool QV_ReplacingFile::renameToFreeName(const fs::path& from, const fs::path& to, boost::system::error_code& error) {
    const fs::path fromFolder = folderOfPath(from);
    const fs::path toFolder = folderOfPath(to);
    int failure = 0;
    {
        FolderWriteLock lock(toFolder);
        if (lock.fd() < 0 && lock.error() != EACCES) {
            failure = lock.error();
        } else {
            notifyStep(Step::RenameToFreeName, from, to);
            failure = lock.fd() >= 0
                          ? Platform::Darwin::renameToFreeName(AT_FDCWD, from.c_str(), lock.fd(), to.filename().c_str())
                          : Platform::Darwin::renameToFreeName(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
        }
    }
    if (failure) {
        error.assign(failure, boost::system::system_category());
        return false;
    }
    error.clear();
    // The rename has happened and callers follow it (the library's rows); a folder that cannot be synced only
    // costs the rename's durability, which the next sync of that folder brings.
    syncFolderAt(toFolder);
    if (fromFolder != toFolder) syncFolderAt(fromFolder);
    return true;
}

bool QV_ReplacingFile::isTemporaryName(const std::string& name) { return Platform::Darwin::isTemporaryName(name); }

void QV_ReplacingFile::setObserverForTesting(std::function<void(const Step&)> function) {
    std::lock_guard<std::recursive_mutex> lock(stepObserverLock());
    stepObserver() = std::move(function);
    stepObserved = bool(stepObserver());
}
