#pragma once
// The one connection, prepared statements and the statement kept for reuse of the preset library.
//
// A Database is copied by value; copies (including the one inside every Statement) share the connection, which
// closes when the last copy goes. The connection is opened in SQLite's serialized mode, so one Database may be used
// from the main thread and the scan thread at once; a Statement belongs to one thread at a time.
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "QV_Files/Sqlite/QV_SqliteExceptions.h"

namespace QV_Sqlite {

class Database {
public:
    // Opens or creates the file read-write with a private page cache. No PRAGMA, busy time-out or extended result
    // codes are set: the owner applies its own settings. Throws the exception of SQLite's result code.
    explicit Database(char const* fileName);

    sqlite3* handle() const { return connection; }

    // The thread whose write batch is open on the connection (see beginBatch), shared by every copy; none when no
    // batch is open. Only that thread's writes nest into the batch.
    std::thread::id batchThread() const { return batchOwner ? batchOwner->load() : std::thread::id(); }
    void setBatchThread(std::thread::id thread) const {
        if (batchOwner) batchOwner->store(thread);
    }

private:
    sqlite3* connection = nullptr;
    std::shared_ptr<sqlite3> owner;
    std::shared_ptr<std::atomic<std::thread::id>> batchOwner;
};

// One prepared statement, finalised when it goes. Only the first statement of the text is compiled. Callers bind,
// step and read columns on handle() with the SQLite API and throw a failing bind through throwError.
class Statement {
public:
    Statement(Database const& database, std::string const& sql);
    ~Statement();
    Statement(Statement const&) = delete;
    Statement& operator=(Statement const&) = delete;

    sqlite3_stmt* handle() const { return statement; }

private:
    Database database;
    sqlite3_stmt* statement = nullptr;
};

// A statement prepared on first use and only reset and unbound on every later use. The database and the SQL text
// are owned elsewhere and outlive the record.
class CachedStatement {
public:
    CachedStatement(Database* database, std::string const* sql) : database(database), sql(sql) {}

    // Ready for binding from index 1. A failed first prepare throws and leaves the record empty.
    CachedStatement& prepare();
    // Finalizes the statement; the next prepare() compiles it anew.
    void clear() {
        statement.reset();
        nextBindIndex = 1;
    }

    sqlite3_stmt* handle() const { return statement ? statement->handle() : nullptr; }

    // Bind at nextBindIndex and advance it; a failing bind throws. Texts are copied by SQLite (SQLITE_TRANSIENT).
    CachedStatement& bind(std::int64_t value);
    CachedStatement& bind(std::string_view text);
    CachedStatement& bindNull();

    // The index of the next "?" to bind; callers that bind on handle() themselves bind here and increment it.
    int32_t nextBindIndex = 1;

private:
    std::unique_ptr<Statement> statement;
    Database* database;
    std::string const* sql;
};

}  // namespace QV_Sqlite
