#pragma once
// Installing a sound set in two passes: the plan decides for every archive entry where it goes and whether the
// file there is already the same, and counts what would be written or lost; executing it copies the entries under
// the user's overwrite mode.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Archives/QV_FolderMap.h"

namespace QV_DisplayInfo {
class Progress;
}

namespace QV_FileArchive {

struct InstallThreadContext;

// How an existing file that changed since the last install is treated; any other value is invalid.
enum class OverwriteMode : int32_t { Skip = 1, Delete = 2, Backup = 3 };

struct InstallPlan {
    struct Item {
        std::string entryName;
        boost::filesystem::path folder;
        boost::filesystem::path relativePath;  // the target is folder / relativePath
        bool isDirectory = false;
        bool exists = false;
        bool identical = false;  // the file there counts as the archive's and is not written again
    };

    // Existing files that differ from the archive and were not written by the last install.
    uint32_t modifiedCount = 0;
    // Missing files plus the modified ones.
    uint32_t writeCount = 0;
    std::vector<Item> items;
    // Entries whose names would reach outside their install folder; executing the plan counts each as an error.
    std::vector<std::string> refusedEntries;
};

// True for ".json" files, hidden components and "__MACOSX" content.
bool isSkippedName(const boost::filesystem::path& entryPath);
// (install folder, path below it), or nothing when the entry is not installed.
std::optional<std::pair<boost::filesystem::path, boost::filesystem::path>> mapEntry(
    const FolderMap& folderMap, const boost::filesystem::path& entryPath, const std::vector<std::string>& subProducts,
    bool installNks);

// The window [lastInstallStart, lastInstallEnd] (seconds since 1970) comes from the sound set's receipt: a file
// modified inside it was written by that install and is not read again. File-system errors while examining
// targets reach the caller.
InstallPlan makeInstallPlan(Reader& reader, Verbose verbose, const FolderMap& folderMap, uint64_t lastInstallStart,
                            uint64_t lastInstallEnd, std::set<std::string>& moduleSet, bool installNks);

// Failed folder creations and extractions are counted in the context; an invalid mode meeting a changed file
// throws std::runtime_error, and file-system errors while replacing files end it as well.
void executeInstallPlan(const InstallPlan& plan, const std::optional<boost::filesystem::path>& backupFolder,
                        Reader& reader, OverwriteMode mode, Verbose verbose, InstallThreadContext& context,
                        QV_DisplayInfo::Progress& progress);

}  // namespace QV_FileArchive
