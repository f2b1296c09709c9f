#pragma once
// What killed writers leave behind: their temporary files and staging folders. A live writer holds a lock on
// what it works on from the moment it has made it until it is renamed into place, and the lock dies with its
// process; so what nobody holds is left over. A name made a moment ago may not be locked yet: where asked for, only
// what has not changed for longer than a running write could take counts.
#include <boost/filesystem/path.hpp>

#include <chrono>
#include <cstddef>

namespace QV_WriterLeftovers {

// Far longer than a write of a preferences or favourites file takes, even on a slow disk.
inline constexpr std::chrono::seconds kRunningWriteLimit{60};

enum class Kind { File, Folder };

// Removes the file or folder (with its content) when it is of that kind, not a link, unchanged for at least
// `unchangedFor` and held by nobody; true when removed.
bool removeIfUnheld(const boost::filesystem::path& path, Kind kind, std::chrono::seconds unchangedFor);

// Removes the temporary files that killed writes of the target left beside it (the target's name with the
// replacing writers' suffix) and that are left over by the rule above with kRunningWriteLimit; returns how many.
// Nothing else is touched: other files' temporaries, and names that only look alike, stay.
size_t removeTemporariesOf(const boost::filesystem::path& target);

}  // namespace QV_WriterLeftovers
