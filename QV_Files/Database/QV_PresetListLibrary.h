/*
 * Declares the adapter between a preset list and the shared database, together with the function
 * that reshapes folder trees into directory lists. The adapter holds no preset data of its own:
 * calls travel straight to the database, and only the two directory lists are stored here, as the
 * backing for returned references. Several adapters may point to one database, so a write through
 * one is seen by the others, while each keeps its own converted lists.
 */
#pragma once
// The preset library as a preset list sees it: the list's narrow interface answered by one shared preset
// database. Each list has its own; the database behind it is shared by every list of the same world. Main thread
// only.
#include <memory>

#include "QV_Files/Folders/QV_PresetFolderNode.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"

namespace QV_Presets {

class PresetListLibrary : public PresetListDatabase {
public:
    // The database must not be null, since the methods call it unchecked. The constructor is
    // explicit, so that a shared pointer does not silently turn into a library.
    explicit PresetListLibrary(std::shared_ptr<Database> database);

    // A plain pointer without a share in the ownership; code that needs the database beyond the
    // life of this object takes getSharedDatabase instead.
    Database* asDatabase() override { return database.get(); }
    // Returns a reference to the member. Copying it adds a share; keeping only the reference ties
    // the caller to the life of this object.
    const std::shared_ptr<Database>& getSharedDatabase() const { return database; }
    int getState() const override;

    // The registration lives in the database and destroying this object does not undo it, so a
    // delegate must be removed by removeDelegate before it is destroyed.
    void addDelegate(DatabaseUpdatesDelegate* delegate) override;
    void removeDelegate(DatabaseUpdatesDelegate* delegate) override;
    void notifyDatabaseChanged(DatabaseUpdatesDelegate* source) override;
    void notifyPresetListChanged(DatabaseUpdatesDelegate* source) override;
    void notifyInstallFinished(DatabaseUpdatesDelegate* source) override;
    void notifyPresetFoldersChanged(bool rebuild) override;

    // The database keeps folder trees; the list reads them as directory lists, made anew on each question.
    bool hasScannedDirectories() const override;
    // The reference stays valid for the life of this object, but the entries behind it are
    // replaced on the next call. Each call converts the whole tree, so a loop does better to keep
    // the reference than to ask again.
    const std::vector<DirectoryEntry>& getScannedDirectories() const override;
    bool hasDirectoryCache() const override;
    // The same rule as for the scanned directories, with a list of its own.
    const std::vector<DirectoryEntry>& getDirectoryCache() const override;

    int getTagGroupCount() override;
    // Preset reads from here on give an empty or zero result when the database throws, so
    // emptiness is no proof that nothing is stored.
    int32_t countPresetsInFolder(const std::string& sql) override;
    std::vector<std::string> selectStrings(const std::string& sql) override;
    Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) override;

    QV_Tags::Description* getTagDescription() override;
    std::optional<int64_t> findPresetIDByPath(const std::string& fsPath) override;
    std::unique_ptr<PresetRecord> getPresetRecord(int64_t presetID) override;
    std::unique_ptr<MetaData> getMetaData(int64_t presetID) override;
    int32_t countPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters) override;
    Records getPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters,
                                   const RecordOrder& order) override;
    // Changes do not share the fallback of the reads: false is the database's own answer, and an
    // exception passes through.
    bool updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value) override;
    bool updateBankName(QV_PresetMetaDataType field, const std::string& oldValue,
                        const std::string& newValue) override;
    bool hasTag(int64_t presetID, int64_t tagID) override;
    int64_t countCategoryTags(int64_t presetID) override;
    bool addTag(int64_t presetID, int64_t tagID) override;
    bool removeTag(int64_t presetID, int64_t tagID) override;
    bool removeTagsInRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID) override;
    void removeTagFromAll(const std::optional<std::vector<int>>& marks) override;
    FavouritesImportResult readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                              const std::string& mainProduct, const std::string& subProduct,
                                              std::optional<int> fromMark, std::optional<int> toMark) override;
    bool writeFavouritesFile(const std::string& path, const std::string& manufacturer, const std::string& mainProduct,
                             const std::string& subProduct, std::optional<int> mark) override;
    bool setFavourite(int64_t presetID, int32_t mark) override;
    void notifyPresetTagChanged() override;
    void notifyPresetMetaDataChanged(QV_PresetMetaDataType field) override;

    // No value stands for "not found" and for a failed read alike.
    std::optional<int64_t> findPresetID(const std::string& name, const std::string& extension,
                                         const std::string& dbPath) override;
    std::vector<int64_t> findPresetIDsByName(const std::string& name, const std::string& extension) override;
    std::string toDBPath(const std::string& fsPath) override;
    std::string getPresetPath(int64_t presetID) override;

    // No value when the database reports failure; exceptions are not caught here.
    std::optional<int64_t> addPreset(const std::string& fsPath, int64_t presetID, bool reuseID) override;
    std::optional<int64_t> replacePreset(int64_t presetID, const std::string& fsPath, bool keepMarks) override;
    PresetFileRename renamePresetFile(int64_t presetID, const std::string& fromPath, const std::string& toPath,
                                      const MovePresetFile& move, std::string& reason) override;
    bool renamePreset(int64_t presetID, const std::string& name) override;
    void renameFolderPath(const std::string& oldDBPath, const std::string& newDBPath, bool rebuild) override;
    bool removePreset(int64_t presetID, bool keepMarks) override;
    void removeFolder(const std::string& dbPath) override;
    // The row of the file of that name and extension in the folder.
    std::optional<int64_t> duplicatePreset(const std::string& fsFolder, const std::string& name,
                                           const std::string& extension) override;
    void copyFavourite(int64_t sourceID, int64_t targetID) override;
    // This and the following overrides replace defaults of the interface that do nothing or always
    // succeed. Without the override of endBatch, for example, a batch the database could not
    // finish would be reported as finished.
    bool beginBatch() override;
    bool endBatch() override;
    bool hasFolder(const std::string& fsPath) override;
    void addFolderPresets(const std::string& fsPath) override;
    void updatePresetPath(int64_t presetID, const std::string& dbPath) override;
    void recreateFolderCache() override;
    void refreshFolderCache() override;

    // Overrides the defaults meant for a library without a scan; dropping one would still compile,
    // but the list would then see a library that is always idle and never changed.
    bool acquireLock() override;
    bool startScan(bool profile, bool slow, int keep) override;
    bool startScanIfDone(bool profile, bool slow) override;
    bool isScanIdle() override;
    bool getChangeCounter() override;
    void reloadSearchLists() override;

private:
    // Set once by the constructor; the shared ownership lets the database outlive any single list.
    std::shared_ptr<Database> database;
    // Mutable because the const getter refills it on every call. That makes the getter a writer,
    // so even two const calls must not run at the same time.
    mutable std::vector<DirectoryEntry> scannedDirectories;
    mutable std::vector<DirectoryEntry> directoryCache;
};

// A folder tree of the database as a directory list: one entry per root folder, named by its database path (the
// lists find their domain folders by that name), with the real directories below it by file-system path.
std::vector<DirectoryEntry> directoryListFromFolderTree(const FolderNode& tree);

}  // namespace QV_Presets
