#include "Platform/Foundation/Trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace Platform::Foundation {
namespace {

// The line by which a record says that this code wrote it; readers of the trash ignore lines they do not know.
constexpr std::string_view kOwnRecordLine = "X-Vost-Trash=1\n";
// Far longer than a move into the trash takes: the move is a rename on one volume.
constexpr time_t kRunningMoveSeconds = 60;
constexpr size_t kLongestRecord = 64 * 1024;

struct TrashFolder {
    std::string root;
    std::string pathPrefix;  // the part of an item's absolute path left out of its Path= line
};

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The item's absolute path with its folder resolved but the item itself kept (a link is trashed as a link).
std::string absoluteItemPath(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::string name = nameOf(trimmed);
    if (name.empty() || name == "." || name == "..") return {};
    char resolved[PATH_MAX];
    if (!::realpath(parentOf(trimmed).c_str(), resolved)) return {};
    std::string folder = resolved;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    struct stat info {};
    return errno == EEXIST && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolders(const std::string& path) {
    if (path.empty() || path == "/") return true;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    return makeFolders(parentOf(path)) && makeFolder(path);
}

std::string homeTrash() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) return std::string(dataHome) + "/Trash";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/Trash";
    return {};
}

dev_t deviceOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_dev : dev_t(-1);
}

// The top folder of the volume that holds the path: the last ancestor on the same device.
std::string volumeTop(const std::string& absolutePath) {
    std::string top = parentOf(absolutePath);
    dev_t device = deviceOf(top);
    while (top != "/") {
        std::string up = parentOf(top);
        if (deviceOf(up) != device) break;
        top = up;
    }
    return top;
}

bool trashFolderFor(const std::string& item, TrashFolder& folder) {
    std::string home = homeTrash();
    if (home.empty() || !makeFolders(home)) return false;
    if (deviceOf(home) == deviceOf(item)) {
        folder = {home, ""};
    } else {
        std::string top = volumeTop(item);
        folder = {(top == "/" ? "" : top) + "/.Trash-" + std::to_string(::getuid()), top == "/" ? "/" : top + "/"};
        if (!makeFolder(folder.root)) return false;
    }
    return makeFolder(folder.root + "/files") && makeFolder(folder.root + "/info");
}

std::string percentEncoded(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string deletionDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Our own records carry our line; an empty record is what any move killed between creating its record and
// writing it leaves. It names no item and no place to put one back, so no program loses anything when it goes,
// and it cannot carry our line to say it is ours.
bool isOwnOrEmptyRecord(int fd) {
    std::string text(kLongestRecord, '\0');
    size_t length = 0;
    for (ssize_t n; length < text.size() && (n = ::read(fd, text.data() + length, text.size() - length)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        length += size_t(n);
    }
    text.resize(length);
    return text.empty() || (text.starts_with("[Trash Info]\n") &&
                            text.find(std::string("\n") + std::string(kOwnRecordLine)) != std::string::npos);
}

// A move into the trash that was killed between its record and the rename leaves the record alone: the trash then
// lists an item it does not hold; one killed before it wrote its record leaves the record empty. Only records this
// code wrote and empty ones, that no move holds and that are older than a running move could be, go; every other
// program's records with text stay, finished or not.
void removeOrphanRecords(const std::string& root) {
    const std::string infoFolder = root + "/info/";
    DIR* folder = ::opendir(infoFolder.c_str());
    if (!folder) return;
    constexpr std::string_view kSuffix = ".trashinfo";
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix)) continue;
        const std::string item = root + "/files/" + std::string(name.substr(0, name.size() - kSuffix.size()));
        const std::string record = infoFolder + std::string(name);
        struct stat named {}, existing {};
        if (::lstat(item.c_str(), &existing) == 0 || ::lstat(record.c_str(), &named) != 0) continue;
        if (!S_ISREG(named.st_mode) || named.st_uid != ::getuid() || now - named.st_mtime < kRunningMoveSeconds)
            continue;
        const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat locked {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && locked.st_ino == named.st_ino &&
            locked.st_dev == named.st_dev && isOwnOrEmptyRecord(fd) && ::lstat(item.c_str(), &existing) != 0)
            ::unlink(record.c_str());
        ::close(fd);
    }
    ::closedir(folder);
}

}  // namespace

bool trashItem(const std::string& path) {
    std::string item = absoluteItemPath(path);
    struct stat info {};
    if (item.empty() || ::lstat(item.c_str(), &info) != 0) return false;
    TrashFolder trash;
    if (!trashFolderFor(item, trash)) return false;

    removeOrphanRecords(trash.root);

    const std::string record = "[Trash Info]\nPath=" + percentEncoded(item.substr(trash.pathPrefix.size())) +
                               "\nDeletionDate=" + deletionDate() + "\n" + std::string(kOwnRecordLine);
    const std::string name = nameOf(item);
    for (int attempt = 1; attempt < 10000; ++attempt) {
        std::string entry = attempt == 1 ? name : name + "." + std::to_string(attempt);
        std::string infoPath = trash.root + "/info/" + entry + ".trashinfo";
        // Creating the record exclusively reserves the name against other processes trashing the same name.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // Held until the item is in place, so that no clean-up takes the record for one a killed move left.
        const int held = ::open(infoPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (held >= 0) {
            while (::flock(held, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
        bool written = writeAll(fd, record);
        written = ::close(fd) == 0 && written;
        std::string target = trash.root + "/files/" + entry;
        struct stat existing {};
        const bool moved =
            written && ::lstat(target.c_str(), &existing) != 0 && ::rename(item.c_str(), target.c_str()) == 0;
        const bool nameTaken = !moved && written && ::lstat(target.c_str(), &existing) == 0;
        if (!moved) ::unlink(infoPath.c_str());
        if (held >= 0) ::close(held);
        if (moved) return true;
        if (!nameTaken) return false;
    }
    return false;
}

}  // namespace Platform::Foundation
