// Fault loops over the SQLite wrapper, in the style of SQLite's own: a body that rewrites a table runs with the
// n-th file-system call failing (n = 1, 2, ... until a run no longer reaches the fault), for I/O errors and a full
// disk, failing once or from then on, in the journal modes the preset library uses. Every run must end either in
// success with the new rows or in a failure the caller sees (false or a wrapper exception), and the file, opened
// again without faults, must hold the old rows or the new ones as reported, and pass SQLite's integrity check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "tests/QV_Files/Sqlite/SqliteFaultVfs.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace sqlite_fault_loop {
namespace {

using Rows = std::map<int64_t, std::string>;

Rows oldRows() {
    Rows rows;
    for (int64_t id = 1; id <= 20; ++id) rows[id] = "old " + std::to_string(id) + std::string(200, 'o');
    return rows;
}

// Every old row renamed, every third removed, twenty new ones: the shapes of a rescan.
Rows newRows() {
    Rows rows;
    for (int64_t id = 1; id <= 40; ++id)
        if (id > 20 || id % 3 != 0) rows[id] = "new " + std::to_string(id) + std::string(300, 'n');
    return rows;
}

Rows readRows(QV_Sqlite::Database& database) {
    Rows rows;
    QV_Sqlite::Query query(database, "SELECT id, name FROM t ORDER BY id");
    while (query.step() == SQLITE_ROW)
        rows[sqlite3_column_int64(query.handle(), 0)] = QV_Sqlite::columnText(query.handle(), 1);
    return rows;
}

std::string integrity(QV_Sqlite::Database& database) {
    QV_Sqlite::Query query(database, "PRAGMA integrity_check");
    return query.step() == SQLITE_ROW ? QV_Sqlite::columnText(query.handle(), 0) : "no answer";
}

void configure(QV_Sqlite::Database& database, bool wal) {
    QV_Sqlite::setSynchronous(database, 3);
    QV_Sqlite::setJournalMode(database, wal ? QV_Sqlite::JournalMode::Wal : QV_Sqlite::JournalMode::Delete);
}

void createOld(const std::string& path, bool wal) {
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    QV_Sqlite::Database database(path.c_str());
    configure(database, wal);
    QV_Sqlite::execute(database, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
    QV_Sqlite::Query insert(database, "INSERT INTO t VALUES(?, ?)");
    for (const auto& [id, name] : oldRows()) {
        insert.rewind();
        insert.bind(id).bind(name).done();
    }
}

enum class Outcome { Done, Failed, Threw };

// The body: open, then the rewrite in one write transaction.
Outcome rewrite(const std::string& path, bool wal) {
    try {
        QV_Sqlite::Database database(path.c_str());
        configure(database, wal);
        std::string failure;
        const bool done = QV_Sqlite::writeTransaction(
            database,
            [&] {
                QV_Sqlite::Query update(database, "UPDATE t SET name = ? WHERE id = ?");
                QV_Sqlite::Query remove(database, "DELETE FROM t WHERE id = ?");
                QV_Sqlite::Query insert(database, "INSERT INTO t VALUES(?, ?)");
                const Rows rows = newRows();
                for (int64_t id = 1; id <= 40; ++id) {
                    const auto row = rows.find(id);
                    QV_Sqlite::Query& query = row == rows.end() ? remove : id <= 20 ? update : insert;
                    query.rewind();
                    if (row == rows.end()) query.bind(id);
                    else if (id <= 20) query.bind(row->second).bind(id);
                    else query.bind(id).bind(row->second);
                    query.done();
                }
            },
            [&](const char* what) { failure = what; });
        if (!done && failure.empty()) ADD_FAILURE() << "a failed transaction without its reason";
        return done ? Outcome::Done : Outcome::Failed;
    } catch (const QV_Sqlite::sqlite_exception&) {
        return Outcome::Threw;
    }
}

struct Mode {
    const char* name;
    int error;
    bool persistent;
    bool writesOnly;
    bool wal;
};

TEST(SqliteFaultLoop, EveryInjectedFailureEndsInAnErrorWithTheOldRowsIntact) {
    const Mode modes[] = {
        {"I/O error once, rollback journal", SQLITE_IOERR, false, false, false},
        {"I/O error from then on, rollback journal", SQLITE_IOERR, true, false, false},
        {"disk full once, rollback journal", SQLITE_FULL, false, true, false},
        {"disk full from then on, rollback journal", SQLITE_FULL, true, true, false},
        {"I/O error once, write-ahead log", SQLITE_IOERR, false, false, true},
        {"I/O error from then on, write-ahead log", SQLITE_IOERR, true, false, true},
        {"disk full once, write-ahead log", SQLITE_FULL, false, true, true},
        {"disk full from then on, write-ahead log", SQLITE_FULL, true, true, true},
    };
    TempFolder folder;
    // Thousands of synced transactions: on a memory file system, where a sync costs nothing, when there is one.
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : folder.path();
    const std::string path = base + "/voxarum-fault-loop-" + std::to_string(getpid()) + ".db";
    LogCapture quiet;
    int points = 0, errors = 0, lost = 0, writtenDespiteError = 0;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        int failAt = 1;
        for (;; ++failAt) {
            SCOPED_TRACE(failAt);
            createOld(path, mode.wal);
            Outcome outcome;
            bool fired;
            {
                SqliteFaultVfs faults;
                faults.arm(failAt, mode.error, mode.persistent, mode.writesOnly);
                outcome = rewrite(path, mode.wal);
                fired = faults.fired();
            }
            QV_Sqlite::Database check(path.c_str());
            const Rows rows = readRows(check);
            const std::string verdict = integrity(check);
            if (!fired) {
                EXPECT_EQ(outcome, Outcome::Done);
                EXPECT_EQ(rows, newRows());
                break;
            }
            ++points;
            errors += outcome != Outcome::Done;
            // A sync that fails after the commit record reached the file reports a failure SQLite cannot undo:
            // the new rows are there. Old or new, never a mix, and never old after a reported success.
            const bool intact = verdict == "ok" &&
                                (rows == newRows() || (outcome != Outcome::Done && rows == oldRows()));
            lost += !intact;
            writtenDespiteError += intact && outcome != Outcome::Done && rows == newRows();
            EXPECT_TRUE(intact) << "outcome " << int(outcome) << ", integrity " << verdict << ", " << rows.size()
                                << " rows";
            ASSERT_LT(failAt, 2000) << "the body never ran without reaching its fault";
        }
        EXPECT_GT(failAt, 5) << "the body makes file calls to fail";
    }
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    std::printf("SQLite wrapper fault loops: %d injection points, %d ended in an error (%d of them after the commit "
                "was written), %d lost or corrupted data\n",
                points, errors, writtenDespiteError, lost);
    RecordProperty("injection_points", points);
    RecordProperty("lost_or_corrupt", lost);
}

}  // namespace
}  // namespace sqlite_fault_loop
