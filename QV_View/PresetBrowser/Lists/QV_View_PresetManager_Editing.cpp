// The folder tree's editing side: the context menu, the new-folder and rename dialogs, copy and paste keys, folders
// dragged out and drops onto folder rows.
#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"
#include "QV_View/PresetBrowser/Lists/QV_PresetListItemMarks.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetManager.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"

namespace {
namespace fs = boost::filesystem;

// The position in this table is the expansion level itself: choosing "one down" passes 2 to
// setFolderExpansionLevel.
const char* const kExpansionLevelNames[] = {"none", "top level only", "one down", "two down", "three down",
                                            "all levels"};
// The last index of the names above. The menu loop runs up to and including it, so it must grow
// with the table.
constexpr int kDeepestExpansionEntry = 5;
constexpr char kFolderNameSize[] = "64";

// The name as typed, without white space at either end; empty when nothing usable is left. A name that could
// leave its folder or hide the folder is refused with the list's own message.
std::string usableFolderName(ModulePresetList* list, const char* title, const std::string& typed) {
    const std::string name = boost::algorithm::trim_copy(typed);
    // A name of nothing but white space ends quietly, while a forbidden one has already been
    // reported when the function returns. Callers therefore only test for empty and need no
    // message of their own.
    if (name.empty()) return {};
    if (!QV_PresetListItemMarks::isAllowedFileName(name, true)) {
        PresetFileOperations::showFailure(list->editorServices(), title,
                                          "The name '{filename}' contains characters that are not allowed.",
                                          {{"filename", name}});
        return {};
    }
    return name;
}
}  // namespace

// Call this before the list rebuilds its folders and when it reports that it has done so. A drag
// in progress then finds no live pressed folder and offers nothing, instead of using a dangling
// pointer.
void QV_View_PresetManager::forgetFolders() {
    pressedFolder = nullptr;
    dropTarget = nullptr;
    menuFolder = nullptr;
}

// The test starts from the list's present root, so a folder left over from an earlier tree does
// not pass. The root is compared separately so that it counts as live whatever contains answers
// about the root itself.
bool QV_View_PresetManager::isLiveFolder(const PresetFolder* folder) const {
    if (!folder || !list || !list->getRootFolder()) return false;
    PresetFolder* root = list->getRootFolder();
    return root == folder || root->contains(folder);
}

// Looks only at the height, so callers check x themselves. With a line height of 16 and firstRow
// 5, a point 40 pixels below the top falls on row 5 + 2 = 7. The level is left untouched when
// there is no row.
PresetFolder* QV_View_PresetManager::folderAt(vecT<float> point, int* level) {
    if (!list) return nullptr;
    const std::vector<ModulePresetList::FolderRow> rows = list->getFolderRows(false);
    const int index = firstRow + int((point.y - bounds_.y) / lineHeight);
    // The test against the top edge is needed because the conversion to int cuts towards zero: a
    // point 10 pixels above the view would otherwise land on the first visible row.
    if (point.y < bounds_.y || index < 0 || index >= int(rows.size())) return nullptr;
    if (level) *level = rows[size_t(index)].depth;
    return rows[size_t(index)].folder;
}

// A list without a database is never busy. A missing list gives false as well, so menu entries
// that need the list also test for it themselves.
bool QV_View_PresetManager::libraryBusy() const {
    return list && list->hasDatabase() && (!list->getDatabase(1) || !list->isDatabaseIdle());
}

// Builds the menu anew for each call and keeps it as a local, which works because openMenu returns
// only after the menu has closed. The folder may be null for a click past the rows: Refresh and
// the expansion levels remain available, while the folder's own entries are disabled or left out.
int QV_View_PresetManager::performContextMenu(vecT<float> point, uint32_t flags, PresetFolder* folder) {
    QV_EditorServices* services = getHost();
    QV_Menu::Menu menu(services);
    menu.setResultCallback([this](bool) {
        menuFolder = nullptr;
        redraw();
    });
    auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
    // Set and redrawn before the menu opens so that the clicked row shows its outline meanwhile.
    // The folder is not selected by this.
    menuFolder = folder;
    redraw();
    const bool busy = libraryBusy();
    ModulePresetList* presets = list;
    // Actions find their folder again by its library path: the list may rebuild its folders before one runs.
    const std::string folderPath = folder ? folder->getDBPath().string() : std::string();
    // Gives null for an empty path, a missing list or a folder that no longer exists, so each
    // action has to test the result before using it.
    auto findFolder = [presets, folderPath]() -> PresetFolder* {
        PresetFolder* root = presets ? presets->getRootFolder() : nullptr;
        return root && !folderPath.empty() ? root->findDBPathInPresets(folderPath, false) : nullptr;
    };

    QV_Menu::Action* refresh = menu.addAction(std::string("Refresh"), [this, presets] {
        if (!presets) return;
        // Forgetting comes before the update, since the update can replace the very folders these
        // pointers refer to.
        forgetFolders();
        presets->updateFolderList();
        redraw();
    });
    refresh->setEnabled(presets && !busy);
    if (presets && presets->isConsolidateLibrary()) {
        menu.addAlternate(refresh, std::string("Consolidate Presets"), [this, presets, findFolder] {
                if (PresetFolder* found = findFolder()) presets->consolidatePresets({found});
                redraw();
            })->setEnabled(folder && !busy);
    }
    menu.addAction(std::string("Create New..."), [this, findFolder] {
            if (PresetFolder* found = findFolder()) createFolder(found);
        })->setEnabled(presets && folder && folder->canCreateSubfolder() && !busy);
    menu.addAction(std::string("Rename..."), [this, findFolder] {
            if (PresetFolder* found = findFolder()) renameFolder(found);
        })->setEnabled(presets && folder && folder->canRename() && !busy);
    // The directory is copied into the two actions below, so they do not depend on the folder
    // object. For a folder that is not a file folder it is empty, and both entries are disabled.
    const fs::path directory = fileFolder ? fileFolder->getFSPath() : fs::path();
    QV_Menu::Action* open = menu.addAction(std::string("Open in Finder"), [directory] {
        QV_FilesystemSupport::openInFileViewer(directory);
    });
    open->setEnabled(fileFolder && !busy);
    menu.addAlternate(open, std::string("Show in Finder"), [directory] {
            QV_FilesystemSupport::selectInFileViewer(directory);
        })->setEnabled(fileFolder && !busy);
    menu.addSeparator();
    // A separate copy, because the folder's menu calls get a pointer they may write through, while
    // openMenu below still needs the point as it was clicked.
    vecT<float> position = point;
    if (folder) {
        folder->addRecycleMenuItem(&menu, &position, flags);
        menu.addSeparator();
    }
    QV_Menu::Menu* expansion = menu.addSubMenu(std::string("On Open Expand to"), false);
    // Levels past the table are shown as its last entry: a stored 7 ticks "all levels". The stored
    // value changes only when an entry is chosen.
    const int level = presets ? std::min(presets->getFolderExpansionLevel(), kDeepestExpansionEntry) : 1;
    for (int i = 0; i <= kDeepestExpansionEntry; ++i) {
        QV_Menu::Action* entry = expansion->addAction(std::string(kExpansionLevelNames[i]), [presets, i] {
            if (presets) presets->setFolderExpansionLevel(i);
        });
        entry->setCheckable();
        entry->setChecked(i == level);
    }
    PresetFolder* root = presets ? presets->getRootFolder() : nullptr;
    std::vector<PresetFolder*> hideable;
    if (root)
        for (const auto& child : root->getChildren())
            if (!dynamic_cast<PresetFileFolder*>(child.get())) hideable.push_back(child.get());
    if (!hideable.empty()) {
        QV_Menu::Menu* hidden = menu.addSubMenu(std::string("Hidden Folders"), false);
        for (PresetFolder* child : hideable) {
            const std::string childPath = child->getDBPath().string();
            // The action keeps the path and searches again when it runs, as the child may have
            // been replaced by then. The list needs no test here: entries exist only if a root was
            // found, and that takes a list.
            QV_Menu::Action* entry = hidden->addAction(child->getName(), true, [presets, childPath] {
                PresetFolder* top = presets->getRootFolder();
                if (PresetFolder* found = top ? top->findDBPathInPresets(childPath, false) : nullptr)
                    found->setHidden(!found->isHidden());
            });
            entry->setCheckable();
            entry->setChecked(child->isHidden());
        }
    }
    // Asked first without a menu, just to learn whether the folder has entries to add. That way
    // the separator appears only when something follows it.
    if (folder && folder->addFolderMenuItems(nullptr, &position, flags)) {
        menu.addSeparator();
        folder->addFolderMenuItems(&menu, &position, flags);
    }
    controlHost().openMenu(&point, 0, &menu);
    // The popup is modal: it has closed here, chosen or dismissed.
    menuFolder = nullptr;
    redraw();
    return 1;
}

// Works only below a folder that has a directory on disk. The dialog's callback keeps that
// directory and not the folder pointer, because the tree may be rebuilt while the user types.
void QV_View_PresetManager::createFolder(PresetFolder* parent) {
    auto* fileParent = dynamic_cast<PresetFileFolder*>(parent);
    if (!list || !fileParent) return;
    ModulePresetList* presets = list;
    const fs::path parentPath = fileParent->getFSPath();
    controlHost().runDialog(
        "QV_View_PresetManager.newFolder", {{"NameSize", kFolderNameSize}},
        [presets, parentPath](const std::string& action, const std::map<std::string, std::string>& values) {
            const auto typed = values.find("NameText");
            // Every action other than "Create" ends the dialog without effect, and so does a
            // result that lacks the name field.
            if (action != "Create" || typed == values.end()) return;
            PresetFolder* root = presets->getRootFolder();
            PresetFolder* found = root ? root->findFSPathInPresets(parentPath) : nullptr;
            if (!found) {
                QV_STD::printMessage("ERROR: Could not find folder '%s' for create folder.", parentPath.c_str());
                return;
            }
            const std::string name = usableFolderName(presets, "Creating folder failed!", typed->second);
            if (!name.empty()) presets->createFolder(found, name, false, false);
        });
}

void QV_View_PresetManager::renameFolder(PresetFolder* folder) {
    if (!list || !folder) return;
    std::string title(localizeView("rename {folderType}"));
    // 12 is the length of "{folderType}" with its braces. A translation that lacks the placeholder
    // is used as it stands, since replacing at npos would throw.
    if (const size_t at = title.find("{folderType}"); at != std::string::npos)
        title.replace(at, 12, folder->getTypeName());
    ModulePresetList* presets = list;
    // The folder is found again by its library path when the dialog ends: it may have gone meanwhile.
    const std::string folderPath = folder->getDBPath().string();
    // Fetched now so that the callback needs neither this view nor its members, only the list, the
    // path and the services.
    QV_EditorServices* services = getHost();
    controlHost().runDialog(
        "QV_View_PresetManager.renameFolder",
        {{"TitleText", title}, {"NameText", folder->getName()}, {"NameSize", kFolderNameSize}},
        [presets, folderPath, services](const std::string& action, const std::map<std::string, std::string>& values) {
            const auto typed = values.find("NameText");
            if (action != "Rename" || typed == values.end()) return;
            PresetFolder* root = presets->getRootFolder();
            PresetFolder* found = root ? root->findDBPathInPresets(folderPath, false) : nullptr;
            if (!found) return;
            const std::string name = usableFolderName(presets, "Renaming folder failed!", typed->second);
            if (!name.empty()) found->rename(services, name);
        });
}

// For opening, the order matters: the builder is begun first, the base class is then called with
// open false, and showMenu comes last. Without a builder the method returns false and shows
// nothing.
bool QV_View_PresetManager::performEditMenu(vecT<float> point, bool open) {
    if (!open) return QV_ViewControl::performEditMenu(point, false);
    QV_IMenuBuilder* menus = beginEditMenu(point, true);
    if (!menus) return false;
    QV_ViewControl::performEditMenu(point, false);
    return menus->showMenu();
}

// The pressed folder decides what goes on the clipboard, depending on the drag mode clickRow
// stored. The folder is tested again here because the tree may have been rebuilt since the press.
void QV_View_PresetManager::writeItems(QV_Clipboard::Clipboard* clipboard) {
    if (!clipboard || !isLiveFolder(pressedFolder)) return;
    const size_t before = clipboard->getItems().size();
    pressedFolder->addToClipboard(clipboard, this, dragMode);
    // An image position is set only if the clipboard was empty before and the folder added exactly
    // one item; several items have no single row to start from.
    if (clipboard->getItems().size() != before + 1 || before != 0) return;
    // Where the platform drag shows its image: the pressed row's name.
    const std::vector<ModulePresetList::FolderRow> rows = list->getFolderRows(false);
    int index = int(rows.size()), level = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].folder == pressedFolder) {
            index = int(i);
            level = rows[i].depth;
            break;
        }
    // The index counts from the top of the tree and is turned into a visible row here. Index 12
    // with firstRow 5 gives row 7, so y is 7 * 16 + 8 = 120 below the view's top. A folder without
    // a row keeps the index past the end and is clamped to the page.
    const int row = std::clamp(index - firstRow, 0, int(bounds_.h / lineHeight));
    const vecT<float> at{bounds_.x + float(level) * rowIndent + textDistance,
                         bounds_.y + float(row) * lineHeight + 8.0f};
    clipboard->getItems().back().setUserData(QV_Clipboard::kUD_PathItemPosition,
                                             controlHost().localToGlobal(at));
}

// Falls back to a fixed value once the pressed folder has gone, so a drag that outlives a rebuild
// does not touch the old folder.
int QV_View_PresetManager::getAllowedOperations() {
    return isLiveFolder(pressedFolder) ? pressedFolder->getDragOperations(dragMode) : 4;
}

std::string QV_View_PresetManager::getPresetListName() { return list ? list->getModuleName() : std::string(); }

QV_Clipboard::DragImage QV_View_PresetManager::getDragImage(QV_Clipboard::Item& item) {
    QV_Clipboard::DragImage image;
    PresetFolder* folder = isLiveFolder(pressedFolder) ? pressedFolder : nullptr;
    // If the pressed folder was forgotten in a rebuild, the item's own path can still lead to its
    // successor in the new tree. If that fails too, the image stays empty.
    if (!folder && list && list->getRootFolder())
        if (const auto path = item.getPath(QV_Clipboard::kFolder))
            folder = list->getRootFolder()->findFSPathInPresets(*path);
    if (!folder) return image;
    image.iconSize = {lineHeight - 2.0f, lineHeight - 2.0f};
    image.icon = folder->getIcon(getHost(), true);
    image.label = folder->getDisplayName();
    image.fontSize = textSize;
    return image;
}

// Runs when the receiver asks for the promised files, which can be long after the press, hence the
// new test of the folder. promisedName changes only after a successful write and holds just the
// last part of the path.
std::optional<fs::path> QV_View_PresetManager::promisePath(QV_Clipboard::Item& item, QV_Clipboard::Type type,
                                                           const fs::path& folder) {
    if (!isLiveFolder(pressedFolder)) return std::nullopt;
    const std::string written = pressedFolder->getPromisedPaths(item, int(type), folder.string());
    if (written.empty()) return std::nullopt;
    promisedName = fs::path(written).filename().string();
    return fs::path(written);
}

void QV_View_PresetManager::dragEntered(QV_DragDrop::Session* session) {
    if (session) session->setCachedInfo(QV_DragDrop::Info());
}

// Checks run from general to particular: blocked library, origin, edge zones, then the row. A
// source inside the program must belong to the same preset list, while a drag without an initiator
// goes on to be judged by the folder.
QV_DragDrop::Info QV_View_PresetManager::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info refused;
    if (!session || controlHost().isPresetDatabaseBlocked() || !list) return refused;
    if (QV_Clipboard::Initiator* source = session->getClipboard()->getInitiator())
        if (source->getPresetListName() != list->getModuleName()) return refused;
    const vecT<float> p = session->getPosition();
    // The zone counts only while there is something left to scroll to. At the very top or bottom
    // it falls through, so the first and last rows can still take a drop there.
    if (p.y < bounds_.y + kAutoScrollZone && firstRow > 0) {
        autoScroll = 1;
        return refused;
    }
    if (p.y > bounds_.y + bounds_.h - kAutoScrollZone && firstRow + rowsPerPage < rowCount) {
        autoScroll = 2;
        return refused;
    }
    autoScroll = 0;
    rowsPerPage = int(bounds_.h / lineHeight);
    PresetFolder* folder = folderAt(p);
    // Compared with the previous target before it changes, so that moving within one accepting row
    // causes no redraw.
    if (folder != dropTarget) redraw();
    if (!folder) {
        dropTarget = nullptr;
        return refused;
    }
    const DropFeedback feedback = folder->getDropOperation(session);
    // Only a folder that accepts the drag becomes the target and gets the outline; the answer to
    // the drag comes from the same feedback.
    dropTarget = feedback.operation != 0 ? folder : nullptr;
    return QV_PresetListItemMarks::dropInfoOf(feedback);
}

// Scrolling must stop here, or the timer would keep moving the rows after the pointer has left.
// Clearing dragging lets it go on with the folder counts.
void QV_View_PresetManager::dragExited(QV_DragDrop::Session*) {
    dropTarget = nullptr;
    autoScroll = 0;
    dragging = false;
    redraw();
}

bool QV_View_PresetManager::performDrop(QV_DragDrop::Session* session) {
    if (!session || !list || controlHost().isPresetDatabaseBlocked()) return false;
    // The row is looked up again at the drop position and dropTarget is not used, since the rows
    // may have scrolled or been rebuilt after the last update.
    PresetFolder* folder = folderAt(session->getPosition());
    if (!folder) return false;
    // An empty result from the folder counts as a failed drop. The drag state is cleared either
    // way, so no outline or scrolling is left behind.
    const bool dropped = !folder->handleDrop(session).empty();
    dropTarget = nullptr;
    autoScroll = 0;
    redraw();
    dragging = false;
    return dropped;
}
