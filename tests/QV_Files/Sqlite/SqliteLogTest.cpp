/*
 * Checks that the log callback can be installed only while SQLite is not initialised, and that it
 * drops two harmless message codes but logs a real error.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "QV_Files/Sqlite/QV_SqliteLog.h"
#include "support/LogCapture.h"

TEST(SqliteLog, InstallsOnlyBeforeSqliteIsUsed) {
    LogCapture log;
    // Earlier tests in the process may have initialised SQLite, which then refuses configuration;
    // sqlite3_open below initialises it again.
    ASSERT_EQ(sqlite3_shutdown(), SQLITE_OK);
    EXPECT_EQ(QV_installSqliteLog(), SQLITE_OK);
    EXPECT_TRUE(log.contains("sqlite log installed.\n"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    log.clear();
    EXPECT_EQ(QV_installSqliteLog(), SQLITE_MISUSE);
    EXPECT_TRUE(log.contains("sqlite log install error: 21.\n"));
    sqlite3_close(db);
}

TEST(SqliteLog, NoticesOfRecoveredJournalsAndAutomaticIndexesAreNotLogged) {
    LogCapture log;
    sqliteLogCallback(nullptr, 283, "recovered frames");
    sqliteLogCallback(nullptr, 284, "automatic index");
    EXPECT_EQ(log.text(), "");
    sqliteLogCallback(nullptr, 14, "cannot open file");
    EXPECT_EQ(log.text(), "sqlite log: (14) cannot open file\n");
}
