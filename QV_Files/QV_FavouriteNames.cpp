/*
 * Turns a favourite mark into display text. Both functions treat -1 and 0 as special, number 1 to
 * 98, and give "?" for anything else.
 */
#include "QV_Files/QV_FavouriteNames.h"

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
    // Neither special mark has a number to show, so the text is empty rather than "?".
    if (mark == -1 || mark == 0) return {};
    if (mark >= 1 && mark <= kLastFavourite) return std::to_string(mark);
    return "?";
}

}  // namespace QV_Presets
