#pragma once
// Numbered module instances ("LFO 1", "Osc1FX2") share their presets under one type. These text rules turn
// instance names into the folder name (type name, from the long name) and the module type (from the short name)
// that preset files record. All of them are pure and safe on any thread.
#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

std::string QV_moduleTypeNameFromName(const char* text, size_t length);
inline std::string QV_moduleTypeNameFromName(const std::string& text) {
    return QV_moduleTypeNameFromName(text.data(), text.size());
}

// suffixLength: how many characters the instance number takes; none strips any trailing run of digits and blanks.
std::string QV_moduleTypeFromName(const char* text, size_t length, std::optional<int> suffixLength = std::nullopt);
// Beware: a string literal followed by a number picks the (text, length) form above; pass a std::string.
inline std::string QV_moduleTypeFromName(const std::string& text, std::optional<int> suffixLength = std::nullopt) {
    return QV_moduleTypeFromName(text.data(), text.size(), suffixLength);
}

// A module record reduced to the two names the type is derived from.
struct QV_ModuleNames {
    std::string shortName;
    std::string longName;
    int32_t index = -1;  // the module's place in the engine; -1 when not known
};
// The long name's instance number tells how many characters to take off the short name.
std::string QV_moduleTypeFromRecord(const QV_ModuleNames& record);

std::string QV_cutAtFirstSlash(const std::string& text);

// Process-wide: the first module type registered under a type name stays.
void QV_registerModuleType(const std::string& moduleType, const std::string& moduleTypeName);
std::optional<std::string> QV_findModuleType(const std::string& moduleTypeName);

// macOS resource-fork companions ("._name") are never presets.
bool isNotAppleDoubleFile(const boost::filesystem::path& path);
bool isNativePresetPath(const boost::filesystem::path& path);

namespace QV_Presets {
// The module short name whose presets live in the module folder of that name; none for an unknown folder.
std::optional<std::string> findModuleShortName(const std::string& moduleFolderName);
}  // namespace QV_Presets
