#pragma once
// The directory list a preset library keeps of its folders (from its last scan or from its cache): one entry per
// directory with its subdirectories in order.
#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace QV_Presets {

struct DirectoryEntry {
    boost::filesystem::path path;
    std::vector<DirectoryEntry> children;
};

// The first top-level entry whose path ends in the name; null when none does.
const DirectoryEntry* findDirectoryEntry(const std::vector<DirectoryEntry>& list, const std::string& name);

}  // namespace QV_Presets
