#pragma once
// Write transactions of the preset library: BEGIN, the work, END. Writers that recover from a failure roll back,
// log their own line and return a failure value; writeTransaction packages that.
#include <stdexcept>

#include "QV_Files/Sqlite/QV_SqliteQueries.h"

namespace QV_Sqlite {

// Formats the {fmt} text with the result code and SQLite's message and writes it to the log. The format in use is
// "SQLlite error in BEGIN TRANSACTION: #{}-{}".
void logTransactionError(char const* format, int const& code, char const* message);

// Begins a write transaction that takes the write lock at once ("BEGIN IMMEDIATE"): a transaction that read first
// could not wait for another connection's write and would fail at its first write instead. A failure is logged
// with SQLite's message and thrown. While a write batch is open on the connection it throws without a BEGIN.
void beginTransaction(Database& database);
// "END TRANSACTION"; a failure is thrown.
void endTransaction(Database& database);
// "ROLLBACK TRANSACTION" when a transaction is open; whether none is left open. Never throws: after a full disk,
// an I/O error or a busy database SQLite has often rolled back already, and a failure here is only logged. An open
// write batch is left alone (false): only its end takes it back.
bool rollbackTransaction(Database& database) noexcept;

// A write batch: one transaction around many writes of the thread that opens it, so that they cost one commit.
// Inside it every writeTransaction of that thread becomes a savepoint: a failed write takes back only its own rows
// and reports its failure as before. beginBatch throws like beginTransaction. endBatch commits; it throws when the
// commit fails or SQLite ended the transaction during the batch, after rolling back what is left. abandonBatch
// rolls back and never throws. Batches do not nest.
void beginBatch(Database& database);
void endBatch(Database& database);
void abandonBatch(Database& database) noexcept;
// Whether the calling thread's batch is open on the connection (it may have been rolled back by SQLite since).
bool inOwnBatch(Database const& database);
// "SAVEPOINT", and "ROLLBACK TO" followed by "RELEASE"; the rollback never throws. When it fails, it rolls back
// the whole transaction, so that the batch's end reports the loss instead of committing the half-done write.
void beginSavepoint(Database& database);
void releaseSavepoint(Database& database);
void rollbackSavepoint(Database& database) noexcept;

namespace detail {
template <typename Begin, typename End, typename Rollback, typename Work, typename OnFailure>
bool guardedWrite(Database& database, Begin&& begin, End&& end, Rollback&& rollback, Work&& work,
                  OnFailure&& onFailure) {
    try {
        begin();
    } catch (std::runtime_error const& failure) {
        onFailure(failure.what());
        return false;
    }
    try {
        work();
        // A statement that failed with a full disk or an I/O error inside the work may have rolled everything back
        // although the work caught it: what is left to END would then be nothing.
        if (sqlite3_get_autocommit(database.handle())) throw std::runtime_error("the transaction was rolled back");
        end();
        return true;
    } catch (std::runtime_error const& failure) {
        rollback();
        onFailure(failure.what());
        return false;
    }
}
}  // namespace detail

// Runs work() inside a transaction and returns true. When the BEGIN, the work or the END throws a
// std::runtime_error (every SQLite exception is one), or SQLite itself ended the transaction during the work, the
// transaction is rolled back, onFailure(what()) runs (the caller logs its own line) and the result is false.
// Inside its own thread's write batch the work runs under a savepoint instead.
template <typename Work, typename OnFailure>
bool writeTransaction(Database& database, Work&& work, OnFailure&& onFailure) {
    if (inOwnBatch(database))
        return detail::guardedWrite(
            database,
            [&] {
                // After SQLite rolled the batch back, a write here would commit on its own: half a batch would stay.
                if (sqlite3_get_autocommit(database.handle()))
                    throw std::runtime_error("the transaction was rolled back");
                beginSavepoint(database);
            },
            [&] { releaseSavepoint(database); }, [&] { rollbackSavepoint(database); }, work, onFailure);
    return detail::guardedWrite(
        database, [&] { beginTransaction(database); }, [&] { endTransaction(database); },
        [&] { rollbackTransaction(database); }, work, onFailure);
}

}  // namespace QV_Sqlite
