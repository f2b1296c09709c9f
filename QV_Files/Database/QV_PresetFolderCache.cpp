// The preset folder tree: kept twice in memory (the published tree, always read back from main.dirCache, and the
// tree the scan builds from the file system) and stored in main.dirCache in pre-order. Also the folder rename and
// removal of rows, and the file-system observer that the database follows.
#include <boost/filesystem.hpp>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/Database/QV_PresetTiming.h"
#include "QV_Files/Sqlite/QV_SqliteExceptions.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_Presets {

namespace {

namespace bfs = boost::filesystem;

// The rows hold no parent key. The tree can be rebuilt only from the level together with the row
// order, so the rows must be written in pre-order.
const char* const kCreateDirCache =
    "CREATE TABLE main.dirCache(level INTEGER NOT NULL,fsPath TEXT NOT NULL,dbPath TEXT NOT NULL);";

void logCacheSqliteError(const std::exception& e) { QV_STD::printMessage("sqlite error:%s\n", e.what()); }

}  // namespace

// Searches this node and then its whole subtree, depth first. Paths are compared element by
// element without asking the file system, so "a//b" equals "a/b", but a symbolic link does not
// equal its target.
bool FolderNode::containsPath(const std::string& path) const {
    if (bfs::path(canonicalPath) == bfs::path(path)) return true;
    for (const FolderNode& child : children)
        if (child.containsPath(path)) return true;
    return false;
}

// Looks at direct children only and compares the last element of their dbPath: "Pads" finds
// "Synths/Pads". The pointer leads into the children vector, so it must not be kept across a
// change of the tree. Null means no match.
const FolderNode* FolderNode::findChild(const std::string& name) const {
    const bfs::path wanted(name);
    for (const FolderNode& child : children)
        if (bfs::path(child.dbPath).filename() == wanted) return &child;
    return nullptr;
}

// Writes the node before its children, which gives the pre-order loadFolderCache relies on. A root
// with A, A/x and B is stored with the levels 0, 1, 2, 1.
void Database::Impl::writeFolderNode(const FolderNode& node, QV_Sqlite::Statement& insert, int64_t level) {
    sqlite3_stmt* statement = insert.handle();
    sqlite3_bind_int64(statement, 1, level);
    sqlite3_bind_text(statement, 2, node.fsPath.c_str(), int(node.fsPath.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, node.dbPath.c_str(), int(node.dbPath.size()), SQLITE_TRANSIENT);
    const int result = sqlite3_step(statement);
    // The one statement serves the whole recursion, so it is reset before the children bind their
    // values, and before a throw. The step result is kept first because it decides about the
    // error.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
    for (const FolderNode& child : node.children) writeFolderNode(child, insert, level + 1);
}

// Replaces the stored tree as a whole: emptying the table and inserting the new rows share one
// transaction, so either the full new tree is stored or the old one remains.
void Database::Impl::saveFolderCache(const FolderNode& tree, QV_Sqlite::Database& database, bool profile) {
    const TimingClock::time_point start = TimingClock::now();
    QV_Sqlite::beginTransaction(database);
    try {
        if (QV_Sqlite::schemaEntryExists(database, "dirCache", "table"))
            QV_Sqlite::execute(database, "DELETE FROM dirCache;");
        else
            QV_Sqlite::execute(database, kCreateDirCache);
        QV_Sqlite::Statement insert(database, "INSERT INTO main.dirCache (level, fsPath, dbPath) VALUES(?, ?, ?);");
        writeFolderNode(tree, insert, 0);
        QV_Sqlite::endTransaction(database);
    } catch (...) {
        // A partial tree would hide folders from the browser: the stored one stays.
        QV_Sqlite::rollbackTransaction(database);
        // Passed on so that the caller learns the tree was not stored; recreateFolderCache then
        // goes back to the stored one.
        throw;
    }
    if (profile) logTiming("update directory cache", start);
}

// Rebuilds the tree in one pass over the rows, using the change of level from row to row. It does
// not take the mutex itself: the callers here already hold it. On false the tree may hold just the
// rows read before the error.
bool Database::Impl::loadFolderCache(FolderNode& tree, QV_Sqlite::Database& database, bool profile) {
    const TimingClock::time_point start = TimingClock::now();
    clearFolderNode(tree);
    try {
        QV_Sqlite::Statement select(database, "SELECT level, fsPath, dbPath FROM main.dirCache");
        sqlite3_stmt* row = select.handle();
        // Ancestors of the current parent; a node is only appended to the deepest open one, so the pointers stay.
        std::vector<FolderNode*> parents;
        // parent receives the next node, last is the node appended most recently, and depth is the
        // level of parent's children. All start at the root, which stands for level 0.
        FolderNode* parent = &tree;
        FolderNode* last = &tree;
        int64_t depth = 0;
        int result;
        while ((result = sqlite3_step(row)) == SQLITE_ROW) {
            if (sqlite3_column_type(row, 0) == SQLITE_NULL) continue;
            const int64_t level = sqlite3_column_int64(row, 0);
            // The root row is the tree object itself, so it is not appended as a child.
            if (level == 0) continue;
            if (level > depth) {
                // One level deeper per row, however large the jump.
                parents.push_back(parent);
                // For the levels 0, 1, 2, 1 of root, A, A/x, B: A goes under the root, level 2
                // makes A the parent of x, and the following 1 pops one entry, so B goes under the
                // root again.
                parent = last;
                ++depth;
            } else if (level < depth) {
                // Going up may skip several levels: from 4 to 1 pops three parents. The check for
                // an empty stack ends the loop at the root if the levels climbed by jumps and
                // fewer parents were pushed.
                for (int64_t pop = depth - level; pop > 0 && !parents.empty(); --pop) {
                    parent = parents.back();
                    parents.pop_back();
                }
                depth = level;
            }
            parent->children.push_back(
                FolderNode{QV_Sqlite::columnText(row, 1), QV_Sqlite::columnText(row, 2), std::string(), {}});
            // Taken after the append, since push_back may move the siblings to new storage.
            last = &parent->children.back();
        }
        if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
    } catch (const std::runtime_error& e) {
        logCacheSqliteError(e);
        return false;
    }
    if (profile) logTiming("restore directory cache", start);
    return true;
}

// Fills the published tree from the stored table without walking the folders. False means there
// was nothing usable: no table, a root row whose fsPath is not "/", or an SQLite error.
bool Database::Impl::restoreFolderCache(bool profile) {
    std::lock_guard<std::mutex> lock(mutex);
    try {
        if (!QV_Sqlite::schemaEntryExists(connection, "dirCache", "table")) return false;
        QV_Sqlite::Statement select(connection, "SELECT fsPath FROM main.dirCache WHERE level=0");
        if (sqlite3_step(select.handle()) == SQLITE_ROW && QV_Sqlite::columnText(select.handle(), 0) != "/") {
            // A tree of another layout.
            QV_Sqlite::execute(connection, "DELETE FROM dirCache");
            return false;
        }
    } catch (const std::runtime_error& e) {
        logCacheSqliteError(e);
        return false;
    }
    // The flag is down while the tree is cleared and refilled, and goes up again only afterwards.
    folderCacheValid = false;
    loadFolderCache(folderCache, connection, profile);
    folderCacheValid = true;
    return true;
}

// Walks the root folders into the scan tree, stores that tree and reads the published one back
// from the table. True means the new tree was stored. The mutex is not recursive, so a caller must
// not hold it.
bool Database::Impl::recreateFolderCache() {
    if (eventBatchOpen) return false;
    std::lock_guard<std::mutex> lock(mutex);
    scanFolderCacheValid = false;
    clearFolderNode(scanFolderCache);
    // One failed walk is enough to make this false for good, yet the remaining roots are still
    // walked, because the scanDirectory call stands to the left of the &&.
    bool walked = true;
    for (const auto& [dbPath, fsPath] : rootFolders) {
        try {
            // canonical throws for a root that does not exist; that root is logged and the loop
            // goes on with the next.
            const std::string canonical = bfs::canonical(fsPath).string();
            if (bfs::is_directory(canonical))
                walked = scanDirectory(scanFolderCache, false, canonical, dbPath, canonical, dbPath, false,
                                       scanFolderCache) &&
                         walked;
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: during recreating folder cache '{}' - {}", fsPath, e.what());
            QV_STD::printMessage("       some folders and presets might be missing in the preset browser.");
        }
    }
    // A walk that could not read a folder would store a tree without it: the stored tree stays.
    bool saved = walked;
    if (walked) {
        try {
            saveFolderCache(scanFolderCache, connection, false);
        } catch (const std::exception& e) {
            logCacheSqliteError(e);
            saved = false;
        }
    }
    if (!saved) {
        // The scan tree was cleared and perhaps only half filled, so it is read back from the
        // table. The published tree was not touched on this path.
        loadFolderCache(scanFolderCache, connection, false);
        scanFolderCacheValid = true;
        return false;
    }
    scanFolderCacheValid = true;
    folderCacheValid = false;
    loadFolderCache(folderCache, connection, false);
    folderCacheValid = true;
    if (observer) {
        try {
            // A failed refresh is only logged: the new tree is already stored and published by
            // now, so the result remains true.
            observer->refresh();
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: during update of filesystem obsercer: {}", e.what());
            QV_STD::printMessage("       browser database will require manual updates.");
        }
    }
    incrementChangeCounter();
    return true;
}

// Returns each distinct path once, however many presets lie in it. The list is complete before the
// caller starts updating, so the updates do not change rows under a running query. After an error
// it holds what was read so far.
std::vector<std::string> Database::Impl::selectFolderPaths(const std::string& dbPath) {
    std::vector<std::string> paths;
    try {
        QV_Sqlite::Statement select(connection,
                                    "SELECT path FROM main.presets WHERE " + sqlPathFilter(dbPath, "path") +
                                        " GROUP BY path;");
        while (sqlite3_step(select.handle()) == SQLITE_ROW) paths.push_back(QV_Sqlite::columnText(select.handle(), 0));
    } catch (const std::runtime_error& e) {
        logCacheSqliteError(e);
    }
    return paths;
}

void Database::Impl::renameFolderPath(const std::string& oldDbPath, const std::string& newDbPath,
                                      bool recreateCache) {
    // A path under no root comes in empty; its condition would select every row.
    if (oldDbPath.empty() || newDbPath.empty()) return;
    std::vector<std::string> paths = selectFolderPaths(oldDbPath);
    // The folder itself may already be in the list; the second update then finds no row with the
    // old path and changes nothing.
    paths.push_back(oldDbPath);
    const bfs::path old(oldDbPath);
    for (const std::string& path : paths) {
        // Only the leading part is exchanged: renaming "A/B" to "A/C" turns "A/B/D" into "A/C"
        // plus "/D". This needs both folder paths without a trailing slash, as followFolderMove
        // passes them.
        const std::string renamed = bfs::path(path) == old ? newDbPath : newDbPath + path.substr(oldDbPath.size());
        try {
            QV_Sqlite::Statement update(connection, "UPDATE main.presets SET path=? WHERE path=?;");
            sqlite3_bind_text(update.handle(), 1, renamed.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(update.handle(), 2, path.c_str(), -1, SQLITE_TRANSIENT);
            const int result = sqlite3_step(update.handle());
            if (result != SQLITE_DONE) QV_Sqlite::throwError(result);
        } catch (const std::runtime_error& e) {
            // A failed update is logged and the loop goes on, so one path does not keep the others
            // from being renamed.
            logCacheSqliteError(e);
        }
    }
    if (recreateCache) recreateFolderCache();
    incrementChangeCounter();
}

// Deletes the tag entries, the presets and the stored folders under the path in one transaction.
// An empty path is turned away first, as it names no folder.
void Database::Impl::removeFolder(const std::string& dbPath) {
    if (dbPath.empty()) return;
    const std::string presets = sqlPathFilter(dbPath, "path");
    // The order matters: the tag entries are found through the preset rows, so they must go before
    // those rows do.
    const std::string statements[] = {
        "DELETE FROM main.tagMap WHERE presetID IN (SELECT presetID FROM main.presets WHERE " + presets + ");",
        "DELETE FROM main.presets WHERE " + presets + ";",
        "DELETE FROM main.dirCache WHERE " + sqlPathFilter(dbPath, "dbPath") + ";",
    };
    bool rolledBack = false;
    try {
        QV_Sqlite::beginTransaction(connection);
        for (const std::string& sql : statements) QV_Sqlite::execute(connection, sql.c_str());
        incrementChangeCounter();
    } catch (const std::runtime_error& e) {
        QV_STD::printMessage("could not delete presets in dir '%s', error: %s\n", dbPath.c_str(), e.what());
        QV_Sqlite::rollbackTransaction(connection);
        // Keeps the code below from ending a transaction that has already been rolled back.
        rolledBack = true;
    }
    // The reload runs before the commit and still sees the deletions, since it reads through the
    // same connection. In an open batch it is left out, and endFileEvents rebuilds the tree once
    // at the end.
    if (!eventBatchOpen) reloadFolderCaches();
    if (!rolledBack) {
        try {
            QV_Sqlite::endTransaction(connection);
        } catch (const std::runtime_error& e) {
            QV_STD::printMessage("could not delete presets in dir '%s', error: %s\n", dbPath.c_str(), e.what());
            QV_Sqlite::rollbackTransaction(connection);
        }
    }
}

// Reads both trees back from the stored table without walking the file system. It locks the mutex
// itself, so it must not be called with the mutex held.
void Database::Impl::reloadFolderCaches() {
    std::lock_guard<std::mutex> lock(mutex);
    folderCacheValid = false;
    loadFolderCache(folderCache, connection, false);
    folderCacheValid = true;
    scanFolderCacheValid = false;
    loadFolderCache(scanFolderCache, connection, false);
    scanFolderCacheValid = true;
    if (observer) observer->refresh();
}

void Database::Impl::createObserver() {
    // The stream source is passed on only if one is set; otherwise the observer is created without
    // it. An earlier observer is replaced.
    observer.reset(observerStreams ? QV_FilesystemObserver::FSEventObserver::create(false, 1.0, observerStreams)
                                   : QV_FilesystemObserver::FSEventObserver::create(false, 1.0));
    // Without an observer the database still works: the places here that refresh it test the
    // pointer first.
    if (!observer) {
        QV_STD::printMessage("ERROR: Can't create presets filesystem observer.");
        return;
    }
    std::vector<QV_FilesystemObserver::path> folders;
    // The second member of a root is its file system path, the one recreateFolderCache walks; the
    // first is the database path.
    for (const auto& root : rootFolders) folders.emplace_back(root.second);
    observer->observe(folders);
    observer->addListener(this);
}

}  // namespace QV_Presets
