/*
 * Holds the clipboard kinds as a tree in one constant map, where each row names its parent kind.
 * Kinship is tested by climbing the parents, descendants are found by searching the rows for a
 * given parent, and a file name is matched by extension and then, when a base is given, by
 * kinship. The map iterates in enumerator order, which settles ties and the order of results. The
 * enumerator names sit in a separate array that has to be kept in step with the enum.
 */
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"

#include <iterator>
#include <map>
#include <string_view>

#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"

namespace QV_Clipboard {
namespace {

using QV_PresetFormatTable::extensionOf;
using QV_PresetFormatTable::Format;

// Rows are sorted by enumerator value, not by their position here, which matters where kinds share
// an extension: ".zip" gives kFolderPacked, not kZIPArchive, and the native extension gives
// kModulePreset unless the base is kPatch, which leads to kKFPPreset. Parent chains must end at
// kNone, which has no row; a cycle would keep the walks below from ending.
const std::map<Type, TypeInfo> kTypes = {
    {kFile, {"File", {}, kNone, 0}},
    {kFolder, {"Folder", {}, kNone, 0}},
    {kFolderPacked, {"Packed Folder", {".zip"}, kZIPArchive, 1}},
    {kZIPArchive, {"ZIP Archive", {".zip"}, kNone, 0}},
    {kPreset, {"Preset", {}, kNone, 1}},
    {kPatch, {"Patch", {}, kPreset, 1}},
    {kNativePatch, {"Native Patch", {}, kPatch, 1}},
    {kModulePreset, {"Module Preset", {extensionOf(Format::Native)}, kPreset, 1}},
    {kKFPPreset, {"Vost Preset", {extensionOf(Format::Native)}, kPatch, 1}},
    {kVST2Preset, {"VST2 Preset", {extensionOf(Format::VST2Program)}, kNativePatch, 1}},
    {kVST3Preset, {"VST3 Preset", {extensionOf(Format::VST3Preset)}, kNativePatch, 1}},
    {kAUPreset, {"Audio Unit Preset", {extensionOf(Format::AudioUnit)}, kNativePatch, 1}},
    {kNKSPreset, {"NKS Preset", {}, kNativePatch, 1}},
    {kNKSSynthPreset, {"NKS Synth Preset", {extensionOf(Format::NKSSynth)}, kNKSPreset, 1}},
    {kNKSEffectPreset, {"NKS Effekt Preset", {extensionOf(Format::NKSEffect)}, kNKSPreset, 1}},
    {kTune, {"Tuning", {".tun"}, kText, 0}},
    {kMidiFile, {"MIDI File", {".mid", ".midi"}, kNone, 0}},
    {kFavourites, {"Favourites", {".krl-fav"}, kJSON, 1}},
    {kSoundset, {"Soundset", {".krl-soundset"}, kNone, 1}},
    {kKRM_Script, {"KRM Script", {".krm"}, kText, 0}},
    {kSVG_Image, {"SVG Image", {".svg"}, kXML, 0}},
    {kWav_Audio, {"Wav Audio", {".wav"}, kNone, 0}},
    {kText, {"Text", {".txt", ".text"}, kNone, 0}},
    {kXML, {"XML", {".xml"}, kText, 0}},
    {kJSON, {"JSON", {".json"}, kText, 0}},
    {kPrivate, {"Private", {}, kText, 0}},
    {kProduct, {"Product", {}, kPrivate, 0}},
    {kSubProduct, {"Sub-Product", {}, kPrivate, 0}},
    {kShortModuleType, {"Short-Module-Type", {}, kPrivate, 0}},
    {kFolderDBPath, {"FolderDBPath", {}, kPrivate, 0}},
    {kShortModuleName, {"Short-Module-Name", {}, kPrivate, 0}},
    {kPresetName, {"Preset-Name", {}, kPrivate, 0}},
};

}  // namespace

std::optional<Type> typeFromFileName(const boost::filesystem::path& file, std::optional<Type> base) {
    // The last name of the path, read in place; a path ending in a separator names no file.
    const std::string& whole = file.native();
    const size_t slash = whole.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(whole) : std::string_view(whole).substr(slash + 1);
    // Only the part from the last dot counts, so "a.b.zip" is looked up as ".zip".
    const size_t dot = name.rfind('.');
    if (name.empty() || name == "." || name == ".." || dot == std::string_view::npos) return std::nullopt;
    const std::string_view extension = name.substr(dot);
    for (const auto& [type, info] : kTypes) {
        for (const std::string& candidate : info.extensions) {
            // The base itself qualifies too, because isKindOf accepts equal kinds that have a row.
            if (candidate == extension && (!base || isKindOf(type, *base))) return type;
        }
    }
    return std::nullopt;
}

bool isKindOf(Type type, Type base) {
    if (type == kNone) return false;
    if (type == base) return kTypes.count(type) != 0;
    // Climbs one parent at a time until the base turns up or a parent has no row: kNKSSynthPreset
    // reaches kPreset through kNKSPreset, kNativePatch and kPatch.
    for (auto found = kTypes.find(type); found != kTypes.end(); found = kTypes.find(found->second.parent)) {
        if (found->second.parent == base && base != kNone) return true;
    }
    return false;
}

// Lists all direct children of a kind before going deeper, then descends into the last child
// first, since the stack gives back the latest entry. For kText with all set, its five children
// come first, then kProduct and its siblings, then kFavourites, then kSVG_Image. The base is not
// part of the result.
std::vector<Type> getSubTypes(Type base, bool all) {
    std::vector<Type> result;
    if (base == kNone) return result;
    std::vector<Type> stack{base};
    while (!stack.empty()) {
        const Type parent = stack.back();
        stack.pop_back();
        for (const auto& [type, info] : kTypes) {
            if (info.parent != parent) continue;
            // The inner call passes true so that a single child makes its result non-empty. Kinds
            // with children are skipped here but still pushed, or the leaves below them would be
            // lost.
            if (all || getSubTypes(type, true).empty()) result.push_back(type);
            stack.push_back(type);
        }
    }
    return result;
}

std::string_view enumeratorName(Type type) {
    // The position in the array is the enumerator's value, so a new kind needs its name at the
    // same place as in the enum. The views refer to string literals and stay valid after the call.
    static constexpr std::string_view kNames[] = {
        "kNone",         "kFile",          "kFolder",          "kFolderPacked",    "kZIPArchive",
        "kPreset",       "kPatch",         "kNativePatch",     "kModulePreset",    "kKFPPreset",
        "kVST2Preset",   "kVST3Preset",    "kAUPreset",        "kNKSPreset",       "kNKSSynthPreset",
        "kNKSEffectPreset", "kTune",       "kMidiFile",        "kFavourites",      "kSoundset",
        "kKRM_Script",   "kSVG_Image",     "kWav_Audio",       "kText",            "kXML",
        "kJSON",         "kPrivate",       "kProduct",         "kSubProduct",      "kShortModuleType",
        "kFolderDBPath", "kShortModuleName", "kPresetName"};
    const int index = int(type);
    if (index < 0 || index >= int(std::size(kNames))) return {};
    return kNames[index];
}

Type typeFromShortModuleType(const std::string& text) {
    // The comparison is exact: "tuning" in lower case falls through to kModulePreset.
    if (text == "main") return kPatch;
    if (text == "Tuning") return kTune;
    return kModulePreset;
}

bool isProductBound(Type type) {
    auto found = kTypes.find(type);
    // The flag is read from the kind's own row and is not inherited: kFavourites is bound although
    // its parent kJSON is not.
    return found != kTypes.end() && found->second.productBound != 0;
}


}  // namespace QV_Clipboard
