#pragma once
// Content kinds of everything copied, dragged or dropped, with the table that gives each kind its file
// extensions and parent kind. The table is fixed at load time and only read afterwards, so every call is safe on
// any thread.
#include <boost/filesystem/path.hpp>
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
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
// Whether type is base or descends from it; false for a value outside the table.
bool isKindOf(Type type, Type base);
// The kinds below base, found by a depth walk whose order callers rely on (they try the kinds in it); with all
// false only the kinds without kinds below them.
std::vector<Type> getSubTypes(Type base, bool all);
// The enumerator's name ("kShortModuleType"); empty for a value outside the table.
std::string_view enumeratorName(Type type);
// "main" is a whole patch, "Tuning" a tuning, anything else a module preset.
Type typeFromShortModuleType(const std::string& text);
// Whether items of the kind carry the product and sub-product they belong to.
bool isProductBound(Type type);
}  // namespace QV_Clipboard

template <>
struct fmt::formatter<QV_Clipboard::Type> : fmt::formatter<fmt::string_view> {
    template <typename FormatContext>
    auto format(QV_Clipboard::Type type, FormatContext& context) const {
        const std::string_view name = QV_Clipboard::enumeratorName(type);
        return fmt::formatter<fmt::string_view>::format(fmt::string_view(name.data(), name.size()), context);
    }
};
