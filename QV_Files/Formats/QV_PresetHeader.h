#pragma once
// Reading which product and module wrote a preset, straight from its bytes: the "#QV=" and "#cm=" lines of the
// patch text, or the plug-in subtype of an AudioUnit preset. Every search stays inside the given view and stops
// at the first match; nothing here keeps state, so any thread may call it.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace QV_Parser {

// What a file is: a QV_Clipboard::Type number (0: not recognised) and the product and module type it names.
struct TypeScanResult {
    int kind = 0;
    std::string product;
    std::string module;
};

// The bytes after the first needle up to the next LF or CR. A needle with no line break after it is not found,
// and the value is then left as it was.
bool findHeaderValue(std::string_view text, std::string_view needle, std::string& value);
// False (product emptied) when the text names no product; the module is empty when it has no module section.
bool sniffPresetHeader(std::string_view text, std::string& module, std::string& product);
bool sniffPresetFile(const std::string& path, std::string& module, std::string& product);
// Kind 12 with the product and module "main" when the subtype names a known plug-in (the expected one, if given).
TypeScanResult scanAUPreset(std::string_view plistText, const std::optional<std::string>& expectedProduct);

}  // namespace QV_Parser
