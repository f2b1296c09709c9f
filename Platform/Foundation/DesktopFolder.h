#pragma once
// The user's desktop folder, as the standard-folder search of the user domain would name it.

#include <optional>
#include <string>

namespace Platform::Foundation {

// $VOXARUM_ROOT/Desktop when VOXARUM_ROOT is set; else $XDG_DESKTOP_DIR (tilde and $HOME expanded);
// else $HOME/Desktop; nothing when none of these is known. The folder need not exist.
std::optional<std::string> desktopFolder();

// Tests point the look-up at a folder of their own: a path replaces the look-up, "" means "no desktop",
// nullptr returns to the environment.
void setDesktopFolderForTesting(const char* folder);

}  // namespace Platform::Foundation
