// The two kinds of preset world the manager builds: the patch world (domain folders whose presets come from a
// shared preset library) and the module world (one folder read from disk, watched by the module type's observer).
#include <boost/filesystem/operations.hpp>

#include <chrono>
#include <mutex>
#include <set>

#include "Platform/Foundation/StandardFolders.h"
#include "QV_Files/Folders/QV_FactoryFolder.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PatchWorldTree.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/ComputedFolders/QV_PresetTagFolders.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/ComputedFolders/QV_PresetMetaDataFolders.h"
#include "QV_Files/PresetList/QV_PresetManager.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace fs = boost::filesystem;

namespace {

// The domain and folder kind numbers are passed straight to the folder lookups, so they must keep
// the values those expect. The tuning kind 5 is also what buildPatchWorld picks for list kind 4.
constexpr int kWorldUserDomain = 0;
constexpr int kWorldLocalDomain = 1;
constexpr int kWorldDatabaseFolderKind = 14;
constexpr int kWorldTuningFolderKind = 5;

// Supplies the tree builder with factories for its computed folders, so the concrete folder
// classes are named only here. Each factory returns a new folder owned by its receiver, converted
// to the base type.
PatchWorldFolderMakers patchWorldFolderMakers() {
    PatchWorldFolderMakers makers;
    makers.tagFolder = [](const QV_Tags::Tag& tag, bool alternativeName, bool locked) -> std::unique_ptr<PresetFolder> {
        return std::make_unique<PresetTagFolder>(tag, alternativeName, locked);
    };
    makers.tagsParent = [] { return std::unique_ptr<PresetFolder>(std::make_unique<TagsParentFolder>()); };
    makers.untagged = [] { return std::unique_ptr<PresetFolder>(std::make_unique<PresetUntaggedFolder>()); };
    makers.bankParent = [] { return std::unique_ptr<PresetFolder>(std::make_unique<PresetBankParentFolder>("Bank")); };
    makers.authorParent = [] {
        return std::unique_ptr<PresetFolder>(std::make_unique<PresetAuthorParentFolder>("Author"));
    };
    return makers;
}

// Without a record the names keep their default values, and the folder lookups run with those.
QV_ProductIdentity worldNames(const QV_ProcessDescription* record) {
    QV_ProductIdentity names;
    if (record) QV_assignProductIdentity(names, *record);
    return names;
}

std::optional<fs::path> worldModuleDirectory(int domain, const QV_ProcessDescription* record,
                                        const std::string& moduleTypeName, int mode) {
    const QV_ProductIdentity names = worldNames(record);
    return QV_FilesystemSupport::findModuleDirectory(domain, names.manufacturer, names.main, names.sub,
                                                     moduleTypeName, mode);
}

// Links are not followed, so a dangling link counts as present. The callers ask before renaming or
// moving something to the path, and following the link would report the name as free when it is
// taken.
bool anythingAtPath(const fs::path& path) {
    boost::system::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The first folder of a module world: a Factory folder when "Local" holds only folders, else what has presets.
PresetFolder* firstModuleSelection(PresetFolder* local) {
    // The result is never null. A Factory folder is taken without asking here whether it has
    // presets, even if a sibling has some; after that the first child with presets wins, and if
    // there is none, "Local" itself.
    if (local->getChildren().empty() || local->hasPresets()) return local;
    if (PresetFolder* factory = findFactoryFolder(local->getChildren())) return factory;
    for (const auto& child : local->getChildren())
        if (child->hasPresets()) return child.get();
    return local;
}

// Anything an earlier version may have left there: a folder, or a file whose name holds a ".".
bool holdsPresetContent(const fs::path& folder, boost::system::error_code& error) {
    // Looks at the top level only and stops at the first hit: "Lead.preset" or even ".DS_Store"
    // counts, a plain file "Lead" does not. A listing error ends the loop and may return false, so
    // the caller must look at error before it believes the result.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (fs::is_directory(it->symlink_status(error))) return true;
        if (it->path().filename().string().find('.') != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// Runs in a fixed order: find the domain folders, open the library, register the folders with it,
// initialise it, then give it to the list and add the computed folders. Each step uses what the
// one before produced. A missing database folder or the lack of both domain folders ends the build
// early, and the list then has a root folder but no library.
void QV_PresetManagerImpl::buildPatchWorld(ModulePresetList& list, int listKind, const std::string& moduleTypeName,
                                           const QV_ProcessDescription* record, const fs::path& scriptsFolder) {
    // List kind 4 becomes folder kind 5, 2 stays 2 and everything else becomes 1. Kind 2 matters
    // below, where it selects the module folder lookup.
    const int kind = listKind == 4 ? 5 : listKind == 2 ? 2 : 1;
    PresetFolder* root = list.createRootFolder();
    const QV_ProductIdentity names = worldNames(record);
    auto local = scanPresetWorldFolder(kind, kWorldLocalDomain, "Local", names.manufacturer, names.main,
                                                      names.sub, moduleTypeName);
    auto user = scanPresetWorldFolder(kind, kWorldUserDomain, "User", names.manufacturer, names.main,
                                                     names.sub, moduleTypeName);
    std::optional<fs::path> databaseFolder;
    QV_getProductDirectory(databaseFolder, kWorldDatabaseFolderKind, kWorldUserDomain, record, 0);
    // The scanned folders have not joined the root yet, so returning here discards them and leaves
    // the root empty.
    if (!databaseFolder) {
        QV_STD::printMessage("Failed to initialize the database");
        return;
    }

    const std::string product = names.sub;
    const fs::path nksMapPath = scriptsFolder / (product + ".nksmap");
    // For product "Synth" and module type "Patch" this gives "Synth_Patch.presetsdb". The library
    // is shared by this path, so whatever goes into the name decides which lists share it. The map
    // file above carries the product alone, "Synth.nksmap", and serves all its module types.
    const fs::path databasePath = *databaseFolder / (product + "_" + moduleTypeName + ".presetsdb");
    const fs::path tagsPath = scriptsFolder / (product + "_" + moduleTypeName + ".tags");
    // The tags database is built from the definition text on the user's first start and again whenever the text
    // is newer: it is written, so it lives beside the preset database, never in the installed (read-only) scripts.
    const fs::path tagsDatabasePath = *databaseFolder / (product + "_" + moduleTypeName + ".tagsdb");
    // Takes over a library stored under the older extension. It must happen before openDatabase,
    // because once a file exists under the new name the old one is no longer looked at. When both
    // exist, the old file stays untouched; when the rename fails, the build goes on with the new
    // name.
    if (!anythingAtPath(databasePath)) {
        const fs::path oldPath = *databaseFolder / (product + "_" + moduleTypeName + ".db");
        boost::system::error_code error;
        if (anythingAtPath(oldPath)) fs::rename(oldPath, databasePath, error);
        if (error) QV_STD::printMessage("could not rename %s: %s\n", oldPath.c_str(), error.message().c_str());
    }

    const std::shared_ptr<QV_Presets::Database> database = openDatabase(databasePath.string(), list);
    const auto started = std::chrono::steady_clock::now();
    // The folder is moved into the tree first, so its paths are read through the returned pointer;
    // the argument is empty by then. A domain without a folder is skipped and yields null.
    auto join = [&](std::unique_ptr<PresetDBFolder> folder) -> PresetDBFolder* {
        if (!folder) return nullptr;
        PresetDBFolder* added = root->addChild(std::move(folder));
        database->addRootFolder(added->getDBPath().string(), added->getFSPath().string());
        return added;
    };
    PresetDBFolder* localFolder = join(std::move(local));
    PresetDBFolder* userFolder = join(std::move(user));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    QV_STD::printMessage("added folders for '%s' in %.3f sec.\n", moduleTypeName.c_str(), took.count());
    // One domain is enough to go on, for instance when the user may not create the machine-wide
    // folder. With neither there is nothing for the library to list, so it is not initialised
    // here.
    if (!localFolder && !userFolder) return;

    try {
        database->initialize(tagsPath.string(), nksMapPath.string(), list.isProfilingPresetScan(),
                             list.isScanOnStartup(), list.isSlowPresetScan(), tagsDatabasePath.string());
    } catch (const std::exception& e) {
        // The library reports what it can; a failure it lets through still leaves the world usable.
        QV_STD::printMessage("preset database initialisation failed: %s\n", e.what());
    }
    auto library = std::make_shared<QV_Presets::PresetListLibrary>(database);
    const bool cached = library->hasDirectoryCache();
    list.setDatabase(library);
    // May run now or much later, from the list's callback. The library is therefore captured as a
    // shared pointer, while the list and its root are only referred to and must still exist when
    // it runs. Whether a directory cache exists is a parameter because the answer can change in
    // between.
    auto addLibraryFolders = [&list, root, database](bool cached) {
        PatchWorldTree tree(database->getTagDescription(), patchWorldFolderMakers());
        PatchWorldTree::Sources sources;
        sources.searchHistory = database->getSearchHistory();
        sources.savedSearches = database->getSavedSearches();
        sources.database = database.get();
        sources.hasDirectoryCache = cached;
        PresetFolder* showcase = tree.addVirtualFolders(list, sources);
        // The selection comes after the computed folders and the rebuild, so that it is chosen
        // from the finished tree; the expansion level is applied last for the same reason.
        if (cached) list.rebuildFolderTree();
        list.setSelectedFolder(PatchWorldTree::firstSelection(root, showcase), true);
        list.applyFolderExpansionLevel();
    };
    // Normally the library is readable at once and the world is finished here, with the cache
    // answer taken above. When another program holds it, the callback asks for that answer again
    // at the time it runs.
    if (!database->waitsForAnotherProgram()) return addLibraryFolders(cached);
    // Its vocabulary and search lists come when the library opens; until then the domain folders stand alone.
    list.whenLibraryReadable([addLibraryFolders, library] { addLibraryFolders(library->hasDirectoryCache()); });
    // An interim choice without a showcase folder, so the list is usable while it waits.
    // addLibraryFolders selects again once the library opens.
    list.setSelectedFolder(PatchWorldTree::firstSelection(root, nullptr), true);
    list.applyFolderExpansionLevel();
}

// Works without a library: the folder on disk is the only source. If no directory is found, the
// root stays empty and the expansion level is still applied. Only module lists look for an old
// user folder; tuning lists do not.
void QV_PresetManagerImpl::buildModuleWorld(ModulePresetList& list, int listKind, const std::string& moduleTypeName,
                                            const QV_ProcessDescription* record) {
    PresetFolder* root = list.createRootFolder();
    if (listKind == 4) {
        std::optional<fs::path> tunings;
        QV_getProductDirectory(tunings, kWorldTuningFolderKind, kWorldLocalDomain, record, 0);
        if (tunings) addLocalModuleFolder(list, moduleTypeName, root, *tunings);
    } else if (const auto directory = worldModuleDirectory(kWorldLocalDomain, record, moduleTypeName, 0)) {
        addLocalModuleFolder(list, moduleTypeName, root, *directory);
        // Must follow the call above, since the migration expects "Local" as the root's first
        // child and rescans it. The selection is already made by then, so folders moved in here do
        // not influence it.
        migrateUserModuleFolder(list, moduleTypeName, record, *directory);
    }
    list.applyFolderExpansionLevel();
}

void QV_PresetManagerImpl::addLocalModuleFolder(ModulePresetList& list, const std::string& moduleTypeName,
                                                PresetFolder* root, const fs::path& directory) {
    PresetFolder* local = root->addChild(std::make_unique<PresetFSFolder>("Local", directory.string(), false));
    // Without an observer the world is still complete; it just has no source of change notices.
    if (auto observer = getFilesystemObserver(moduleTypeName, directory)) list.setFilesystemObserver(observer);
    list.setSelectedFolder(firstModuleSelection(local), true);
}

// Ends in one of three ways: the user folder is absent or the same as the local one and nothing
// happens, it has content and moves to "User" below the local folder, or it has none and goes to
// the trash.
void QV_PresetManagerImpl::migrateUserModuleFolder(ModulePresetList& list, const std::string& moduleTypeName,
                                                   const QV_ProcessDescription* record,
                                                   const fs::path& localDirectory) {
    const auto userDirectory = worldModuleDirectory(kWorldUserDomain, record, moduleTypeName, 1);
    if (!userDirectory) return;
    boost::system::error_code error;
    // If both domains lead to one folder, going on would move it into itself or throw it away. A
    // comparison that fails answers false and counts as two folders; its error is cleared so that
    // it is not mistaken for a listing error.
    if (fs::equivalent(*userDirectory, localDirectory, error)) return;
    error.clear();
    const bool hasContent = holdsPresetContent(*userDirectory, error);
    // Must be tested before hasContent: a folder that cannot be read also reports no content and
    // would otherwise end up in the trash with its presets.
    if (error) {
        QV_STD::printMessage("could not list %s: %s\n", userDirectory->c_str(), error.message().c_str());
        return;
    }
    if (hasContent) {
        const fs::path target = localDirectory / "User";
        // An existing "User" entry is never overwritten or merged. The old folder then stays where
        // it is, and the same check runs again for the next list.
        if (!anythingAtPath(target) && !QV_FilesystemSupport::move(*userDirectory, target))
            QV_STD::printMessage("Error while moving path %s to %s", userDirectory->c_str(), target.c_str());
        PresetFolder* root = list.getRootFolder();
        auto* first = root && !root->getChildren().empty()
                          ? dynamic_cast<PresetFileFolder*>(root->getChildren().front().get())
                          : nullptr;
        // The tree was read before the move, so "Local" is scanned again to make "User" appear.
        // The cast gives null for a first child that is no file folder, and the rescan is skipped.
        if (first) first->scanSubfolders();
        return;
    }
    // What is left holds no preset; it goes to the trash rather than away for good, so nothing is lost.
    if (!QV_FilesystemSupport::moveToTrash(*userDirectory, true))
        QV_STD::printMessage("Warning: could not delete unused folder - %s", userDirectory->c_str());
}

std::unique_ptr<PresetDBFolder> scanPresetWorldFolder(int kind, int domain, const char* domainName,
                                                      const std::string& maker, const std::string& product,
                                                      const std::string& subProduct, const std::string& moduleTypeName) {
    // A domain folder that could not be made (the machine-wide one, for a user who may not write there) is not
    // tried again by this process: every editor that opens would repeat the same failure and the same log lines.
    static std::mutex unmadeMutex;
    static std::set<std::string> unmade;
    // Keyed by the domain's base folder too: the folders follow the environment (VOXARUM_ROOT).
    const std::optional<boost::filesystem::path> base =
        QV_FilesystemSupport::searchPathDirectory(domain, Platform::Foundation::LibraryDirectory);
    // A key may look like "/Library|1|Maker|Main|Sub|Patch". The domain number enters only through
    // its base folder, and without a base the key starts with the bar.
    const std::string key = (base ? base->string() : std::string()) + "|" + std::to_string(kind) + "|" + maker +
                            "|" + product + "|" + subProduct + "|" + moduleTypeName;
    {
        // The lock covers only the lookup, not the disk work that follows. Two threads may thus
        // both try and fail, which does no harm because the set keeps a key once.
        std::lock_guard<std::mutex> lock(unmadeMutex);
        if (unmade.count(key) != 0) return nullptr;
    }
    const std::optional<boost::filesystem::path> folder =
        kind == 2 ? QV_FilesystemSupport::findModuleDirectory(domain, maker, product, subProduct, moduleTypeName, 0)
                  : QV_FilesystemSupport::findDirectory(unsigned(kind), domain, maker, product, subProduct, 0);
    if (!folder) {
        QV_STD::printMessage("QV_View_Interface::scanPresetFolders createDomainFolder failed");
        std::lock_guard<std::mutex> lock(unmadeMutex);
        unmade.insert(key);
        return nullptr;
    }
    std::string path = folder->string();
    // "/a/b/" becomes "/a/b", while "/" stays. With the slash, Boost would see "." as the last
    // element instead of the folder's name, and the same folder could appear under two spellings.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return std::make_unique<PresetDBFolder>(domainName, path, false);
}
