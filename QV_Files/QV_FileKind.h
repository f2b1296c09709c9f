#pragma once
// What a dropped, pasted or newly seen file is, judged by its lower-cased extension and, for presets, by the
// product and module its header names. Never throws for content; safe on any thread.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>

#include "QV_Files/QV_PresetHeader.h"

// Kind 2 for any folder; for a file, the first scan of its extension that recognises it (kind 0 otherwise).
// With an expected product, host presets, AudioUnit presets and favourites files of other products give kind 0.
QV_Parser::TypeScanResult determineTypeFromFile(const boost::filesystem::path& path,
                                                const std::optional<std::string>& expectedProduct = std::nullopt);

namespace QV_Parser {
// The ASCII lower-case form of a path's extension (dot included): file-kind decisions must not follow the locale.
std::string lowerExtension(const boost::filesystem::path& path);
}  // namespace QV_Parser
