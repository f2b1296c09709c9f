#include "QV_Files/Database/QV_StaleFiles.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "QV_Files/Archives/QV_StagingFolder.h"

namespace fs = boost::filesystem;

namespace QV_StaleFiles {

bool isOwnTemporary(const fs::path& path) {
    const std::string name = path.filename().string();
    return QV_ReplacingFile::isTemporaryName(name) || QV_StagingFolder::isStagingName(name);
}

bool removeIfStale(const fs::path& path) {
    const std::string name = path.filename().string();
    const bool temporary = QV_ReplacingFile::isTemporaryName(name);
    const bool staging = !temporary && QV_StagingFolder::isStagingName(name);
    if (!temporary && !staging) return false;
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) return false;
    if (temporary ? !S_ISREG(named.st_mode) : !S_ISDIR(named.st_mode)) return false;
    const int fd = ::open(path.c_str(), (staging ? O_DIRECTORY : 0) | O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bool removed = false;
    // Removed while locked and only when the name still leads to the file that was locked; a writer that loses
    // its new temporary file this way sees it and makes another.
    struct stat locked {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && locked.st_ino == named.st_ino &&
        locked.st_dev == named.st_dev) {
        boost::system::error_code code;
        if (temporary) removed = fs::remove(path, code) && !code;
        else removed = fs::remove_all(path, code) > 0 && !code;
    }
    ::close(fd);
    return removed;
}

size_t removeIn(const fs::path& folder) {
    size_t removed = 0;
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        removed += removeIfStale(entry->path());
    return removed;
}

}  // namespace QV_StaleFiles
