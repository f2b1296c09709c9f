// Copying and moving what a drop brings into a file folder of a preset list. Archives are left to the sound-set
// installer; this moves plain files and folders only.
#include <boost/filesystem/operations.hpp>

#include <variant>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"

namespace fs = boost::filesystem;

namespace {

// A free name in the folder for the source's file name: "Pads.kfp", else "Pads 2.kfp" and on.
fs::path freeTargetFor(const fs::path& folder, const fs::path& source, size_t maxLength) {
    const fs::path plain = folder / source.filename();
    boost::system::error_code error;
    if (fs::symlink_status(plain, error).type() == fs::file_not_found) return plain;
    const bool isDirectory = fs::is_directory(source, error);
    const std::string stem = isDirectory ? source.filename().string() : source.stem().string();
    const std::string extension = isDirectory ? std::string() : source.extension().string();
    return QV_STD::splitCountSuffix(folder, stem, maxLength, extension, ' ', 2);
}

bool liesAtOrBelow(const fs::path& path, const fs::path& base) {
    const fs::path relative = path.lexically_normal().lexically_relative(base.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

// Copies a folder with its content; links are copied as links, never followed.
void copyTree(const fs::path& source, const fs::path& target) {
    fs::create_directory(target);
    for (fs::directory_iterator it(source), end; it != end; ++it) {
        const fs::path to = target / it->path().filename();
        const fs::file_type type = it->symlink_status().type();
        if (type == fs::directory_file) {
            copyTree(it->path(), to);
        } else if (type == fs::symlink_file) {
            fs::copy_symlink(it->path(), to);
        } else if (type == fs::regular_file) {
            fs::copy_file(it->path(), to, fs::copy_options::none);
        }
    }
}

template <typename Transfer>
std::vector<std::string> transferInto(ModulePresetList& list, PresetFolder* target, QV_Clipboard::Clipboard* clipboard,
                                      bool promisesAllowed, const char* verb, Transfer transfer) {
    std::vector<std::string> created;
    auto* folder = dynamic_cast<PresetFileFolder*>(target);
    if (folder == nullptr || clipboard == nullptr) return created;
    QV_Clipboard::Filter filter{QV_Clipboard::kEntryPath, {QV_Clipboard::kFolder}, std::nullopt};
    for (int kind : list.getFileExtensions()) filter.types.push_back(QV_Clipboard::Type(kind));
    const fs::path destination = folder->getFSPath();
    for (auto [item, entry] : clipboard->findEntries(filter)) {
        const int fit = item->checkCompatibility(list);
        if (fit != 0 && fit != 3) continue;
        std::optional<fs::path> source;
        if (const auto* path = std::get_if<fs::path>(&entry->payload)) {
            source = *path;
        } else if (auto* const* promiser = std::get_if<QV_Clipboard::Promiser*>(&entry->payload);
                   promiser && *promiser && promisesAllowed) {
            // The promise writes straight into the folder: that is the copy.
            if (auto written = (*promiser)->promisePath(*item, entry->type, destination))
                created.push_back(written->string());
            continue;
        }
        if (!source) continue;
        try {
            if (entry->type == QV_Clipboard::kFolder && liesAtOrBelow(destination, *source)) {
                QV_FormattedLog::print("Error: can't {} '{}' into itself.", verb, source->string());
                continue;
            }
            const fs::path to = freeTargetFor(destination, *source, size_t(list.getNameCapacity()));
            if (to.empty()) continue;
            transfer(*source, to, entry->type == QV_Clipboard::kFolder);
            created.push_back(to.string());
        } catch (const std::exception& e) {
            QV_FormattedLog::print("Error: could not {} '{}' to '{}': {}", verb, source->string(),
                                   destination.string(), e.what());
        }
    }
    return created;
}

}  // namespace

std::vector<std::string> ModulePresetList::copyFromClipboard(PresetFolder* target,
                                                             QV_Clipboard::Clipboard* clipboard) {
    return transferInto(*this, target, clipboard, true, "copy",
                        [](const fs::path& from, const fs::path& to, bool isFolder) {
                            if (isFolder) {
                                copyTree(from, to);
                            } else {
                                fs::copy_file(from, to, fs::copy_options::none);
                            }
                        });
}

std::vector<std::string> ModulePresetList::moveFromClipboard(PresetFolder* target,
                                                             QV_Clipboard::Clipboard* clipboard) {
    // Promised entries exist only once written: they cannot be moved.
    return transferInto(*this, target, clipboard, false, "move",
                        [](const fs::path& from, const fs::path& to, bool) { fs::rename(from, to); });
}
