#pragma once
// One row of a preset list: a preset file, the folder it was listed from and the name the list shows. Move-only;
// each item owns its record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/Database/QV_PresetRecord.h"

class PresetFolder;

class PresetListItem {
public:
    using Comparator = std::function<bool(const PresetListItem&, const PresetListItem&)>;

    PresetListItem(uint64_t presetID, const std::string& path, const std::string& dbPath, PresetFolder* folder);
    PresetListItem(std::unique_ptr<QV_Presets::PresetRecord> record, PresetFolder* folder);
    PresetListItem(PresetListItem&& other) noexcept;
    PresetListItem& operator=(PresetListItem&& other) noexcept;
    PresetListItem(const PresetListItem&) = delete;
    PresetListItem& operator=(const PresetListItem&) = delete;
    virtual ~PresetListItem() = default;

    PresetFolder* getFolder() const { return folder; }
    const std::string& getName() const { return record->name; }
    const std::string& getExtension() const { return record->extension; }
    const std::string& getFolderPath() const { return record->fsPath; }
    const std::string& getDBPath() const { return record->dbPath; }
    uint64_t getPresetID() const { return uint64_t(record->id); }
    int getFavourite() const { return record->favourite; }
    void setFavourite(int favourite) { record->favourite = favourite; }
    std::string getFilePath() const;
    const std::string& getDisplayName() const { return displayName.empty() ? record->name : displayName; }
    void updateDisplayName();

    // One item per record, in order, each taking over its record; sorted (unstably) when a comparator is given.
    static std::vector<PresetListItem> makeItems(std::vector<std::unique_ptr<QV_Presets::PresetRecord>>& records,
                                                 PresetFolder* folder, const Comparator& comparator = {});

private:
    std::unique_ptr<QV_Presets::PresetRecord> record;
    std::string displayName;
    PresetFolder* folder;
};
