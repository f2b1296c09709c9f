#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_DragSessionQueries.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"

namespace {

constexpr const char* kDropPresetsModule = "Presets";

std::vector<QV_Clipboard::Type> listKinds(const ModulePresetList& list) {
    std::vector<QV_Clipboard::Type> kinds;
    for (int kind : list.getFileExtensions()) kinds.push_back(QV_Clipboard::Type(kind));
    return kinds;
}

// The list's format an entry holds. A file from another program is typed by its name alone, and a ".kfp" name
// reads as a module preset first: its name is read again against the list's own formats.
std::optional<QV_Clipboard::Type> listKindOf(const QV_Clipboard::Entry& entry,
                                             const std::vector<QV_Clipboard::Type>& kinds) {
    if (std::find(kinds.begin(), kinds.end(), entry.type) != kinds.end()) return entry.type;
    const auto* path = std::get_if<boost::filesystem::path>(&entry.payload);
    if (entry.kind != QV_Clipboard::kEntryPath || entry.promised || !path) return std::nullopt;
    for (QV_Clipboard::Type kind : kinds)
        if (std::optional<QV_Clipboard::Type> named = QV_Clipboard::typeFromFileName(*path, kind)) return named;
    return std::nullopt;
}

// The dragged items that hold a preset file of one of the list's formats, each with its first such entry.
std::vector<std::pair<QV_Clipboard::Item*, const QV_Clipboard::Entry*>> droppedPresetEntries(
    QV_DragDrop::Session& session, const ModulePresetList& list) {
    const std::vector<QV_Clipboard::Type> kinds = listKinds(list);
    std::vector<std::pair<QV_Clipboard::Item*, const QV_Clipboard::Entry*>> found;
    for (QV_Clipboard::Item& item : session.getClipboard()->getItems()) {
        const std::vector<QV_Clipboard::Entry>& entries = item.getEntries();
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&kinds](const QV_Clipboard::Entry& e) { return listKindOf(e, kinds).has_value(); });
        if (entry != entries.end()) found.emplace_back(&item, &*entry);
    }
    return found;
}

// A plain file: promised content and folders are not loaded from here.
std::optional<std::string> droppedFilePath(const QV_Clipboard::Entry& entry) {
    const auto* path = std::get_if<boost::filesystem::path>(&entry.payload);
    if (entry.kind != QV_Clipboard::kEntryPath || entry.promised || !path) return std::nullopt;
    return path->string();
}

// Items that say which module they hold must hold the list's kind; files from other programs say nothing and are
// checked when they are dropped.
bool fitsModuleKind(const QV_Clipboard::Item& item, const ModulePresetList& list) {
    const std::optional<std::string> kind = item.findString(QV_Clipboard::kShortModuleType);
    return !kind || boost::algorithm::iequals(*kind, list.getPresetTypeName());
}

// The selected folder when a copy can go there: a file folder with a name.
PresetFileFolder* namedCopyFolder(const ModulePresetList& list) {
    auto* folder = dynamic_cast<PresetFileFolder*>(list.getSelectedFolder());
    return folder && !folder->getFileName().empty() ? folder : nullptr;
}

std::string droppedPresetName(const QV_Clipboard::Item& item, const QV_Clipboard::Entry& entry) {
    if (std::optional<std::string> name = item.findString(QV_Clipboard::kPresetName)) return *name;
    const std::optional<std::string> path = droppedFilePath(entry);
    return path ? boost::filesystem::path(*path).stem().string() : std::string();
}

}  // namespace

ModulePresetList* QV_View_InfoDisplay::dropTargetList() {
    ModulePresetList* list = controlHost().findPresetList(kDropPresetsModule);
    return list && list->getDatabase(1) ? list : nullptr;
}

QV_DragDrop::Info QV_View_InfoDisplay::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info info;
    if (!session || controlHost().isPresetDatabaseBlocked()) return info;
    ModulePresetList* list = dropTargetList();
    if (!list) return info;
    const std::optional<std::string> product = QV_DragDrop::getProductId(*session);
    if (product && *product != list->getProductName()) return info;
    const auto entries = droppedPresetEntries(*session, *list);
    if (entries.size() != 1) return info;
    const auto [item, entry] = entries.front();
    if (!fitsModuleKind(*item, *list)) {
        info.mMessage = "Not Allowed (preset not compatible)";
        return info;
    }
    PresetFileFolder* copyFolder = QV_DragDrop::asksForCopy(*session) ? namedCopyFolder(*list) : nullptr;
    const int offered = copyFolder ? QV_DragDrop::Operation::kCopy : QV_DragDrop::Operation::kGeneric;
    if (session->chooseOperation(info, offered, false) != offered) {
        info.mOperation = 0;
        return info;
    }
    QV_EditorServices* services = getHost();
    auto translated = [services](const std::string& key) { return services ? services->getLocaleString(key) : key; };
    info.mAffectedItems = 1;
    if (copyFolder) {
        info.mMessage = translated("Load & Copy to '{folderName}'");
        info.mMessageArg = copyFolder->getFileName();
        info.mMessageKey = "folderName";
    } else {
        info.mMessage = translated("Load Preset '{presetName}'");
        info.mMessageArg = droppedPresetName(*item, *entry);
        info.mMessageKey = "presetName";
    }
    return info;
}

bool QV_View_InfoDisplay::performDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = session ? dropTargetList() : nullptr;
    if (!list) return false;
    const auto entries = droppedPresetEntries(*session, *list);
    if (entries.size() != 1) return false;
    const std::optional<std::string> path = droppedFilePath(*entries.front().second);
    if (!path || !checkDroppedPresetFiles(*list, {*path})) return false;
    std::string loaded = *path;
    if (session->getOperation() == QV_DragDrop::Operation::kCopy) {
        PresetFileFolder* folder = namedCopyFolder(*list);
        if (!folder) return false;
        // The folder copies the one file, typed as the list's format it stands for.
        QV_Clipboard::Clipboard single;
        QV_Clipboard::Item file;
        file.addPath(boost::filesystem::path(*path), *listKindOf(*entries.front().second, listKinds(*list)));
        single.addItem(std::move(file));
        const std::vector<std::string> copies = list->copyFromClipboard(folder, &single);
        if (copies.empty()) return false;
        loaded = copies.front();
    }
    list->loadPresetByPath(loaded);
    return list->getCurrentPresetName() == boost::filesystem::path(loaded).stem().string();
}
