/*
 * Reads a favourites file far enough to tell which product wrote it and which marks it names.
 * parseFavouritesFile reports failure by throwing, and readFavouritesFileInfo turns that into an
 * error text. The presets listed under each mark are not looked at.
 */
#include "QV_Files/Searches/QV_FavouritesFileInfo.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "VoxarumFrame/Filesystem/QV_StartFile.h"

namespace QV_Presets {

int getFavouriteIdFromName(const std::string& name) {
    if (name == "Junk") return 0;
    // The character between "Favourite" and the number is not looked at.
    constexpr size_t kNumberAt = 10;
    if (name.rfind("Favourite", 0) != 0 || name.size() <= kNumberAt) return -1;
    // In "Favourite 12" the number starts at index 10, after nine letters and one separator. atoi
    // stops at the first non-digit, so "Favourite 7x" gives 7, and text without a number gives 0,
    // which the range check turns into -1.
    int id = std::atoi(name.c_str() + kNumberAt);
    return id >= 1 && id <= 99 ? id : -1;
}

nlohmann::json parseFavouritesFile(const std::string& path) {
    const std::optional<std::string> text = QV_StartFile::read(path);
    if (!text) throw std::runtime_error("can't open file");
    std::istringstream in(*text);
    nlohmann::json root;
    in >> root;  // one value; whatever follows it is not examined
    return root;
}

FavouritesFileInfo readFavouritesFileInfo(const boost::filesystem::path& path) {
    FavouritesFileInfo info;
    try {
        const nlohmann::json root = parseFavouritesFile(path.string());
        info.manufacturer = root.at("manufacturer").get<std::string>();
        info.mainProduct = root.at("main_product").get<std::string>();
        info.subProduct = root.at("sub_product").get<std::string>();
        // A file without this section is no error and leaves favouriteIds empty.
        if (root.contains("tag-category-fav")) {
            // Unknown names are kept as -1, so callers must filter them.
            for (const auto& [name, presets] : root.at("tag-category-fav").items())
                info.favouriteIds.push_back(getFavouriteIdFromName(name));
        }
    } catch (const std::exception& e) {
        info.error = fmt::format("Error scanning favourites file {} - {}", path.string(), e.what());
    }
    return info;
}

}  // namespace QV_Presets
