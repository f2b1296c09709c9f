/*
 * Finds out which product and module a preset belongs to by searching its text rather than parsing
 * it fully. Patch texts go through findHeaderValue, which sniffPresetHeader uses for each header
 * line; AudioUnit presets go through readSubtype, whose number scanAUPreset matches against the
 * known plug-in definitions.
 */
#include "QV_Files/Formats/QV_PresetHeader.h"

#include <cstdint>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

namespace QV_Parser {

bool findHeaderValue(std::string_view text, std::string_view needle, std::string& value) {
    size_t at = text.find(needle);
    if (at == std::string_view::npos) return false;
    size_t start = at + needle.size();
    // Stopping at either character keeps a CR out of the value: in "#QV=Talvin3\r\n" the start is
    // 4, the end 11 and the value "Talvin3". A line with nothing after the needle is found with an
    // empty value.
    size_t end = text.find_first_of("\n\r", start);
    if (end == std::string_view::npos) return false;
    value.assign(text.substr(start, end - start));
    return true;
}

bool sniffPresetHeader(std::string_view text, std::string& module, std::string& product) {
    std::string moduleName;
    if (findHeaderValue(text, "#cm=", moduleName))
        module = QV_moduleTypeFromName(moduleName);
    else
        module.clear();
    // A patch text without a "#QV=" line may still name its product in an "M=" line (never the first line).
    if (!findHeaderValue(text, "#QV=", product) && !findHeaderValue(text, "\nM=", product)) {
        // A failed search leaves the old value in place, so the caller's string is emptied here.
        // The module keeps what was found, even though the result is false.
        product.clear();
        return false;
    }
    return true;
}

bool sniffPresetFile(const std::string& path, std::string& module, std::string& product) {
    QV_FileView::FileMap map(path);
    if (!map.dataConst()) return false;
    return sniffPresetHeader(std::string_view(reinterpret_cast<const char*>(map.dataConst()), map.size()), module,
                             product);
}

namespace {

// The number between the integer tag after the subtype key and the next "<"; none when it is negative, too large
// or not closed.
std::optional<uint32_t> readSubtype(std::string_view text) {
    constexpr std::string_view kKey = "<key>subtype</key>";
    constexpr size_t kShortest = 18;
    if (text.size() < kShortest) return std::nullopt;
    size_t at = text.find(kKey);
    if (at == std::string_view::npos) return std::nullopt;
    at = text.find("<integer", at + kKey.size());
    if (at == std::string_view::npos) return std::nullopt;
    // Looking for the closing bracket separately lets the integer tag carry attributes.
    at = text.find('>', at);
    if (at == std::string_view::npos) return std::nullopt;
    uint64_t number = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') return uint32_t(number);
        if (c == '-') return std::nullopt;
        if (c < '0' || c > '9') continue;
        number = number * 10 + uint64_t(c - '0');
        // Checking after each digit keeps the 64-bit number from wrapping, however long the digits
        // run: 4294967295 passes, 4294967296 is refused at its last digit.
        if (number > UINT32_MAX) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

TypeScanResult scanAUPreset(std::string_view plistText, const std::optional<std::string>& expectedProduct) {
    std::optional<uint32_t> subtype = readSubtype(plistText);
    if (!subtype) return {};
    if (expectedProduct) {
        const QV_PluginDefinition* definition = findPluginDefinitionByName(expectedProduct->c_str());
        // With an expected product the id must be that product's own; a preset of another known
        // plug-in gives kind 0, not that plug-in's name.
        if (!definition || definition->pluginId != *subtype) return {};
        return {QV_Clipboard::kAUPreset, *expectedProduct, "main"};
    }
    const QV_PluginDefinition* definition = findPluginDefinitionById(*subtype);
    if (!definition || !definition->productName) return {};
    return {QV_Clipboard::kAUPreset, definition->productName, "main"};
}

}  // namespace QV_Parser
