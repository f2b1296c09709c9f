/*
 * Lists presets whose names occur more than once, as found by library queries, and shows their
 * number with the folder name. Counting and listing share one restriction to the display root, so
 * both cover the same part of the library. The count is invalidated on a path update or a change
 * of a preset name, while the hidden state is kept by the preset list and not here.
 */
#include "QV_Files/ComputedFolders/QV_PresetDoubleNameFolder.h"

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/Database/QV_PresetDatabaseDelegate.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"

namespace {

// An empty path or "/" would cover everything, so both give no restriction; a root such as
// "/Sounds" is passed to the query.
std::optional<std::string> displayRootRestriction(const ModulePresetList& list) {
    const std::string& path = list.getDisplayRootPath();
    if (path.empty() || path == "/") return std::nullopt;
    return path;
}

}  // namespace

PresetDoubleNameFolder::PresetDoubleNameFolder() : PresetFolderWithCountInName("Duplicate Names") { draggable = false; }

int PresetDoubleNameFolder::countPresets() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    // Has to come before the query: a null list also leaves db null, so *list is only dereferenced
    // when there is one.
    if (db == nullptr) return 0;
    return db->countPresetsInFolder(QV_Presets::sqlCountDoubleNames(displayRootRestriction(*list)));
}

std::vector<PresetListItem> PresetDoubleNameFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return {};
    auto records = db->getPresetsInFolder(
        QV_Presets::sqlSelectDoubleNames(displayRootRestriction(*list)),
        [](const std::unique_ptr<QV_Presets::PresetRecord>& a, const std::unique_ptr<QV_Presets::PresetRecord>& b) {
            return compareNamesLocalized(a->name, b->name) < 0;
        });
    return PresetListItem::makeItems(records, this);
}

void PresetDoubleNameFolder::updatePath() {
    PresetFolder::updatePath();
    invalidateCount();
}

void PresetDoubleNameFolder::handlePresetMetaDataChanged(QV_PresetMetaDataType kind) {
    // Other metadata cannot make or undo a duplicate name, so the count stays valid for them.
    if (kind == QV_PresetMetaName) invalidateCount();
}

void PresetDoubleNameFolder::setHidden(bool hide) {
    if (ModulePresetList* list = getModulePresetList()) list->setHideDuplicateNamesFolder(hide);
}

bool PresetDoubleNameFolder::isHidden() const {
    ModulePresetList* list = const_cast<PresetDoubleNameFolder*>(this)->getModulePresetList();
    // Without a list the folder counts as visible.
    return list != nullptr && list->getHideDuplicateNamesFolder();
}

QV_Graphic* PresetDoubleNameFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return loadFolderIcon(host, wanted, "BrowserIcon-SearchFolder");
}
