#pragma once
// Which folder on disk each top-level sub-folder of a sound-set archive installs into, for the maker, main product
// and sub products of one install.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace QV_FileArchive {

enum class FolderMapScope : int64_t {
    SharedByMaker = 0,  // behaves as Shared
    Shared = 1,         // one folder whatever the sub product
    PerSubProduct = 2,  // matches only its own sub product
    Previews = 3,       // per sub product; preview sounds go into ".previews" folders
};

struct FolderMapEntry {
    std::string subDir;
    int32_t domain = 0;
    int32_t kind = 0;
    FolderMapScope scope = FolderMapScope::Shared;
    boost::filesystem::path folder;
    std::string subProduct;
};

class FolderMap {
public:
    // The first entry for the sub-folder that is shared or was made for exactly this sub product; null otherwise.
    const FolderMapEntry* find(const boost::filesystem::path& subDir, const std::string& subProduct) const;

    std::vector<FolderMapEntry> entries;
};

// Looks the folders up without creating them. Sub products that could not serve as a folder name are refused
// (logged) and get no entries.
FolderMap createFolderMap(const std::string& manufacturer, const std::string& mainProduct,
                          const std::vector<std::string>& subProducts);

}  // namespace QV_FileArchive
