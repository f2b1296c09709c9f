/*
 * Passes SQLite's log messages on to the product's log through a callback set in SQLite's
 * process-wide configuration.
 */
#include "QV_Files/Sqlite/QV_SqliteLog.h"

#include <sqlite3.h>

#include "VoxarumFrame/Base/QV_STD.h"

// Must not call SQLite itself, as its log interface is not reentrant.
void sqliteLogCallback(void*, int code, const char* message) {
    if (code == SQLITE_NOTICE_RECOVER_WAL || code == SQLITE_WARNING_AUTOINDEX) return;
    QV_STD::printMessage("sqlite log: (%d) %s\n", code, message ? message : "");
}

int QV_installSqliteLog() {
    const int result = sqlite3_config(SQLITE_CONFIG_LOG, sqliteLogCallback, nullptr);
    if (result != SQLITE_OK) {
        QV_STD::printMessage("sqlite log install error: %d.\n", result);
    } else {
        QV_STD::printMessage("sqlite log installed.\n");
    }
    return result;
}
