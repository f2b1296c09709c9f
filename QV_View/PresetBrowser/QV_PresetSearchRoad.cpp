/*
 * Ties a preset list to the search of its library: reaches the database behind the list, turns the
 * display root into a wildcard path, and finds the tree folder that shows a given search.
 */
#include "QV_View/PresetBrowser/QV_PresetSearchRoad.h"

#include "QV_Files/ComputedFolders/QV_PresetSearchFolders.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace QV_PresetSearchRoad {

QV_Presets::Database* libraryOf(const ModulePresetList* list) {
    QV_Presets::PresetListDatabase* library = list ? list->getDatabase(0) : nullptr;
    return library ? library->asDatabase() : nullptr;
}

std::optional<std::string> searchPathOf(const ModulePresetList& list) {
    const std::string& root = list.getDisplayRootPath();
    // With "/Bass" as display root the path is "/Bass*"; an empty root or "/" gives no path.
    if (root.empty() || root == "/") return std::nullopt;
    return root + "*";
}

void selectSearchFolder(ModulePresetList& list, const std::shared_ptr<QV_Presets::SearchItem>& item) {
    PresetFolder* folder = nullptr;
    if (item && list.getRootFolder())
        folder = list.getRootFolder()->findRecursive([&item](const PresetFolder* candidate) {
            const auto* searchFolder = dynamic_cast<const PresetSearchItemFolder*>(candidate);
            // Compares the shared pointers, so another item with the same text or tags does not
            // match.
            return searchFolder && searchFolder->getSharedSearchItem() == item;
        });
    list.setSelectedFolder(folder, true);
}

}  // namespace QV_PresetSearchRoad
