// Authors and banks of presets changed from the preset list: the library's rows, the meta blocks of the native
// preset files written anew from them, and the list's own folder paths.
#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <deque>
#include <set>

#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_Files/PresetList/QV_PresetFileOperations.h"

namespace fs = boost::filesystem;

namespace {

// Changes authors and banks in the library's rows first and then rewrites the native files from
// those rows, so the library leads and the files follow. setMetaDataOfPresets works on the given
// files, assignMetaData can also walk directories, and renameMetaData reaches the rows that hold
// an old value. Once rows have been changed, all three send the current preset's bank to the
// engine and announce the changed field through the database. They ask for the database with
// getDatabase(1), while the methods that only read rows and write files use getDatabase(0).
constexpr const char* kMetaDataFailed = "Changing preset information failed!";

// The condition is a piece of SQL with one placeholder, to which the author or bank is bound. The
// label fills "{type}" in the alerts and is also the folder element renameLastElement compares
// with, so changing its wording would stop paths from following a rename.
struct FieldQuery {
    const char* condition;
    const char* label;
};

std::optional<FieldQuery> fieldQuery(QV_PresetMetaDataType field) {
    if (field == QV_PresetMetaAuthor) return FieldQuery{"p.author=?", "Author"};
    if (field == QV_PresetMetaBank) return FieldQuery{"p.bank=?", "Bank"};
    // Other fields have no query, and the callers refuse them before anything is changed.
    return std::nullopt;
}

std::string filled(std::string text, const std::string& type, const std::string& name) {
    // The type goes in first, so a preset author or bank whose own name contains "{type}" is shown
    // as typed. "{type} already exists" with the label "Bank" becomes "Bank already exists".
    boost::algorithm::replace_all(text, "{type}", type);
    boost::algorithm::replace_all(text, "{name}", name);
    return text;
}

// Every file below the directory, once each, in the order of a walk that does not enter linked directories (a
// link may lead back above the directory).
void queueFilesBelow(const fs::path& directory, std::deque<fs::path>& queue, std::set<fs::path>& queued) {
    boost::system::error_code code;
    // With an error code passed in, a directory that cannot be opened ends the walk instead of
    // throwing.
    fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, code), end;
    while (!code && it != end) {
        // Directories are walked by the iterator itself; a link to one is neither entered nor queued.
        boost::system::error_code statusCode;
        // The insertion reports whether the path is new, which is what queues a file once. An
        // entry whose status cannot be read is queued as well; assignMetaData asks for the status
        // again and takes regular files only.
        if (!fs::is_directory(fs::status(it->path(), statusCode)) && queued.insert(it->path()).second)
            queue.push_back(it->path());
        it.increment(code);
    }
    if (code) QV_STD::printMessage("walking %s: %s\n", directory.string().c_str(), code.message().c_str());
}

// The last element of a folder path below the author or bank parent ("/Author/Ann") follows a rename; a file
// folder that happens to carry the old name does not.
void renameLastElement(std::string& dbPath, const char* parent, const std::string& oldValue,
                       const std::string& newValue) {
    // For "/Author/Ann" the last slash is at 7 and the one before it at 0, so the parent compared
    // is the six characters "Author" and the new name replaces everything from position 8.
    const size_t slash = dbPath.rfind('/');
    if (slash == std::string::npos || dbPath.compare(slash + 1, std::string::npos, oldValue) != 0) return;
    // The search starts just before the last slash. When that slash is at 0, subtracting 1 would
    // wrap around, so 0 is used and the next line turns the path away.
    const size_t parentStart = dbPath.rfind('/', slash == 0 ? 0 : slash - 1);
    if (slash == 0 || parentStart == std::string::npos) return;
    if (dbPath.compare(parentStart + 1, slash - parentStart - 1, parent) != 0) return;
    dbPath.replace(slash + 1, std::string::npos, newValue);
}

}  // namespace

std::optional<std::string> ModulePresetList::displayRootFilter() const {
    // An empty root means no limit and is passed on as no value rather than as an empty path.
    return displayRootPath.empty() ? std::nullopt : std::optional<std::string>(displayRootPath);
}

namespace {

// The native preset file a preset's meta data belongs in, none when the preset has none.
std::optional<std::string> nativePresetFile(QV_Presets::PresetListDatabase& db, int64_t presetID) {
    std::unique_ptr<QV_Presets::PresetRecord> record = db.getPresetRecord(presetID);
    // A record that no root folder holds has no place on disk.
    if (!record || record->extension != ".kfp" || record->fsPath.empty()) return std::nullopt;
    // The record's path is the folder alone: "/p" with "Lead" and ".kfp" gives "/p/Lead.kfp".
    return (fs::path(record->fsPath) / (record->name + record->extension)).string();
}

}  // namespace

void ModulePresetList::writeMetaDataFromLibrary(QV_Presets::PresetListDatabase& db, int64_t presetID,
                                                const std::string& path) {
    // Relative paths are refused, since they would depend on the process's working directory.
    if (!isNativePresetPath(path) || !fs::path(path).is_absolute()) return;
    // Without meta data in the library the file is left as it is.
    if (std::unique_ptr<QV_Presets::MetaData> meta = db.getMetaData(presetID))
        QV_Presets::rewriteMetaData(path, *meta, db.getTagDescription());
}

void ModulePresetList::writeMetaDataToFile(int64_t presetID) {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    if (!db) return;
    if (std::optional<std::string> path = nativePresetFile(*db, presetID)) writeMetaDataFromLibrary(*db, presetID, *path);
}

void ModulePresetList::writeMetaDataToFilesOfPresets(const std::vector<uint64_t>& presetIDs) {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    if (!db) return;
    // Bounds the meta data held at once for a large library.
    constexpr size_t kBatch = 256;
    std::vector<QV_Presets::MetaDataRewrite> rewrites;
    rewrites.reserve(std::min(kBatch, presetIDs.size()));
    for (size_t at = 0; at < presetIDs.size(); ++at) {
        const int64_t presetID = int64_t(presetIDs[at]);
        std::optional<std::string> path = nativePresetFile(*db, presetID);
        if (path && isNativePresetPath(*path) && fs::path(*path).is_absolute()) {
            // Path and meta data are moved into the batch; the path must not be used after this.
            if (std::unique_ptr<QV_Presets::MetaData> meta = db->getMetaData(presetID))
                rewrites.push_back({std::move(*path), std::move(*meta)});
        }
        // Tested for every preset, including skipped ones, so a last preset without a native file
        // still flushes what was gathered. For 600 presets that all have files, the batches hold
        // 256, 256 and 88.
        if (rewrites.size() == kBatch || (at + 1 == presetIDs.size() && !rewrites.empty())) {
            QV_Presets::rewriteMetaDataOfFiles(rewrites, db->getTagDescription());
            rewrites.clear();
        }
    }
}

void ModulePresetList::writeMetaDataToFiles(const std::vector<PresetListItem*>& items) {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    if (!db) return;
    // The file path comes from the item here, not from the database record as in
    // writeMetaDataToFile.
    for (PresetListItem* item : items)
        if (item && item->getExtension() == ".kfp")
            writeMetaDataFromLibrary(*db, int64_t(item->getPresetID()), item->getFilePath());
}

void ModulePresetList::writeMetaDataToPaths(const std::vector<std::string>& paths) {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    if (!db) return;
    for (const std::string& path : paths) {
        if (!isNativePresetPath(path)) continue;
        // A file the library does not know has no row to write from and is passed over.
        if (std::optional<int64_t> presetID = db->findPresetIDByPath(path)) writeMetaDataFromLibrary(*db, *presetID, path);
    }
}

void ModulePresetList::sendBankToAudioMan() {
    QV_Presets::PresetListDatabase* db = getDatabase(0);
    if (!db || !currentPresetIdKnown || !hasCoreParameter("MetaB")) return;
    // Reads the bank from the library anew, so callers must have updated the rows before this.
    if (std::unique_ptr<QV_Presets::MetaData> meta = db->getMetaData(int64_t(currentPresetId)))
        writeCoreParameter("MetaB", meta->bank);
}

unsigned ModulePresetList::setMetaDataOfPresets(const std::vector<std::string>& paths, QV_PresetMetaDataType field,
                                                const std::string& value) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    if (!db) return 0;
    unsigned changed = 0;
    bool failed = false;
    for (const std::string& path : paths) {
        if (!isNativePresetPath(path)) continue;
        // A path unknown to the library is skipped without counting as a failure; only a refused
        // update does.
        if (std::optional<int64_t> presetID = db->findPresetIDByPath(path)) {
            // One refused update does not stop the others. The result counts the updated rows, not
            // the files written.
            if (db->updatePresetField(*presetID, field, value)) ++changed;
            else failed = true;
        }
    }
    // Runs after all the updates and covers every path given. A file whose update was refused is
    // written from its unchanged row.
    writeMetaDataToPaths(paths);
    sendBankToAudioMan();
    db->notifyPresetMetaDataChanged(field);
    if (failed) PresetFileOperations::showFailure(host, kMetaDataFailed, PresetFileOperations::kLibraryNotUpdatedText);
    return changed;
}

bool ModulePresetList::assignMetaData(QV_PresetMetaDataType field, const std::vector<std::string>& paths,
                                      const std::string& value, bool noRecursion, bool toExistingFolder) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    const std::optional<FieldQuery> query = fieldQuery(field);
    if (!db || !query) return false;

    // Adding to a folder that already exists is expected to meet the value in use, so the question
    // is asked only for a new one. Any answer but "Add" leaves before a row is touched.
    if (!toExistingFolder &&
        db->countPresetsWithMetaData(QV_Presets::sqlCountPresetsInPath(query->condition, getShowJunk(), displayRootFilter()),
                                     {value}) > 0) {
        const std::string title = filled(host ? host->getLocaleString("{type} already exists") : "", query->label, value);
        const std::string text = filled(
            host ? host->getLocaleString("A {type} named '{name}' already exists") : "", query->label, value);
        if (showAlertWithButtons(host, {title, false}, {text, false}, {"Cancel", "Add"}, QV_Alerts::kStyleInformational) !=
            "Add")
            return false;
    }

    std::deque<fs::path> queue(paths.begin(), paths.end());
    // Starts with the same paths as the queue, so a file that was given directly and also lies
    // below a given directory is not queued again by the walk.
    std::set<fs::path> queued(paths.begin(), paths.end());
    std::vector<int64_t> presets;
    while (!queue.empty()) {
        const fs::path path = queue.front();
        queue.pop_front();
        boost::system::error_code code;
        const fs::file_status status = fs::status(path, code);
        if (fs::is_directory(status)) {
            // Files found below a directory go to the end of the same queue and pass the same
            // checks as those given directly. Without recursion a directory contributes nothing.
            if (!noRecursion) queueFilesBelow(path, queue, queued);
        } else if (fs::is_regular_file(status) && isNativePresetPath(path)) {
            std::optional<int64_t> presetID = db->findPresetIDByPath(path.string());
            // The set compares paths, but two paths may lead to the same preset, and a path given
            // twice is in the queue twice. This check keeps each id once.
            if (presetID && std::find(presets.begin(), presets.end(), *presetID) == presets.end())
                presets.push_back(*presetID);
        }
    }
    bool failed = false;
    for (int64_t presetID : presets) {
        if (!db->updatePresetField(presetID, field, value)) {
            failed = true;
            // The file of a refused row is not rewritten, and the remaining presets still get
            // their turn. The method then returns false although the other rows stay changed.
            continue;
        }
        writeMetaDataToFile(presetID);
    }
    sendBankToAudioMan();
    db->notifyPresetMetaDataChanged(field);
    if (failed) {
        PresetFileOperations::showFailure(host, kMetaDataFailed, PresetFileOperations::kLibraryNotUpdatedText);
        return false;
    }
    return true;
}

bool ModulePresetList::renameMetaData(QV_PresetMetaDataType field, const std::string& oldValue,
                                      const std::string& newValue) {
    QV_Presets::PresetListDatabase* db = getDatabase(1);
    const std::optional<FieldQuery> query = fieldQuery(field);
    if (!db || !query) return false;

    // Counts presets that already carry the new name, because after the rename the two groups can
    // no longer be told apart; hence the question whether to merge.
    if (db->countPresetsWithMetaData(QV_Presets::sqlCountPresetsInPath(query->condition, getShowJunk(), displayRootFilter()),
                                     {newValue}) > 0) {
        const std::string title = filled("Same {type}", query->label, newValue);
        const std::string text = filled("There is already a {type} named '{name}'", query->label, newValue);
        if (showAlertWithButtons(host, {title, false}, {text, false}, {"Cancel", "Merge"},
                            QV_Alerts::kStyleInformational) != "Merge")
            return false;
    }

    // The rename reaches every row of the library, so every file that held the old value is rewritten, not only
    // those under the display root: a file left behind would bring the old value back with the next scan.
    QV_Presets::PresetListDatabase::Records renamed = db->getPresetsWithMetaData(
        QV_Presets::sqlSelectPresetsInPath(query->condition, true, std::nullopt, false), {oldValue}, {});
    // The affected rows are collected before this call, as afterwards they can no longer be found
    // by the old value. Despite its name the call is given the field, so it serves authors as
    // well.
    db->updateBankName(field, oldValue, newValue);
    // Only the ids of the collected records are used; writeMetaDataToFile reads each row again and
    // so writes the new value.
    for (const auto& record : renamed)
        if (record && record->extension == ".kfp") writeMetaDataToFile(record->id);

    // The label limits this to folders of the renamed field: renaming the bank "Ann" changes
    // "/Bank/Ann" but leaves "/Author/Ann" alone.
    for (std::string* path : {&displayRootPath, &selectedFolderPath, &currentPresetDBPath})
        renameLastElement(*path, query->label, oldValue, newValue);

    sendBankToAudioMan();
    db->notifyPresetMetaDataChanged(field);
    return true;
}
