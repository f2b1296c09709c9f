#pragma once
// The inside of a preset database: the connection, the lock file, the tag vocabulary, the listeners, the scan
// state shared with the scan thread, and the folder caches. The public Database forwards to it.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "VoxarumFrame/Filesystem/QV_FileLock.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemObserver.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Database/QV_ScannedPreset.h"
#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "QV_Files/Database/QV_ScanFolderMoves.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/EditorServices/QV_TimerClient.h"

namespace Platform::FSEvents {
class FileChangeWatch;
class FolderChangeWatch;
}

namespace QV_Presets {

// A root matches a path equal to it or below it (an empty root every path), never one that merely begins with the
// same letters: the root /a/b does not hold /a/bc.
bool isPathAtOrBelow(const std::string& path, const std::string& root);

class Database::Impl : public QV_TimerClient, public QV_FilesystemObserver::Listener {
public:
    Impl(Database* owner, const std::string& databasePath);
    virtual ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Never throws: a failure is logged.
    bool timerTick() override;
    void followScanState();

    // Object, state and notifications.
    std::string getDatabaseFilePath() const;
    bool initialize(const std::string& tagDefinitionPath, const std::string& nksMappingPath, bool profile,
                    bool scanOnStartup, bool slowScan, const std::string& tagsDatabasePath);
    // The steps of a start that need what another process may hold, taken before anything is written; throws
    // QV_LockBusy when it is still held past the bound.
    void takeWhatOthersMayHold(const std::string& tagDefinitionPath, const std::string& nksMappingPath,
                               const std::string& tagsDatabasePath);
    // A new file to the journal mode every instance shares, under the set-up lock.
    void switchToSharedJournalMode();
    // The timer tick's try of a start that gave up on another process.
    void retryStart();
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
    // Throws when this instance does not own the library and the owner's scan runs (stored value 1 or 2): the scan
    // would replace what the write adds. Called inside a write transaction, which holds the write lock, so the
    // owner cannot begin a scan between this check and the write.
    void refuseDuringForeignScan();

    // Schema.
    int checkGlobals();
    bool createPresetTables();
    void repairIndexes();
    static void attachDatabase(QV_Sqlite::Database& connection, const std::string& path, const std::string& alias);
    int readScanValue();
    // The same read for the main thread's timer tick, which asks every frame: over a statement compiled once.
    int readScanValueOnTick();
    // Whether the tick has to read the stored scan value: the library's files were written lately, or it is the
    // tick of the periodic check; always when the files cannot be watched.
    bool scanValueMayHaveChanged();
    // Stores the scan value; when that fails (a full disk, another instance holding the write lock past the busy
    // time-out) it is kept as unwritten and the timer tick and the next start repeat it.
    bool writeScanValue(int value);
    // Stores the scan value and whether it is this instance's own; throws when it cannot.
    void storeScanValue(int value);
    bool tagsInSync();

    // Root folders and paths.
    void addRootFolder(const std::string& dbPath, const std::string& fsPath);
    std::string toDBPath(const std::string& fsPath) const;
    std::string toFSPath(const std::string& dbPath) const;
    std::string getModuleName() const;

    // A write batch (see QV_Sqlite::beginBatch) whose changes are announced once, when it ends. Whether it began;
    // whether its rows were committed (else none of them stays).
    bool beginBatch();
    bool endBatch();
    // Announces a change of rows now, or at the end of the open batch.
    void announceRowsChanged();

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
    bool updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value);
    bool updateBankName(QV_PresetMetaDataType field, const std::string& oldName, const std::string& newName);
    bool renamePreset(int64_t presetID, const std::string& name);
    // The file moves inside the row's write transaction, so that another instance cannot start a scan between the
    // two; the rename is written down before, so that the owner can finish one a kill cut off (when it opens and
    // before each scan).
    PresetFileRename renamePresetFile(int64_t presetID, const std::string& fromPath, const std::string& toPath,
                                      const MovePresetFile& move, std::string& reason);
    bool journalRename(int64_t presetID, const std::string& fromPath, const std::string& toPath);
    void strikeRename(int64_t presetID);
    void settleInterruptedRenames();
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
    // Whether the mark is stored (or held for the end of the running scan); a failure is logged.
    bool setFavourite(int64_t presetID, int32_t mark);
    bool writeFavourite(int64_t presetID, int32_t mark);
    // Writes the marks held while a full scan renumbered the rows onto the rows of the same files, and stops holding.
    void releaseHeldMarks();
    void copyFavourite(int64_t sourceID, int64_t targetID);
    // The marks by file identity in main.favDump, so they survive a rebuild of the preset tables.
    bool dumpFavourites(bool logTimes);
    // Whether every dumped mark could be looked at; a failure is logged.
    bool restoreFavourites(bool logTimes);
    void cleanFavourites(bool logTimes);
    void restoreOldFavourites(const std::string& path, int32_t mark, bool log);
    bool writeFavouritesFile(const std::string& path, const std::string& manufacturer, const std::string& mainProduct,
                             const std::string& subProduct, std::optional<int> mark);
    FavouritesImportResult readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                              const std::string& mainProduct, const std::string& subProduct,
                                              std::optional<int> sourceMark, std::optional<int> targetMark);

    // The search history and the saved searches.
    void createSearchLists();
    void reloadSearchListTables();

    // The full scan (scan thread unless noted).
    bool startScan(bool stats, bool throttle, int keep);  // main
    bool startScanIfDone(bool stats, bool throttle);      // main
    bool isScanIdle();
    // Starts the thread "vost preset scan"; main thread.
    void startScanThread(int mode, bool stats, bool throttle, int keep);
    bool scanAllPresets(int mode, bool stats, bool throttle, int keep);
    // With a watch, each folder is watched before it is listed.
    bool scanDirectory(FolderNode& node, bool stats, const std::string& fsDirectory, const std::string& dbDirectory,
                       const std::string& fsRoot, const std::string& dbRoot, bool collectFiles,
                       const FolderNode& cacheRoot, Platform::FSEvents::FolderChangeWatch* watch = nullptr);
    // The checks every scan makes of one file, with their log lines; the record without meta data, or nothing when
    // the file gets no row. Failing status queries throw. `known` is the file's status when the caller has it.
    std::optional<ScannedPreset> checkPresetFile(const std::string& fsPath, const std::string& dbRoot,
                                                 const std::string& fsRoot, const struct stat* known = nullptr);
    void scanPresetFile(bool stats, const std::string& fsPath, const std::string& dbRoot, const std::string& fsRoot,
                        const struct stat* known = nullptr);
    void scanNativePresets(std::vector<ScannedPreset>& presets, bool stats);
    // Replaces the rows in one transaction; a failure, or a given condition that no longer holds when everything
    // else is written, rolls them back and gives false.
    bool insertPresets(std::vector<ScannedPreset>& presets, bool stats, int keep,
                       const std::function<bool()>& holdsAtCommit = nullptr);
    void printLibraryStats();
    // Whether this instance owns the library (a library in memory always does).
    bool holdsLock() const { return getDatabaseFilePath().empty() || lockFile.isLocked(); }

    // Single files, the rescan after an install, external changes and the change counter.
    OptionalPresetID scanSinglePresetFile(const std::string& fsPath, const std::string& dbRoot,
                                          const std::string& fsRoot, int64_t presetID, bool reuseID, bool queryMaxID);
    int64_t addNativePresetFile(const std::string& fsPath, const std::string& dbFolder, int64_t presetID,
                                bool reuseID, bool queryMaxID);
    int64_t addOtherPresetFile(const std::string& fsPath, const std::string& dbFolder, int format, int64_t presetID,
                               bool reuseID, bool queryMaxID);
    int64_t insertPreset(const std::string& name, int format, const std::string& dbFolder, int64_t modified,
                         const std::string& author, const std::string& description, const std::string& usage,
                         const std::string& bank, int64_t presetID, bool reuseID, bool queryMaxID);
    bool tagsNoCheck(int64_t presetID, const std::vector<int64_t>& tags);
    OptionalPresetID scanPresetFileByPath(const std::string& fsPath, int64_t presetID, bool reuseID);
    OptionalPresetID scanNewPresetFile(const std::string& fsFolder, const std::string& name,
                                       const std::string& extension);
    std::string findRootByDbPath(const std::string& dbPath) const;
    std::string findRootFsPath(const std::string& dbPath) const;
    void rescanPresets(const std::vector<std::string>& changed, const std::vector<std::string>& added,
                       const std::function<void(int lastIndex, int index)>& callback);
    void beginExternalChange();
    void endExternalChange();
    bool checkChangeCounter();

    // Folder caches.
    bool restoreFolderCache(bool profile);
    void saveFolderCache(const FolderNode& tree, QV_Sqlite::Database& database, bool profile);
    void writeFolderNode(const FolderNode& node, QV_Sqlite::Statement& insert, int64_t level);
    bool loadFolderCache(FolderNode& tree, QV_Sqlite::Database& database, bool profile);
    static void clearFolderNode(FolderNode& node) { node.children.clear(); }
    std::vector<std::string> selectFolderPaths(const std::string& dbPath);
    bool recreateFolderCache();
    void renameFolderPath(const std::string& oldDbPath, const std::string& newDbPath, bool recreateCache);
    void removeFolder(const std::string& dbPath);
    // Both trees from main.dirCache, under the mutex, and the observer restarted.
    void reloadFolderCaches();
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
    // Set by a full scan that failed (the library kept its rows); the browser tells the user.
    std::atomic<bool> updateFailed{false};
    // What made initialize fail (main thread only).
    std::string failure;
    // A start that gave up on something another process holds (a lock it does not let go of): what it was asked,
    // so that the timer tick can try again, without waiting, until that is free. Main thread only.
    struct PendingStart {
        std::string tagDefinitionPath, nksMappingPath, tagsDatabasePath;
        bool profile, scanOnStartup, slowScan;
    };
    std::optional<PendingStart> pendingStart;
    int ticksSinceStartTried = 0;
    bool waitsForAnotherProgram = false;
    // How long the next wait for another process may take: the usual bound until one ran out, then none, so that a
    // host is kept waiting once at most.
    std::chrono::milliseconds waitBound = QV_LockWait::bound();
    // The set-up lock could not be had in time: the file still has to be switched to the shared journal mode.
    bool journalModePending = false;
    // Held while the tags database is attached: no other start replaces it under this instance.
    std::optional<QV_WaitingFileLock> tagsInUse;
    bool notifying = false;
    bool batchOpen = false;
    bool batchChangedRows = false;
    // Taken back when a batch rolls back, so that neither points past the stored rows.
    int64_t batchNextPresetID = 0;
    int64_t batchChangeCounter = 0;
    int64_t nextPresetID = 0;
    std::vector<DatabaseUpdatesDelegate*> delegates;
    QV_Sqlite::CachedStatement insertPresetStatement;
    QV_Sqlite::CachedStatement presetRecordStatement;
    QV_Sqlite::CachedStatement metaDataStatement;
    QV_Sqlite::CachedStatement presetTagsStatement;
    QV_Sqlite::CachedStatement scanValueStatement;  // main thread only
    // What the tick knows of writes to the library's files (main thread only): another instance's scan value
    // arrives as one, and an idle tick that saw none reads nothing.
    std::unique_ptr<Platform::FSEvents::FileChangeWatch> libraryWrites;
    int ticksSinceLibraryWrite = 0;
    // Bumped by writes on the main, scan and install threads.
    std::atomic<int64_t> knownChangeCounter{0};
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
    // The scan value this instance still has to store, -1 when none: while it is unwritten the stored value is our
    // own stale one, never another instance's scan.
    std::atomic<int> unwrittenScanValue{-1};
    // Whether the scan state stored in the library (1 or 2) is one this instance wrote for its own scan or change.
    // Only then may its writes go on meanwhile: another instance's scan walks the files and restores the marks by
    // file name, so a file renamed or a mark set under it would lose its mark - whoever holds the library's lock.
    std::atomic<bool> storedScanIsOurs{false};
    // A full scan that renumbers the rows holds the favourite marks set meanwhile by file identity and writes them
    // when it ends, so that its restore of the marks it saw at its start does not undo them.
    struct HeldMark {
        std::string path;
        std::string name;
        int64_t format;
        int32_t mark;
    };
    std::mutex heldMarksMutex;
    bool holdingMarks = false;
    std::vector<HeldMark> heldMarks;
    // Tests only: called on the scan thread with each folder the full scan's walk enters (watched, not yet
    // listed), and with "" when a walk has ended.
    std::function<void(const std::string& fsFolder)> walkObserverForTesting;
    // Tests only: the full scan's walks have no inotify instance, as where the user's instances are used up.
    bool scanWithoutInotifyForTesting = false;
    // Tests only: called on the scan thread once the full scan has looked at the library's folders, before it walks.
    std::function<void()> scanStartObserverForTesting;
    // The full scan's look at the library's folders as it started, and what its walk found of them.
    ScanFolderMoves scanFolderMoves;
    std::unique_ptr<QV_FilesystemObserver::FSEventObserver> observer;
    // Empty: the platform's event streams. Tests put a fake here before the first Ready.
    Platform::FSEvents::StreamFactory observerStreams;
    // Per database, so that two scans in one process do not share them. Guarded by the scan discipline: only the
    // full scan (holding mutex) or a single-file scan while no full scan runs writes them.
    std::map<std::string, int> droppedTags;
    struct ScanTimes {
        double minimum[3] = {-1.0, 0, 0};  // scan, load, parse; a negative scan minimum restarts the figures
        double maximum[3] = {};
        double sum[3] = {};
        double count = 0;
    } scanTimes;
    // Wakes the throttle wait of a scan that is to stop.
    std::mutex abortSignalMutex;
    std::condition_variable abortSignal;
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
