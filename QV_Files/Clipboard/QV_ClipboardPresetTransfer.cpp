// Pasting and dropping into a file folder of a preset list: plan the commands, ask once about taken names, carry
// the plan out, then report what failed and what did not fit the list.
#include <boost/filesystem/operations.hpp>

#include <deque>
#include <variant>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Clipboard/QV_ClipboardCommandExecutors.h"
#include "QV_Files/Clipboard/QV_ClipboardTransfer.h"
#include "QV_Files/Clipboard/QV_PathHelper.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace fs = boost::filesystem;

namespace QV_Clipboard_Detail {
namespace {

// The names in braces are filled in by reportFailures(), so renaming one here means changing it
// there too.
struct TransferTexts {
    const char* title;           // failures, and incompatible items when none fitted
    const char* titleSome;       // incompatible items when some fitted
    const char* oneFailure;      // "{path}"
    const char* manyFailures;    // "{count}"
};

const TransferTexts kCopyTexts{"Can not Copy!", "Can not Copy all Files!", "'{path}' could not be copied.",
                               "{count} items could not be copied."};
const TransferTexts kMoveTexts{"Can not Move!", "Can not Move all Files!", "'{path}' could not be moved.",
                               "{count} items could not be moved."};

// The accepted types of the list, then folders (and packed folders for a copy); none for a list of no preset kind.
std::optional<std::vector<QV_Clipboard::Type>> transferTypes(const ModulePresetList& list, bool withPacked) {
    // When the list can not name its preset kinds, both callers give up with an empty result
    // before any source is planned.
    std::vector<QV_Clipboard::Type> types;
    try {
        // The cast relies on the list's kind numbers and the clipboard's type numbers agreeing.
        for (int kind : list.getFileExtensions()) types.push_back(QV_Clipboard::Type(kind));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    types.push_back(QV_Clipboard::kFolder);
    if (withPacked) types.push_back(QV_Clipboard::kFolderPacked);
    return types;
}

// The code is kept on the clipboard item itself, because a rejected item gets no command that
// could carry it.
void storeError(QV_Clipboard::Item& item, int code) {
    item.setUserData(QV_Clipboard::kUD_ClipboardError, QV_Clipboard::Error(code));
}

// The question about taken names. No answer: the operation is stopped.
std::optional<Resolution> askAboutConflicts(ModulePresetList& owner, CommandList& list, PresetFolder& folder,
                                            bool copying) {
    // Only commands whose target is taken are counted; those with source and target the same raise
    // no question. Everything that is not a preset file, tree folders included, counts as a
    // folder.
    const std::vector<CommandItem*> conflicts = findConflicts(list);
    size_t presets = 0, folders = 0;
    for (const CommandItem* item : conflicts) (item->kind == kPresetFile ? presets : folders) += 1;
    if (presets + folders == 0) return kResolveAsIs;

    const bool several = presets + folders > 1;
    // word goes into the titles and the message about a single item, so it follows the count.
    // lowerWord is used only in the message about several items and is therefore plural
    // throughout.
    std::string word, lowerWord;
    if (presets > 0 && folders > 0) {
        word = "Items", lowerWord = "items";
    } else if (presets > 0) {
        word = several ? "Presets" : "Preset", lowerWord = "presets";
    } else {
        word = several ? "Folders" : "Folder", lowerWord = "folders";
    }
    QV_EditorServices* host = owner.editorServices();
    const std::string folderPath = folder.getDBPath().string();
    std::string title, message;
    if (several) {
        const std::string count = std::to_string(presets + folders);
        title = localeText(host, "{type} exist error!", {{"type", word}});
        message = localeText(copying ? host : nullptr, "{count} {type} already exist at '{folder}'.",
                             {{"count", count}, {"type", lowerWord}, {"folder", folderPath}});
    } else {
        const std::string filename = conflicts.front()->target.filename().string();
        title = localeText(host, "{type} exists error!", {{"type", word}});
        // The copy text says {foldername} and the move text {folder}; each list of values has to
        // use the name found in its own text.
        message = copying ? localeText(host, "{type} '{filename}' already exists at '{foldername}'.",
                                       {{"type", word}, {"filename", filename}, {"foldername", folderPath}})
                          : localeText(nullptr, "{type} '{filename}' already exists at '{folder}'.",
                                       {{"type", word}, {"filename", filename}, {"folder", folderPath}});
    }
    std::vector<std::string> buttons{"Replace", "Keep Both", "Stop"};
    // Skipping makes sense only if something remains to be done. With 3 commands and 1 conflict
    // "Skip" is offered; with 3 conflicts out of 3 it would amount to "Stop" and is left out.
    if (list.items.size() > conflicts.size()) buttons.insert(buttons.begin(), "Skip");
    // The answer is compared with the same literals that are offered as buttons, so a label has to
    // be changed in both places.
    const std::string answer = showAlertWithButtons(host, {title, 0}, {message, 0}, buttons, 2);
    if (answer == "Replace") return kResolveReplace;
    if (answer == "Keep Both") return kResolveKeepBoth;
    if (answer == "Skip") return kResolveSkip;
    // "Stop", or an alert nobody answered: nothing is copied or moved on the user's behalf.
    return std::nullopt;
}

// Has to run after the commands were carried out, since ok and finalTarget are settled only then.
// Commands already refused during planning are counted as well.
void reportFailures(QV_EditorServices* host, const CommandList& list, const TransferTexts& texts) {
    std::vector<fs::path> failed;
    for (const CommandItem& item : list.items)
        if (!item.ok) failed.push_back(item.finalTarget);
    if (failed.empty()) return;
    // A single failure is named by its stem, so "/p/Lead.abc" appears as 'Lead'; from two on only
    // the number is given.
    const std::string message =
        failed.size() == 1 ? localeText(host, texts.oneFailure, {{"path", failed.front().stem().string()}})
                           : localeText(host, texts.manyFailures, {{"count", std::to_string(failed.size())}});
    showAlert(host, {texts.title, 1}, {message, 0}, QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
}

// A folder is represented by its own path alone, not by the files inside it. finalTarget is used
// because the name may differ from the planned one after "Keep Both".
std::vector<std::string> resultOf(const CommandList& list) {
    std::vector<std::string> created;
    for (const CommandItem& item : list.items)
        if (item.nested == 0 && item.ok) created.push_back(item.finalTarget.string());
    return created;
}

}  // namespace
}  // namespace QV_Clipboard_Detail

// Each clipboard item takes one of three routes: a folder of the own tree becomes a node command,
// a packed or promised entry is first brought to disk by a helper, and an ordinary path is used as
// it is. Returns the paths of the top-level items that were created.
std::vector<std::string> ModulePresetList::copyFromClipboard(PresetFolder* target, QV_Clipboard::Clipboard* clipboard) {
    using namespace QV_Clipboard_Detail;
    // A list that should have a database but can not get it copies nothing, since the new files
    // could not be entered there.
    if (hasDatabase() && getDatabase(1) == nullptr) return {};
    // Only a file folder has a place on disk to copy to. The cast also gives null for a null
    // target, so one test covers both.
    auto* folder = dynamic_cast<PresetFileFolder*>(target);
    if (folder == nullptr || clipboard == nullptr) return {};
    const fs::path destination = folder->getFSPath();
    const std::optional<std::vector<QV_Clipboard::Type>> types = transferTypes(*this, true);
    if (!types) return {};
    const QV_Clipboard::Filter filter{std::nullopt, *types, std::nullopt};

    // The helpers keep unpacked folders and written promises until the copy is done.
    std::deque<QV_Clipboard::PathHelper> helpers;
    std::vector<fs::path> sources;
    CommandList list{{}, this};
    for (QV_Clipboard::Item& item : clipboard->getItems()) {
        QV_Clipboard::Entry* entry = item.findEntry(filter);
        if (entry == nullptr) continue;
        const std::optional<std::string> dbPath = item.findString(QV_Clipboard::kFolderDBPath, true);
        // Has to come before the branch for promises: such a folder is promised too and would
        // otherwise be written out to disk first.
        if (entry->type == QV_Clipboard::kFolder && entry->promised && dbPath && item.checkCompatibility(*this) == 0) {
            // A folder of this plug-in's own tree: its presets as the list shows them, not a folder on disk.
            if (PresetFolder* node = rootFolder ? rootFolder->findDBPathInPresets(*dbPath, false) : nullptr)
                addFolderNodeCommand(list, node, destination);
            continue;
        }
        // The compatibility check needs a real path, so the entry is written or unpacked before it
        // can be judged, and a rejected one has then been produced for nothing but the check.
        if (entry->type == QV_Clipboard::kFolderPacked || entry->promised) {
            QV_Clipboard::PathHelper& helper = helpers.emplace_back(&item, entry->type, 1);
            const std::optional<fs::path> path = helper.getPath();
            if (!path) continue;
            if (const int error = QV_Presets::checkClipboardCompatibility(item, *this, *path)) {
                storeError(item, error);
                continue;
            }
            // Every path listed becomes a source of its own, with its own command, name conflict
            // and result.
            for (const std::string& inner : QV_FilesystemSupport::list(*path, 2, true, 1)) sources.emplace_back(inner);
            continue;
        }
        // Both the declared kind and the stored alternative have to be a path before the pointer
        // is used.
        const auto* path = std::get_if<fs::path>(&entry->payload);
        if (entry->kind != QV_Clipboard::kEntryPath || path == nullptr) continue;
        if (const int error = QV_Presets::checkClipboardCompatibility(item, *this, *path)) {
            storeError(item, error);
            continue;
        }
        sources.push_back(*path);
    }
    // Node commands are already in the list, so they come before the path commands. Nothing may be
    // added after this, because the copy keeps pointers into the list's items.
    addPathCommands(list, sources, destination);

    // Nothing has been written to the destination yet, so stopping here leaves it as it was. An
    // empty list raises no question and runs on, which lets a clipboard holding only rejected
    // items still reach the report at the end.
    const std::optional<Resolution> resolution = askAboutConflicts(*this, list, *folder, true);
    if (!resolution) return {};
    copyCommands(list, *resolution);
    std::vector<std::string> created = resultOf(list);
    reportFailures(host, list, kCopyTexts);

    // Done even after failures, since whatever was copied before them stays. A move needs no such
    // block here, because moveCommands() refreshes the tree and list itself.
    if (QV_Presets::PresetListDatabase* library = getDatabase(1)) library->refreshFolderCache();
    rebuildFolderTree();
    requestFoldersChanged();
    requestPresetListUpdate();
    reportIncompatibleItems(host, *clipboard, *types, kCopyTexts.title, kCopyTexts.titleSome);
    return created;
}

// Simpler than the copy: packed folders are not among the accepted types and promises are refused,
// so no helper is needed and every source is a path that already exists on the clipboard.
std::vector<std::string> ModulePresetList::moveFromClipboard(PresetFolder* target, QV_Clipboard::Clipboard* clipboard) {
    using namespace QV_Clipboard_Detail;
    if (hasDatabase() && getDatabase(1) == nullptr) return {};
    auto* folder = dynamic_cast<PresetFileFolder*>(target);
    if (folder == nullptr || clipboard == nullptr) return {};
    const std::optional<std::vector<QV_Clipboard::Type>> types = transferTypes(*this, false);
    if (!types) return {};

    std::vector<fs::path> sources;
    for (auto [item, entry] : clipboard->findEntries({std::nullopt, *types, std::nullopt})) {
        if (entry->promised) {
            // A promise is written where it is asked for: there is nothing to move.
            QV_FormattedLog::print("ERROR[ModulePresetList::moveFromClipboard]: Can not move promised files.");
            continue;
        }
        const auto* path = std::get_if<fs::path>(&entry->payload);
        if (entry->kind != QV_Clipboard::kEntryPath || path == nullptr) continue;
        // Only folders are checked by their path; a file was already accepted by the type of its
        // entry.
        if (entry->type == QV_Clipboard::kFolder) {
            if (const int error = QV_Presets::checkClipboardCompatibility(*item, *this, *path)) {
                storeError(*item, error);
                continue;
            }
        }
        sources.push_back(*path);
    }
    CommandList list{{}, this};
    addPathCommands(list, sources, folder->getFSPath());

    // As with the copy, the question comes before the first change on disk, so "Stop" leaves all
    // sources where they are.
    const std::optional<Resolution> resolution = askAboutConflicts(*this, list, *folder, false);
    if (!resolution) return {};
    moveCommands(list, *resolution);
    reportFailures(host, list, kMoveTexts);
    std::vector<std::string> moved = resultOf(list);
    reportIncompatibleItems(host, *clipboard, *types, kMoveTexts.title, kMoveTexts.titleSome);
    return moved;
}
