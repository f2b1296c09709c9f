#pragma once
// Renaming a preset's file together with its row.
#include <functional>
#include <string>

namespace QV_Presets {

enum class PresetFileRename { Renamed, FileNotMoved, LibraryNotUpdated };

// Moves the file; false, with the system's reason, when it could not.
using MovePresetFile = std::function<bool(std::string& reason)>;

}  // namespace QV_Presets
