#include "QV_Files/Database/QV_PresetDatabaseImpl.h"

#include <algorithm>
#include <optional>

#include "Platform/FSEvents/FileChangeWatch.h"
#include "QV_Files/Database/QV_PresetTiming.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteTransaction.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"
#include "QV_Files/Tags/QV_TagsDatabaseFile.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_WaitingFileLock.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_Presets {

namespace {

const std::string kInsertPreset =
    "INSERT INTO main.presets (presetID, name, format, path, last, author, desc, use, bank) VALUES(?, ?, ?, ?, ?,  "
    "?, ?, ?,?);";
const std::string kPresetRecord =
    "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN tagMap m ON m.presetID = "
    "p.presetID AND m.tagID < " +
    std::to_string(kFirstVocabularyTagID) + " WHERE p.presetID=?;";
const std::string kMetaData = "SELECT author, desc, use, bank FROM main.presets WHERE presetID=?;";
const std::string kPresetTags = "SELECT tagID FROM main.tagMap WHERE presetID=? ORDER BY tagID;";
const std::string kScanValue = "SELECT scan FROM main.globals;";

// Writes of other instances on the same file are waited for this long before a write of ours gives up: a full
// scan's insert of a large library holds the write lock for a few seconds.
constexpr int kBusyTimeoutMilliseconds = 15000;

const char* stateName(int state) {
    static const char* const names[] = {"Uninitialized", "Initializing", "Scanning", "Parsing",
                                        "ForeignScan",   "Rebuilding",   "Ready"};
    return state >= 0 && state <= 6 ? names[state] : "?";
}

}  // namespace

Database::Impl::Impl(Database* owner, const std::string& databasePath)
    : connection(databasePath.c_str()),
      lockFile(databasePath + ".lock"),
      insertPresetStatement(&connection, &kInsertPreset),
      presetRecordStatement(&connection, &kPresetRecord),
      metaDataStatement(&connection, &kMetaData),
      presetTagsStatement(&connection, &kPresetTags),
      scanValueStatement(&connection, &kScanValue),
      owner(owner) {
    // A tags database built from here on carries the product's predefined searches.
    QV_Tags::setPredefinedSearchesBuilder(&createPredefinedSearches);
    sqlite3_busy_timeout(connection.handle(), kBusyTimeoutMilliseconds);
    QV_Sqlite::setForeignKeys(connection, false);
    QV_Sqlite::setSynchronous(connection, 3);
    if (QV_Sqlite::getJournalMode(connection) != QV_Sqlite::JournalMode::Wal) {
        try {
            switchToSharedJournalMode();
        } catch (const QV_LockBusy&) {
            // Its holder does not let go: the start (initialize) tries once more, without waiting, and otherwise
            // waits for it.
            journalModePending = true;
            waitBound = std::chrono::milliseconds(0);
        }
    }
    // A library in memory is written by this instance alone: its tick reads, as when no watch can be had.
    if (const std::string path = getDatabaseFilePath(); !path.empty())
        libraryWrites = std::make_unique<Platform::FSEvents::FileChangeWatch>(path);
}

Database::Impl::~Impl() {
    // No file event may arrive while the members go.
    if (observer) {
        observer->removeListener(this);
        observer.reset();
    }
    abortRunningScan();
}

void Database::Impl::switchToSharedJournalMode() {
    // A new file. Two first starts at once would both switch it, and SQLite refuses one of them at once ("database is
    // locked") instead of waiting: one switches, the other waits and then finds it switched.
    const std::string path = getDatabaseFilePath();
    std::optional<QV_WaitingFileLock> switching;
    if (!path.empty()) switching.emplace(path + ".setup", waitBound);
    if (QV_Sqlite::getJournalMode(connection) != QV_Sqlite::JournalMode::Wal)
        QV_Sqlite::setJournalMode(connection, QV_Sqlite::JournalMode::Wal);
    journalModePending = false;
}

void Database::Impl::takeWhatOthersMayHold(const std::string& tagDefinitionPath, const std::string& nksMappingPath,
                                           const std::string& tagsDatabasePath) {
    try {
        if (journalModePending) switchToSharedJournalMode();
        QV_Tags::createTagsDatabase(tagsDatabasePath, tagDefinitionPath, nksMappingPath, waitBound);
        if (!tagsInUse)
            tagsInUse.emplace(QV_Tags::tagsInUsePath(tagsDatabasePath), waitBound, QV_WaitingFileLock::Kind::Shared);
    } catch (const QV_LockBusy&) {
        // A host is kept waiting once at most: the next tries only look.
        waitBound = std::chrono::milliseconds(0);
        throw;
    }
}

std::string Database::Impl::getDatabaseFilePath() const {
    const char* name = sqlite3_db_filename(connection.handle(), "main");
    return name ? name : "";
}

bool Database::Impl::initialize(const std::string& tagDefinitionPath, const std::string& nksMappingPath,
                                bool profile, bool scanOnStartup, bool slowScan,
                                const std::string& tagsDatabasePath) {
    setScanStartTime();
    if (state != Uninitialized) {
        reloadSearchLists();
        return false;
    }
    state = Initializing;

    // What another process may hold comes first, so that a start that has to give up on it has written nothing:
    // the library waits (shown as such), and the timer tick tries again until that is free.
    try {
        takeWhatOthersMayHold(tagDefinitionPath, nksMappingPath, tagsDatabasePath);
    } catch (const QV_LockBusy& busy) {
        state = Uninitialized;
        pendingStart = PendingStart{tagDefinitionPath, nksMappingPath, tagsDatabasePath, profile, scanOnStartup,
                                    slowScan};
        if (!waitsForAnotherProgram)
            QV_FormattedLog::print("WARNING: the preset library {} waits for another program: {}. It opens as soon as "
                                   "that is free.",
                                   getDatabaseFilePath(), busy.what());
        waitsForAnotherProgram = true;
        failure = busy.what();
        return false;
    }
    if (waitsForAnotherProgram) {
        QV_FormattedLog::print("NOTE: the preset library {} no longer waits for another program and opens.",
                               getDatabaseFilePath());
        waitsForAnotherProgram = false;
        pendingStart.reset();
        failure.clear();
    }

    // Two first starts at once would each find no tables and make them over the other's: the check and the making
    // are one write transaction, so that the second start waits for the first and then finds its tables.
    QV_Sqlite::beginTransaction(connection);
    int schema = 0;
    try {
        schema = checkGlobals();
        // The favourites must be safe before any preset table can go.
        if (schema != 0) dumpFavourites(profile);
        if (schema == 2) {
            repairIndexes();
            if (folderCache.children.empty()) restoreFolderCache(true);
        } else {
            createPresetTables();
        }
        QV_Sqlite::endTransaction(connection);
    } catch (...) {
        QV_Sqlite::rollbackTransaction(connection);
        throw;
    }
    const bool isNew = schema != 2;

    attachDatabase(connection, tagsDatabasePath, "tagsDB");
    tagDescription = QV_Tags::Description();
    tagDescription.load(connection);

    if (!searchHistory) createSearchLists();

    if (!ensureLock()) {
        // Another instance owns the library; the timer tick follows its stored scan state from here on.
        const int scan = readScanValue();
        state = (scan == 1 || scan == 3) ? Rebuilding : ForeignScan;
        return false;
    }

    if (QV_Sqlite::schemaEntryExists(connection, "main.globals", "table"))
        QV_Sqlite::execute(connection, "UPDATE main.globals SET dbcc = 0;");
    // Before any scan: a scan would give a file that moved under a killed rename a new row without its marks.
    if (schema == 2) settleInterruptedRenames();
    int aim = Scanning;
    switch (readScanValue()) {
        case 1:
        case 2:
            // A new or outdated file holds the 1 its first build starts with, stored just now: no crash left it.
            if (!isNew) QV_STD::printMessage("ALERT! Recovering database from crash or misbehaving host...");
            break;
        case 3:
            QV_STD::printMessage("Recovering database from quitting while scanning...");
            break;
        default:
            if (tagsInSync()) {
                if (!isNew && !scanOnStartup) {
                    // The next timer tick announces it.
                    state = Ready;
                    return true;
                }
            } else {
                QV_STD::printMessage("TagsDB and PresetDB out of sync (tag creation changed). Requires scanning...");
                aim = Rebuilding;
            }
            break;
    }
    storeScanValue(isNew ? 1 : 2);
    state = isNew ? Rebuilding : aim;
    broadcastState();
    startScanThread(schema, profile, slowScan, 0);
    return true;
}

void Database::Impl::broadcastState() {
    notifying = true;
    const int current = state;
    if (notifiedState != current) {
        if (current == Ready) restoreFolderCache(false);
        notifiedState = current;
        notifyAll(&DatabaseUpdatesDelegate::handleDatabaseStateChanged, current, false);
        if (current == Ready && !observer) createObserver();
    }
    notifying = false;
}

void Database::Impl::addDelegate(DatabaseUpdatesDelegate* delegate) {
    delegates.push_back(delegate);
    delegate->handleDatabaseStateChanged(owner, notifiedState, false);
    if (QV_EditorServices* host = delegate->editorServices()) host->timers().addTimerClient(this);
}

void Database::Impl::removeDelegate(DatabaseUpdatesDelegate* delegate) {
    auto found = std::find(delegates.begin(), delegates.end(), delegate);
    if (found == delegates.end()) return;
    // Another list of the same editor may still want the ticks; the view manager keeps one registration per client.
    QV_EditorServices* host = delegate->editorServices();
    delegates.erase(found);
    if (host && std::none_of(delegates.begin(), delegates.end(),
                                [host](DatabaseUpdatesDelegate* other) { return other->editorServices() == host; }))
        host->timers().removeTimerClient(this);
    if (delegates.empty()) abortRunningScan();
}

void Database::Impl::abortRunningScan() {
    if (!scanThread.joinable() || scanThread.get_id() == std::this_thread::get_id()) return;
    QV_STD::printMessage("waiting for preset scan to abort...");
    abortScan = true;
    {
        // Taken so that the signal cannot fall between the throttle's check and its wait.
        std::lock_guard<std::mutex> signalLock(abortSignalMutex);
    }
    abortSignal.notify_all();
    scanThread.join();
    abortScan = false;
    scanResults.clear();
}

void Database::Impl::notifyFromSource(DatabaseUpdatesDelegate* source,
                                      void (DatabaseUpdatesDelegate::*handler)(Database*)) {
    if (notifying) {
        if (source) (source->*handler)(owner);
        return;
    }
    notifyAll(handler);
}

void Database::Impl::notifyDatabaseClosing() {
    // Each listener removes itself while it handles this.
    const std::vector<DatabaseUpdatesDelegate*> listeners = delegates;
    for (DatabaseUpdatesDelegate* delegate : listeners) delegate->handleDatabaseClosing(owner);
}

void Database::Impl::reloadSearchLists() {
    reloadSearchListTables();
    notifyAll(&DatabaseUpdatesDelegate::handleSearchListChanged);
}

void Database::Impl::refuseDuringForeignScan() {
    // Without a database file there is no other instance.
    if (getDatabaseFilePath().empty() || storedScanIsOurs) return;
    const int stored = readScanValue();
    if (stored == 1 || stored == 2) throw std::runtime_error("another instance is scanning the preset library");
}

bool Database::Impl::allowsWrite(const char* operation) const {
    const int current = state;
    if (current == Ready) return true;
    QV_STD::printMessage("ERROR: Database::%s refused, the preset database is not ready (state %s)\n", operation,
                         stateName(current));
    return false;
}

}  // namespace QV_Presets
