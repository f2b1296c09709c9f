#pragma once
// Favourites files (".krl-fav") dropped on the favourite folders: the drop feedback, the question what happens to
// the marks that exist, and the local path of a file that another program only promised. Main thread only.
#include <optional>
#include <string>
#include <vector>

class ModulePresetList;
class QV_EditorServices;
struct DropFeedback;
namespace QV_Clipboard {
class Item;
}
namespace QV_DragDrop {
class Session;
}

// The promised files of every drop land in one private folder, emptied before each new file is fetched.
constexpr const char* kClipboardPromisesFolderName = "com.vost.clipboard-promises";

// Fills the feedback for a dropped favourites file; a file that cannot be read, or one the target does not take,
// leaves it as it is. target: the favourite mark of the folder dropped on, none for "Favourites".
void updateItemAndInfo(QV_DragDrop::Session* session, QV_Clipboard::Item& item, DropFeedback& feedback,
                       std::optional<int> target, QV_EditorServices* host);
// Asks what happens to the marks that exist (nothing is asked when markedCount is 0: the file is merged) and
// imports. kindsInUse: without a target, the marks that presets hold.
void importFavouritesFromItem(QV_Clipboard::Item& item, std::optional<int> target, ModulePresetList* list,
                              int markedCount, const std::vector<int>* kindsInUse);
// The local path of the item's favourites file, fetching a promised one once per item; empty when there is none.
std::string getFavouritesFilePath(QV_Clipboard::Item& item);
