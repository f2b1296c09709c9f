/*
 * Answers from an override kept under a mutex while one is set, and otherwise repeats the
 * standard-folder search on each call, so nothing found is cached.
 */
#include "Platform/Foundation/DesktopFolder.h"

#include <mutex>

#include "Platform/Foundation/StandardFolders.h"

namespace Platform::Foundation {
namespace {
std::mutex gOverrideMutex;
std::optional<std::string> gOverride;
}  // namespace

std::optional<std::string> desktopFolder() {
    {
        std::lock_guard<std::mutex> lock(gOverrideMutex);
        if (gOverride) {
            if (gOverride->empty()) return std::nullopt;
            return *gOverride;
        }
    }
    // The inner block has released the lock by now, so the search runs without it.
    std::vector<std::string> found = searchPathForDirectoriesInDomains(DesktopDirectory, UserDomainMask);
    if (found.empty()) return std::nullopt;
    return found.front();
}

void setDesktopFolderForTesting(const char* folder) {
    std::lock_guard<std::mutex> lock(gOverrideMutex);
    if (folder) gOverride = std::string(folder);
    else gOverride.reset();
}

}  // namespace Platform::Foundation
