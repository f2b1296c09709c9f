#pragma once
// Write transactions of the preset library: BEGIN, the work, END. Writers that recover from a failure roll back,
// log their own line and return a failure value; writeTransaction packages that.
#include <stdexcept>

#include "QV_Files/Sqlite/QV_SqliteQueries.h"

namespace QV_Sqlite {

// Formats the {fmt} text with the result code and SQLite's message and writes it to the log. The format in use is
// "SQLlite error in BEGIN TRANSACTION: #{}-{}".
void logTransactionError(char const* format, int const& code, char const* message);

// "BEGIN TRANSACTION"; a failure is logged with SQLite's message and thrown.
void beginTransaction(Database& database);
// "END TRANSACTION"; a failure is thrown.
void endTransaction(Database& database);
// "ROLLBACK TRANSACTION"; a failure is thrown.
void rollbackTransaction(Database& database);

// Runs work() inside a transaction and returns true. When the work or the END throws a std::runtime_error (every
// SQLite exception is one) the transaction is rolled back, onFailure(what()) runs (the caller logs its own line)
// and the result is false. A failing BEGIN or ROLLBACK is thrown to the caller.
template <typename Work, typename OnFailure>
bool writeTransaction(Database& database, Work&& work, OnFailure&& onFailure) {
    beginTransaction(database);
    try {
        work();
        endTransaction(database);
        return true;
    } catch (std::runtime_error const& failure) {
        rollbackTransaction(database);
        onFailure(failure.what());
        return false;
    }
}

}  // namespace QV_Sqlite
