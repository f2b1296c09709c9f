#include "QV_Files/Sqlite/QV_SqliteTransaction.h"

#include <fmt/format.h>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Sqlite {

void logTransactionError(char const* format, int const& code, char const* message) {
    std::string line = fmt::format(fmt::runtime(format), code, message ? message : "");
    QV_STD::printText(line.c_str());
}

void beginTransaction(Database& database) {
    // Inside a batch SQLite would refuse the BEGIN, and the caller's rollback would then take back the whole batch;
    // another thread's writes would join the batch and stay or go with it.
    if (database.batchThread() != std::thread::id()) throw std::runtime_error("a write batch is open on the library");
    char* message = nullptr;
    int result = sqlite3_exec(database.handle(), "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        logTransactionError("SQLlite error in BEGIN TRANSACTION: #{}-{}", result, message);
        sqlite3_free(message);
        throwError(result);
    }
}

void endTransaction(Database& database) { execute(database, "END TRANSACTION"); }

namespace {
bool rollbackWhatIsOpen(Database& database) noexcept {
    if (sqlite3_get_autocommit(database.handle())) return true;
    char* message = nullptr;
    const int result = sqlite3_exec(database.handle(), "ROLLBACK TRANSACTION", nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        try {
            logTransactionError("SQLlite error in ROLLBACK TRANSACTION: #{}-{}", result, message);
        } catch (...) {
        }
    }
    sqlite3_free(message);
    return sqlite3_get_autocommit(database.handle()) != 0;
}
}  // namespace

bool rollbackTransaction(Database& database) noexcept {
    // What is open belongs to a batch, which only its own end takes back (the BEGIN of this transaction was refused).
    if (database.batchThread() != std::thread::id()) return false;
    return rollbackWhatIsOpen(database);
}

void beginBatch(Database& database) {
    if (database.batchThread() != std::thread::id()) throw std::runtime_error("a write batch is open already");
    beginTransaction(database);
    database.setBatchThread(std::this_thread::get_id());
}

void endBatch(Database& database) {
    try {
        if (sqlite3_get_autocommit(database.handle())) throw std::runtime_error("the transaction was rolled back");
        endTransaction(database);
    } catch (std::runtime_error const&) {
        abandonBatch(database);
        throw;
    }
    database.setBatchThread(std::thread::id());
}

void abandonBatch(Database& database) noexcept {
    rollbackWhatIsOpen(database);
    database.setBatchThread(std::thread::id());
}

bool inOwnBatch(Database const& database) { return database.batchThread() == std::this_thread::get_id(); }

void beginSavepoint(Database& database) { execute(database, "SAVEPOINT write"); }

void releaseSavepoint(Database& database) { execute(database, "RELEASE SAVEPOINT write"); }

void rollbackSavepoint(Database& database) noexcept {
    if (sqlite3_get_autocommit(database.handle())) return;
    char* message = nullptr;
    const int result =
        sqlite3_exec(database.handle(), "ROLLBACK TO SAVEPOINT write; RELEASE SAVEPOINT write;", nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        try {
            logTransactionError("SQLlite error in ROLLBACK TO SAVEPOINT: #{}-{}", result, message);
        } catch (...) {
        }
        // The failed write's rows are still in the batch and its commit would keep them: the batch goes instead,
        // and its end reports it.
        rollbackWhatIsOpen(database);
    }
    sqlite3_free(message);
}

}  // namespace QV_Sqlite
