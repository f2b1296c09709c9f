// "Author" and "Bank": their children, one per value found in the library, and drops that give presets a new
// value through a dialog.
#include <algorithm>
#include <variant>

#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/ComputedFolders/QV_PresetMetaDataFolders.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace fs = boost::filesystem;

namespace {

// The panel shows this text when a dragged folder turns out to have no presets to assign.
const char* const kFolderEmpty = "Folder empty - Nothing to Do";
// Passed to chooseOperation only after a drag has proved to hold at least one usable folder or
// preset. Until then no operation is chosen for it.
constexpr int kAssignOperation = 16;

// The library's column of the field: "author" or "bank".
std::string columnOf(QV_PresetMetaDataType kind) { return kind == QV_PresetMetaBank ? "bank" : "author"; }

// performMenuCommand compares the incoming command with this exact text, so changing the wording
// here also changes which command is accepted.
std::string newValueCommand(QV_PresetMetaDataType kind) {
    return kind == QV_PresetMetaBank ? "New Bank..." : "New Author...";
}

// A directory dragged from outside the browser gives presets when it is a folder of the tree with a native
// preset somewhere below it.
bool directoryGivesPresets(ModulePresetList& list, const fs::path& directory) {
    // The tree test comes first, so a folder outside the preset tree is turned away without being
    // searched for presets.
    return list.isPathInPresetTree(directory.string(), isNativePresetPath) &&
           ModulePresetList::directoryHasPresets(directory.string(), isNativePresetPath);
}

}  // namespace

PresetMetaDataParentFolder::PresetMetaDataParentFolder(const std::string& name_, QV_PresetMetaDataType kind_)
    : PresetFolder(name_), kind(kind_) {
    draggable = false;
}

// The flag is kept by the list, one for each field, and isHidden reads the same one back. Without
// a list the request has no effect.
void PresetMetaDataParentFolder::setHidden(bool hide) {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr) return;
    if (kind == QV_PresetMetaBank) list->setHideBankFolder(hide);
    else list->setHideAuthorFolder(hide);
}

bool PresetMetaDataParentFolder::isHidden() const {
    // getModulePresetList is not const, so the cast is needed just to make the call. A folder that
    // has no list counts as shown.
    ModulePresetList* list = const_cast<PresetMetaDataParentFolder*>(this)->getModulePresetList();
    if (list == nullptr) return false;
    return kind == QV_PresetMetaBank ? list->getHideBankFolder() : list->getHideAuthorFolder();
}

std::string PresetMetaDataParentFolder::getTypeName() const { return metaDataTypeName(kind); }

void PresetMetaDataParentFolder::updatePath() {
    PresetFolder::updatePath();
    rebuildMetaDataFolders();
}

void PresetMetaDataParentFolder::handleDatabaseReady() { rebuildMetaDataFolders(); }
void PresetMetaDataParentFolder::handlePresetListChanged() { rebuildMetaDataFolders(); }

// A change of the other field can neither add nor remove a value here, so only a change of the
// folder's own kind is worth a new query.
void PresetMetaDataParentFolder::handlePresetMetaDataChanged(QV_PresetMetaDataType type) {
    if (type == kind) rebuildMetaDataFolders();
}

// The values are looked up below the display root only, so a new root can bring new children and
// drop old ones.
void PresetMetaDataParentFolder::handleDisplayRootChanged() {
    countPending = true;
    rebuildMetaDataFolders();
}

// Queries the values in use and matches them by name with the present children. A child that still
// has its value is moved over as the same object, a new value gets a new child, and children left
// in previous are deleted when the method returns. Without a database the method returns early and
// the present children stay.
void PresetMetaDataParentFolder::rebuildMetaDataFolders() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return;
    const std::string column = "p." + columnOf(kind);
    // The test against '' also leaves out NULL fields, because a comparison with NULL is not true
    // in SQL. NOCASE makes "abba" sort before "Beta", where a plain byte order would put the
    // capital first.
    std::vector<std::string> values =
        db->selectStrings("SELECT DISTINCT " + column + " FROM presets p WHERE " + column + " <> '' AND " +
                          displayRootCondition(queryRootOf(*list)) + " ORDER BY " + column + " COLLATE NOCASE;");
    // The query excludes the empty value, so it is added here, after the sorting. The child for it
    // therefore exists even in an empty library and comes last.
    values.emplace_back();

    std::vector<std::unique_ptr<PresetFolder>> previous = std::move(children);
    children.clear();
    children.reserve(values.size());
    // The query answers in the order the children had, so a kept child is usually the next one looked at.
    size_t searchFrom = 0;
    for (const std::string& value : values) {
        const std::string& childName = value.empty() ? emptyMetaDataValueName(kind) : value;
        // A child that was moved out leaves a null pointer in previous. The test for it protects
        // the getName call and keeps a child from being taken twice.
        auto matches = [&](const std::unique_ptr<PresetFolder>& child) { return child && child->getName() == childName; };
        // Searches from behind the last hit and then, if that fails, from the start. With old
        // children A, B, C and the empty one, and new values A, C and the empty one, the hits are
        // at 0, 2 and 3 without a second pass, and B is left to be deleted.
        auto kept = std::find_if(previous.begin() + std::ptrdiff_t(searchFrom), previous.end(), matches);
        if (kept == previous.end()) kept = std::find_if(previous.begin(), previous.end(), matches);
        if (kept != previous.end()) {
            // At most previous.size(), so the next search starts at end() at the latest.
            searchFrom = size_t(kept - previous.begin()) + 1;
            children.push_back(std::move(*kept));
            continue;
        }
        // The value is handed over as an argument for the placeholder and not written into the SQL
        // text, so a quote in a name cannot break the condition.
        auto child = std::make_unique<PresetMetaDataFolder>(value, column + "=?", std::vector<std::string>{value}, kind);
        child->setParent(this);
        children.push_back(std::move(child));
    }
}

// The base class is asked without a session, so its answer cannot depend on what is dragged.
// Callers have to test the returned list for null before they go on.
ModulePresetList* PresetMetaDataParentFolder::startDropFeedback(DropFeedback& feedback) {
    feedback = PresetFolder::getDropOperation(nullptr);
    return getModulePresetList();
}

// A folder directly below this one gives null, so dragging a value's child onto its own parent is
// not taken as a drop.
PresetFolder* PresetMetaDataParentFolder::droppableFolder(const QV_Clipboard::Item& item, ModulePresetList& list) const {
    PresetFolder* folder = folderFromClipboardItem(item, list);
    if (folder == nullptr || folder->getDBPath().parent_path() == getDBPath()) return nullptr;
    return folder;
}

std::vector<std::string> PresetMetaDataParentFolder::handleDrop(QV_DragDrop::Session* session) {
    // Cleared before the checks, so a drop that ends early leaves no paths of an earlier drop
    // behind.
    droppedPresetPaths.clear();
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return {};
    droppedPresetPaths = collectDroppedPresetPaths(session, *list, false);
    QV_EditorServices* host = list->editorServices();
    if (!droppedPresetPaths.empty() && host != nullptr) {
        const std::string dialog =
            kind == QV_PresetMetaBank ? "QV_PresetFolder.newBank" : "QV_PresetFolder.newAuthor";
        // The callback holds its own copies of the field and the paths and does not use this
        // folder, so a later drop that refills droppedPresetPaths cannot change what it assigns.
        // Any button but "Create", or an answer without "NameText", leaves the presets as they
        // are.
        host->runDialog(dialog, dialogParameters(),
                           [list, host, field = kind, paths = droppedPresetPaths](
                               const std::string& button, const std::map<std::string, std::string>& fields) {
                               auto name = fields.find("NameText");
                               if (button != "Create" || name == fields.end()) return;
                               // The name becomes a folder of the browser: the dialog follows the command's rule.
                               if (isValidMetaDataName(name->second, host))
                                   list->assignMetaData(field, paths, name->second, false, false);
                           });
    }
    return droppedPresetPaths;
}

// Does the dialog's work for a command that brings the name along. It needs exactly one argument,
// the new value, applies the same name check as the dialog and assigns to the paths from
// getDroppedPresetPaths.
void PresetMetaDataParentFolder::performMenuCommand(const std::string& command,
                                                    const std::vector<std::string>& arguments) {
    ModulePresetList* list = getModulePresetList();
    if (command != newValueCommand(kind) || arguments.size() != 1 || list == nullptr) return;
    if (isValidMetaDataName(arguments[0], list->editorServices()))
        list->assignMetaData(kind, getDroppedPresetPaths(), arguments[0], false, false);
}

PresetAuthorParentFolder::PresetAuthorParentFolder(const std::string& name_)
    : PresetMetaDataParentFolder(name_, QV_PresetMetaAuthor) {}

QV_Graphic* PresetAuthorParentFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return loadFolderIcon(host, wanted, "BrowserIcon-AuthorFolder");
}

// Replaces the base version to add one step: after the rebuild the list also updates its author
// parameter. Changes of the bank field are ignored here too.
void PresetAuthorParentFolder::handlePresetMetaDataChanged(QV_PresetMetaDataType type) {
    if (type != QV_PresetMetaAuthor) return;
    rebuildMetaDataFolders();
    if (ModulePresetList* list = getModulePresetList()) list->updateAuthorParameter();
}

std::map<std::string, std::string> PresetAuthorParentFolder::dialogParameters() const { return {{"NameSize", "256"}}; }

// Folders take precedence: once a folder is among the dragged entries, loose presets are not
// looked at. The count then grows by one for each usable folder, however many presets it holds,
// while a drag without folders counts the presets.
DropFeedback PresetAuthorParentFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback;
    ModulePresetList* list = startDropFeedback(feedback);
    if (list == nullptr || session == nullptr) return feedback;
    QV_Clipboard::Clipboard& clipboard = *session->getClipboard();
    QV_EditorServices* host = list->editorServices();
    auto accept = [&] {
        ++feedback.count;
        session->chooseOperation(feedback, kAssignOperation, true);
        feedback.text = localeText(host, "Assign New Author to Folder Content", {});
    };

    const auto folders = clipboard.findEntries({QV_Clipboard::kEntryPath, {QV_Clipboard::kFolder}, std::nullopt});
    if (folders.empty()) {
        const int presets = list->countPathsInPresetTree(clipboard.getCompatiblePresetPaths(*list), isNativePresetPath);
        if (presets > 0) {
            feedback.count = presets;
            session->chooseOperation(feedback, kAssignOperation, true);
            feedback.text = localeText(host, "Assign New Author to Presets", {});
        }
        return feedback;
    }
    for (auto [item, entry] : folders) {
        // A promised entry is resolved to a folder of the browser through its clipboard item.
        // Other entries must carry a file path, which is tested on disk.
        if (entry->promised) {
            PresetFolder* folder = droppableFolder(*item, *list);
            if (folder == nullptr) continue;
            if (folder->countPresets() < 1) feedback.text = kFolderEmpty;
            else accept();
            continue;
        }
        const auto* path = std::get_if<fs::path>(&entry->payload);
        if (path && directoryGivesPresets(*list, *path)) accept();
        if (feedback.count == 0) feedback.text = kFolderEmpty;
    }
    return feedback;
}

PresetBankParentFolder::PresetBankParentFolder(const std::string& name_)
    : PresetMetaDataParentFolder(name_, QV_PresetMetaBank) {}

// The icon is loaded at the first request that wants it and then reused. A request that does not
// want it gets null and leaves the kept icon alone.
QV_Graphic* PresetBankParentFolder::getIcon(QV_EditorServices* host, bool wanted) {
    if (!wanted) return nullptr;
    if (cachedIcon == nullptr) cachedIcon = loadFolderIcon(host, wanted, "BrowserIcon-BankFolder");
    return cachedIcon;
}

// The suggestion comes from the latest getDropOperation call, so that call has to precede
// handleDrop for the dialog to open with a fitting name.
std::map<std::string, std::string> PresetBankParentFolder::dialogParameters() const {
    return {{"NameText", suggestedBankName}, {"NameSize", "64"}};
}

// Takes folders and presets in one pass, so a mixed drag is accepted as a whole and the text names
// what was found. Each call starts with an empty suggestion, so no name survives from an earlier
// drag.
DropFeedback PresetBankParentFolder::getDropOperation(QV_DragDrop::Session* session) {
    suggestedBankName.clear();
    DropFeedback feedback;
    ModulePresetList* list = startDropFeedback(feedback);
    if (list == nullptr || session == nullptr) return feedback;
    // The first usable entry decides the name; later ones find it set and change nothing.
    auto suggest = [&](const std::string& name) {
        if (suggestedBankName.empty()) suggestedBankName = name;
    };

    QV_Clipboard::Filter wanted{QV_Clipboard::kEntryPath, {}, std::nullopt};
    for (int accepted : acceptedClipboardKinds(*list, false)) wanted.types.push_back(QV_Clipboard::Type(accepted));
    const auto entries = session->getClipboard()->findEntries(wanted);
    bool folders = false;
    bool presets = false;
    for (auto [item, entry] : entries) {
        if (entry->type == QV_Clipboard::kFolder && entry->promised) {
            PresetFolder* folder = droppableFolder(*item, *list);
            if (folder == nullptr) continue;
            if (folder->countPresets() < 1) {
                feedback.text = kFolderEmpty;
                continue;
            }
            ++feedback.count;
            folders = true;
            suggest(folder->getFileName());
            continue;
        }
        const auto* path = std::get_if<fs::path>(&entry->payload);
        if (entry->type == QV_Clipboard::kFolder) {
            if (path && directoryGivesPresets(*list, *path)) {
                ++feedback.count;
                folders = true;
                suggest(path->filename().string());
            }
            if (feedback.count == 0) feedback.text = kFolderEmpty;
            continue;
        }
        if (path == nullptr || entry->promised || !list->isPathInPresetTree(path->string(), isNativePresetPath)) continue;
        ++feedback.count;
        presets = true;
        // A single preset suggests its own name without the extension, several suggest the folder
        // they are in. "Pads/Warm.x" alone gives "Warm"; dragged with a second file of that folder
        // it gives "Pads".
        suggest(entries.size() == 1 ? path->stem().string() : path->parent_path().filename().string());
    }
    // Without a usable entry no operation is chosen, and a text set for an empty folder is kept.
    if (!folders && !presets) return feedback;
    session->chooseOperation(feedback, kAssignOperation, true);
    const char* text = folders && presets ? "Create New Bank with Presets & Folder Contents"
                       : presets          ? "Create New Bank with Presets"
                                          : "Create New Bank with Folder Content";
    feedback.text = localeText(list->editorServices(), text, {});
    return feedback;
}
