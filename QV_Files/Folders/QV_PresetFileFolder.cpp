// What every file folder of the preset browser does: directory operations, drops of presets, folders and
// archives, dragging out, and packing the directory into a zip archive.
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <stdexcept>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"
#include "QV_Files/Clipboard/QV_DropInfo.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace fs = boost::filesystem;

namespace {

constexpr int kUnpack = 1;
constexpr int kMove = 2;
constexpr int kCopy = 4;
// 54 is the base class answer 52 plus the kMove bit.
constexpr int kFileFolderDragOperations = 54;
// Compared with <, so a folder at level 5 is the last that takes a new subfolder, which then sits
// at level 6.
constexpr int kDeepestSubfolderParent = 6;
// Far below any stack limit, far above any real preset tree.
constexpr int kMaxScanDepth = 64;
constexpr size_t kFilesPerCommit = 100;
const char* const kNotAllowed = "Not Allowed";

// The query follows links, so a link whose target is gone counts as nothing there, and so does a
// path that cannot be queried.
bool somethingAt(const fs::path& path) {
    boost::system::error_code error;
    const fs::file_type type = fs::status(path, error).type();
    return !error && type != fs::file_not_found && type != fs::status_error;
}

// Hidden entries (".DS_Store", "._x", ".git") are not part of a preset folder's content.
bool isHiddenName(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

}  // namespace

PresetFileFolder::PresetFileFolder(const std::string& name_, const std::string& fsPath_)
    : PresetFolder(name_), fsPath(fsPath_) {}

std::string PresetFileFolder::getTypeName() const { return "File Folder"; }

bool PresetFileFolder::directoryExists() const { return somethingAt(fsPath); }

// A failure is only logged, so a caller that needs the directory has to ask directoryExists
// afterwards.
void PresetFileFolder::createDirectoryIfMissing() {
    if (directoryExists()) return;
    boost::system::error_code error;
    fs::create_directories(fsPath, error);
    if (error) QV_FormattedLog::print("ERROR: could not create folder '{}': {}", fsPath.string(), error.message());
}

// This folder must be linked to its parent first, because the comparison climbs the parent
// pointers. With a link /A/B/x that points to /A, reading B compares /A/B, then /A, and refuses x.
// A link to a sibling such as /A/C passes, as it closes no loop by itself.
bool PresetFileFolder::wouldLoop(const fs::directory_entry& entry) const {
    // Ends the recursion of a scan even where no loop was recognised: a folder at level 64 takes
    // no subdirectories.
    if (level >= kMaxScanDepth) return true;
    boost::system::error_code error;
    // Only a link can lead back up: directories cannot be hard-linked.
    if (entry.symlink_status(error).type() != fs::symlink_file) return false;
    const fs::path target = fs::canonical(entry.path(), error);
    if (error) return true;
    for (const PresetFolder* folder = this; folder != nullptr; folder = folder->getParent()) {
        const auto* fileFolder = dynamic_cast<const PresetFileFolder*>(folder);
        if (fileFolder == nullptr) continue;
        const fs::path ancestor = fs::canonical(fileFolder->fsPath, error);
        if (!error && ancestor == target) return true;
    }
    return false;
}

// Only the owning pointers change places, so raw pointers to the children stay valid while
// positions in the list do not.
void PresetFileFolder::sortChildrenByName() {
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return compareNamesLocalized(a->getName(), b->getName()) < 0;
    });
}

int PresetFileFolder::getDragOperations(int) { return kFileFolderDragOperations; }

QV_Graphic* PresetFileFolder::getIcon(QV_EditorServices* host, bool wanted) {
    return loadFolderIcon(host, wanted, "BrowserIcon-FileFolder");
}

bool PresetFileFolder::canRename() const {
    return directoryExists() && parent != nullptr && !parent->isRoot() && name != "MIDI Programs";
}

bool PresetFileFolder::canCreateSubfolder() const { return directoryExists() && level < kDeepestSubfolderParent; }

// Levels count from 0 at the top, so the top and its direct children cannot be trashed.
bool PresetFileFolder::canMoveToTrash() const { return directoryExists() && level > 1; }

bool PresetFileFolder::canBeDisplayRoot() const { return true; }

void PresetFileFolder::addRecycleMenuItem(QV_Menu::Menu* menu, vecT<float>*, unsigned) {
    if (menu == nullptr) return;
    // The action holds a raw pointer to this folder, which must still exist when the entry is
    // chosen; the list is looked up again at that moment.
    QV_Menu::Action* action = menu->addAction("Move to Trash", [this] {
        if (ModulePresetList* list = getModulePresetList()) list->deleteFolder(this, false);
    });
    if (action) action->setEnabled(getModulePresetList() != nullptr && canMoveToTrash());
}

void PresetFileFolder::rename(QV_EditorServices*, const std::string& newName) {
    if (ModulePresetList* list = getModulePresetList()) list->renameFolder(this, newName);
}

void PresetFileFolder::performMenuCommand(const std::string& command, const std::vector<std::string>&) {
    ModulePresetList* list = getModulePresetList();
    if (list && command == getRecycleMenuText()) list->deleteFolder(this, false);
}

// Works in three steps: the clipboard analysis gives the possible operations, the item counts and
// the Option key narrow them to an offer, and the session picks one, which decides the text. Each
// early return leaves the text at "Not Allowed".
DropFeedback PresetFileFolder::getDropOperation(QV_DragDrop::Session* session) {
    DropFeedback feedback;
    feedback.text = kNotAllowed;
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return feedback;
    QV_Clipboard::Clipboard* clipboard = session->getClipboard();
    const QV_Clipboard_Detail::DropInfo analysis = list->analyseClipboard(this, clipboard);
    if (analysis.operations == 0) return feedback;

    const int alt = session->getFlags() & QV_Keys::kOption;
    const int allowed = clipboard->getAllowedOperations();
    const int canCopy = allowed & analysis.operations & kCopy;
    const int canMove = allowed & analysis.operations & kMove;
    bool duplicate = false;
    int offered = 0;
    if (analysis.packedFolders == analysis.itemCount) {
        offered = kUnpack;
    } else if (analysis.targetFolders == analysis.itemCount) {
        offered = alt;
    } else {
        // Example: of 5 items, none packed, 2 are already here, so rest is 3. If move and copy are
        // both allowed, a plain drag counts 3 and offers 6 (either one), while with Option it
        // counts 5 and offers 4, since a copy includes those already here.
        const int rest = int(analysis.itemCount - analysis.alreadyInFolder);
        if (rest == 0) {
            duplicate = true;
            // With everything already here a move would change nothing, so only Option with
            // copying allowed leads to an offer.
            if (canCopy && alt) {
                feedback.count = int32_t(analysis.itemCount);
                offered = kCopy;
            }
        } else {
            // Option asks for a copy, but where copying is not allowed the move is still
            // considered.
            if (canMove && !(alt && canCopy)) {
                feedback.count = rest;
                offered = rest == analysis.packedFolders ? 0 : (canCopy | kMove);
            }
            if (canCopy && (alt || !canMove)) {
                if (analysis.itemCount != 0) offered |= kCopy;
                feedback.count = int32_t(analysis.itemCount);
            }
        }
    }

    const int chosen = session->chooseOperation(feedback, offered, analysis.onSameVolume == analysis.itemCount);
    std::string key;
    switch (chosen) {
        case kUnpack: key = "Unpack Into {folder}"; break;
        case kMove: key = "Move To {folder}"; break;
        case kCopy:
            key = duplicate ? "Duplicate" : analysis.packedFolders == 0 ? "Copy To {folder}" : "Copy And Unpack To {folder}";
            break;
        default: return feedback;
    }
    QV_EditorServices* host = list->editorServices();
    feedback.text = host ? host->getLocaleString(key) : key;
    if (key.find("{folder}") != std::string::npos) {
        feedback.argumentName = "folder";
        feedback.argumentValue = getFileName();
    }
    return feedback;
}

// Follows the operation the session holds. Copy and unpack take the same route through the list;
// without one of the three operations nothing is done and the result is empty.
std::vector<std::string> PresetFileFolder::handleDrop(QV_DragDrop::Session* session) {
    ModulePresetList* list = getModulePresetList();
    if (list == nullptr || session == nullptr) return {};
    switch (session->getOperation()) {
        case kCopy:
        case kUnpack: return list->copyFromClipboard(this, session->getClipboard());
        case kMove: return list->moveFromClipboard(this, session->getClipboard());
        default: return {};
    }
}

// Kinds 0 and 1 put the real directory on the clipboard as one item and leave the promiser unused;
// kind 2 is left to the base class, and other values add nothing.
void PresetFileFolder::addToClipboard(QV_Clipboard::Clipboard* clipboard, QV_Clipboard::Promiser* promiser,
                                      int dragKind) {
    if (dragKind == 2) {
        PresetFolder::addToClipboard(clipboard, promiser, dragKind);
        return;
    }
    if (dragKind != 0 && dragKind != 1) return;
    QV_Clipboard::Item item;
    item.addPath(fsPath, QV_Clipboard::kFolder);
    if (ModulePresetList* list = getModulePresetList()) item.addModuleInfo(*list);
    clipboard->addItem(item);
}

// The archive is created only after the list of files has loaded, so an earlier failure leaves the
// destination untouched. From then on, a file that cannot be read or added is logged and left out,
// and the rest is still packed.
void PresetFileFolder::copyPresetsToFolder(QV_Clipboard::Item&, int, const std::string& destination) {
    auto writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Zip);
    if (!writer) {
        QV_FormattedLog::print("ERROR: pack failed, could not create writer");
        return;
    }
    auto reader = QV_FileArchive::createReader(fsPath);
    if (!reader) {
        QV_FormattedLog::print("ERROR: pack failed, source dir '{}' has not archive format or doesn't exists.",
                               fsPath.string());
        return;
    }
    QV_FormattedLog::print("packing '{}' into '{}'", fsPath.string(), destination);
    // Hidden entries below the folder (".DS_Store", "._x", ".git") are not part of its content; the folder's own
    // path may well pass through a hidden folder.
    const fs::path top = fsPath;
    auto hidden = [&top](const fs::path& path) {
        for (const auto& element : path.lexically_relative(top)) {
            if (isHiddenName(element)) return true;
        }
        return false;
    };
    bool loaded = false;
    try {
        loaded = reader->load(fsPath, QV_FileArchive::Reader::Parent, hidden);
    } catch (const std::exception&) {
    }
    if (!loaded) {
        QV_FormattedLog::print("ERROR: pack failed, could not load source file list for '{}'.", fsPath.string());
        return;
    }
    if (!writer->create(destination)) {
        QV_FormattedLog::print("ERROR: pack failed, writer could not create archive at '{}'.", destination);
        return;
    }
    // The writer reads added bytes only when it commits: they are kept until then, a batch at a time.
    std::vector<QV_FileView::Buffer> kept;
    // With the room reserved, adding a buffer never moves the earlier ones of the batch, which the
    // writer still needs.
    kept.reserve(kFilesPerCommit);
    // Entry names start with the folder's own name, so they are resolved against its parent: for
    // /P/Bass the entry "Bass/Soft/x" is /P/Bass/Soft/x.
    const fs::path entriesRoot = fsPath.parent_path();
    try {
        for (const auto& entry : reader->getEntries()) {
            boost::system::error_code error;
            if (fs::is_directory(entriesRoot / entry.name, error)) {
                if (!writer->addDirectory(entry.name))
                    QV_FormattedLog::print("Error: could not add dir '{}' to archive '{}'.", entry.name, destination);
                continue;
            }
            auto bytes = reader->loadFile(entry.name);
            if (!bytes) {
                QV_FormattedLog::print("Error: could not get file '{}' in archive '{}'.", entry.name, destination);
                continue;
            }
            // Stored before it is handed over, because the local bytes end with this pass of the
            // loop while the writer reads them at commit.
            kept.push_back(std::move(*bytes));
            if (!writer->addFile(entry.name, kept.back(), false))
                QV_FormattedLog::print("Error: could not write file '{}' to archive '{}'.", entry.name, destination);
            if (kept.size() == kFilesPerCommit) {
                writer->commit();
                kept.clear();
            }
        }
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: pack failed, {}.", e.what());
    }
    // Also reached after an exception in the loop. With 250 files kept, the loop commits 200, so
    // the buffers of the last 50 must live until close is done.
    writer->close();
    kept.clear();
}
