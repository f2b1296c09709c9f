#pragma once
// The controller of one preset list of an editor: the whole patch (kind 0), a module with presets of its own
// (kind 2) or the tuning files (kind 4). It owns the list's folder tree, knows the preset library and the
// file-system observer of its preset world, holds the selected folder, the folder shown as the tree's root, the
// presets of the selected folder and the selection, and tells the browser views about changes through framework
// messages. Main thread only, except setPendingPresetName.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemObserver.h"
#include "QV_Files/Database/QV_PresetDatabaseDelegate.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/EditorServices/QV_TimerClient.h"

class BrowserPreferences;
class PresetRootFolder;
class QV_EditorServices;
class QV_PresetEngine;
namespace QV_Presets {
class PresetListDatabase;
}
namespace QV_Tags {
class Description;
}
namespace QV_Clipboard_Detail {
struct DropInfo;
}

class ModulePresetList;
class PresetListItem;

// The first preset the list made current after its creation, with the engine state it had then.
struct LoadedPresetRecord {
    std::string name;
    std::string extension;
    std::string dbPath;
    uint64_t presetID = 0;
    bool presetIDKnown = false;
    std::vector<uint8_t> state;
};

namespace MPL_detail {

// Keeps expanded file folders expanded across a rebuild of the tree, by directory: the folder objects may be
// replaced. Restores when destroyed, so a rebuild that ends early restores too.
class DeflatedFoldersRestore {
public:
    explicit DeflatedFoldersRestore(ModulePresetList* list);
    DeflatedFoldersRestore(const DeflatedFoldersRestore&) = delete;
    DeflatedFoldersRestore& operator=(const DeflatedFoldersRestore&) = delete;
    ~DeflatedFoldersRestore();

    void sample();
    void restore();

private:
    ModulePresetList* list;
    std::vector<std::string> paths;
};

}  // namespace MPL_detail

class ModulePresetList : public QV_Presets::DatabaseUpdatesDelegate,
                         public QV_FilesystemObserver::Listener,
                         public QV_TimerClient {
public:
    static constexpr unsigned kNoIndex = 0xFFFFFFFFu;

    ModulePresetList(QV_EditorServices* host, const std::string& productName, const std::string& moduleName,
                     const std::string& shortModuleName, int listKind);
    ModulePresetList(const ModulePresetList&) = delete;
    ModulePresetList& operator=(const ModulePresetList&) = delete;
    virtual ~ModulePresetList();

    QV_EditorServices* editorServices() const override { return host; }
    const std::string& getProductName() const { return productName; }
    // The sub-product the list's presets are stamped with; this plug-in is its own sub-product.
    const std::string& getSubProductName() const { return productName; }
    const std::string& getModuleName() const { return moduleName; }
    const std::string& getShortModuleName() const { return shortModuleName; }
    const std::string& getModuleTypeName() const { return moduleTypeName; }
    const std::string& getPresetTypeName() const { return presetTypeName; }
    int getListKind() const { return listKind; }
    int64_t getNameCapacity() const { return nameCapacity; }
    void setNameCapacity(int64_t capacity) { nameCapacity = capacity; }
    const std::string& getCurrentPresetName() const { return currentPresetName; }
    const std::string& getCurrentPresetExtension() const { return currentPresetExtension; }
    bool isRebuildPending() const { return rebuildPending; }
    int getCountUpdateState() const { return countUpdateState; }
    // The folder counts are recounted from the next count step on (a folder opened, a stale count drawn).
    void requestFolderCounts() { countUpdateState = 1; }
    bool isFolderListDirty() const { return folderListDirty; }
    void clearFolderListDirty() { folderListDirty = false; }

    // The clipboard kind of the list's presets: 6 patch, 8 module preset, 16 tuning. Throws std::runtime_error
    // "unsupported type" for any other list kind.
    int getPresetFileType() const;
    // The clipboard kinds the list accepts as its presets; throws like getPresetFileType.
    std::vector<int> getFileExtensions() const;
    // Whether a file on disk is one the list's file-system folders show.
    bool passesPresetFileTest(const boost::filesystem::path& path) const;

    // Wiring by the preset manager.
    PresetFolder* createRootFolder();
    PresetFolder* getRootFolder() const { return rootFolder.get(); }
    // Hands the list a tree built elsewhere; the selection and display root are not touched.
    void setRootFolder(std::unique_ptr<PresetFolder> root) { rootFolder = std::move(root); }
    void setDatabase(std::shared_ptr<QV_Presets::PresetListDatabase> database);
    // Runs the step once the library can first be read: the folders a library computes wait for a library that
    // waits for another program.
    void whenLibraryReadable(std::function<void()> step) { libraryReadableStep = std::move(step); }
    void setFilesystemObserver(std::shared_ptr<QV_FilesystemObserver::Observer> observer);
    // requirement 1: only a ready library; 0: one whose presets can be read; null otherwise.
    QV_Presets::PresetListDatabase* getDatabase(int requirement) const;
    bool hasDatabase() const { return database != nullptr; }
    // The library in any state; null without one.
    QV_Presets::PresetListDatabase* getLibrary() const { return database.get(); }
    // "Local", then "User", where the tree has them.
    std::vector<PresetFileFolder*> getDomainFolders();

    // Ask the library to tell all its lists; without a library this list tells itself.
    void requestPresetListUpdate();
    void requestDatabaseChanged();
    void requestFoldersChanged();
    void notifyInstallFinished();
    void refreshDatabaseState();
    void notifyListChanged();
    void rebuildFolderTree();

    // A host thread reports the name of the preset it loaded; the main thread takes it on its next tick.
    void setPendingPresetName(const std::string& name, const std::string& extension);
    std::optional<std::pair<std::string, std::string>> takePendingPresetName();
    // The timer's part: makes the last reported name current.
    void applyPendingPresetName();

    // The loading road. A load that fails keeps the current preset, writes no file name into the engine, sends
    // none of the load's messages and tells the user.
    void loadPreset(PresetListItem* item);
    void loadPresetByPath(const std::string& path);
    // Loads the file with the loader of the list's kind, under the list's mutex; true when the engine took it.
    bool loadPath(const std::string& path);
    bool loadItem(PresetListItem* item);
    // Null arguments stand for the current preset's name and extension.
    void sendPresetNameToAudioMan(const char* name, const char* extension);
    void announcePresetName(bool fromBrowser);
    // Makes a preset current without loading it; nothing while the list writes a name itself.
    void selectPresetByName(const std::string& name, const std::string& extension, uint64_t presetID, bool known);
    void recordLoadedPreset();
    const LoadedPresetRecord* getLoadedPresetRecord() const { return loadedPresetRecord.get(); }
    void setTuningTableParameter(std::optional<int> index) { tuningTableParameter = index; }
    // The parameter that shows the module's preset name; a module preset saved later writes its name there.
    void setModulePresetNameParameter(std::optional<int> index) { modulePresetNameParameter = index; }
    const std::string& getCurrentPresetDBPath() const { return currentPresetDBPath; }
    std::optional<uint64_t> getCurrentPresetId() const {
        return currentPresetIdKnown ? std::optional<uint64_t>(currentPresetId) : std::nullopt;
    }

    // The loaders, by list kind and, for the patch list, by exact extension. Each answers whether a state reached
    // the engine; a missing file answers false without a message.
    bool loadPatchFile(const std::string& path);
    bool loadNativePreset(const std::string& path);
    bool loadFXPPreset(const std::string& path);
    bool loadNKSPreset(const std::string& path);
    bool loadModulePreset(const std::string& path);
    bool loadTuningFile(const std::string& path);
    bool loadVST3Preset(const std::string& path);
    bool loadAUPreset(const std::string& path);
    bool loadTFXPreset(const std::string& path);
    // After a load: warns once per process when the engine says the preset needs a newer version.
    void _checkIfPresetIsOutdated();

    // Preset library notifications.
    void handleDatabaseStateChanged(QV_Presets::Database* database, int state, bool flag) override;
    void handleDatabaseChanged(QV_Presets::Database* database) override;
    void handlePresetListChanged(QV_Presets::Database* database) override;
    void handlePresetFoldersChanged(QV_Presets::Database* database, bool rebuild) override;
    void handlePresetTagChanged(QV_Presets::Database* database) override;
    void handlePresetMetaDataChanged(QV_Presets::Database* database, QV_PresetMetaDataType field) override;
    void handleSearchListChanged(QV_Presets::Database* database) override;
    void handleSearchItemChanged(QV_Presets::Database* database) override;
    void handleDatabaseClosing(QV_Presets::Database* database) override;
    void handleInstallationFinished(QV_Presets::Database* database) override;
    // State 6: rebuilds the tree once after a scan, keeps expansions and the selection, announces readiness.
    void handleDatabaseReady(QV_Presets::Database* database, bool announce);

    // Favourite marks, written only while the library is ready.
    void setFavouriteForItems(const std::vector<PresetListItem*>& marked, int favourite);
    // Files, and every regular file below folders; answers how many were presets of the library.
    unsigned setFavouriteForPaths(const std::vector<std::string>& paths, int favourite);

    // Stepping through presets across folders, in display order (collapsed folders too). Answers the index of the
    // loaded item, or -1 when the library cannot be read or the step wrapped around to "Local".
    int selectNextPreset();
    int selectPreviousPreset();
    PresetListItem* findFirstPreset(bool fromLocal);
    PresetListItem* findLastPreset(bool fileFoldersOnly);
    PresetListItem* getItem(int index) { return &items[size_t(index)]; }
    bool isCurrentPresetListed() const;
    PresetFolder* getCurrentPresetFolder() const;

    // One row of the folder tree: depth below the display root (or the folder's own level outside it).
    struct FolderRow {
        int depth;
        PresetFolder* folder;
    };
    std::vector<FolderRow> getFolderRows(bool all);
    // Recounts drawn folder rows, at most about 10 ms per call; answers whether a folder was recounted.
    bool stepFolderCounts(bool enabled);
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Tests replace the clock that limits the count step.
    void setCountClock(Clock clock) { countClock = std::move(clock); }
    void updateFolderList();
    // Follows changes another instance made to the library: rebuilds the tree and tells every list of it.
    void refreshFromDatabase();
    bool isDatabaseIdle() const;

    // The preset loaded when the browser opened.
    bool hasLoadedPresetRecord() const { return loadedPresetRecord != nullptr; }
    void clearLoadedPresetRecord() { loadedPresetRecord.reset(); }
    // Puts the recorded state back into the engine (one undo step) and makes the recorded preset current.
    void restoreLoadedPreset();

    // Browser preferences that hide folder kinds.
    void setHideSearchHistoryFolder(bool hide) { setHidePreference(kHideSearchHistory, hide); }
    bool getHideSearchHistoryFolder() const { return getHidePreference(kHideSearchHistory); }
    void setHideSavedSearchesFolder(bool hide) { setHidePreference(kHideSavedSearches, hide); }
    bool getHideSavedSearchesFolder() const { return getHidePreference(kHideSavedSearches); }
    void setHideBankFolder(bool hide) { setHidePreference(kHideBank, hide); }
    bool getHideBankFolder() const { return getHidePreference(kHideBank); }
    void setHideFavouritesFolder(bool hide) { setHidePreference(kHideFavourites, hide); }
    bool getHideFavouritesFolder() const { return getHidePreference(kHideFavourites); }
    void setHideJunkFolder(bool hide) { setHidePreference(kHideJunk, hide); }
    bool getHideJunkFolder() const { return getHidePreference(kHideJunk); }
    void setHideTagsFolder(bool hide) { setHidePreference(kHideTags, hide); }
    bool getHideTagsFolder() const { return getHidePreference(kHideTags); }
    void setHideAuthorFolder(bool hide) { setHidePreference(kHideAuthor, hide); }
    bool getHideAuthorFolder() const { return getHidePreference(kHideAuthor); }
    void setHideRandomFolder(bool hide) { setHidePreference(kHideRandom, hide); }
    bool getHideRandomFolder() const { return getHidePreference(kHideRandom); }
    void setHideDuplicateNamesFolder(bool hide) { setHidePreference(kHideDuplicateNames, hide); }
    bool getHideDuplicateNamesFolder() const { return getHidePreference(kHideDuplicateNames); }

    // File-system notifications.
    void fileCreated(const boost::filesystem::path& path, bool isDirectory) override;
    void fileRemoved(const boost::filesystem::path& path, bool isDirectory) override;
    void fileModified(const boost::filesystem::path& path, bool isDirectory) override;
    void fileRenamed(const boost::filesystem::path& from, const boost::filesystem::path& to, bool isDirectory) override;
    void fileMoved(const boost::filesystem::path& from, const boost::filesystem::path& to, bool isDirectory) override;
    void beginFileEvents() override;
    void endFileEvents(bool inconclusive) override;

    // The view timer's tick; the list always stays a timer client.
    bool timerTick() override;

    // Browser preferences.
    bool getShowJunk() const;
    bool isPresetInspectorShown() const;
    bool isProfilingPresetScan() const;
    bool isSlowPresetScan() const;
    bool isScanOnStartup() const;
    bool isFactoryContentCreation() const;
    bool isConsolidateLibrary() const;
    bool isTagInspectorShown() const;
    BrowserPreferences& getBrowserPreferences() { return *browserPreferences; }
    void toggleShowJunk();
    void toggleTagInspector();
    void toggleShowEmptyFolders();
    void togglePresetInspector();
    void hideEmptyFolders();
    int getFolderExpansionLevel() const;
    void setFolderExpansionLevel(int level);
    void applyFolderExpansionLevel();
    void handleShowJunkChanged(bool showJunk);

    // Folders.
    void setSelectedFolder(PresetFolder* folder, bool notify);
    PresetFolder* getSelectedFolder() const;
    void getCurrentFolderState(bool notify);
    PresetFolder* getDisplayRootFolder() const;
    void setDisplayRootFolder(PresetFolder* folder, bool notify);
    void setDisplayRootFolderByPath(const std::string& dbPath, bool notify);
    void setDisplayRootFolderFromAudioMan(PresetFolder* folder);
    void updateFromAudioMan();
    void sendSelectedFolderToAudioMan(PresetFolder* folder);
    void sendDisplayRootToAudioMan();
    // False for a missing path; marks the folder list dirty then, unless the path is a symbolic link.
    bool checkDirectoryExists(const boost::filesystem::path& path);

    // Items.
    const std::vector<PresetListItem>& getItems() const { return items; }
    std::pair<PresetListItem*, unsigned> findCurrentPresetIndex();
    PresetListItem* findItemByPresetId(uint64_t presetID, bool reload);
    PresetListItem* findItemByPath(const std::string& filePath);

    // Selection; only notify == 1 tells the views.
    void addToSelection(const PresetListItem* item, int notify);
    void removeFromSelection(const PresetListItem* item, int notify);
    bool isSelected(const PresetListItem* item) const;
    void selectAll(int notify);
    void clearSelection(int notify);
    const std::vector<std::string>& getSelectedPaths() const { return selection; }
    std::vector<PresetListItem*> getSelectedItems();
    PresetListItem* getLastSelectedItem();
    // Replaces the whole selection at once (paths in the order of selecting), for ranges over long lists.
    void setSelectedPaths(std::vector<std::string> paths, int notify);

    // The preset loaded last, as the loading road records it.
    void setCurrentPreset(const std::string& name, const std::string& extension, const std::string& dbPath,
                          std::optional<uint64_t> presetID);
    void setApplyingPresetName(bool applying) { applyingPresetName = applying; }
    void setSendingPresetName(int sending) { sendingPresetName = sending; }

    // Pastes and drops onto a file folder: copy (packed folders unpacked, promises written) or move what the
    // clipboard holds into the folder's directory, asking once about taken names. Answer the paths that hold the
    // items afterwards, skipped ones included; none when stopped or refused.
    std::vector<std::string> copyFromClipboard(PresetFolder* target, QV_Clipboard::Clipboard* clipboard);
    std::vector<std::string> moveFromClipboard(PresetFolder* target, QV_Clipboard::Clipboard* clipboard);
    // Appends one item per preset file, tagged with the list's product and module type.
    void copyToClipboard(const std::vector<boost::filesystem::path>& presets, QV_Clipboard::Clipboard* clipboard);
    // What the clipboard could do in the folder; all zero for anything but a file folder or while the library is busy.
    QV_Clipboard_Detail::DropInfo analyseClipboard(PresetFolder* folder, QV_Clipboard::Clipboard* clipboard);

    // Broadcasts a framework message through the editor's root control; nothing without one.
    void sendMessage(uint32_t type, int32_t argument, void* data);

    // Authors (field 1) and banks (field 7): the library's rows first, then the meta blocks of the native preset
    // files (".kfp") written anew from the library. Other fields are refused (false).
    // Gives every preset at the paths (directories walked, symbolic links inside them not followed) the value;
    // asks first when presets under the display root hold it already, unless they were dropped on its folder.
    bool assignMetaData(QV_PresetMetaDataType field, const std::vector<std::string>& paths, const std::string& value,
                        bool noRecursion, bool toExistingFolder);
    // The same without a question and without walking directories; answers the number of presets changed.
    unsigned setMetaDataOfPresets(const std::vector<std::string>& paths, QV_PresetMetaDataType field,
                                  const std::string& value);
    // Renames the value everywhere in the library (asking first when the new value exists), rewrites the files of
    // every preset that held it and moves the list's author or bank folder paths along.
    bool renameMetaData(QV_PresetMetaDataType field, const std::string& oldValue, const std::string& newValue);
    void writeMetaDataToFile(int64_t presetID);
    // writeMetaDataToFile for each preset in turn, the files synced in groups rather than one by one.
    void writeMetaDataToFilesOfPresets(const std::vector<uint64_t>& presetIDs);
    void writeMetaDataToFiles(const std::vector<PresetListItem*>& items);
    void writeMetaDataToPaths(const std::vector<std::string>& paths);
    // The loaded preset's bank into the engine ("PCore" "MetaB").
    void sendBankToAudioMan();

    // Tags. mode 0 changes the library only; 1 also rewrites the meta blocks of the affected ".kfp" files; 2 also
    // refreshes the loaded preset's meta parameters and tells the library's listeners.
    QV_Tags::Description* getTagDescription();
    bool addTagToPreset(int64_t presetID, int64_t tagID, int mode);
    // An add that keeps tag groups consistent: a paired tag replaces its partner, a sub-group's group tag and its
    // other tags exclude each other. A refused category tag is reported in mode 2.
    bool setTagForPreset(int64_t presetID, int64_t tagID, int mode);
    // Answers the number of presets found; refusals are reported once at the end.
    int addTagToPresets(const std::vector<std::string>& paths, int64_t tagID);
    void removeTagFromPreset(int64_t presetID, int64_t tagID, int mode);
    void removeTagFromItems(const std::vector<PresetListItem*>& items, int64_t tagID, int mode);
    int removeTagRangeFromPresets(const std::vector<std::string>& paths, int64_t firstID, int64_t lastID, int mode);
    int countPresetsWithTag(const std::vector<std::string>& paths, int64_t tagID);
    // The loaded preset's tags and author mirrored into "PCore" "MetaCat", "MetaF", "MetaCha" and "MetaA".
    void updateMetaParameterForTag(int64_t tagID);
    void updateCategoriesParameter();
    void updateFeaturesParameter();
    void updateCharacterParameter();
    void updateAuthorParameter();
    // Marks from a favourites file; with replace the old marks (or the target mark) go first, but only once the
    // file has been read as one of this product's.
    void importFavouritesFile(const std::string& path, bool replace, std::optional<unsigned> fromKind,
                              std::optional<unsigned> toKind);

    // Renaming, deleting, duplicating and creating presets and folders. The file system changes first, then the
    // library's rows and the tree; every refusal is shown in an alert except the silent ones (nothing to do).
    bool renamePreset(PresetListItem* item, std::string newName);
    bool renameFolder(PresetFileFolder* folder, std::string newName);
    bool deletePresets(const std::vector<PresetListItem*>& presets);
    bool deleteFolder(PresetFolder* folder, bool alreadyRemoved);
    // After the clipboard moved a file or folder of the tree elsewhere; paths outside the tree are refused.
    bool removePresetOrFolder(const std::string& path);
    bool canDuplicateInPlace(const std::vector<PresetListItem*>& presets);
    bool duplicatePresets(const std::vector<PresetListItem*>& presets);
    PresetFileFolder* createFolder(PresetFolder* parent, std::string name, bool makeUnique, bool lenient);
    bool endDrag(bool) { return false; }

    // Writes the library's meta data into every native preset of the folders and their subfolders, once each.
    void consolidatePresets(const std::vector<PresetFolder*>& folders);
    // Whether dropped or installed paths belong to the tree: directories by their file folder, files by the filter
    // and the file folder of their directory. An empty filter is a bad call.
    int countPathsInPresetTree(const std::vector<std::string>& paths,
                               const std::function<bool(const std::string&)>& fileFilter);
    bool isPathInPresetTree(const std::optional<std::string>& path,
                            const std::function<bool(const std::string&)>& fileFilter);
    // Walks without following links.
    static bool directoryHasPresets(const std::string& directory,
                                    const std::function<bool(const std::string&)>& fileFilter);
    void selectUserSubfolder(const std::string& name);

    // Module presets through the clipboard of the editor's current copy or paste operation.
    bool copyModulePresetToClipboard(QV_Clipboard::Clipboard& clipboard, const std::string& presetName);
    // The module type of a usable module preset (of this product) on the clipboard.
    std::optional<std::string> readModulePresetFromClipboard(const QV_Clipboard::Clipboard& clipboard) const;
    bool hasCompatibleModulePreset(const QV_Clipboard::Clipboard& clipboard) const;
    // Applies the items that are presets of this product for this module; answers the pasted preset's name.
    std::optional<std::string> pasteModulePreset(const QV_Clipboard::Clipboard& clipboard, int undoMode,
                                                 int refreshMode);

    const std::string& getDisplayRootPath() const { return displayRootPath; }
    const std::string& getSelectedFolderPath() const { return selectedFolderPath; }

    // The save road. A file is only replaced once its new bytes are complete on disk; a database row is only
    // added for a file that was written.
    struct SaveTarget {
        std::string extension;
        int format = 1;
        std::string path;  // empty for NKS when the NKS preset folder cannot be used
    };
    struct BackupResult {
        std::string error;
        bool failed = false;
    };
    // A null target saves into the default save folder. True when the file was written.
    bool savePatch(const std::string& name, bool overwriteWithoutAsking, bool keepSelection, PresetFileFolder* target);
    // Always a native preset, into the selected file folder.
    bool saveModulePreset(const std::string& name, int stateArgument);
    // The name to offer in the save field.
    std::string makeSavePath(bool unique, std::string name);
    PresetFileFolder* getDefaultSaveFolder();
    SaveTarget makeSaveTarget(const std::string& name, PresetFolder* target, int saveFormat);
    // 0 cancel, 1 back up and save, 2 overwrite.
    int askOverwriteOrBackup();
    static BackupResult moveToBackup(const std::string& path);
    static bool writeStateFile(const std::string& path, const std::vector<uint8_t>& bytes);
    // Whether a new file can be made in the path's folder; an existing file at the path is never touched.
    static bool canWriteFile(const std::string& path);
    void clearMetaParameters();
    // The NKS road: the folder (not found when its owner may not read, write and search it) and the file.
    std::optional<std::string> getNKSPresetFolder(const std::string& fileName);
    // The file's path in the folder, when the folder's owner may read, write and search it.
    static std::optional<std::string> pathInNKSFolder(const boost::filesystem::path& folder,
                                                      const std::string& fileName);
    bool saveNKSPreset(const std::string& name, const std::string& path);
    // Checks the name, then saves by list kind; false for a refused name or a list without a save.
    bool savePresetAs(std::string name, bool overwriteWithoutAsking, bool keepSelection, PresetFileFolder* target);
    // Writes the items again in the current save format next to their files; 1 when it ran to its end.
    int convertPresets(const std::vector<PresetListItem*>& presets);

private:
    friend class MPL_detail::DeflatedFoldersRestore;

    // The hide preferences in the order of the browser preference keys from "Hide Search History Folder" on.
    enum HideKind {
        kHideSearchHistory,
        kHideSavedSearches,
        kHideBank,
        kHideFavourites,
        kHideJunk,
        kHideTags,
        kHideAuthor,
        kHideRandom,
        kHideDuplicateNames
    };
    void setHidePreference(HideKind kind, bool hide);
    bool getHidePreference(HideKind kind) const;
    // Selects the folder and loads its first (or last) item; null when its list is empty.
    PresetListItem* selectFolderForStep(PresetFolder* folder, bool last);
    bool isDatabaseReadable() const;
    // Rebuilds the tree and logs how long it took.
    void rebuildFolderListTimed();

    std::string readCoreParameter(const char* name) const;
    void writeCoreParameter(const char* name, const std::string& text);
    PresetFolder* findFolderByDBPath(const std::string& dbPath) const;
    bool isMissingFileFolder(PresetFolder* folder);
    void broadcastIfAsked(int notify);
    bool hasCoreParameter(const char* name) const;
    std::optional<std::string> displayRootFilter() const;
    void writeMetaDataFromLibrary(QV_Presets::PresetListDatabase& db, int64_t presetID, const std::string& path);
    void updateTagParameter(const char* groupName, const char* parameter, bool childGroups);
    void rewriteAfterTagChange(int64_t presetID, int64_t tagID, int mode);
    void showTagRefusedAlert(int refused);
    struct CurrentPresetSnapshot;
    CurrentPresetSnapshot snapshotCurrentPreset() const;
    void restoreCurrentPreset(const CurrentPresetSnapshot& kept);
    // A failed load puts the preset the engine still holds back as the current one and tells the user.
    bool loadOrKeepCurrent(const std::string& path, const CurrentPresetSnapshot& kept);
    void finishLoad();
    bool isPatchList() const { return moduleName == "Presets"; }
    bool listsPresetId(uint64_t presetID) const;
    void showLoadFailure(const std::string& path);
    // The engine bridge; throws std::runtime_error when the editor has none, which the loaders report.
    QV_PresetEngine& engine() const;
    // Hands a state to the engine for the list's module.
    bool handOverState(const uint8_t* data, size_t length);
    // The existence check, then the loader's body; an exception the body throws is logged as the line's prefix
    // and the exception's text, and answers false.
    bool guardedLoad(const std::string& path, const std::string& failurePrefix, const std::function<bool()>& body);
    // The permissions alert of the save road.
    void showSaveFailure(const char* title);
    // The overwrite question for an existing file; false when the save must stop.
    bool askAndMakeRoom(const std::string& path, const char* kind);
    bool isPluginInstrument() const;
    // The folder to select when the selected one goes: the previous visible one, else the next; null for neither.
    PresetFolder* neighbourOfSelected(PresetFolder* folder) const;
    bool alwaysSavesIntoUser() const;
    std::optional<std::string> moduleTypeOfItem(const QV_Clipboard::Item& item) const;
    std::optional<std::string> moduleTypeOfText(const std::string& text) const;
    PresetFolder* userFolder() const;

    std::string moduleName;
    std::string shortModuleName;
    std::string moduleTypeName;
    std::string presetTypeName;
    std::string productName;
    int listKind;
    std::unique_ptr<PresetFolder> rootFolder;
    std::shared_ptr<QV_Presets::PresetListDatabase> database;
    bool rebuildPending = true;
    std::function<void()> libraryReadableStep;
    std::shared_ptr<QV_FilesystemObserver::Observer> fsObserver;
    std::optional<int> tuningTableParameter;
    std::optional<int> modulePresetNameParameter;
    std::string selectedFolderPath;
    std::string displayRootPath;
    std::string currentPresetName = "...";
    std::string currentPresetExtension = "host";
    std::string currentPresetDBPath;
    bool loadedPresetRecorded = false;
    std::unique_ptr<LoadedPresetRecord> loadedPresetRecord;
    int64_t nameCapacity = 64;
    uint64_t currentPresetId = 0;
    bool currentPresetIdKnown = false;
    QV_EditorServices* host;
    std::vector<std::string> selection;
    std::vector<PresetListItem> items;
    std::recursive_mutex mutex;
    int sendingPresetName = 0;
    bool folderListDirty = false;
    std::unique_ptr<BrowserPreferences> browserPreferences;
    int countUpdateState = 1;
    std::vector<FolderRow> countQueue;
    Clock countClock = [] { return std::chrono::steady_clock::now(); };
    bool inSetSelectedFolder = false;
    bool applyingPresetName = false;
    bool filesChanged = false;
    bool filesModified = false;
    bool foldersChanged = false;
    std::string pendingPresetName;
    std::string pendingPresetExtension;
    std::atomic<bool> pendingPresetNameSet{false};
};
