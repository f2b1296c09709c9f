#pragma once
// SQL texts of the preset browser's folders and counters. The builders only assemble text; callers prepare it.
//
// The extra condition is trusted SQL written by the calling code ("p.author=?", "p.bank=?", the untagged-presets
// condition): it may hold "?" placeholders, and every user value (an author, a bank) is bound to them, never pasted
// in. Folder paths are pasted as quoted literals, escaped here.
#include <cstdint>
#include <optional>
#include <string>

namespace QV_Presets {

// Condition on a path column selecting a folder and every folder below it. A folder ending in "/" (the root)
// selects every path beginning with "/".
std::string sqlPathFilter(std::string const& folder, std::string const& column);
// The text as a literal GLOB pattern inside single quotes: quotes doubled, and "[", "]", "*", "?" each written as a
// one-character class so that they match only themselves.
std::string escapeGlobPath(std::string const& text);

// Rows presetID, name, path, format, tagID (the preset's junk or favourite mark, NULL when it has none). Unsorted,
// the statement leaves the marks, and leaving out junk, to its reader: read it with readListRows.
std::string sqlSelectPresetsInPath(std::string const& extraCondition, bool includeJunk,
                                   std::optional<std::string> const& folder, bool sorted);
std::string sqlCountPresetsInPath(std::string const& extraCondition, bool includeJunk,
                                  std::optional<std::string> const& folder);
std::string sqlSelectPresetsWithTag(std::int64_t tagID, bool includeJunk, std::optional<std::string> const& folder,
                                    bool sorted);
std::string sqlCountPresetsWithTag(std::int64_t tagID, bool includeJunk, std::optional<std::string> const& folder);
// Names doubled anywhere in the library, listed within the folder.
std::string sqlSelectDoubleNames(std::optional<std::string> const& folder);
// Presets whose name is doubled within the folder.
std::string sqlCountDoubleNames(std::optional<std::string> const& folder);
std::string sqlCountPresets();
std::string sqlMaxPresetID();
std::string sqlPresetIDExists(std::int64_t presetID);
std::string sqlSelectAllPresets();
// Rows in the same columns with only the presetID filled in: count distinct presets drawn at random by SQLite
// (uniformly, without replacement), in random order.
std::string sqlSelectRandomPresetIDs(int count);

}  // namespace QV_Presets
