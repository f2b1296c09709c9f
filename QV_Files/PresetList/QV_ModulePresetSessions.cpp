/*
 * Each function takes the clipboard out of the session and hands it to the preset list, which does
 * the actual work, so the list's results come back unchanged. The session must hold a clipboard
 * when called, because the pointer is dereferenced at once.
 */
#include "QV_Files/PresetList/QV_ModulePresetSessions.h"

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace QV_ModulePresetSessions {

bool copyModulePreset(ModulePresetList& list, QV::Copy::Session& session, const std::string& presetName) {
    return list.copyModulePresetToClipboard(*session.getClipboard(), presetName);
}

std::optional<std::string> readModulePresetType(const ModulePresetList& list, QV::Paste::Session& session) {
    return list.readModulePresetFromClipboard(*session.getClipboard());
}

bool hasCompatibleModulePreset(const ModulePresetList& list, QV::Paste::Session& session) {
    return list.hasCompatibleModulePreset(*session.getClipboard());
}

std::optional<std::string> pasteModulePreset(ModulePresetList& list, QV::Paste::Session& session, int undoMode,
                                             int refreshMode) {
    return list.pasteModulePreset(*session.getClipboard(), undoMode, refreshMode);
}

}  // namespace QV_ModulePresetSessions
