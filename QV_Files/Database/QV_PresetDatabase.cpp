/*
 * Forwards the library's public calls to Impl, which holds the connection, the caches, the
 * delegates and the state flags. Most calls that change preset rows or tags first ask allowsWrite,
 * and a refusal returns at once with the method's failure value, or silently where it returns
 * nothing. Folder, favourite, scan and notification calls go straight to Impl without that test
 * here. initialize also records the text of a failure, which getFailure hands out later. Paths
 * come in two forms, fsPath and dbPath, with toDBPath leading from the first to the second.
 */
#include "QV_Files/Database/QV_PresetDatabase.h"

#include "QV_Files/Database/QV_PresetDatabaseImpl.h"

namespace QV_Presets {

// Impl receives this object while it is still being built. Its constructor must not call back into
// Database methods, since impl is not set until make_unique returns.
Database::Database(const std::string& databasePath) : impl(std::make_unique<Impl>(this, databasePath)) {}
// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
Database::~Database() = default;

std::string Database::getDatabaseFilePath() const { return impl->getDatabaseFilePath(); }
// A failure is reported twice: its text is stored for getFailure, and the exception goes on to the
// caller, who must still handle it.
bool Database::initialize(const std::string& tagDefinitionPath, const std::string& nksMappingPath, bool profile,
                          bool scanOnStartup, bool slowScan, const std::string& tagsDatabasePath) {
    try {
        // Without a tags database path, "db" is appended directly to the definition path, with no
        // dot: "tags.xml" gives "tags.xmldb".
        return impl->initialize(tagDefinitionPath, nksMappingPath, profile, scanOnStartup, slowScan,
                                tagsDatabasePath.empty() ? tagDefinitionPath + "db" : tagsDatabasePath);
    } catch (const std::exception& e) {
        // The library stays short of readable for good: the browser shows this instead of waiting for it.
        impl->failure = e.what();
        // Rethrows the caught object itself, so its original type reaches the caller.
        throw;
    }
}
int Database::getState() const { return impl->state; }
std::string Database::getFailure() const { return impl->failure; }
bool Database::waitsForAnotherProgram() const { return impl->waitsForAnotherProgram; }
bool Database::ensureLock() { return impl->ensureLock(); }
// Reading the flag does not reset it; that takes a call to clearUpdateFailed.
bool Database::hasUpdateFailed() const { return impl->updateFailed; }
void Database::clearUpdateFailed() { impl->updateFailed = false; }

void Database::addDelegate(DatabaseUpdatesDelegate* delegate) { impl->addDelegate(delegate); }
void Database::removeDelegate(DatabaseUpdatesDelegate* delegate) { impl->removeDelegate(delegate); }
// The source travels with the handler to call, so Impl can tell the delegate that made the change
// from the others. The notifications that use notifyAll carry no source.
void Database::notifyDatabaseChanged(DatabaseUpdatesDelegate* source) {
    impl->notifyFromSource(source, &DatabaseUpdatesDelegate::handleDatabaseChanged);
}
void Database::notifyPresetListChanged(DatabaseUpdatesDelegate* source) {
    impl->notifyFromSource(source, &DatabaseUpdatesDelegate::handlePresetListChanged);
}
void Database::notifyInstallFinished(DatabaseUpdatesDelegate* source) {
    impl->notifyFromSource(source, &DatabaseUpdatesDelegate::handleInstallationFinished);
}
// The value is handed on as the argument of the delegates' handler.
void Database::notifyPresetFoldersChanged(bool value) {
    impl->notifyAll(&DatabaseUpdatesDelegate::handlePresetFoldersChanged, value);
}
void Database::notifyPresetTagChanged() { impl->notifyAll(&DatabaseUpdatesDelegate::handlePresetTagChanged); }
void Database::notifyPresetMetaDataChanged(QV_PresetMetaDataType field) {
    impl->notifyAll(&DatabaseUpdatesDelegate::handlePresetMetaDataChanged, field);
}
void Database::notifySearchListChanged() { impl->notifyAll(&DatabaseUpdatesDelegate::handleSearchListChanged); }
void Database::notifySearchItemChanged() { impl->notifyAll(&DatabaseUpdatesDelegate::handleSearchItemChanged); }
void Database::notifyDatabaseClosing() { impl->notifyDatabaseClosing(); }
void Database::reloadSearchLists() { impl->reloadSearchLists(); }

// Gives out the live connection. Statements run on it directly do not pass the allowsWrite test
// made by the methods below, and the reference must not outlive this object.
QV_Sqlite::Database& Database::getSqliteDatabase() { return impl->connection; }
QV_Tags::Description& Database::getTagDescription() { return impl->tagDescription; }
// Returns the shared pointer itself by reference: assigning to it replaces the one Impl holds,
// while a copy keeps the list alive on its own.
std::shared_ptr<SavedSearches>& Database::getSavedSearches() { return impl->savedSearches; }
std::shared_ptr<SearchHistory>& Database::getSearchHistory() { return impl->searchHistory; }

bool Database::startScan(bool stats, bool throttle, int keep) { return impl->startScan(stats, throttle, keep); }
// Takes no keep argument, unlike startScan, so a caller that needs to choose it has to use that
// one.
bool Database::startScanIfDone(bool stats, bool throttle) { return impl->startScanIfDone(stats, throttle); }
bool Database::isScanIdle() { return impl->isScanIdle(); }
float Database::getScanProgress() const { return impl->scanProgress; }
void Database::beginExternalChange() { impl->beginExternalChange(); }
void Database::endExternalChange() { impl->endExternalChange(); }
void Database::rescanPresets(const std::vector<std::string>& changed, const std::vector<std::string>& added,
                             const std::function<void(int lastIndex, int index)>& callback) {
    impl->rescanPresets(changed, added, callback);
}
// Answers yes or no from Impl's check of the counter; the counter's number is not returned.
bool Database::getChangeCounter() { return impl->checkChangeCounter(); }
bool Database::recreateFolderCache() { return impl->recreateFolderCache(); }
// Makes the same call as recreateFolderCache, so it is no cheaper than a full rebuild.
bool Database::refreshFolderCache() { return impl->recreateFolderCache(); }
void Database::renameFolderPath(const std::string& oldDbPath, const std::string& newDbPath, bool recreateCache) {
    impl->renameFolderPath(oldDbPath, newDbPath, recreateCache);
}
void Database::removeFolder(const std::string& dbPath) { impl->removeFolder(dbPath); }

void Database::addRootFolder(const std::string& dbPath, const std::string& fsPath) {
    impl->addRootFolder(dbPath, fsPath);
}
std::string Database::toDBPath(const std::string& fsPath) const { return impl->toDBPath(fsPath); }
// getFolderCache returns the tree whether or not it is valid, so ask this first. The scan folder
// cache has its own flag and follows the same rule.
bool Database::hasFolderCache() const { return impl->folderCacheValid; }
FolderNode& Database::getFolderCache() { return impl->folderCache; }
bool Database::hasScanFolderCache() const { return impl->scanFolderCacheValid; }
FolderNode& Database::getScanFolderCache() { return impl->scanFolderCache; }

// A refused write gives {0, false}. Test the second member, not the id: a full scan numbers its
// presets from 0, so 0 can belong to a real preset.
OptionalPresetID Database::addPreset(const std::string& fsPath, int64_t presetID, bool reuseID) {
    if (!impl->allowsWrite("addPreset")) return {0, false};
    return impl->addPreset(fsPath, presetID, reuseID);
}
// The batch is not begun when writing is refused, so continue only on true. endBatch has no such
// test here, so closing a batch is not held up by it.
bool Database::beginBatch() { return impl->allowsWrite("beginBatch") && impl->beginBatch(); }
bool Database::endBatch() { return impl->endBatch(); }
OptionalPresetID Database::replacePreset(int64_t presetID, const std::string& fsPath, bool keepMarks) {
    if (!impl->allowsWrite("replacePreset")) return {0, false};
    return impl->replacePreset(presetID, fsPath, keepMarks);
}
// False covers both a refused write and a removal that failed in Impl; the caller cannot tell them
// apart from the result.
bool Database::removePreset(int64_t presetID, bool keepMarks) {
    return impl->allowsWrite("removePreset") && impl->removePreset(presetID, keepMarks);
}
// Nothing tells the caller of a refusal: the folder's presets are then simply not added.
void Database::addPresetsInFolder(const std::string& fsPath) {
    if (impl->allowsWrite("addPresetsInFolder")) impl->addPresetsInFolder(fsPath);
}
std::vector<int64_t> Database::findPresetIDs(const std::string& name, const std::string& extension) {
    return impl->findPresetIDs(name, extension);
}
OptionalPresetID Database::findPresetID(const std::string& name, const std::string& extension,
                                        const std::string& dbPath) {
    return impl->findPresetID(name, extension, dbPath);
}
OptionalPresetID Database::findPresetIDByPath(const std::string& fsPath) { return impl->findPresetIDByPath(fsPath); }
// Passes an empty parameter list, so the SQL must be complete as given. The folder restriction has
// to be in its text, as no folder is passed.
PresetRecordList Database::getPresetsInFolder(const std::string& sql, const PresetRecordComparator& comparator) {
    return impl->getPresets(sql, {}, comparator);
}
// Values travel apart from the SQL here, in the order of the list; countPresetsWithMetaData takes
// the same pair, so one query description can serve for both listing and counting.
PresetRecordList Database::getPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters,
                                                  const PresetRecordComparator& comparator) {
    return impl->getPresets(sql, parameters, comparator);
}
int32_t Database::countPresetsInFolder(const std::string& sql) { return impl->countPresets(sql, {}); }
int32_t Database::countPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters) {
    return impl->countPresets(sql, parameters);
}
std::string Database::getPresetPath(int64_t presetID) { return impl->getPresetPath(presetID); }
std::unique_ptr<PresetRecord> Database::getPresetRecord(int64_t presetID) { return impl->getPresetRecord(presetID); }
std::unique_ptr<MetaData> Database::getMetaData(int64_t presetID) { return impl->getMetaData(presetID); }
bool Database::updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value) {
    return impl->allowsWrite("updatePresetField") && impl->updatePresetField(presetID, field, value);
}
bool Database::updateBankName(QV_PresetMetaDataType field, const std::string& oldName, const std::string& newName) {
    return impl->allowsWrite("updateBankName") && impl->updateBankName(field, oldName, newName);
}
bool Database::renamePreset(int64_t presetID, const std::string& name) {
    return impl->allowsWrite("renamePreset") && impl->renamePreset(presetID, name);
}
// A refusal comes before move is called, so the file keeps its old path. reason is then left as
// the caller passed it, so do not show it without having set it beforehand.
PresetFileRename Database::renamePresetFile(int64_t presetID, const std::string& fromPath, const std::string& toPath,
                                            const MovePresetFile& move, std::string& reason) {
    if (!impl->allowsWrite("renamePresetFile")) return PresetFileRename::LibraryNotUpdated;
    return impl->renamePresetFile(presetID, fromPath, toPath, move, reason);
}
// Changes the path in the library only through Impl and takes a dbPath, unlike renamePresetFile,
// which is given a function to move the file.
void Database::updatePresetPath(int64_t presetID, const std::string& dbPath) {
    if (impl->allowsWrite("updatePresetPath")) impl->updatePresetPath(presetID, dbPath);
}
bool Database::hasTag(int64_t presetID, int64_t tagID) { return impl->hasTag(presetID, tagID); }
bool Database::addTag(int64_t presetID, int64_t tagID) {
    return impl->allowsWrite("addTag") && impl->addTag(presetID, tagID);
}
bool Database::removeTag(int64_t presetID, int64_t tagID) {
    return impl->allowsWrite("removeTag") && impl->removeTag(presetID, tagID);
}
// The bounds are tag ids, not positions in the preset's tag list.
bool Database::removeTagsInRange(int64_t presetID, int64_t firstTagID, int64_t lastTagID) {
    return impl->allowsWrite("removeTagsInRange") && impl->removeTagsInRange(presetID, firstTagID, lastTagID);
}
void Database::removeTagFromAll(const std::optional<std::vector<int>>& marks) {
    if (impl->allowsWrite("removeTagFromAll")) impl->removeTagFromAll(marks);
}
int64_t Database::countCategoryTags(int64_t presetID) { return impl->countCategoryTags(presetID); }
std::vector<std::string> Database::selectStrings(const std::string& sql) { return impl->selectStrings(sql); }
void Database::incrementChangeCounter() { impl->incrementChangeCounter(); }

// No allowsWrite test is made here, unlike for tags, so the result is Impl's own answer.
bool Database::setFavourite(int64_t presetID, int32_t mark) { return impl->setFavourite(presetID, mark); }
void Database::copyFavourite(int64_t sourceID, int64_t targetID) { impl->copyFavourite(sourceID, targetID); }
// An empty mark is distinct from mark 0, so pass std::nullopt rather than 0 when no mark is meant.
bool Database::writeFavouritesFile(const std::string& path, const std::string& manufacturer,
                                   const std::string& mainProduct, const std::string& subProduct,
                                   std::optional<int> mark) {
    return impl->writeFavouritesFile(path, manufacturer, mainProduct, subProduct, mark);
}
// The two marks have the same type and stand side by side: source first, then target. Swapped
// arguments would compile without a warning.
FavouritesImportResult Database::readFavouritesFile(const std::string& path, const std::string& manufacturer,
                                                    const std::string& mainProduct, const std::string& subProduct,
                                                    std::optional<int> sourceMark, std::optional<int> targetMark) {
    return impl->readFavouritesFile(path, manufacturer, mainProduct, subProduct, sourceMark, targetMark);
}
// Expects a file system path, whereas removeFolder and renameFolderPath take library paths.
bool Database::containsFolder(const std::string& fsPath) { return impl->containsFolder(fsPath); }

}  // namespace QV_Presets
