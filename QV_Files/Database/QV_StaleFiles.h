#pragma once
// Leftovers of writers that were killed: temporary files of the replacing writers and staging folders of unpacks.
// A live writer holds a lock on what it works on, and the lock dies with its process, so what nobody holds is
// stale whatever its age.
#include <boost/filesystem/path.hpp>

#include <cstddef>

namespace QV_StaleFiles {

// Whether the entry's name is one this library's writers give their temporary files and staging folders: never a
// preset, whoever holds it.
bool isOwnTemporary(const boost::filesystem::path& path);
// Removes the entry when it carries one of these names and no writer holds it; true when removed.
bool removeIfStale(const boost::filesystem::path& path);
// The same for every entry of the folder (not below); returns how many were removed.
size_t removeIn(const boost::filesystem::path& folder);

}  // namespace QV_StaleFiles
