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
    int result = sqlite3_exec(database.handle(), "BEGIN TRANSACTION", nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        logTransactionError("SQLlite error in BEGIN TRANSACTION: #{}-{}", result, message);
        sqlite3_free(message);
        throwError(result);
    }
}

void endTransaction(Database& database) { execute(database, "END TRANSACTION"); }

void rollbackTransaction(Database& database) { execute(database, "ROLLBACK TRANSACTION"); }

}  // namespace QV_Sqlite
