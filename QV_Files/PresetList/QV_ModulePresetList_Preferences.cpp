// The browser preferences a preset list handles itself: the junk filter, the two inspectors, empty folders and
// how deep the folder tree opens.
#include <string>

#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/EditorServices/QV_IndexOfName.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace {
// Positions 0 to 4 in the list of values stand for the tree level of the same number; later
// positions mean that the whole tree opens.
constexpr int kDeepestNamedLevel = 4;
// Larger than the levels a folder tree is expected to reach, so the comparison in
// applyFolderExpansionLevel holds for them.
constexpr int kAllLevels = 999;
// Used without a host or a stored value: folders on level 1 open and deeper ones stay closed.
constexpr int kUnsetLevel = 1;
}  // namespace

bool ModulePresetList::getShowJunk() const { return (*browserPreferences)[BrowserPreferences::kShowJunk].get(); }

bool ModulePresetList::isPresetInspectorShown() const {
    return (*browserPreferences)[BrowserPreferences::kShowPresetInspector].get();
}

bool ModulePresetList::isProfilingPresetScan() const {
    return (*browserPreferences)[BrowserPreferences::kProfilePresetScan].get();
}

bool ModulePresetList::isSlowPresetScan() const {
    return (*browserPreferences)[BrowserPreferences::kSlowPresetScan].get();
}

bool ModulePresetList::isScanOnStartup() const {
    return (*browserPreferences)[BrowserPreferences::kScanOnStartup].get();
}

bool ModulePresetList::isFactoryContentCreation() const {
    return (*browserPreferences)[BrowserPreferences::kFactoryContentCreation].get();
}

bool ModulePresetList::isConsolidateLibrary() const {
    return (*browserPreferences)[BrowserPreferences::kConsolidateLibrary].get();
}

// The preference decides if there is no library or at least two tag groups; with fewer groups the
// answer is false even while the preference is on.
bool ModulePresetList::isTagInspectorShown() const {
    // A vocabulary of a single group leaves nothing to inspect.
    if (QV_Presets::PresetListDatabase* db = getDatabase(0); db && db->getTagGroupCount() < 2) return false;
    return (*browserPreferences)[BrowserPreferences::kShowTagInspector].get();
}

// The list is read again at once, because the filter decides which presets it holds.
void ModulePresetList::toggleShowJunk() {
    auto& showJunk = (*browserPreferences)[BrowserPreferences::kShowJunk];
    showJunk.set(!showJunk.get());
    getCurrentFolderState(true);
}

void ModulePresetList::toggleTagInspector() {
    (*browserPreferences)[BrowserPreferences::kShowTagInspector].set(!isTagInspectorShown());
    sendMessage(QV_Message_TagInspectorSwitched, 0, &moduleName);
}

void ModulePresetList::togglePresetInspector() {
    auto& shown = (*browserPreferences)[BrowserPreferences::kShowPresetInspector];
    shown.set(!shown.get());
}

// Both the list and the folder rows depend on this preference, so both are refreshed after the new
// value is stored.
void ModulePresetList::toggleShowEmptyFolders() {
    auto& shown = (*browserPreferences)[BrowserPreferences::kShowEmptyFolders];
    shown.set(!shown.get());
    getCurrentFolderState(true);
    requestFoldersChanged();
}

// Unlike the toggle this has a fixed result, so calling it twice leaves the folders hidden.
void ModulePresetList::hideEmptyFolders() {
    (*browserPreferences)[BrowserPreferences::kShowEmptyFolders].set(false);
    getCurrentFolderState(true);
    requestFoldersChanged();
}

// Turns the stored word into a level by its position in definition.values: position 3 gives 3,
// position 5 gives 999.
int ModulePresetList::getFolderExpansionLevel() const {
    const QV_PreferenceKeyDefinition& definition = folderExpansionLevelDefinition();
    const char* stored = host ? host->preferences().getPreferenceValue(definition.section, definition.key, 1) : nullptr;
    if (stored == nullptr) return kUnsetLevel;
    const int level = QV_indexOfName(definition.values, stored);
    return level <= kDeepestNamedLevel ? level : kAllLevels;
}

// Takes a position in definition.values, not a level from getFolderExpansionLevel: with six
// values, 5 is stored but 999 is ignored. Without a host nothing is stored.
void ModulePresetList::setFolderExpansionLevel(int level) {
    const QV_PreferenceKeyDefinition& definition = folderExpansionLevelDefinition();
    if (!host || level < 0 || size_t(level) >= definition.values.size()) return;
    host->preferences().setPreferenceValue(definition.section, definition.key, definition.values[size_t(level)].c_str(),
                                           1, 1, true);
}

// The root is opened whatever the level, as its children could not be seen otherwise. With level
// 2, folders on levels 1 and 2 open and those on level 3 close, so folders opened by hand are
// closed again.
void ModulePresetList::applyFolderExpansionLevel() {
    if (!rootFolder) return;
    const int level = getFolderExpansionLevel();
    rootFolder->setExpanded(true);
    for (PresetFolder* folder = rootFolder->getNext(true); folder != nullptr; folder = folder->getNext(true))
        folder->setExpanded(level >= folder->getLevel());
}

// The passed value is not used. The folders are told as for a tag change before the list is
// refreshed, and new counts are asked for because the filter changes what a folder holds.
void ModulePresetList::handleShowJunkChanged(bool) {
    if (rootFolder) PresetFolder::forEachFolder(rootFolder.get(), [](PresetFolder* folder) {
        folder->handlePresetTagChanged();
    });
    countUpdateState = 1;
    requestDatabaseChanged();
    getCurrentFolderState(true);
}
