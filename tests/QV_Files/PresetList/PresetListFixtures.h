/*
 * Answers a preset list's calls from plain public maps and vectors that a test fills, and logs
 * many of those calls so that the test can compare them afterwards. ListViewMan owns the root
 * control and the engine bridge and hands out pointers to them, so the list under test reaches
 * messages, parameters and preferences through one host object. FakeDatabase keeps presets, texts
 * and tags in three maps that share the preset id as key, and appends to its logs in the order it
 * is asked. IdFolder supplies list items without touching a disk. Nothing here empties a log, so a
 * test that checks a single step clears it first.
 */
#pragma once
// Doubles for tests of a preset list: a view manager with a preference store, a root control that records the
// framework messages and an engine bridge with string parameters, and a preset library fake.
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "tests/QV_Files/Folders/PresetFolderFixtures.h"
#include "QV_Files/Database/QV_PresetListDatabase.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Objects/QV_Object.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace PresetListFixtures {

struct Message {
    uint32_t type;
    int32_t argument;
    // Kept as the raw pointer that was sent, not a copy. A test may compare the address at any
    // time, but read through it only while the sender's object lives.
    void* data;
};

class RecordingRoot : public QV_Object {
public:
    // The first argument is dropped, and each message is answered with 1 whatever its type.
    int sendToRegistry(uint32_t, uint32_t type, int32_t argument, void* data) override {
        messages.push_back({type, argument, data});
        return 1;
    }
    // Reduces the log to its type numbers, so one comparison checks both which messages went out
    // and in what order.
    std::vector<uint32_t> types() const {
        std::vector<uint32_t> found;
        for (const auto& m : messages) found.push_back(m.type);
        return found;
    }
    std::vector<Message> messages;
};

class FakeViewInterface : public QV_View_Interface {
public:
    // The plug-in record the engine hands out, when a test sets one.
    void getPluginInfo(void* out) override {
        // Copies the record byte for byte, so out needs room for a whole QV_ProcessDescription.
        // While pluginInfo is unset, the caller's buffer stays as it was.
        if (pluginInfo && out) std::memcpy(out, &*pluginInfo, sizeof *pluginInfo);
    }
    std::optional<QV_ProcessDescription> pluginInfo;
    // Logs the name before the search, so failed look-ups show in lookups too. The result points
    // to the single member found_: the next successful call overwrites it, and a caller that
    // compares two modules has to copy the first.
    QV_ModuleInfo* findModuleByName(const char* name) override {
        lookups.push_back(name);
        auto found = modules.find(name);
        if (found == modules.end()) return nullptr;
        // Starts from a fresh record so that nothing of the module found before shows through.
        found_ = QV_ModuleInfo{};
        QV_STD::strcpy32(found_.shortName, found->second.shortName.c_str());
        // At most sizeof - 1 bytes are written, so an over-long name is cut and the last byte
        // stays as the fresh record left it.
        std::strncpy(found_.longName, found->second.longName.c_str(), sizeof found_.longName - 1);
        found_.moduleId = found->second.index;
        return &found_;
    }
    // Keys are module, slash and name: "PCore" and "PFold" give "PCore/PFold". An entry with empty
    // text is still found and returns an empty string; only a missing entry gives nullopt.
    std::optional<std::string> getStringParameter(const char* module, const char* name) override {
        auto found = parameters.find(std::string(module) + "/" + name);
        return found == parameters.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // Writes only to entries that exist. Any other name is ignored without a trace, so a test must
    // add the key before it can see the list write it.
    void setStringParameterByName(const char* module, const char* name, const std::string& text) override {
        auto found = parameters.find(std::string(module) + "/" + name);
        if (found != parameters.end()) found->second = text;
    }

    // Uses the same key form as the string parameters, but numbers starts empty, so each number
    // reads as absent until a test adds it.
    std::optional<float> getNumberParameter(const char* module, const char* name) override {
        auto found = numbers.find(std::string(module) + "/" + name);
        return found == numbers.end() ? std::nullopt : std::optional<float>(found->second);
    }
    // Reads exactly 128 floats from value, so the caller's table must hold that many. A second
    // call for the same index replaces the table.
    void view_setParameter(int index, const void* value) override {
        const auto* entries = static_cast<const float*>(value);
        tables[index].assign(entries, entries + 128);
    }
    // Takes length bytes as they are, so zeros inside the state survive in the string, and the
    // copy can be checked after the caller's buffer is gone.
    void setStateInfo(const void* data, int length, const char* module, int flag) override {
        const auto* bytes = static_cast<const char*>(data);
        states.push_back({std::string(bytes, bytes + length), module, flag});
    }
    // Returns the same five bytes for each module, so a test recognises a state fetched here by
    // the text "patch".
    std::vector<uint8_t> getStateInfo(const char* module) override {
        stateRequests.push_back(module);
        return {'p', 'a', 't', 'c', 'h'};
    }
    void refreshModuleControls(int moduleIndex, bool) override { refreshed.push_back(moduleIndex); }
    void sendCom(const char* addressee, const char* subject, const char* text) override {
        // Joining the parts lets one string comparison check addressee, subject and text together.
        coms.push_back(std::string(addressee) + "|" + subject + "|" + text);
    }

    struct State {
        std::string bytes;
        std::string module;
        int flag;
    };

    std::map<std::string, QV_ModuleNames> modules;
    // These three keys exist from the start because setStringParameterByName() never creates one;
    // without them the folder and file names that the list writes would be dropped.
    std::map<std::string, std::string> parameters{{"PCore/PFold", ""}, {"PCore/DFold", ""}, {"PCore/PFile", ""}};
    std::map<std::string, float> numbers;
    std::map<int, std::vector<float>> tables;
    std::vector<State> states;
    std::vector<std::string> stateRequests;
    std::vector<int> refreshed;
    std::vector<std::string> coms;
    std::vector<std::string> lookups;
    QV_ModuleInfo found_{};
};

// A view manager with its own preference store (a fresh one per object) and, once attach() ran, a root control.
class ListViewMan : public PresetFolderFixtures::FakeViewMan {
public:
    ListViewMan() : store(QV_PreferencesView::getInstance(uniqueName().c_str())) {}
    ~ListViewMan() override { QV_PreferencesView::destroy(store); }

    // attached starts out true, so the root control is there at once. A test sets it to false to
    // run the list with a null root.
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
        // The counter is shared by all objects of the process, so the names run ListTest1,
        // ListTest2 and so on, and two hosts alive in one test get different stores.
        static int counter = 0;
        return "ListTest" + std::to_string(++counter);
    }
};

// Answers what it is told and records what it is asked.
class FakeDatabase : public QV_Presets::PresetListDatabase {
public:
    QV_Presets::Database* asDatabase() override { return nullptr; }
    int getState() const override { return state; }
    // Calls the delegate back before returning, with the present state, a null first argument and
    // false. Later writes to state notify nobody: the list learns of them only by asking
    // getState().
    void addDelegate(QV_Presets::DatabaseUpdatesDelegate* delegate) override {
        delegates.push_back(delegate);
        delegate->handleDatabaseStateChanged(nullptr, state, false);
    }
    // Takes out each entry equal to delegate, so one registered twice goes with a single call.
    // removals counts the calls, including those that found nothing.
    void removeDelegate(QV_Presets::DatabaseUpdatesDelegate* delegate) override {
        std::erase(delegates, delegate);
        ++removals;
    }
    // The notifications are logged and go no further. No delegate is called back, so a test that
    // wants a reaction calls the list's handler itself.
    void notifyDatabaseChanged(QV_Presets::DatabaseUpdatesDelegate*) override { calls.push_back("databaseChanged"); }
    void notifyPresetListChanged(QV_Presets::DatabaseUpdatesDelegate*) override { calls.push_back("listChanged"); }
    void notifyInstallFinished(QV_Presets::DatabaseUpdatesDelegate*) override { calls.push_back("installFinished"); }
    void notifyPresetFoldersChanged(bool) override { calls.push_back("foldersChanged"); }
    // Has to be asked before getScannedDirectories(), which dereferences the optional and has
    // nothing to refer to while it is empty. The cache pair below follows the same rule.
    bool hasScannedDirectories() const override { return scanned.has_value(); }
    const std::vector<QV_Presets::DirectoryEntry>& getScannedDirectories() const override { return *scanned; }
    bool hasDirectoryCache() const override { return cache.has_value(); }
    const std::vector<QV_Presets::DirectoryEntry>& getDirectoryCache() const override { return *cache; }
    int getTagGroupCount() override { return tagGroups; }
    // The statement is logged but not run: the count covers all presets whatever folder it names,
    // and so agrees with what getPresetsInFolder() returns.
    int32_t countPresetsInFolder(const std::string& sql) override {
        queries.push_back(sql);
        return int32_t(presets.size());
    }
    // Returns copies that the caller owns, so changing one leaves the fake as it was. They are
    // sorted with the order passed in, which must be a strict weak ordering as std::sort demands.
    Records getPresetsInFolder(const std::string& sql, const RecordOrder& order) override {
        queries.push_back(sql);
        Records copies;
        for (const auto& [id, r] : presets) copies.push_back(std::make_unique<QV_Presets::PresetRecord>(r));
        std::sort(copies.begin(), copies.end(), order);
        return copies;
    }
    std::vector<std::string> selectStrings(const std::string& sql) override {
        queries.push_back(sql);
        return strings;
    }
    // All three texts must match exactly. The extension carries its dot, because addPreset()
    // stores what path::extension() gives.
    std::optional<int64_t> findPresetID(const std::string& name, const std::string& extension,
                                         const std::string& dbPath) override {
        calls.push_back("findPresetID " + name + extension + " in " + dbPath);
        for (const auto& [id, r] : presets)
            if (r.name == name && r.extension == extension && r.dbPath == dbPath) return id;
        return std::nullopt;
    }
    // Ids come in ascending order, as the map is walked by key. The folder is not compared, so
    // presets of the same name in different folders are all returned.
    std::vector<int64_t> findPresetIDsByName(const std::string& name, const std::string& extension) override {
        std::vector<int64_t> ids;
        for (const auto& [id, r] : presets)
            if (r.name == name && r.extension == extension) ids.push_back(id);
        return ids;
    }
    // Learns the mapping from the presets themselves: the one with the lowest id whose directory
    // equals fsPath lends its dbPath. A directory without presets gives an empty string, so a test
    // adds a preset there first.
    std::string toDBPath(const std::string& fsPath) override {
        for (const auto& [id, r] : presets)
            if (r.fsPath == fsPath) return r.dbPath;
        return {};
    }
    // The answer is the library path of the preset's folder, without the file name.
    std::string getPresetPath(int64_t presetID) override {
        auto found = presets.find(presetID);
        return found == presets.end() ? std::string() : found->second.dbPath;
    }

    // Takes the next id from nextID and logs only the file name, so expectations do not depend on
    // where the temporary directory lies.
    std::optional<int64_t> addPreset(const std::string& fsPath, int64_t, bool) override {
        calls.push_back("addPreset " + boost::filesystem::path(fsPath).filename().string());
        const boost::filesystem::path file(fsPath);
        const int64_t id = nextID++;
        // toDBPath() runs before the new record exists, so the library path comes from a preset
        // already in that directory. Without one dbPath is empty, not the default "/Local".
        addPreset(id, file, "", "", toDBPath(file.parent_path().string()));
        return id;
    }
    // Logs the request and hands the id back, even an unknown one; the stored record stays as it
    // was.
    std::optional<int64_t> replacePreset(int64_t presetID, const std::string& fsPath, bool) override {
        calls.push_back("replacePreset " + std::to_string(presetID) + " " +
                        boost::filesystem::path(fsPath).filename().string());
        return presetID;
    }

    QV_Tags::Description* getTagDescription() override { return vocabulary; }
    // Puts each path together again from the directory, name and extension that addPreset() split,
    // then compares text, so fsPath must be spelled the same way, separators included.
    std::optional<int64_t> findPresetIDByPath(const std::string& fsPath) override {
        for (const auto& [id, preset] : presets)
            if ((boost::filesystem::path(preset.fsPath) / (preset.name + preset.extension)).string() == fsPath) return id;
        return std::nullopt;
    }
    std::unique_ptr<QV_Presets::PresetRecord> getPresetRecord(int64_t presetID) override {
        auto found = presets.find(presetID);
        return found == presets.end() ? nullptr : std::make_unique<QV_Presets::PresetRecord>(found->second);
    }
    // An unknown id gives blank metadata rather than null, and both maps gain an empty entry for
    // it.
    std::unique_ptr<QV_Presets::MetaData> getMetaData(int64_t presetID) override {
        auto meta = std::make_unique<QV_Presets::MetaData>(texts[presetID]);
        for (int64_t tagID : tagMap[presetID]) {
            const QV_Tags::Group* group = vocabulary ? vocabulary->findGroupForTag(tagID) : nullptr;
            // A tag is filed under its group's id. Tags without a group in the vocabulary, or in
            // group 0, are left out; without a vocabulary none are added.
            if (group && group->id != 0) meta->tags[group->id].push_back(tagID);
        }
        return meta;
    }
    // The statement cannot run here: the parameter is compared with the field its condition names, everywhere.
    int32_t countPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters) override {
        queries.push_back(sql);
        // at(0) throws when the statement comes without a parameter; further ones are ignored. The
        // listing below uses the same matching(), so count and records agree.
        return int32_t(matching(sql, parameters.at(0)).size());
    }
    // Records come in ascending id order, since matching() walks texts by key; the order argument
    // is not applied.
    Records getPresetsWithMetaData(const std::string& sql, const std::vector<std::string>& parameters,
                                   const RecordOrder&) override {
        queries.push_back(sql);
        Records found;
        for (int64_t id : matching(sql, parameters.at(0)))
            found.push_back(std::make_unique<QV_Presets::PresetRecord>(presets[id]));
        return found;
    }
    // QV_PresetMetaAuthor writes the author and each other field value writes the bank. The log
    // holds only the id, so a test reads the new text from texts.
    bool updatePresetField(int64_t presetID, QV_PresetMetaDataType field, const std::string& value) override {
        calls.push_back("update " + std::to_string(presetID));
        (field == QV_PresetMetaAuthor ? texts[presetID].author : texts[presetID].bank) = value;
        return true;
    }
    // Rewrites each preset whose text equals oldValue, in the author instead of the bank when
    // field says so. It returns true even if nothing matched and leaves no entry in calls.
    bool updateBankName(QV_PresetMetaDataType field, const std::string& oldValue, const std::string& newValue) override {
        for (auto& [id, meta] : texts) {
            std::string& value = field == QV_PresetMetaAuthor ? meta.author : meta.bank;
            if (value == oldValue) value = newValue;
        }
        return true;
    }
    bool hasTag(int64_t presetID, int64_t tagID) override { return tagMap[presetID].count(tagID) != 0; }
    int64_t countCategoryTags(int64_t presetID) override {
        const auto& tags = tagMap[presetID];
        // The set is sorted, so the tags from kFirstVocabularyTagID upward are its tail. If that
        // bound were 100, the tags {3, 100, 250} would count as 2.
        return int64_t(std::distance(tags.lower_bound(QV_Presets::kFirstVocabularyTagID), tags.end()));
    }
    // The library's rule: a sub-group's tag is refused while the preset holds 10 tags below "Categories".
    bool addTag(int64_t presetID, int64_t tagID) override {
        const QV_Tags::Group* group = vocabulary->findGroupForTag(tagID);
        const QV_Tags::Group* categories = vocabulary->findGroup("Categories", std::strcmp);
        // The limit applies only to a tag whose group has a parent. Tags of a top-level or unknown
        // group go straight in, as does every tag when the vocabulary has no "Categories" group.
        if (group && group->parentID && categories) {
            size_t held = 0;
            for (int64_t held_tag : tagMap[presetID]) {
                const QV_Tags::Group* of = vocabulary->findGroupForTag(held_tag);
                held += of && of->isChildOf(categories->id);
            }
            // With 9 such tags held a tenth is accepted, and the next is refused. The check does
            // not ask whether the preset already has the tag, so at 10 a repeated one is refused
            // as well.
            if (held >= 10) return false;
        }
        // Inserting a tag twice changes nothing, so true means that the preset now holds the tag,
        // not that it is new.
        tagMap[presetID].insert(tagID);
        return true;
    }
    bool removeTag(int64_t presetID, int64_t tagID) override { return tagMap[presetID].erase(tagID) != 0; }
    bool removeTagsInRange(int64_t presetID, int64_t first, int64_t last) override {
        auto& tags = tagMap[presetID];
        // Both ends belong to the range: tags {1, 4, 7} with first 1 and last 4 leave {7}. first
        // must not lie above last, or the two iterators could come in the wrong order.
        tags.erase(tags.lower_bound(first), tags.upper_bound(last));
        return true;
    }
    // Without marks each tag below kFirstVocabularyTagID goes. With marks only the listed ones do,
    // so an empty list removes nothing. Tags from that bound upward stay even if their number is
    // listed.
    void removeTagFromAll(const std::optional<std::vector<int>>& marks) override {
        calls.push_back("removeMarks");
        for (auto& [id, tags] : tagMap)
            std::erase_if(tags, [&](int64_t tag) {
                return tag < QV_Presets::kFirstVocabularyTagID &&
                       (!marks || std::find(marks->begin(), marks->end(), int(tag)) != marks->end());
            });
    }
    // The file is not opened: the answer is favouritesResult as the test set it.
    QV_Presets::FavouritesImportResult readFavouritesFile(const std::string& path, const std::string&,
                                                          const std::string&, const std::string&, std::optional<int>,
                                                          std::optional<int>) override {
        calls.push_back("readFavourites " + boost::filesystem::path(path).filename().string());
        return favouritesResult;
    }
    // Writes nothing to disk. The log line ends in the mark's number, or in "all" when none is
    // given.
    bool writeFavouritesFile(const std::string& path, const std::string& manufacturer, const std::string&,
                             const std::string&, std::optional<int> mark) override {
        calls.push_back("writeFavourites " + boost::filesystem::path(path).filename().string() + " " + manufacturer +
                        " " + (mark ? std::to_string(*mark) : std::string("all")));
        return true;
    }
    // Only logged: neither presets nor tagMap changes, so a later look-up does not show the mark.
    bool setFavourite(int64_t presetID, int32_t mark) override {
        calls.push_back("favourite " + std::to_string(presetID) + " " + std::to_string(mark));
        return true;
    }
    void notifyPresetTagChanged() override { calls.push_back("tagChanged"); }
    void notifyPresetMetaDataChanged(QV_PresetMetaDataType field) override {
        calls.push_back("metaChanged " + std::to_string(int(field)));
    }

    QV_Presets::PresetFileRename renamePresetFile(int64_t presetID, const std::string& fromPath,
                                                  const std::string& toPath, const QV_Presets::MovePresetFile& move,
                                                  std::string& reason) override {
        calls.push_back("renamePresetFile " + std::to_string(presetID) + " " + fromPath + " " + toPath);
        // The file moves before the library is touched. If move fails, the library keeps the old
        // name and calls holds no renamePreset line.
        if (!move(reason)) return QV_Presets::PresetFileRename::FileNotMoved;
        // The new name is the stem of toPath, so "/Local/Pad.kfp" becomes "Pad". The call is
        // virtual: a subclass whose renamePreset() returns false brings out LibraryNotUpdated.
        return renamePreset(presetID, std::filesystem::path(toPath).stem().string())
                   ? QV_Presets::PresetFileRename::Renamed
                   : QV_Presets::PresetFileRename::LibraryNotUpdated;
    }
    // Like the folder rename and the removals below, this writes only a log line. presets stays as
    // it was, so a later look-up still finds the old name.
    bool renamePreset(int64_t presetID, const std::string& name) override {
        calls.push_back("renamePreset " + std::to_string(presetID) + " " + name);
        return true;
    }
    void renameFolderPath(const std::string& from, const std::string& to, bool rebuild) override {
        calls.push_back("renameFolderPath " + from + " " + to + (rebuild ? " rebuild" : ""));
    }
    bool removePreset(int64_t presetID, bool) override {
        calls.push_back("removePreset " + std::to_string(presetID));
        return true;
    }
    void removeFolder(const std::string& dbPath) override { calls.push_back("removeFolder " + dbPath); }
    std::optional<int64_t> duplicatePreset(const std::string&, const std::string& name,
                                           const std::string& extension) override {
        calls.push_back("duplicatePreset " + name + extension);
        // Raised before it is returned, so the first copy gets 1001, and no record is stored for
        // it. nextID counts separately and gives the first added preset 1000.
        return ++lastID;
    }
    void copyFavourite(int64_t from, int64_t to) override {
        calls.push_back("copyFavourite " + std::to_string(from) + " " + std::to_string(to));
    }
    void recreateFolderCache() override { calls.push_back("recreateFolderCache"); }
    void refreshFolderCache() override { calls.push_back("refreshFolderCache"); }

    // A preset of the library, in the folder dbPath names; its file is at fsPath / name + extension.
    void addPreset(int64_t id, const boost::filesystem::path& file, const std::string& author = "",
                   const std::string& bank = "", const std::string& dbPath = "/Local") {
        // Splits the path: "/p/Lead.kfp" gives name "Lead", extension ".kfp" and directory "/p".
        // For an id already in use the record, author and bank are replaced while its tags stay.
        presets[id] = {id, file.stem().string(), file.extension().string(), file.parent_path().string(), dbPath, -1};
        texts[id].author = author;
        texts[id].bank = bank;
    }

    // The tests treat 6 as ready, and set 4 for a library that cannot be read.
    int state = 6;
    int tagGroups = 3;
    int64_t nextID = 1000;
    // Borrowed, not owned. getMetaData() works without it, but addTag() dereferences it, so a test
    // that adds tags sets it first.
    QV_Tags::Description* vocabulary = nullptr;
    std::map<int64_t, QV_Presets::PresetRecord> presets;
    std::map<int64_t, QV_Presets::MetaData> texts;
    std::map<int64_t, std::set<int64_t>> tagMap;
    QV_Presets::FavouritesImportResult favouritesResult;
    int removals = 0;
    int64_t lastID = 1000;
    // An empty optional means that there is no scan result; a vector without entries still counts
    // as one.
    std::optional<std::vector<QV_Presets::DirectoryEntry>> scanned;
    std::optional<std::vector<QV_Presets::DirectoryEntry>> cache;
    std::vector<std::string> strings;  // what selectStrings answers
    std::vector<QV_Presets::DatabaseUpdatesDelegate*> delegates;
    std::vector<std::string> calls;
    std::vector<std::string> queries;

private:
    std::vector<int64_t> matching(const std::string& sql, const std::string& value) {
        // Selects the author only if the statement holds exactly this text, without spaces around
        // the equals sign; otherwise the value is compared with the bank.
        const bool author = sql.find("p.author=?") != std::string::npos;
        std::vector<int64_t> ids;
        for (auto& [id, meta] : texts)
            if ((author ? meta.author : meta.bank) == value) ids.push_back(id);
        return ids;
    }
};

// A folder that lists the items it is given, with their preset ids.
class IdFolder : public PresetFolder {
public:
    IdFolder(const std::string& name_, std::vector<std::pair<uint64_t, std::string>> presets_ = {})
        : PresetFolder(name_), presets(std::move(presets_)) {}
    // Builds the items anew on each call, so a test that edits presets sees the change once the
    // list reads the folder again.
    std::vector<PresetListItem> getPresetListItems() override {
        std::vector<PresetListItem> items;
        for (const auto& [id, file] : presets) items.emplace_back(id, file, getDBPath().string(), this);
        return items;
    }
    std::string getTypeName() const override { return "Ids"; }
    std::vector<std::pair<uint64_t, std::string>> presets;
};

}  // namespace PresetListFixtures
