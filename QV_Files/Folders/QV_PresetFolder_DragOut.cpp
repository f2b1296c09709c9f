// Dragging a folder out of the browser: the promise put on the clipboard, and writing the folder's presets into
// the destination the drop names, as a folder copy or as one zip archive.
#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/operations.hpp>
#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <stdexcept>

#include "Platform/Darwin/FileCopy.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"

namespace fs = boost::filesystem;

namespace {

// The one dragKind that addToClipboard turns into a zip promise; any other value promises a plain
// folder.
constexpr int kDragOutKindZip = 2;
// Default of freeNumberedPath, so a name is held to a length only where the caller passes one, as
// copyPresetsToFolder does.
constexpr size_t kNoLengthLimit = SIZE_MAX;

const char* kindWord(int type) {
    if (type == QV_Clipboard::kFolderPacked) return "ZipArchive";
    if (type == QV_Clipboard::kFolder) return "Folder";
    return "File";
}

// A name that is safe as one path element for something the user drags out: characters file systems refuse
// become blanks, a leading dot would hide the result and becomes "_", and nothing is left as "folder".
std::string dropNameOf(const std::string& name) {
    std::string cleaned = QV_STD::makeValidFileName(name);
    if (!cleaned.empty() && cleaned[0] == '.') cleaned[0] = '_';
    boost::algorithm::trim(cleaned);
    return cleaned.empty() ? "folder" : cleaned;
}

// A folder name taken from the tree as one element below a destination. Names come from preset files (authors,
// banks), so they must neither climb out of the destination nor open subdirectories.
std::string pathElementOf(const std::string& name) {
    std::string cleaned = QV_STD::makeValidFileName(name);
    // The trimmed copy serves the test alone: " .. " is refused like "..", while a usable name is
    // returned with its outer blanks kept.
    std::string trimmed = boost::algorithm::trim_copy(cleaned);
    if (trimmed.empty() || trimmed == "." || trimmed == "..")
        throw std::runtime_error(fmt::format("'{}' cannot be used as a file name", name));
    return cleaned;
}

// Turns the empty path that stands for "no free name" into an exception, so callers can use the
// result without testing it.
fs::path freeNumberedPath(const fs::path& folder, const std::string& stem, const std::string& extension,
                          size_t maxLength = kNoLengthLimit) {
    fs::path path = QV_STD::splitCountSuffix(folder, stem, maxLength, extension, ' ', 2);
    if (path.empty()) throw std::runtime_error(fmt::format("no free name for '{}{}'", stem, extension));
    return path;
}

// "Pads.kfp" -> "Pads 2.kfp", counting on while the name is taken.
fs::path freeNumberedFileName(const fs::path& folder, const fs::path& fileName) {
    // Splitting at the extension puts the number before it. This suits files; a folder name with a
    // dot in it must go to freeNumberedPath whole.
    return freeNumberedPath(folder, fileName.stem().string(), fileName.extension().string());
}

// Looks at the entry itself and does not follow a symbolic link, so a link whose target is gone
// still counts as something there. A status that cannot be read answers false.
bool somethingExistsAt(const fs::path& path) {
    boost::system::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_not_found && !error;
}

// Works on the text of the path alone: "/a/x/../b" gives "/", "a", "b" without a look at the disk,
// so symbolic links are not resolved. The "." that Boost can yield for a trailing slash is
// dropped.
std::vector<std::string> elementsOf(const fs::path& path) {
    std::vector<std::string> elements;
    for (const auto& element : path.lexically_normal()) {
        if (element != ".") elements.push_back(element.string());
    }
    return elements;
}

// Whether path is base or lies below it, compared element by element.
bool isAtOrBelow(const fs::path& path, const fs::path& base) {
    auto pathElements = elementsOf(path);
    auto baseElements = elementsOf(base);
    // The size test has to come first, because std::equal reads as many elements from path as base
    // has. Comparing whole elements keeps "/Sets/Pads2" from counting as below "/Sets/Pads", which
    // a plain text prefix would accept.
    return baseElements.size() <= pathElements.size() &&
           std::equal(baseElements.begin(), baseElements.end(), pathElements.begin());
}

// Whether any preset of the folder or of a folder below it lies in dir or below it.
bool subtreeHasPresetsIn(PresetFolder* start, const fs::path& dir) {
    bool found = false;
    PresetFolder::forEachFolder(start, [&](PresetFolder* folder) {
        // The callback returns nothing that could stop the walk, so after the first hit found only
        // short-circuits the remaining path comparisons.
        for (const auto& preset : folder->getPresetListItems())
            found = found || isAtOrBelow(preset.getFolderPath(), dir);
    });
    return found;
}

// A preset copied into the drop's destination; a copy that fails ends the export with what failed.
void copyPresetFile(const fs::path& source, const fs::path& target) {
    std::string failure;
    // A true result means the copy failed, with the reason in failure.
    if (Platform::Darwin::copyFile(source.string(), target.string(), Platform::Darwin::CopyTarget::MustBeFree,
                                   &failure))
        throw std::runtime_error(failure);
}

// A file that cannot be added is logged and skipped, so the rest of the archive is still written.
// The name is recorded only after success, which leaves the name of a failed file open to a later
// one in the same directory.
void addFileToArchive(QV_FileArchive::Writer& writer, const fs::path& archivePath, const fs::path& dirInArchive,
                      const std::string& name, const fs::path& source, std::vector<fs::path>& usedNames) {
    boost::system::error_code error;
    if (fs::is_regular_file(source, error) && writer.addFile((dirInArchive / name).generic_string(), source, false)) {
        usedNames.emplace_back(name);
    } else {
        QV_FormattedLog::print("ERROR: Could not add file '{}' to archive '{}'", source.string(), archivePath.string());
    }
}

}  // namespace

// Nothing is written here: the item only carries a promise and the name to use, which
// getPromisedPaths reads back when the drop asks for the files. Only the folder form also carries
// the database path as a string.
void PresetFolder::addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser,
                                  int dragKind) {
    QV_Clipboard::Item item;
    if (dragKind == kDragOutKindZip) {
        item.addPromise(promiser, QV_Clipboard::kEntryPath, QV_Clipboard::kFolderPacked);
        item.setUserData(QV_Clipboard::kUD_DropName, dropNameOf(getFileName()) + ".zip");
    } else {
        item.addPromise(promiser, QV_Clipboard::kEntryPath, QV_Clipboard::kFolder);
        item.setUserData(QV_Clipboard::kUD_DropName, dropNameOf(getFileName()));
        item.addString(getDBPath().string(), QV_Clipboard::kFolderDBPath);
    }
    if (ModulePresetList* list = getModulePresetList()) item.addModuleInfo(*list);
    clipboard->addItem(item);
}

// Keeps the promise made by addToClipboard: settles a target path below destinationDir, writes the
// folder or archive there and returns that path. The result is empty when the user stops or an
// exception from any step below is caught, so the helpers are free to throw.
std::string PresetFolder::getPromisedPaths(QV_Clipboard::Item& item, int type, const std::string& destinationDir) {
    const char* word = kindWord(type);
    ModulePresetList* list = getModulePresetList();
    QV_EditorServices* host = list ? list->editorServices() : nullptr;
    try {
        const fs::path destination(destinationDir);
        // The name is checked again here because the fallback, getFileName(), has not been through
        // dropNameOf.
        const std::string dropName =
            pathElementOf(item.getUserDataString(QV_Clipboard::kUD_DropName).value_or(getFileName()));
        fs::path target = destination / dropName;
        // The name may add exactly one element to the destination. With "/Out" and a name "a/b"
        // the parent would be "/Out/a", which differs from "/Out" and is refused.
        if (elementsOf(target.parent_path()) != elementsOf(destination))
            throw std::runtime_error("target lies outside the destination");

        if (somethingExistsAt(target)) {
            // An archive never asks and never replaces: with "Pads.zip" taken it becomes "Pads
            // 2.zip".
            if (type == QV_Clipboard::kFolderPacked) {
                target = freeNumberedFileName(destination, dropName);
            } else {
                // Replacing deletes the target before the copy reads from it.
                const bool replaceable = !subtreeHasPresetsIn(this, target);
                // The answer is compared with these same literals further down, so a button text
                // has to be changed in both places.
                std::vector<std::string> buttons{"Keep Both", "Stop"};
                if (replaceable) buttons.insert(buttons.begin(), "Replace");
                std::string title = localeText(host, "{type} already exists", {{"type", word}});
                std::string text = localeText(host, "At '{path}' {type} '{name}' already exists",
                                              {{"path", destinationDir}, {"type", word}, {"name", dropName}});
                std::string answer = showAlertWithButtons(host, {title, true}, {text, true}, buttons,
                                                     QV_Alerts::kStyleInformational);
                if (answer == "Keep Both") {
                    // A folder name is numbered as a whole, since a dot in it starts no extension:
                    // "Vol.1" becomes "Vol.1 2", where the file variant would make "Vol 2.1".
                    target = type == QV_Clipboard::kFolder ? freeNumberedPath(destination, dropName, "")
                                                           : freeNumberedFileName(destination, dropName);
                } else if (answer == "Replace" && replaceable) {
                    boost::system::error_code error;
                    // The old folder is renamed within the same destination before it is deleted.
                    // That frees the target name in one step, and a rename that fails leaves the
                    // old content untouched.
                    fs::path doomed = destination / (".delete." + dropName);
                    // An earlier ".delete." folder may still be there, so the name is numbered
                    // rather than reused.
                    if (somethingExistsAt(doomed)) doomed = freeNumberedPath(destination, ".delete." + dropName, "");
                    fs::rename(target, doomed, error);
                    // Both steps share error: a failed rename skips the removal, and a failure of
                    // either one reaches the report below.
                    if (!error) fs::remove_all(doomed, error);
                    if (error) {
                        QV_FormattedLog::print("ERROR: Could not delete {} '{}' - {}", word, target.string(),
                                               error.message());
                        std::string errorTitle = localeText(host, "Error replacing {type} {name}",
                                                            {{"type", word}, {"name", target.filename().string()}});
                        showAlert(host, {errorTitle, false}, {"Make sure target folder can be accessed", true},
                                  QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
                    }
                } else {
                    return {};  // "Stop", or the alert could not be shown
                }
            }
        }

        if (type == QV_Clipboard::kFolderPacked) {
            exportAsZip(target);
        } else {
            copyPresetsToFolder(item, type, target.string());
        }
        return target.string();
    } catch (const std::exception& e) {
        QV_FormattedLog::print("Error: getPromisedPaths at '{}' for {} {} failed - {}.", destinationDir, word, name,
                               e.what());
        return {};
    }
}

// Walks the folders breadth first, each queued with its directory inside the archive. The
// directory entry is added before the files, so a folder without presets still appears.
void PresetFolder::exportAsZip(const fs::path& target) {
    auto writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Zip);
    if (!writer->create(target)) {
        QV_FormattedLog::print("ERROR: could not create zip archive at '{}'.", target.string());
        return;
    }
    std::deque<std::pair<PresetFolder*, fs::path>> queue;
    queue.emplace_back(this, fs::path(pathElementOf(getName())));
    while (!queue.empty()) {
        // Taken by value, because pop_front destroys the queue's element while folder and
        // directory are still needed.
        auto [folder, directory] = queue.front();
        queue.pop_front();
        // A directory that cannot be added ends the walk, not just this folder; the writer is
        // still closed after the loop.
        if (!writer->addDirectory(directory.generic_string())) {
            QV_FormattedLog::print("ERROR: Could not add dir '{}' to archive '{}'.", directory.generic_string(),
                                   target.string());
            break;
        }
        // Names need to be unique only within one directory, so both lists start empty for each
        // folder. Clashing files wait until the others have their own names: with two "Pad.kfp"
        // and one "Pad 2.kfp", the first pass adds "Pad.kfp" and "Pad 2.kfp", and the second finds
        // 2 taken and adds "Pad 3.kfp".
        std::vector<fs::path> usedNames;
        std::vector<fs::path> clashing;
        for (const auto& item : folder->getPresetListItems()) {
            fs::path source(item.getFilePath());
            fs::path fileName = source.filename();
            if (std::find(usedNames.begin(), usedNames.end(), fileName) != usedNames.end()) {
                clashing.push_back(source);
            } else {
                addFileToArchive(*writer, target, directory, fileName.string(), source, usedNames);
            }
        }
        for (const auto& source : clashing) {
            std::string candidate;
            for (int n = 2;; ++n) {
                candidate = fmt::format("{} {}{}", source.stem().string(), n, source.extension().string());
                if (std::find(usedNames.begin(), usedNames.end(), fs::path(candidate)) == usedNames.end()) break;
            }
            addFileToArchive(*writer, target, directory, candidate, source, usedNames);
        }
        for (auto& child : folder->children) {
            // A child whose name pathElementOf refuses is logged and left out with everything
            // below it. The starting folder's name has no such guard, so there the exception ends
            // the export.
            try {
                queue.emplace_back(child.get(), directory / pathElementOf(child->getName()));
            } catch (const std::exception&) {
                QV_FormattedLog::print("ERROR: Could not add dir '{}' to archive '{}'.", child->getName(),
                                       target.string());
            }
        }
    }
    writer->close();
}

void PresetFolder::copyPresetsToFolder(QV_Clipboard::Item& item, int type, const std::string& destinationDir) {
    const fs::path destination(destinationDir);
    // Creates one level only, so the parent must exist, which the recursion ensures by creating
    // each folder before its children. A directory that is already there is accepted.
    fs::create_directory(destination);
    std::vector<fs::path> clashing;
    for (const auto& preset : getPresetListItems()) {
        fs::path source(preset.getFilePath());
        fs::path target = destination / source.filename();
        // A preset that already lies at its target is left alone; otherwise it would clash with
        // itself and gain a numbered copy.
        if (source.lexically_normal() == target.lexically_normal()) continue;
        // Clashing presets are put off until the other presets and the child folders have taken
        // their names, so a numbered copy cannot occupy a name that one of those needs.
        if (somethingExistsAt(target)) {
            clashing.push_back(source);
            continue;
        }
        copyPresetFile(source, target);
        // Each copy is noted in the item under its new path, with the path it came from as the
        // value.
        item.setUserData(target.string(), source.string());
    }
    // The children are copied by these base steps, whatever their kind.
    for (auto& child : children) {
        // Unlike in exportAsZip, a child name that is refused throws out of the whole copy.
        fs::path childDestination = destination / pathElementOf(child->getFileName());
        child->PresetFolder::copyPresetsToFolder(item, type, childDestination.string());
    }
    ModulePresetList* list = getModulePresetList();
    // Only numbered names are held to the list's name capacity, as the added number makes them
    // longer; without a list there is no limit.
    const size_t capacity = list ? size_t(list->getNameCapacity()) : kNoLengthLimit;
    for (const auto& source : clashing) {
        fs::path target = freeNumberedPath(destination, source.stem().string(), source.extension().string(), capacity);
        copyPresetFile(source, target);
        item.setUserData(target.string(), source.string());
    }
}
