/*
 * Maps a directory number and a domain mask to folder paths. Each search works out the roots
 * afresh from environment variables and the user-dirs.dirs file, then lets the non-empty fields of
 * a process-wide override replace them, and finally picks one root per requested domain. An empty
 * string means "no folder" throughout, and the search leaves such answers out of its result.
 */
#include "Platform/Foundation/StandardFolders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "Platform/Darwin/RegularFile.h"

namespace Platform::Foundation {
namespace {

std::mutex gRootsMutex;
// Guarded by gRootsMutex; without a value the environment alone decides.
std::optional<BaseFolderRoots> gRoots;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string home() { return environment("HOME"); }

// Every folder look-up reads this file: only a regular file, so that a named pipe in its place cannot hold the
// program; a file larger than such a list ever is reads as none.
std::string smallFileText(const std::string& path) {
    constexpr size_t kLimit = 64 * 1024;
    Darwin::RegularFile file(path);
    if (!file.isOpen() || file.size() > kLimit) return {};
    std::string text(size_t(file.size()), '\0');
    size_t held = 0;
    while (held < text.size()) {
        const ssize_t got = ::read(file.descriptor(), text.data() + held, text.size() - held);
        // A read interrupted by a signal is repeated, while any other error or an early end of
        // file stops the loop.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        held += size_t(got);
    }
    // Cuts off the unread tail if the file turned out shorter than its stated size, so no null
    // characters reach the parser.
    text.resize(held);
    return text;
}

// Reads one entry of $XDG_CONFIG_HOME/user-dirs.dirs ("XDG_DESKTOP_DIR="$HOME/Desktop"").
std::string userDirsEntry(const std::string& key) {
    std::string config = environment("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME means ~/.config; with no home either there is no file to
    // look in.
    if (config.empty() && !home().empty()) config = home() + "/.config";
    if (config.empty()) return {};
    const std::string text = smallFileText(config + "/user-dirs.dirs");
    std::istringstream in(text);
    std::string line;
    const std::string prefix = key + "=";
    // A line of 4096 characters or more ends the whole search, not just that line.
    while (std::getline(in, line) && line.size() < 4096) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // The file is not run through a shell, so a leading $HOME is replaced here: with
        // HOME=/home/user, "$HOME/Desktop" becomes /home/user/Desktop.
        if (value.compare(0, 5, "$HOME") == 0) value = home() + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
        // The first line with the key decides: a relative value gives no entry, and later lines
        // are not tried.
        return {};
    }
    return {};
}

std::string userFolder(const char* key, const char* fallbackName) {
    // The order is the environment variable, then the user-dirs.dirs entry, then the fallback name
    // under the home folder.
    std::string folder = environment(key);
    if (folder.empty()) folder = userDirsEntry(key);
    if (folder.empty() && !home().empty()) folder = home() + "/" + fallbackName;
    return folder;
}

BaseFolderRoots rootsFromEnvironment() {
    BaseFolderRoots roots;
    // This variable moves both data roots together, but desktop and downloads below are looked up
    // the same way with or without it.
    std::string override = environment("VOXARUM_ROOT");
    if (!override.empty()) {
        roots.userData = override + "/user";
        roots.localData = override + "/local";
    } else {
        roots.userData = environment("XDG_DATA_HOME");
        if (roots.userData.empty() && !home().empty()) roots.userData = home() + "/.local/share";
        roots.localData = "/usr/local/share";
    }
    roots.desktop = userFolder("XDG_DESKTOP_DIR", "Desktop");
    roots.downloads = userFolder("XDG_DOWNLOAD_DIR", "Downloads");
    return roots;
}

BaseFolderRoots currentRoots() {
    // Done before taking the lock, so no file is read while other threads wait for the override.
    BaseFolderRoots fromEnvironment = rootsFromEnvironment();
    std::lock_guard<std::mutex> lock(gRootsMutex);
    if (!gRoots) return fromEnvironment;
    BaseFolderRoots roots = *gRoots;
    // The override works field by field: one that sets only desktop keeps the other three from the
    // environment.
    if (roots.userData.empty()) roots.userData = fromEnvironment.userData;
    if (roots.localData.empty()) roots.localData = fromEnvironment.localData;
    if (roots.desktop.empty()) roots.desktop = fromEnvironment.desktop;
    if (roots.downloads.empty()) roots.downloads = fromEnvironment.downloads;
    return roots;
}

std::string folderFor(int directory, bool user, const BaseFolderRoots& roots) {
    const std::string& data = user ? roots.userData : roots.localData;
    switch (directory) {
        case LibraryDirectory:
        case ApplicationSupportDirectory: return data;
        // An empty root must stay empty; adding the suffix would turn it into "/doc", which the
        // search would report as a real folder.
        case DocumentationDirectory: return data.empty() ? data : data + "/doc";
        // The desktop and downloads exist only for the user, as on the original platform.
        case DesktopDirectory: return user ? roots.desktop : std::string();
        case DownloadsDirectory: return user ? roots.downloads : std::string();
        default: return {};
    }
}

}  // namespace

std::vector<std::string> searchPathForDirectoriesInDomains(int directory, int domainMask) {
    BaseFolderRoots roots = currentRoots();
    std::vector<std::string> result;
    // Mask 3 gives up to two folders for the library, user first, but at most one for the desktop,
    // whose local answer is empty.
    if (domainMask & UserDomainMask) {
        std::string folder = folderFor(directory, true, roots);
        if (!folder.empty()) result.push_back(folder);
    }
    if (domainMask & LocalDomainMask) {
        std::string folder = folderFor(directory, false, roots);
        if (!folder.empty()) result.push_back(folder);
    }
    return result;
}

void setBaseFolderRoots(std::optional<BaseFolderRoots> roots) {
    // The same lock covers the copy in currentRoots, so a search sees either the old or the new
    // roots whole.
    std::lock_guard<std::mutex> lock(gRootsMutex);
    gRoots = std::move(roots);
}

}  // namespace Platform::Foundation
