#include "QV_Files/Sqlite/QV_Sqlite.h"

#include <sys/stat.h>

#include "Platform/Darwin/RegularFile.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_Sqlite {

namespace {
constexpr int openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_PRIVATECACHE;
static_assert(openFlags == 0x50006);

void checkBind(int result) {
    if (result != SQLITE_OK) throwError(result);
}
}  // namespace

Database::Database(char const* fileName) {
    // SQLite opens by name and falls back to reading only where it may not write: a named pipe at the name would
    // then hold the open for good. Only a regular file (or nothing yet) is a database. Asked of the name, not of
    // an opened file: closing a file of the database lets go of every lock this process holds on it, those of its
    // other connections included, and the open and close would cost every connection four calls more.
    if (fileName && *fileName) {
        struct stat status {};
        if (::stat(fileName, &status) == 0 && !S_ISREG(status.st_mode)) {
            QV_FormattedLog::print("ERROR: database '{}' is not a regular file ({}): not opened", fileName,
                                   Platform::Darwin::kindOfFile(status.st_mode));
            throwError(SQLITE_CANTOPEN);
        }
    }
    sqlite3* opened = nullptr;
    int result = sqlite3_open_v2(fileName, &opened, openFlags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails (it carries the error message); it must be closed.
        sqlite3_close_v2(opened);
        throwError(result);
    }
    // Should the shared owner fail to allocate, shared_ptr runs the deleter itself before the exception leaves.
    owner = std::shared_ptr<sqlite3>(opened, [](sqlite3* handle) { sqlite3_close_v2(handle); });
    connection = opened;
    batchOwner = std::make_shared<std::atomic<std::thread::id>>();
}

Statement::Statement(Database const& database, std::string const& sql) : database(database) {
    int result = sqlite3_prepare_v2(database.handle(), sql.c_str(), -1, &statement, nullptr);
    if (result != SQLITE_OK) {
        sqlite3_finalize(statement);
        throwError(result);
    }
}

Statement::~Statement() { sqlite3_finalize(statement); }

CachedStatement& CachedStatement::prepare() {
    if (statement) {
        sqlite3_reset(statement->handle());
        sqlite3_clear_bindings(statement->handle());
    } else {
        statement = std::make_unique<Statement>(*database, std::string(*sql));
    }
    nextBindIndex = 1;
    return *this;
}

CachedStatement& CachedStatement::bind(std::int64_t value) {
    checkBind(sqlite3_bind_int64(handle(), nextBindIndex, value));
    ++nextBindIndex;
    return *this;
}

CachedStatement& CachedStatement::bind(std::string_view text) {
    // An empty view may carry no pointer at all, which SQLite would bind as NULL instead of "".
    char const* bytes = text.data() ? text.data() : "";
    checkBind(sqlite3_bind_text64(handle(), nextBindIndex, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    ++nextBindIndex;
    return *this;
}

CachedStatement& CachedStatement::bindNull() {
    checkBind(sqlite3_bind_null(handle(), nextBindIndex));
    ++nextBindIndex;
    return *this;
}

}  // namespace QV_Sqlite
