/*
 * Gives the folder tests a view manager that answers from prepared data and a few minimal folder
 * kinds whose answers are plain members. A test fills the maps and the answer queue first, runs
 * the code, then reads back the recorded lookups, alerts and dialogs. Trees are built from the
 * root down with add(), which hands ownership to the parent and leaves the test a raw pointer.
 */
#pragma once
// Small folder kinds and a scripted view manager for tests of the preset folder tree.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"

namespace PresetFolderFixtures {

// Answers alerts from a script of button indexes and records what it was asked.
class FakeViewMan : public HeadlessViewMan {
public:
    QV_Graphic* findGraphic(const char* name) override {
        // Recorded before the search, so misses show up in lookups too and a test can check the
        // exact order of attempts.
        lookups.push_back(name);
        auto found = graphics.find(name);
        return found == graphics.end() ? nullptr : found->second;
    }
    const std::string& getLocaleString(const std::string& key) override {
        auto found = translations.find(key);
        // Without a translation the caller's own key comes back by reference, so the key has to
        // outlive the use of the result.
        return found == translations.end() ? key : found->second;
    }
    int runModalAlert(const AlertRequest& request) override {
        alerts.push_back(request);
        // With no answers left the result is -1, which is no button index, so an unplanned alert
        // picks nothing.
        if (answers.empty()) return -1;
        int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    struct Dialog {
        std::string name;
        std::map<std::string, std::string> values;
        DialogAnswer onClose;
    };
    void runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                   DialogAnswer onClose) override {
        // The callback is stored and not run. A test closes the dialog itself by calling onClose
        // of the stored entry.
        dialogs.push_back({name, values, std::move(onClose)});
    }

    std::map<std::string, QV_Graphic*> graphics;
    std::map<std::string, std::string> translations;
    std::vector<Dialog> dialogs;
    std::vector<int> answers;
    std::vector<std::string> lookups;
    std::vector<AlertRequest> alerts;
};

class NamedGraphic : public QV_Graphic {
public:
    NamedGraphic() { setName("icon"); }
    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}
};

class RootFolder : public PresetFolder {
public:
    explicit RootFolder(ModulePresetList* list_ = nullptr) : PresetFolder("/"), list(list_) {}
    bool isRoot() const override { return true; }
    void updatePath() override {}
    ModulePresetList* getModulePresetList() override { return list; }
    std::string getTypeName() const override { return {}; }

private:
    ModulePresetList* list;
};

// A folder that lists the preset files it is given.
class ListFolder : public PresetFolder {
public:
    explicit ListFolder(const std::string& name_, std::vector<std::string> files_ = {})
        : PresetFolder(name_), files(std::move(files_)) {}
    std::vector<PresetListItem> getPresetListItems() override {
        std::vector<PresetListItem> items;
        // The id is the size of the result so far, so ids count 0, 1, 2 in the order of files.
        for (const auto& file : files) items.emplace_back(items.size(), file, getDBPath().string(), this);
        return items;
    }
    int countPresets() override { return int(files.size()); }
    std::string getTypeName() const override { return "List"; }
    std::vector<std::string> files;
};

class DirFolder : public PresetFileFolder {
public:
    DirFolder(const std::string& name_, const std::string& dir) : PresetFileFolder(name_, dir) {}
    // Does nothing, so the tree keeps just the folders a test adds and the disk is not read for
    // children.
    void scanSubfolders() override {}
    std::unique_ptr<PresetFileFolder> createChildFolder(const std::string& childName,
                                                        const std::string& path) override {
        return std::make_unique<DirFolder>(childName, path);
    }
};

class CountedFolder : public PresetFolderWithCountInName {
public:
    using PresetFolderWithCountInName::PresetFolderWithCountInName;
    int countPresets() override { return count; }
    std::string getTypeName() const override { return "Counted"; }
    int count = 0;
};

// Passes the name and the extra arguments to T's constructor: add<DirFolder>(a1, "Dir",
// "/disk/Dir") builds DirFolder("Dir", "/disk/Dir"). The parent owns the result, so the returned
// pointer is good only while the folder stays in the tree.
template <typename T, typename... Args>
T* add(PresetFolder* parent, const std::string& name, Args&&... args) {
    return parent->addChild(std::make_unique<T>(name, std::forward<Args>(args)...));
}

}  // namespace PresetFolderFixtures
