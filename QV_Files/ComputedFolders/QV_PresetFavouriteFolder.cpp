// Favourite folders: counting and listing the presets of a mark, marking dropped presets, removing a mark from
// all its presets, and the favourites files they take and give.
#include <fmt/args.h>
#include <fmt/format.h>

#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"
#include "QV_Files/Searches/QV_FavouriteNames.h"
#include "QV_Files/Searches/QV_FavouritesFileDrop.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/ComputedFolders/QV_PresetFavouriteFolders.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace {

// Drag kind 0 has no name here: a single favourite folder hands it to the base class, while the
// "Favourites" parent puts nothing on the clipboard for it.
constexpr int kDragKindFavouritesFile = 1;
constexpr int kDragKindZip = 2;
// Passed to chooseOperation for the merge offer as well as for plain marking, because a merge is
// carried out by marking too.
constexpr int kOfferMark = 16;

const QV_Clipboard::Filter kFavouritesFileEntry{QV_Clipboard::kEntryPath, {QV_Clipboard::kFavourites}, std::nullopt};

// Returns the item of the first matching entry; further favourites files in the same drag are
// ignored. The null check on the session matters to PresetFavouriteParentFolder, whose two drop
// methods pass their session on unchecked.
QV_Clipboard::Item* findFavouritesFileItem(QV_DragDrop::Session* session) {
    if (session == nullptr) return nullptr;
    auto found = session->getClipboard()->findEntries(kFavouritesFileEntry);
    return found.empty() ? nullptr : found.front().first;
}

ModulePresetList* favouriteListOf(const PresetFolder* folder) {
    // The list is reached through the parents; asking changes nothing.
    return const_cast<PresetFolder*>(folder)->getModulePresetList();
}

// A strict "less than": two equal names give false both ways round, which a sort needs from its
// comparison.
bool byLocalizedName(const std::unique_ptr<QV_Presets::PresetRecord>& a,
                     const std::unique_ptr<QV_Presets::PresetRecord>& b) {
    return compareNamesLocalized(a->name, b->name) < 0;
}

// A promised favourites file or a zip archive of the folder, named after it.
void addExportItem(PresetFolder& folder, QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser,
                   int dragKind) {
    // The item carries a promise instead of a finished file, plus the name to use for the drop.
    // For the favourites type, copyPresetsToFolder does the writing once it is called with a
    // destination.
    QV_Clipboard::Item item;
    if (dragKind == kDragKindFavouritesFile) {
        item.addPromise(promiser, QV_Clipboard::kEntryPath, QV_Clipboard::kFavourites);
        // The extension is appended to the folder's file name, so a file name of "Pads" gives
        // "Pads.krl-fav" here and "Pads.zip" in the other branch.
        item.setUserData(QV_Clipboard::kUD_DropName, folder.getFileName() + ".krl-fav");
    } else {
        item.addPromise(promiser, QV_Clipboard::kEntryPath, QV_Clipboard::kFolderPacked);
        item.setUserData(QV_Clipboard::kUD_DropName, folder.getFileName() + ".zip");
    }
    if (ModulePresetList* list = folder.getModulePresetList()) item.addModuleInfo(*list);
    clipboard->addItem(item);
}

// Only a ready library writes; a list without one gives nothing and says nothing.
void writeFavouritesFileOf(PresetFolder& folder, const std::string& destination, std::optional<int> mark) {
    ModulePresetList* list = folder.getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(1) : nullptr;
    if (db == nullptr) return;
    QV_EditorServices* host = list->editorServices();
    const QV_ProcessDescription* product = host ? host->getProcessDescription() : nullptr;
    // A missing host or product description does not stop the export: the three product fields are
    // then written as empty strings. The mark goes through unchanged, so a single folder passes
    // its own number and the parent passes none.
    db->writeFavouritesFile(destination, product ? product->manufacturer : "", product ? product->main : "",
                            product ? product->sub : "", mark);
}

}  // namespace

// The base class is initialised before the members, so the name is looked up from the parameter;
// favouriteId is not yet set at that moment.
PresetFavouriteFolder::PresetFavouriteFolder(int favouriteId_)
    : PresetFolderWithCountInName(QV_Presets::getFavouriteName(favouriteId_)), favouriteId(favouriteId_) {}

std::optional<std::string> PresetFavouriteFolder::displayRootRestriction() {
    ModulePresetList* list = getModulePresetList();
    return list ? std::optional<std::string>(list->getDisplayRootPath()) : std::nullopt;
}

// Without a list, a library or tag descriptions the count is 0. That is not final:
// handleDatabaseReady and the other notices invalidate the count, so it is worked out again later.
int PresetFavouriteFolder::countPresets() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    QV_Tags::Description* tags = list ? list->getTagDescription() : nullptr;
    if (db == nullptr || tags == nullptr) return 0;
    // The mark number is not used in the query directly but first translated into the library's
    // tag ID.
    return db->countPresetsInFolder(
        QV_Presets::sqlCountPresetsWithTag(tags->getFavouriteTagID(favouriteId), true, displayRootRestriction()));
}

// Uses the same tag, flag and display root as countPresets. Change both queries together, or the
// number in the folder's row no longer fits the list it opens.
std::vector<PresetListItem> PresetFavouriteFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    QV_Tags::Description* tags = list ? list->getTagDescription() : nullptr;
    if (db == nullptr || tags == nullptr) return {};
    auto records = db->getPresetsInFolder(QV_Presets::sqlSelectPresetsWithTag(tags->getFavouriteTagID(favouriteId),
                                                                              true, displayRootRestriction(), false),
                                          byLocalizedName);
    return PresetListItem::makeItems(records, this);
}

void PresetFavouriteFolder::updatePath() {
    PresetFolder::updatePath();
    invalidateCount();
}

// Starts from the base class's feedback and replaces it when something usable is dragged. A
// favourites file is looked for first and ends the check; handleDrop tests in the same order, so
// the offer shown and the action taken stay in step.
DropFeedback PresetFavouriteFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback = PresetFolder::getDropOperation(session);
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return feedback;
    if (QV_Clipboard::Item* file = findFavouritesFileItem(session)) {
        updateItemAndInfo(session, *file, feedback, favouriteId, list->editorServices());
        return feedback;
    }

    QV_Clipboard::Filter wanted{QV_Clipboard::kEntryPath, {}, std::nullopt};
    for (int kind : acceptedClipboardKinds(*list, true)) wanted.types.push_back(QV_Clipboard::Type(kind));
    const auto entries = session->getClipboard()->findEntries(wanted);
    for (auto [item, entry] : entries) {
        // A promised folder entry stands for a folder of the browser tree, which has to be
        // resolved to its PresetFolder. Entries that resolve to nothing are skipped and not
        // counted.
        if (entry->type == QV_Clipboard::kFolder && entry->promised) {
            PresetFolder* dragged = folderFromClipboardItem(*item, *list);
            if (dragged == nullptr) continue;
            // A folder counts as one, whatever it holds: two dragged folders and three preset
            // files from the preset tree give a count of 5.
            ++feedback.count;
            auto* source = dynamic_cast<PresetFavouriteFolder*>(dragged);
            // The merge text needs a single clipboard item that is another favourite folder. With
            // several items, a folder of another type, or this folder itself, the loop goes on and
            // ends at the "Mark As" text.
            if (session->getClipboard()->getItems().size() == 1 && source != nullptr && source != this) {
                session->chooseOperation(feedback, kOfferMark, true);
                feedback.text =
                    localeText(list->editorServices(), "Merge {favouriteTypeSource} With {favouriteTypeDestination}",
                               {{"favouriteTypeSource", source->getName()}, {"favouriteTypeDestination", getName()}});
                return feedback;
            }
            continue;
        }
        // The payload is a variant; an entry that holds something other than a path is passed
        // over.
        const auto* path = std::get_if<boost::filesystem::path>(&entry->payload);
        if (path == nullptr) continue;
        if (list->isPathInPresetTree(path->string(),
                                     [](const std::string& file) { return isNotAppleDoubleFile(file); }))
            ++feedback.count;
    }
    // With nothing usable in the drag, the base class's feedback is returned untouched.
    if (feedback.count > 0) {
        session->chooseOperation(feedback, kOfferMark, true);
        QV_EditorServices* host = list->editorServices();
        const std::string key = "Mark As {favouriteType}";
        // Unlike the merge text, this one keeps its {favouriteType} placeholder; the name and the
        // value to put there travel in argumentName and argumentValue. Without a host the English
        // key itself is the text.
        feedback.text = host ? host->getLocaleString(key) : key;
        feedback.argumentValue = getName();
        feedback.argumentName = "favouriteType";
    }
    return feedback;
}

std::vector<std::string> PresetFavouriteFolder::handleDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return {};
    if (QV_Clipboard::Item* file = findFavouritesFileItem(session)) {
        // The target mark is fixed to this folder's, so no list of marks in use is passed. The
        // empty result below tells that the drop handed over no preset paths of its own.
        importFavouritesFromItem(*file, favouriteId, list, presetCount, nullptr);
        return {};
    }
    // One mark a preset: marking moves presets of another mark here, which is what a merge announces.
    std::vector<std::string> paths = collectDroppedPresetPaths(session, *list, true);
    list->setFavouriteForPaths(paths, favouriteId);
    return paths;
}

void PresetFavouriteFolder::addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser,
                                           int dragKind) {
    // Kind 0 is the ordinary folder drag of the base class, kinds 1 and 2 build an export item,
    // and other values add nothing.
    if (dragKind == 0) {
        PresetFolder::addToClipboard(clipboard, promiser, dragKind);
    } else if (dragKind == kDragKindFavouritesFile || dragKind == kDragKindZip) {
        addExportItem(*this, clipboard, promiser, dragKind);
    }
}

void PresetFavouriteFolder::copyPresetsToFolder(QV_Clipboard::Item& item, int type, const std::string& destination) {
    // A favourites file is written for this mark alone, a folder copy is left to the base class,
    // and other types are ignored.
    if (type == QV_Clipboard::kFavourites) {
        writeFavouritesFileOf(*this, destination, favouriteId);
    } else if (type == QV_Clipboard::kFolder) {
        PresetFolder::copyPresetsToFolder(item, type, destination);
    }
}

int PresetFavouriteFolder::getDragOperations(int dragKind) {
    return dragKind != 0 ? 5 : PresetFolder::getDragOperations(dragKind);
}

// Mark 0 is the junk mark, whose state lives in the list and not in the folder. isHidden has to
// branch on the same test, or it would read a state that was not the one set. Without a list,
// hiding the junk folder does nothing.
void PresetFavouriteFolder::setHidden(bool hide) {
    if (favouriteId != 0) {
        PresetFolder::setHidden(hide);
    } else if (ModulePresetList* list = getModulePresetList()) {
        list->setHideJunkFolder(hide);
    }
}

bool PresetFavouriteFolder::isHidden() const {
    if (favouriteId != 0) return PresetFolder::isHidden();
    ModulePresetList* list = favouriteListOf(this);
    return list != nullptr && list->getHideJunkFolder();
}

QV_Graphic* PresetFavouriteFolder::getIcon(QV_EditorServices* host, bool) {
    return loadFolderIcon(host, true, QV_Presets::getFavouriteIconName(favouriteId));
}

// The text is stored as well as returned, because performMenuCommand recognises its command by
// comparing with it. A command therefore matches the text last handed out, even if the language
// has changed since.
std::string PresetFavouriteFolder::getRecycleMenuText() {
    ModulePresetList* list = getModulePresetList();
    removeMarksText = localeText(list ? list->editorServices() : nullptr, "Remove All {FavouriteType} Marks",
                                 {{"FavouriteType", getName()}});
    return removeMarksText;
}

void PresetFavouriteFolder::addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>*, unsigned) {
    if (menu == nullptr) return;
    // The action captures a raw "this", so the folder has to outlive the menu.
    QV_Menu::Action* action = menu->addAction(getRecycleMenuText(), true, [this] { removeAllMarks(); });
    if (action) action->setEnabled(getModulePresetList() != nullptr && canMoveToTrash());
}

void PresetFavouriteFolder::performMenuCommand(const std::string& command, const std::vector<std::string>&) {
    if (command == removeMarksText && getModulePresetList() != nullptr) removeAllMarks();
}

void PresetFavouriteFolder::removeAllMarks() {
    ModulePresetList* list = getModulePresetList();
    // The paths are gathered into a complete vector before the call begins, so clearing marks
    // cannot disturb the gathering. The -1 takes the place of a mark number and leaves the presets
    // without one.
    if (list != nullptr) list->setFavouriteForPaths(getPresetFilePaths(), -1);
}

PresetFavouriteParentFolder::PresetFavouriteParentFolder() : PresetFolder("Favourites") {}

// Dropped presets change nothing here, since the parent stands for no single mark; a favourites
// file alone alters the base feedback. It is described without a target mark, because the file may
// fill several.
DropFeedback PresetFavouriteParentFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback = PresetFolder::getDropOperation(session);
    ModulePresetList* list = getModulePresetList();
    QV_Clipboard::Item* file = list ? findFavouritesFileItem(session) : nullptr;
    if (file != nullptr) updateItemAndInfo(session, *file, feedback, std::nullopt, list->editorServices());
    return feedback;
}

std::vector<std::string> PresetFavouriteParentFolder::handleDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = getModulePresetList();
    QV_Clipboard::Item* file = list ? findFavouritesFileItem(session) : nullptr;
    if (file == nullptr) return {};
    std::vector<int> kindsInUse;
    int markedCount = 0;
    // Collects the marks in use and their total from the cached counts, so no query runs here.
    // Children with counts 3, 0 and 2 for marks 1, 2 and 3 give the marks 1 and 3 and a total of
    // 5.
    for (const auto& child : children) {
        const auto* favourite = dynamic_cast<const PresetFavouriteFolder*>(child.get());
        if (favourite == nullptr || favourite->getCachedPresetCount() == 0) continue;
        kindsInUse.push_back(favourite->getFavouriteId());
        markedCount += favourite->getCachedPresetCount();
    }
    // The missing target mark separates this import from one into a single folder; the total and
    // the marks in use describe what is already marked.
    importFavouritesFromItem(*file, std::nullopt, list, markedCount, &kindsInUse);
    return {};
}

void PresetFavouriteParentFolder::addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser,
                                                 int dragKind) {
    if (dragKind == kDragKindFavouritesFile || dragKind == kDragKindZip)
        addExportItem(*this, clipboard, promiser, dragKind);
}

void PresetFavouriteParentFolder::copyPresetsToFolder(QV_Clipboard::Item&, int type, const std::string& destination) {
    // No mark is given, so the export is not limited to one. Types other than a favourites file
    // are ignored.
    if (type == QV_Clipboard::kFavourites) writeFavouritesFileOf(*this, destination, std::nullopt);
}

void PresetFavouriteParentFolder::setHidden(bool hide) {
    if (ModulePresetList* list = getModulePresetList()) list->setHideFavouritesFolder(hide);
}

// Reads the same preference that setHidden writes; without a list the folder counts as visible.
bool PresetFavouriteParentFolder::isHidden() const {
    ModulePresetList* list = favouriteListOf(this);
    return list != nullptr && list->getHideFavouritesFolder();
}

QV_Graphic* PresetFavouriteParentFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return loadFolderIcon(host, wanted, "BrowserIcon-FavFolder");
}
