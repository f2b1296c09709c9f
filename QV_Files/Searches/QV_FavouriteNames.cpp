/*
 * Turns a favourite mark into its display name, number text and icon name, and loads the icon by
 * that name. The three text functions share the upper limit kLastFavourite. Mark 98 gives
 * "Favourite 98", "98" and "FavIcon-98", while 99 gives "?", "?" and an empty icon name.
 */
#include "QV_Files/Searches/QV_FavouriteNames.h"

#include "QV_Files/Folders/QV_PresetFolder.h"

namespace QV_Presets {

namespace {
constexpr int kLastFavourite = 98;
}

std::string getFavouriteName(int mark) {
    if (mark == -1) return "None";
    if (mark == 0) return "Junk";
    if (mark >= 1 && mark <= kLastFavourite) return "Favourite " + std::to_string(mark);
    return "?";
}

std::string getFavouriteNumberText(int mark) {
    if (mark == -1 || mark == 0) return {};
    if (mark >= 1 && mark <= kLastFavourite) return std::to_string(mark);
    return "?";
}

std::string getFavouriteIconName(int mark) {
    if (mark == -1) return "FavIcon-None";
    if (mark == 0) return "JunkIcon";
    if (mark >= 1 && mark <= kLastFavourite) return "FavIcon-" + std::to_string(mark);
    return {};
}

QV_Graphic* loadFavouriteIcon(int mark, QV_EditorServices* host) {
    return PresetFolder::loadFolderIcon(host, true, getFavouriteIconName(mark));
}

}  // namespace QV_Presets
