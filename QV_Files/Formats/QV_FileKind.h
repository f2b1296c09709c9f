#pragma once
// What a dropped, pasted or newly seen file is, judged by its lower-cased extension and, for presets, by the
// product and module its header names. Never throws for content; safe on any thread.
#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "QV_Files/Formats/QV_PresetHeader.h"

// Kind 2 for any folder; for a file, the first scan of its extension that recognises it (kind 0 otherwise).
// With an expected product, host presets, AudioUnit presets and favourites files of other products give kind 0.
QV_Parser::TypeScanResult determineTypeFromFile(const boost::filesystem::path& path,
                                                const std::optional<std::string>& expectedProduct = std::nullopt);

namespace QV_Parser {
// The ASCII lower-case form of a path's extension (dot included): file-kind decisions must not follow the locale.
std::string lowerExtension(const boost::filesystem::path& path);
}  // namespace QV_Parser

namespace QV_Parser {
// How a file held in memory fits a sound set's product and module.
struct DataTypeResult {
    // 0 it fits; 1 it names another product (found is that product); 2 another module, or a tuning outside a
    // "Tuning" folder (found is that module); 3 a known support file; 4 unknown or unreadable.
    int32_t kind = 4;
    std::string found;
};
}  // namespace QV_Parser

// nksAllowed: NKS presets count as presets of the product. The last argument is reserved and must be 0.
void determinteTypeFromData(QV_Parser::DataTypeResult& result, const std::string& entryPath, const uint8_t* bytes,
                            size_t count, const std::string& product, const std::string& module, bool nksAllowed,
                            int reserved);
