// File folders of the patch world: presets from the preset library, subfolders from its directory list or from
// the disk.
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <stdexcept>

#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetDirectoryEntry.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace fs = boost::filesystem;

namespace {

// Selects nothing: what a folder path SQLite could not hold gets.
const char* const kNoPresets = "0";

}  // namespace

// Matches one exact path, so presets in subfolders are not included. Quotes are doubled to stay
// inside the SQL literal: /Bob's becomes p.path = '/Bob''s'. Throws std::invalid_argument for a
// path with a NUL character.
std::string presetPathCondition(const std::string& dbPath) {
    if (dbPath.find('\0') != std::string::npos)
        throw std::invalid_argument("a folder path holding a NUL character cannot be queried");
    std::string condition = "p.path = '";
    for (char c : dbPath) {
        condition += c;
        if (c == '\'') condition += '\'';
    }
    return condition + "'";
}

// The SQL condition is not worked out here; that happens in setDBPath(), which updatePath() calls.
PresetDBFolder::PresetDBFolder(const std::string& name_, const std::string& fsPath_, bool draggable_)
    : PresetFileFolder(name_, fsPath_) {
    draggable = draggable_;
}

// Makes child folders of this same kind, so that they too take their presets from the library.
std::unique_ptr<PresetFileFolder> PresetDBFolder::createChildFolder(const std::string& childName,
                                                                    const std::string& path) {
    return std::make_unique<PresetDBFolder>(childName, path);
}

void PresetDBFolder::setDBPath(const std::string& path) {
    dbPath = path;
    try {
        condition = presetPathCondition(path);
    } catch (const std::invalid_argument& e) {
        QV_FormattedLog::print("Warning: folder '{}' lists no presets: {}", name, e.what());
        // As a condition, 0 is false for every row, so counting and listing still run valid SQL
        // and find nothing.
        condition = std::string(kNoPresets);
    }
}

void PresetDBFolder::updatePath() {
    setDBPath(buildDBPath().string());
    // Must be set before the children are updated, because each child adds 1 to its parent's
    // level: 0 for a folder without parent, then 1, then 2.
    level = parent ? parent->getLevel() + 1 : 0;
    for (auto& child : children) child->updatePath();
}

// Replaces the children by what is on the disk, all the way down. It does not call updatePath(),
// which gives the new folders their condition and level.
void PresetDBFolder::scanSubfolders() {
    while (!children.empty()) children.pop_back();
    try {
        for (fs::directory_iterator it(fsPath), end; it != end; ++it) {
            // status() follows symbolic links, so a link to a directory is taken as well unless
            // wouldLoop() turns it down.
            if (!fs::is_directory(it->status()) || wouldLoop(*it)) continue;
            auto child = std::make_unique<PresetDBFolder>(it->path().filename().string(), it->path().string());
            child->setParent(this);
            children.push_back(std::move(child));
        }
    } catch (const std::exception& e) {
        // An error ends the scan of this folder only; the children found before it are kept,
        // sorted and scanned.
        QV_STD::printMessage("Warning: Can't access directory: %s error: %s\n", fsPath.string().c_str(), e.what());
    }
    sortChildrenByName();
    // The cast holds because the loop above adds nothing but PresetDBFolder objects. Recursing
    // only here means that this folder's directory iterator is already closed.
    for (auto& child : children) static_cast<PresetDBFolder*>(child.get())->scanSubfolders();
}

// Builds the same kind of subtree as scanSubfolders(), but from the cached directory list and
// without reading the disk. A null entry leaves the folder without children.
void PresetDBFolder::setChildrenFromDirectoryEntry(const QV_Presets::DirectoryEntry* entry) {
    while (!children.empty()) children.pop_back();
    if (entry == nullptr) return;
    for (const auto& childEntry : entry->children) {
        auto child = std::make_unique<PresetDBFolder>(childEntry.path.filename().string(), childEntry.path.string());
        child->setChildrenFromDirectoryEntry(&childEntry);
        child->setParent(this);
        children.push_back(std::move(child));
    }
    sortChildrenByName();
}

int PresetDBFolder::countPresets() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    if (db == nullptr) return 0;
    // Uses the same condition and junk setting as getPresetListItems(), so that the number and the
    // list follow the same choice.
    return db->countPresetsInFolder(QV_Presets::sqlCountPresetsInPath(condition, list->getShowJunk(), std::nullopt));
}

std::vector<PresetListItem> PresetDBFolder::getPresetListItems() {
    ModulePresetList* list = getModulePresetList();
    QV_Presets::PresetListDatabase* db = list ? list->getDatabase(0) : nullptr;
    // A folder that is gone from the disk lists nothing, even while the library still holds
    // records for its path.
    if (db == nullptr || !list->checkDirectoryExists(fsPath)) return {};
    auto records = db->getPresetsInFolder(
        QV_Presets::sqlSelectPresetsInPath(condition, list->getShowJunk(), std::nullopt, false),
        [](const std::unique_ptr<QV_Presets::PresetRecord>& a, const std::unique_ptr<QV_Presets::PresetRecord>& b) {
            return compareNamesLocalized(a->name, b->name) < 0;
        });
    return PresetListItem::makeItems(records, this);
}
