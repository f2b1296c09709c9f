/*
 * Tests fill the public maps and vectors here, hand the doubles to a preset list, and then read
 * back what it asked for or sent. ListViewMan ties the view side together by handing out its root,
 * its view and its preference store. FakeDatabase answers from one vector of records, and IdFolder
 * supplies list items without touching a disk. Nothing is checked here: recordings simply grow in
 * the order of the calls, so a test clears them when it wants to look at one step alone.
 */
#pragma once
// Doubles for tests of a preset list: a view manager with a preference store, a root control that records the
// framework messages and an engine bridge with string parameters, and a preset library fake.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ObjectLibrary/QV_PreferencesView.h"
#include "QV_Files/PresetFolderFixtures.h"
#include "QV_Files/QV_PresetListDatabase.h"
#include "QV_View/QV_View_Interface.h"
#include "VoxarumFrame/QV_Object.h"

namespace PresetListFixtures {

// The data pointer is kept as it came and what it points to is not copied, so read through it only
// while the sender's object still lives.
struct Message {
    uint32_t type;
    int32_t argument;
    void* data;
};

class RecordingRoot : public QV_Object {
public:
    // The first argument is not recorded, and every message is answered with 1.
    int sendToHost(uint32_t, uint32_t type, int32_t argument, void* data) override {
        messages.push_back({type, argument, data});
        return 1;
    }
    std::vector<uint32_t> types() const {
        std::vector<uint32_t> found;
        for (const auto& m : messages) found.push_back(m.type);
        return found;
    }
    std::vector<Message> messages;
};

class FakeViewInterface : public QV_View_Interface {
public:
    // The name is noted before the search, so lookups that find nothing are recorded too.
    std::optional<QV_ModuleNames> findModuleByName(const char* name) override {
        lookups.push_back(name);
        auto found = modules.find(name);
        return found == modules.end() ? std::nullopt : std::optional<QV_ModuleNames>(found->second);
    }
    std::optional<std::string> getStringParameter(const char* module, const char* name) override {
        auto found = parameters.find(std::string(module) + "/" + name);
        return found == parameters.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // A parameter that is not in the map is silently left out, so a test must enter the key before
    // it can see a write. Keys join module and name, as in "PCore/PFile".
    void setStringParameter(const char* module, const char* name, const std::string& text) override {
        auto found = parameters.find(std::string(module) + "/" + name);
        if (found != parameters.end()) found->second = text;
    }

    std::optional<float> getNumberParameter(const char* module, const char* name) override {
        auto found = numbers.find(std::string(module) + "/" + name);
        return found == numbers.end() ? std::nullopt : std::optional<float>(found->second);
    }
    void view_setParameter(int index, const void* value) override {
        const auto* entries = static_cast<const float*>(value);
        // Exactly 128 floats are read whatever the index, so the caller must supply that many. A
        // later call with the same index replaces the table.
        tables[index].assign(entries, entries + 128);
    }
    void setStateInfo(const void* data, int length, const char* module, int flag) override {
        const auto* bytes = static_cast<const char*>(data);
        // Copying by length keeps zero bytes inside the data and leaves the record valid after the
        // caller's buffer is gone.
        states.push_back({std::string(bytes, bytes + length), module, flag});
    }
    std::vector<uint8_t> getStateInfo(const char* module) override {
        stateRequests.push_back(module);
        return {'p', 'a', 't', 'c', 'h'};
    }
    void refreshModuleControls(int moduleIndex, int) override { refreshed.push_back(moduleIndex); }
    void sendCom(const char* addressee, const char* subject, const char* text) override {
        coms.push_back(std::string(addressee) + "|" + subject + "|" + text);
    }

    struct State {
        std::string bytes;
        std::string module;
        int flag;
    };

    std::map<std::string, QV_ModuleNames> modules;
    // These three exist from the start with empty text, so writes to them are accepted and reads
    // give an empty string instead of nullopt.
    std::map<std::string, std::string> parameters{{"PCore/PFold", ""}, {"PCore/DFold", ""}, {"PCore/PFile", ""}};
    std::map<std::string, float> numbers;
    std::map<int, std::vector<float>> tables;
    std::vector<State> states;
    std::vector<std::string> stateRequests;
    std::vector<int> refreshed;
    std::vector<std::string> coms;
    std::vector<std::string> lookups;
};

// A view manager with its own preference store (a fresh one per object) and, once attach() ran, a root control.
class ListViewMan : public PresetFolderFixtures::FakeViewMan {
public:
    ListViewMan() : store(QV_PreferencesView::getInstance(uniqueName().c_str())) {}
    ~ListViewMan() override { QV_PreferencesView::destroy(store); }

    QV_Object* getRootControl() override { return attached ? &root : nullptr; }
    QV_PreferencesView* getPreferencesView() override { return store; }
    QV_View_Interface* getViewInterface() override { return &view; }

    void storePreference(const char* section, const char* key, const char* value, int number = 0) {
        store->setPreference(section, key, value, number, 1, nullptr, false, true);
    }
    std::string preference(const char* section, const char* key, int number = 0) {
        const char* text = getPreferenceValue(section, key, number);
        return text ? text : "<none>";
    }

    bool attached = true;
    RecordingRoot root;
    FakeViewInterface view;
    QV_PreferencesView* store;

private:
    static std::string uniqueName() {
        static int counter = 0;
        // The counter is shared by all objects of the process, so names run ListTest1, ListTest2
        // and so on, and no two objects share a store.
        return "ListTest" + std::to_string(++counter);
    }
};

// Answers what it is told and records what it is asked.
class FakeDatabase : public QV_Presets::PresetListDatabase {
public:
    QV_Presets::Database* asDatabase() override { return nullptr; }
    int getState() const override { return state; }
    void addDelegate(QV_Presets::DatabaseUpdatesDelegate* delegate) override {
        delegates.push_back(delegate);
        // The delegate is called back before this returns, with the current state and a null
        // database, so it must be ready to handle that when it registers.
        delegate->handleDatabaseStateChanged(nullptr, state, false);
    }
    void removeDelegate(QV_Presets::DatabaseUpdatesDelegate* delegate) override {
        std::erase(delegates, delegate);
        // This counts calls, so removing a delegate that was not registered raises it as well.
        ++removals;
    }
    void notifyDatabaseChanged(QV_Presets::DatabaseUpdatesDelegate*) override { calls.push_back("databaseChanged"); }
    void notifyPresetListChanged(QV_Presets::DatabaseUpdatesDelegate*) override { calls.push_back("listChanged"); }
    void notifyInstallFinished(QV_Presets::DatabaseUpdatesDelegate*) override { calls.push_back("installFinished"); }
    void notifyPresetFoldersChanged(bool) override { calls.push_back("foldersChanged"); }
    bool hasScannedDirectories() const override { return scanned.has_value(); }
    // Ask hasScannedDirectories() first, since an unset optional must not be dereferenced. Set to
    // an empty vector, it means a scan that found nothing. The directory cache follows the same
    // rule.
    const std::vector<QV_Presets::DirectoryEntry>& getScannedDirectories() const override { return *scanned; }
    bool hasDirectoryCache() const override { return cache.has_value(); }
    const std::vector<QV_Presets::DirectoryEntry>& getDirectoryCache() const override { return *cache; }
    int getTagGroupCount() override { return tagGroups; }
    // The SQL is recorded but not evaluated: the answer counts all records, whatever folder the
    // query names.
    int32_t countPresetsInFolder(const std::string& sql) override {
        queries.push_back(sql);
        return int32_t(records.size());
    }
    Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) override {
        queries.push_back(sql);
        Records copies;
        // The caller gets its own copies, so sorting or changing them leaves the order and content
        // of records alone.
        for (const auto& r : records) copies.push_back(std::make_unique<QV_Presets::PresetRecord>(r));
        std::sort(copies.begin(), copies.end(), order);
        return copies;
    }
    std::optional<uint64_t> findPresetID(const std::string& name, const std::string& extension,
                                         const std::string& dbPath) override {
        // The call is logged before the search, so a miss is visible too, for example as
        // "findPresetID Pad.kfp in /Local".
        calls.push_back("findPresetID " + name + extension + " in " + dbPath);
        for (const auto& r : records)
            if (r.name == name && r.extension == extension && r.dbPath == dbPath) return uint64_t(r.id);
        return std::nullopt;
    }
    // Folders are ignored, so presets of the same name in different places all come back, in the
    // order of records.
    std::vector<uint64_t> findPresetIDsByName(const std::string& name, const std::string& extension) override {
        std::vector<uint64_t> ids;
        for (const auto& r : records)
            if (r.name == name && r.extension == extension) ids.push_back(uint64_t(r.id));
        return ids;
    }
    std::optional<uint64_t> findPresetIDByPath(const std::string& fsPath) override {
        // The path is compared as plain text: folder "/x", name "Pad" and extension ".kfp" match
        // only "/x/Pad.kfp".
        for (const auto& r : records)
            if (r.fsPath + "/" + r.name + r.extension == fsPath) return uint64_t(r.id);
        return std::nullopt;
    }
    // A folder is known only through a record lying directly in it; otherwise the answer is empty.
    std::string toDBPath(const std::string& fsPath) override {
        for (const auto& r : records)
            if (r.fsPath == fsPath) return r.dbPath;
        return {};
    }
    // The result is the record's dbPath alone, without the preset's name, and empty for an unknown
    // id.
    std::string getPresetPath(uint64_t presetID) override {
        for (const auto& r : records)
            if (uint64_t(r.id) == presetID) return r.dbPath;
        return {};
    }

    int state = 6;
    int tagGroups = 3;
    int removals = 0;
    std::optional<std::vector<QV_Presets::DirectoryEntry>> scanned;
    std::optional<std::vector<QV_Presets::DirectoryEntry>> cache;
    std::vector<QV_Presets::PresetRecord> records;
    std::vector<QV_Presets::DatabaseUpdatesDelegate*> delegates;
    std::vector<std::string> calls;
    std::vector<std::string> queries;
};

// A folder that lists the items it is given, with their preset ids.
class IdFolder : public PresetFolder {
public:
    IdFolder(const std::string& name_, std::vector<std::pair<uint64_t, std::string>> presets_ = {})
        : PresetFolder(name_), presets(std::move(presets_)) {}
    std::vector<PresetListItem> getPresetListItems() override {
        std::vector<PresetListItem> items;
        // Items are built anew on each call, so changes to presets show up in the next listing.
        // Each is given the address of this folder, which should therefore outlive them.
        for (const auto& [id, file] : presets) items.emplace_back(id, file, getDBPath().string(), this);
        return items;
    }
    std::string getTypeName() const override { return "Ids"; }
    std::vector<std::pair<uint64_t, std::string>> presets;
};

}  // namespace PresetListFixtures
