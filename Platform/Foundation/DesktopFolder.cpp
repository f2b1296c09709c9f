#include "Platform/Foundation/DesktopFolder.h"

#include <cstdlib>
#include <mutex>

namespace Platform::Foundation {
namespace {
std::mutex gOverrideMutex;
std::optional<std::string> gOverride;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// user-dirs.dirs style values start with "$HOME/"; shells hand over "~/".
std::string expandHome(const std::string& path, const std::string& home) {
    if (path == "~" || path == "$HOME") return home;
    if (path.rfind("~/", 0) == 0) return home + path.substr(1);
    if (path.rfind("$HOME/", 0) == 0) return home + path.substr(5);
    return path;
}
}  // namespace

std::optional<std::string> desktopFolder() {
    {
        std::lock_guard<std::mutex> lock(gOverrideMutex);
        if (gOverride) {
            if (gOverride->empty()) return std::nullopt;
            return *gOverride;
        }
    }
    std::string root = environment("VOXARUM_ROOT");
    if (!root.empty()) return root + "/Desktop";
    std::string home = environment("HOME");
    std::string xdg = environment("XDG_DESKTOP_DIR");
    if (!xdg.empty()) {
        std::string expanded = expandHome(xdg, home);
        if (!expanded.empty() && expanded[0] == '/') return expanded;
    }
    if (!home.empty()) return home + "/Desktop";
    return std::nullopt;
}

void setDesktopFolderForTesting(const char* folder) {
    std::lock_guard<std::mutex> lock(gOverrideMutex);
    if (folder) gOverride = std::string(folder);
    else gOverride.reset();
}

}  // namespace Platform::Foundation
