/*
 * Translates between preset file extensions and the numbers stored for them, and tells which files
 * each kind of preset list shows. The position in kExtensions is the stored number, so entries
 * must keep their places and a new format belongs at the end.
 */
#include "QV_Files/Formats/QV_PresetFormats.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"

namespace QV_Presets {
namespace {

using QV_PresetFormatTable::extensionOf;
using QV_PresetFormatTable::Format;
// The database stores a format by its number: the index here (0: none).
constexpr std::array<const char*, 8> kExtensions = {
    "",
    extensionOf(Format::Native),
    extensionOf(Format::NKSSynth),
    extensionOf(Format::AudioUnit),
    extensionOf(Format::VST2Program),
    extensionOf(Format::VST3Preset),
    extensionOf(Format::NKSEffect),
    extensionOf(Format::TFX),
};

}  // namespace

const char* getFormatExtension(int format) {
    return format >= 1 && format < int(kExtensions.size()) ? kExtensions[size_t(format)] : "";
}

int getFormatFromExtension(const std::string& pathOrExtension) {
    std::string extension = boost::filesystem::path(pathOrExtension).extension().string();
    // Handles a bare extension: "kfp" gets its dot here, and ".kfp" is kept as it is where the
    // path library takes it for a file name without an extension.
    if (extension.empty()) extension = pathOrExtension.rfind('.', 0) == 0 ? pathOrExtension : "." + pathOrExtension;
    // A format added to the table is recognised only once its number is listed here too.
    for (int format : {1, 3, 4, 5, 7}) {
        if (extension == kExtensions[size_t(format)]) return format;
    }
    return 0;
}

bool isPresetFileExtension(unsigned listKind, const boost::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Taking a substring from 1 of an empty view would throw, hence the start at 0. The view
    // points into extension, which must stay alive beside it.
    std::string_view bare = std::string_view(extension).substr(extension.empty() ? 0 : 1);
    switch (listKind) {
        case 0:
        case 1: return QV_PresetFormatTable::formatOfExtension(extension).has_value();
        case 2: return bare == "kfp";
        case 4: return bare == "tun";
        default: return false;
    }
}

}  // namespace QV_Presets
