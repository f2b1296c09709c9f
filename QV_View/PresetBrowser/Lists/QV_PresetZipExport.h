#pragma once
// The archive a drag of presets promises: "Presets.zip" (or the first free "Presets N.zip") in the destination
// folder, holding the files side by side under their own names.
#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <vector>

namespace QV_PresetZipExport {

// Later files whose name is taken get " 2", " 3" ... before their extension. A file that cannot be added (or is a
// symbolic link, which is never followed) is logged and left out; no archive gives no path.
std::optional<boost::filesystem::path> writeArchive(const boost::filesystem::path& folder,
                                                    const std::vector<std::string>& paths);
// The entry name of each path, unique within the archive.
std::vector<std::string> entryNames(const std::vector<std::string>& paths);

}  // namespace QV_PresetZipExport
