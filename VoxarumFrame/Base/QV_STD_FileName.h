#pragma once
// Naming files: checking and repairing names typed by the user, the name part of a path, known extensions, and
// finding a path in a folder where nothing exists yet. Existence means the file system reports an entry of any kind.

#include <boost/filesystem/path.hpp>
#include <functional>
#include <optional>
#include <string>

namespace QV_STD {

// False when the name holds any of  " % * / : < = > ? \ |  (an empty name is valid).
bool isValidFileName(const std::string& name);
// A copy with each of those characters replaced by a blank.
std::string makeValidFileName(const std::string& name);

// Points into path after the last '/' or '\' that has a character after it; a separator in the first position
// does not count, so "/abc" and "a/b/" give "/abc" and "b/".
const char* fileNamePart(const char* path);

// list: comma-separated extensions without their dot, tried in order, case-sensitive, each used with at most
// 30 characters. The first one the path ends with (after a '.') is cut off together with the dot, in place.
void removeExtension(char* path, const char* list);

// folder / (name + extension), with a '.' put before an extension that does not begin with one.
boost::filesystem::path makeFilePath(const boost::filesystem::path& folder, const std::string& name,
                                     const std::string& extension);

// The first free path of: folder/name, then folder/makeName(start) ... folder/makeName(9998). Failures (every
// candidate taken, a file-system error, an empty makeName or a throwing one) are logged and give no value.
std::optional<boost::filesystem::path> uniquePath(const boost::filesystem::path& folder, const std::string& name,
                                                  std::function<std::string(int)> makeName, int start);

// A free numbered variant "<stem><count><extension>" of name with fewer than maxLength characters, continuing
// the count that name already ends with after separator (keeping its zero padding), else counting from start.
// The stem is shortened from its end when the candidate is too long. When maxLength leaves no room for the
// count and extension, logs and returns an empty path. File-system errors of the status query reach the caller.
boost::filesystem::path splitCountSuffix(const boost::filesystem::path& folder, const std::string& name,
                                         size_t maxLength, const std::string& extension, char separator, int start);

}  // namespace QV_STD
