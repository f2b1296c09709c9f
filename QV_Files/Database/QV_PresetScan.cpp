// The full scan of a preset world: its start on the main thread, the walk of the root folders on the scan thread,
// the meta blocks of the native presets, and the timer tick that publishes the scan state to the listeners.
#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Database/QV_PresetDatabaseImpl.h"
#include "QV_Files/Formats/QV_PresetFormats.h"
#include "QV_Files/Database/QV_MetaBlockReader.h"
#include "QV_Files/Database/QV_PresetParseDelegate.h"
#include "QV_Files/Database/QV_PresetTiming.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_Files/Database/QV_StaleFiles.h"
#include "Platform/FSEvents/FolderChangeWatch.h"

namespace QV_Presets {

namespace {

namespace bfs = boost::filesystem;

constexpr size_t kReservedRecords = 30000;
constexpr double kThrottleSeconds = 60.0;
// Walks of a scan whose folders changed under it before the scan gives up and keeps the library as it was.
constexpr int kWalks = 3;

// Marks the scan as one to repeat. It also runs when the database itself failed: a mark that cannot be stored now
// stays unwritten and is repeated by the timer tick.
void markScanStopped(Database::Impl& impl) {
    impl.writeScanValue(3);
    impl.releaseHeldMarks();
    impl.scanRunning = false;
    impl.state = Database::Ready;
}

// Folders the user closed to reading are left out of the library on purpose; any other failure to read a folder
// means the scan does not know what the folder holds.
bool isClosedToReading(const boost::system::error_code& error) {
    return error.value() == EACCES || error.value() == EPERM;
}

bool isOwnTemporaryName(std::string_view name) { return QV_StaleFiles::isOwnTemporary(bfs::path(std::string(name))); }

bool walkFailed(const std::string& fsDirectory, const std::string& reason) {
    QV_FormattedLog::print("ERROR: during directory scan '{}' - {}", fsDirectory, reason);
    return false;
}

// Walks every root folder into the scan's results and folder cache, watching each folder it lists. False when the
// walk failed or was asked to stop; the scan then stops and keeps the library.
bool walkRootFolders(Database::Impl& impl, bool stats, Platform::FSEvents::FolderChangeWatch& watch,
                     TimingClock::time_point start) {
    impl.scanFolderCacheValid = false;
    impl.scanResults.clear();
    impl.scanResults.reserve(kReservedRecords);
    Database::Impl::clearFolderNode(impl.scanFolderCache);
    for (const auto& [dbPath, fsPath] : impl.rootFolders) {
        try {
            const std::string canonical = bfs::canonical(fsPath).string();
            if (bfs::is_directory(canonical)) {
                if (!impl.scanDirectory(impl.scanFolderCache, stats, canonical, dbPath, canonical, dbPath, true,
                                        impl.scanFolderCache, &watch)) {
                    if (impl.abortScan) return false;
                    // Rows written from a partial walk would drop the presets (and their marks) it did not see.
                    QV_STD::printMessage("       preset browser content was not updated.");
                    impl.updateFailed = true;
                    return false;
                }
                QV_STD::printMessage("%.2f:scan directory '%s' in %.4f sec.", secondsSinceScanStart(),
                                     bfs::path(dbPath).filename().string().c_str(), secondsSince(start));
            }
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: during directory scan '{}' - {}", fsPath, e.what());
            QV_STD::printMessage("       preset browser content might not be correct.");
            impl.updateFailed = true;
            return false;
        }
        if (impl.abortScan) return false;
    }
    return true;
}

// The folders the library's rows name, where they stand as the scan starts.
void lookAtLibraryFolders(Database::Impl& impl) {
    std::vector<std::pair<std::string, std::string>> folders;
    try {
        QV_Sqlite::Statement paths(impl.connection, "SELECT DISTINCT path FROM main.presets;");
        while (sqlite3_step(paths.handle()) == SQLITE_ROW) {
            std::string dbPath = QV_Sqlite::columnText(paths.handle(), 0);
            std::string fsPath = impl.toFSPath(dbPath);
            folders.emplace_back(std::move(dbPath), std::move(fsPath));
        }
    } catch (const std::runtime_error& e) {
        QV_FormattedLog::print("ERROR: the preset folders could not be listed before the scan - {}", e.what());
    }
    impl.scanFolderMoves.lookAtStart(folders);
}

}  // namespace

void Database::Impl::storeScanValue(int value) {
    QV_Sqlite::execute(connection, ("UPDATE main.globals SET scan=" + std::to_string(value) + ";").c_str());
    storedScanIsOurs = value == 1 || value == 2;
}

bool Database::Impl::writeScanValue(int value) {
    try {
        storeScanValue(value);
        unwrittenScanValue = -1;
        return true;
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: could not store the preset scan state {} - {}", value, e.what());
        unwrittenScanValue = value;
        return false;
    }
}

bool Database::Impl::startScan(bool stats, bool throttle, int keep) {
    if (state != Ready && state != Initializing) return false;
    const int unwritten = unwrittenScanValue;
    if (unwritten >= 0 && !writeScanValue(unwritten)) return false;
    const int stored = readScanValue();
    if (stored != 0 && stored != 3) return false;
    setScanStartTime();
    if (scanThread.joinable()) scanThread.join();
    try {
        storeScanValue(2);
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: the preset scan did not start - {}", e.what());
        return false;
    }
    // A rename a kill cut off is finished first, or the walk would find its file without the row and marks.
    settleInterruptedRenames();
    // The marks must be safe before a scan that renumbers the rows may start; other instances stopped writing
    // them when the stored value said a scan runs.
    if (keep == 0 && !dumpFavourites(stats)) {
        QV_STD::printMessage("ERROR: the preset scan did not start, the favourite marks could not be saved first.");
        writeScanValue(stored);
        return false;
    }
    state = Scanning;
    broadcastState();
    startScanThread(2, stats, throttle, keep);
    return true;
}

bool Database::Impl::startScanIfDone(bool stats, bool throttle) {
    if (readScanValue() != 3) return false;
    startScan(stats, throttle, 0);
    return true;
}

bool Database::Impl::isScanIdle() {
    const int stored = readScanValue();
    return stored == 0 || stored == 3;
}

void Database::Impl::startScanThread(int mode, bool stats, bool throttle, int keep) {
    // Set before the thread runs, so that a timer tick in between does not take our own scan for a foreign one.
    scanRunning = true;
    if (keep == 0) {
        std::lock_guard<std::mutex> marksLock(heldMarksMutex);
        holdingMarks = true;
    }
    scanThread = std::thread([this, mode, stats, throttle, keep] {
        QV_STD::setThreadName("vost preset scan");
        // Nothing may leave the thread: an escaping exception would end the host.
        try {
            scanAllPresets(mode, stats, throttle, keep);
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: preset scan failed - {}", e.what());
            updateFailed = true;
            markScanStopped(*this);
        } catch (...) {
            QV_FormattedLog::print("ERROR: preset scan failed - {}", "unknown exception");
            updateFailed = true;
            markScanStopped(*this);
        }
    });
}

bool Database::Impl::scanAllPresets(int mode, bool stats, bool throttle, int keep) {
    std::unique_lock<std::mutex> lock(mutex);
    const auto stopEarly = [this] {
        markScanStopped(*this);
        return false;
    };
    if (stats) {
        printLibraryStats();
        QV_STD::printMessage("scanning presets:");
    }
    scanRunning = true;
    scanTimes.minimum[0] = -1.0;
    scanProgress = 0.0f;
    const TimingClock::time_point start = TimingClock::now();
    // A folder moved away before the walk watches it and back after the rows are stored leaves no event; the walk
    // sees it only at its passing place, which the look at the start tells.
    lookAtLibraryFolders(*this);
    if (scanStartObserverForTesting) scanStartObserverForTesting();

    for (int walk = 1;; ++walk) {
        // Watched from before each folder is listed until the rows are stored: a folder moved away and back, or
        // moved at all, while the walk ran may have been seen under a passing name or not at all, and the marks,
        // restored by name, would not find their presets. Such a walk is made again. Folders no watch can be had
        // for are followed by their times, which also change as files come and go.
        Platform::FSEvents::FolderChangeWatch watch(&isOwnTemporaryName, !scanWithoutInotifyForTesting);
        if (!watch.isAvailable() && walk == 1)
            QV_STD::printMessage("NOTE: preset folders cannot be watched here; the scan compares their times.");
        scanFolderMoves.startWalk();
        const auto foldersChanged = [&] { return watch.changed() || scanFolderMoves.sawAFolderAway(); };
        const auto walkAgain = [&] {
            if (!foldersChanged() || walk == kWalks) return false;
            QV_STD::printMessage("NOTE: preset folders changed during the scan, scanning again.");
            return true;
        };
        const auto foldersKeptChanging = [&] {
            QV_STD::printMessage("ERROR: preset folders kept changing during the scan.");
            QV_STD::printMessage("       preset browser content was not updated.");
            updateFailed = true;
            return stopEarly();
        };

        if (!walkRootFolders(*this, stats, watch, start)) return stopEarly();
        if (walkObserverForTesting) walkObserverForTesting("");
        if (walkAgain()) continue;
        if (foldersChanged()) return foldersKeptChanging();
        scanFolderCacheValid = true;
        saveFolderCache(scanFolderCache, connection, stats);
        if (state != Rebuilding) state = Parsing;

        if (keep == 1)
            for (ScannedPreset& preset : scanResults)
                if (preset.format != 0 && findPresetIDByPath(preset.fsPath).second) preset.format = 0;

        scanNativePresets(scanResults, stats);
        if (abortScan) return stopEarly();

        if (throttle && walk == 1) {
            const double elapsed = std::trunc(secondsSince(start));
            if (elapsed <= kThrottleSeconds - 1) {
                std::unique_lock<std::mutex> signalLock(abortSignalMutex);
                abortSignal.wait_for(signalLock, std::chrono::duration<double>(kThrottleSeconds - elapsed),
                                     [this] { return abortScan.load(); });
            }
            if (abortScan) return stopEarly();
        }

        state = Rebuilding;
        const bool inserted = insertPresets(scanResults, stats, keep, [&] { return !foldersChanged(); });
        scanResults.clear();
        scanResults.shrink_to_fit();
        if (inserted) break;
        // The old rows are back after a failed insert; the next start repeats the scan.
        if (walkAgain()) continue;
        if (foldersChanged()) return foldersKeptChanging();
        updateFailed = true;
        return stopEarly();
    }
    releaseHeldMarks();

    if (mode == 0 && !rootFolders.empty()) {
        const bfs::path first(rootFolders.front().second);
        restoreOldFavourites((first / "Junk.db.txt").string(), 0, stats);
        restoreOldFavourites((first / "Favourites.db.txt").string(), 1, stats);
    }
    QV_STD::printMessage("preset scan completed in %.3f seconds.", secondsSince(start));
    if (stats) {
        const ScanTimes& t = scanTimes;
        const double count = t.count > 0 ? t.count : 1.0;
        const double total = t.sum[0] > 0 ? t.sum[0] : 1.0;
        QV_STD::printMessage("  scan   time min %.6f avg %.6f max %.6f total %.4f", t.minimum[0], t.sum[0] / count,
                             t.maximum[0], t.sum[0]);
        QV_STD::printMessage("  load   time min %.6f avg %.6f max %.6f total %.4f(%.1f)", t.minimum[1],
                             t.sum[1] / count, t.maximum[1], t.sum[1], 100.0 * t.sum[1] / total);
        QV_STD::printMessage("  parse  time min %.6f avg %.6f max %.6f total %.4f(%.1f)", t.minimum[2],
                             t.sum[2] / count, t.maximum[2], t.sum[2], 100.0 * t.sum[2] / total);
    }
    QV_Sqlite::execute(connection, "UPDATE main.globals SET tagCreate = (SELECT creation FROM tagsDB.tagGlobals);");
    // Not counted as our own change: the main thread's change-counter check reloads the folder caches.
    QV_Sqlite::execute(connection, "UPDATE main.globals SET dbcc = dbcc + 1;");
    scanProgress = 100.0f;
    state = Ready;
    writeScanValue(0);
    scanRunning = false;
    return true;
}

bool Database::Impl::scanDirectory(FolderNode& node, bool stats, const std::string& fsDirectory,
                                   const std::string& dbDirectory, const std::string& fsRoot,
                                   const std::string& dbRoot, bool collectFiles, const FolderNode& cacheRoot,
                                   Platform::FSEvents::FolderChangeWatch* watch) {
    try {
        const std::string canonical = bfs::canonical(fsDirectory).string();
        if (bfs::is_symlink(bfs::symlink_status(fsDirectory)) && cacheRoot.containsPath(canonical)) return true;
        boost::system::error_code error;
        const bfs::file_status status = bfs::status(fsDirectory, error);
        if (error) return walkFailed(fsDirectory, error.message());
        if ((status.permissions() & bfs::owner_read) == 0) return true;
        node.children.push_back(FolderNode{fsDirectory, dbDirectory, canonical, {}});
        FolderNode& folder = node.children.back();
        if (watch) {
            watch->add(fsDirectory);
            struct stat folderStatus {};
            if (::stat(fsDirectory.c_str(), &folderStatus) == 0) scanFolderMoves.walked(folderStatus, dbDirectory);
        }
        if (walkObserverForTesting && watch) walkObserverForTesting(fsDirectory);

        bfs::directory_iterator entry(fsDirectory, error);
        if (error) return isClosedToReading(error) ? true : walkFailed(fsDirectory, error.message());
        for (const bfs::directory_iterator end{}; entry != end; entry.increment(error)) {
            const bfs::path& path = entry->path();
            // Temporary files and staging folders hold no presets of the library. What killed writers left goes as
            // the folder is walked; a live writer's files are held and stay.
            if (QV_StaleFiles::isOwnTemporary(path)) {
                QV_StaleFiles::removeIfStale(path);
                continue;
            }
            // An entry whose status cannot be read (a link into nowhere, an entry gone meanwhile) is no preset.
            struct stat entryStatus {};
            if (::stat(path.c_str(), &entryStatus) != 0) continue;
            if (S_ISREG(entryStatus.st_mode)) {
                if (collectFiles && isPresetFileExtension(0, path) && isNotAppleDoubleFile(path))
                    scanPresetFile(stats, path.string(), dbRoot, fsRoot, &entryStatus);
            } else if (S_ISDIR(entryStatus.st_mode)) {
                if (!scanDirectory(folder, stats, path.string(), (bfs::path(dbDirectory) / path.filename()).string(),
                                   fsRoot, dbRoot, collectFiles, cacheRoot, watch))
                    return false;
            }
            if (abortScan) return false;
        }
        if (error) return walkFailed(fsDirectory, error.message());
        return true;
    } catch (const std::exception& e) {
        return walkFailed(fsDirectory, e.what());
    }
}

std::optional<ScannedPreset> Database::Impl::checkPresetFile(const std::string& fsPath, const std::string& dbRoot,
                                                             const std::string& fsRoot, const struct stat* known) {
    const bfs::path path(fsPath);
    struct stat status {};
    if (!known && ::stat(fsPath.c_str(), &status) == 0) known = &status;
    // Whatever is no regular file (gone, unreadable, a folder) takes the library's own queries, which answer or
    // throw as they always did.
    const bool regular = known && S_ISREG(known->st_mode);
    if (regular ? known->st_size == 0 : (!bfs::exists(path) || bfs::file_size(path) == 0)) {
        QV_STD::printMessage("scanPresetFile: skipping preset file %s with byte size 0.", fsPath.c_str());
        return std::nullopt;
    }
    // Exactly this name: the product's default patch is no library preset, but "Default.kfp" is.
    if (path.filename() == "default.kfp") return std::nullopt;
    ScannedPreset preset;
    preset.format = getFormatFromExtension(fsPath);
    if (preset.format == 0) {
        QV_STD::printMessage("skipping scanning file %s", fsPath.c_str());
        return std::nullopt;
    }
    const std::string parent = path.parent_path().string();
    preset.dbPath = dbRoot + (parent.size() > fsRoot.size() ? parent.substr(fsRoot.size()) : std::string());
    preset.fsPath = fsPath;
    preset.modified = regular ? int64_t(known->st_mtime) : int64_t(bfs::last_write_time(path));
    return preset;
}

void Database::Impl::scanPresetFile(bool, const std::string& fsPath, const std::string& dbRoot,
                                    const std::string& fsRoot, const struct stat* known) {
    try {
        if (std::optional<ScannedPreset> preset = checkPresetFile(fsPath, dbRoot, fsRoot, known))
            scanResults.push_back(std::move(*preset));
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: during preset scan of '{}' - {}", fsPath, e.what());
    }
}

void Database::Impl::scanNativePresets(std::vector<ScannedPreset>& presets, bool stats) {
    droppedTags.clear();
    const float total = float(presets.size());
    if (presets.empty()) return;
    float done = 0;
    // Kept for the whole pass: one buffer for the files, each tag name looked up once.
    MetaBlockReader reader;
    ScanTagLookup lookup(connection, tagDescription);
    for (ScannedPreset& preset : presets) {
        if (preset.format == 0) continue;
        const TimingClock::time_point start = TimingClock::now();
        double times[3];
        try {
            const std::string_view text = reader.read(preset.fsPath);
            const TimingClock::time_point loaded = TimingClock::now();
            parseMetaBlock(*this, lookup, preset, text);
            const TimingClock::time_point parsed = TimingClock::now();
            times[1] = std::chrono::duration<double>(loaded - start).count();
            times[2] = std::chrono::duration<double>(parsed - loaded).count();
            times[0] = secondsSince(start);
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: file not found during scan '{}' - {}", preset.fsPath, e.what());
            continue;
        }
        if (stats) {
            const std::string step = "scan kfp preset '" + preset.fsPath + "'";
            QV_STD::printMessage("%.2f:%s in %.4f sec. l:%.6f p:%.6f", secondsSinceScanStart(), step.c_str(),
                                 times[0], times[1], times[2]);
        }
        ScanTimes& t = scanTimes;
        if (t.minimum[0] < 0) {
            for (int i = 0; i < 3; ++i) t.minimum[i] = t.maximum[i] = t.sum[i] = times[i];
            t.count = 1;
        } else {
            for (int i = 0; i < 3; ++i) {
                if (times[i] < t.minimum[i])
                    t.minimum[i] = times[i];
                else if (times[i] > t.maximum[i])
                    t.maximum[i] = times[i];
                t.sum[i] += times[i];
            }
            t.count += 1;
        }
        done += 1;
        scanProgress = done / total;
        if (abortScan) {
            QV_STD::printMessage("terminate during scan presets detected.");
            return;
        }
    }
    for (const auto& [name, count] : droppedTags) QV_STD::printMessage("Dropping tag '%s' %d times.\n", name.c_str(), count);
}

void Database::Impl::printLibraryStats() {
    struct Count {
        const char* indent;
        const char* label;
        const char* sql;
    };
    static const Count counts[] = {
        {"  ", "presets", "SELECT COUNT(*) FROM main.presets;"},
        {"    ", "kfp", "SELECT COUNT(*) FROM main.presets WHERE format=1;"},
        {"    ", "other", "SELECT COUNT(*) FROM main.presets WHERE NOT format=1;"},
        {"  ", "tags in presets", "SELECT COUNT(*) FROM main.tagMap;"},
        {"    ", "fav", "SELECT COUNT(*) FROM main.tagMap WHERE tagID > 0 AND tagID < 10000;"},
        {"    ", "junk", "SELECT COUNT(*) FROM main.tagMap WHERE tagID = 0;"},
        {"    ", "other", "SELECT COUNT(*) FROM main.tagMap WHERE tagID >= 10000;"},
        {"  ", "search entries", "SELECT COUNT(*) FROM main.searchHistory;"},
        {"  ", "saved searches", "SELECT COUNT(*) FROM main.savedSearches;"},
        {"  ", "fav dump cache", "SELECT COUNT(*) FROM main.favDump;"},
        {"  ", "soundbanks cnt", "SELECT COUNT(DISTINCT bank) FROM main.presets;"},
    };
    QV_STD::printMessage("preset library stats");
    for (const Count& count : counts) {
        try {
            QV_STD::printMessage("%s%s:%d", count.indent, count.label,
                                 int(QV_Sqlite::queryInteger(connection, count.sql)));
        } catch (const std::exception& e) {
            QV_STD::printMessage("counting %s failed with error:%s.", count.label, e.what());
        }
    }
}

bool Database::Impl::timerTick() {
    // A failure here must not reach the host's timer: it is logged and the next tick tries again.
    try {
        if (pendingStart) retryStart();
        else followScanState();
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: preset database timer - {}", e.what());
    }
    return true;
}

void Database::Impl::retryStart() {
    // Twice a second at the editor's rate: a try opens the tags database to look at it.
    constexpr int kTicksPerTry = 30;
    if (++ticksSinceStartTried < kTicksPerTry) return;
    ticksSinceStartTried = 0;
    const PendingStart start = *pendingStart;
    pendingStart.reset();
    try {
        initialize(start.tagDefinitionPath, start.nksMappingPath, start.profile, start.scanOnStartup, start.slowScan,
                   start.tagsDatabasePath);
    } catch (const std::exception& e) {
        // As a start that fails: the library stays unreadable and says why.
        failure = e.what();
        throw;
    }
}

void Database::Impl::followScanState() {
    const int unwritten = unwrittenScanValue;
    // While our own scan value is unwritten, the stored one is ours too and tells nothing of other instances.
    if (!scanRunning && (unwritten < 0 || writeScanValue(unwritten)) && scanValueMayHaveChanged()) {
        switch (readScanValueOnTick()) {
            case 0: state = Ready; break;
            case 1:
            case 2: state = ForeignScan; break;
            default: break;
        }
    }
    if (state == notifiedState) return;
    // The scan thread writes its last statements after Ready: the main thread waits for no commit, it announces the
    // state at the tick after the thread is done.
    if (state == Ready && scanRunning) return;
    if (state == Ready) {
        if (scanThread.joinable()) scanThread.join();
        if (rescanPending && holdsLock()) {
            rescanPending = false;
            recreateFolderCache();
            notifyAll(&DatabaseUpdatesDelegate::handlePresetFoldersChanged, true);
            startScan(false, false, 0);
        }
    }
    broadcastState();
}

}  // namespace QV_Presets
