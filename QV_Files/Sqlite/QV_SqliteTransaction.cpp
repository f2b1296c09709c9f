#include "QV_Files/Sqlite/QV_SqliteTransaction.h"

#include <fmt/format.h>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Sqlite {

void logTransactionError(char const* format, int const& code, char const* message) {
    std::string line = fmt::format(fmt::runtime(format), code, message ? message : "");
    QV_STD::printText(line.c_str());
}

void beginTransaction(Database& database) {
    char* message = nullptr;
    int result = sqlite3_exec(database.handle(), "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        logTransactionError("SQLlite error in BEGIN TRANSACTION: #{}-{}", result, message);
        sqlite3_free(message);
        throwError(result);
    }
}

void endTransaction(Database& database) { execute(database, "END TRANSACTION"); }

bool rollbackTransaction(Database& database) noexcept {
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

}  // namespace QV_Sqlite
