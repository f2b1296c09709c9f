#pragma once
// Names of the favourite marks a preset can carry: -1 none, 0 junk, 1 to 98 the numbered favourites.
#include <string>

class QV_Graphic;
class QV_EditorServices;

namespace QV_Presets {

// "None", "Junk", "Favourite N"; "?" for any other mark.
std::string getFavouriteName(int mark);
// The number in decimal for 1 to 98 (stored beside each favourite tag's name), empty for -1 and 0, else "?".
std::string getFavouriteNumberText(int mark);
// "FavIcon-None", "JunkIcon", "FavIcon-N"; empty for any other mark.
std::string getFavouriteIconName(int mark);
// The mark's icon as an ".svg" graphic, an ".SVG" one or under its bare name; null when the editor has none.
QV_Graphic* loadFavouriteIcon(int mark, QV_EditorServices* host);

}  // namespace QV_Presets
