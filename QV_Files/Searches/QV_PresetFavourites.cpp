// Favourite marks of the preset database: reading, setting and copying one preset's mark, keeping all marks
// through a rebuild of the preset tables (main.favDump, matched by folder, name and format afterwards), and taking
// marks over from the old plain-text favourite lists.
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cstring>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Formats/QV_PresetFormats.h"
#include "QV_Files/Database/QV_PresetTiming.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"

namespace QV_Presets {

namespace {

using QV_Sqlite::Query;

// Looked up with std::strcmp, so only this exact spelling finds the group; tags typed by the user
// are compared without case elsewhere.
const char* const kFavouritesGroup = "Favourites";
const std::string kSelectMark = "select tagID FROM main.tagMap WHERE presetID = ? AND tagID >= ? AND tagID <= ?;";
// Tail shared by both statements of dumpFavourites; it opens with a blank because it is glued
// straight onto "SELECT". The column order must stay path, name, format, tagID, since the INSERT
// form fills favDump by position.
const char* const kDumpColumns =
    " p.path, p.name, p.format, m.tagID FROM main.presets p, main.tagMap m WHERE m.presetID = p.presetID AND "
    "m.tagID <= 9999 ORDER BY p.name COLLATE NOCASE;";

void logSqliteFailure(const std::exception& e) { QV_STD::printMessage("sqlite error:%s\n", e.what()); }

// The favourites group's tag range must hold at least junk for the mark statements to mean anything.
bool hasMarkRange(const QV_Tags::Group* group) { return group && !group->tags.empty(); }

// Looks for a tag of the preset inside the group's id range, both ends included, and takes the
// first row only. Exceptions pass through, so that a caller inside a transaction notices them; no
// row means the preset has no mark.
std::optional<int64_t> readMark(QV_Sqlite::Database& connection, const QV_Tags::Group& group, int64_t presetID) {
    Query query(connection, kSelectMark);
    query.bind(presetID).bind(group.firstTagID).bind(group.lastTagID);
    if (query.step() != SQLITE_ROW) return std::nullopt;
    return QV_Sqlite::columnInt64(query.handle(), 0);
}

// Runs of printable ASCII (blank included); any other byte ends a run, and the file's last byte (its closing line
// break) never belongs to one.
template <typename Visit>
void forEachToken(const uint8_t* bytes, size_t size, Visit visit) {
    std::string token;
    // Written as at + 1 < size because size - 1 would wrap around for an empty input. For the
    // three bytes "ab\n" the loop sees a and b and never the line break.
    for (size_t at = 0; at + 1 < size; ++at) {
        if (bytes[at] >= 0x20 && bytes[at] <= 0x7E) {
            token += char(bytes[at]);
        } else if (!token.empty()) {
            // The visitor gets the token by reference and may change it, as the folder branch of
            // restoreOldFavourites does; it is cleared right afterwards.
            visit(token);
            token.clear();
        }
    }
    // A run reaching up to the skipped last byte meets no ending byte in the loop and is delivered
    // here.
    if (!token.empty()) visit(token);
}

// Puts exactly one slash between root and folder: "/Local" with "/Bass" or "Bass" gives
// "/Local/Bass". An empty folder gives the root alone.
std::string joinFolder(const char* root, const std::string& folder) {
    if (folder.empty() || folder.front() == '/') return root + folder;
    return std::string(root) + "/" + folder;
}

}  // namespace

// Returns the tag id found, not a position in the group. An empty result covers three cases: no
// usable group, no mark, and a failed query, which is only logged.
std::optional<int32_t> Database::Impl::getFavourite(int64_t presetID) {
    const QV_Tags::Group* group = tagDescription.findGroup(kFavouritesGroup, std::strcmp);
    if (!hasMarkRange(group)) return std::nullopt;
    try {
        if (std::optional<int64_t> tagID = readMark(connection, *group, presetID)) return int32_t(*tagID);
    } catch (const std::runtime_error& e) {
        logSqliteFailure(e);
    }
    return std::nullopt;
}

// Takes a position in the favourites group, or -1 to remove the mark. While marks are held,
// nothing is written: the request is queued under path, name and format, because the preset may
// have another id when releaseHeldMarks looks it up again.
bool Database::Impl::setFavourite(int64_t presetID, int32_t mark) {
    // Covers the flag test and the write or push together, so releaseHeldMarks cannot empty the
    // queue between them and leave this mark behind.
    std::lock_guard<std::mutex> lock(heldMarksMutex);
    if (!holdingMarks) return writeFavourite(presetID, mark);
    try {
        Query row(connection, "SELECT path, name, format FROM main.presets WHERE presetID=?;");
        if (row.bind(presetID).step() != SQLITE_ROW) return false;
        // The mark is queued unchecked; its range is tested by writeFavourite on release. The true
        // returned below therefore means held, not stored.
        heldMarks.push_back({QV_Sqlite::columnText(row.handle(), 0), QV_Sqlite::columnText(row.handle(), 1),
                             QV_Sqlite::columnInt64(row.handle(), 2), mark});
        return true;
    } catch (const std::runtime_error& e) {
        logSqliteFailure(e);
        return false;
    }
}

// Compares the stored mark with the wanted one and inserts, deletes or updates one row. With three
// tags in the group, marks 0 to 2 can be stored and -1 clears, while 3 returns true and changes
// nothing.
bool Database::Impl::writeFavourite(int64_t presetID, int32_t mark) {
    const QV_Tags::Group* group = tagDescription.findGroup(kFavouritesGroup, std::strcmp);
    if (!hasMarkRange(group)) return false;
    // A mark the group has no tag for cannot be stored; it is treated like no request at all.
    if (mark < -1 || (mark >= 0 && size_t(mark) >= group->tags.size())) return true;
    // One transaction, so that the mark read is the mark changed, even beside another instance.
    return QV_Sqlite::writeTransaction(
        connection,
        [&] {
            refuseDuringForeignScan();
            const std::optional<int64_t> current = readMark(connection, *group, presetID);
            // Starts as true because having no mark and asking for none needs no row change and
            // still counts as success.
            bool stored = true;
            if (!current) {
                if (mark != -1)
                    stored = changeTagRows("INSERT INTO main.tagMap(presetID,tagID) VALUES(?,?);",
                                           {presetID, group->tags[size_t(mark)].id});
            } else if (mark == -1) {
                stored = changeTagRows("DELETE FROM main.tagMap WHERE presetID=? AND tagID=?;", {presetID, *current});
            } else {
                // The old tag id belongs in the condition: without it, every tag row of the preset
                // would be turned into the mark.
                stored = changeTagRows("UPDATE main.tagMap SET tagID=? WHERE presetID=? AND tagID=?;",
                                       {group->tags[size_t(mark)].id, presetID, *current});
            }
            // The lambda returns no value, so an exception is its way to report that the row
            // change failed.
            if (!stored) throw std::runtime_error("the mark was not stored");
        },
        [](const char* message) { QV_STD::printMessage("sqlite error:%s\n", message); });
}

void Database::Impl::releaseHeldMarks() {
    // Under the lock, so that a mark set right now waits and lands after the held ones, not under them.
    std::lock_guard<std::mutex> lock(heldMarksMutex);
    // The marks below go through writeFavourite and not setFavourite, which would lock the same
    // non-recursive mutex again.
    holdingMarks = false;
    // Replayed in the order they were set, so the last mark given to a preset wins.
    for (const HeldMark& held : heldMarks) {
        // The try block sits inside the loop so that one failing mark does not cost the ones after
        // it.
        try {
            Query lookUp(connection, "SELECT presetID FROM main.presets WHERE path=? AND name=? AND format=?;");
            if (lookUp.bind(held.path).bind(held.name).bind(held.format).step() == SQLITE_ROW)
                writeFavourite(sqlite3_column_int64(lookUp.handle(), 0), held.mark);
        } catch (const std::runtime_error& e) {
            logSqliteFailure(e);
        }
    }
    // Marks whose preset was not found or whose write failed are dropped here too; there is no
    // second attempt.
    heldMarks.clear();
}

// An unmarked source leaves the target's mark as it is. Going through setFavourite means a copy
// made while marks are held is queued like any other.
void Database::Impl::copyFavourite(int64_t sourceID, int64_t targetID) {
    // Mark positions and tag ids of the favourites group are the same numbers.
    if (std::optional<int32_t> tagID = getFavourite(sourceID)) setFavourite(targetID, *tagID);
}

bool Database::Impl::dumpFavourites(bool logTimes) {
    std::lock_guard<std::mutex> lock(mutex);
    const TimingClock::time_point start = TimingClock::now();
    try {
        const bool exists = QV_Sqlite::schemaEntryExists(connection, "main.favDump", "table");
        // The table is emptied before it is refilled, or marks from an earlier dump would come
        // back with the new ones. The call is made with mutex held, and cleanFavourites takes no
        // lock itself.
        if (exists) cleanFavourites(logTimes);
        Query dump(connection, std::string(exists ? "INSERT INTO main.favDump SELECT" : "CREATE TABLE main.favDump AS SELECT") +
                                   kDumpColumns);
        if (logTimes) logTiming(exists ? "dump favourites" : "create & dump favourites", start);
        return dump.step() == SQLITE_DONE;
    } catch (const std::runtime_error& e) {
        logSqliteFailure(e);
        return false;
    }
}

bool Database::Impl::restoreFavourites(bool logTimes) {
    if (tagDescription.getGroups().empty()) return true;
    // The first group is taken as the favourites group, with ids counting from 0. With five tags,
    // ids 0 to 4 are restored and higher ones from the dump are skipped.
    const int64_t markCount = int64_t(tagDescription.getGroups().front()->tags.size());
    const TimingClock::time_point start = TimingClock::now();
    try {
        if (!QV_Sqlite::schemaEntryExists(connection, "main.favDump", "table")) return true;
        Query rows(connection, "SELECT path, name, format, tagID FROM main.favDump;");
        Query lookUp(connection, "SELECT presetID FROM main.presets WHERE path=? AND name=? and format=?;");
        Query insert(connection, "INSERT INTO main.tagMap(presetID, tagID) VALUES(?, ?);");
        while (rows.step() == SQLITE_ROW) {
            const int64_t tagID = QV_Sqlite::columnInt64(rows.handle(), 3);
            if (tagID >= markCount) continue;
            std::string path = QV_Sqlite::columnText(rows.handle(), 0);
            // Folder separators are brought to forward slashes before the path is compared with
            // the presets table.
            std::replace(path.begin(), path.end(), '\\', '/');
            lookUp.bind(path).bind(QV_Sqlite::columnText(rows.handle(), 1)).bind(QV_Sqlite::columnInt64(rows.handle(), 2));
            if (lookUp.step() == SQLITE_ROW) {
                insert.bind(sqlite3_column_int64(lookUp.handle(), 0)).bind(tagID).step();
                insert.rewind();
            }
            // Rewound whether or not a preset was found, since the same prepared statement serves
            // the next row.
            lookUp.rewind();
        }
    } catch (const std::runtime_error& e) {
        logSqliteFailure(e);
        return false;
    }
    if (logTimes) logTiming("favourites restore", start);
    return true;
}

// Removes the rows but keeps the table, so the next dumpFavourites takes its INSERT branch.
void Database::Impl::cleanFavourites(bool logTimes) {
    const TimingClock::time_point start = TimingClock::now();
    try {
        // Nothing was dumped when the library never rebuilt its tables.
        if (QV_Sqlite::schemaEntryExists(connection, "main.favDump", "table"))
            QV_Sqlite::execute(connection, "DELETE FROM main.favDump");
    } catch (const std::runtime_error& e) {
        logSqliteFailure(e);
    }
    if (logTimes) logTiming("clean favourites", start);
}

// Gives one mark to every listed preset that is found. A line starting with a slash sets the
// folder for the file names after it. Nothing is caught here, so exceptions from the queries reach
// the caller.
void Database::Impl::restoreOldFavourites(const std::string& path, int32_t mark, bool log) {
    boost::system::error_code error;
    // The overloads with an error code report a missing file without throwing, and an empty file
    // is left before it is mapped.
    if (!boost::filesystem::is_regular_file(path, error) || boost::filesystem::file_size(path, error) == 0 || error)
        return;
    const TimingClock::time_point start = TimingClock::now();
    const QV_FileView::FileMap text(path);
    Query lookUp(connection, "SELECT presetID FROM main.presets WHERE path=? AND name=? AND format=?;");
    auto find = [&lookUp](const std::string& folder, const std::string& name, int format) {
        lookUp.bind(folder).bind(name).bind(int64_t(format));
        std::optional<int64_t> id;
        // The id is copied out before the rewind, which gives up the current row.
        if (lookUp.step() == SQLITE_ROW) id = sqlite3_column_int64(lookUp.handle(), 0);
        lookUp.rewind();
        return id;
    };
    // Files named before any folder line are looked for at the empty path.
    std::string localFolder;
    std::string userFolder;
    forEachToken(text.data(), text.size(), [&](std::string& token) {
        if (token.front() == '/') {
            // Drops the folder line's last character: "/Bass/" becomes "/Bass" and is then tried
            // as "/Local/Bass" and "/User/Bass".
            token.pop_back();
            if (log) QV_STD::printMessage("old favourite path: '%s'", token.c_str());
            localFolder = joinFolder("/Local", token);
            userFolder = joinFolder("/User", token);
            return;
        }
        const boost::filesystem::path file(token);
        const std::string name = file.stem().string();
        const int format = getFormatFromExtension(file.extension().string());
        std::optional<int64_t> id = find(localFolder, name, format);
        // The user folder is asked only when the local one has no such preset, so with the same
        // name in both, just the local preset is marked.
        if (!id) id = find(userFolder, name, format);
        if (id) setFavourite(*id, mark);
        if (log) QV_STD::printMessage("old favourite file: '%s' %s", token.c_str(), id ? "found" : "not found");
    });
    if (log) logTiming("restore old favourites", start);
}

}  // namespace QV_Presets
