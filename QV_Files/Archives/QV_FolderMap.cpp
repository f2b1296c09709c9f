/*
 * Works out where the top-level folders of a sound-set archive go on disk. createFolderMap pairs
 * each row of a fixed table with each usable sub product, asks the file-system support for the
 * folder, and keeps an entry for each one found. FolderMap::find later picks an entry by
 * sub-folder name, and the scope of the row decides whether the sub product has to match too.
 */
#include "QV_Files/Archives/QV_FolderMap.h"

#include "QV_Files/Archives/QV_FileArchive.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

struct KnownSubFolder {
    const char* subDir;
    int32_t domain;
    int32_t kind;
    FolderMapScope scope;
};

// The two NKS rows share domain and kind, so they ask for the same folder; only the scope sets
// previews apart from presets.
constexpr KnownSubFolder kKnownSubFolders[] = {
    {"Presets", 0, 1, FolderMapScope::PerSubProduct},
    {"NKS Presets", 1, 3, FolderMapScope::PerSubProduct},
    {"NKS Previews", 1, 3, FolderMapScope::Previews},
    {"Documentation", 1, 12, FolderMapScope::Shared},
    {"Modules", 1, 2, FolderMapScope::Shared},
    {"Wavetables", 1, 15, FolderMapScope::Shared},
    {"Tunefiles", 1, 5, FolderMapScope::SharedByMaker},
};

// The family's older product keeps its own folders when the newer one installs content for it.
const std::string& productFolderName(const std::string& mainProduct, const std::string& subProduct) {
    if (mainProduct == "Talvinex" && subProduct == "Talvin2") return subProduct;
    return mainProduct;
}

bool isSharedScope(FolderMapScope scope) {
    return scope == FolderMapScope::Shared || scope == FolderMapScope::SharedByMaker;
}

}  // namespace

// The pointer refers into entries, so it is valid only while the map lives and entries is not
// changed.
const FolderMapEntry* FolderMap::find(const fs::path& subDir, const std::string& subProduct) const {
    for (const FolderMapEntry& entry : entries)
        if (fs::path(entry.subDir) == subDir && (isSharedScope(entry.scope) || entry.subProduct == subProduct))
            return &entry;
    return nullptr;
}

FolderMap createFolderMap(const std::string& manufacturer, const std::string& mainProduct,
                          const std::vector<std::string>& subProducts) {
    std::vector<std::string> usable;
    for (const std::string& subProduct : subProducts) {
        if (isSafePathComponent(subProduct))
            usable.push_back(subProduct);
        else
            QV_FormattedLog::print("FolderMap: refusing sub product '{}', it is no folder name.", subProduct);
    }
    FolderMap map;
    // Shared rows also get one entry per sub product: two sub products give up to 14 entries from
    // the 7 rows. For a shared row find returns the first of them, so the order of subProducts
    // matters there.
    for (const KnownSubFolder& row : kKnownSubFolders) {
        for (const std::string& subProduct : usable) {
            std::optional<fs::path> folder = QV_FilesystemSupport::findDirectory(
                unsigned(row.kind), row.domain, manufacturer, productFolderName(mainProduct, subProduct), subProduct,
                2);
            // A folder that is not found only leaves a gap in the map, and find then answers null
            // for that pair unless the row is shared and another sub product supplied it.
            if (!folder) {
                QV_FormattedLog::print("FolderMap: Can't find mapping for sub-dir {}.", row.subDir);
                continue;
            }
            map.entries.push_back(FolderMapEntry{row.subDir, row.domain, row.kind, row.scope, *folder, subProduct});
        }
    }
    return map;
}

}  // namespace QV_FileArchive
