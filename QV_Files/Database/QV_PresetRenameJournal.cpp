// Renaming a preset moves its file and then its row. A process killed between the two would leave the row under
// the old name, and the next rescan would give the file a new row without its marks; another instance's scan that
// walked past the file between the two would do the same. So the rename is written down first, and the file moves
// inside the row's write transaction, which keeps other instances from starting a scan meanwhile. The instance that
// owns the library settles what a kill left when it opens and before each scan.
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <vector>

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

namespace bfs = boost::filesystem;
using QV_Sqlite::Query;

constexpr const char* kRenameJournalTable = "main.pendingRenames";

bool journalPathExists(const std::string& path) {
    boost::system::error_code code;
    return bfs::exists(path, code);
}

struct JournalledRename {
    int64_t presetID;
    std::string fromPath, toPath;
};

}  // namespace

PresetFileRename Database::Impl::renamePresetFile(int64_t presetID, const std::string& fromPath,
                                                 const std::string& toPath, const MovePresetFile& move,
                                                 std::string& reason) {
    if (!journalRename(presetID, fromPath, toPath)) return PresetFileRename::LibraryNotUpdated;
    bool moved = false;
    bool moveFailed = false;
    const bool renamed = QV_Sqlite::writeTransaction(
        connection,
        [&] {
            refuseDuringForeignScan();
            if (!move(reason)) {
                moveFailed = true;
                throw std::runtime_error("the preset file was not moved: " + reason);
            }
            moved = true;
            Query query(connection, "UPDATE main.presets SET name=? WHERE presetID=?;");
            query.bind(bfs::path(toPath).stem().string()).bind(presetID).step();
            strikeRename(presetID);
            incrementChangeCounter();
        },
        [](const char* message) { QV_STD::printMessage("sqlite error:%s\n", message); });
    if (renamed) return PresetFileRename::Renamed;
    if (moved) {
        // The row kept its name: so does the file.
        boost::system::error_code code;
        bfs::rename(toPath, fromPath, code);
    }
    return moveFailed ? PresetFileRename::FileNotMoved : PresetFileRename::LibraryNotUpdated;
}

bool Database::Impl::journalRename(int64_t presetID, const std::string& fromPath, const std::string& toPath) {
    return QV_Sqlite::writeTransaction(
        connection,
        [&] {
            refuseDuringForeignScan();
            QV_Sqlite::execute(connection, "CREATE TABLE IF NOT EXISTS main.pendingRenames(presetID INTEGER PRIMARY "
                                           "KEY NOT NULL,fromPath TEXT NOT NULL,toPath TEXT NOT NULL);");
            Query query(connection, "INSERT OR REPLACE INTO main.pendingRenames VALUES(?,?,?);");
            query.bind(presetID).bind(fromPath).bind(toPath).step();
        },
        [](const char* message) { QV_STD::printMessage("sqlite error:%s\n", message); });
}

void Database::Impl::strikeRename(int64_t presetID) {
    if (!QV_Sqlite::schemaEntryExists(connection, kRenameJournalTable, "table")) return;
    Query query(connection, "DELETE FROM main.pendingRenames WHERE presetID=?;");
    query.bind(presetID).step();
}

void Database::Impl::settleInterruptedRenames() {
    if (!QV_Sqlite::schemaEntryExists(connection, kRenameJournalTable, "table")) return;
    std::vector<JournalledRename> pending;
    try {
        Query query(connection, "SELECT presetID,fromPath,toPath FROM main.pendingRenames;");
        while (query.step() == SQLITE_ROW)
            pending.push_back({QV_Sqlite::columnInt64(query.handle(), 0, 0), QV_Sqlite::columnText(query.handle(), 1),
                               QV_Sqlite::columnText(query.handle(), 2)});
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("sqlite error:%s\n", e.what());
        return;
    }
    QV_Sqlite::writeTransaction(
        connection,
        [&] {
            for (const JournalledRename& rename : pending) {
                // Only a file that moved and did not come back takes its row along; otherwise the row is right.
                if (!journalPathExists(rename.fromPath) && journalPathExists(rename.toPath)) {
                    QV_STD::printMessage("Finishing the interrupted rename of '%s' to '%s'.", rename.fromPath.c_str(),
                                         rename.toPath.c_str());
                    // Only the row that still has the old name: ids are renumbered by scans.
                    Query update(connection, "UPDATE main.presets SET name=? WHERE presetID=? AND name=?;");
                    update.bind(bfs::path(rename.toPath).stem().string())
                        .bind(rename.presetID)
                        .bind(bfs::path(rename.fromPath).stem().string())
                        .step();
                    incrementChangeCounter();
                }
                strikeRename(rename.presetID);
            }
        },
        [](const char* message) { QV_STD::printMessage("sqlite error:%s\n", message); });
}

}  // namespace QV_Presets
