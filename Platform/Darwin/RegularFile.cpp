/*
 * Opens a path for reading, then inspects the resulting descriptor and keeps it only if it is a
 * regular file. The outcome lies in three fields: a descriptor of 0 or more, an error number, or
 * the type of the thing refused. Ownership of the descriptor moves by move, release or
 * releaseAsStream, each of which leaves -1 behind so that it is not closed twice.
 */
#include "Platform/Darwin/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Platform::Darwin {

RegularFile::RegularFile(const char* path) : path_(path ? path : "") {
    if (!path || !*path) {
        error_ = ENOENT;
        return;
    }
    // Non-blocking, or a named pipe without a writer would keep the open waiting. The flag stays: a regular file's
    // reads and maps do not heed it, and clearing it would cost every opened file two calls more.
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Saved before the close, which may change errno.
        error_ = errno;
        ::close(fd);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        refusedType_ = status.st_mode & S_IFMT;
        ::close(fd);
        return;
    }
    descriptor_ = fd;
    size_ = uint64_t(status.st_size);
    permissions_ = status.st_mode & 07777;
}

RegularFile::~RegularFile() { close(); }

// The source gives up its descriptor, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      error_(other.error_),
      refusedType_(other.refusedType_),
      size_(other.size_),
      permissions_(other.permissions_),
      path_(std::move(other.path_)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, or its descriptor would leak when overwritten.
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        error_ = other.error_;
        refusedType_ = other.refusedType_;
        size_ = other.size_;
        permissions_ = other.permissions_;
        path_ = std::move(other.path_);
    }
    return *this;
}

void RegularFile::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

const char* kindOfFile(mode_t mode) {
    switch (mode & S_IFMT) {
        // Zero is what refusedType_ holds when nothing was refused.
        case 0:
        case S_IFREG: return "";
        case S_IFIFO: return "a named pipe";
        case S_IFDIR: return "a folder";
        case S_IFCHR:
        case S_IFBLK: return "a device";
        case S_IFSOCK: return "a socket";
        default: return "an unknown kind of file";
    }
}

const char* RegularFile::refusedKind() const { return kindOfFile(refusedType_); }

std::string RegularFile::errorText() const {
    if (isNotRegular()) return std::string("not a regular file (") + refusedKind() + ")";
    if (error_ != 0) return std::strerror(error_);
    return {};
}

int RegularFile::release() { return std::exchange(descriptor_, -1); }

std::FILE* RegularFile::releaseAsStream() {
    if (descriptor_ < 0) return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // and is closed here.
    std::FILE* stream = ::fdopen(descriptor_, "rb");
    if (!stream) {
        error_ = errno;
        close();
        return nullptr;
    }
    descriptor_ = -1;
    return stream;
}

std::string RegularFile::openedPath() const {
    if (descriptor_ < 0) return path_;
    const std::string opened = "/proc/self/fd/" + std::to_string(descriptor_);
    // The /proc name is used only if it leads to the very file held. Device and inode are both
    // compared, since inode numbers are unique only within one file system.
    struct stat viaProc {}, held {};
    // Without /proc (a bare container) the name is the path itself, which held a regular file a moment ago.
    if (::stat(opened.c_str(), &viaProc) != 0 || ::fstat(descriptor_, &held) != 0 || viaProc.st_ino != held.st_ino ||
        viaProc.st_dev != held.st_dev)
        return path_;
    return opened;
}

}  // namespace Platform::Darwin
