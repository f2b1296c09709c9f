#pragma once
// The controller of one preset list of an editor: the whole patch (kind 0), a module with presets of its own
// (kind 2) or the tuning files (kind 4). This holds the identity and the folder tree of the list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/QV_PresetFolder.h"

class QV_ViewMan;

class ModulePresetList {
public:
    ModulePresetList(QV_ViewMan* viewMan, const std::string& productName, const std::string& moduleName,
                     const std::string& shortModuleName, int listKind);
    ModulePresetList(const ModulePresetList&) = delete;
    ModulePresetList& operator=(const ModulePresetList&) = delete;
    ~ModulePresetList();

    QV_ViewMan* getViewMan() const { return viewMan; }
    const std::string& getProductName() const { return productName; }
    // The sub-product the list's presets are stamped with; this plug-in is its own sub-product.
    const std::string& getSubProductName() const { return productName; }
    const std::string& getModuleName() const { return moduleName; }
    const std::string& getShortModuleName() const { return shortModuleName; }
    const std::string& getPresetTypeName() const { return presetTypeName; }
    int getListKind() const { return listKind; }
    int64_t getNameCapacity() const { return nameCapacity; }
    void setNameCapacity(int64_t capacity) { nameCapacity = capacity; }

    PresetFolder* getRootFolder() const { return rootFolder.get(); }
    void setRootFolder(std::unique_ptr<PresetFolder> root) { rootFolder = std::move(root); }

    // The clipboard kind of the list's presets: 6 patch, 8 module preset, 16 tuning. Throws std::runtime_error
    // "unsupported type" for any other list kind.
    int getPresetFileType() const;
    // The clipboard kinds the list accepts as its presets; throws like getPresetFileType.
    std::vector<int> getFileExtensions() const;

private:
    std::string moduleName;
    std::string shortModuleName;
    std::string moduleTypeName;
    std::string presetTypeName;
    std::string productName;
    int listKind;
    std::unique_ptr<PresetFolder> rootFolder;
    int64_t nameCapacity = 64;
    QV_ViewMan* viewMan;
};
