#include "Platform/Darwin/TemporaryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

namespace Platform::Darwin {
namespace {

// A temporary file removed by a cleaner between its creation and its lock is made again under a new name.
constexpr int kCreateAttempts = 4;

// Twelve random hexadecimal digits in three groups: ".xxxx-xxxx-xxxx.tmp".
std::string randomSuffix() {
    uint8_t bytes[6] = {};
    ssize_t got;
    do {
        got = ::getrandom(bytes, sizeof bytes, GRND_NONBLOCK);
    } while (got < 0 && errno == EINTR);
    // Without a random source the time and a count still differ from name to name, and the exclusive creation
    // refuses a name another writer holds.
    if (got != ssize_t(sizeof bytes)) {
        static std::atomic<uint32_t> count{0};
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t mixed = (uint64_t(now.tv_nsec) << 16) ^ uint64_t(::getpid()) ^ (uint64_t(++count) << 40);
        for (size_t k = 0; k < sizeof bytes; ++k) bytes[k] = uint8_t(mixed >> (8 * k));
    }
    static const char digits[] = "0123456789abcdef";
    std::string suffix = ".";
    for (size_t k = 0; k < sizeof bytes; ++k) {
        if (k == 2 || k == 4) suffix += '-';
        suffix += digits[bytes[k] >> 4];
        suffix += digits[bytes[k] & 15];
    }
    return suffix + ".tmp";
}

bool isLowerHex(std::string_view text, size_t from, size_t count) {
    if (from + count > text.size()) return false;
    return std::all_of(text.begin() + long(from), text.begin() + long(from + count),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

TemporaryFile createTemporaryBeside(const std::string& target, mode_t mode) {
    TemporaryFile made;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        made.path = target + randomSuffix();
        // Exclusive: a name that exists already, a link included, is never opened.
        do {
            made.descriptor = ::open(made.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } while (made.descriptor < 0 && errno == EINTR);
        if (made.descriptor < 0) {
            if (errno == EEXIST) continue;
            made.error = errno;
            made.path.clear();
            return made;
        }
        while (::flock(made.descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat status {};
        if (::fstat(made.descriptor, &status) == 0 && status.st_nlink > 0) return made;
        ::close(made.descriptor);
        made.descriptor = -1;
    }
    made.path.clear();
    made.error = EAGAIN;
    return made;
}

bool isTemporaryName(std::string_view name) {
    constexpr size_t kReplacing = sizeof(".xxxx-xxxx-xxxx.tmp") - 1;
    if (name.size() > kReplacing && name.ends_with(".tmp")) {
        const size_t at = name.size() - kReplacing;
        if (name[at] == '.' && isLowerHex(name, at + 1, 4) && name[at + 5] == '-' && isLowerHex(name, at + 6, 4) &&
            name[at + 10] == '-' && isLowerHex(name, at + 11, 4))
            return true;
    }
    constexpr size_t kProbe = sizeof(".xxxxxxxx.tmp") - 1;
    if (name.size() > kProbe + 1 && name.front() == '.' && name.ends_with(".tmp")) {
        const size_t at = name.size() - kProbe;
        if (name[at] == '.' && isLowerHex(name, at + 1, 8)) return true;
    }
    return false;
}

// renameat2 refuses an existing target atomically; where the file system lacks it, link refuses one the same way
// for a file. A folder on such a file system is checked just before the rename.
int renameToFreeName(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(fromFolder, from, toFolder, to, 0) == 0) {
        ::unlinkat(fromFolder, from, 0);
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    struct stat existing {};
    if (::fstatat(toFolder, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

}  // namespace Platform::Darwin
