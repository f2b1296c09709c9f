/*
 * Sets up a preset list and connects it to its library, file observer, timer and folder tree.
 * Requests for an update go through the library when there is one, so that its other delegates
 * hear of them too, and otherwise straight to the list's own handler with a null database.
 * Rebuilding the tree fills it from the library's directory lists, or from disk without a library,
 * and brings the expanded folders back. A preset name reported by another thread waits in a
 * one-place mailbox until the timer tick on the main thread collects it.
 */
#include "QV_Files/PresetList/QV_ModulePresetList.h"

#include <boost/filesystem/operations.hpp>

#include <cstring>
#include <stdexcept>

#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetRootFolder.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/EditorServices/QV_PresetEngine.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Objects/QV_Object.h"

namespace fs = boost::filesystem;

namespace {

// Prefers the engine's record of the module and falls back to the short name when there is no
// host, no engine, no record or no type from the record. The name "Presets" stands for the patch
// list, which is no module, so the engine is not asked.
std::string presetTypeNameFor(QV_EditorServices* host, const std::string& moduleName, const std::string& shortName) {
    std::string type;
    if (moduleName != "Presets") {
        QV_PresetEngine* view = host ? host->getPresetEngine() : nullptr;
        // The length is capped at 24 because a long name may fill its field without a terminating
        // zero.
        if (const QV_ModuleInfo* record = view ? view->findModuleByName(moduleName.c_str()) : nullptr)
            type = QV_moduleTypeFromRecord(
                {std::string(record->shortName), std::string(record->longName, strnlen(record->longName, 24)),
                 record->moduleId});
    }
    return type.empty() ? QV_moduleTypeFromName(shortName) : type;
}

}  // namespace

namespace MPL_detail {

DeflatedFoldersRestore::DeflatedFoldersRestore(ModulePresetList* list_) : list(list_) { sample(); }

DeflatedFoldersRestore::~DeflatedFoldersRestore() { restore(); }

// Appends to the paths already held. Folders that are not file folders have no directory to be
// found by later, so they are passed over.
void DeflatedFoldersRestore::sample() {
    PresetFolder* root = list->getRootFolder();
    if (!root) return;
    PresetFolder::forEachFolder(root, [&](PresetFolder* folder) {
        auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
        if (fileFolder && fileFolder->isExpanded()) paths.push_back(fileFolder->getFSPath().string());
    });
}

// Only expands and never collapses a folder. Without a root the paths are kept, so a later call
// can still use them.
void DeflatedFoldersRestore::restore() {
    PresetFolder* root = list->getRootFolder();
    if (paths.empty() || !root) return;
    PresetFolder::forEachFolder(root, [&](PresetFolder* folder) {
        auto* fileFolder = dynamic_cast<PresetFileFolder*>(folder);
        if (!fileFolder || fileFolder->isExpanded()) return;
        // Both sides are normalized as text, without touching the disk, so "Bank/./A" matches
        // "Bank/A" even if the directory is gone.
        const fs::path own = fileFolder->getFSPath().lexically_normal();
        for (const auto& path : paths) {
            if (fs::path(path).lexically_normal() == own) {
                fileFolder->setExpanded(true);
                break;
            }
        }
    });
    // Makes a second call harmless, such as the destructor's after an explicit restore.
    paths.clear();
}

}  // namespace MPL_detail

// The host may be null; then no timer runs, and preset names reported by other threads are not
// collected by a tick.
ModulePresetList::ModulePresetList(QV_EditorServices* viewMan_, const std::string& productName_,
                                   const std::string& moduleName_, const std::string& shortModuleName_,
                                   int listKind_)
    : moduleName(moduleName_),
      shortModuleName(shortModuleName_),
      moduleTypeName(QV_moduleTypeNameFromName(moduleName_)),
      productName(productName_),
      listKind(listKind_),
      host(viewMan_) {
    if (host) host->timers().addTimerClient(this);
    browserPreferences =
        std::make_unique<BrowserPreferences>(host, [this](bool showJunk) { handleShowJunkChanged(showJunk); });
    // Done in the body because host is declared after presetTypeName: an initializer reading that
    // member would see it before it is set.
    presetTypeName = presetTypeNameFor(host, moduleName, shortModuleName);
}

// The timer, library and observer hold plain pointers to this list, and the latter two are shared
// and may outlive it, so the list has to leave them before its members go.
ModulePresetList::~ModulePresetList() {
    if (host) host->timers().removeTimerClient(this);
    if (database) database->removeDelegate(this);
    if (fsObserver) fsObserver->removeListener(this);
}

int ModulePresetList::getPresetFileType() const {
    switch (listKind) {
        case 0: return QV_Clipboard::kPatch;
        case 2: return QV_Clipboard::kModulePreset;
        case 4: return QV_Clipboard::kTune;
        default: throw std::runtime_error("unsupported type");
    }
}

// Only the patch list accepts several kinds. Kind 2 answers just the module preset kind, and an
// unsupported kind throws from getPresetFileType.
std::vector<int> ModulePresetList::getFileExtensions() const {
    if (listKind != 0) return {getPresetFileType()};
    std::vector<int> kinds;
    for (auto kind : QV_Clipboard::getSubTypes(QV_Clipboard::kPatch, false)) kinds.push_back(kind);
    return kinds;
}

// Does not throw for an unknown kind, which simply shows no files. Kind 1 shares the test of the
// patch list.
bool ModulePresetList::passesPresetFileTest(const fs::path& path) const {
    switch (listKind) {
        case 0:
        case 1: return isPresetFile(path);
        case 2: return isNativePresetFile(path);
        case 4: return isTuningFile(path);
        default: return false;
    }
}

// Destroys a previous tree, so folder pointers taken from it become invalid. Selection and display
// root both start at the new root. The list keeps ownership of the returned folder.
PresetFolder* ModulePresetList::createRootFolder() {
    rootFolder = std::make_unique<PresetRootFolder>(this);
    rootFolder->setParent(nullptr);
    selectedFolderPath = rootFolder->getDBPath().string();
    displayRootPath = selectedFolderPath;
    return rootFolder.get();
}

// The old library is left before its pointer is replaced, since that may release the last
// reference. Null detaches the list.
void ModulePresetList::setDatabase(std::shared_ptr<QV_Presets::PresetListDatabase> database_) {
    if (database) database->removeDelegate(this);
    database = std::move(database_);
    if (database) database->addDelegate(this);
}

void ModulePresetList::setFilesystemObserver(std::shared_ptr<QV_FilesystemObserver::Observer> observer) {
    if (fsObserver) fsObserver->removeListener(this);
    fsObserver = std::move(observer);
    if (fsObserver) fsObserver->addListener(this);
}

// In a readable state other than 6, requirement 0 yields the library and requirement 1 yields
// null. The pointer is borrowed and the state may change later, so ask again rather than keep it.
QV_Presets::PresetListDatabase* ModulePresetList::getDatabase(int requirement) const {
    if (!database) return nullptr;
    const int state = database->getState();
    if (requirement == 1) return state == 6 ? database.get() : nullptr;
    if (requirement == 0) return QV_Presets::PresetListDatabase::isReadable(state) ? database.get() : nullptr;
    return nullptr;
}

// A name that is missing or is not a file folder is left out, so the result holds zero to two
// folders.
std::vector<PresetFileFolder*> ModulePresetList::getDomainFolders() {
    std::vector<PresetFileFolder*> domains;
    if (!rootFolder) return domains;
    for (const char* name : {"Local", "User"}) {
        if (auto* folder = dynamic_cast<PresetFileFolder*>(rootFolder->find(name, true))) domains.push_back(folder);
    }
    return domains;
}

void ModulePresetList::requestPresetListUpdate() {
    if (database) {
        database->notifyPresetListChanged(this);
    } else {
        // Handlers have to accept a null database because of this road.
        handlePresetListChanged(nullptr);
    }
}

void ModulePresetList::requestDatabaseChanged() {
    if (database) {
        database->notifyDatabaseChanged(this);
    } else {
        handleDatabaseChanged(nullptr);
    }
}

void ModulePresetList::requestFoldersChanged() {
    if (database) {
        database->notifyPresetFoldersChanged(true);
    } else {
        handlePresetFoldersChanged(nullptr, true);
    }
}

void ModulePresetList::notifyInstallFinished() {
    if (database) {
        database->notifyInstallFinished(this);
    } else {
        handleInstallationFinished(nullptr);
    }
}

// Replays the present state to this list alone, as if the library had just reported it.
// setDatabase does not call the handler itself.
void ModulePresetList::refreshDatabaseState() {
    if (database) handleDatabaseStateChanged(database->asDatabase(), database->getState(), true);
}

void ModulePresetList::notifyListChanged() { sendMessage(QV_Message_ItemsChanged, 0, this); }

void ModulePresetList::sendMessage(uint32_t type, int32_t argument, void* data) {
    QV_Object* root = host ? host->getRootControl() : nullptr;
    if (root) root->sendToRegistry(0, type, argument, data);
}

void ModulePresetList::rebuildFolderTree() {
    // Must be created before the tree changes: it records the expanded folders now and restores
    // them on leaving, at either return.
    MPL_detail::DeflatedFoldersRestore keeper(this);
    if (database) {
        const auto domains = getDomainFolders();
        for (PresetFileFolder* domain : domains) domain->createDirectoryIfMissing();
        const std::vector<QV_Presets::DirectoryEntry>* directories = nullptr;
        // Results of a scan take precedence over the cached directories. With neither, or with an
        // empty list, the folders keep the children they have.
        if (database->hasScannedDirectories()) {
            directories = &database->getScannedDirectories();
        } else if (database->hasDirectoryCache()) {
            directories = &database->getDirectoryCache();
        }
        if (directories && !directories->empty()) {
            for (PresetFileFolder* domain : domains) {
                auto* dbFolder = dynamic_cast<PresetDBFolder*>(domain);
                const auto* entry = QV_Presets::findDirectoryEntry(*directories, domain->getName());
                if (dbFolder && entry) dbFolder->setChildrenFromDirectoryEntry(entry);
            }
        }
        // Asks for the folder counts to be taken again, as the rebuilt folders may hold outdated
        // ones.
        countUpdateState = 1;
        return;
    }
    // Without a library only "Local" is read from disk; "User" is not touched here.
    if (auto* local = rootFolder ? dynamic_cast<PresetFileFolder*>(rootFolder->find("Local", true)) : nullptr) {
        local->createDirectoryIfMissing();
        local->scanSubfolders();
    }
    countUpdateState = 1;
}

// Holds one name only: if "A" and then "B" arrive before a tick, only "B" is taken. The lock keeps
// name and extension together as a pair.
void ModulePresetList::setPendingPresetName(const std::string& name, const std::string& extension) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    pendingPresetName = name;
    pendingPresetExtension = extension;
    pendingPresetNameSet.store(true, std::memory_order_release);
}

std::optional<std::pair<std::string, std::string>> ModulePresetList::takePendingPresetName() {
    // Most ticks find nothing and get by without the lock.
    if (!pendingPresetNameSet.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Cleared under the lock, so no report is lost: a writer that got in before has its name
    // returned now, and one that comes later sets the flag again. The mutex already gives the
    // ordering, so relaxed is enough.
    pendingPresetNameSet.store(false, std::memory_order_relaxed);
    return std::make_pair(pendingPresetName, pendingPresetExtension);
}

// Only records the preset; nothing is loaded and no message is sent. The separate flag tells a
// real ID of 0 from no ID, as both store 0.
void ModulePresetList::setCurrentPreset(const std::string& name, const std::string& extension,
                                        const std::string& dbPath, std::optional<uint64_t> presetID) {
    currentPresetName = name;
    currentPresetExtension = extension;
    currentPresetDBPath = dbPath;
    currentPresetIdKnown = presetID.has_value();
    currentPresetId = presetID.value_or(0);
}


bool ModulePresetList::timerTick() {
    applyPendingPresetName();
    return true;
}
