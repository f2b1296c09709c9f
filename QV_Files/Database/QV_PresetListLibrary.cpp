/*
 * Answers the preset list's interface by passing each call on to one shared database. Most reads
 * of presets, tags and meta data go through readOrNothing, which turns a thrown failure into a log
 * line and an empty result. Writes, notifications, folder and scan calls are passed on bare, so an
 * exception from them reaches the caller. Two results change shape on the way: id-and-flag pairs
 * become optionals, and folder trees become directory lists, which are kept in members because the
 * interface hands them out by reference.
 */
#include "QV_Files/Database/QV_PresetListLibrary.h"

#include <boost/filesystem/path.hpp>

#include <exception>
#include <utility>

#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_Presets {

namespace {

// Turns the database's pair of id and found flag into an optional. Only the flag decides: the pair
// (0, true) gives an id of 0, while (57, false) gives none, so callers never see the id of a
// failed search.
std::optional<int64_t> presetIdIfFound(const OptionalPresetID& id) {
    return id.second ? std::optional<int64_t>(id.first) : std::nullopt;
}

// A library file SQLite finds damaged fails every read; the list then shows nothing instead of the failure
// reaching the host's event handling.
template <typename Read, typename Result = decltype(std::declval<Read>()())>
Result readOrNothing(const char* what, Read read, Result nothing = Result()) {
    // The result type is taken from the lambda, and the fallback is that type's default: 0 for a
    // count, false for a flag, an empty list or string, a null pointer for a record, no value for
    // an optional id. A caller therefore can't tell a failed read from one that found nothing;
    // only the log shows the difference.
    try {
        return read();
    } catch (const std::exception& e) {
        // The label passed by the caller is the only hint to which read failed, and several
        // methods share one, such as "list" or "look-up".
        QV_FormattedLog::print("ERROR: preset library {} - {}", what, e.what());
        // Only exceptions derived from std::exception end here; anything else thrown passes
        // through to the caller.
        return nothing;
    }
}

// Copies a node and everything below it, depth first; a node without children ends the recursion
// with an empty list. The path is a parameter of its own because the top level is named by
// database path and all deeper levels by file-system path.
DirectoryEntry directoryEntryOf(const FolderNode& node, const std::string& path) {
    DirectoryEntry entry{path, {}};
    entry.children.reserve(node.children.size());
    for (const FolderNode& child : node.children) entry.children.push_back(directoryEntryOf(child, child.fsPath));
    return entry;
}

}  // namespace

// The tree's own node gets no entry; its children become the top level of the list. A root with
// dbPath "Factory" and a child whose fsPath is "/Lib/Factory/Bass" gives an entry "Factory"
// holding an entry "/Lib/Factory/Bass". A tree without children gives an empty list.
std::vector<DirectoryEntry> directoryListFromFolderTree(const FolderNode& tree) {
    std::vector<DirectoryEntry> list;
    list.reserve(tree.children.size());
    for (const FolderNode& root : tree.children) list.push_back(directoryEntryOf(root, root.dbPath));
    return list;
}

// Takes a share in the database, which keeps it alive as long as this object exists. The methods
// use the pointer without checking it, so it must not be null.
PresetListLibrary::PresetListLibrary(std::shared_ptr<Database> database_) : database(std::move(database_)) {}

int PresetListLibrary::getState() const { return database->getState(); }

// The delegate is registered with the shared database itself, so changes made through another list
// on the same database concern it too.
void PresetListLibrary::addDelegate(DatabaseUpdatesDelegate* delegate) { database->addDelegate(delegate); }
void PresetListLibrary::removeDelegate(DatabaseUpdatesDelegate* delegate) { database->removeDelegate(delegate); }
void PresetListLibrary::notifyDatabaseChanged(DatabaseUpdatesDelegate* source) {
    database->notifyDatabaseChanged(source);
}
void PresetListLibrary::notifyPresetListChanged(DatabaseUpdatesDelegate* source) {
    database->notifyPresetListChanged(source);
}
void PresetListLibrary::notifyInstallFinished(DatabaseUpdatesDelegate* source) {
    database->notifyInstallFinished(source);
}
void PresetListLibrary::notifyPresetFoldersChanged(bool rebuild) { database->notifyPresetFoldersChanged(rebuild); }

bool PresetListLibrary::hasScannedDirectories() const { return database->hasScanFolderCache(); }
const std::vector<DirectoryEntry>& PresetListLibrary::getScannedDirectories() const {
    // The converted list has to outlive the call because a reference to it is returned. The next
    // call replaces the content, so iterators and references to single entries taken from an
    // earlier answer are no longer valid then.
    scannedDirectories = directoryListFromFolderTree(database->getScanFolderCache());
    return scannedDirectories;
}
bool PresetListLibrary::hasDirectoryCache() const { return database->hasFolderCache(); }
const std::vector<DirectoryEntry>& PresetListLibrary::getDirectoryCache() const {
    // Kept in a member separate from the scanned directories, so that asking for one list leaves a
    // reference to the other intact.
    directoryCache = directoryListFromFolderTree(database->getFolderCache());
    return directoryCache;
}

// Reads the vocabulary directly, without the fallback used for preset reads.
int PresetListLibrary::getTagGroupCount() { return int(database->getTagDescription().getGroups().size()); }
int32_t PresetListLibrary::countPresetsInFolder(const std::string& sql) {
    // A failed count shows as 0, the same as an empty folder.
    return readOrNothing("count", [&] { return database->countPresetsInFolder(sql); });
}
PresetListDatabase::Records PresetListLibrary::getPresetsInFolder(const std::string& sql, const RecordOrder& order) {
    return readOrNothing("list", [&] { return database->getPresetsInFolder(sql, order); });
}

// The address of an object the database owns: callers must not delete it, nor use it after the
// last share in the database is gone.
QV_Tags::Description* PresetListLibrary::getTagDescription() { return &database->getTagDescription(); }
std::optional<int64_t> PresetListLibrary::findPresetIDByPath(const std::string& fsPath) {
    // The conversion runs inside the guarded read, so both an unknown path and a failed read come
    // back as no id.
    return readOrNothing("look-up", [&] { return presetIdIfFound(database->findPresetIDByPath(fsPath)); });
}
std::unique_ptr<PresetRecord> PresetListLibrary::getPresetRecord(int64_t presetID) {
    // Null after a failed read, so the caller has to test the pointer before using it.
    return readOrNothing("record", [&] { return database->getPresetRecord(presetID); });
}
std::unique_ptr<MetaData> PresetListLibrary::getMetaData(int64_t presetID) {
    return readOrNothing("information", [&] { return database->getMetaData(presetID); });
}
int32_t PresetListLibrary::countPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters) {
    return readOrNothing("count", [&] { return database->countPresetsWithMetaData(sql, parameters); });
}
PresetListDatabase::Records PresetListLibrary::getPresetsWithMetaData(const std::string& sql,
                                                                      const std::vector<std::string>& parameters,
                                                                      const RecordOrder& order) {
    return readOrNothing("list", [&] { return database->getPresetsWithMetaData(sql, parameters, order); });
}
bool PresetListLibrary::updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value) {
    // Not wrapped in readOrNothing, as are the other writes below: a thrown failure must not look
    // like an ordinary answer to the caller.
    return database->updatePresetField(presetID, field, value);
}
bool PresetListLibrary::updateBankName(QV_PresetMetaDataType field, const std::string& oldValue,
                                       const std::string& newValue) {
    return database->updateBankName(field, oldValue, newValue);
}
bool PresetListLibrary::hasTag(int64_t presetID, int64_t tagID) {
    // False may also mean that the read failed, so it is no proof that the preset lacks the tag.
    return readOrNothing("tag look-up", [&] { return database->hasTag(presetID, tagID); });
}
bool PresetListLibrary::addTag(int64_t presetID, int64_t tagID) { return database->addTag(presetID, tagID); }
bool PresetListLibrary::removeTag(int64_t presetID, int64_t tagID) { return database->removeTag(presetID, tagID); }
bool PresetListLibrary::removeTagsInRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID) {
    return database->removeTagsInRange(presetID, firstTagID, lastTagID);
}
void PresetListLibrary::removeTagFromAll(const std::optional<std::vector<int>>& marks) {
    database->removeTagFromAll(marks);
}
FavouritesImportResult PresetListLibrary::readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                                             const std::string& mainProduct,
                                                             const std::string& subProduct,
                                                             std::optional<int> fromMark, std::optional<int> toMark) {
    return database->readFavouritesFile(path, manufacturer, mainProduct, subProduct, fromMark, toMark);
}
bool PresetListLibrary::writeFavouritesFile(const std::string& path, const std::string& manufacturer,
                                            const std::string& mainProduct, const std::string& subProduct,
                                            std::optional<int> mark) {
    return database->writeFavouritesFile(path, manufacturer, mainProduct, subProduct, mark);
}
bool PresetListLibrary::setFavourite(int64_t presetID, int32_t mark) { return database->setFavourite(presetID, mark); }
std::vector<std::string> PresetListLibrary::selectStrings(const std::string& sql) {
    return readOrNothing("list", [&] { return database->selectStrings(sql); });
}
int64_t PresetListLibrary::countCategoryTags(int64_t presetID) {
    // A failed read counts as 0 tags.
    return readOrNothing("tag count", [&] { return database->countCategoryTags(presetID); });
}
void PresetListLibrary::notifyPresetTagChanged() { database->notifyPresetTagChanged(); }
void PresetListLibrary::notifyPresetMetaDataChanged(QV_PresetMetaDataType field) {
    database->notifyPresetMetaDataChanged(field);
}

std::optional<int64_t> PresetListLibrary::findPresetID(const std::string& name, const std::string& extension,
                                                       const std::string& dbPath) {
    // Name, extension and database path are passed on together; findPresetIDsByName leaves out the
    // path and can therefore answer with several ids.
    return readOrNothing("look-up", [&] { return presetIdIfFound(database->findPresetID(name, extension, dbPath)); });
}
std::vector<int64_t> PresetListLibrary::findPresetIDsByName(const std::string& name, const std::string& extension) {
    return readOrNothing("look-up", [&] { return database->findPresetIDs(name, extension); });
}
// Passed on without the fallback, unlike getPresetPath below, which answers an empty string after
// a failed read.
std::string PresetListLibrary::toDBPath(const std::string& fsPath) { return database->toDBPath(fsPath); }
std::string PresetListLibrary::getPresetPath(int64_t presetID) {
    return readOrNothing("path", [&] { return database->getPresetPath(presetID); });
}

std::optional<int64_t> PresetListLibrary::addPreset(const std::string& fsPath, int64_t presetID, bool reuseID) {
    // The optional covers a failure the database reports through its flag; one it throws still
    // goes to the caller.
    return presetIdIfFound(database->addPreset(fsPath, presetID, reuseID));
}
std::optional<int64_t> PresetListLibrary::replacePreset(int64_t presetID, const std::string& fsPath, bool keepMarks) {
    return presetIdIfFound(database->replacePreset(presetID, fsPath, keepMarks));
}
PresetFileRename PresetListLibrary::renamePresetFile(int64_t presetID, const std::string& fromPath,
                                                    const std::string& toPath, const MovePresetFile& move,
                                                    std::string& reason) {
    return database->renamePresetFile(presetID, fromPath, toPath, move, reason);
}
bool PresetListLibrary::renamePreset(int64_t presetID, const std::string& name) {
    return database->renamePreset(presetID, name);
}
void PresetListLibrary::renameFolderPath(const std::string& oldDBPath, const std::string& newDBPath, bool rebuild) {
    database->renameFolderPath(oldDBPath, newDBPath, rebuild);
}
bool PresetListLibrary::removePreset(int64_t presetID, bool keepMarks) {
    return database->removePreset(presetID, keepMarks);
}
void PresetListLibrary::removeFolder(const std::string& dbPath) { database->removeFolder(dbPath); }
std::optional<int64_t> PresetListLibrary::duplicatePreset(const std::string& fsFolder, const std::string& name,
                                                          const std::string& extension) {
    // The extension is appended as it stands, so it has to bring its own dot: folder "/Lib/Bass",
    // name "Deep 2" and extension ".abc" give "/Lib/Bass/Deep 2.abc".
    const boost::filesystem::path file = boost::filesystem::path(fsFolder) / (name + extension);
    // No file is copied here; the call only asks for a row for that path. With reuseID false the 0
    // is not an id to keep, so the duplicate gets a new one.
    return presetIdIfFound(database->addPreset(file.string(), 0, false));
}
void PresetListLibrary::copyFavourite(int64_t sourceID, int64_t targetID) {
    database->copyFavourite(sourceID, targetID);
}
// The batch belongs to the shared database, not to this object, so a successful begin needs its
// endBatch even when the list stops its work early.
bool PresetListLibrary::beginBatch() { return database->beginBatch(); }
bool PresetListLibrary::endBatch() { return database->endBatch(); }
bool PresetListLibrary::hasFolder(const std::string& fsPath) { return database->containsFolder(fsPath); }
void PresetListLibrary::addFolderPresets(const std::string& fsPath) { database->addPresetsInFolder(fsPath); }
void PresetListLibrary::updatePresetPath(int64_t presetID, const std::string& dbPath) {
    database->updatePresetPath(presetID, dbPath);
}
void PresetListLibrary::recreateFolderCache() { database->recreateFolderCache(); }
void PresetListLibrary::refreshFolderCache() { database->refreshFolderCache(); }

// The lock, the scan and the change flag also belong to the database, so lists that share it share
// their state.
bool PresetListLibrary::acquireLock() { return database->ensureLock(); }
bool PresetListLibrary::startScan(bool profile, bool slow, int keep) { return database->startScan(profile, slow, keep); }
bool PresetListLibrary::startScanIfDone(bool profile, bool slow) { return database->startScanIfDone(profile, slow); }
bool PresetListLibrary::isScanIdle() { return database->isScanIdle(); }
bool PresetListLibrary::getChangeCounter() { return database->getChangeCounter(); }
void PresetListLibrary::reloadSearchLists() { database->reloadSearchLists(); }

}  // namespace QV_Presets
