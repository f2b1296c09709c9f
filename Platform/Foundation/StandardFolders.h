#pragma once
// The standard-folder search of the Linux stand-in: which base folder stands for each platform directory in
// each domain. The numbers are the ones callers pass through from the folder-kind table.
#include <optional>
#include <string>
#include <vector>

namespace Platform::Foundation {

enum SearchPathDirectory : int {
    LibraryDirectory = 5,
    DocumentationDirectory = 8,
    DesktopDirectory = 12,
    ApplicationSupportDirectory = 14,
    DownloadsDirectory = 15,
};

enum SearchPathDomainMask : int {
    UserDomainMask = 1,
    LocalDomainMask = 2,
    NetworkDomainMask = 4,
};

// Absolute folders for the directory in every domain the mask names, user before local; the network domain
// and unknown directories give none. Nothing is created or checked on disk.
std::vector<std::string> searchPathForDirectoriesInDomains(int directory, int domainMask);

// The roots the table is built on. Empty fields fall back to the environment.
struct BaseFolderRoots {
    std::string userData;   // stands for ~/Library and ~/Library/Application Support
    std::string localData;  // stands for /Library and /Library/Application Support
    std::string desktop;
    std::string downloads;
};

// Replaces the roots for the whole process (tests); std::nullopt goes back to the environment.
void setBaseFolderRoots(std::optional<BaseFolderRoots> roots);

}  // namespace Platform::Foundation
