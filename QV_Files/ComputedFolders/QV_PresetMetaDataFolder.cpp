// One author's or bank's folder: its presets from the library, and what dropping, renaming and emptying do.
#include <variant>

#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/ComputedFolders/QV_PresetMetaDataFolders.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace fs = boost::filesystem;

// Switches on the plain number, so these cases must stay in step with the enum's values; a number
// outside 1 to 7 gives an empty name.
std::string metaDataTypeName(QV_PresetMetaDataType kind) {
    switch (int(kind)) {
        case 1: return "Author";
        case 2: return "Description";
        case 3: return "Usage";
        case 4: return "Name";
        case 5: return "Path";
        case 6: return "Tag";
        case 7: return "Bank";
        default: return {};
    }
}

// The names are static, so the returned references stay valid. The constructor and
// isEmptyValueFolder both take the name from here and so agree on it.
const std::string& emptyMetaDataValueName(QV_PresetMetaDataType kind) {
    static const std::string noBank = "[no Bank]";
    static const std::string noAuthor = "[no Author]";
    return kind == QV_PresetMetaBank ? noBank : noAuthor;
}

std::string displayRootCondition(const std::string& displayRootPath) {
    const std::string pattern = QV_Presets::escapeGlobPath(displayRootPath);
    if (!displayRootPath.empty() && displayRootPath.back() == '/') return "p.path GLOB '" + pattern + "*'";
    return "(p.path = '" + QV_Sqlite::doubledQuotes(displayRootPath) + "' OR p.path GLOB '" + pattern + "/*')";
}

bool isValidMetaDataName(const std::string& name, QV_EditorServices* host) {
    if (name.find_first_of("/\\") == std::string::npos) return true;
    showAlert(host, {"Invalid Characters", true}, {"Name can't include / or \\ characters.", true},
              QV_Alerts::kButtonsOK, QV_Alerts::kStyleInformational);
    return false;
}

// The placeholder is chosen from the parameters, because the base class is initialised before the
// member kind.
PresetMetaDataFolder::PresetMetaDataFolder(const std::string& name_, std::string condition_,
                                           std::vector<std::string> conditionValues_, QV_PresetMetaDataType kind_)
    : PresetLibraryCountedFolder(name_.empty() ? emptyMetaDataValueName(kind_) : name_),
      condition(std::move(condition_)),
      conditionValues(std::move(conditionValues_)),
      kind(kind_) {}

// Compares the folder's name with the placeholder. getName must stay the bare value, without a
// count, because handleDrop also writes it to presets and rename passes it as the old value.
bool PresetMetaDataFolder::isEmptyValueFolder() const { return getName() == emptyMetaDataValueName(kind); }

QV_Graphic* PresetMetaDataFolder::getIcon(QV_EditorServices* host, bool wanted) {
    if (isEmptyValueFolder()) return loadFolderIcon(host, wanted, "BrowserIcon-UntaggedFolder");
    // A value's folder has no icon of its own but shows that of the "Author" or "Bank" folder
    // above it, and none while it has no parent.
    return parent ? parent->getIcon(host, wanted) : nullptr;
}

bool PresetMetaDataFolder::canRename() const { return !isEmptyValueFolder(); }
bool PresetMetaDataFolder::canMoveToTrash() const { return !isEmptyValueFolder(); }

int PresetMetaDataFolder::countPresets() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return 0;
    // The condition's values are bound separately, so a quote in an author's name needs no
    // escaping. getPresetListItems uses the same condition, junk setting and root; change them
    // together, or count and list drift apart.
    return db->countPresetsWithMetaData(
        QV_Presets::sqlCountPresetsInPath(condition, list->getShowJunk(), queryRootOf(*list)), conditionValues);
}

std::vector<PresetListItem> PresetMetaDataFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return {};
    auto records = db->getPresetsWithMetaData(
        QV_Presets::sqlSelectPresetsInPath(condition, list->getShowJunk(), queryRootOf(*list), false),
        conditionValues, QV_Presets::byLocalizedName);
    return PresetListItem::makeItems(records, this);
}

std::string PresetMetaDataFolder::getTypeName() const { return metaDataTypeName(kind); }

DropFeedback PresetMetaDataFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback = PresetFolder::getDropOperation(session);
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return feedback;

    QV_Clipboard::Filter wanted{QV_Clipboard::kEntryPath, {}, std::nullopt};
    for (int accepted : acceptedClipboardKinds(*list, false)) wanted.types.push_back(QV_Clipboard::Type(accepted));
    const auto entries = session->getClipboard()->findEntries(wanted);
    int count = 0;
    std::string sourceName;
    // Browser folders and files are judged differently here. handleDrop repeats these tests, so a
    // change to one loop belongs in the other too, or a drop would do something else than it
    // offered.
    for (auto [item, entry] : entries) {
        if (entry->type == QV_Clipboard::kFolder && entry->promised) {
            PresetFolder* folder = folderFromClipboardItem(*item, *list);
            if (folder == nullptr) continue;
            ++count;
            auto* same = dynamic_cast<PresetMetaDataFolder*>(folder);
            // The source name is kept only for a single entry of the same kind. It later selects
            // the text: a bank dragged onto an author's folder leaves it empty and gets the
            // "Change" wording.
            if (same && same->kind == kind && entries.size() == 1) sourceName = same->getName();
            continue;
        }
        const auto* path = std::get_if<fs::path>(&entry->payload);
        if (path == nullptr || entry->promised) continue;
        // Files must suit the list's module, where 0 means compatible; folders skip this test and
        // just have to lie in the preset tree.
        if (entry->type != QV_Clipboard::kFolder && item->checkCompatibility(*list) != 0) continue;
        // Adds the bool as 0 or 1, so a directory counts once, however many presets it holds.
        count += list->isPathInPresetTree(path->string(), isNativePresetPath);
    }
    if (count == 0) return feedback;

    feedback.count = count;
    session->chooseOperation(feedback, 16, true);
    QV_EditorServices* host = list->editorServices();
    // Dragging the bank "Pads" onto "Strings" gives "Merge Bank 'Pads' with 'Strings'"; dragging a
    // preset file there gives "Change Bank to Strings".
    if (!sourceName.empty()) {
        feedback.text = localeText(host, "Merge {metaDataType} '{folderSource}' with '{folderDestination}'",
                                   {{"metaDataType", getTypeName()},
                                    {"folderSource", sourceName},
                                    {"folderDestination", getName()}});
    } else {
        feedback.text = localeText(host, "Change {metaDataTypeSource} to {metaDataTypeDestination}",
                                   {{"metaDataTypeSource", getTypeName()}, {"metaDataTypeDestination", getName()}});
    }
    return feedback;
}

std::vector<std::string> PresetMetaDataFolder::handleDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return {};

    QV_Clipboard::Filter wanted{QV_Clipboard::kEntryPath, {}, std::nullopt};
    for (int accepted : acceptedClipboardKinds(*list, false)) wanted.types.push_back(QV_Clipboard::Type(accepted));
    std::vector<std::string> paths;
    bool merge = false;
    for (auto [item, entry] : session->getClipboard()->findEntries(wanted)) {
        if (entry->type == QV_Clipboard::kFolder && entry->promised) {
            // An unresolved folder is harmless here, as dynamic_cast turns a null pointer into
            // null and merge keeps its value.
            auto* same = dynamic_cast<PresetMetaDataFolder*>(folderFromClipboardItem(*item, *list));
            // One dragged folder of the same kind is enough to set this, even among other entries.
            // It decides nothing about the values written, just whether this folder gets selected
            // after a successful assignment.
            merge = merge || (same && same->kind == kind);
            auto folderPaths = presetPathsOfFolderItem(*item, *list);
            paths.insert(paths.end(), folderPaths.begin(), folderPaths.end());
            continue;
        }
        const auto* path = std::get_if<fs::path>(&entry->payload);
        if (path == nullptr || entry->promised) continue;
        if (entry->type != QV_Clipboard::kFolder && item->checkCompatibility(*list) != 0) continue;
        // A directory goes as it is: the assignment walks it.
        if (list->isPathInPresetTree(path->string(), isNativePresetPath)) paths.push_back(path->string());
    }
    if (!paths.empty()) {
        // The placeholder must not reach the presets: dropping on "[no Bank]" writes an empty
        // value, not that text.
        const std::string value = isEmptyValueFolder() ? std::string() : getName();
        // This folder's value stays in the library, so the parent's rebuild keeps this folder.
        if (list->assignMetaData(kind, paths, value, false, true) && merge) list->setSelectedFolder(this, true);
    }
    // The paths are returned whether or not the assignment succeeded.
    return paths;
}

// Kinds other than bank and author have no such command and give an empty text.
std::string PresetMetaDataFolder::getRecycleMenuText() {
    ModulePresetList* list = getModulePresetList();
    QV_EditorServices* host = list ? list->editorServices() : nullptr;
    if (kind == QV_PresetMetaBank) return localeText(host, "Remove Presets from Bank", {});
    if (kind == QV_PresetMetaAuthor) return localeText(host, "Remove Author from Presets", {});
    return {};
}

void PresetMetaDataFolder::removeValueFromPresets(ModulePresetList* list, PresetMetaDataFolder* folder) {
    // Writing the empty value moves the presets to the folder for presets without one. The paths
    // are collected in full before the first value changes.
    list->setMetaDataOfPresets(folder->getPresetFilePaths(), folder->kind, "");
}

void PresetMetaDataFolder::addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>*, unsigned) {
    if (menu == nullptr) return;
    ModulePresetList* list = getModulePresetList();
    // The list is captured as it was when the menu was built and is not asked for again; both it
    // and this folder have to outlive the menu.
    QV_Menu::Action* action = menu->addAction(getRecycleMenuText(), [list, this] {
        if (list) removeValueFromPresets(list, this);
    });
    // The folder of presets without a value still shows the item, but disabled, since it has
    // nothing to remove.
    if (action) action->setEnabled(list != nullptr && canMoveToTrash());
}

void PresetMetaDataFolder::performMenuCommand(const std::string& command, const std::vector<std::string>&) {
    ModulePresetList* list = getModulePresetList();
    // The command is compared with a text built at this moment, so no earlier call is needed.
    // canMoveToTrash is tested again because a command arriving here has not passed through the
    // menu item's enabled state.
    if (list && canMoveToTrash() && command == getRecycleMenuText()) removeValueFromPresets(list, this);
}

void PresetMetaDataFolder::rename(QV_EditorServices* host, const std::string& newName) {
    ModulePresetList* list = getModulePresetList();
    // The name is checked before the list, so a name such as "Pads/Soft" raises its alert even
    // when there is no list to rename in.
    if (isValidMetaDataName(newName, host) && list) list->renameMetaData(kind, getName(), newName);
}
