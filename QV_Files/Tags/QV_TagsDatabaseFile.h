#pragma once
// The tags database as a file that every start of every instance reads while another may be building it: a build
// goes into a file of its own beside it and is renamed into place whole, one builder at a time (a waiting lock on
// the file's path + ".lock"), so that a reader finds the whole old file, the whole new one, or none.
#include <optional>
#include <string>

namespace QV_Tags {

// Why the file at path cannot serve as a tags database (it does not open, SQLite's quick check finds it damaged,
// a table or the one tagGlobals row is missing), or nothing when it is whole. Opens it read-only.
std::optional<std::string> tagsDatabaseFault(const std::string& path);

// The file a build writes before it is renamed to tagsDatabasePath.
std::string tagsBuildPath(const std::string& tagsDatabasePath);
// Removes a database file and the journal files SQLite may have left beside it.
void removeDatabaseFiles(const std::string& path);
// Renames the built file over tagsDatabasePath and makes the rename durable. A journal left beside the old file
// (by a build killed in place) is removed first: SQLite would otherwise play it back into the new file.
void putInPlace(const std::string& builtPath, const std::string& tagsDatabasePath);

}  // namespace QV_Tags
