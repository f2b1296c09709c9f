/*
 * Keeps one scratch folder per prefix in a process-wide map guarded by a mutex. A remembered
 * folder is checked again on each request and replaced when it no longer passes; emptying a folder
 * starts with the same check.
 */
#include "Platform/Foundation/PrivateTempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace Platform::Foundation {

namespace {

bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    // lstat looks at the path itself, so a link fails even when its target would pass. Mode 0750
    // fails too, because of its group bits.
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool isDirectory(const char* path) {
    struct stat info {};
    return path != nullptr && *path != '\0' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string baseFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (isDirectory(value)) return value;
    }
    return "/tmp";
}

std::optional<std::string> makePrivateFolder(const std::string& prefix) {
    std::string pattern = baseFolder() + "/" + prefix + "-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return std::nullopt;  // mkdtemp gives the owner alone access
    return std::string(buffer.data());
}

}  // namespace

std::optional<std::string> privateTempFolder(const std::string& prefix) {
    static std::mutex mutex;
    static std::map<std::string, std::string> folders;
    // Held through both check and creation, so two threads asking first for one prefix get the
    // same folder.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = folders.find(prefix);
    if (found != folders.end() && isPrivateFolder(found->second)) return found->second;
    std::optional<std::string> made = makePrivateFolder(prefix);
    if (!made || !isPrivateFolder(*made)) return std::nullopt;
    folders[prefix] = *made;
    return made;
}

bool emptyPrivateTempFolder(const std::string& folder) {
    // Refuses a path that is not a private folder before anything is deleted.
    if (!isPrivateFolder(folder)) return false;
    std::error_code error;
    bool removedAll = true;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code removeError;
        std::filesystem::remove_all(it->path(), removeError);  // a link is removed itself, not what it names
        // One entry that cannot be removed does not stop the rest from being removed, but the
        // result stays false.
        removedAll = removedAll && !removeError;
    }
    return removedAll && !error;
}

}  // namespace Platform::Foundation
