#pragma once
// The desktop trash (freedesktop.org layout): items go to <trash>/files with a <trash>/info/<name>.trashinfo
// record of where they came from, so file managers can put them back.
#include <string>

namespace Platform::Foundation {

// Moves the file, folder or link at the path into the trash of the user (the home trash for items on the
// volume of $XDG_DATA_HOME, else $topdir/.Trash-$uid of the item's volume). False when nothing is there or
// the move fails; then nothing has changed.
bool trashItem(const std::string& path);

}  // namespace Platform::Foundation
