/*
 * Draws a random selection of preset IDs from the library, keeps it in drawnPresetIDs and lists
 * the matching records on request. rebuild() is the one place that draws; updatePath() and
 * handleDatabaseReady() call it only while nothing is drawn, so a selection survives later tree
 * updates. getPresetListItems() looks the kept IDs up afresh and corrects foundCount, the number
 * that countPresets() hands out. Without a list or a library these steps do nothing or return an
 * empty list.
 */
#include "QV_Files/ComputedFolders/QV_DiscoverFolder.h"

#include <algorithm>
#include <random>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"
#include "QV_Files/EditorServices/QV_Menu.h"

namespace {

// The std::random_device constructor throws where the named device cannot be opened; the default
// source is used then.
uint32_t seedFromSystem() {
    try {
        std::random_device source("/dev/urandom");
        return source();
    } catch (const std::exception&) {
        return std::random_device()();
    }
}

// The first count entries of a uniformly shuffled order, drawn without replacement.
void shuffleFront(std::vector<int64_t>& ids, size_t count) {
    std::mt19937 twister(seedFromSystem());
    const size_t n = ids.size();
    // Each step swaps a random entry of the unsettled rest into place i, so no ID comes up twice.
    // With 4 IDs and count 2, i = 0 picks among 4 and i = 1 among the remaining 3, then the list
    // is cut to 2. Writing i + 1 < n keeps n - 1 - i from wrapping around, also for an empty list.
    for (size_t i = 0; i < count && i + 1 < n; ++i) {
        const size_t j = std::uniform_int_distribution<size_t>(0, n - 1 - i)(twister);
        if (j != 0) std::swap(ids[i], ids[i + j]);
    }
    ids.resize(std::min(count, n));
}

}  // namespace

DiscoverFolder::DiscoverFolder() : PresetFolderWithCountInName("Discover") {}

void DiscoverFolder::rebuild() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return;
    drawnPresetIDs.clear();
    // A small library is taken whole in name order and shuffled; from a large one the library itself draws, in
    // one statement, so that no ID it cannot find (IDs beyond the random range, gaps) can keep a draw going.
    const bool takesAll = db->countPresetsInFolder(QV_Presets::sqlCountPresets()) <= selectionSize;
    auto records = takesAll ? db->getPresetsInFolder(QV_Presets::sqlSelectAllPresets(),
                                                     [](const auto& a, const auto& b) {
                                                         return compareNamesLocalized(a->name, b->name) < 0;
                                                     })
                            : db->getPresetsInFolder(QV_Presets::sqlSelectRandomPresetIDs(selectionSize), {});
    std::vector<int64_t> ids;
    ids.reserve(records.size());
    for (const auto& record : records) ids.push_back(record->id);
    shuffleFront(ids, size_t(selectionSize));
    drawnPresetIDs = std::move(ids);
    foundCount = int32_t(drawnPresetIDs.size());
    updateCount();
    list->requestPresetListUpdate();
}

std::vector<PresetListItem> DiscoverFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return {};
    std::vector<std::unique_ptr<QV_Presets::PresetRecord>> records;
    for (int64_t id : drawnPresetIDs) {
        if (auto record = db->getPresetRecord(id)) records.push_back(std::move(record));
    }
    // A drawn ID without a record is left out of the list but stays in drawnPresetIDs, so the
    // count has to follow the records found here.
    if (int32_t(records.size()) != foundCount) {
        foundCount = int32_t(records.size());
        updateCount();
    }
    return PresetListItem::makeItems(records, this);
}

void DiscoverFolder::updatePath() {
    PresetFolder::updatePath();
    if (drawnPresetIDs.empty()) rebuild();
}

void DiscoverFolder::handleDatabaseReady() {
    // Makes up for an updatePath() that ran before the library was there, when rebuild() returned
    // without drawing.
    if (drawnPresetIDs.empty()) rebuild();
}

bool DiscoverFolder::addFolderMenuItems(QV_Menu::Menu* menu, vecT<float>*, unsigned) {
    // The action keeps a bare pointer to this folder, so the folder must outlive the menu.
    if (menu != nullptr) menu->addAction("Rebuild", [this] { rebuild(); });
    return true;
}

void DiscoverFolder::setHidden(bool hide) {
    if (ModulePresetList* list = getModulePresetList()) list->setHideRandomFolder(hide);
}

bool DiscoverFolder::isHidden() const {
    ModulePresetList* list = const_cast<DiscoverFolder*>(this)->getModulePresetList();
    return list != nullptr && list->getHideRandomFolder();
}

QV_Graphic* DiscoverFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return loadFolderIcon(host, wanted, "BrowserIcon-DiscoverFolder");
}
