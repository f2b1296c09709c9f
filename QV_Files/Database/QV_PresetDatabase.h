#pragma once
// The preset library of one preset world: an SQLite file of preset rows and tag assignments, the attached tags
// database with the tag vocabulary, and a lock file that makes one running instance the owner that scans. One
// object per database file is shared by every preset list that shows that world; all operations run on the main
// thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_Files/Searches/QV_FavouritesFileInfo.h"
#include "QV_Files/Database/QV_PresetDatabaseDelegate.h"
#include "QV_Files/Database/QV_PresetFileRename.h"
#include "QV_Files/Folders/QV_PresetFolderNode.h"
#include "QV_Files/Database/QV_PresetMetaData.h"
#include "QV_Files/Database/QV_PresetRecord.h"

namespace QV_Sqlite {
class Database;
}
namespace QV_Tags {
class Description;
}

namespace QV_Presets {

class SavedSearches;
class SearchHistory;

using PresetRecordList = std::vector<std::unique_ptr<PresetRecord>>;
using PresetRecordComparator =
    std::function<bool(std::unique_ptr<PresetRecord> const&, std::unique_ptr<PresetRecord> const&)>;
// (id, found)
using OptionalPresetID = std::pair<int64_t, bool>;

class Database {
public:
    enum State {
        Uninitialized = 0,
        Initializing = 1,
        Scanning = 2,  // presets readable
        Parsing = 3,   // presets readable
        ForeignScan = 4,
        Rebuilding = 5,
        Ready = 6,  // presets readable; the only state in which the library may be changed
    };

    // Opens (or creates) the file and sets up the connection; throws when that fails. The lock is not taken here.
    explicit Database(const std::string& databasePath);
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file name SQLite holds for the main schema ("" in memory).
    std::string getDatabaseFilePath() const;
    // Prepares the schema, attaches the tags database and takes the lock when it can. True when this instance owns
    // the library; a repeated call only reloads the search lists and returns false. The tags database is built
    // from the definition text at tagsDatabasePath, or beside the definition text (its name with "db" appended)
    // when that is empty. A failure is thrown, and kept as the reason the library cannot be used. A start that
    // cannot have what another program holds within the bound returns false and waits for it (the state stays
    // Uninitialized; see waitsForAnotherProgram); a call meanwhile tries again without waiting.
    bool initialize(const std::string& tagDefinitionPath, const std::string& nksMappingPath, bool profile,
                    bool scanOnStartup, bool slowScan, const std::string& tagsDatabasePath = {});
    int getState() const;
    // Why the library could not be set up; empty while nothing failed. Such a library never becomes readable, but
    // for one that waits for another program.
    std::string getFailure() const;
    // Whether the library waits for another program that holds what its start needs (a lock file it does not let go
    // of): the timer tick tries the start again, and the library opens by itself once that is free.
    bool waitsForAnotherProgram() const;
    // True when the lock is held or could be taken now.
    bool ensureLock();
    bool hasUpdateFailed() const;
    void clearUpdateFailed();

    // Listeners. A new one hears the last announced state at once.
    void addDelegate(DatabaseUpdatesDelegate* delegate);
    // An unknown delegate is ignored. The last removal stops a running scan.
    void removeDelegate(DatabaseUpdatesDelegate* delegate);
    // While the state is being announced these three reach only the source.
    void notifyDatabaseChanged(DatabaseUpdatesDelegate* source);
    void notifyPresetListChanged(DatabaseUpdatesDelegate* source);
    void notifyInstallFinished(DatabaseUpdatesDelegate* source);
    void notifyPresetFoldersChanged(bool value);
    void notifyPresetTagChanged();
    void notifyPresetMetaDataChanged(QV_PresetMetaDataType field);
    void notifySearchListChanged();
    void notifySearchItemChanged();
    // Safe against listeners that remove themselves while they handle it.
    void notifyDatabaseClosing();
    void reloadSearchLists();

    QV_Sqlite::Database& getSqliteDatabase();
    QV_Tags::Description& getTagDescription();
    std::shared_ptr<SavedSearches>& getSavedSearches();
    std::shared_ptr<SearchHistory>& getSearchHistory();

    // The full scan. startScan needs the state Ready (or Initializing) and no scan pending in the file; keep 0
    // rebuilds every row, 1 only adds files that have none. False when no scan was started.
    bool startScan(bool stats, bool throttle, int keep);
    // Repeats a scan that was stopped before it ended; whether one was pending.
    bool startScanIfDone(bool stats, bool throttle);
    bool isScanIdle();
    float getScanProgress() const;

    // Files written by a sound-set install. rescanPresets may run on the install thread; the callback hears
    // (last index, index) per handled file.
    void beginExternalChange();
    void endExternalChange();
    void rescanPresets(const std::vector<std::string>& changed, const std::vector<std::string>& added,
                       const std::function<void(int lastIndex, int index)>& callback);
    // True once after another instance (or the scan) changed the library; the folder caches are then reloaded.
    bool getChangeCounter();

    // Root folders: (database path, file-system path) pairs in registration order.
    void addRootFolder(const std::string& dbPath, const std::string& fsPath);
    // "" when no root folder holds the path.
    std::string toDBPath(const std::string& fsPath) const;
    // Walks the roots again into the folder caches; refused (false) while a batch of file events is delivered.
    bool recreateFolderCache();
    bool refreshFolderCache();
    void renameFolderPath(const std::string& oldDbPath, const std::string& newDbPath, bool recreateCache);
    // The rows, tags and cached folders at and below the folder, in one transaction.
    void removeFolder(const std::string& dbPath);
    bool hasFolderCache() const;
    FolderNode& getFolderCache();
    bool hasScanFolderCache() const;
    FolderNode& getScanFolderCache();

    // Preset rows and tags. The writes refuse (log line, failure value) unless the state is Ready: the scan
    // thread shares the connection and may have its own transaction open.
    OptionalPresetID addPreset(const std::string& fsPath, int64_t presetID, bool reuseID);
    // Many writes as one change: one transaction, one announcement at the end. A failed write inside takes back
    // only its own rows; a failed end keeps none of the batch's rows. Whether it began; whether it was stored.
    bool beginBatch();
    bool endBatch();
    OptionalPresetID replacePreset(int64_t presetID, const std::string& fsPath, bool keepMarks);
    bool removePreset(int64_t presetID, bool keepMarks);
    void addPresetsInFolder(const std::string& fsPath);
    std::vector<int64_t> findPresetIDs(const std::string& name, const std::string& extension);
    OptionalPresetID findPresetID(const std::string& name, const std::string& extension, const std::string& dbPath);
    OptionalPresetID findPresetIDByPath(const std::string& fsPath);
    // The statement texts are builder output of this program, never outside text.
    PresetRecordList getPresetsInFolder(const std::string& sql, const PresetRecordComparator& comparator);
    PresetRecordList getPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters,
                                            const PresetRecordComparator& comparator);
    int32_t countPresetsInFolder(const std::string& sql);
    int32_t countPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters);
    std::string getPresetPath(int64_t presetID);
    std::unique_ptr<PresetRecord> getPresetRecord(int64_t presetID);
    std::unique_ptr<MetaData> getMetaData(int64_t presetID);
    bool updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value);
    bool updateBankName(QV_PresetMetaDataType field, const std::string& oldName, const std::string& newName);
    // Moves a preset's file and renames its row as one change that no other instance's scan can fall between; a
    // rename cut off by a kill is finished when the library next opens. reason tells why a file did not move.
    PresetFileRename renamePresetFile(int64_t presetID, const std::string& fromPath, const std::string& toPath,
                                      const MovePresetFile& move, std::string& reason);
    bool renamePreset(int64_t presetID, const std::string& name);
    void updatePresetPath(int64_t presetID, const std::string& dbPath);
    bool hasTag(int64_t presetID, int64_t tagID);
    bool addTag(int64_t presetID, int64_t tagID);
    bool removeTag(int64_t presetID, int64_t tagID);
    bool removeTagsInRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID);
    void removeTagFromAll(const std::optional<std::vector<int>>& marks);
    int64_t countCategoryTags(int64_t presetID);
    std::vector<std::string> selectStrings(const std::string& sql);
    void incrementChangeCounter();

    // Favourite marks (-1 clears) and favourites files; failures are logged or reported in the result.
    bool setFavourite(int64_t presetID, int32_t mark);
    void copyFavourite(int64_t sourceID, int64_t targetID);
    // Without a mark every favourite mark is exported, junk only when it is the mark asked for. False when no file
    // was written (the reason is logged).
    bool writeFavouritesFile(const std::string& path, const std::string& manufacturer, const std::string& mainProduct,
                             const std::string& subProduct, std::optional<int> mark);
    FavouritesImportResult readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                              const std::string& mainProduct, const std::string& subProduct,
                                              std::optional<int> sourceMark, std::optional<int> targetMark);
    bool containsFolder(const std::string& fsPath);

    class Impl;
    Impl& getImpl() { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace QV_Presets
