#pragma once
// The two kinds of file folder: one that reads its subfolders and presets from the disk (module worlds, without
// a preset library) and one that takes its presets from the preset library (the patch world). Main thread only.
#include <string>
#include <vector>

#include "QV_Files/Folders/QV_PresetFolder.h"

namespace QV_Presets {
struct DirectoryEntry;
}

class PresetFSFolder : public PresetFileFolder {
public:
    PresetFSFolder(const std::string& name, const std::string& fsPath, bool draggable = true);

    int countPresets() override;
    std::vector<PresetListItem> getPresetListItems() override;
    bool hasPresets() override;
    // Takes the new place in the tree, then reads the whole subtree from disk.
    void updatePath() override;
    void scanSubfolders() override;
    std::unique_ptr<PresetFileFolder> createChildFolder(const std::string& name, const std::string& path) override;
};

class PresetDBFolder : public PresetFileFolder {
public:
    PresetDBFolder(const std::string& name, const std::string& fsPath, bool draggable = true);

    int countPresets() override;
    std::vector<PresetListItem> getPresetListItems() override;
    void updatePath() override;
    void handleDatabaseReady() override {}
    // Also rewrites the SQL condition that selects the folder's presets.
    void setDBPath(const std::string& path) override;
    void scanSubfolders() override;
    std::unique_ptr<PresetFileFolder> createChildFolder(const std::string& name, const std::string& path) override;

    // Replaces the children by the directories below the entry (none without an entry).
    void setChildrenFromDirectoryEntry(const QV_Presets::DirectoryEntry* entry);
    const std::string& getCondition() const { return condition; }

private:
    std::string condition;
};

// "p.path = '<path>'" with every quote of the path doubled. Throws std::invalid_argument for a path holding a NUL,
// which SQLite would end the statement at.
std::string presetPathCondition(const std::string& dbPath);

// Whether every path is a preset the list can use; else tells the user why not (once, for the first bad path) and
// answers false.
bool checkDroppedPresetFiles(const ModulePresetList& list, const std::vector<std::string>& paths);
