/*
 * Drives a ModulePresetList with no real library or editor behind it: the list talks to a
 * ListViewMan double, shows folders built by hand and reads a FakeDatabase whose state the tests
 * set and whose calls they read back. A test sets db->state or hands a state straight to the list,
 * then looks at the messages posted to viewMan.root, the database calls, the selected folder or
 * the stored preferences. Registering a database already reacts to its state, so the order of
 * setting the state and calling setDatabase matters. The last test needs no list and works on the
 * view interface alone.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace FileFixtures;
using namespace PresetListFixtures;
using PresetFolderFixtures::add;

namespace {

using Presets = std::vector<std::pair<uint64_t, std::string>>;

// The order of the members counts: list takes the address of viewMan and root comes out of list,
// so each is declared after what it needs. The database is not attached here; a test that wants
// one calls setDatabase itself.
struct UpkeepFixture : ::testing::Test {
    ListViewMan viewMan;
    ModulePresetList list{&viewMan, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<FakeDatabase> db = std::make_shared<FakeDatabase>();

    // Counts over everything the root control has recorded, so a test clears viewMan.root.messages
    // first when it wants only what came after a certain step.
    size_t count(uint32_t type) {
        const auto types = viewMan.root.types();
        return size_t(std::count(types.begin(), types.end(), type));
    }
};

}  // namespace

TEST_F(UpkeepFixture, ScanStatesAnnounceAndOnlyTheFirstReadyStateRebuilds) {
    db->state = 6;
    list.setDatabase(db);
    EXPECT_FALSE(list.isRebuildPending()) << "registering with a ready library rebuilds at once";
    EXPECT_EQ(count(121), 1u);

    viewMan.root.messages.clear();
    list.handleDatabaseStateChanged(nullptr, 6, false);
    EXPECT_EQ(count(121), 0u) << "nothing pending, not announced";
    list.refreshDatabaseState();
    EXPECT_EQ(count(121), 1u) << "announced";
    EXPECT_EQ(list.getCountUpdateState(), 1) << "counts are handed to the count step all the same";

    struct Case {
        int state;
        uint32_t message;
        int32_t argument;
    };
    // Each of these states posts exactly one message. States 2, 3 and 4 share type 122 and differ
    // in the argument, which is the state less 2, so 4 arrives as 2; state 5 has a type of its
    // own. All four leave a rebuild pending, which the 6 after the loop settles.
    for (const Case c : {Case{2, 122, 0}, Case{3, 122, 1}, Case{4, 122, 2}, Case{5, 123, 0}}) {
        viewMan.root.messages.clear();
        list.handleDatabaseStateChanged(nullptr, c.state, false);
        ASSERT_EQ(viewMan.root.messages.size(), 1u) << c.state;
        EXPECT_EQ(viewMan.root.messages[0].type, c.message) << c.state;
        EXPECT_EQ(viewMan.root.messages[0].argument, c.argument) << c.state;
        EXPECT_TRUE(list.isRebuildPending()) << c.state;
    }
    list.handleDatabaseStateChanged(nullptr, 6, false);
    EXPECT_FALSE(list.isRebuildPending());
}

TEST_F(UpkeepFixture, HostPresetIsNotLookedUpWhenTheLibraryIsReady) {
    for (const char* extension : {"host", ".kfp"}) {
        db->calls.clear();
        list.setCurrentPreset("Pad", extension, "", std::nullopt);
        // State 2 leaves a rebuild pending before the database is registered, in the second round
        // too, where the list already has one.
        list.handleDatabaseStateChanged(nullptr, 2, false);
        list.setDatabase(db);
        // Name and extension are joined for the lookup, giving "Pad.kfp". With the extension
        // "host" that call must be absent.
        const bool lookedUp = std::find(db->calls.begin(), db->calls.end(), "findPresetID Pad.kfp in /") != db->calls.end();
        EXPECT_EQ(lookedUp, std::string(extension) != "host") << extension;
    }
}

TEST_F(UpkeepFixture, FavouritesForPathsWalkSubfoldersOnlyWhenReady) {
    TempFolder tmp;
    const fs::path dir = fs::path(tmp.path()) / "Local";
    writeFile(dir / "a.kfp", "x");
    writeFile(dir / "Deep" / "b.kfp", "x");
    // Lies in a folder that is walked but is not a preset of the library, so it must not raise the
    // count of 2 below.
    writeFile(dir / "Deep" / "notes.txt", "x");
    db->addPreset(1, dir / "a.kfp");
    db->addPreset(2, dir / "Deep" / "b.kfp");
    list.setDatabase(db);

    db->state = 4;
    EXPECT_EQ(list.setFavouriteForPaths({dir.string()}, 3), 0u);
    db->state = 6;
    db->calls.clear();
    // The folder gives a.kfp and, one level down, b.kfp, hence 2. The missing path adds nothing
    // and does not spoil the rest of the batch.
    EXPECT_EQ(list.setFavouriteForPaths({dir.string(), (dir / "missing.kfp").string()}, 3), 2u);
    // Sorted because the order in which a folder is walked is not fixed. Comparing the whole list
    // also shows that tagChanged comes once for the batch, not once for each preset.
    std::sort(db->calls.begin(), db->calls.end());
    EXPECT_EQ(db->calls, (std::vector<std::string>{"favourite 1 3", "favourite 2 3", "tagChanged"}));
}

TEST_F(UpkeepFixture, NextAndPreviousCrossFoldersInDisplayOrder) {
    auto* a = add<IdFolder>(root, "A", Presets{{1, "/a/one.kfp"}, {2, "/a/two.kfp"}});
    auto* empty = add<IdFolder>(root, "Empty");
    auto* b = add<IdFolder>(root, "B", Presets{{3, "/b/three.kfp"}});
    add<IdFolder>(b, "Inner", Presets{{4, "/b/in/four.kfp"}});
    b->setExpanded(false);
    (void)empty;

    // At the end of A: the first preset of the next folder with presets.
    list.setCurrentPreset("two", ".kfp", "/A", 2);
    // Every case sets both the current preset and the selected folder, because the step before it
    // may have moved the selection.
    list.setSelectedFolder(a, false);
    // The result is an index within the folder that is now selected: 0 is "three" in B. Empty lies
    // between A and B and is passed over.
    EXPECT_EQ(list.selectNextPreset(), 0);
    EXPECT_EQ(list.getSelectedFolder(), b);

    // At the last preset of the last, collapsed folder the step wraps around to "Local": -1.
    list.setCurrentPreset("four", ".kfp", "/B/Inner", 4);
    list.setSelectedFolder(b->getChildren().front().get(), false);
    EXPECT_EQ(list.selectNextPreset(), -1);

    // At the top of B: the last preset of the nearest earlier folder with presets.
    list.setCurrentPreset("three", ".kfp", "/B", 3);
    list.setSelectedFolder(b, false);
    // Index 1 is "two", the last preset of A; Empty is passed over on the way back as well.
    EXPECT_EQ(list.selectPreviousPreset(), 1);
    EXPECT_EQ(list.getSelectedFolder(), a);

    list.setCurrentPreset("one", ".kfp", "/A", 1);
    list.setSelectedFolder(a, false);
    EXPECT_EQ(list.selectNextPreset(), 1) << "inside a folder";
}

TEST_F(UpkeepFixture, ScanningLibraryStopsStepping) {
    auto* a = add<IdFolder>(root, "A", Presets{{1, "/a/one.kfp"}, {2, "/a/two.kfp"}});
    list.setDatabase(db);
    list.setCurrentPreset("one", ".kfp", "/A", 1);
    list.setSelectedFolder(a, false);
    // "two" follows "one" in A, so the -1 from selectNextPreset comes from the state and not from
    // the end of the list. No state may reach the engine either.
    for (int state : {4, 5}) {
        db->state = state;
        viewMan.view.states.clear();
        EXPECT_EQ(list.selectNextPreset(), -1) << state;
        EXPECT_EQ(list.selectPreviousPreset(), -1) << state;
        EXPECT_TRUE(viewMan.view.states.empty()) << state;
    }
}

TEST_F(UpkeepFixture, FolderRowsOutsideTheDisplayRootAreNonFileTopFolders) {
    TempFolder tmp;
    fs::create_directories(fs::path(tmp.path()) / "Local" / "Sub" / "Deeper");
    auto* local = root->addChild(std::make_unique<PresetFSFolder>("Local", (fs::path(tmp.path()) / "Local").string()));
    auto* tags = add<IdFolder>(root, "Tags");
    add<IdFolder>(tags, "Warm");
    auto* hidden = add<IdFolder>(root, "Hidden");
    hidden->setHidden(true);
    tags->setExpanded(true);

    PresetFolder* sub = local->find("Sub", true);
    // With Sub as the display root, Local and Sub have no rows and Deeper starts at depth 1. Tags
    // lies outside that root but is still listed, with Warm at depth 2 because Tags is expanded;
    // Hidden is left out.
    list.setDisplayRootFolder(sub, false);
    std::vector<std::pair<int, std::string>> rows;
    for (const auto& row : list.getFolderRows(true)) rows.emplace_back(row.depth, row.folder->getName());
    EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{{1, "Deeper"}, {1, "Tags"}, {2, "Warm"}}));
}

TEST_F(UpkeepFixture, CountStepCountsDrawnRowsWithinItsSlice) {
    std::vector<IdFolder*> folders;
    for (int i = 0; i < 4; ++i) folders.push_back(add<IdFolder>(root, "F" + std::to_string(i)));
    db->state = 6;
    list.setDatabase(db);
    for (auto* folder : folders) folder->setRowDrawn(true);
    // The undrawn row is the last one, behind the point where the slice ends, so the first pass
    // cannot come across it.
    folders[3]->setRowDrawn(false);

    // Every reading of the clock moves it on by 6 ms: the slice ends after the second recount.
    auto now = std::chrono::steady_clock::time_point{};
    // The slice depends on how often the clock is read, not on the speed of the machine. The
    // lambda holds a reference to now, so count steps belong inside this test body.
    list.setCountClock([&] { return now += std::chrono::milliseconds(6); });
    EXPECT_TRUE(list.stepFolderCounts(true));
    EXPECT_FALSE(folders[0]->isCountPending());
    EXPECT_FALSE(folders[1]->isCountPending());
    EXPECT_TRUE(folders[2]->isCountPending()) << "left for the next tick";
    EXPECT_EQ(list.getCountUpdateState(), 0) << "no undrawn row was reached in the cut pass";

    EXPECT_FALSE(list.stepFolderCounts(false));
}

TEST_F(UpkeepFixture, HidePreferencesAreStoredAsYesOrNo) {
    // A setter has to change the getter's answer and write the text in the same call. One true and
    // one false make both words appear.
    list.setHideBankFolder(true);
    EXPECT_TRUE(list.getHideBankFolder());
    EXPECT_EQ(viewMan.preference("PresetBrowser", "Hide Bank Folder"), "YES");
    list.setHideDuplicateNamesFolder(false);
    EXPECT_FALSE(list.getHideDuplicateNamesFolder());
    EXPECT_EQ(viewMan.preference("PresetBrowser", "Hide Duplicate Names Folder"), "NO");
}

TEST(PresetNameFromState, CutsTheExtensionOfLongEnoughNames) {
    struct Case {
        const char* stored;
        bool keepExtension;
        const char* expected;
    };
    // Only the last extension goes: "a.b.nksf" becomes "a.b". The four characters of "a.bc" and a
    // name that starts with its only dot stay whole.
    for (const Case c : {Case{"Pad 2.kfp", false, "Pad 2"}, Case{"Pad 2.kfp", true, "Pad 2.kfp"},
                         Case{"a.bc", false, "a.bc"}, Case{".hidden", false, ".hidden"},
                         Case{"a.b.nksf", false, "a.b"}}) {
        FakeViewInterface view;
        view.parameters["PCore/PFile"] = c.stored;
        char buffer[32] = "untouched";
        view.getPresetnameFromState(buffer, sizeof buffer, c.keepExtension);
        EXPECT_STREQ(buffer, c.expected) << c.stored;
    }
    FakeViewInterface view;
    // With no stored parameter the buffer is not written at all, so the caller's old text
    // survives.
    view.parameters.erase("PCore/PFile");
    char buffer[8] = "kept";
    view.getPresetnameFromState(buffer, sizeof buffer, false);
    EXPECT_STREQ(buffer, "kept");
    view.parameters["PCore/PFile"] = "Long name.kfp";
    view.getPresetnameFromState(buffer, sizeof buffer, true);
    // Eight bytes hold seven characters and the closing zero, so "Long name.kfp" ends after "Long
    // na".
    EXPECT_STREQ(buffer, "Long na") << "cut to the buffer";
}
