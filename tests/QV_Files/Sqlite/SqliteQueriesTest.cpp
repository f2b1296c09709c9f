#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>
#include <thread>
#include <typeinfo>

#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "tests/QV_Files/Database/SqliteTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace sqlite_queries_test {
using namespace QV_Sqlite;

namespace {

// The database member is built before SetUp and closed after TearDown, so the check for leftover
// statements still has an open connection to ask.
class SqliteQueries : public ::testing::Test {
protected:
    void SetUp() override {
        execute(database,
                "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format INT NOT "
                "NULL,path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank TEXT);");
    }
    // No statement of the wrapper is left unfinalised.
    void TearDown() override { EXPECT_EQ(sqlite3_next_stmt(database.handle(), nullptr), nullptr); }

    std::int64_t count(char const* sql) { return queryInteger(database, sql); }

    Database database{":memory:"};
};

}  // namespace

TEST_F(SqliteQueries, QueryIntegerReadsOneValue) {
    // An aggregate over an empty table still yields one row, holding NULL, which reads as 0. That
    // differs from the query without any row below, which must throw.
    EXPECT_EQ(queryInteger(database, "SELECT MAX(presetID) FROM main.presets;"), 0);
    // 2 to the 40th is 1099511627776, which would not survive a pass through a 32-bit integer.
    EXPECT_EQ(queryInteger(database, "SELECT 1 << 40;"), std::int64_t(1) << 40);
    // The first column counts and the rest are ignored.
    EXPECT_EQ(queryInteger(database, "SELECT -7, 3;"), -7);
    try {
        queryInteger(database, "SELECT presetID FROM main.presets;");
        FAIL() << "a query without a row gave a value";
    } catch (sqlite_exception& e) {
        // The handler would also accept derived classes, so typeid pins the base class itself:
        // running out of rows is not one of SQLite's primary failures.
        EXPECT_EQ(typeid(e), typeid(sqlite_exception));
        EXPECT_STREQ(e.what(), "no more rows available");
    }
    // This one fails while compiling, for an unknown column, and the next while running, as the
    // absolute value of the smallest 64-bit integer overflows. Both must surface as the same
    // class.
    EXPECT_THROW(queryInteger(database, "SELECT nothing FROM main.presets;"), exceptions::error);
    EXPECT_THROW(queryInteger(database, "SELECT abs(-9223372036854775807 - 1);"), exceptions::error);
}

TEST_F(SqliteQueries, ColumnTextKeepsEveryByte) {
    Statement statement(database, "SELECT NULL, CAST(x'610062' AS TEXT), '', 12;");
    ASSERT_EQ(sqlite3_step(statement.handle()), SQLITE_ROW);
    EXPECT_EQ(columnText(statement.handle(), 0), "");
    // The bytes are 61 00 62, so a conversion that stopped at the zero byte would return "a". The
    // expected string needs its explicit length 3 for the same reason.
    EXPECT_EQ(columnText(statement.handle(), 1), std::string("a\0b", 3));
    EXPECT_EQ(columnText(statement.handle(), 2), "");
    EXPECT_EQ(columnText(statement.handle(), 3), "12");
}

TEST_F(SqliteQueries, SchemaEntryExistsLooksInTheNamedSchema) {
    // The fixture's presets table carries the index idt, so a table and an index can be told apart
    // by type.
    execute(database, "CREATE TABLE main.favDump(x); CREATE TABLE c(x); CREATE INDEX idt ON presets(name);");
    execute(database, "ATTACH ':memory:' AS tagsDB; CREATE TABLE tagsDB.tags(x);");
    struct Case {
        char const* name;
        char const* type;
        bool exists;
        char const* statement;
    };
    // A single dot separates schema and name. With two dots, as in a.b.c, only the last part is
    // looked up and no schema is named. The table tags exists in tagsDB alone, so main.tags must
    // be reported as missing.
    const Case cases[] = {
        {"main.favDump", "table", true,
         "SELECT count(*) FROM main.sqlite_master WHERE type='table' AND name='favDump';"},
        {"a.b.c", "table", true, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='c';"},
        {"favDump", "table", true, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='favDump';"},
        {"favDump", "index", false, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name='favDump';"},
        {"idt", "index", true, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name='idt';"},
        {"tagsDB.tags", "table", true, "SELECT count(*) FROM tagsDB.sqlite_master WHERE type='table' AND name='tags';"},
        {"main.tags", "table", false, "SELECT count(*) FROM main.sqlite_master WHERE type='table' AND name='tags';"},
    };
    for (const Case& c : cases) {
        // A new trace per case, so that the comparison below sees this call's statement and no
        // earlier one.
        StatementTrace trace(database.handle());
        EXPECT_EQ(schemaEntryExists(database, c.name, c.type), c.exists) << c.name;
        EXPECT_EQ(trace.statements(), std::vector<std::string>{c.statement}) << c.name;
    }
    // An unknown schema is an error and not a plain "does not exist".
    EXPECT_THROW(schemaEntryExists(database, "nowhere.presets", "table"), exceptions::error);
    // Texts that could leave their quotes never reach SQLite.
    for (auto [name, type] : {std::pair{"x' OR '1'='1", "table"}, std::pair{"presets", "table' OR 1 --"},
                              std::pair{"", "table"}}) {
        StatementTrace trace(database.handle());
        // What is thrown is a bare char const*, so a handler for std::exception would not catch
        // it.
        EXPECT_THROW(schemaEntryExists(database, name, type), char const*) << name << " / " << type;
        EXPECT_TRUE(trace.statements().empty());
    }
}

TEST_F(SqliteQueries, PragmaHelpersRunTheirTexts) {
    StatementTrace trace(database.handle());
    setForeignKeys(database, true);
    setForeignKeys(database, false);
    setSynchronous(database, 3);
    // None sends nothing to SQLite, which is why five calls leave four texts in the trace.
    setJournalMode(database, JournalMode::None);
    setJournalMode(database, JournalMode::Memory);
    EXPECT_EQ(trace.statements(), (std::vector<std::string>{"PRAGMA foreign_keys=ON", "PRAGMA foreign_keys=OFF",
                                                             "PRAGMA synchronous=3", "PRAGMA journal_mode = MEMORY"}));
    // Read back after the trace has been compared, since these queries would add their own
    // statements to it.
    EXPECT_EQ(count("PRAGMA synchronous;"), 3);
    EXPECT_EQ(getJournalMode(database), JournalMode::Memory);
}

TEST(SqliteJournalMode, FileDatabaseSwitchesToWal) {
    TempFolder folder;
    // A file is needed here, as an in-memory database cannot switch to WAL. Declared after folder,
    // the connection closes before the folder object goes.
    Database database(folder.file("library.presetsdb").c_str());
    EXPECT_EQ(getJournalMode(database), JournalMode::Delete);
    setJournalMode(database, JournalMode::Wal);
    EXPECT_EQ(getJournalMode(database), JournalMode::Wal);  // SQLite answers "wal"
}

TEST(SqliteJournalMode, NamesCompareWithoutCase) {
    // Unknown names, the empty one and "wal2" included, give Off, so the result Off does not prove
    // that the name was "off".
    const std::pair<char const*, JournalMode> cases[] = {
        {"off", JournalMode::Off},         {"DELETE", JournalMode::Delete}, {"Truncate", JournalMode::Truncate},
        {"persist", JournalMode::Persist}, {"memory", JournalMode::Memory}, {"wal", JournalMode::Wal},
        {"WAL", JournalMode::Wal},         {"foo", JournalMode::Off},       {"", JournalMode::Off},
        {"wal2", JournalMode::Off},
    };
    for (const auto& [name, mode] : cases) EXPECT_EQ(journalModeFromName(name), mode) << name;
}

TEST_F(SqliteQueries, WriteTransactionCommitsOrRollsBack) {
    auto insert = [&](int id) {
        execute(database, ("INSERT INTO main.presets(presetID, name, format, path, last) VALUES(" +
                           std::to_string(id) + ", 'p', 1, '/', 0);")
                              .c_str());
    };
    std::string failure;
    // Copies the text, so the checks after the call do not depend on how long the pointer stays
    // valid.
    auto onFailure = [&](char const* what) { failure = what; };

    EXPECT_TRUE(writeTransaction(database, [&] { insert(1); }, onFailure));
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.presets;"), 1);

    // The second insert breaks the primary key: the first of this transaction is undone.
    EXPECT_FALSE(writeTransaction(database, [&] { insert(2), insert(1); }, onFailure));
    // The general text of the result code, without the table and column that SQLite's detailed
    // message would name.
    EXPECT_EQ(failure, "constraint failed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.presets;"), 1);
    // Autocommit is on again only when no transaction is open, so this shows that the rollback
    // really ended it.
    EXPECT_TRUE(sqlite3_get_autocommit(database.handle()));

    // Any std::runtime_error of the work is handled the same way.
    EXPECT_FALSE(writeTransaction(database, [&] { insert(3), throw std::runtime_error("parse failed"); }, onFailure));
    EXPECT_EQ(failure, "parse failed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.presets;"), 1);
}

TEST_F(SqliteQueries, ATransactionSQLiteEndedItselfFailsWithoutThrowing) {
    // As after a full disk: SQLite rolls the whole transaction back before the statement's error reaches the work.
    execute(database, "CREATE TRIGGER full BEFORE INSERT ON presets WHEN NEW.name='full' BEGIN SELECT RAISE(ROLLBACK, "
                      "'database or disk is full'); END;");
    auto insert = [&](int id, char const* name) {
        execute(database, ("INSERT INTO main.presets(presetID, name, format, path, last) VALUES(" +
                           std::to_string(id) + ", '" + name + "', 1, '/', 0);")
                              .c_str());
    };
    std::string failure;
    // The work once lets the error out and once swallows it. In the second case it returns
    // normally although its transaction is gone, and writeTransaction must still report a failure.
    for (bool workCatches : {false, true}) {
        // Cleared so that the second round cannot pass on the reason left by the first.
        failure.clear();
        // Starts as true, so a call that threw before assigning would also fail the check below.
        bool written = true;
        EXPECT_NO_THROW(written = writeTransaction(
                            database,
                            [&] {
                                insert(1, "kept");
                                try {
                                    insert(2, "full");
                                } catch (std::runtime_error const&) {
                                    if (!workCatches) throw;
                                }
                            },
                            [&](char const* what) { failure = what; }));
        EXPECT_FALSE(written) << workCatches;
        EXPECT_FALSE(failure.empty()) << workCatches;
        // Row 1 went with the rollback although its own insert had succeeded, which also leaves
        // its key free for the second round.
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.presets;"), 0) << workCatches;
        EXPECT_TRUE(sqlite3_get_autocommit(database.handle()));
    }
    EXPECT_TRUE(rollbackTransaction(database)) << "nothing open: nothing to do, nothing thrown";
}

TEST_F(SqliteQueries, FailingBeginIsLoggedAndThrown) {
    beginTransaction(database);
    LogCapture log;
    try {
        beginTransaction(database);
        FAIL() << "a transaction began inside another";
    } catch (exceptions::error& e) {
        // The exception carries only the general text for code 1; SQLite's detailed reason is
        // found in the log.
        EXPECT_STREQ(e.what(), "SQL logic error");
    }
    EXPECT_TRUE(log.contains("SQLlite error in BEGIN TRANSACTION: #1-cannot start a transaction within a transaction"))
        << log.text();
    // Ends the transaction that the first call opened, so that the commit attempted next has none
    // to work on.
    rollbackTransaction(database);
    EXPECT_THROW(endTransaction(database), exceptions::error);  // nothing left to end
}

// A write batch: its thread's writes nest into it and fail alone; no other transaction may begin inside it or take it
// back, from its own thread or another one; a batch SQLite rolled back keeps nothing, also of the writes after it.
TEST_F(SqliteQueries, AWriteBatchNestsItsThreadsWritesAndNothingElseEndsIt) {
    execute(database, "CREATE TRIGGER full BEFORE INSERT ON presets WHEN NEW.name='full' BEGIN SELECT RAISE(ROLLBACK, "
                      "'database or disk is full'); END;");
    auto write = [&](int id, char const* name, bool thenFail = false) {
        return writeTransaction(
            database,
            [&] {
                execute(database, ("INSERT INTO main.presets(presetID, name, format, path, last) VALUES(" +
                                   std::to_string(id) + ", '" + name + "', 1, '/', 0);")
                                      .c_str());
                // Thrown after the insert has run, so the row exists by then and has to be undone.
                if (thenFail) throw std::runtime_error("refused");
            },
            [](char const*) {});
    };
    auto names = [&] { return count("SELECT COUNT(*) FROM main.presets;"); };

    beginBatch(database);
    EXPECT_TRUE(write(1, "kept"));
    // Row 2 is taken back while row 1 stays, so a nested write undoes its own changes and not
    // those of the batch.
    EXPECT_FALSE(write(2, "taken back", true));
    EXPECT_THROW(beginBatch(database), std::runtime_error) << "batches do not nest";
    EXPECT_THROW(beginTransaction(database), std::runtime_error);
    EXPECT_FALSE(rollbackTransaction(database)) << "the batch is not the caller's to take back";
    bool foreignWritten = true;
    // Joined at once, so the two threads never use the connection at the same time and the refusal
    // depends on the thread alone.
    std::thread([&] { foreignWritten = write(3, "foreign"); }).join();
    EXPECT_FALSE(foreignWritten) << "another thread's write must not join the batch";
    // After all these refusals the batch's transaction is still open. The count below runs on the
    // same connection and therefore sees row 1 before it is committed.
    EXPECT_FALSE(sqlite3_get_autocommit(database.handle()));
    EXPECT_EQ(names(), 1);
    endBatch(database);
    EXPECT_TRUE(sqlite3_get_autocommit(database.handle()));
    EXPECT_EQ(names(), 1);
    EXPECT_TRUE(write(4, "alone")) << "after the batch every write is its own transaction again";

    beginBatch(database);
    EXPECT_TRUE(write(5, "lost"));
    // The trigger rolls back the whole batch, so row 5 is lost as well, although its write had
    // returned true.
    EXPECT_FALSE(write(6, "full"));
    EXPECT_FALSE(write(7, "after the loss")) << "it would have been committed on its own";
    // The caller learns here that the writes reported as done were not kept.
    EXPECT_THROW(endBatch(database), std::runtime_error);
    // Rows 1 and 4 are left, from the first batch and the single write after it; 5, 6 and 7 are
    // absent.
    EXPECT_EQ(names(), 2);
    // A default thread id means that no thread owns a batch: endBatch clears the owner even when
    // it throws, without which the next write could not run as a transaction of its own.
    EXPECT_EQ(database.batchThread(), std::thread::id());
    EXPECT_TRUE(write(8, "again"));
}

}  // namespace sqlite_queries_test
