#include "Platform/Darwin/FileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "Platform/Darwin/RegularFile.h"
#include "Platform/Darwin/TemporaryFile.h"

namespace Platform::Darwin {
namespace {

constexpr size_t kKernelChunk = size_t(1) << 30;
constexpr size_t kBufferSize = size_t(128) << 10;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

int failed(std::string* failure, int error, const std::string& step) {
    if (failure) *failure = step + ": " + std::strerror(error);
    return error;
}

// What copy_file_range answers when it cannot copy between these two files (they lie on two file systems, or the
// file system has no such copy); reads and writes then go on from where it stopped.
bool refusesKernelCopy(int error) {
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

bool writeAll(int to, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(to, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        length -= size_t(n);
    }
    return true;
}

// Zero, or the error number with the step that failed.
int copyBytes(int from, int to, const std::string& source, const std::string& temporary, std::string* failure) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, kKernelChunk, 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !refusesKernelCopy(errno))
            return failed(failure, errno, "copying " + quoted(source) + " to " + quoted(temporary));
        // Refused, or at what the kernel takes for the end: a file whose size tells nothing (as on some file
        // systems) is read to its real end below, where one read of nothing costs little.
        break;
    }
    const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    for (;;) {
        const ssize_t got = ::read(from, buffer.get(), kBufferSize);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(failure, errno, "reading " + quoted(source));
        if (got == 0) return 0;
        if (!writeAll(to, buffer.get(), size_t(got))) return failed(failure, errno, "writing " + quoted(temporary));
    }
}

}  // namespace

int copyFile(const std::string& source, const std::string& target, CopyTarget kind, std::string* failure) {
    const RegularFile from(source);
    if (from.isNotRegular()) {
        if (failure) *failure = quoted(source) + " is " + from.errorText();
        return EINVAL;
    }
    if (!from.isOpen()) return failed(failure, from.error(), "opening " + quoted(source));

    TemporaryFile copy = createTemporaryBeside(target, from.permissions() & 0777);
    if (copy.descriptor < 0) return failed(failure, copy.error, "creating a file beside " + quoted(target));
    int error = copyBytes(from.descriptor(), copy.descriptor, source, copy.path, failure);
    if (error == 0) {
        if (kind == CopyTarget::MustBeFree)
            error = renameToFreeName(AT_FDCWD, copy.path.c_str(), AT_FDCWD, target.c_str());
        else if (::rename(copy.path.c_str(), target.c_str()) != 0)
            error = errno;
        if (error == EEXIST && kind == CopyTarget::MustBeFree) {
            if (failure) *failure = quoted(target) + " exists already";
        } else if (error != 0) {
            failed(failure, error, "naming the copy " + quoted(target));
        }
    }
    // Removed while still locked, so that no cleaner takes it for a killed writer's file in between.
    if (error != 0) ::unlink(copy.path.c_str());
    ::close(copy.descriptor);
    return error;
}

}  // namespace Platform::Darwin
