/*
 * Clears away temporary files that replacing writers left beside their targets.
 * removeTemporariesOf scans the target's folder for matching names and passes each match to
 * removeIfUnheld, which deletes an entry only if it has the expected type, has been unchanged long
 * enough and can be locked at once.
 */
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"

namespace fs = boost::filesystem;

namespace QV_WriterLeftovers {

namespace {

// The replacing writers' suffix after the target's name: ".xxxx-xxxx-xxxx.tmp".
constexpr size_t kSuffixLength = sizeof(".xxxx-xxxx-xxxx.tmp") - 1;

// A span of zero or less turns the age test off. A modification time in the future gives a
// negative age, so such an entry is kept.
bool unchangedFor(const struct stat& status, std::chrono::seconds span) {
    if (span.count() <= 0) return true;
    const auto changed = std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec) +
                                                               std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    return std::chrono::system_clock::now() - changed >= span;
}

}  // namespace

bool removeIfUnheld(const fs::path& path, Kind kind, std::chrono::seconds span) {
    struct stat named {};
    // lstat does not follow links, so a link at the path fails the type test below and stays.
    if (::lstat(path.c_str(), &named) != 0) return false;
    if (kind == Kind::File ? !S_ISREG(named.st_mode) : !S_ISDIR(named.st_mode)) return false;
    if (!unchangedFor(named, span)) return false;
    // The entry may be swapped after lstat: O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a
    // named pipe from blocking the open.
    const int flags = (kind == Kind::Folder ? O_DIRECTORY : 0) | O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    bool removed = false;
    // Removed while locked and only when the name still leads to what was locked; a writer that loses its new
    // temporary file this way sees it and makes another.
    struct stat locked {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && locked.st_ino == named.st_ino &&
        locked.st_dev == named.st_dev) {
        boost::system::error_code code;
        if (kind == Kind::File) removed = fs::remove(path, code) && !code;
        else removed = fs::remove_all(path, code) > 0 && !code;
    }
    ::close(fd);
    return removed;
}

size_t removeTemporariesOf(const fs::path& target) {
    const std::string prefix = target.filename().string();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    size_t removed = 0;
    boost::system::error_code error;
    // A folder that cannot be opened gives 0; an error midway ends the scan with the count so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // The exact length keeps other targets' files out: for "a.txt" a match has 5 + 19 = 24
        // characters, while a temporary of "a.txt.bak" has 28.
        if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0 ||
            !QV_ReplacingFile::isTemporaryName(name))
            continue;
        removed += removeIfUnheld(entry->path(), Kind::File, kRunningWriteLimit);
    }
    return removed;
}

}  // namespace QV_WriterLeftovers
