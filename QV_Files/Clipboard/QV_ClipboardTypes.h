#pragma once
// Content kinds of everything copied, dragged or dropped, with the table that gives each kind its file
// extensions and parent kind. The table is fixed at load time and only read afterwards, so every call is safe on
// any thread.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <vector>

namespace QV_Clipboard {

enum Type : int {
    kNone = 0,
    kFile,
    kFolder,
    kFolderPacked,
    kZIPArchive,
    kPreset,
    kPatch,
    kNativePatch,
    kModulePreset,
    kKFPPreset,
    kVST2Preset,
    kVST3Preset,
    kAUPreset,
    kNKSPreset,
    kNKSSynthPreset,
    kNKSEffectPreset,
    kTune,
    kMidiFile,
    kFavourites,
    kSoundset,
    kKRM_Script,
    kSVG_Image,
    kWav_Audio,
    kText,
    kXML,
    kJSON,
    kPrivate,
    kProduct,
    kSubProduct,
    kShortModuleType,
    kFolderDBPath,
    kShortModuleName,
    kPresetName,
};

struct TypeInfo {
    std::string name;
    std::vector<std::string> extensions;  // lower case, with the dot
    Type parent;
    int productBound;
};

// The kind whose extension list holds the file's extension (case-sensitive), restricted to kinds below base.
std::optional<Type> typeFromFileName(const boost::filesystem::path& file, std::optional<Type> base = std::nullopt);
// Whether type is base or descends from it. Throws std::out_of_range for a value outside the table.
bool isKindOf(Type type, Type base);
// "main" is a whole patch, "Tuning" a tuning, anything else a module preset.
Type typeFromShortModuleType(const std::string& text);
// Whether items of the kind carry the product and sub-product they belong to.
bool isProductBound(Type type);
// The kinds below base that have no kinds below them, in the order of the table.
std::vector<Type> leafKindsBelow(Type base);

}  // namespace QV_Clipboard
