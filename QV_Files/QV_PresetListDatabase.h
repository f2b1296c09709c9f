#pragma once
// What a preset list needs of its preset library: its state, its listeners and the notifications it sends them,
// its directory lists, the size of its tag vocabulary, and the presets of one folder. The library implements it;
// tests use a fake. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/QV_PresetDatabaseDelegate.h"
#include "QV_Files/QV_PresetDirectoryEntry.h"
#include "QV_Files/QV_PresetRecord.h"

namespace QV_Presets {

class PresetListDatabase {
public:
    using Records = std::vector<std::unique_ptr<PresetRecord>>;
    using RecordOrder = std::function<bool(const std::unique_ptr<PresetRecord>&, const std::unique_ptr<PresetRecord>&)>;

    // States in which presets can be read.
    static bool isReadable(int state) { return state == 2 || state == 3 || state == 6; }

    virtual ~PresetListDatabase() = default;

    // The library object the delegates are told about (null when the library is not one).
    virtual Database* asDatabase() = 0;
    virtual int getState() const = 0;

    // Registering delivers the current state to the new delegate at once.
    virtual void addDelegate(DatabaseUpdatesDelegate* delegate) = 0;
    virtual void removeDelegate(DatabaseUpdatesDelegate* delegate) = 0;
    virtual void notifyDatabaseChanged(DatabaseUpdatesDelegate* source) = 0;
    virtual void notifyPresetListChanged(DatabaseUpdatesDelegate* source) = 0;
    virtual void notifyInstallFinished(DatabaseUpdatesDelegate* source) = 0;
    virtual void notifyPresetFoldersChanged(bool rebuild) = 0;

    virtual bool hasScannedDirectories() const = 0;
    virtual const std::vector<DirectoryEntry>& getScannedDirectories() const = 0;
    virtual bool hasDirectoryCache() const = 0;
    virtual const std::vector<DirectoryEntry>& getDirectoryCache() const = 0;

    // How many groups the tag vocabulary has.
    virtual int getTagGroupCount() = 0;

    virtual int32_t countPresetsInFolder(const std::string& sql) = 0;
    virtual Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) = 0;

    // Finding presets for the loading road: by name, format and folder; every id of a name and format; by file.
    virtual std::optional<uint64_t> findPresetID(const std::string& name, const std::string& extension,
                                                 const std::string& dbPath) = 0;
    virtual std::vector<uint64_t> findPresetIDsByName(const std::string& name, const std::string& extension) = 0;
    virtual std::optional<uint64_t> findPresetIDByPath(const std::string& fsPath) = 0;
    // The database path of a directory; the database path of a preset's folder.
    virtual std::string toDBPath(const std::string& fsPath) = 0;
    virtual std::string getPresetPath(uint64_t presetID) = 0;
};

}  // namespace QV_Presets
