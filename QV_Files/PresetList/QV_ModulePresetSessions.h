#pragma once
// Module presets over the editor's copy and paste sessions: the forms that controls use for their "Copy" and
// "Paste" entries, on top of the clipboard forms of the preset list. Main thread only.
#include <optional>
#include <string>

class ModulePresetList;
namespace QV::Copy {
class Session;
}
namespace QV::Paste {
class Session;
}

namespace QV_ModulePresetSessions {

// The list's module state as a module preset on the session's clipboard; presetName may be empty.
bool copyModulePreset(ModulePresetList& list, QV::Copy::Session& session, const std::string& presetName);
// The module type of a usable module preset (of this product) on the session's clipboard.
std::optional<std::string> readModulePresetType(const ModulePresetList& list, QV::Paste::Session& session);
bool hasCompatibleModulePreset(const ModulePresetList& list, QV::Paste::Session& session);
// Pastes into the list's module (undoMode 1 records the step "preset" first); the pasted preset's name.
std::optional<std::string> pasteModulePreset(ModulePresetList& list, QV::Paste::Session& session, int undoMode,
                                             int refreshMode);

}  // namespace QV_ModulePresetSessions
