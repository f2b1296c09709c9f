// Row operations of the preset database: preset records and meta data, look-ups by name and path, single presets
// added and removed, field and bank updates, the tag map, and the change counter that tells other instances that
// the library changed.
#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <initializer_list>
#include <string_view>
#include <thread>
#include <utility>

#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Database/QV_PresetRecordOrder.h"
#include "QV_Files/Formats/QV_PresetFormats.h"
#include "QV_Files/Sqlite/QV_PresetListRows.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

namespace bfs = boost::filesystem;

// A preset carries at most this many tags from the sub-groups of "Categories".
constexpr size_t kMaxCategoryTags = 10;
// The delay follows every failed attempt, the last one too, so a call that never gets through
// sleeps about 10 x 10 = 100 ms on the calling thread.
constexpr int kChangeCounterAttempts = 10;
constexpr auto kChangeCounterRetryDelay = std::chrono::milliseconds(10);

using QV_Sqlite::columnInt64;
using QV_Sqlite::Query;

// name, path and format from a row of presetID, name, path, format, tagID; the id and the mark as given.
std::unique_ptr<PresetRecord> readRecord(sqlite3_stmt* statement, const Database::Impl& impl, int64_t presetID,
                                         int64_t mark) {
    auto record = std::make_unique<PresetRecord>();
    record->id = presetID;
    record->name = QV_Sqlite::columnText(statement, 1);
    record->dbPath = QV_Sqlite::columnText(statement, 2);
    record->extension = getFormatExtension(int(columnInt64(statement, 3, 0)));
    // The mark is a tagID from the tag map: 0 is junk, 1 and up are favourites, and the whole-row
    // overload below passes -1 where the column is NULL, so "no mark" stays apart from junk.
    record->favourite = int32_t(mark);
    record->fsPath = impl.toFSPath(record->dbPath);
    return record;
}

// A whole row of presetID, name, path, format, tagID.
std::unique_ptr<PresetRecord> readRecord(sqlite3_stmt* statement, const Database::Impl& impl) {
    return readRecord(statement, impl, columnInt64(statement, 0, 0), columnInt64(statement, 4, -1));
}

// A text column as columnText reads it, without its own copy.
std::string_view columnView(sqlite3_stmt* statement, int column) {
    // The text must be asked for before the byte count: sqlite3_column_text may convert the value
    // to UTF-8, and sqlite3_column_bytes then gives the length of that form. The view points into
    // SQLite's own buffer and ends with the next step or reset of the statement.
    const auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(statement, column))) : std::string_view();
}

// A list's rows in the browser's order by name, kept back to back until that order is found: the sort then reads no
// record, and the records are made in their order, so that they lie in the heap as a plain list's do, which frees
// them in the order they were made.
class RowsByName {
public:
    // presetID, name, path, format from a list row; the id and the mark as read.
    void add(sqlite3_stmt* row, int64_t presetID, int64_t mark) {
        // Both views die when the statement steps on, so the characters are copied into texts_
        // before this call returns.
        const std::string_view name = columnView(row, 1), path = columnView(row, 2);
        keys_.add(name);
        // A NULL format reads as 0, as columnInt64 would give it, without asking the column's type first.
        rows_.push_back({presetID, texts_.size(), uint32_t(name.size()), uint32_t(path.size()), int32_t(mark),
                         int32_t(sqlite3_column_int64(row, 3))});
        // Has to follow the push above, which took texts_.size() as the start of this name. Into
        // an empty texts_, name "Pad" and path "/Lib" give at 0 and lengths 3 and 4, and the next
        // row starts at 7.
        texts_.append(name).append(path);
    }

    // Asks keys_ for the order as row indexes and makes the records in that order. An empty answer
    // means that there are no rows or that the keys gave no order; then the records are made in
    // row order and sorted by byLocalizedName.
    PresetRecordList records(const Database::Impl& impl) {
        const std::vector<uint32_t> from = keys_.order([this](uint32_t i) { return nameOf(rows_[i]); });
        PresetRecordList records;
        records.reserve(rows_.size());
        if (from.empty()) {
            for (const Row& row : rows_) records.push_back(recordOf(row, impl));
            std::sort(records.begin(), records.end(), byLocalizedName);
        } else {
            for (const uint32_t i : from) records.push_back(recordOf(rows_[i], impl));
        }
        return records;
    }

private:
    // Holds an offset and lengths instead of views, because texts_ moves its characters whenever
    // it grows.
    struct Row {
        int64_t id;
        size_t at;  // where the name begins in texts_, the path just after it
        uint32_t nameLength, pathLength;
        int32_t mark, format;
    };

    // The view holds until texts_ next changes, so it is for use once all rows have been added.
    std::string_view nameOf(const Row& row) const { return std::string_view(texts_).substr(row.at, row.nameLength); }

    // Fills the same fields as readRecord, but from the kept row, since the statement has long
    // moved on by now.
    std::unique_ptr<PresetRecord> recordOf(const Row& row, const Database::Impl& impl) const {
        auto record = std::make_unique<PresetRecord>();
        record->id = row.id;
        record->name = nameOf(row);
        record->dbPath = std::string_view(texts_).substr(row.at + row.nameLength, row.pathLength);
        record->extension = getFormatExtension(row.format);
        record->favourite = row.mark;
        record->fsPath = impl.toFSPath(record->dbPath);
        return record;
    }

    PresetNameKeys keys_;
    std::vector<Row> rows_;
    std::string texts_;
};

// The result is pasted into the SQL text, because a column name cannot be bound as a parameter.
// Return nothing but fixed column names of main.presets from here.
const char* fieldColumn(QV_PresetMetaDataType field) {
    switch (field) {
        case QV_PresetMetaAuthor: return "author";
        case QV_PresetMetaDescription: return "desc";
        case QV_PresetMetaUsage: return "use";
        case QV_PresetMetaName: return "name";
        case QV_PresetMetaBank: return "bank";
        default: return "";
    }
}

void logSqliteError(const std::exception& e) { QV_STD::printMessage("sqlite error:%s\n", e.what()); }

}  // namespace

// Failure is not reported to the caller: the data change stands even if the bump is lost. Called
// inside a write transaction, the bump is part of it and is rolled back with it.
void Database::Impl::incrementChangeCounter() {
    for (int attempt = 0; attempt < kChangeCounterAttempts; ++attempt) {
        try {
            QV_Sqlite::execute(connection, "UPDATE main.globals SET dbcc = dbcc + 1;");
            // Follows the stored counter by the same step, and only after the UPDATE went through,
            // so that this instance's own changes do not set the two apart.
            ++knownChangeCounter;
            return;
        } catch (const std::exception&) {
            // Another instance may hold the write lock for a moment; after the last attempt the bump is lost.
            std::this_thread::sleep_for(kChangeCounterRetryDelay);
        }
    }
}

// Compares as paths, so "a//b" counts as "a/b". A second entry for a known database path is
// ignored even if its file system path differs. The order of the calls matters, as toDBPath and
// toFSPath take the first root that fits.
void Database::Impl::addRootFolder(const std::string& dbPath, const std::string& fsPath) {
    const bfs::path added(dbPath);
    for (const auto& root : rootFolders)
        if (bfs::path(root.first) == added) return;
    rootFolders.emplace_back(dbPath, fsPath);
}

namespace {
// The root's path followed by the rest of a path that began with the root's other path, written into one string of
// the whole length: every row of a list makes one.
std::string appendRest(const std::string& base, std::string_view rest) {
    if (rest.empty()) return base;
    // A slash is added only if neither side brings one. Root "/lib/" mapped to "/data/lib" turns
    // "/lib/Bass" into rest "Bass", which needs it; root "/lib" leaves "/Bass", which does not. An
    // empty base gets none, or a relative path would become absolute.
    const bool joined = base.empty() || base.back() == '/' || rest.front() == '/';
    std::string path;
    path.reserve(base.size() + rest.size() + (joined ? 0 : 1));
    path.append(base);
    if (!joined) path.push_back('/');
    path.append(rest);
    return path;
}
}  // namespace

// Compares plain text, with case, and accepts a match only at a folder boundary: "/lib/Bassline"
// begins with "/lib/Bass" but is not below it, as the next character is "l" and not "/". An empty
// root takes in every path.
bool isPathAtOrBelow(const std::string& path, const std::string& root) {
    if (root.empty()) return true;
    if (path.compare(0, root.size(), root) != 0) return false;
    // The size test comes first so that the index is read only when the path is longer than the
    // root.
    return path.size() == root.size() || root.back() == '/' || path[root.size()] == '/';
}

// The first root that contains the path wins, in the order of registration, so with nested roots
// the inner one is found only if it was added before the outer one.
std::string Database::Impl::toDBPath(const std::string& fsPath) const {
    for (const auto& [dbPath, rootFsPath] : rootFolders)
        if (isPathAtOrBelow(fsPath, rootFsPath))
            return appendRest(dbPath, std::string_view(fsPath).substr(rootFsPath.size()));
    return "";
}

// The reverse of toDBPath, with the same first-match rule. Every record read from the database
// passes through here for its fsPath.
std::string Database::Impl::toFSPath(const std::string& dbPath) const {
    for (const auto& [rootDbPath, fsPath] : rootFolders)
        if (isPathAtOrBelow(dbPath, rootDbPath))
            return appendRest(fsPath, std::string_view(dbPath).substr(rootDbPath.size()));
    return "";
}

std::string Database::Impl::getModuleName() const {
    const std::string stem = bfs::path(getDatabaseFilePath()).stem().string();
    // Cuts the last 8 characters off the file's stem: a stem of 12 characters keeps its first 4.
    // The size test also keeps the subtraction from wrapping around for short stems.
    return stem.size() > 8 ? stem.substr(0, stem.size() - 8) : std::string();
}

bool Database::Impl::removePreset(int64_t presetID, bool keepMarks) {
    bool removed = false;
    QV_Sqlite::writeTransaction(
        connection,
        [&] {
            refuseDuringForeignScan();
            // Keeping the marks lets a re-added file under the same id keep its favourite or junk mark.
            Query tags(connection, keepMarks ? "DELETE FROM main.tagMap WHERE presetID=? AND tagID >= 10000;"
                                             : "DELETE FROM main.tagMap WHERE presetID=?;");
            // Tag rows go before the preset row, both in one transaction, so that no reader sees
            // one change without the other.
            if (!tags.bind(presetID).done()) return;
            Query preset(connection, "DELETE FROM main.presets WHERE presetID=?;");
            if (!preset.bind(presetID).done()) return;
            incrementChangeCounter();
            removed = true;
        },
        [&](const char* message) {
            // The body may already have set this to true when the failure comes, for example at
            // the commit, so it is taken back here.
            removed = false;
            QV_STD::printMessage("could not delete preset with id=%d, error: %s\n", int(presetID), message);
        });
    return removed;
}

OptionalPresetID Database::Impl::replacePreset(int64_t presetID, const std::string& fsPath, bool keepMarks) {
    // Checked before the transaction opens, so a file that is turned away costs the old preset
    // nothing.
    if (!isNotAppleDoubleFile(fsPath)) return {0, false};
    // The old row goes only together with the new one's arrival: a failure or a kill in between leaves the old row.
    OptionalPresetID added{0, false};
    const bool replaced = QV_Sqlite::writeTransaction(
        connection,
        [&] {
            refuseDuringForeignScan();
            Query tags(connection, keepMarks ? "DELETE FROM main.tagMap WHERE presetID=? AND tagID >= 10000;"
                                             : "DELETE FROM main.tagMap WHERE presetID=?;");
            tags.bind(presetID).step();
            Query preset(connection, "DELETE FROM main.presets WHERE presetID=?;");
            preset.bind(presetID).step();
            // The old id is handed on with reuseID set, which is why the old row under that id has
            // to be deleted first.
            added = scanPresetFileByPath(fsPath, presetID, true);
            // Throwing is what undoes the two deletes above; a plain return would let the
            // transaction commit without the preset.
            if (!added.second) throw std::runtime_error("the saved file could not be read into the library");
            incrementChangeCounter();
        },
        [&](const char* message) {
            QV_STD::printMessage("could not replace preset with id=%d, error: %s\n", int(presetID), message);
        });
    // The added value cannot be trusted alone: the body may have filled it before the commit
    // failed.
    if (!replaced) return {0, false};
    if (!notifying) {
        notifyAll(&DatabaseUpdatesDelegate::handleDatabaseChanged);
        notifyAll(&DatabaseUpdatesDelegate::handlePresetListChanged);
    }
    return added;
}

OptionalPresetID Database::Impl::addPreset(const std::string& fsPath, int64_t presetID, bool reuseID) {
    if (!isNotAppleDoubleFile(fsPath)) return {0, false};
    OptionalPresetID added{0, false};
    QV_Sqlite::writeTransaction(
        connection,
        [&] {
            refuseDuringForeignScan();
            added = scanPresetFileByPath(fsPath, presetID, reuseID);
        },
        [&](const char* message) {
            // Clears an id that belongs to a row which was rolled back.
            added = {0, false};
            QV_STD::printMessage("could not add preset %s, error: %s\n", fsPath.c_str(), message);
        });
    // Bumped after the transaction, not in it, so the retries inside the counter do not hold up
    // the new row's commit.
    incrementChangeCounter();
    announceRowsChanged();
    return added;
}

// Inside a batch this merely leaves a note for endBatch, so 300 addPreset calls end in one round
// of notices instead of 300. While notifying is set nothing is sent, which keeps a delegate's own
// changes from starting a round within the round.
void Database::Impl::announceRowsChanged() {
    if (batchOpen) {
        batchChangedRows = true;
    } else if (!notifying) {
        notifyAll(&DatabaseUpdatesDelegate::handleDatabaseChanged);
        notifyAll(&DatabaseUpdatesDelegate::handlePresetListChanged);
    }
}

// Batches do not nest. A caller that gets false did not open one and must not call endBatch, which
// would close the batch of someone else.
bool Database::Impl::beginBatch() {
    if (batchOpen) return false;
    try {
        QV_Sqlite::beginBatch(connection);
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("could not begin a batch of preset rows, error: %s\n", e.what());
        return false;
    }
    batchOpen = true;
    batchChangedRows = false;
    // These two counters live in memory, where a rollback does not reach them, so their values are
    // kept for endBatch to put back.
    batchNextPresetID = nextPresetID;
    batchChangeCounter = knownChangeCounter;
    return true;
}

bool Database::Impl::endBatch() {
    if (!batchOpen) return false;
    bool committed = true;
    try {
        QV_Sqlite::endBatch(connection);
    } catch (const std::runtime_error& e) {
        committed = false;
        // With knownChangeCounter at 7 when the batch began and 20 bumps in it, the rollback
        // leaves the database at its old count, so 27 goes back to 7 here; the next preset id goes
        // back likewise.
        nextPresetID = batchNextPresetID;
        knownChangeCounter = batchChangeCounter;
        QV_STD::printMessage("could not store a batch of preset rows, none was kept, error: %s\n", e.what());
    }
    // Must be cleared before the announcement below, or announceRowsChanged would take the batch
    // as still open and only set the flag again.
    batchOpen = false;
    if (std::exchange(batchChangedRows, false)) announceRowsChanged();
    return committed;
}

void Database::Impl::addPresetsInFolder(const std::string& fsPath) {
    boost::system::error_code error;
    // The error_code forms make a folder that cannot be opened or read end the walk quietly;
    // presets added up to then stay. Each file is an addPreset of its own, with its own notices,
    // unless the caller has opened a batch.
    for (bfs::recursive_directory_iterator entry(fsPath, error), end; !error && entry != end; entry.increment(error))
        if (bfs::is_regular_file(entry->status())) addPreset(entry->path().string(), 0, false);
}

// Looks in all folders, so several ids can come back. After an SQLite error the ids read so far
// are returned.
std::vector<int64_t> Database::Impl::findPresetIDs(const std::string& name, const std::string& extension) {
    std::vector<int64_t> ids;
    try {
        Query query(connection, "SELECT presetID FROM main.presets WHERE name=? AND format=?;");
        query.bind(name).bind(int64_t(getFormatFromExtension(extension)));
        while (query.step() == SQLITE_ROW) ids.push_back(sqlite3_column_int64(query.handle(), 0));
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
    }
    return ids;
}

// NOCASE folds ASCII letters only: "PAD" finds "Pad", but "Ä" does not find "ä". If several rows
// match, the first one SQLite yields is taken.
OptionalPresetID Database::Impl::findPresetID(const std::string& name, const std::string& extension,
                                              const std::string& dbPath) {
    try {
        Query query(connection,
                    "SELECT presetID FROM main.presets WHERE name=? COLLATE NOCASE AND format=? AND path=?;");
        query.bind(name).bind(int64_t(getFormatFromExtension(extension))).bind(dbPath);
        if (query.step() == SQLITE_ROW) return {sqlite3_column_int64(query.handle(), 0), true};
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
    }
    return {0, false};
}

OptionalPresetID Database::Impl::findPresetIDByPath(const std::string& fsPath) {
    const bfs::path file(fsPath);
    const std::string dbPath = toDBPath(file.parent_path().string());
    if (dbPath.empty()) return {0, false};
    // A preset is stored as folder, name and format, so the path is split the same way. Only the
    // last extension comes off: "Pad.v2.ext" is looked up as name "Pad.v2" with extension ".ext".
    return findPresetID(file.stem().string(), file.extension().string(), dbPath);
}

// The SQL must select presetID, name, path, format, tagID in that order, as the readers go by
// column number; parameters are bound as text in the order given. Unlike the look-ups above,
// nothing is caught here, so an SQLite error reaches the caller.
PresetRecordList Database::Impl::getPresets(const std::string& sql, const std::vector<std::string>& parameters,
                                            const PresetRecordComparator& comparator) {
    Query query(connection, sql);
    for (const std::string& parameter : parameters) query.bind(parameter);
    PresetRecordList records;
    // Ordering by name has a faster way that sorts before any record exists; any other comparator
    // needs the finished records and sorts them at the end.
    if (ordersByLocalizedName(comparator)) {
        RowsByName rows;
        const auto read = [&](sqlite3_stmt* row, int64_t presetID, int64_t mark) { rows.add(row, presetID, mark); };
        if (leavesMarksToReader(query.handle())) readListRowsWithIDs(connection, query, read);
        else
            while (query.step() == SQLITE_ROW)
                read(query.handle(), columnInt64(query.handle(), 0, 0), columnInt64(query.handle(), 4, -1));
        return rows.records(*this);
    }
    // For such a statement the id and the mark come from readListRowsWithIDs and not from the
    // row's own columns, hence the readRecord overload that takes both.
    if (leavesMarksToReader(query.handle())) {
        readListRowsWithIDs(connection, query, [&](sqlite3_stmt* row, int64_t presetID, int64_t mark) {
            records.push_back(readRecord(row, *this, presetID, mark));
        });
    } else {
        while (query.step() == SQLITE_ROW) records.push_back(readRecord(query.handle(), *this));
    }
    sortPresetRecords(records, comparator);
    return records;
}

int32_t Database::Impl::countPresets(const std::string& sql, const std::vector<std::string>& parameters) {
    Query query(connection, sql);
    for (const std::string& parameter : parameters) query.bind(parameter);
    // Takes the first column of the first row, so the SQL should be a COUNT; no row and NULL both
    // give 0.
    if (query.step() != SQLITE_ROW) return 0;
    return int32_t(columnInt64(query.handle(), 0, 0));
}

// Gives the folder in its database form, without the file name; toFSPath turns it into a place on
// disk.
std::string Database::Impl::getPresetPath(int64_t presetID) {
    try {
        Query query(connection, "SELECT path FROM main.presets WHERE presetID=?;");
        if (query.bind(presetID).step() == SQLITE_ROW) return QV_Sqlite::columnText(query.handle(), 0);
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
    }
    return "";
}

namespace {
// Resets and unbinds a cached statement when the call ends, so it holds no read open between calls.
struct ReleaseAfterUse {
    QV_Sqlite::CachedStatement& statement;
    ~ReleaseAfterUse() {
        // The return code is left alone: sqlite3_reset repeats the error of the last step, which
        // stepCached has already thrown.
        sqlite3_reset(statement.handle());
        // A reset keeps the bound values, so they need a call of their own.
        sqlite3_clear_bindings(statement.handle());
    }
};

// Anything but a row or the end becomes an exception. The caller's ReleaseAfterUse still resets
// the statement as the stack unwinds.
int stepCached(QV_Sqlite::CachedStatement& statement) {
    const int result = sqlite3_step(statement.handle());
    if (result != SQLITE_ROW && result != SQLITE_DONE) QV_Sqlite::throwError(result);
    return result;
}
}  // namespace

// Returns null for an unknown id. The cached statement is shared by all calls on this object, so
// two reads through it must not overlap.
std::unique_ptr<PresetRecord> Database::Impl::getPresetRecord(int64_t presetID) {
    presetRecordStatement.prepare().bind(presetID);
    ReleaseAfterUse release{presetRecordStatement};
    if (stepCached(presetRecordStatement) != SQLITE_ROW) return nullptr;
    // The record is complete, with its texts copied, before release resets the statement and ends
    // the row.
    return readRecord(presetRecordStatement.handle(), *this);
}

// The result is not null even for an unknown preset; its fields and tags are then just empty.
// Errors are thrown, and addTag catches them.
std::unique_ptr<MetaData> Database::Impl::getMetaData(int64_t presetID) {
    auto meta = std::make_unique<MetaData>();
    {
        // The inner block resets this statement before the tags are read, so the two reads are not
        // open at once.
        metaDataStatement.prepare().bind(presetID);
        ReleaseAfterUse release{metaDataStatement};
        if (stepCached(metaDataStatement) == SQLITE_ROW) {
            sqlite3_stmt* row = metaDataStatement.handle();
            meta->author = QV_Sqlite::columnText(row, 0);
            meta->description = QV_Sqlite::columnText(row, 1);
            meta->usage = QV_Sqlite::columnText(row, 2);
            meta->bank = QV_Sqlite::columnText(row, 3);
        }
    }
    presetTagsStatement.prepare().bind(presetID);
    ReleaseAfterUse release{presetTagsStatement};
    while (stepCached(presetTagsStatement) == SQLITE_ROW) {
        const int64_t tagID = columnInt64(presetTagsStatement.handle(), 0, 0);
        // The favourites group (id 0) holds the marks, which are not meta data.
        const QV_Tags::Group* group = tagDescription.findGroupForTag(tagID);
        // Tags whose group the tag description does not know are left out as well, so they do not
        // count towards addTag's limit.
        if (!group || group->id == 0) continue;
        meta->tags[group->id].push_back(tagID);
    }
    return meta;
}

// True means that the statement ran, not that a row changed: an id without a preset is no error to
// an UPDATE.
bool Database::Impl::updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value) {
    const char* column = fieldColumn(field);
    try {
        Query query(connection, std::string("UPDATE main.presets SET ") + column + "=? WHERE presetID=?;");
        query.bind(value).bind(presetID).step();
        incrementChangeCounter();
        return true;
    } catch (const std::runtime_error& e) {
        QV_FormattedLog::print("could not change field {} to '{}' for presetID {}, error: {}\n", column, value,
                               presetID, e.what());
        return false;
    }
}

// Changes every preset whose author or bank equals oldName, in one statement. Other fields are
// refused before the database is touched.
bool Database::Impl::updateBankName(QV_PresetMetaDataType field, const std::string& oldName,
                                    const std::string& newName) {
    const char* sql = field == QV_PresetMetaAuthor ? "UPDATE main.presets SET author=? WHERE author=?;"
                      : field == QV_PresetMetaBank ? "UPDATE main.presets SET bank=? WHERE bank=?;"
                                                   : nullptr;
    if (!sql) return false;
    try {
        Query query(connection, sql);
        query.bind(newName).bind(oldName).step();
        incrementChangeCounter();
        return true;
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("ERROR: Database::Impl::updateBankName() query '%s' sqlite error:%s\n", sql, e.what());
        return false;
    }
}

bool Database::Impl::renamePreset(int64_t presetID, const std::string& name) {
    return QV_Sqlite::writeTransaction(
        connection,
        [&] {
            refuseDuringForeignScan();
            Query query(connection, "UPDATE main.presets SET name=? WHERE presetID=?;");
            query.bind(name).bind(presetID).step();
            // Runs in the same transaction as the rename, so if it throws, the new name is undone
            // too.
            strikeRename(presetID);
            incrementChangeCounter();
        },
        [](const char* message) { QV_STD::printMessage("sqlite error:%s\n", message); });
}

// Expects the folder in database form, as toDBPath gives it, because findPresetIDByPath searches
// this column for a file's parent folder. A failure is logged but not returned.
void Database::Impl::updatePresetPath(int64_t presetID, const std::string& dbPath) {
    try {
        Query query(connection, "UPDATE main.presets SET path=? WHERE presetID=?;");
        query.bind(dbPath).bind(presetID).step();
        incrementChangeCounter();
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
    }
}

bool Database::Impl::hasTag(int64_t presetID, int64_t tagID) {
    try {
        Query query(connection, "SELECT COUNT(presetID) FROM main.tagMap WHERE presetID=? AND tagID=?;");
        // COUNT yields a row even if nothing matches, so the value decides and not the presence of
        // a row.
        if (query.bind(presetID).bind(tagID).step() == SQLITE_ROW) return sqlite3_column_int64(query.handle(), 0) != 0;
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
    }
    return false;
}

// Here -1 stands for "no tag", as it does for a record without a mark. Marks and tags outside
// sub-groups skip the limit. A tag that is already there counts as success and is not inserted
// twice.
bool Database::Impl::addTag(int64_t presetID, int64_t tagID) {
    if (tagID == -1) return false;
    try {
        const QV_Tags::Group* group = tagDescription.findGroupForTag(tagID);
        if (group && tagDescription.isSubGroup(*group)) {
            // The limit counts the category sub-groups but applies to a tag of any sub-group.
            size_t categoryTags = 0;
            // strcmp makes the name match exactly, with case. Without such a group the count stays
            // 0 and the limit does not apply.
            if (const QV_Tags::Group* categories = tagDescription.findGroup("Categories", std::strcmp)) {
                const std::unique_ptr<MetaData> meta = getMetaData(presetID);
                for (const auto& [groupID, tags] : meta->tags) {
                    const QV_Tags::Group* tagGroup = tagDescription.findGroupByID(groupID);
                    if (tagGroup && tagGroup->isChildOf(categories->id)) categoryTags += tags.size();
                }
            }
            // With 9 tags counted the tenth still goes in; with 10 the call fails. This comes
            // before hasTag, so at the limit a sub-group tag the preset already has gives false
            // too.
            if (categoryTags >= kMaxCategoryTags) return false;
        }
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
        return false;
    }
    if (hasTag(presetID, tagID)) return true;
    return changeTagRows("INSERT INTO main.tagMap(presetID,tagID) VALUES(?,?);", {presetID, tagID});
}

bool Database::Impl::removeTag(int64_t presetID, int64_t tagID) {
    return changeTagRows("DELETE FROM main.tagMap WHERE presetID=? AND tagID=?;", {presetID, tagID});
}

// Both ends are included: 1 to 4 removes tags 1, 2, 3 and 4.
bool Database::Impl::removeTagsInRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID) {
    return changeTagRows("DELETE FROM main.tagMap WHERE presetID=? AND tagID>=? AND tagID<=?;",
                         {presetID, firstTagID, lastTagID});
}

// The values are bound in order and must match the question marks of the SQL in number. A DELETE
// that finds no row still runs to its end, so removing an absent tag is a success and bumps the
// counter as well.
bool Database::Impl::changeTagRows(const char* sql, std::initializer_list<int64_t> values) {
    try {
        Query query(connection, sql);
        for (int64_t value : values) query.bind(value);
        const bool done = query.done();
        incrementChangeCounter();
        return done;
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
        return false;
    }
}

// No value means all favourite marks, while an empty list means none. The marks are deleted one
// statement at a time, so a failure is logged and the remaining ones are still tried.
void Database::Impl::removeTagFromAll(const std::optional<std::vector<int>>& marks) {
    std::vector<int> removed;
    if (marks) {
        removed = *marks;
    } else if (!tagDescription.getGroups().empty()) {
        // Every favourite mark; junk (mark 0) stays.
        const int count = int(tagDescription.getGroups().front()->tags.size());
        // The first group's marks are numbered from 0 by position: with 5 tags in the group, marks
        // 1 to 4 are removed.
        for (int mark = 1; mark < count; ++mark) removed.push_back(mark);
    }
    for (int mark : removed) {
        try {
            Query query(connection, "DELETE FROM main.tagMap WHERE tagID=?;");
            query.bind(int64_t(mark)).step();
        } catch (const std::runtime_error& e) {
            logSqliteError(e);
        }
    }
    // One bump covers the whole run, however many marks it removed.
    incrementChangeCounter();
}

// Goes by the id alone: all tags from 10000 up count, whatever their group, while addTag's limit
// counts only those in children of "Categories".
int64_t Database::Impl::countCategoryTags(int64_t presetID) {
    try {
        Query query(connection, "SELECT COUNT(tagID) FROM main.tagMap WHERE presetID=? AND tagID >= 10000;");
        if (query.bind(presetID).step() == SQLITE_ROW) return sqlite3_column_int64(query.handle(), 0);
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
    }
    return 0;
}

// Reads the first column of each row. If a step fails, the strings read before it are still
// returned.
std::vector<std::string> Database::Impl::selectStrings(const std::string& sql) {
    std::vector<std::string> texts;
    try {
        Query query(connection, sql);
        while (query.step() == SQLITE_ROW) texts.push_back(QV_Sqlite::columnText(query.handle(), 0));
    } catch (const std::runtime_error& e) {
        logSqliteError(e);
    }
    return texts;
}

// Searches the cached folder tree, not the disk, so it answers for the state the cache holds. The
// stack keeps pointers into that tree, which must not change during the search; using it in place
// of recursion spares the call stack on deep trees.
bool Database::Impl::containsFolder(const std::string& fsPath) const {
    const bfs::path wanted(fsPath);
    std::vector<const FolderNode*> stack{&scanFolderCache};
    while (!stack.empty()) {
        const FolderNode* node = stack.back();
        stack.pop_back();
        if (bfs::path(node->fsPath) == wanted) return true;
        for (const FolderNode& child : node->children) stack.push_back(&child);
    }
    return false;
}

}  // namespace QV_Presets
