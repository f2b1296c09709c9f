#include <gtest/gtest.h>

#include "tests/QV_Files/PresetList/PresetFileOperationsFixture.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

using namespace PresetFileOperationsFixture;
using PresetListFixtures::FakeDatabase;

namespace {

struct FileOpsFixture : FileListFixture {
    std::vector<std::string> namesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(FileOpsFixture, DuplicateNamesCountOn) {
    alwaysSaveIntoUser(false);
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
        list.setSelectedFolder(local, false);
        ASSERT_TRUE(list.duplicatePresets({item(localDir / (std::string(c.source) + ".kfp"))})) << c.source;
        EXPECT_TRUE(fs::exists(localDir / c.copy)) << c.source;
        EXPECT_EQ(namesIn(localDir).size(), c.present.size() + 1) << c.source;
    }
}

TEST_F(FileOpsFixture, DuplicatesOfLocalPresetsGoToUser) {
    makeTree({"Local/Pad.kfp", "User/Mine.kfp"});
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    list.setSelectedFolder(local, false);
    PresetListItem* pad = item(localDir / "Pad.kfp");
    EXPECT_FALSE(list.canDuplicateInPlace({pad})) << "the menu offers \"Copy to User Folder\"";
    db->calls.clear();
    ASSERT_TRUE(list.duplicatePresets({pad}));
    EXPECT_TRUE(fs::exists(userDir / "Pad 2.kfp"));
    EXPECT_FALSE(fs::exists(localDir / "Pad 2.kfp"));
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
    EXPECT_EQ(viewMan.view.parameters["PCore/PFile"], "A 2.kfp");
}

TEST_F(FileOpsFixture, DeletingTheSelectedFolderSelectsANeighbour) {
    makeTree({}, {"Local/A/Inner", "Local/B", "Local/C"});
    const struct {
        const char* remove;
        const char* selectedAfter;
    } cases[] = {{"/Local/B", "/Local/A"}, {"/Local/A", "/Local"}};
    for (const auto& c : cases) {
        PresetFolder* folder = local->findDBPathInPresets(c.remove, true);
        list.setSelectedFolder(folder, false);
        ASSERT_TRUE(list.deleteFolder(folder, false)) << c.remove;
        EXPECT_EQ(list.getSelectedFolderPath(), c.selectedAfter);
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
    fs::remove(localDir / "B.kfp");
    db->calls.clear();
    EXPECT_FALSE(list.deletePresets(both));
    EXPECT_TRUE(fs::exists(localDir / "A.kfp"));
    EXPECT_TRUE(db->calls.empty());

    // A file that cannot go to the trash keeps its row and is reported.
    FileFixtures::writeFile(base / "data", "a file where the trash would be");
    list.setSelectedFolder(local, false);
    EXPECT_TRUE(list.deletePresets({item(localDir / "A.kfp")}));
    EXPECT_TRUE(fs::exists(localDir / "A.kfp"));
    EXPECT_EQ(std::count(db->calls.begin(), db->calls.end(), "removePreset 0"), 0);
    ASSERT_EQ(viewMan.alerts.size(), 1u);
    EXPECT_EQ(viewMan.alerts[0].title, "Deleting preset failed!");
}

TEST_F(FileOpsFixture, RemovingAMovedPathStaysInsideTheTree) {
    makeTree({"Local/A.kfp", "Outside/X.kfp"}, {"Local/Sub", "Local/Untracked"});
    list.setSelectedFolder(local, false);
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
    EXPECT_EQ(list.createFolder(local, "New", false, false), nullptr);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Creating folder failed! | Folder 'New' already exists."});

    const std::string precomposed = "Caf\xC3\xA9";
    const std::string decomposed = "Cafe\xCC\x81";
    ASSERT_NE(list.createFolder(local, precomposed, false, false), nullptr);
    EXPECT_TRUE(fs::is_directory(localDir / decomposed));
    EXPECT_FALSE(fs::exists(localDir / precomposed));
    viewMan.alerts.clear();
    EXPECT_EQ(list.createFolder(local, precomposed, false, false), nullptr);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Creating folder failed! | Folder '" + precomposed +
                                                     "' already exists."});
    viewMan.alerts.clear();
    EXPECT_EQ(list.createFolder(local, "a<b", false, false), nullptr);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{
                                "Creating folder failed! | The name 'a<b' contains characters that are not allowed."});
}
