// The rows of a full scan written in one transaction. A failure anywhere rolls the whole transaction back, so a
// rebuild that cannot finish leaves the library as it was instead of half deleted.
#include <boost/filesystem/path.hpp>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Database/QV_PresetTiming.h"
#include "QV_Files/Sqlite/QV_SqliteExceptions.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

// The nine placeholders are bound by position in insertRows, so a column added or moved here needs
// its bind index changed there too.
const std::string kInsertScannedPreset =
    "INSERT INTO main.presets (presetID, name, format, path, last, author, desc, use, bank) VALUES(?, ?, ?, ?, ?,  "
    "?, ?, ?, ?);";
const std::string kInsertTag = "INSERT INTO main.tagMap(presetID,tagID) VALUES(?,?);";

// Suits the bind calls, which answer SQLITE_OK; a finished step answers SQLITE_DONE and is tested
// in stepRow instead.
void checkResult(int result) {
    if (result != SQLITE_OK) QV_Sqlite::throwError(result);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is needed because insertRows passes a
// temporary for the name, which is gone before stepRow runs.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    checkResult(sqlite3_bind_text(statement, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT));
}

// Steps, then makes the statement ready for the next row; a row that is not written throws.
void stepRow(sqlite3_stmt* statement) {
    // The result is kept first and judged last, so the statement is reset even when the row failed
    // and is not left active for the rollback.
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
}

// Presets with format 0 get no row and use up no id. With firstID 10 and formats 1, 0, 2, the
// first preset becomes 10 and the third 11.
void insertRows(QV_Sqlite::Database& connection, const std::vector<ScannedPreset>& presets, int64_t firstID) {
    QV_Sqlite::Statement insert(connection, kInsertScannedPreset);
    sqlite3_stmt* statement = insert.handle();
    int64_t id = firstID;
    for (const ScannedPreset& preset : presets) {
        if (preset.format == 0) continue;
        checkResult(sqlite3_bind_int64(statement, 1, id));
        bindText(statement, 2, boost::filesystem::path(preset.fsPath).stem().string());
        checkResult(sqlite3_bind_int(statement, 3, preset.format));
        bindText(statement, 4, preset.dbPath);
        checkResult(sqlite3_bind_int64(statement, 5, preset.modified));
        bindText(statement, 6, preset.author);
        bindText(statement, 7, preset.description);
        bindText(statement, 8, preset.usage);
        bindText(statement, 9, preset.bank);
        stepRow(statement);
        ++id;
    }
}

// Ids are not stored in the presets but counted again here, so the order, the start and the
// skipping of format 0 must match insertRows exactly; otherwise tags land on the wrong presets.
void insertTags(QV_Sqlite::Database& connection, const std::vector<ScannedPreset>& presets, int64_t firstID) {
    QV_Sqlite::Statement insert(connection, kInsertTag);
    sqlite3_stmt* statement = insert.handle();
    int64_t id = firstID;
    for (const ScannedPreset& preset : presets) {
        if (preset.format == 0) continue;
        for (int64_t tag : preset.tags) {
            checkResult(sqlite3_bind_int64(statement, 1, id));
            checkResult(sqlite3_bind_int64(statement, 2, tag));
            stepRow(statement);
        }
        // Advances for a preset without tags as well, since it has a row of its own.
        ++id;
    }
}

}  // namespace

// With keep 1 the rows are added to those present; any other value empties both tables first, and
// 0 also restores the favourite marks. Returns false once a caught failure has been rolled back.
bool Database::Impl::insertPresets(std::vector<ScannedPreset>& presets, bool stats, int keep,
                                   const std::function<bool()>& holdsAtCommit) {
    QV_Sqlite::beginTransaction(connection);
    // Logs, rolls everything back and reports the failure.
    const auto fail = [this](const char* format, const char* what) {
        QV_STD::printMessage(format, what);
        // A rollback that fails is only logged, so the caller still gets false and not a second
        // exception.
        try {
            QV_Sqlite::rollbackTransaction(connection);
        } catch (const std::exception& e) {
            QV_STD::printMessage("sqlite error:%s\n", e.what());
        }
        return false;
    };

    // Stays 0 when the tables are emptied, so the first stored preset then has id 0, which is a
    // valid id.
    int64_t firstID = 0;
    try {
        if (keep == 1) {
            // New ids follow the highest one in use: after 41 the first added row is 42.
            firstID = QV_Sqlite::queryInteger(connection, "SELECT MAX(presetID) FROM main.presets;") + 1;
            nextPresetID = firstID;
        } else {
            // Runs inside the transaction, so a later failure brings the deleted rows back.
            QV_Sqlite::execute(connection, "DELETE FROM presets; DELETE FROM tagMap;");
        }
    } catch (const std::runtime_error& e) {
        return fail("could not clear tables, error: %s\n", e.what());
    }

    TimingClock::time_point start = TimingClock::now();
    try {
        insertRows(connection, presets, firstID);
    } catch (const std::runtime_error& e) {
        return fail("Database::Impl::insertPresets(preset) - sqlite error:%s\n", e.what());
    }
    if (stats) QV_STD::printMessage("%.2f:preset inserted in: %.6f", secondsSinceScanStart(), secondsSince(start));

    start = TimingClock::now();
    try {
        // A missing index is only logged; the load goes on without it.
        if (QV_Sqlite::schemaEntryExists(connection, "idt", "index"))
            QV_Sqlite::execute(connection, "ANALYZE idt;");
        else
            QV_STD::printMessage("Performane Warning: index 'idt' does not exist. Operations might be slow.");
    } catch (const std::runtime_error& e) {
        return fail("could not analyse index, error: %s\n", e.what());
    }
    if (stats) QV_STD::printMessage("%.2f:index analysed in: %.6f", secondsSinceScanStart(), secondsSince(start));

    start = TimingClock::now();
    try {
        insertTags(connection, presets, firstID);
    } catch (const std::runtime_error& e) {
        return fail("Database::Impl::insertPresets(tags) - sqlite error:%s\n", e.what());
    }
    if (stats) QV_STD::printMessage("%.2f:tags inserted in: %.6f", secondsSinceScanStart(), secondsSince(start));

    try {
        // A dump that could not be restored completely must not be cleaned away with the marks it still holds.
        if (keep == 0) {
            if (!restoreFavourites(stats)) return fail("sqlite error:%s\n", "the favourite marks were not restored");
            cleanFavourites(stats);
        }
        // Asked last, with all rows written but not yet committed, so a change to the source
        // during the inserts can still undo them. An empty function skips the question.
        if (holdsAtCommit && !holdsAtCommit())
            return fail("%s\n", "the rows were not stored: what they were read from changed");
        // Restarted so that the last timing covers the commit alone, not the favourites or the
        // check.
        start = TimingClock::now();
        QV_Sqlite::endTransaction(connection);
    } catch (const std::runtime_error& e) {
        return fail("sqlite error:%s\n", e.what());
    }
    if (stats) QV_STD::printMessage("%.2f:transaction in: %.6f", secondsSinceScanStart(), secondsSince(start));
    return true;
}

}  // namespace QV_Presets
