#pragma once
// The inside of a preset database: the connection, the lock file, the tag vocabulary, the listeners, the scan
// state shared with the scan thread, and the folder caches. The public Database forwards to it.
#include <atomic>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <type_traits>

#include "QV_Files/QV_FileLock.h"
#include "QV_Files/QV_FilesystemObserver.h"
#include "QV_Files/QV_PresetDatabase.h"
#include "QV_Files/QV_ScannedPreset.h"
#include "QV_Files/QV_Sqlite.h"
#include "QV_Files/QV_TagDescription.h"
#include "QV_View/QV_TimerClient.h"

namespace QV_Presets {

class Database::Impl : public QV_TimerClient, public QV_FilesystemObserver::Listener {
public:
    Impl(Database* owner, const std::string& databasePath);
    virtual ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool timerTick() override;

    // Object, state and notifications.
    std::string getDatabaseFilePath() const;
    bool initialize(const std::string& tagDefinitionPath, const std::string& nksMappingPath, bool profile,
                    bool scanOnStartup, bool slowScan);
    void broadcastState();
    void addDelegate(DatabaseUpdatesDelegate* delegate);
    void removeDelegate(DatabaseUpdatesDelegate* delegate);
    void abortRunningScan();
    // Sends to the source alone while the state is being announced, else to all.
    void notifyFromSource(DatabaseUpdatesDelegate* source, void (DatabaseUpdatesDelegate::*handler)(Database*));
    template <typename... Args>
    void notifyAll(void (DatabaseUpdatesDelegate::*handler)(Database*, Args...), std::type_identity_t<Args>... args) {
        for (DatabaseUpdatesDelegate* delegate : delegates) (delegate->*handler)(owner, args...);
    }
    void notifyDatabaseClosing();
    void reloadSearchLists();
    // A library kept in memory (the fallback when the file cannot be opened) belongs to this instance alone: it
    // needs no lock file, which would otherwise land in the host's working folder.
    bool ensureLock() { return getDatabaseFilePath().empty() || lockFile.isLocked() || lockFile.tryLock(); }
    // Whether the rows may be changed now; logs the refusal of the named operation otherwise.
    bool allowsWrite(const char* operation) const;

    // Schema.
    int checkGlobals();
    bool createPresetTables();
    void repairIndexes();
    static void attachDatabase(QV_Sqlite::Database& connection, const std::string& path, const std::string& alias);
    int readScanValue();
    bool tagsInSync();

    // Root folders and paths.
    void addRootFolder(const std::string& dbPath, const std::string& fsPath);
    std::string toDBPath(const std::string& fsPath) const;
    std::string toFSPath(const std::string& dbPath) const;
    std::string getModuleName() const;

    // Preset rows and tags.
    OptionalPresetID addPreset(const std::string& fsPath, int64_t presetID, bool reuseID);
    OptionalPresetID replacePreset(int64_t presetID, const std::string& fsPath, bool keepMarks);
    bool removePreset(int64_t presetID, bool keepMarks);
    void addPresetsInFolder(const std::string& fsPath);
    std::vector<int64_t> findPresetIDs(const std::string& name, const std::string& extension);
    OptionalPresetID findPresetID(const std::string& name, const std::string& extension, const std::string& dbPath);
    OptionalPresetID findPresetIDByPath(const std::string& fsPath);
    PresetRecordList getPresets(const std::string& sql, const std::vector<std::string>& parameters,
                                const PresetRecordComparator& comparator);
    int32_t countPresets(const std::string& sql, const std::vector<std::string>& parameters);
    std::string getPresetPath(int64_t presetID);
    std::unique_ptr<PresetRecord> getPresetRecord(int64_t presetID);
    std::unique_ptr<MetaData> getMetaData(int64_t presetID);
    void updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value);
    bool updateBankName(QV_PresetMetaDataType field, const std::string& oldName, const std::string& newName);
    void renamePreset(int64_t presetID, const std::string& name);
    void updatePresetPath(int64_t presetID, const std::string& dbPath);
    bool hasTag(int64_t presetID, int64_t tagID);
    bool addTag(int64_t presetID, int64_t tagID);
    bool removeTag(int64_t presetID, int64_t tagID);
    bool removeTagsInRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID);
    void removeTagFromAll(const std::optional<std::vector<int>>& marks);
    // Runs one insert or delete of the tag map with the values bound in order, then bumps the change counter;
    // whether the step reported done. A failure is logged and gives false.
    bool changeTagRows(const char* sql, std::initializer_list<int64_t> values);
    int64_t countCategoryTags(int64_t presetID);
    std::vector<std::string> selectStrings(const std::string& sql);
    void incrementChangeCounter();
    bool containsFolder(const std::string& fsPath) const;

    // Favourite marks: a mark is a position in the favourites group (-1 none, 0 junk); its tag id is stored.
    std::optional<int32_t> getFavourite(int64_t presetID);
    void setFavourite(int64_t presetID, int32_t mark);
    void copyFavourite(int64_t sourceID, int64_t targetID);
    // The marks by file identity in main.favDump, so they survive a rebuild of the preset tables.
    bool dumpFavourites(bool logTimes);
    void restoreFavourites(bool logTimes);
    void cleanFavourites(bool logTimes);
    void restoreOldFavourites(const std::string& path, int32_t mark, bool log);
    void writeFavouritesFile(const std::string& path, const std::string& manufacturer, const std::string& mainProduct,
                             const std::string& subProduct, std::optional<int> mark);
    FavouritesImportResult readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                              const std::string& mainProduct, const std::string& subProduct,
                                              std::optional<int> sourceMark, std::optional<int> targetMark);

    // The search history and the saved searches.
    void createSearchLists();
    void reloadSearchListTables();

    // Filled in by the scan and folder-cache code.
    bool scanAllPresets(int mode, bool stats, bool throttle, int keep);
    OptionalPresetID scanPresetFileByPath(const std::string& fsPath, int64_t presetID, bool reuseID);
    bool restoreFolderCache(bool profile);
    void createObserver();

    void fileCreated(const QV_FilesystemObserver::path& path, bool isDirectory) override;
    void fileRemoved(const QV_FilesystemObserver::path& path, bool isDirectory) override;
    void fileModified(const QV_FilesystemObserver::path& path, bool isDirectory) override;
    void fileRenamed(const QV_FilesystemObserver::path& from, const QV_FilesystemObserver::path& to,
                     bool isDirectory) override;
    void fileMoved(const QV_FilesystemObserver::path& from, const QV_FilesystemObserver::path& to,
                   bool isDirectory) override;
    void beginFileEvents() override;
    void endFileEvents(bool inconclusive) override;

    QV_Sqlite::Database connection;
    std::vector<std::pair<std::string, std::string>> rootFolders;  // (dbPath, fsPath)
    QV_Tags::Description tagDescription;
    std::shared_ptr<SavedSearches> savedSearches;
    std::shared_ptr<SearchHistory> searchHistory;
    QV_FileLock lockFile;
    // Written by the scan thread, read by the main thread.
    std::atomic<int> state{Uninitialized};
    int notifiedState = Rebuilding;
    bool updateFailed = false;
    bool notifying = false;
    int64_t nextPresetID = 0;
    std::vector<DatabaseUpdatesDelegate*> delegates;
    QV_Sqlite::CachedStatement insertPresetStatement;
    QV_Sqlite::CachedStatement presetRecordStatement;
    QV_Sqlite::CachedStatement metaDataStatement;
    QV_Sqlite::CachedStatement presetTagsStatement;
    int64_t knownChangeCounter = 0;
    int64_t databaseVersion = 0;
    std::thread scanThread;
    bool folderCacheValid = false;
    FolderNode folderCache;
    bool scanFolderCacheValid = false;
    FolderNode scanFolderCache;
    std::vector<ScannedPreset> scanResults;
    std::atomic<float> scanProgress{0.0f};
    std::atomic<bool> scanRunning{false};
    std::atomic<bool> abortScan{false};
    std::unique_ptr<QV_FilesystemObserver::FSEventObserver> observer;
    bool presetsChanged = false;
    bool presetListChanged = false;
    bool foldersChanged = false;
    bool folderCreated = false;
    bool rescanPending = false;
    bool eventBatchOpen = false;
    std::mutex mutex;
    Database* owner;
};

}  // namespace QV_Presets
