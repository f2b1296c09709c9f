// The preset list's editing side: the context menu, the rename dialog, copy and paste, drags and drops.
#include <boost/filesystem/path.hpp>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_Files/Clipboard/QV_DropInfo.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"
#include "QV_View/PresetBrowser/Lists/QV_PresetListItemMarks.h"
#include "QV_View/PresetBrowser/Lists/QV_PresetZipExport.h"
#include "QV_View/PresetBrowser/Lists/QV_View_PresetSelector.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// Shift and Command held at the press: the drag promises one archive.
constexpr uint32_t kArchiveDragKeys = 1 | 8;

// Paths are kept in place of item pointers because they still identify a preset after the list has
// rebuilt its items. The pointers passed in must not be null.
std::vector<std::string> presetPathsOf(const std::vector<PresetListItem*>& items) {
    std::vector<std::string> paths;
    paths.reserve(items.size());
    for (const PresetListItem* item : items) paths.push_back(item->getFilePath());
    return paths;
}

// The items of the paths that the list still shows; the list may have rebuilt its items since the menu opened.
std::vector<PresetListItem*> presetItemsOf(ModulePresetList& list, const std::vector<std::string>& paths) {
    // Keeps the order of the paths and silently drops those no longer found, so the result can be
    // shorter or empty.
    std::vector<PresetListItem*> items;
    for (const std::string& path : paths)
        if (PresetListItem* item = list.findItemByPath(path)) items.push_back(item);
    return items;
}

// Replaces the first placeholder, 7 characters long: "Mark as Favourite {index}" with 2 becomes
// "Mark as Favourite 2". A translation without the placeholder is returned unchanged.
std::string withFavouriteIndex(std::string text, int index) {
    const size_t at = text.find("{index}");
    if (at != std::string::npos) text.replace(at, 7, std::to_string(index));
    return text;
}

// An empty text is blank too, since the search then finds nothing. Other white space, such as a
// tab, counts as a character.
bool isBlankPresetName(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }
}  // namespace

// Builds the menu from the state at opening and runs it. The actions capture paths and look the
// items up again when chosen, so none of them holds an item pointer. Returns 0 without a list,
// otherwise 1, even if nothing was chosen.
int QV_View_PresetSelector::optionsMenu(const vecT<float>* point, uint32_t flags, PresetListItem* row) {
    (void)flags;
    if (!list) return 0;
    // Makes drawRow outline this row while the menu is open; the result callback clears it again.
    menuItem = row;
    redraw();
    ModulePresetList* presets = list;
    QV_EditorServices* services = getHost();
    QV_Menu::Menu menu(services);
    menu.setResultCallback([this](bool) {
        menuItem = nullptr;
        redraw();
    });

    const std::vector<PresetListItem*> selected = presets->getSelectedItems();
    std::vector<PresetListItem*> items;
    // A click on a selected row acts on the whole selection, a click on another row on that row
    // alone. With three rows selected and a fourth clicked, the actions get just the fourth; a
    // click beside the rows leaves items empty.
    if (row && presets->isSelected(row)) items = selected;
    else if (row) items = {row};
    const std::vector<std::string> paths = presetPathsOf(items);
    const bool library = presets->hasDatabase();
    // Changes need a clicked row and, for a list with a database, one that is both available and
    // idle. Without a database the row is enough.
    const bool editEnabled =
        row && (!library || (presets->getDatabase(1) && presets->isDatabaseIdle()));
    const bool oneSelected = selected.size() == 1;
    // Revealing a file also works from a click beside the rows, provided exactly one preset is
    // selected.
    const PresetListItem* revealItem = row ? row : (oneSelected ? selected.front() : nullptr);
    const std::string rowPath = row ? row->getFilePath() : std::string();
    const int rowMark = row ? row->getFavourite() : -1;
    PresetFolder* selectedFolder = presets->getSelectedFolder();

    // Captures the list pointer and a copy of the paths by value, so each action below can carry
    // its own copy beyond this block.
    auto setMark = [presets, paths](int mark) { presets->setFavouriteForItems(presetItemsOf(*presets, paths), mark); };
    if (library) {
        const int count = QV_PresetListItemMarks::favouriteCount(*presets);
        // Starts at 1 because mark 0 is junk, which has its own entry below.
        for (int kind = 1; kind < count; ++kind) {
            // The clicked row alone decides between marking and unmarking, and the choice then
            // applies to the whole set: with a marked row clicked, the selected ones that carry
            // another mark lose theirs too.
            const bool unmark = row && rowMark == kind;
            std::string text = withFavouriteIndex(
                localeText(services, unmark ? "Unmark as Favourite {index}" : "Mark as Favourite {index}", {}), kind);
            // There may be more marks than loaded icons; the entry then appears without one.
            QV_Graphic* icon = size_t(kind) < favouriteIcons.size() ? favouriteIcons[size_t(kind)] : nullptr;
            menu.addAction(std::move(text), true, icon, [setMark, unmark, kind] { setMark(unmark ? -1 : kind); })
                ->setEnabled(editEnabled);
        }
        menu.addSeparator();
        const bool unmarkJunk = row && rowMark == 0;
        QV_Graphic* junkIcon = favouriteIcons.empty() ? nullptr : favouriteIcons.front();
        menu.addAction(std::string(unmarkJunk ? "Unmark as Junk" : "Mark as Junk"), false, junkIcon,
                       [setMark, unmarkJunk] { setMark(unmarkJunk ? -1 : 0); })
            ->setEnabled(editEnabled);
        menu.addSeparator();
        menu.addAction(std::string("Show Junk"), [presets] { presets->toggleShowJunk(); })
            ->setChecked(presets->getShowJunk());
        menu.addSeparator();
        if (selectedFolder) {
            // The folder supplies the wording, and an empty text means that it offers no removal,
            // so entry and separator are left out.
            std::string text = selectedFolder->getRemovePresetsText();
            if (!text.empty()) {
                // Asks for the selected folder again when chosen instead of keeping the pointer
                // from the time the menu was built.
                menu.addAction(std::move(text), true, [presets, paths] {
                        if (PresetFolder* folder = presets->getSelectedFolder())
                            folder->removePresets(presetItemsOf(*presets, paths));
                    })->setEnabled(editEnabled);
                menu.addSeparator();
            }
        }
    }
    // Disabled when everything is selected already, which includes an empty list, as 0 equals 0.
    menu.addAction(std::string("Select All"), [this, presets] {
            presets->selectAll(1);
            redraw();
        })->setEnabled(selected.size() != presets->getItems().size());
    menu.addAction(std::string("Deselect"), [this, presets] {
            presets->clearSelection(1);
            redraw();
        })->setEnabled(!selected.empty());
    menu.addSeparator();
    // Renames the clicked row alone, even if several are selected. If its path has gone by then,
    // nothing happens.
    menu.addAction(std::string("Rename..."), [this, presets, rowPath] {
            if (PresetListItem* found = presets->findItemByPath(rowPath)) handleMenuRename(found);
        })->setEnabled(editEnabled);
    // Only the label depends on this; both wordings run the same duplicatePresets call.
    const bool inPlace = !items.empty() && presets->canDuplicateInPlace(items);
    menu.addAction(std::string(inPlace ? "Duplicate" : "Copy to User Folder"),
                   [presets, paths] { presets->duplicatePresets(presetItemsOf(*presets, paths)); })
        ->setEnabled(editEnabled);
    const std::string revealPath = revealItem ? revealItem->getFilePath() : std::string();
    QV_Menu::Action* reveal = menu.addAction(std::string("Show in Finder"), [revealPath] {
        QV_FilesystemSupport::selectInFileViewer(boost::filesystem::path(revealPath));
    });
    reveal->setEnabled(revealItem != nullptr);
    // The cast tells file folders from the other kinds. With a file folder selected this alternate
    // is disabled; with no folder selected it is not.
    const bool browsable = !selectedFolder || !dynamic_cast<PresetFileFolder*>(selectedFolder);
    menu.addAlternate(reveal, std::string("Show in Browser"), [this] { showCurrentPresetFolder(); })
        ->setEnabled(oneSelected && browsable);
    if (moduleName == "Presets") {
        // No format text, because the engine or its parameter was not found, means no convert
        // entry at all.
        if (const std::optional<std::string> format = saveFormatText()) {
            // Native files convert only from the product's own format.
            const bool convertible =
                editEnabled && (*format != "native" || (row && row->getExtension() == ".kfp"));
            std::string text = localeText(services, "Convert to {format}", {});
            if (const size_t at = text.find("{format}"); at != std::string::npos) text.replace(at, 8, *format);
            menu.addAction(std::move(text), true, [presets, paths] { presets->convertPresets(presetItemsOf(*presets, paths)); })
                ->setEnabled(convertible);
        }
    }
    menu.addSeparator();
    // Copying changes nothing in the list, so unlike editEnabled it does not wait for the database
    // to be idle.
    const bool copyable = !items.empty() && (!library || presets->getDatabase(1));
    menu.addAction(std::string("Copy"), [this, presets, paths] {
            // The session is opened when the entry is chosen, not when the menu is built; without
            // one the command does nothing.
            if (auto session = controlHost().createCopySession()) {
                std::vector<boost::filesystem::path> files(paths.begin(), paths.end());
                presets->copyToClipboard(files, session->getClipboard());
            }
        })->setEnabled(copyable);
    // A short session looks at the clipboard to decide whether Paste is enabled. It ends with this
    // statement, and the action opens its own, so what gets pasted is the clipboard's content at
    // that later time.
    bool pastable = false;
    if (auto session = controlHost().createPasteSession())
        pastable = presets->analyseClipboard(selectedFolder, session->getClipboard()).itemCount > 0;
    menu.addAction(std::string("Paste"), [this, presets] {
            if (auto session = controlHost().createPasteSession())
                presets->copyFromClipboard(presets->getSelectedFolder(), session->getClipboard());
        })->setEnabled(pastable);
    menu.addSeparator();
    menu.addAction(std::string("Move to Trash"), [presets, paths] { presets->deletePresets(presetItemsOf(*presets, paths)); })
        ->setEnabled(editEnabled);
    // A missing point opens the menu at the origin.
    const vecT<float> at = point ? *point : vecT<float>{0.0f, 0.0f};
    controlHost().openMenu(&at, 0, &menu);
    // The popup is modal: it has closed here, chosen or dismissed, and the row pointer may be stale by now.
    menuItem = nullptr;
    redraw();
    return 1;
}

// Returns the current save format in the wording the engine uses for the parameter's values, so
// the menu shows the same name. Without an engine or the parameter there is no value, and the
// caller must check for that.
std::optional<std::string> QV_View_PresetSelector::saveFormatText() {
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ParameterInfo* parameter = engine ? engine->findParameter("PCore", "PForm") : nullptr;
    if (!parameter) return std::nullopt;
    return engine->valueToString(engine, parameter->ParamID, QV_ValueVariant::fromInt(engine->getSaveFormat()), 0)
        .format();
}

// Opens the dialog and leaves the rename to its callback. The callback holds the path, not the
// row, because the items may be rebuilt while the dialog is open; it also uses this view and the
// list, which must both still exist then.
void QV_View_PresetSelector::handleMenuRename(PresetListItem* row) {
    if (!list || !row) return;
    // Noted before the rename, since the row cannot be asked about its selection afterwards.
    const bool wasSelected = list->isSelected(row);
    const std::string path = row->getFilePath();
    // The dialog starts with the present name and is told the list's name capacity as text.
    const std::map<std::string, std::string> values{{"NameText", row->getName()},
                                                    {"NameSize", std::to_string(list->getNameCapacity())}};
    ModulePresetList* presets = list;
    controlHost().runDialog(
        "QV_View_PresetSelector.rename", values,
        [this, presets, path, wasSelected](const std::string& action, const std::map<std::string, std::string>& got) {
            const auto text = got.find("NameText");
            // Any action other than Rename, or an answer without the name field, ends here with
            // nothing changed.
            if (action != "Rename" || text == got.end()) return;
            PresetListItem* item = presets->findItemByPath(path);
            if (!item) return;
            const std::string& name = text->second;
            // Blank and unchanged names are dropped without a message; a name with forbidden
            // characters is reported to the user below.
            if (isBlankPresetName(name) || name == item->getName()) return;
            if (!QV_PresetListItemMarks::isAllowedFileName(name, false)) {
                PresetFileOperations::showFailure(presets->editorServices(), "Renaming preset failed!",
                                                  "The name '{filename}' contains characters that are not allowed.",
                                                  {{"filename", name}});
                return;
            }
            // Logged before the rename, while item still shows the old name. The pointer is not
            // used after renamePreset.
            QV_STD::printMessage("renaming preset '%s' to '%s'", item->getDisplayName().c_str(), name.c_str());
            presets->renamePreset(item, name);
            redraw();
            // Scrolls only if the renamed row was selected, so renaming another one leaves the
            // view where it is.
            if (wasSelected) makeCurrentPresetVisible();
        });
}

void QV_View_PresetSelector::showCurrentPresetFolder() {
    if (!list) return;
    // The folder is selected first, because the search for the current preset runs over the items
    // the list then shows. Without such a folder the view stays put, but the message below is
    // still sent.
    if (PresetFolder* folder = list->getCurrentPresetFolder()) {
        list->setSelectedFolder(folder, true);
        makeCurrentPresetVisible();
    }
    // The message takes a plain char pointer, hence the cast. It points into moduleName itself, so
    // the text lasts only as long as that string is unchanged.
    list->sendMessage(QV_Message_SavedIntoFolder, 0, const_cast<char*>(moduleName.c_str()));
}

// Fills the clipboard for a drag in one of two ways: a single promised archive, or one entry per
// selected preset.
void QV_View_PresetSelector::writeItems(QV_Clipboard::Clipboard* clipboard) {
    if (!list || !clipboard) return;
    constexpr int kDropSourcePresetList = 2;
    // Both keys must be held: flags of 9 pass, while 1 or 8 alone give the ordinary drag of
    // separate files.
    if ((dragFlags & kArchiveDragKeys) == kArchiveDragKeys) {
        // One archive of the selection as it is when the target asks for it.
        ModulePresetList* presets = list;
        QV_Clipboard::Item item;
        // The archive is written when the target calls this function, so the list must live until
        // then. The paths are read at that moment, not now.
        item.addPromisedPath(
            [presets](QV_Clipboard::Item&, const boost::filesystem::path& folder) {
                return QV_PresetZipExport::writeArchive(folder, presets->getSelectedPaths());
            },
            QV_Clipboard::kFolderPacked);
        item.addModuleInfo(*list);
        item.setUserData("DropSource", kDropSourcePresetList);
        item.setUserData(QV_Clipboard::kUD_DropName, std::string("Presets.zip"));
        clipboard->addItem(std::move(item));
        return;
    }
    // The file type can fail with an exception; the drag then carries no entries rather than ones
    // of a wrong type.
    int kind = QV_Clipboard::kPatch;
    try {
        kind = list->getPresetFileType();
    } catch (const std::exception&) {
        return;
    }
    for (const PresetListItem* preset : list->getSelectedItems()) {
        const std::string path = preset->getFilePath();
        QV_Clipboard::Type type = QV_Clipboard::Type(kind);
        // For the patch kind the file name may give a more exact type; a name that says nothing
        // leaves the list's own type in place.
        if (type == QV_Clipboard::kPatch)
            type = QV_Clipboard::typeFromFileName(path, QV_Clipboard::kPatch).value_or(type);
        QV_Clipboard::Item item;
        item.addPath(boost::filesystem::path(path), type);
        item.addModuleInfo(*list);
        item.setUserData("DropSource", kDropSourcePresetList);
        item.setUserData(QV_Clipboard::kUD_PathItemPosition, dragPosition(*preset));
        clipboard->addItem(std::move(item));
    }
}

// Gives the centre of the row's icon square in global coordinates, or the origin in the vertical
// layout. The preset must be an element of the list's items, as its index comes from pointer
// subtraction.
vecT<float> QV_View_PresetSelector::dragPosition(const PresetListItem& preset) const {
    if (!horizontalLayout || rowsVisible <= 0) return {0.0f, 0.0f};
    const int index = int(&preset - list->getItems().data());
    const float w = bounds_.w / float(columns);
    // With 2 columns of 100, 4 rows, lines of 20 and firstRow 1, index 9 lies in column 2, row 1:
    // x is -100 + 200 + 10 = 110 and y is 20 + 10 = 30 from the list's corner. Presets scrolled
    // out on the left get an x before the list's edge.
    const float x = std::floor(-w * float(firstRow)) + float(index / rowsVisible) * w + bounds_.x + lineHeight / 2.0f;
    const float y = float(index % rowsVisible) * lineHeight + bounds_.y + lineHeight / 2.0f;
    return controlHost().localToGlobal({x, y});
}

// Answers whether a drop would be taken here. Each failed test returns the default-constructed
// info as a refusal; otherwise the selected folder names the operation.
QV_DragDrop::Info QV_View_PresetSelector::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info refused;
    if (!session || controlHost().isPresetDatabaseBlocked()) return refused;
    QV_Clipboard::Clipboard* clipboard = session->getClipboard();
    // A drag with a known initiator must come from a list of the same module. One without an
    // initiator skips this test and is judged by the folder.
    if (QV_Clipboard::Initiator* source = clipboard->getInitiator()) {
        if (!list || source->getPresetListName() != list->getModuleName()) return refused;
    }
    if (!list || (list->hasDatabase() && !list->getDatabase(1))) return refused;
    PresetFolder* folder = list->getSelectedFolder();
    // The cast of a null folder is null as well, so this one test covers both no folder and a
    // folder of another kind, and folder can be dereferenced below.
    if (!dynamic_cast<PresetFileFolder*>(folder)) return refused;
    return QV_PresetListItemMarks::dropInfoOf(folder->getDropOperation(session));
}

void QV_View_PresetSelector::dragExited(QV_DragDrop::Session*) { redraw(); }

// Returns true only if the folder took in at least one preset.
bool QV_View_PresetSelector::performDrop(QV_DragDrop::Session* session) {
    if (!session || !list || controlHost().isPresetDatabaseBlocked()) return false;
    PresetFolder* folder = list->getSelectedFolder();
    if (!dynamic_cast<PresetFileFolder*>(folder)) return false;
    const std::vector<std::string> paths = folder->handleDrop(session);
    // If one of the new presets is already in view the scroll position is kept; otherwise the list
    // scrolls to the first of them. With no paths neither branch runs.
    if (isAnyPathVisible(paths)) redraw();
    else if (!paths.empty()) makePathVisible(paths.front());
    return !paths.empty();
}
