/*
 * Follows a preset from the list to the engine and back: loading an item or a path, names reported
 * by the host, and restoring the loaded preset. The selected folder is a search folder whose one
 * preset lives elsewhere, so the preset's own path and the folder's path can be told apart. Tests
 * write a file, call the list, then read the recorded undo steps, states, messages and parameters.
 */
#include <gtest/gtest.h>

#include "tests/QV_Files/PresetList/PresetLoadingFixtures.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "support/LogCapture.h"

using namespace PresetLoadingFixtures;
using namespace PresetListFixtures;
using PresetFolderFixtures::add;

namespace {

// Lists presets that live in other folders, as search and favourites folders do.
class ForeignFolder : public PresetFolder {
public:
    // Takes records by value, so the folder keeps its own set for its whole life.
    ForeignFolder(const std::string& name_, std::vector<QV_Presets::PresetRecord> records_)
        : PresetFolder(name_), records(std::move(records_)) {}
    std::vector<PresetListItem> getPresetListItems() override {
        std::vector<PresetListItem> items;
        // The item takes ownership of its record, so a copy is handed over and the folder can be
        // listed again.
        for (const auto& r : records) items.emplace_back(std::make_unique<QV_Presets::PresetRecord>(r), this);
        return items;
    }
    std::string getTypeName() const override { return "Search"; }
    std::vector<QV_Presets::PresetRecord> records;
};

struct RoadFixture : LoadingFixture {
    // The members are initialised from top to bottom: search needs both root and lead, so this
    // order has to stay.
    PresetFolder* root = list.createRootFolder();
    QV_Presets::PresetRecord lead{7, "Lead", ".kfp", base.string(), "/Local/Leads", 5};
    ForeignFolder* search = add<ForeignFolder>(root, "Search", std::vector<QV_Presets::PresetRecord>{lead});

    void SetUp() override {
        list.setSelectedFolder(search, false);
        // Selecting the folder may post messages of its own. They are dropped here so that a test
        // sees just what its own call sent.
        host.root.messages.clear();
    }
};

}  // namespace

TEST_F(RoadFixture, LoadFromASearchFolderKeepsItSelected) {
    write("Lead.kfp", "#QV=Pindra3\n");
    list.loadPreset(list.findItemByPresetId(7, false));

    EXPECT_EQ(host.undoSteps, std::vector<std::string>{"preset@root"});
    EXPECT_EQ(states(), std::vector<std::string>{"#QV=Pindra3\n"});
    EXPECT_EQ(list.getCurrentPresetName(), "Lead");
    EXPECT_EQ(list.getCurrentPresetDBPath(), "/Local/Leads");
    EXPECT_EQ(list.getCurrentPresetId(), std::optional<uint64_t>(7));
    EXPECT_EQ(list.getSelectedFolder(), search);
    EXPECT_EQ(list.getSelectedPaths(), std::vector<std::string>{list.getItems()[0].getFilePath()});
    EXPECT_EQ(parameter("PFile"), "Lead.kfp");
    // The current preset keeps its library path /Local/Leads, while the folder parameter names the
    // selected folder /Search.
    EXPECT_EQ(parameter("PFold"), "/Search");
    EXPECT_EQ(host.root.types(), (std::vector<uint32_t>{127, 71, 64}));
    EXPECT_EQ(host.root.messages[1].argument, 1);
    EXPECT_EQ(host.view.coms, std::vector<std::string>{"AudioMan|PRESET_CHANGED_VIA_GUI|"});
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(RoadFixture, FailedLoadKeepsTheCurrentPresetAndTellsTheUser) {
    list.setCurrentPreset("Old", ".kfp", "/Local", 3);
    parameter("PFile") = "Old.kfp";
    write("Lead.kfp", "");  // an empty file cannot be mapped
    LogCapture log;
    list.loadPreset(list.findItemByPresetId(7, false));

    // A failed load leaves name, id, selection and parameters as they were, so the user still sees
    // the preset that is sounding.
    EXPECT_EQ(list.getCurrentPresetName(), "Old");
    EXPECT_EQ(list.getCurrentPresetId(), std::optional<uint64_t>(3));
    EXPECT_EQ(list.getSelectedFolder(), search);
    EXPECT_EQ(parameter("PFile"), "Old.kfp");
    EXPECT_TRUE(host.root.messages.empty());
    EXPECT_TRUE(host.view.coms.empty());
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "Loading preset failed!");
    EXPECT_EQ(host.alerts[0].text, "The preset 'Lead.kfp' could not be loaded.");
    EXPECT_TRUE(log.contains("exception while trying to load kfp file: "));
}

TEST_F(RoadFixture, LoadByPathOfAListedPresetIsLoadingTheItem) {
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    const std::string path = write("Lead.kfp", "#QV=Pindra3\n");
    list.loadPresetByPath(path);
    EXPECT_EQ(list.getCurrentPresetId(), std::optional<uint64_t>(7));
    EXPECT_EQ(list.getSelectedPaths(), std::vector<std::string>{path});
    EXPECT_EQ(host.undoSteps.size(), 1u);

    // This file is in neither the folder nor the database. It loads by path, but gets no id and
    // clears the selection.
    const std::string other = write("Pluck.fxp", std::string(60, 'H') + "pluck");
    list.loadPresetByPath(other);
    EXPECT_EQ(list.getCurrentPresetName(), "Pluck");
    EXPECT_EQ(list.getCurrentPresetExtension(), ".fxp");
    EXPECT_EQ(list.getCurrentPresetId(), std::nullopt) << "the library does not know it";
    EXPECT_TRUE(list.getSelectedPaths().empty());
    EXPECT_EQ(parameter("PFile"), "Pluck.fxp");
}

TEST_F(RoadFixture, HostNamesAreAppliedOnTheNextTickLastOneWins) {
    list.setPendingPresetName("First", "fxp");
    list.setPendingPresetName("Second", "fxp");
    // Pending names are not shown at once. The tick applies the last one, so two names cause one
    // refresh and one name change.
    EXPECT_EQ(list.getCurrentPresetName(), "...");
    EXPECT_TRUE(list.timerTick());
    EXPECT_EQ(list.getCurrentPresetName(), "Second");
    EXPECT_EQ(host.refreshRequests, 1);
    EXPECT_EQ(host.nameChanges, 1);
    EXPECT_TRUE(list.timerTick());
    EXPECT_EQ(host.refreshRequests, 1) << "nothing pending, nothing applied";
    // Applying a host name also records it as the loaded preset, which the restore test below
    // relies on.
    ASSERT_NE(list.getLoadedPresetRecord(), nullptr);
    EXPECT_EQ(list.getLoadedPresetRecord()->name, "Second");
    EXPECT_EQ(host.view.stateRequests, std::vector<std::string>{"Presets"});
}

TEST_F(RoadFixture, SelectByNameNormalisesTheExtensionAndFindsTheItem) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"fxp", ".fxp"}, {".fxp", ".fxp"}, {"", ""}, {"kfp", ".kfp"}};
    // A missing dot is added, but an empty extension stays empty. The kfp case must come last: it
    // matches the listed Lead.kfp, and the checks after the loop read its selection and path.
    for (const auto& c : cases) {
        list.selectPresetByName("Lead", c.given, 0, false);
        EXPECT_EQ(list.getCurrentPresetExtension(), c.stored) << c.given;
    }
    EXPECT_EQ(list.getSelectedPaths(), std::vector<std::string>{list.getItems()[0].getFilePath()});
    EXPECT_EQ(list.getCurrentPresetDBPath(), "/Local/Leads");

    // While this is set to 1, a name coming in is ignored, so Echo does not replace Lead.
    list.setSendingPresetName(1);
    list.selectPresetByName("Echo", "kfp", 0, false);
    EXPECT_EQ(list.getCurrentPresetName(), "Lead") << "the list's own name is not echoed back";
}

TEST_F(RoadFixture, PresetNameTextForTheEngine) {
    list.sendPresetNameToAudioMan(nullptr, nullptr);
    // A null name becomes "..." and a null extension ".host", which join to four dots and host. An
    // empty extension still leaves the dot, as in "Pad."
    EXPECT_EQ(parameter("PFile"), "....host");
    list.sendPresetNameToAudioMan("Pad", "");
    EXPECT_EQ(parameter("PFile"), "Pad.");
    list.sendPresetNameToAudioMan("Pad", ".kfp");
    EXPECT_EQ(parameter("PFile"), "Pad.kfp");
}

TEST_F(RoadFixture, RestoringTheLoadedPresetUndoesToTheSoundBeforeIt) {
    list.setPendingPresetName("Opened", "fxp");
    list.timerTick();
    // Changes the current preset but not the loaded record, so the restore goes back to Opened and
    // not to Later.
    list.setCurrentPreset("Later", ".kfp", "", std::nullopt);
    host.undoSteps.clear();
    host.statesAtUndo.clear();
    host.view.states.clear();

    list.restoreLoadedPreset();
    EXPECT_EQ(host.undoSteps, std::vector<std::string>{"preset@root"});
    // The count is of states sent before the undo step was taken. Zero means the step came first;
    // taken later, undo would bring back the restored sound.
    EXPECT_EQ(host.statesAtUndo, std::vector<size_t>{0}) << "the undo step holds the sound before the restore";
    EXPECT_EQ(states(), (std::vector<std::string>{"patch", "patch"}));
    EXPECT_EQ(list.getCurrentPresetName(), "Opened");

    list.clearLoadedPresetRecord();
    host.undoSteps.clear();
    list.restoreLoadedPreset();
    EXPECT_TRUE(host.undoSteps.empty()) << "nothing recorded, nothing restored";
}
