/*
 * Checks two computed folders, one drawing random presets and one listing repeated names, against
 * a preset table in SQL. The fixture inserts rows straight into main.presets, and deletions are
 * plain SQL too, so the expected numbers follow from the table's contents alone. Each test puts
 * its folder under root and compares its counts and items with those rows.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_Files/ComputedFolders/LibraryBackedDatabase.h"
#include "QV_Files/ComputedFolders/QV_DiscoverFolder.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PresetDoubleNameFolder.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "support/TempFolder.h"

namespace discover_duplicates_test {

using PresetListFixtures::LibraryBackedDatabase;

namespace {

struct LibraryFixture : ::testing::Test, PresetListFixtures::LibraryList {
    LibraryFixture() { list.setDatabase(db); }

    // Names are made from consecutive IDs, so none repeats within a call: firstID 5 and count 3
    // give P5, P6 and P7.
    void addPresets(int64_t firstID, int count, const std::string& path = "/Local") {
        for (int n = 0; n < count; ++n) addPreset(firstID + n, "P" + std::to_string(firstID + n), path);
    }
    // Name and path are pasted between quotes unescaped, so they must hold no apostrophe.
    void addPreset(int64_t id, const std::string& name, const std::string& path) {
        world.run("INSERT INTO main.presets VALUES(" + std::to_string(id) + ",'" + name + "',1,'" + path +
                  "',0,'','','','');");
    }
    std::set<int64_t> allIDs() {
        std::set<int64_t> ids;
        for (const std::string& id : world.query("SELECT presetID FROM main.presets;")) ids.insert(std::stoll(id));
        return ids;
    }
    std::vector<std::string> names(const std::vector<PresetListItem>& items) {
        std::vector<std::string> found;
        for (const auto& item : items) found.push_back(item.getName() + "@" + item.getDBPath());
        // Sorted so that a comparison does not depend on the order of the list.
        std::sort(found.begin(), found.end());
        return found;
    }

};

}  // namespace

TEST_F(LibraryFixture, DiscoverDrawsFiftyDistinctPresetsOrAllOfThemShuffled) {
    struct Case {
        int64_t firstID;
        int presets;
        size_t drawn;
    };
    // IDs beyond the 32-bit range and beyond what a random number reaches must not keep the draw from ending.
    for (const Case c : {Case{1, 50, 50}, Case{1, 51, 50}, Case{5000000000, 60, 50}, Case{1, 0, 0}}) {
        // Rows left from the case before would change how many there are to draw from.
        world.run("DELETE FROM main.presets;");
        addPresets(c.firstID, c.presets);
        root->addChild(std::make_unique<DiscoverFolder>());
        auto* folder = static_cast<DiscoverFolder*>(root->getChildren().back().get());
        const auto& drawn = folder->getDrawnPresetIDs();
        const std::set<int64_t> distinct(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn.size(), c.drawn) << c.presets;
        // A repeated ID shows here: 50 drawn with one of them twice gives 49 distinct.
        EXPECT_EQ(distinct.size(), c.drawn) << c.presets;
        const std::set<int64_t> all = allIDs();
        // std::includes needs both ranges sorted, which std::set provides.
        EXPECT_TRUE(std::includes(all.begin(), all.end(), distinct.begin(), distinct.end())) << c.presets;
        EXPECT_EQ(folder->countPresets(), int(c.drawn));
        root->removeChild(folder);
    }
}

TEST_F(LibraryFixture, DiscoverDropsDeletedPresetsAndRedrawsOnRequest) {
    addPresets(1, 50);
    auto* discover = root->addChild(std::make_unique<DiscoverFolder>());
    EXPECT_EQ(discover->getDisplayName(), "Discover (50)");
    // With exactly 50 presets all are drawn, so deleting this one must shrink the draw to 49.
    const int64_t gone = discover->getDrawnPresetIDs().front();
    world.run("DELETE FROM main.presets WHERE presetID=" + std::to_string(gone) + ";");
    EXPECT_EQ(discover->getPresetListItems().size(), 49u);
    EXPECT_EQ(discover->getDisplayName(), "Discover (49)");

    QV_Menu::Menu menu(&host);
    EXPECT_TRUE(discover->addFolderMenuItems(&menu, nullptr, 0));
    // The redraw has to be the first menu item; the reference cast throws if that item is not an
    // action.
    dynamic_cast<QV_Menu::Action&>(*menu.getItems().at(0)).perform();
    EXPECT_EQ(discover->getDisplayName(), "Discover (49)");
    // The name reads 49 before and after the redraw, so the number alone would not reveal a
    // deleted ID still in the draw.
    EXPECT_EQ(std::count(discover->getDrawnPresetIDs().begin(), discover->getDrawnPresetIDs().end(), gone), 0);
}

// Case matters, so "pad" stands alone, as does "Lead". The count is of presets, not of names: the
// two Pads give 2.
TEST_F(LibraryFixture, DuplicateNamesAreGroupedExactlyAsStored) {
    addPreset(1, "Pad", "/Local/A");
    addPreset(2, "Pad", "/User");
    addPreset(3, "pad", "/Local/A");
    addPreset(4, "Lead", "/Local/A");
    auto* duplicates = root->addChild(std::make_unique<PresetDoubleNameFolder>());
    EXPECT_EQ(duplicates->countPresets(), 2);
    EXPECT_EQ(names(duplicates->getPresetListItems()), (std::vector<std::string>{"Pad@/Local/A", "Pad@/User"}));

    // Below "/Local" the list keeps the Pad whose twin lies elsewhere; the count finds no name twice there.
    TempFolder dir;
    list.setDisplayRootFolder(root->addChild(std::make_unique<PresetFolderFixtures::DirFolder>("Local", dir.path())),
                              false);
    // The checks below need this root: under it lie presets 1, 3 and 4, with a single "Pad" among
    // them.
    ASSERT_EQ(list.getDisplayRootPath(), "/Local");
    EXPECT_EQ(duplicates->countPresets(), 0);
    EXPECT_EQ(duplicates->getPresetListItems().size(), 1u);

    // The order matters: the update leaves no count pending, the author change must keep it so,
    // and the name change, which can alter the groups, must then make it pending.
    duplicates->updateCount();
    duplicates->handlePresetMetaDataChanged(QV_PresetMetaAuthor);
    EXPECT_FALSE(duplicates->isCountPending());
    duplicates->handlePresetMetaDataChanged(QV_PresetMetaName);
    EXPECT_TRUE(duplicates->isCountPending());
    EXPECT_TRUE(duplicates->isHidden()) << "hidden by default";
}

}  // namespace discover_duplicates_test
