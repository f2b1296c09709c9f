// Single preset files read into the rows (added, replaced or found by a file event), the rescan of the files an
// install wrote, the marking of such an external change, and the change-counter check that notices writes of
// other instances.
#include <boost/filesystem.hpp>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetParseDelegate.h"
#include "QV_Files/Sqlite/QV_SqliteExceptions.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

namespace bfs = boost::filesystem;

// Meant for statements that yield no row: a first step that returns SQLITE_ROW instead of
// SQLITE_DONE goes to throwError like a real failure.
void executeBound(QV_Sqlite::Database& connection, const char* sql, int64_t value) {
    QV_Sqlite::Statement statement(connection, sql);
    sqlite3_bind_int64(statement.handle(), 1, value);
    const int result = sqlite3_step(statement.handle());
    if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
}

}  // namespace

// The bool of the result says whether the id may be used. A file that is no preset and one whose
// reading threw both give {0, false}, while a refused insert gives {-1, false}. Standard
// exceptions end here, so a caller looping over files carries on with the next one.
OptionalPresetID Database::Impl::scanSinglePresetFile(const std::string& fsPath, const std::string& dbRoot,
                                                      const std::string& fsRoot, int64_t presetID, bool reuseID,
                                                      bool queryMaxID) {
    try {
        const std::optional<ScannedPreset> preset = checkPresetFile(fsPath, dbRoot, fsRoot);
        if (!preset) return {0, false};
        // Only format 1 has a meta block that is read for author, description, usage, bank and
        // tags; the other formats get a row without them.
        const int64_t id = preset->format == 1
                               ? addNativePresetFile(fsPath, preset->dbPath, presetID, reuseID, queryMaxID)
                               : addOtherPresetFile(fsPath, preset->dbPath, preset->format, presetID, reuseID,
                                                    queryMaxID);
        // A row that could not be stored is no preset the caller may use.
        if (id == -1) return {-1, false};
        return {id, true};
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: scan single preset file '{}' - {}", fsPath, e.what());
        return {0, false};
    }
}

// The modification time is taken before the meta block is read. If the file is written between the
// two, the row can hold an older time than the file, never a newer one than the text it was filled
// from.
int64_t Database::Impl::addNativePresetFile(const std::string& fsPath, const std::string& dbFolder,
                                            int64_t presetID, bool reuseID, bool queryMaxID) {
    ScannedPreset preset;
    preset.format = 1;
    preset.fsPath = fsPath;
    preset.dbPath = dbFolder;
    preset.modified = int64_t(bfs::last_write_time(fsPath));
    parseMetaBlock(*this, preset, readMetaBlockText(fsPath));
    const int64_t id = insertPreset(bfs::path(fsPath).stem().string(), 1, dbFolder, preset.modified, preset.author,
                                    preset.description, preset.usage, preset.bank, presetID, reuseID, queryMaxID);
    // The tag rows refer to the preset by id, so they can only follow once insertPreset has
    // settled that id.
    if (id != -1) tagsNoCheck(id, preset.tags);
    return id;
}

int64_t Database::Impl::addOtherPresetFile(const std::string& fsPath, const std::string& dbFolder, int format,
                                           int64_t presetID, bool reuseID, bool queryMaxID) {
    return insertPreset(bfs::path(fsPath).stem().string(), format, dbFolder, int64_t(bfs::last_write_time(fsPath)),
                        "", "", "", "", presetID, reuseID, queryMaxID);
}

// With reuseID the row takes presetID as given and the counter is left alone. Otherwise it takes
// nextPresetID, which queryMaxID first sets from the table: with 41 as the highest id, the row
// gets 42 and the counter then stands at 43. Without queryMaxID the counter must already be right.
int64_t Database::Impl::insertPreset(const std::string& name, int format, const std::string& dbFolder,
                                     int64_t modified, const std::string& author, const std::string& description,
                                     const std::string& usage, const std::string& bank, int64_t presetID,
                                     bool reuseID, bool queryMaxID) {
    if (!reuseID && queryMaxID)
        nextPresetID = QV_Sqlite::queryInteger(connection, "SELECT MAX(presetID) FROM main.presets;") + 1;
    const int64_t id = reuseID ? presetID : nextPresetID;
    insertPresetStatement.prepare()
        .bind(id)
        .bind(name)
        .bind(int64_t(format))
        .bind(dbFolder)
        .bind(modified)
        .bind(author)
        .bind(description)
        .bind(usage)
        .bind(bank);
    // The result is kept in a local so that the statement is cleared on failure as well as on
    // success before the outcome is judged.
    const int result = sqlite3_step(insertPresetStatement.handle());
    // Prepared anew each time, so that no statement stays open on the connection between scans.
    insertPresetStatement.clear();
    if (result != SQLITE_DONE) {
        QV_STD::printMessage("preset %s @ %s format: %d could not be saved with error code: %d\n", name.c_str(),
                             dbFolder.c_str(), format, result);
        return -1;
    }
    // Advanced only after the row is stored, so a failed insert uses up no number.
    if (!reuseID) ++nextPresetID;
    return id;
}

// Adds the pairs without looking for ones already there. It stops at the first tag that fails and
// leaves the earlier ones in place for the surrounding transaction, if there is one, to keep or
// undo. An empty list succeeds.
bool Database::Impl::tagsNoCheck(int64_t presetID, const std::vector<int64_t>& tags) {
    try {
        QV_Sqlite::Statement insert(connection, "INSERT INTO main.tagMap(presetID,tagID) VALUES(?,?);");
        sqlite3_stmt* statement = insert.handle();
        for (int64_t tag : tags) {
            sqlite3_bind_int64(statement, 1, presetID);
            sqlite3_bind_int64(statement, 2, tag);
            const int result = sqlite3_step(statement);
            // SQLite refuses new bindings on a statement that has been stepped until it is reset,
            // so this comes before the next tag.
            sqlite3_reset(statement);
            if (result != SQLITE_DONE) return false;
        }
        return true;
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("Database::Impl::tagsNoCheck - sqlite error:%s\n", e.what());
        return false;
    }
}

// Looks the root up by file-system path, and the first match in the order of rootFolders wins. The
// true passed for queryMaxID has an effect only when reuseID is false.
OptionalPresetID Database::Impl::scanPresetFileByPath(const std::string& fsPath, int64_t presetID, bool reuseID) {
    std::string dbRoot, fsRoot;
    for (const auto& [rootDbPath, rootFsPath] : rootFolders) {
        if (isPathAtOrBelow(fsPath, rootFsPath)) {
            dbRoot = rootDbPath;
            fsRoot = rootFsPath;
            break;
        }
    }
    return scanSinglePresetFile(fsPath, dbRoot, fsRoot, presetID, reuseID, true);
}

OptionalPresetID Database::Impl::scanNewPresetFile(const std::string& fsFolder, const std::string& name,
                                                   const std::string& extension) {
    // macOS keeps file attributes in companion files with this prefix on volumes that cannot hold
    // them; they bear a preset's extension but no preset.
    if (name.compare(0, 2, "._") == 0) return {0, false};
    const std::string path = (bfs::path(fsFolder) / (name + extension)).string();
    const std::string dbFolder = toDBPath(fsFolder);
    // The 0 is not used as an id: with reuseID false, insertPreset gives out the next free number.
    return scanSinglePresetFile(path, findRootByDbPath(dbFolder), findRootFsPath(dbFolder), 0, false, true);
}

// A path under none of the roots is returned as it came and so serves as its own root.
std::string Database::Impl::findRootByDbPath(const std::string& dbPath) const {
    for (const auto& root : rootFolders)
        if (isPathAtOrBelow(dbPath, root.first)) return root.first;
    return dbPath;
}

// Goes through the roots in the same order as findRootByDbPath, so for one path both answers come
// from the same entry.
std::string Database::Impl::findRootFsPath(const std::string& dbPath) const {
    for (const auto& root : rootFolders)
        if (isPathAtOrBelow(dbPath, root.first)) return root.second;
    return dbPath;
}

// The mutex is held throughout, callbacks included, so the callback must not call anything that
// locks it again. All rows change in one transaction.
void Database::Impl::rescanPresets(const std::vector<std::string>& changed, const std::vector<std::string>& added,
                                   const std::function<void(int lastIndex, int index)>& callback) {
    std::lock_guard<std::mutex> lock(mutex);
    try {
        // Begun in a try block of its own because a failure here leaves nothing to roll back.
        QV_Sqlite::beginTransaction(connection);
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("could not rescan presets, error: %s\n", e.what());
        return;
    }
    try {
        // Two changed and three added files give 4, matching indices 0 to 4. With both lists empty
        // it is -1 and the callback is not called. A changed path without a row takes no index.
        const int last = int(changed.size() + added.size()) - 1;
        int index = 0;
        for (const std::string& path : changed) {
            const OptionalPresetID found = findPresetIDByPath(path);
            if (!found.second) continue;
            // The marks stay under the id the file keeps.
            executeBound(connection, "DELETE FROM main.tagMap WHERE presetID=? AND tagID >= 10000;", found.first);
            // The old row must go first, since the scan below inserts under the same id rather
            // than updating. A file no longer recognised as a preset thus loses its row.
            executeBound(connection, "DELETE FROM main.presets WHERE presetID=?;", found.first);
            scanPresetFileByPath(path, found.first, true);
            callback(last, index++);
        }
        for (const std::string& path : added) {
            const bfs::path file(path);
            // "/a/b/Pad.x.ext" is split into "/a/b", "Pad.x" and ".ext"; the extension keeps its
            // dot, so scanNewPresetFile can join the parts unchanged.
            scanNewPresetFile(file.parent_path().string(), file.stem().string(), file.extension().string());
            callback(last, index++);
        }
        QV_Sqlite::endTransaction(connection);
    } catch (const std::runtime_error& e) {
        QV_Sqlite::rollbackTransaction(connection);
        QV_STD::printMessage("could not rescan presets, error: %s\n", e.what());
    } catch (...) {
        // Other exceptions, such as one from the callback, also undo the rows but are passed on to
        // the caller.
        QV_Sqlite::rollbackTransaction(connection);
        throw;
    }
}

// Needs a matching endExternalChange, which sets the state back to Ready. The stored value and the
// state are both set before the broadcast, so whoever reacts to it finds them in agreement.
void Database::Impl::beginExternalChange() {
    writeScanValue(2);
    state = Scanning;
    broadcastState();
}

void Database::Impl::endExternalChange() {
    writeScanValue(0);
    state = Ready;
    broadcastState();
}

// Reports each difference once: with 7 known and 9 read, it remembers 9 and returns true, and the
// next step returns false if 9 still stands. Several writes between two steps count as one change.
bool Database::Impl::checkChangeCounter() {
    // Runs on every list's timer step: a failure is logged and the next step asks again.
    try {
        const int64_t counter = QV_Sqlite::queryInteger(connection, "SELECT dbcc FROM main.globals;");
        if (counter == knownChangeCounter) return false;
        knownChangeCounter = counter;
        // While an event batch is open the folder caches are left as they are, but the caller
        // still learns of the change.
        if (!eventBatchOpen) reloadFolderCaches();
        return true;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: could not check the preset library for changes - {}", e.what());
        return false;
    }
}

}  // namespace QV_Presets
