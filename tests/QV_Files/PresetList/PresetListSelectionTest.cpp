/*
 * Checks which folder, display root and items a preset list has selected after direct calls and
 * after the engine's folder parameters changed. Each test builds a tree below root, from folders
 * with fixed items or from real directories in a temporary folder. It then drives the list and
 * reads back the list's own state and, where it matters, what reached the host: messages, and the
 * PFold and DFold strings. Those strings work both ways, as the list writes them for the engine
 * and follows them in updateFromAudioMan().
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace FileFixtures;
using namespace PresetListFixtures;
using PresetFolderFixtures::add;

namespace {

struct SelectionFixture : ::testing::Test {
    // The order of the members matters: base is read from tmp, the list is given the host's
    // address, and root comes from the list.
    TempFolder tmp;
    fs::path base = fs::path(tmp.path());
    ListViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();

    // Returns a reference into the host's map, so a test can set what the engine holds as well as
    // read what the list wrote. A missing key is added with empty text.
    std::string& parameter(const char* name) { return host.view.parameters[std::string("PCore/") + name]; }
};

}  // namespace

TEST_F(SelectionFixture, SameFolderKeepsListedSelections) {
    auto* pads = add<IdFolder>(root, "Pads", std::vector<std::pair<uint64_t, std::string>>{
                                                 {1, "/p/a.kfp"}, {2, "/p/b.kfp"}, {3, "/p/c.kfp"}});
    list.setSelectedFolder(pads, false);
    list.selectAll(0);
    // Only the folder's data changes here; the list still holds the three items it read before.
    pads->presets.erase(pads->presets.begin() + 1);
    host.root.messages.clear();
    list.setSelectedFolder(pads, false);
    // Selecting the same folder reads it again: b.kfp is no longer listed and leaves the
    // selection, while a.kfp and c.kfp are kept.
    EXPECT_EQ(list.getSelectedPaths(), (std::vector<std::string>{"/p/a.kfp", "/p/c.kfp"}));
    EXPECT_TRUE(host.root.messages.empty()) << "neither 117 nor anything else";

    // Id 1 occurs in both folders, so the empty selection below shows that selected items are not
    // carried over by id.
    auto* other = add<IdFolder>(root, "Other", std::vector<std::pair<uint64_t, std::string>>{{1, "/o/a.kfp"}});
    list.setSelectedFolder(other, true);
    EXPECT_TRUE(list.getSelectedPaths().empty());
    EXPECT_EQ(host.root.types(), (std::vector<uint32_t>{117, 72, 71, 127})) << "a list without library tells itself";
    // Compares addresses: the message carries a pointer to the list's own name string, not a copy.
    EXPECT_EQ(host.root.messages[0].data, &list.getShortModuleName());
}

TEST_F(SelectionFixture, LoadedPresetIsSelectedInTheNewFolder) {
    auto* a = add<IdFolder>(root, "A", std::vector<std::pair<uint64_t, std::string>>{{7, "/a/Lead.kfp"}});
    // The name and the id point to different files here: "/b/Lead.kfp" has the preset's name but
    // id 6, "/b/Other.kfp" has its id 7. Only a match by id selects the second.
    auto* b = add<IdFolder>(root, "B", std::vector<std::pair<uint64_t, std::string>>{{6, "/b/Lead.kfp"},
                                                                                     {7, "/b/Other.kfp"}});
    list.setSelectedFolder(a, false);
    list.setCurrentPreset("Lead", ".kfp", "/A", 7);
    list.setSelectedFolder(b, false);
    EXPECT_EQ(list.getSelectedPaths(), std::vector<std::string>{"/b/Other.kfp"}) << "matched by presetID";

    // In a folder read from disk only the preset's own folder matches, by name.
    fs::path dir = base / "Local";
    // Two files of the same name, so the name alone cannot decide: the preset's "/Local" has to
    // agree with the folder as well.
    writeFile(dir / "Lead.kfp", "x");
    writeFile(dir / "Sub" / "Lead.kfp", "x");
    auto* local = root->addChild(std::make_unique<PresetFSFolder>("Local", dir.string()));
    list.setCurrentPreset("Lead", ".kfp", "/Local", 7);
    list.setSelectedFolder(local->find("Sub", true), false);
    EXPECT_TRUE(list.getSelectedPaths().empty());
    list.setSelectedFolder(local, false);
    EXPECT_EQ(list.getSelectedPaths(), std::vector<std::string>{(dir / "Lead.kfp").string()});
}

TEST_F(SelectionFixture, MissingDirectoryIsNotSelected) {
    fs::path dir = base / "Local";
    fs::create_directories(dir / "Gone");
    fs::create_directories(dir / "Kept");
    // The target is never created, so the link exists as a directory entry but leads nowhere.
    fs::create_symlink(base / "nowhere", dir / "Dangling");
    auto* local = root->addChild(std::make_unique<PresetFSFolder>("Local", dir.string()));
    PresetFolder* kept = local->find("Kept", true);
    // The folder object is made by hand and stays in the tree after its directory is removed from
    // disk.
    auto gone = std::make_unique<PresetFSFolder>("Gone", (dir / "Gone").string());
    PresetFolder* goneFolder = local->addChild(std::move(gone));
    list.setSelectedFolder(kept, false);
    fs::remove(dir / "Gone");
    list.setSelectedFolder(goneFolder, false);
    // The refused selection leaves the former folder in place, and the dirty flag records that the
    // tree no longer matches the disk.
    EXPECT_EQ(list.getSelectedFolder(), kept);
    EXPECT_TRUE(list.isFolderListDirty());
    // The flag is still set from the removed directory and would hide what the dangling link does.
    list.clearFolderListDirty();
    PresetFSFolder dangling("Dangling", (dir / "Dangling").string());
    list.setSelectedFolder(&dangling, false);
    EXPECT_FALSE(list.isFolderListDirty()) << "a dangling link is left alone";
}

TEST_F(SelectionFixture, CurrentFolderStateFallsBackToTheFirstFolder) {
    auto* first = add<IdFolder>(root, "First", std::vector<std::pair<uint64_t, std::string>>{{1, "/f/a.kfp"}});
    // No folder was selected yet, so the list has to choose one itself and takes root's first
    // child.
    list.getCurrentFolderState(false);
    EXPECT_EQ(list.getSelectedFolder(), first);
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    // The state changes after the library was handed over and without any notice, so the list has
    // to ask for it when it reads the folder.
    db->state = 4;
    list.getCurrentFolderState(true);
    EXPECT_TRUE(list.getItems().empty()) << "nothing is listed while the library cannot be read";
}

TEST_F(SelectionFixture, EngineFolderParametersFindTheFolder) {
    fs::path dir = base / "Local";
    fs::create_directories(dir / "Factory");
    fs::create_directories(dir / "Mine");
    auto* local = root->addChild(std::make_unique<PresetFSFolder>("Local", dir.string()));
    auto* search = add<IdFolder>(root, "Searches");
    // The rows go from an exact path, through one without its leading slash, to an outdated path
    // of which only the last part, "Mine", fits a folder. When nothing fits, the selection stays
    // where it was.
    const struct {
        const char* pfold;
        const char* selected;
    } cases[] = {{"/Local/Factory", "/Local/Factory"},
                 {"Local/Factory", "/Local/Factory"},
                 {"/Old/Place/Mine", "/Local/Mine"},
                 {"/Nowhere/Else", "/Local"}};
    for (const auto& c : cases) {
        // Each row starts from Local, so the last one cannot pass or fail because of the folder
        // that the row before selected.
        list.setSelectedFolder(local, false);
        parameter("PFold") = c.pfold;
        list.updateFromAudioMan();
        EXPECT_EQ(list.getSelectedFolder()->getDBPath().string(), c.selected) << c.pfold;
        EXPECT_EQ(host.root.types().back(), 127u);
    }

    // A virtual folder stays selected; the display root is still adopted.
    list.setSelectedFolder(search, false);
    parameter("PFold") = "/Local/Factory";
    parameter("DFold") = "/Local";
    LogCapture log;
    list.updateFromAudioMan();
    EXPECT_EQ(list.getSelectedFolder(), search);
    EXPECT_EQ(list.getDisplayRootFolder(), local);
    EXPECT_TRUE(log.contains("setDisplayRootFolderFromAudioMan('/Local')"));
    EXPECT_EQ(parameter("DFold"), "/Local");

    // With this set the list takes a parameter change for its own and keeps its display root,
    // although DFold is now empty.
    list.setSendingPresetName(1);
    parameter("DFold") = "";
    list.updateFromAudioMan();
    EXPECT_EQ(list.getDisplayRootFolder(), local) << "the list's own writes are not followed";
}

TEST_F(SelectionFixture, DisplayRoot) {
    auto* local = add<IdFolder>(root, "Local");
    list.setDisplayRootFolder(local, true);
    EXPECT_EQ(list.getDisplayRootFolder(), root) << "a folder that cannot be a root is refused";
    auto dir = base / "User";
    fs::create_directories(dir);
    auto* user = root->addChild(std::make_unique<PresetFSFolder>("User", dir.string()));
    LogCapture log;
    host.root.messages.clear();
    list.setDisplayRootFolder(user, true);
    EXPECT_EQ(list.getDisplayRootFolder(), user);
    EXPECT_EQ(parameter("DFold"), "/User");
    EXPECT_TRUE(log.contains("setDisplayRootFolder('/User')"));
    EXPECT_TRUE(user->isExpanded());
    EXPECT_EQ(host.root.types().back(), 73u);
    EXPECT_EQ(list.getCountUpdateState(), 1);

    // An unknown path keeps the present root, while "/" leads back to the top of the tree. DFold
    // follows there even with false as the second argument.
    list.setDisplayRootFolderByPath("/nowhere", true);
    EXPECT_EQ(list.getDisplayRootFolder(), user);
    list.setDisplayRootFolderByPath("/", false);
    EXPECT_EQ(list.getDisplayRootFolder(), root);
    EXPECT_EQ(parameter("DFold"), "/");

    list.setSelectedFolder(user, false);
    list.sendSelectedFolderToAudioMan(nullptr);
    // PFold gets the folder's library path, not its directory on disk, which lies below the
    // temporary folder.
    EXPECT_EQ(parameter("PFold"), "/User");
}

TEST_F(SelectionFixture, ItemLookUpsAndSelection) {
    auto* folder = add<IdFolder>(root, "F", std::vector<std::pair<uint64_t, std::string>>{
                                               {1, "/f/Lead.fxp"}, {2, "/f/Lead.kfp"}, {3, "/f/Pad.kfp"}});
    list.setSelectedFolder(folder, false);
    // Lead exists with both extensions, so the extension has to pick the item: index 1 for ".kfp",
    // 0 for ".fxp". Id 9 is not in the folder, and its row expects no match although name and
    // extension fit: a given id is not passed over.
    const struct {
        const char* extension;
        std::optional<uint64_t> id;
        unsigned index;
    } cases[] = {{".kfp", std::nullopt, 1}, {".fxp", std::nullopt, 0}, {".kfp", 9, ModulePresetList::kNoIndex},
                 {".aupreset", std::nullopt, ModulePresetList::kNoIndex}};
    for (const auto& c : cases) {
        list.setCurrentPreset("Lead", c.extension, "/F", c.id);
        auto [item, index] = list.findCurrentPresetIndex();
        EXPECT_EQ(index, c.index) << c.extension;
        EXPECT_EQ(item != nullptr, c.index != ModulePresetList::kNoIndex);
    }
    EXPECT_EQ(list.findItemByPath("/f/Pad.kfp"), &list.getItems()[2]);
    EXPECT_EQ(list.findItemByPath("/g/Pad.kfp"), nullptr);
    // The folder gains an item that the list has not read yet. With false the look-up stays within
    // the items already read; with true the folder is read again.
    folder->presets.push_back({4, "/f/New.kfp"});
    EXPECT_EQ(list.findItemByPresetId(4, false), nullptr);
    ASSERT_NE(list.findItemByPresetId(4, true), nullptr);

    // Fetched only now, because reading the folder again may move the items and leave earlier
    // pointers dangling.
    const PresetListItem* pad = list.findItemByPath("/f/Pad.kfp");
    const PresetListItem* lead = list.findItemByPath("/f/Lead.kfp");
    host.root.messages.clear();
    list.addToSelection(pad, 0);
    list.addToSelection(lead, 2);
    // Adding pad again neither lists it twice nor moves it behind lead, so lead remains the last
    // selected item; the views are told all the same.
    list.addToSelection(pad, 1);
    // Removing an item that was not selected, and passing null to either call, leaves the
    // selection alone.
    list.removeFromSelection(list.findItemByPath("/f/Lead.fxp"), 0);
    list.removeFromSelection(nullptr, 0);
    list.addToSelection(nullptr, 0);
    EXPECT_EQ(list.getSelectedPaths(), (std::vector<std::string>{"/f/Pad.kfp", "/f/Lead.kfp"}));
    EXPECT_EQ(host.root.types(), std::vector<uint32_t>{127}) << "only notify == 1 tells the views";
    EXPECT_EQ(list.getLastSelectedItem(), lead);
    EXPECT_EQ(list.getSelectedItems().size(), 2u);
    list.removeFromSelection(pad, 0);
    EXPECT_FALSE(list.isSelected(pad));
    list.clearSelection(0);
    // Clearing also resets the last selected item, so no pointer to a deselected one remains.
    EXPECT_EQ(list.getLastSelectedItem(), nullptr);
}
