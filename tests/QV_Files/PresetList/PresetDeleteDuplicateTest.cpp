/*
 * Runs the preset list's operations that change files, such as duplicating, trashing, creating and
 * renaming, on real directories in a temporary folder. After an operation the tests compare the
 * places that have to agree: the directory, the folder tree and selection, the alerts shown to the
 * user and the library. Some tests use a FakeDatabase, which logs calls and so shows their order;
 * those on LibraryBackedListFixture query the rows and marks of a real one. An item can be looked
 * up once its file is written, the tree is built and its folder is selected, in that order.
 */
#include <gtest/gtest.h>

#include "tests/QV_Files/PresetList/PresetFileOperationsFixture.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "QV_Files/EditorServices/QV_Menu.h"

using namespace PresetFileOperationsFixture;
using PresetListFixtures::FakeDatabase;

namespace {

using FileOpsFixture = FileListFixture;

// The list over a real preset library of its "Local" directory holding the named presets.
struct LibraryBackedListFixture : LibraryListFixture {
    // The files are written first because openLibrary scans what the directory holds at that
    // moment and then selects it.
    void open(std::initializer_list<const char*> names) {
        fs::create_directories(localDir);
        for (const char* name : names) FileFixtures::writeFile(localDir / (std::string(name) + ".kfp"), "x");
        openLibrary();
    }
    int64_t id(const std::string& name) { return library->findPresetID(name, ".kfp", "/Local").first; }
};

}  // namespace

TEST_F(FileOpsFixture, DuplicateNamesCountOn) {
    // With this preference on, the copies would go into User, as the next test shows, and the
    // checks in Local would find nothing.
    alwaysSaveIntoUser(false);
    // A number after a space counts on and keeps its width: "Pad 2" leads to 3, "Pad 007" to 008.
    // Names already present are skipped, so "Pad" also arrives at 3. In "Lead2" the digit belongs
    // to the name, and a new number is added. With a capacity of 16, "ABCDEFGHIJK 2.kfp" would
    // take 17 bytes, so the K and the space give way.
    const struct {
        std::vector<const char*> present;
        const char* source;
        int64_t capacity;
        const char* copy;
    } cases[] = {
        {{"Pad", "Pad 2"}, "Pad", 64, "Pad 3.kfp"},
        {{"Pad", "Pad 2"}, "Pad 2", 64, "Pad 3.kfp"},
        {{"Pad 007"}, "Pad 007", 64, "Pad 008.kfp"},
        {{"Lead2"}, "Lead2", 64, "Lead2 2.kfp"},
        {{"ABCDEFGHIJK"}, "ABCDEFGHIJK", 16, "ABCDEFGHIJ2.kfp"},  // 15 bytes: the stem lost its end
    };
    makeTree({});
    for (const auto& c : cases) {
        fs::remove_all(localDir);
        for (const char* name : c.present) FileFixtures::writeFile(localDir / (std::string(name) + ".kfp"), "x");
        list.setNameCapacity(c.capacity);
        // Selected after the files are written, in each round anew, because item() searches the
        // selected folder and would otherwise meet the presets of the round before.
        list.setSelectedFolder(local, false);
        ASSERT_TRUE(list.duplicatePresets({item(localDir / (std::string(c.source) + ".kfp"))})) << c.source;
        EXPECT_TRUE(fs::exists(localDir / c.copy)) << c.source;
        EXPECT_EQ(namesInFolder(localDir).size(), c.present.size() + 1) << c.source;
    }
}

TEST_F(FileOpsFixture, DuplicatesOfLocalPresetsGoToUser) {
    makeTree({"Local/Pad.kfp", "User/Mine.kfp"});
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    list.setSelectedFolder(local, false);
    PresetListItem* pad = item(localDir / "Pad.kfp");
    // The preference to save into the user folder is left at its default here. It rules out a copy
    // beside the original in Local, while a preset that is already in User can be duplicated where
    // it is, as the last line checks.
    EXPECT_FALSE(list.canDuplicateInPlace({pad})) << "the menu offers \"Copy to User Folder\"";
    db->calls.clear();
    ASSERT_TRUE(list.duplicatePresets({pad}));
    EXPECT_TRUE(fs::exists(userDir / "Pad 2.kfp"));
    EXPECT_FALSE(fs::exists(localDir / "Pad 2.kfp"));
    // The order matters: the copy has to be known to the library before the favourite mark can be
    // carried over to it.
    EXPECT_EQ(db->calls[0], "duplicatePreset Pad 2.kfp");
    EXPECT_EQ(db->calls[1], "copyFavourite 0 1001");
    list.setSelectedFolder(user, false);
    EXPECT_TRUE(list.canDuplicateInPlace({item(userDir / "Mine.kfp")}));
}

TEST_F(FileOpsFixture, DuplicatingThreeLoadsTheFirstAndSelectsTheOthers) {
    alwaysSaveIntoUser(false);
    makeTree({"Local/A.kfp", "Local/B.kfp", "Local/C.kfp"});
    list.setSelectedFolder(local, false);
    ASSERT_TRUE(list.duplicatePresets({item(localDir / "A.kfp"), item(localDir / "B.kfp"), item(localDir / "C.kfp")}));
    EXPECT_EQ(list.getCurrentPresetName(), "A 2");
    // The loading road marks the loaded copy too.
    EXPECT_EQ(list.getSelectedPaths(), (std::vector<std::string>{(localDir / "A 2.kfp").string(),
                                                                 (localDir / "B 2.kfp").string(),
                                                                 (localDir / "C 2.kfp").string()}));
    // The host parameter receives the file name with its extension, whereas getCurrentPresetName
    // leaves the extension out.
    EXPECT_EQ(host.view.parameters["PCore/PFile"], "A 2.kfp");
}

TEST_F(FileOpsFixture, DeletingTheSelectedFolderSelectsANeighbour) {
    makeTree({}, {"Local/A/Inner", "Local/B", "Local/C"});
    const struct {
        const char* remove;
        // The rounds build on each other. Deleting B selects A, the folder before it. When A goes
        // next, C is still there, but nothing precedes A, so the parent "/Local" is selected.
        const char* selectedAfter;
    } cases[] = {{"/Local/B", "/Local/A"}, {"/Local/A", "/Local"}};
    for (const auto& c : cases) {
        // Looked up in the tree in each round, since the folder object of the round before has
        // been deleted. A still contains Inner, so a folder that is not empty goes to the trash
        // whole.
        PresetFolder* folder = local->findDBPathInPresets(c.remove, true);
        list.setSelectedFolder(folder, false);
        ASSERT_TRUE(list.deleteFolder(folder, false)) << c.remove;
        EXPECT_EQ(list.getSelectedFolderPath(), c.selectedAfter);
        // Without its leading slash "/Local/B" becomes the relative path Local/B, which can be
        // joined to the temporary folder.
        EXPECT_FALSE(fs::exists(base / (std::string(c.remove).substr(1))));
        EXPECT_TRUE(fs::exists(trashFiles / fs::path(c.remove).filename()));
    }

    // The only folder below the root has no neighbour: nothing is trashed.
    PresetFolder* only = user;
    local->getParent()->removeChild(local);
    list.setSelectedFolder(only, false);
    EXPECT_FALSE(list.deleteFolder(only, false));
    EXPECT_TRUE(fs::is_directory(userDir));
}

TEST_F(FileOpsFixture, DeletingPresetsIsAllOrNothingAndHonest) {
    makeTree({"Local/A.kfp", "Local/B.kfp"});
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    list.setSelectedFolder(local, false);
    std::vector<PresetListItem*> both{item(localDir / "A.kfp"), item(localDir / "B.kfp")};
    // B vanishes behind the list's back while both items are already in hand. A still being there
    // shows that all files are checked before the first one is trashed.
    fs::remove(localDir / "B.kfp");
    db->calls.clear();
    EXPECT_FALSE(list.deletePresets(both));
    EXPECT_TRUE(fs::exists(localDir / "A.kfp"));
    EXPECT_TRUE(db->calls.empty());

    // A file that cannot go to the trash keeps its row and is reported.
    FileFixtures::writeFile(base / "data", "a file where the trash would be");
    list.setSelectedFolder(local, false);
    // The call returns true although the file stayed: the failure is told by the alert and by the
    // absent removePreset call, not by the result.
    EXPECT_TRUE(list.deletePresets({item(localDir / "A.kfp")}));
    EXPECT_TRUE(fs::exists(localDir / "A.kfp"));
    EXPECT_EQ(std::count(db->calls.begin(), db->calls.end(), "removePreset 0"), 0);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "Deleting preset failed!");
}

TEST_F(FileOpsFixture, RemovingAMovedPathStaysInsideTheTree) {
    makeTree({"Local/A.kfp", "Outside/X.kfp"}, {"Local/Sub", "Local/Untracked"});
    list.setSelectedFolder(local, false);
    // X.kfp exists but lies in neither Local nor User, so it is refused and left alone. A path
    // that does not exist is a different case and returns true, wherever it points.
    EXPECT_FALSE(list.removePresetOrFolder((base / "Outside" / "X.kfp").string()));
    EXPECT_TRUE(fs::exists(base / "Outside" / "X.kfp"));
    EXPECT_TRUE(list.removePresetOrFolder((base / "Missing.kfp").string())) << "already gone counts as done";
    EXPECT_TRUE(list.removePresetOrFolder((localDir / "A.kfp").string()));
    EXPECT_FALSE(fs::exists(localDir / "A.kfp"));
    EXPECT_TRUE(list.removePresetOrFolder((localDir / "Sub").string()));
    EXPECT_EQ(local->find("Sub", true), nullptr);
    EXPECT_FALSE(fs::exists(localDir / "Sub"));
}

TEST_F(FileOpsFixture, CreatingFolders) {
    makeTree({});
    PresetFileFolder* created = list.createFolder(local, "New", false, false);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(list.getSelectedFolderPath(), "/Local/New");
    // A second folder of the same name yields null and an alert; the existing one is not handed
    // back, so callers have to check the pointer.
    EXPECT_EQ(list.createFolder(local, "New", false, false), nullptr);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Creating folder failed! | Folder 'New' already exists."});

    // Both spell the same word: the first has é as one character, the second an e followed by a
    // combining accent. The folder is stored in the second form, whichever is asked for.
    const std::string precomposed = "Caf\xC3\xA9";
    const std::string decomposed = "Cafe\xCC\x81";
    ASSERT_NE(list.createFolder(local, precomposed, false, false), nullptr);
    EXPECT_TRUE(fs::is_directory(localDir / decomposed));
    EXPECT_FALSE(fs::exists(localDir / precomposed));
    host.alerts.clear();
    EXPECT_EQ(list.createFolder(local, precomposed, false, false), nullptr);
    // The clash is found although the bytes asked for differ from those on disk, so names are
    // compared after conversion. The alert quotes the name as it was given.
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Creating folder failed! | Folder '" + precomposed +
                                                     "' already exists."});
    host.alerts.clear();
    EXPECT_EQ(list.createFolder(local, "a<b", false, false), nullptr);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{
                                "Creating folder failed! | The name 'a<b' contains characters that are not allowed."});
}

TEST_F(LibraryBackedListFixture, DuplicatingOverTheLibraryCopiesEveryPresetWithItsMark) {
    alwaysSaveIntoUser(false);
    open({"A", "B", "C"});
    // A and B get different marks and C none, so a mark given to the wrong copy, or to C's copy,
    // would show in marks().
    ASSERT_TRUE(library->setFavourite(id("A"), 1));
    ASSERT_TRUE(library->setFavourite(id("B"), 2));
    // Each copy's row is announced at once and the list makes its items anew while the next copy is still to come.
    ASSERT_TRUE(list.duplicatePresets({item(localDir / "A.kfp"), item(localDir / "B.kfp"), item(localDir / "C.kfp")}));
    EXPECT_EQ(namesInFolder(localDir), (std::vector<std::string>{"A 2.kfp", "A.kfp", "B 2.kfp", "B.kfp", "C 2.kfp", "C.kfp"}));
    EXPECT_EQ(marks(), (preset_database_test::Rows{"A|1", "A 2|1", "B|2", "B 2|2"}));
    // Three presets and three copies make six rows; a copy entered twice, by the duplication and
    // again by its announcement, would raise the count.
    EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.presets;"), preset_database_test::Rows{"6"});
}

TEST_F(LibraryBackedListFixture, AChangeTheLibraryCannotTakeIsReportedAndTheFileKeepsItsName) {
    open({"Pad"});
    // Marked through the list, so that the list shows the mark before the change it must keep it through.
    list.setFavouriteForItems({item(localDir / "Pad.kfp")}, 1);
    ASSERT_EQ(item(localDir / "Pad.kfp")->getFavourite(), 1);
    // Each trigger sits on the table its change has to write. The mark case relies on Pad being
    // marked already: going from 1 to 2 updates a tagMap row, while a first mark would not have
    // one to update. The lambdas call item() when they run, so they do not hold an item that the
    // list has since replaced.
    const struct {
        const char* name;
        const char* trigger;
        std::function<void()> change;
        const char* alert;
    } cases[] = {
        {"rename", "BEFORE UPDATE ON presets", [&] { EXPECT_FALSE(list.renamePreset(item(localDir / "Pad.kfp"), "Lead")); },
         "Renaming preset failed!"},
        {"mark", "BEFORE UPDATE ON tagMap", [&] { list.setFavouriteForItems({item(localDir / "Pad.kfp")}, 2); },
         "Marking preset failed!"},
        {"meta data", "BEFORE UPDATE ON presets",
         [&] { EXPECT_EQ(list.setMetaDataOfPresets({(localDir / "Pad.kfp").string()}, QV_PresetMetaAuthor, "Ann"), 0u); },
         "Changing preset information failed!"},
    };
    for (const auto& c : cases) {
        // RAISE(ROLLBACK) aborts the statement and undoes the open transaction, which is how a
        // full disk is imitated here.
        world.run(std::string("CREATE TRIGGER full ") + c.trigger +
                  " BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END;");
        host.alerts.clear();
        c.change();
        ASSERT_EQ(host.alerts.size(), 1u) << c.name;
        EXPECT_EQ(host.alerts[0].title, c.alert);
        // For the rename this means that the file has its old name again, or still, once the
        // library has refused: disk and rows must not drift apart.
        EXPECT_EQ(namesInFolder(localDir), std::vector<std::string>{"Pad.kfp"}) << c.name;
        EXPECT_EQ(marks(), preset_database_test::Rows{"Pad|1"}) << c.name;
        ASSERT_NE(item(localDir / "Pad.kfp"), nullptr) << c.name;
        EXPECT_EQ(item(localDir / "Pad.kfp")->getFavourite(), 1) << c.name;
        // The trigger has to go before the next round, which creates one of the same name and
        // would otherwise fail.
        world.run("DROP TRIGGER full;");
    }
}

TEST_F(FileOpsFixture, AFileFolderMenuTrashesAndRenamesThroughTheList) {
    makeTree({}, {"Local/Pads", "Local/Keys"});
    const struct {
        // A domain folder such as Local shows the entry but cannot be trashed; a folder below it
        // can.
        PresetFolder* folder;
        bool enabled;
    } cases[] = {{local, false}, {local->find("Pads", true), true}};
    for (const auto& c : cases) {
        QV_Menu::Menu menu(&host);
        c.folder->addRecycleMenuItem(&menu, nullptr, 0);
        ASSERT_EQ(menu.getItems().size(), 1u);
        auto* action = dynamic_cast<QV_Menu::Action*>(menu.getItems()[0].get());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->getName(), "Move to Trash");
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.folder->getName();
    }

    // The folder is renamed directly, with no call on the list, yet both the directory and the
    // tree must follow: the next step finds it as "Strings".
    local->find("Pads", true)->rename(&host, "Strings");
    EXPECT_EQ(namesInFolder(localDir), (std::vector<std::string>{"Keys", "Strings"}));
    local->find("Strings", true)->performMenuCommand("Move to Trash", {});
    {
        QV_Menu::Menu menu(&host);
        // Keys takes the other road to the trash, through the menu entry's own action, where
        // Strings was sent by the command's name. Both have to end in the same place.
        local->find("Keys", true)->addRecycleMenuItem(&menu, nullptr, 0);
        dynamic_cast<QV_Menu::Action*>(menu.getItems()[0].get())->perform();
    }
    EXPECT_TRUE(namesInFolder(localDir).empty());
    EXPECT_EQ(namesInFolder(trashFiles), (std::vector<std::string>{"Keys", "Strings"}));
    // The tree has to lose the folders as well, not just the disk.
    EXPECT_EQ(local->getChildren().size(), 0u);
}
