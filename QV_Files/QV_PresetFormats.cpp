/*
 * Maps preset format numbers to file extensions and back, and tells by extension whether a file
 * belongs in a given kind of list.
 */
#include "QV_Files/QV_PresetFormats.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace QV_Presets {
namespace {

// A format number is the index here, so the order must stay: 4 is ".fxp".
constexpr std::array<const char*, 8> kExtensions = {"",      ".kfp",       ".nksf",  ".aupreset",
                                                    ".fxp",  ".vstpreset", ".nksfx", ".tfx"};
constexpr std::array<std::string_view, 7> kPatchListExtensions = {"kfp",  "aupreset", "fxp", "vstpreset",
                                                                  "nksf", "nksfx",    "tfx"};

}  // namespace

const char* getFormatExtension(int format) {
    return format >= 1 && format < int(kExtensions.size()) ? kExtensions[size_t(format)] : "";
}

// "Lead.fxp", ".fxp" and "fxp" all give 4, while "Lead" becomes ".Lead" and gives 0. The
// comparison is case-sensitive, so ".FXP" gives 0 too.
int getFormatFromExtension(const std::string& pathOrExtension) {
    std::string extension = boost::filesystem::path(pathOrExtension).extension().string();
    if (extension.empty()) extension = pathOrExtension.rfind('.', 0) == 0 ? pathOrExtension : "." + pathOrExtension;
    // Formats 2 and 6 are not looked for, so ".nksf" and ".nksfx" give 0.
    for (int format : {1, 3, 4, 5, 7}) {
        if (extension == kExtensions[size_t(format)]) return format;
    }
    return 0;
}

bool isPresetFileExtension(unsigned listKind, const boost::filesystem::path& path) {
    std::string extension = path.extension().string();
    // substr(1) on an empty view would throw, hence the start at 0 for a path without extension.
    std::string_view bare = std::string_view(extension).substr(extension.empty() ? 0 : 1);
    switch (listKind) {
        case 0:
        case 1: return std::find(kPatchListExtensions.begin(), kPatchListExtensions.end(), bare) != kPatchListExtensions.end();
        case 2: return bare == "kfp";
        case 4: return bare == "tun";
        default: return false;
    }
}

}  // namespace QV_Presets
