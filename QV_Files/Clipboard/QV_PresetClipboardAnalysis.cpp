// Filling a clipboard with presets of a list, and judging a clipboard before it is pasted or dropped on a file
// folder of the list.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <variant>

#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_DropInfo.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace fs = boost::filesystem;

namespace {

// Device and inode of what a path leads to (links followed): one stat where an identity test and a volume test
// would take several, which matters on every pointer move of a drag of thousands of presets.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const fs::path& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// Items of one drag mostly share their folder: its identity is looked up once per run of equal parents.
class ParentIdentities {
public:
    std::optional<FileIdentity> of(const fs::path& parent) {
        if (!cached_ || parent.native() != path_) {
            path_ = parent.native();
            identity_ = identityOf(parent);
            cached_ = true;
        }
        return identity_;
    }

private:
    bool cached_ = false;
    std::string path_;
    std::optional<FileIdentity> identity_;
};

}  // namespace

void ModulePresetList::copyToClipboard(const std::vector<fs::path>& presets, QV_Clipboard::Clipboard* clipboard) {
    if (clipboard == nullptr || (hasDatabase() && getDatabase(1) == nullptr)) return;
    QV_Clipboard::Type listType = QV_Clipboard::kNone;
    try {
        listType = QV_Clipboard::Type(getPresetFileType());
    } catch (const std::exception&) {
        return;
    }
    for (const fs::path& preset : presets) {
        const QV_Clipboard::Type type = listType == QV_Clipboard::kPatch
                                            ? QV_Clipboard::typeFromFileName(preset, QV_Clipboard::kPatch)
                                                  .value_or(QV_Clipboard::kPatch)
                                            : listType;
        QV_Clipboard::Item item;
        item.addPath(preset, type);
        item.addModuleInfo(*this);
        clipboard->addItem(std::move(item));
    }
}

QV_Clipboard_Detail::DropInfo ModulePresetList::analyseClipboard(PresetFolder* target,
                                                                 QV_Clipboard::Clipboard* clipboard) {
    QV_Clipboard_Detail::DropInfo info;
    if (hasDatabase() && getDatabase(1) == nullptr) return info;
    auto* folder = dynamic_cast<PresetFileFolder*>(target);
    if (folder == nullptr || clipboard == nullptr) return info;
    QV_Clipboard::Filter filter{std::nullopt, {}, std::nullopt};
    try {
        for (int kind : getFileExtensions()) filter.types.push_back(QV_Clipboard::Type(kind));
    } catch (const std::exception&) {
        return info;
    }
    filter.types.push_back(QV_Clipboard::kFolder);
    filter.types.push_back(QV_Clipboard::kFolderPacked);
    const QV_Clipboard::Filter tagFilter{std::nullopt, {QV_Clipboard::kShortModuleType}, std::nullopt};

    const std::optional<FileIdentity> here = identityOf(folder->getFSPath());
    ParentIdentities parents;
    bool seen = false, movable = false;
    for (const QV_Clipboard::Item& item : clipboard->getItems()) {
        const QV_Clipboard::Entry* entry = item.findEntry(filter);
        if (entry == nullptr) continue;
        // Content made for another product or module ends the count: nothing after it is offered either.
        if (item.findEntry(tagFilter) && item.checkCompatibility(*this) != 0) break;
        const auto* path = std::get_if<fs::path>(&entry->payload);
        const bool packed = entry->type == QV_Clipboard::kFolderPacked;
        const bool promisedFolder = entry->type == QV_Clipboard::kFolder && entry->promised;
        const bool plainPath = entry->kind == QV_Clipboard::kEntryPath && !entry->promised && path != nullptr;
        if (!packed && !promisedFolder && !plainPath) continue;
        ++info.itemCount;
        if (packed) {
            ++info.packedFolders;
            movable = false, seen = true;
        } else if (promisedFolder) {
            movable = false, seen = true;
        } else {
            const bool isFolder = entry->type == QV_Clipboard::kFolder;
            // A folder may be a volume of its own; a file lies on the volume of the folder that holds it, which
            // spares a look-up per file.
            const std::optional<FileIdentity> identity = isFolder ? identityOf(*path) : std::nullopt;
            const std::optional<FileIdentity> parent = parents.of(path->parent_path());
            if (isFolder && here && identity == here) {
                ++info.targetFolders;
                movable = false, seen = true;
            } else if (here && parent == here) {
                ++info.alreadyInFolder;
                movable = false, seen = true;
            } else {
                const std::optional<FileIdentity>& volume = isFolder ? identity : parent;
                if (here && volume && volume->device == here->device) ++info.onSameVolume;
                if (!seen) movable = true, seen = true;
            }
        }
    }
    if (info.itemCount == 0) return {};
    if (info.packedFolders > 0) info.operations |= QV_DragDrop::Operation::kGeneric;
    if (info.packedFolders < info.itemCount) info.operations |= QV_DragDrop::Operation::kCopy;
    if (seen && movable) info.operations |= QV_DragDrop::Operation::kMove;
    return info;
}
