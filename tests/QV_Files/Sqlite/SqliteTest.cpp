#include <gtest/gtest.h>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <typeindex>

#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "support/TempFolder.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace sqlite_test {
using namespace QV_Sqlite;

namespace {

std::type_index thrownType(int code) {
    try {
        throwError(code);
    } catch (sqlite_exception& e) {
        EXPECT_STREQ(e.what(), sqlite3_errstr(code)) << code;
        return typeid(e);
    }
    return typeid(void);
}

bool caughtAsBusy(int code) {
    try {
        throwError(code);
    } catch (exceptions::busy&) {
        return true;
    } catch (std::runtime_error&) {
        return false;
    }
}

// Whether this process holds a record lock anywhere in the file, as another process sees it. Asked from a child:
// a process is never shown its own locks, and a descriptor of the file opened here and closed again would drop
// them. The kernel's list of every lock in /proc/locks is no witness: read while other processes lock and unlock,
// it can show a line twice or not at all.
bool lockedByThisProcess(const std::string& path) {
    const pid_t self = ::getpid(), child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_GETLK, &probe) != 0) ::_exit(2);
        ::_exit(probe.l_type != F_UNLCK && probe.l_pid == self ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error("could not ask a child process for the locks on " + path);
    return WEXITSTATUS(status) == 1;
}

}  // namespace

TEST(SqliteExceptions, ClassFollowsTheRawResultCode) {
    const std::pair<int, std::type_index> classes[] = {
        {1, typeid(exceptions::error)},     {2, typeid(exceptions::internal)},   {3, typeid(exceptions::perm)},
        {4, typeid(exceptions::abort)},     {5, typeid(exceptions::busy)},       {6, typeid(exceptions::locked)},
        {7, typeid(exceptions::nomem)},     {8, typeid(exceptions::readonly)},   {9, typeid(exceptions::interrupt)},
        {10, typeid(exceptions::ioerr)},    {11, typeid(exceptions::corrupt)},   {12, typeid(exceptions::notfound)},
        {13, typeid(exceptions::full)},     {14, typeid(exceptions::cantopen)},  {15, typeid(exceptions::protocol)},
        {16, typeid(exceptions::empty)},    {17, typeid(exceptions::schema)},    {18, typeid(exceptions::toobig)},
        {19, typeid(exceptions::constraint)}, {20, typeid(exceptions::mismatch)}, {21, typeid(exceptions::misuse)},
        {22, typeid(exceptions::nolfs)},    {23, typeid(exceptions::auth)},      {24, typeid(exceptions::format)},
        {25, typeid(exceptions::range)},    {26, typeid(exceptions::notadb)},
        // Not a primary failure code, or an extended code: the base class itself.
        {0, typeid(sqlite_exception)},      {100, typeid(sqlite_exception)},     {101, typeid(sqlite_exception)},
        {266, typeid(sqlite_exception)},    {27, typeid(sqlite_exception)},      {-1, typeid(sqlite_exception)},
    };
    for (const auto& [code, type] : classes) {
        EXPECT_EQ(thrownType(code), type) << code;
        EXPECT_EQ(caughtAsBusy(code), code == 5) << code;
    }
    EXPECT_STREQ(sqlite3_errstr(5), "database is locked");
    EXPECT_STREQ(sqlite3_errstr(101), "no more rows available");
    EXPECT_STREQ(sqlite3_errstr(266), sqlite3_errstr(10));  // an extended code keeps its primary code's text
}

TEST(SqliteDatabase, OpeningInAMissingFolderThrowsCantOpenAndKeepsNoHandle) {
    TempFolder folder;
    // The first connection sets SQLite up; what it keeps from then on is not a leak of ours.
    { Database warmUp(":memory:"); }
    sqlite3_int64 before = sqlite3_memory_used();
    try {
        Database database(folder.file("missing/library.presetsdb").c_str());
        FAIL() << "opened a file in a missing folder";
    } catch (exceptions::cantopen& e) {
        EXPECT_STREQ(e.what(), sqlite3_errstr(14));
        EXPECT_STREQ(e.what(), "unable to open database file");
    }
    EXPECT_EQ(sqlite3_memory_used(), before);
}

TEST(SqliteDatabase, CopiesShareTheConnectionUntilTheLastGoes) {
    TempFolder folder;
    std::string path = folder.file("library.presetsdb");
    sqlite3_int64 before;
    {
        Database database(path.c_str());
        before = sqlite3_memory_used();
        auto statement = std::make_unique<Statement>(database, "CREATE TABLE t(x);");
        {
            Database copy = database;
            EXPECT_EQ(copy.handle(), database.handle());
        }
        EXPECT_EQ(sqlite3_step(statement->handle()), SQLITE_DONE);
        database = Database(":memory:");
        // The statement's own copy keeps the file's connection open.
        std::string openFile = sqlite3_db_filename(sqlite3_db_handle(statement->handle()), "main");
        EXPECT_TRUE(openFile.ends_with("/library.presetsdb")) << openFile;
        statement.reset();
    }
    EXPECT_LT(sqlite3_memory_used(), before);
    // Opening does not switch on extended result codes: a constraint failure reports the primary code.
    Database database(path.c_str());
    sqlite3_exec(database.handle(), "CREATE TABLE u(x UNIQUE); INSERT INTO u VALUES(1); INSERT INTO u VALUES(1);",
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_errcode(database.handle()), SQLITE_CONSTRAINT);
}

// The kernel keeps a process's record locks per file, not per descriptor: a descriptor of the file closed anywhere
// in the process lets go of them all, and another process may then change the file under the connection that held
// them. A connection that comes and goes beside another leaves the other's lock in place.
TEST(SqliteDatabase, AConnectionOpenedAndClosedBesideAnotherLeavesItsLockInPlace) {
    TempFolder folder;
    const std::string path = folder.file("library.presetsdb");
    Database first(path.c_str());
    ASSERT_EQ(sqlite3_exec(first.handle(), "PRAGMA journal_mode=WAL; CREATE TABLE t(x); SELECT * FROM t;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(lockedByThisProcess(path)) << "a connection in WAL mode holds a lock on its file while it is open";
    { Database second(path.c_str()); }
    EXPECT_TRUE(lockedByThisProcess(path));
}

TEST(SqliteStatement, CompilesOnlyTheFirstStatementAndThrowsOnBadText) {
    Database database(":memory:");
    {
        Statement statement(database, "CREATE TABLE a(x); CREATE TABLE b(x);");
        EXPECT_EQ(sqlite3_step(statement.handle()), SQLITE_DONE);
    }
    EXPECT_EQ(sqlite3_exec(database.handle(), "SELECT * FROM a", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(database.handle(), "SELECT * FROM b", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(Statement(database, "SELEC 1;"), exceptions::error);
    EXPECT_EQ(sqlite3_next_stmt(database.handle(), nullptr), nullptr);
}

TEST(SqliteCachedStatement, LaterPreparesResetAndUnbindTheSameStatement) {
    Database database(":memory:");
    const std::string sql = "SELECT ?, ?;";
    CachedStatement cached(&database, &sql);
    EXPECT_EQ(cached.handle(), nullptr);

    sqlite3_stmt* first = cached.prepare().handle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cached.nextBindIndex, 1);
    cached.bind(std::int64_t(42)).bind(std::string_view("text"));
    EXPECT_EQ(cached.nextBindIndex, 3);
    ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(first, 0), 42);

    // Left mid-row: the next prepare must reset it as well as clear the values.
    EXPECT_EQ(&cached.prepare(), &cached);
    EXPECT_EQ(cached.handle(), first);
    EXPECT_EQ(cached.nextBindIndex, 1);
    ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(first, 0), SQLITE_NULL);
    EXPECT_EQ(sqlite3_column_type(first, 1), SQLITE_NULL);

    // Texts are copied, and an empty text is bound as "", not NULL.
    std::string value = "first";
    cached.prepare().bind(std::string_view(value)).bind(std::string_view());
    value = "XXXXX";
    ASSERT_EQ(sqlite3_step(first), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<char const*>(sqlite3_column_text(first, 0)), "first");
    EXPECT_EQ(sqlite3_column_type(first, 1), SQLITE_TEXT);

    cached.prepare().bind(std::int64_t(1)).bind(std::int64_t(2));
    EXPECT_THROW(cached.bind(std::int64_t(3)), exceptions::range);
}

TEST(SqliteCachedStatement, FailedFirstPrepareLeavesTheRecordEmpty) {
    Database database(":memory:");
    const std::string sql = "SELECT x FROM missing;";
    CachedStatement cached(&database, &sql);
    EXPECT_THROW(cached.prepare(), exceptions::error);
    EXPECT_EQ(cached.handle(), nullptr);
    sqlite3_exec(database.handle(), "CREATE TABLE missing(x);", nullptr, nullptr, nullptr);
    EXPECT_NE(cached.prepare().handle(), nullptr);
}

}  // namespace sqlite_test
