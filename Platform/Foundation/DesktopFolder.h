#pragma once
// The user's desktop folder as the log looks for it: the first answer of the standard-folder search for the
// desktop in the user's domain (the folder of folder kind 11), unless a test has put a folder of its own there.

#include <optional>
#include <string>

namespace Platform::Foundation {

// The folder need not exist; nothing when the search has no answer.
std::optional<std::string> desktopFolder();

// Tests point the look-up at a folder of their own: a path replaces the search, "" means "no desktop",
// nullptr returns to the search.
void setDesktopFolderForTesting(const char* folder);

}  // namespace Platform::Foundation
