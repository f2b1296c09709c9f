#pragma once
// Small answers the preset views share: a module's type from its short name, the favourite kinds of a list, and
// whether a name typed into a preset or folder dialog may become a file name, and a folder's drop answer.
#include <string>

#include "QV_Files/Clipboard/QV_Clipboard.h"

class ModulePresetList;
struct DropFeedback;

namespace QV_PresetListItemMarks {

// The short name without the decimal digits and blanks at its end (bytes of 128 and up end the trimming).
std::string moduleTypeOf(const char* shortName);
// Favourite kinds the list's library knows: junk (0) and the numbered favourites; 0 without a vocabulary.
int favouriteCount(ModulePresetList& list);
// Whether the name could leave its folder or hide a file: "/", NUL or control characters, "." and "..", and
// for folders a leading ".".
bool isAllowedFileName(const std::string& name, bool folder);
// A folder's answer to a drag, as the view manager shows it.
QV_DragDrop::Info dropInfoOf(const DropFeedback& feedback);

}  // namespace QV_PresetListItemMarks
