#pragma once
// Carrying out a planned paste or drop: files and folders copied or moved, the preset database kept in step (new
// rows for copies with their favourite marks, moved rows renamed), each command's ok and finalTarget recorded. No
// rollback: what was done before a failure stays done. Main thread only.
#include <cstdint>

#include "QV_Files/Clipboard/QV_ClipboardCommands.h"

namespace QV_Clipboard_Detail {

// The user's answer to the question about taken names.
enum Resolution : int32_t { kResolveAsIs = 0, kResolveReplace = 2, kResolveKeepBoth = 3, kResolveSkip = 4 };

void copyCommands(CommandList& list, Resolution resolution);
// Refreshes the owner's tree and preset list when something was moved.
void moveCommands(CommandList& list, Resolution resolution);

}  // namespace QV_Clipboard_Detail
