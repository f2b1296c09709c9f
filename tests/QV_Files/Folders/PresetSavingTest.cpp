/*
 * Drives saving and converting of presets through ModulePresetList against real files in a
 * temporary folder. The engine hands back the last state it was given, so a file's content shows
 * which sound was saved, and the view manager answers the alerts from a prepared queue. The tests
 * compare what reached the disk, the library and the engine after success, refusal and failure.
 * Order matters in the setups: files are written before the list is refreshed, and answers are
 * queued before the call that asks.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace PresetListFixtures;

namespace {

// An engine that hands back the state it was given last, in every save format.
class SavingView : public FakeViewInterface {
public:
    // The meta parameters start filled, so a test can tell when a save has blanked them.
    SavingView() {
        for (const char* name : {"MetaCat", "MetaF", "MetaCha", "MetaB", "MetaA", "MetaD", "MetaH"})
            parameters[std::string("PCore/") + name] = std::string("value of ") + name;
    }
    int getSaveFormat() override { return saveFormat; }
    std::string getPresetExtension() override { return "fxp"; }
    std::vector<uint8_t> getStateInfo(const char* module) override {
        // Throws before the request is recorded, so a failed call leaves no trace in
        // stateRequests.
        if (throwOnState) throw std::runtime_error("engine gone");
        stateRequests.push_back(module);
        return std::vector<uint8_t>(current.begin(), current.end());
    }
    std::vector<uint8_t> getHostPresetData() override {
        // MetaA is read at the moment of the call, so the bytes show whether the meta data was
        // already blank: "host:start:" ends right after the colon if it was.
        const std::string bytes = "host:" + current + ":" + parameters["PCore/MetaA"];
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> getRepatchData() override {
        const std::string bytes = "repatch:" + current;
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    void setStateInfo(const void* data, int length, const char* module, int flag) override {
        FakeViewInterface::setStateInfo(data, length, module, flag);
        // Closes the circle between loading and saving: a preset loaded with "sound A" is saved as
        // "sound A". The conversion tests depend on this.
        current.assign(static_cast<const char*>(data), size_t(length));
    }
    void setInstanceParameter(bool on) override { instanceValues.push_back(on ? 1 : 0); }

    int saveFormat = 1;
    std::string current = "start";
    bool throwOnState = false;
    std::vector<int> instanceValues;
};

class SavingViewMan : public ListViewMan {
public:
    SavingViewMan() {
        std::snprintf(description.name, sizeof description.name, "Pindra 3");
        std::snprintf(description.manufacturer, sizeof description.manufacturer, "vost");
        std::snprintf(description.main, sizeof description.main, "Pindra3");
        std::snprintf(description.sub, sizeof description.sub, "Pindra3");
        description.isInstrument = true;
    }
    QV_View_Interface* getViewInterface() override { return &engine; }
    // A null description makes the lookup of the NKS folder fail without touching the disk.
    const QV_ProcessDescription* getProcessDescription() const override { return withProduct ? &description : nullptr; }

    SavingView engine;
    QV_ProcessDescription description;
    bool withProduct = true;
};

// The native presets of a folder with ids by name order, so written files of other formats keep the ids stable.
class KfpFolder : public PresetFSFolder {
public:
    using PresetFSFolder::PresetFSFolder;
    std::vector<PresetListItem> getPresetListItems() override {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(getFSPath()))
            if (entry.path().extension() == ".kfp") files.push_back(entry.path().string());
        // A directory iterator has no fixed order, so the names are sorted before ids are given
        // out. Ids start at 1 here.
        std::sort(files.begin(), files.end());
        std::vector<PresetListItem> found;
        for (const auto& file : files) found.emplace_back(found.size() + 1, file, getDBPath().string(), this);
        return found;
    }
};

struct SaveFixture : ::testing::Test {
    // The order of the members matters: userDir is built from tmp, and list holds a pointer to
    // viewMan. Destruction runs backwards, so the list goes before the view manager and the
    // temporary folder goes last.
    TempFolder tmp;
    fs::path userDir = fs::path(tmp.path()) / "User";
    SavingViewMan viewMan;
    ModulePresetList list{&viewMan, "Pindra3", "Presets", "main", 0};
    PresetFileFolder* user = nullptr;

    void SetUp() override {
        // The directory has to exist before the folder is selected, as listing it opens a
        // directory iterator that throws on a missing path.
        fs::create_directories(userDir);
        PresetFolder* root = list.createRootFolder();
        // The root owns the folder. The user pointer is valid as long as the list keeps this root.
        user = static_cast<PresetFileFolder*>(root->addChild(std::make_unique<KfpFolder>("User", userDir.string(), false)));
        list.setSelectedFolder(user, false);
    }
    std::string file(const std::string& name) const { return (userDir / name).string(); }
    std::string read(const std::string& name) const { return FileFixtures::readFile(userDir / name); }
    void put(const std::string& name, const std::string& bytes) { FileFixtures::writeFile(userDir / name, bytes); }
    std::vector<std::string> alertTitles() const {
        std::vector<std::string> titles;
        for (const auto& alert : viewMan.alerts) titles.push_back(alert.title);
        return titles;
    }
};

TEST_F(SaveFixture, OverwriteQuestionAnswers) {
    struct Case {
        const char* label;
        std::vector<std::string> before;  // files beside Pad.kfp ("old")
        int answer;                      // 0 Overwrite, 1 Cancel, 2 Backup and Save
        bool saved;
        std::vector<std::pair<std::string, std::string>> after;
        std::vector<std::string> gone;
    };
    // A backup takes the first free name of Pad.kfp.bak and Pad.kfp.bak1. When both are taken, the
    // old backups are removed, .bak2 included, and the replaced file becomes the single .bak. In
    // the second backup case .bak therefore keeps "bak" and .bak1 receives "old".
    const std::vector<Case> cases = {
        {"cancel", {}, 1, false, {{"Pad.kfp", "old"}}, {"Pad.kfp.bak"}},
        {"overwrite", {}, 0, true, {{"Pad.kfp", "start"}}, {"Pad.kfp.bak"}},
        {"first backup", {}, 2, true, {{"Pad.kfp", "start"}, {"Pad.kfp.bak", "old"}}, {"Pad.kfp.bak1"}},
        {"second backup", {"Pad.kfp.bak"}, 2, true, {{"Pad.kfp.bak", "bak"}, {"Pad.kfp.bak1", "old"}}, {}},
        {"both taken", {"Pad.kfp.bak", "Pad.kfp.bak1", "Pad.kfp.bak2"}, 2, true,
         {{"Pad.kfp", "start"}, {"Pad.kfp.bak", "old"}}, {"Pad.kfp.bak1", "Pad.kfp.bak2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case from an empty folder, as backups left by the case before would change
        // which name is free.
        fs::remove_all(userDir);
        fs::create_directories(userDir);
        put("Pad.kfp", "old");
        // The .bak file gets its own content, so the second backup case can show that it was not
        // overwritten.
        for (const auto& name : c.before) put(name, name == "Pad.kfp.bak" ? "bak" : "older");
        viewMan.alerts.clear();
        viewMan.answers = {c.answer};
        // The second argument is false, so an existing file raises the question. Cancel makes the
        // save return false.
        EXPECT_EQ(list.savePatch("Pad", false, false, user), c.saved);
        ASSERT_EQ(viewMan.alerts.size(), 1u);
        EXPECT_EQ(viewMan.alerts[0].title, "File already exists");
        EXPECT_EQ(viewMan.alerts[0].buttons, (std::vector<std::string>{"Overwrite", "Cancel", "Backup and Save"}));
        for (const auto& [name, bytes] : c.after) EXPECT_EQ(read(name), bytes) << name;
        for (const auto& name : c.gone) EXPECT_FALSE(fs::exists(file(name))) << name;
    }
}

TEST_F(SaveFixture, TheLibraryGetsOneRowPerWrittenFile) {
    auto db = std::make_shared<FakeDatabase>();
    // The library already knows Pad.kfp under id 5, so saving over it must replace that row and
    // keep the id. Lead.kfp is unknown and is added.
    db->addPreset(5, userDir / "Pad.kfp", "", "", user->getDBPath().string());
    list.setDatabase(db);
    put("Pad.kfp", "old");

    ASSERT_TRUE(list.savePatch("Pad", true, false, user));
    EXPECT_TRUE(viewMan.alerts.empty());
    EXPECT_EQ(read("Pad.kfp"), "start");
    ASSERT_TRUE(list.savePatch("Lead", true, false, user));

    std::vector<std::string> rows;
    // Other calls to the database are left out, so the check covers the rows that were written and
    // their order.
    for (const auto& call : db->calls)
        if (call.rfind("addPreset", 0) == 0 || call.rfind("replacePreset", 0) == 0) rows.push_back(call);
    EXPECT_EQ(rows, (std::vector<std::string>{"replacePreset 5 Pad.kfp", "addPreset Lead.kfp"}));

    // A write that fails adds nothing and keeps the old file whole.
    viewMan.engine.current.clear();
    db->calls.clear();
    // The empty engine state makes the write fail. The old bytes survive, so the target is not
    // emptied before the new content is ready.
    EXPECT_FALSE(list.savePatch("Pad", true, false, user));
    EXPECT_EQ(read("Pad.kfp"), "start");
    // The text "Preset " with its blank matches both the add and the replace entries of the call
    // record.
    for (const auto& call : db->calls) EXPECT_EQ(call.find("Preset "), std::string::npos) << call;
    EXPECT_EQ(alertTitles().back(), "Saving preset failed!");
}

TEST_F(SaveFixture, SavingOverAPresetTheLibraryCannotTakeKeepsItsRowAndFails) {
    preset_database_test::PresetWorld world;
    std::shared_ptr<QV_Presets::Database> library = world.openReady();
    library->addRootFolder("/User", userDir.string());
    put("Pad.kfp", "old");
    // The scan creates the row for Pad.kfp, and the favourite then hangs a tag on it. Both must
    // exist before the snapshot, or there would be nothing to lose.
    ASSERT_TRUE(library->getImpl().scanAllPresets(2, false, false, 0));
    ASSERT_TRUE(library->setFavourite(library->findPresetID("Pad", ".kfp", "/User").first, 1));
    const preset_database_test::Rows before = world.query("SELECT presetID, name, path FROM main.presets;");
    list.setDatabase(std::make_shared<QV_Presets::PresetListLibrary>(library));

    // The new row cannot be stored: SQLite rolls the transaction back as after a full disk.
    world.run("CREATE TRIGGER full BEFORE INSERT ON presets BEGIN SELECT RAISE(ROLLBACK, 'database or disk is "
              "full'); END;");
    EXPECT_FALSE(list.savePatch("Pad", true, false, user));
    // The file already holds the new sound although the save reports failure: the file is written
    // before the library row.
    EXPECT_EQ(read("Pad.kfp"), "start");
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Saving preset failed!"});
    EXPECT_EQ(world.query("SELECT presetID, name, path FROM main.presets;"), before);
    // The tag is still mapped, so the rollback also undid whatever removal of the old row had
    // taken place.
    EXPECT_EQ(world.query("SELECT tagID FROM main.tagMap;"), preset_database_test::Rows{"1"});

    world.run("DROP TRIGGER full;");
    EXPECT_TRUE(list.savePatch("Pad", true, false, user));
    // Once inserting works again, the row comes back with the same presetID, so the favourite
    // stays attached to the preset.
    EXPECT_EQ(world.query("SELECT presetID, name, path FROM main.presets;"), before);
    EXPECT_EQ(world.query("SELECT tagID FROM main.tagMap;"), preset_database_test::Rows{"1"});
    // The list is a member of the fixture and outlives the local world, so it has to let go of the
    // library before the database goes away.
    list.setDatabase(nullptr);
}

TEST_F(SaveFixture, RefusedNamesTouchNoFile) {
    // The capacity of 8 leaves room for 7 characters: Eightchr with 8 is refused, Sevench with 7
    // is saved.
    list.setNameCapacity(8);
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& c : {Case{"Pad:1", "The name 'Pad:1' contains characters that are not allowed."},
                          Case{"Pad*", "The name 'Pad*' contains characters that are not allowed."},
                          Case{"Eightchr", "The name 'Eightchr' is too long. A maximum of 7 characters are allowed."}}) {
        SCOPED_TRACE(c.name);
        viewMan.alerts.clear();
        EXPECT_FALSE(list.savePresetAs(c.name, true, false, user));
        ASSERT_EQ(viewMan.alerts.size(), 1u);
        EXPECT_EQ(viewMan.alerts[0].title, "Saving preset failed!");
        EXPECT_EQ(viewMan.alerts[0].text, c.text);
    }
    EXPECT_TRUE(fs::is_empty(userDir));
    // The name is checked before the engine is asked for anything, so a refused save leaves no
    // state request and no changed instance flag.
    EXPECT_TRUE(viewMan.engine.stateRequests.empty());
    EXPECT_TRUE(viewMan.engine.instanceValues.empty());
    EXPECT_TRUE(list.savePresetAs("Sevench", true, false, user));
}

TEST_F(SaveFixture, DoNotSaveInstanceIsClearedOnEveryWayOut) {
    EXPECT_TRUE(list.savePatch("Good", true, true, user));
    // The third argument true switches the flag to 1 for the save and back to 0 afterwards. A flag
    // left at 1 would affect later requests to the engine.
    EXPECT_EQ(viewMan.engine.instanceValues, (std::vector<int>{1, 0}));

    viewMan.engine.current.clear();
    EXPECT_FALSE(list.savePatch("Empty", true, true, user));
    viewMan.engine.throwOnState = true;
    // The exception reaches the caller, yet the flag is reset on the way out. The list below
    // therefore holds three pairs of 1 and 0: success, failed write and exception.
    EXPECT_THROW(list.savePatch("Thrown", true, true, user), std::runtime_error);
    EXPECT_EQ(viewMan.engine.instanceValues, (std::vector<int>{1, 0, 1, 0, 1, 0}));
    EXPECT_FALSE(fs::exists(file("Empty.kfp")));
}

TEST_F(SaveFixture, BytesOfEachSaveFormat) {
    struct Case {
        int format;
        const char* file;
        const char* bytes;
    };
    // Formats 1 and 7 both give the native file, so the second one overwrites A.kfp; the second
    // argument true keeps the question away. Format 0 uses the extension the engine reports, fxp.
    for (const Case& c : {Case{1, "A.kfp", "start"}, Case{7, "A.kfp", "start"}, Case{0, "A.fxp", "host:start:"},
                          Case{45, "A.repatch", "repatch:start"}}) {
        SCOPED_TRACE(c.format);
        viewMan.engine.saveFormat = c.format;
        ASSERT_TRUE(list.savePatch("A", true, true, user));
        EXPECT_EQ(read(c.file), c.bytes);
    }
    // The host format goes out without the preset's meta data.
    EXPECT_EQ(viewMan.engine.parameters["PCore/MetaCha"], "");
}

TEST_F(SaveFixture, SaveNames) {
    ModulePresetList lfo(&viewMan, "Pindra3", "LFO 1", "LFO1", 2);
    ModulePresetList unnamed(&viewMan, "Pindra3", "", "", 2);
    // The proposal comes from the list's own name without its trailing number, so "LFO 1" gives
    // "LFO". An empty name gives "...".
    EXPECT_EQ(lfo.makeSavePath(false, ""), "LFO");
    EXPECT_EQ(unnamed.makeSavePath(false, ""), "...");

    put("Pad.kfp", "x");
    list.getBrowserPreferences()[BrowserPreferences::kGenerationalSave].set(false);
    EXPECT_EQ(list.makeSavePath(true, "Pad"), "Pad");
    list.getBrowserPreferences()[BrowserPreferences::kGenerationalSave].set(true);
    // The generational rule looks at the files present: Pad.kfp exists, so the next free name is
    // "Pad 2". Lead is free and stays unchanged.
    EXPECT_EQ(list.makeSavePath(true, "Pad"), "Pad 2");
    EXPECT_EQ(list.makeSavePath(true, "Lead"), "Lead");
    // While a two-level tagger is shown the preference rules of the save road do not apply.
    list.getBrowserPreferences().setTaggerVisible(true);
    EXPECT_EQ(list.makeSavePath(true, "Pad"), "Pad");
    list.getBrowserPreferences().setTaggerVisible(false);
    EXPECT_EQ(list.makeSavePath(true, "Pad"), "Pad 2");
}

TEST_F(SaveFixture, ModulePresetsAreAlwaysNative) {
    ModulePresetList lfo(&viewMan, "Pindra3", "LFO 1", "LFO1", 2);
    PresetFolder* root = lfo.createRootFolder();
    auto* folder = root->addChild(std::make_unique<PresetFSFolder>("User", userDir.string(), false));
    lfo.setSelectedFolder(folder, false);
    // For a module list the engine's save format has no effect: 0, 3 and 45 all end in Wobble.kfp.
    for (int format : {0, 3, 45}) {
        viewMan.engine.saveFormat = format;
        // The file from the round before is removed because this save does not force an overwrite
        // and would ask. On the first round there is nothing to remove, which is no error.
        fs::remove(file("Wobble.kfp"));
        // No folder is given, so the preset goes to the selected one.
        EXPECT_TRUE(lfo.savePresetAs("Wobble", false, false, nullptr)) << format;
        EXPECT_EQ(read("Wobble.kfp"), "start");
    }
    EXPECT_EQ(viewMan.engine.stateRequests.back(), "LFO 1");
    // One entry in the directory proves that no file of another format was written beside the
    // native one.
    EXPECT_EQ(std::distance(fs::directory_iterator(userDir), fs::directory_iterator()), 1);
}

struct NKSFixture : SaveFixture {
    fs::path nksDir;
    void SetUp() override {
        // The base setup comes first, as it creates the user folder and selects it in the list.
        SaveFixture::SetUp();
        viewMan.engine.saveFormat = 3;
        std::optional<fs::path> found;
        QV_getProductDirectory(found, 3, 1, &viewMan.description, 0);
        ASSERT_TRUE(found);
        nksDir = *found;
        // The directory is looked up from the product description and not created for this test,
        // so leftovers of an earlier run are cleared before anything is checked.
        for (const auto& entry : fs::directory_iterator(nksDir)) fs::remove_all(entry.path());
        // A known value that the save may change for a while. The tests check that it is back
        // afterwards.
        viewMan.engine.parameters["PCore/DFold"] = "/User";
    }
    // Makes the folder writable again after the test, whatever rights it was left with.
    void TearDown() override { ::chmod(nksDir.c_str(), 0755); }
};

TEST_F(NKSFixture, WritesAProgramLineBeforeTheState) {
    struct Case {
        bool instrument;
        const char* file;
        std::string deviceType;  // as MessagePack writes it
    };
    for (const Case& c : {Case{true, "Bell.nksf", "\xaa" "deviceType\xa4INST"}, Case{false, "Bell.nksfx", "\xaa" "deviceType\xa2" "FX"}}) {
        SCOPED_TRACE(c.file);
        viewMan.description.isInstrument = c.instrument;
        ASSERT_TRUE(list.savePatch("Bell", true, true, user));
        const std::string bytes = FileFixtures::readFile(nksDir / c.file);
        EXPECT_NE(bytes.find(c.deviceType), std::string::npos);
        NKS_Data data;
        // Reads the file back through the NKS parser, so the check covers the stored preset chunk
        // and not just a match somewhere in the bytes.
        NKS_File(data).read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(std::string(data.preset.begin(), data.preset.end()), "#pgm=Bell\nstart");
    }
    EXPECT_FALSE(fs::exists(file("Bell.kfp")));
    // The folder parameters are as before: DFold has the value from the setup and PFold names the
    // user folder, although the file went to the NKS directory.
    EXPECT_EQ(viewMan.engine.parameters["PCore/DFold"], "/User");
    EXPECT_EQ(viewMan.engine.parameters["PCore/PFold"], user->getDBPath().string());
}

TEST_F(NKSFixture, FolderParametersComeBackWhenTheWriteFails) {
    // Opening a directory for writing fails whatever rights the user has, so this failure does not
    // depend on who runs the test.
    fs::create_directories(nksDir / "Bell.nksf");  // a directory where the file should go
    LogCapture log;
    EXPECT_FALSE(list.savePatch("Bell", true, true, user));
    EXPECT_TRUE(log.contains("Error while trying to write nks file! "));
    EXPECT_EQ(viewMan.engine.parameters["PCore/DFold"], "/User");
    EXPECT_EQ(viewMan.engine.parameters["PCore/PFold"], user->getDBPath().string());
    EXPECT_EQ(viewMan.engine.instanceValues, (std::vector<int>{1, 0}));
}

TEST_F(NKSFixture, WithoutAFolderNothingIsWritten) {
    viewMan.withProduct = false;
    LogCapture log;
    EXPECT_FALSE(list.savePatch("Bell", true, true, user));
    EXPECT_TRUE(log.contains("QV_FileErr occurred while trying to get the NKS preset folder"));
    ASSERT_EQ(viewMan.alerts.size(), 1u);
    EXPECT_EQ(viewMan.alerts[0].title, "Error");
    EXPECT_EQ(viewMan.alerts[0].text, "Can't access NKS directory");
    // The folder is looked up before the instance flag is set, so this early way out has nothing
    // to reset.
    EXPECT_TRUE(viewMan.engine.instanceValues.empty());
}

TEST(NKSFolderRights, OnlyTheOwnersBitsCount) {
    TempFolder tmp;
    const fs::path folder = fs::path(tmp.path()) / "NKS";
    fs::create_directories(folder);
    // The owner needs read, write and execute together. 0500, 0300 and 0600 each lack one of them,
    // and rights of group and others do not make up for it: 0577 & 0700 is 0500, so that folder is
    // refused.
    for (int mode : {0700, 0500, 0300, 0600, 0570, 0577}) {
        // The mode appears as a decimal number in a failure message: 0500 shows up as 320.
        SCOPED_TRACE(mode);
        ::chmod(folder.c_str(), mode_t(mode));
        LogCapture log;
        // The result is an optional path. It is empty on refusal, and the reason goes to the log.
        const auto path = ModulePresetList::pathInNKSFolder(folder, "Bell.nksf");
        if ((mode & 0700) == 0700) {
            EXPECT_EQ(path, (folder / "Bell.nksf").string());
        } else {
            EXPECT_FALSE(path);
            EXPECT_TRUE(log.contains("No permission to save in nks preset directory: '" + folder.string() + "' - "));
        }
    }
    ::chmod(folder.c_str(), 0755);
}

TEST_F(SaveFixture, ConvertingSkipsExistingTargetsAndRestoresTheEngine) {
    viewMan.engine.saveFormat = 45;
    for (const char* name : {"A", "B", "C", "D", "E"}) put(std::string(name) + ".kfp", std::string("sound ") + name);
    put("B.repatch", "kept B");
    put("D.repatch", "kept D");
    list.selectPresetByName("Before", ".kfp", 0, false);
    // The files were written after the setup had selected the folder, so the list is read again
    // here. Without it getItems() would not be sure to hold the five presets.
    list.getCurrentFolderState(false);
    std::vector<PresetListItem*> chosen;
    // The pointers lead into the list's own items, so they are valid only until the list is filled
    // again. The cast is needed because getItems() gives const access.
    for (const auto& item : list.getItems()) chosen.push_back(const_cast<PresetListItem*>(&item));
    ASSERT_EQ(chosen.size(), 5u);

    viewMan.answers = {1};  // Skip
    // Of five presets, B and D already have a .repatch file. Skip leaves these two alone and
    // converts A, C and E.
    EXPECT_EQ(list.convertPresets(chosen), 1);
    ASSERT_EQ(viewMan.alerts.size(), 1u);
    EXPECT_EQ(viewMan.alerts[0].title, "2 presets already exist");
    EXPECT_EQ(viewMan.alerts[0].text, "2 of 5 presets already exist");
    EXPECT_EQ(viewMan.alerts[0].buttons, (std::vector<std::string>{"Replace", "Skip", "Stop"}));
    for (const char* name : {"A", "C", "E"}) EXPECT_EQ(read(std::string(name) + ".repatch"), std::string("repatch:sound ") + name);
    EXPECT_EQ(read("B.repatch"), "kept B");
    EXPECT_EQ(read("D.repatch"), "kept D");

    // Converting loads each preset into the engine to get its sound, so the state, name and
    // extension from before have to be put back at the end.
    EXPECT_EQ(viewMan.engine.current, "start");
    EXPECT_EQ(list.getCurrentPresetName(), "Before");
    EXPECT_EQ(list.getCurrentPresetExtension(), ".kfp");
}

TEST_F(SaveFixture, ConvertingWhenEveryTargetExists) {
    viewMan.engine.saveFormat = 45;
    put("A.kfp", "sound A");
    put("A.repatch", "kept");
    list.getCurrentFolderState(false);
    std::vector<PresetListItem*> chosen{const_cast<PresetListItem*>(&list.getItems().at(0))};

    // With no preset left to convert after skipping, the Skip button is missing and index 1 means
    // Stop. The same answer meant Skip in the test above.
    viewMan.answers = {1};  // Stop
    EXPECT_EQ(list.convertPresets(chosen), 0);
    ASSERT_EQ(viewMan.alerts.size(), 1u);
    // A single conflict is named by its file, while several are given as a count.
    EXPECT_EQ(viewMan.alerts[0].title, "A.repatch already exists");
    EXPECT_EQ(viewMan.alerts[0].text, "Preset 'A.repatch' already exists at '" + userDir.string() + "'");
    EXPECT_EQ(viewMan.alerts[0].buttons, (std::vector<std::string>{"Replace", "Stop"}));
    EXPECT_EQ(read("A.repatch"), "kept");
}

TEST_F(SaveFixture, ConvertingLeavesOutAPresetThatDidNotLoad) {
    viewMan.engine.saveFormat = 45;
    put("A.kfp", "sound A");
    put("B.kfp", "sound B");
    list.getCurrentFolderState(false);
    std::vector<PresetListItem*> chosen;
    for (const auto& item : list.getItems()) chosen.push_back(const_cast<PresetListItem*>(&item));
    fs::remove(file("A.kfp"));
    // A directory now has the name of the listed file, so the path exists but cannot be loaded as
    // a preset.
    fs::create_directories(file("A.kfp"));  // listed still, but nothing the engine can take

    // The result is 1 although A was left out. Saving after the failed load would have written the
    // sound already in the engine under A's name, so no A.repatch may appear.
    EXPECT_EQ(list.convertPresets(chosen), 1);
    EXPECT_FALSE(fs::exists(file("A.repatch")));
    EXPECT_EQ(read("B.repatch"), "repatch:sound B");
}

}  // namespace
