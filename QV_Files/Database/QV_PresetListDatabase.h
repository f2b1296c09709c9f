#pragma once
// What a preset list needs of its preset library: its state, its listeners and the notifications it sends them,
// its directory lists, its tag vocabulary, the presets of one folder, and the meta data and tags of presets. The
// library implements it; tests use a fake. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/Searches/QV_FavouritesFileInfo.h"
#include "QV_Files/Database/QV_PresetDatabaseDelegate.h"
#include "QV_Files/Database/QV_PresetFileRename.h"
#include "QV_Files/Folders/QV_PresetDirectoryEntry.h"
#include "QV_Files/Database/QV_PresetMetaData.h"
#include "QV_Files/Database/QV_PresetRecord.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"

namespace QV_Tags {
class Description;
}

namespace QV_Presets {

class PresetListDatabase {
public:
    using Records = std::vector<std::unique_ptr<PresetRecord>>;
    using RecordOrder = std::function<bool(const std::unique_ptr<PresetRecord>&, const std::unique_ptr<PresetRecord>&)>;

    // States in which presets can be read.
    static bool isReadable(int state) { return state == 2 || state == 3 || state == 6; }

    virtual ~PresetListDatabase() = default;

    // The library object the delegates are told about (null when the library is not one).
    virtual Database* asDatabase() = 0;
    virtual int getState() const = 0;

    // Registering delivers the current state to the new delegate at once.
    virtual void addDelegate(DatabaseUpdatesDelegate* delegate) = 0;
    virtual void removeDelegate(DatabaseUpdatesDelegate* delegate) = 0;
    virtual void notifyDatabaseChanged(DatabaseUpdatesDelegate* source) = 0;
    virtual void notifyPresetListChanged(DatabaseUpdatesDelegate* source) = 0;
    virtual void notifyInstallFinished(DatabaseUpdatesDelegate* source) = 0;
    virtual void notifyPresetFoldersChanged(bool rebuild) = 0;

    virtual bool hasScannedDirectories() const = 0;
    virtual const std::vector<DirectoryEntry>& getScannedDirectories() const = 0;
    virtual bool hasDirectoryCache() const = 0;
    virtual const std::vector<DirectoryEntry>& getDirectoryCache() const = 0;

    // How many groups the tag vocabulary has.
    virtual int getTagGroupCount() = 0;

    virtual int32_t countPresetsInFolder(const std::string& sql) = 0;
    // The first column of every row as text, in row order; a failing statement is logged and ends the reading
    // with the rows read so far.
    virtual std::vector<std::string> selectStrings(const std::string& sql) = 0;
    virtual Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) = 0;

    // Meta data and tags of single presets. Writes happen only in the ready state (6).
    virtual QV_Tags::Description* getTagDescription() = 0;
    virtual std::optional<int64_t> findPresetIDByPath(const std::string& fsPath) = 0;
    virtual std::unique_ptr<PresetRecord> getPresetRecord(int64_t presetID) = 0;
    virtual std::unique_ptr<MetaData> getMetaData(int64_t presetID) = 0;
    // The statement's "?" placeholders take the parameters, in order.
    virtual int32_t countPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters) = 0;
    virtual Records getPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters,
                                           const RecordOrder& order) = 0;
    // False when the row could not be changed.
    virtual bool updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value) = 0;
    // Every row of the library whose field holds the old value.
    virtual bool updateBankName(QV_PresetMetaDataType field, const std::string& oldValue,
                                const std::string& newValue) = 0;
    virtual bool hasTag(int64_t presetID, int64_t tagID) = 0;
    // How many category tags (ids from 10000 on) the preset holds.
    virtual int64_t countCategoryTags(int64_t presetID) = 0;
    // False when refused: a sub-group's tag while the preset holds 10 category tags. A tag already held is success.
    virtual bool addTag(int64_t presetID, int64_t tagID) = 0;
    virtual bool removeTag(int64_t presetID, int64_t tagID) = 0;
    virtual bool removeTagsInRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID) = 0;
    // The given favourite marks (all of them without a list) from every preset.
    virtual void removeTagFromAll(const std::optional<std::vector<int>>& marks) = 0;
    virtual FavouritesImportResult readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                                      const std::string& mainProduct, const std::string& subProduct,
                                                      std::optional<int> fromMark, std::optional<int> toMark) = 0;
    // The presets holding the mark (every favourite mark without one) into a favourites file stamped with the
    // plug-in's names; false when no file was written.
    virtual bool writeFavouritesFile(const std::string& path, const std::string& manufacturer,
                                     const std::string& mainProduct, const std::string& subProduct,
                                     std::optional<int> mark) = 0;
    // A favourite mark (-1 removes it); false when it could not be stored.
    virtual bool setFavourite(int64_t presetID, int32_t mark) = 0;
    virtual void notifyPresetTagChanged() = 0;
    virtual void notifyPresetMetaDataChanged(QV_PresetMetaDataType field) = 0;

    // Finding presets for the loading road: by name, format and folder; every id of a name and format (by file: above).
    virtual std::optional<int64_t> findPresetID(const std::string& name, const std::string& extension,
                                                 const std::string& dbPath) = 0;
    virtual std::vector<int64_t> findPresetIDsByName(const std::string& name, const std::string& extension) = 0;
    // The database path of a directory; the database path of a preset's folder.
    virtual std::string toDBPath(const std::string& fsPath) = 0;
    virtual std::string getPresetPath(int64_t presetID) = 0;

    // The save road: a new row for a written file (a given id is kept when reuseID is set), or the row of an
    // existing preset read again from its file. Answer the row's id; none on failure.
    virtual std::optional<int64_t> addPreset(const std::string& fsPath, int64_t presetID, bool reuseID) = 0;
    virtual std::optional<int64_t> replacePreset(int64_t presetID, const std::string& fsPath, bool keepMarks) = 0;
    // File operations of the browser: the file system changes first, then these keep the rows in step. A preset's
    // rename moves its file inside the library's change, so that neither a kill nor another instance's scan can
    // part the file from its row and marks.
    virtual PresetFileRename renamePresetFile(int64_t presetID, const std::string& fromPath, const std::string& toPath,
                                              const MovePresetFile& move, std::string& reason) = 0;
    virtual bool renamePreset(int64_t presetID, const std::string& name) = 0;
    // Moves the rows of a folder and its subfolders; with rebuild the folder cache is made anew.
    virtual void renameFolderPath(const std::string& oldDBPath, const std::string& newDBPath, bool rebuild) = 0;
    virtual bool removePreset(int64_t presetID, bool keepMarks) = 0;
    virtual void removeFolder(const std::string& dbPath) = 0;
    // The new row's id, none when it could not be added.
    virtual std::optional<int64_t> duplicatePreset(const std::string& fsFolder, const std::string& name,
                                                   const std::string& extension) = 0;
    virtual void copyFavourite(int64_t sourceID, int64_t targetID) = 0;
    // Many rows and marks as one change of the library (one transaction, one announcement): a failed row inside
    // still fails alone; when endBatch fails, none of the batch's rows stayed. A library without batches writes
    // every row on its own: its batch always begins and always ends well.
    virtual bool beginBatch() { return true; }
    virtual bool endBatch() { return true; }
    // Pasting and moving: whether the folder tree holds a directory, rows for every preset file below a directory,
    // a preset's database folder. A library without folders of its own knows none and changes nothing.
    virtual bool hasFolder(const std::string& fsPath) {
        (void)fsPath;
        return false;
    }
    virtual void addFolderPresets(const std::string& fsPath) { (void)fsPath; }
    virtual void updatePresetPath(int64_t presetID, const std::string& dbPath) { (void)presetID, (void)dbPath; }
    virtual void recreateFolderCache() = 0;
    virtual void refreshFolderCache() = 0;

    // Keeping the list fresh. The defaults suit a library without a scan of its own: it is always idle, never
    // changed by another instance, and owned by this one.
    virtual bool acquireLock() { return true; }
    // Whether a scan was started.
    virtual bool startScan(bool profile, bool slow, int keep) {
        (void)profile, (void)slow, (void)keep;
        return false;
    }
    // Repeats a scan that was stopped before it ended; whether one was started.
    virtual bool startScanIfDone(bool profile, bool slow) {
        (void)profile, (void)slow;
        return false;
    }
    virtual bool isScanIdle() { return true; }
    // True once after another instance (or the scan) changed the library.
    virtual bool getChangeCounter() { return false; }
    virtual void reloadSearchLists() {}
};

// The order of the browser's preset lists: by name, as the user's language sorts names.
inline bool byLocalizedName(const std::unique_ptr<PresetRecord>& a, const std::unique_ptr<PresetRecord>& b) {
    return compareNamesLocalized(a->name, b->name) < 0;
}

}  // namespace QV_Presets
