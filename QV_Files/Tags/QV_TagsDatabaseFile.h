#pragma once
// The tags database as a file that every start of every instance reads while another may be building it: a build
// goes into a file of its own beside it and is renamed into place whole, one builder at a time (a waiting lock on
// the file's path + ".lock"), so that a reader finds the whole old file, the whole new one, or none. An instance
// that has the file attached holds a shared lock on the path + ".inuse" for as long as it does, and a file in use
// is never replaced: a rename over it would leave the running instances on a file of their own, and give the next
// start a vocabulary of a new creation time that sets off a full rescan.
#include <chrono>
#include <string>

namespace QV_Tags {

// What a look at the file finds: whole; in use (another connection held a lock on it for the whole wait, so it could
// not be read); or not whole (it does not open, SQLite's quick check finds it damaged, a table or the one tagGlobals
// row is missing). The reason says what was found when it is not whole or in use.
struct TagsFileLook {
    enum Verdict { Whole, InUse, NotWhole };
    Verdict verdict = Whole;
    std::string reason;
};
// Opens it read-only; a lock another connection holds is waited for, at most busyBound.
TagsFileLook lookAtTagsDatabase(const std::string& path, std::chrono::milliseconds busyBound);

// The lock file whose shared lock an instance holds while it has the tags database attached.
std::string tagsInUsePath(const std::string& tagsDatabasePath);

// The file a build writes before it is renamed to tagsDatabasePath.
std::string tagsBuildPath(const std::string& tagsDatabasePath);
// Removes a database file and the journal files SQLite may have left beside it.
void removeDatabaseFiles(const std::string& path);
// Renames the built file over tagsDatabasePath and makes the rename durable. A journal left beside the old file
// (by a build killed in place) is removed first: SQLite would otherwise play it back into the new file.
void putInPlace(const std::string& builtPath, const std::string& tagsDatabasePath);

}  // namespace QV_Tags
