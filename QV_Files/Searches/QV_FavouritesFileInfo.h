#pragma once
// The header of a favourites file (".krl-fav"): which plug-in wrote it and which favourite marks it carries.
// Reading it needs no database; the caller compares the names with the running product.
#include <boost/filesystem/path.hpp>
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace QV_Presets {

struct FavouritesFileInfo {
    std::string manufacturer;
    std::string mainProduct;
    std::string subProduct;
    std::vector<int> favouriteIds;  // in the byte order of the mark names
    std::optional<std::string> error;
};

// What an import found: the marks looked for that the file holds, ascending, or why it was refused.
struct FavouritesImportResult {
    std::vector<int> marks;
    std::optional<std::string> error;
};

// "Junk" is 0, "Favourite N" is N for 1 to 99; anything else -1.
int getFavouriteIdFromName(const std::string& name);
// Fields read before a failure stay filled; the failure is in error.
FavouritesFileInfo readFavouritesFileInfo(const boost::filesystem::path& path);
// One JSON value read from the file; a file that can't be opened or parsed throws.
nlohmann::json parseFavouritesFile(const std::string& path);

}  // namespace QV_Presets
