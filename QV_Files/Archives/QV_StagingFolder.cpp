#include "QV_Files/Archives/QV_StagingFolder.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <optional>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

namespace fs = boost::filesystem;

namespace {
constexpr const char* kStagingSuffix = ".unpack";

int syncStagingParent(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}
}  // namespace

QV_StagingFolder::QV_StagingFolder(const fs::path& destination) : destination_(destination) {
    const std::string name = destination.filename().string();
    root_ = destination.parent_path() / ("." + name + "." + fs::unique_path("%%%%-%%%%-%%%%").string() + kStagingSuffix);
    content_ = root_ / name;
    boost::system::error_code code;
    if (!fs::create_directory(root_, code) || code) {
        error_ = code ? code.message() : root_.string() + " exists already";
        root_.clear();
        return;
    }
    lock_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0 || !fs::create_directory(content_, code) || code) {
        error_ = code ? code.message() : std::strerror(errno);
        discard();
    }
}

QV_StagingFolder::~QV_StagingFolder() { discard(); }

bool QV_StagingFolder::commit(bool replace) {
    if (!isOpen()) return false;
    // One sync of the whole file system instead of one per file: an unpack writes many files, and a sync each
    // would cost most of its time.
    if (::syncfs(lock_) != 0) {
        error_ = std::string("the unpacked files could not be synced: ") + std::strerror(errno);
        return false;
    }
    const fs::path parent = destination_.has_parent_path() ? destination_.parent_path() : fs::path(".");
    boost::system::error_code code;
    const bool occupied = fs::exists(fs::symlink_status(destination_, code));
    if (occupied && replace) {
        if (!fs::is_directory(fs::symlink_status(destination_, code))) {
            error_ = destination_.string() + " is not a folder";
            return false;
        }
        if (::renameat2(AT_FDCWD, content_.c_str(), AT_FDCWD, destination_.c_str(), RENAME_EXCHANGE) != 0) {
            // Without an exchange the old folder steps aside first; a crash between the two renames leaves it in
            // the staging folder, whole.
            const fs::path aside = root_ / (destination_.filename().string() + ".old");
            fs::rename(destination_, aside, code);
            if (code) {
                error_ = code.message();
                return false;
            }
            fs::rename(content_, destination_, code);
            if (code) {
                error_ = code.message();
                fs::rename(aside, destination_, code);
                return false;
            }
            fs::rename(aside, content_, code);
        }
        // The staging name now holds the old set, under its own name for the trash.
        syncStagingParent(parent);
        if (!QV_FilesystemSupport::moveToTrash(content_, true)) {
            // Never thrown away for want of a trash: it stays beside the new one.
            boost::system::error_code ignored;
            if (!QV_ReplacingFile::renameToFreeName(content_, destination_.string() + " (replaced)", ignored))
                root_.clear();  // left where it is rather than removed with the staging folder
        }
    } else {
        if (!QV_ReplacingFile::renameToFreeName(content_, destination_, code)) {
            error_ = code.message();
            return false;
        }
    }
    if (const int failure = syncStagingParent(parent)) {
        error_ = std::string("the folder is in place, but its parent could not be synced: ") + std::strerror(failure);
        discard();
        return false;
    }
    discard();
    return true;
}

void QV_StagingFolder::discard() {
    if (!root_.empty()) {
        boost::system::error_code ignored;
        fs::remove_all(root_, ignored);
        root_.clear();
    }
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
}

bool QV_StagingFolder::isStagingName(const std::string& name) {
    constexpr size_t kTail = sizeof(".xxxx-xxxx-xxxx.unpack") - 1;
    if (name.size() <= kTail + 1 || name.front() != '.' || !name.ends_with(kStagingSuffix)) return false;
    const size_t at = name.size() - kTail;
    auto hex = [&](size_t from) {
        for (size_t k = from; k < from + 4; ++k)
            if (!std::isxdigit(static_cast<unsigned char>(name[k])) || std::isupper(static_cast<unsigned char>(name[k])))
                return false;
        return true;
    };
    return name[at] == '.' && hex(at + 1) && name[at + 5] == '-' && hex(at + 6) && name[at + 10] == '-' && hex(at + 11);
}
