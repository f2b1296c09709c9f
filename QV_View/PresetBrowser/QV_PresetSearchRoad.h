#pragma once
// What the browser and the inspector share when they start a search of the preset library: the library of the
// list, the search path from the display root, and selecting the folder that shows a search.
#include <memory>
#include <optional>
#include <string>

class ModulePresetList;
namespace QV_Presets {
class Database;
class SearchItem;
}  // namespace QV_Presets

namespace QV_PresetSearchRoad {

// The list's library while it is available (ready or scanning); null otherwise.
QV_Presets::Database* libraryOf(const ModulePresetList* list);
// None for the root as display root, else the display-root path followed by "*".
std::optional<std::string> searchPathOf(const ModulePresetList& list);
// Selects the search folder of the item in the list's tree; a null item or one without folder selects nothing.
void selectSearchFolder(ModulePresetList& list, const std::shared_ptr<QV_Presets::SearchItem>& item);

}  // namespace QV_PresetSearchRoad
