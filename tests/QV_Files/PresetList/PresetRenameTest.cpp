/*
 * These tests run preset and folder renames of a list against real files in a test tree and check
 * four things: the return value, the disk, the alert texts and what the list reports afterwards.
 * Some outcomes depend on the volume's case rule or on file permissions, so the tests force both.
 * Each forced state must be undone before the next test runs, and guards or explicit resets see to
 * that.
 */
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Platform/Darwin/VolumeCase.h"
#include "tests/QV_Files/PresetList/PresetFileOperationsFixture.h"

using namespace PresetFileOperationsFixture;
using PresetListFixtures::FakeDatabase;

namespace {

// The destructor clears the forced answer even when an assertion ended the test early, so the next
// test does not inherit it.
struct RenameFixture : FileListFixture {
    ~RenameFixture() override { Platform::Darwin::overrideVolumeCaseSensitivity(std::nullopt); }
};

// While it lives, file permissions bind the calling thread as they bind an ordinary user: run as root, the thread
// gives up the rights that pass over them, and takes them back at the end.
class BoundByPermissions {
public:
    BoundByPermissions() {
        if (::geteuid() != 0) return;
        // If this call fails, dropped_ stays false, so for root bound() answers false and the
        // destructor changes nothing.
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
        // Each right is one bit in an array of 32-bit words: CAP_DAC_OVERRIDE is 1, so word 0
        // loses bit 1. Only the effective set is reduced; the permitted set stays whole, which is
        // what lets the destructor raise the rights again.
        for (const unsigned right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            bound[right / 32].effective &= ~(1u << (right % 32));
        dropped_ = ::syscall(SYS_capset, &header_, bound) == 0;
    }
    ~BoundByPermissions() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would put the rights back while the first guard still counts on their absence.
    BoundByPermissions(const BoundByPermissions&) = delete;
    BoundByPermissions& operator=(const BoundByPermissions&) = delete;
    bool bound() const { return ::geteuid() != 0 || dropped_; }

private:
    // Version 3 of this interface spreads the sets over two data structs, hence the arrays of two.
    // The 0 names the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

std::string repeat(const std::string& piece, int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += piece;
    return text;
}

}  // namespace

TEST_F(RenameFixture, PresetNameRules) {
    const std::string e = "\xC3\xA9";  // two bytes
    // The limit counts bytes, not letters: 31 two-byte letters plus "a" make 63 and pass, while 32
    // of them make 64 and are refused. Outer blanks are cut off. A blank name and the unchanged
    // name are refused without an alert.
    const struct {
        std::string name;
        bool renamed;
        std::string file;   // what the preset is called afterwards
        std::string alert;  // empty: none
    } cases[] = {
        {repeat("a", 63), true, repeat("a", 63), ""},
        {repeat("a", 64), false, "Orig",
         "Renaming preset failed! | The name '" + repeat("a", 64) + "' is too long. A maximum of 63 characters are allowed."},
        {repeat(e, 31) + "a", true, repeat(e, 31) + "a", ""},
        {repeat(e, 32), false, "Orig", "Renaming preset failed! | The name '" + repeat(e, 32) +
                                            "' is too long. A maximum of 63 characters are allowed."},
        {" Pad ", true, "Pad", ""},
        {"   ", false, "Orig", ""},
        {"Pad:2", false, "Orig",
         "Renaming preset failed! | The name 'Pad:2' contains characters that are not allowed."},
        {"Orig", false, "Orig", ""},
    };
    makeTree({});
    for (const auto& c : cases) {
        // A successful case leaves the file under a new name, so every case starts again from
        // Orig.kfp alone.
        fs::remove_all(localDir);
        FileFixtures::writeFile(localDir / "Orig.kfp", "x");
        list.setSelectedFolder(local, false);
        host.alerts.clear();
        EXPECT_EQ(list.renamePreset(item(localDir / "Orig.kfp"), c.name), c.renamed) << c.name;
        EXPECT_TRUE(fs::exists(localDir / (c.file + ".kfp"))) << c.name;
        // An empty alert field expects no alert at all, not one alert with empty text.
        EXPECT_EQ(alertTexts(), c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert})
            << c.name;
    }
}

TEST_F(RenameFixture, CaseRuleAsksTheVolume) {
    makeTree({"Local/Pad.kfp", "Local/PAD.kfp", "Local/Lead.kfp"});
    list.setSelectedFolder(local, false);
    // With 1 the volume tells case apart, so PAD is another preset and its name is taken.
    Platform::Darwin::overrideVolumeCaseSensitivity(1);
    EXPECT_FALSE(list.renamePreset(item(localDir / "Pad.kfp"), "PAD"));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Renaming preset failed! | Can not rename preset from 'Pad' to "
                                                     "'PAD'. Preset already exists."});
    // With 0 the two spellings count as one file, so the existing PAD.kfp no longer blocks the
    // rename.
    Platform::Darwin::overrideVolumeCaseSensitivity(0);
    host.alerts.clear();
    EXPECT_FALSE(list.renamePreset(item(localDir / "Pad.kfp"), "Lead")) << "more than case differs";
    EXPECT_EQ(host.alerts.size(), 1u);
    EXPECT_TRUE(list.renamePreset(item(localDir / "Pad.kfp"), "PAD"));
    EXPECT_FALSE(fs::exists(localDir / "Pad.kfp"));
}

TEST_F(RenameFixture, LoadedAndSelectedPresetFollow) {
    makeTree({"Local/Pad.kfp", "Local/Other.kfp"});
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    list.setSelectedFolder(local, false);
    PresetListItem* pad = item(localDir / "Pad.kfp");
    // The id is noted before the rename, so the calls checked below are compared with the value
    // the preset started with.
    const uint64_t padID = pad->getPresetID();
    list.setCurrentPreset("Pad", ".kfp", "/Local", pad->getPresetID());
    list.addToSelection(pad, 0);
    // Setup may already have recorded calls; without this, index 0 would not be the first call of
    // the rename.
    db->calls.clear();
    ASSERT_TRUE(list.renamePreset(pad, "Warm Pad"));
    EXPECT_EQ(host.view.parameters["PCore/PFile"], "Warm Pad.kfp");
    EXPECT_EQ(list.getSelectedPaths(), std::vector<std::string>{(localDir / "Warm Pad.kfp").string()});
    // This must stop the test on failure, because the lines below index the first two calls and
    // step back two from the end. Calls between those are not pinned.
    ASSERT_GE(db->calls.size(), 4u);
    // The file moves inside the library's change.
    EXPECT_EQ(db->calls[0], "renamePresetFile " + std::to_string(padID) + " " + (localDir / "Pad.kfp").string() + " " +
                                (localDir / "Warm Pad.kfp").string());
    EXPECT_EQ(db->calls[1], "renamePreset " + std::to_string(padID) + " Warm Pad");
    EXPECT_EQ(std::vector<std::string>(db->calls.end() - 2, db->calls.end()),
              (std::vector<std::string>{"metaChanged 4", "databaseChanged"}));

    ASSERT_TRUE(list.renamePreset(item(localDir / "Other.kfp"), "Else"));
    EXPECT_EQ(list.getSelectedPaths().size(), 1u) << "an unselected preset is not selected by its rename";
}

// "/Local/Pads/X" begins with the text "/Local/Pad" but lies in another folder, so a plain prefix
// replacement would wrongly move it.
TEST_F(RenameFixture, FolderRenameMovesTheSelectedPathByElements) {
    makeTree({}, {"Local/Pad/A/B", "Local/Pads/X"});
    const struct {
        const char* selected;
        const char* after;
    } cases[] = {{"/Local/Pad/A/B", "/Local/Keys/A/B"}, {"/Local/Pad", "/Local/Keys"}, {"/Local/Pads/X", "/Local/Pads/X"}};
    for (const auto& c : cases) {
        // The case before renamed Pad to Keys, so Keys must go and Pad must return before the tree
        // is rebuilt from disk.
        fs::remove_all(localDir / "Keys");
        fs::create_directories(localDir / "Pad" / "A" / "B");
        list.rebuildFolderTree();
        list.setSelectedFolder(local->findDBPathInPresets(c.selected, true), false);
        ASSERT_EQ(list.getSelectedFolderPath(), c.selected);
        auto* pad = dynamic_cast<PresetFileFolder*>(local->find("Pad", true));
        ASSERT_TRUE(list.renameFolder(pad, "Keys")) << c.selected;
        EXPECT_EQ(list.getSelectedFolderPath(), c.after);
        EXPECT_TRUE(fs::is_directory(localDir / "Keys" / "A" / "B"));
    }
}

// A refused rename leaves the folder where it was, which is why one pad pointer serves all the
// cases.
TEST_F(RenameFixture, FolderRenameRefusals) {
    makeTree({}, {"Local/Pad", "Local/Keys"});
    auto* pad = dynamic_cast<PresetFileFolder*>(local->find("Pad", true));
    const struct {
        const char* name;
        const char* alert;
    } cases[] = {
        {"   ", "Renaming folder failed! | Can not rename folder from 'Pad' to '   '. Folder already exists."},
        {"Keys", "Renaming folder failed! | Can not rename folder from 'Pad' to 'Keys'. Folder already exists."},
        {"a/b", "Renaming folder failed! | The name 'a/b' contains characters that are not allowed."},
    };
    for (const auto& c : cases) {
        host.alerts.clear();
        EXPECT_FALSE(list.renameFolder(pad, c.name));
        EXPECT_EQ(alertTexts(), std::vector<std::string>{c.alert});
    }
    EXPECT_FALSE(list.renameFolder(pad, "Pad"));
    EXPECT_TRUE(fs::is_directory(localDir / "Pad"));

    // Renaming an entry needs write permission on its parent folder. Read and execute still let
    // the folder be listed and entered, so only the move itself fails.
    fs::permissions(localDir, fs::perms::owner_read | fs::perms::owner_exe);
    host.alerts.clear();
    {
        const BoundByPermissions asUser;
        if (!asUser.bound()) {
            // GTEST_SKIP returns from the test at once, so the permissions must be given back
            // first.
            fs::permissions(localDir, fs::perms::owner_all);
            GTEST_SKIP() << "permissions do not bind the superuser, who could not give up the rights that pass over them";
        }
        EXPECT_FALSE(list.renameFolder(pad, "Strings"));
    }
    // This waits until the guard's block has ended, and comes before the check so the tree is
    // writable again whatever the result.
    fs::permissions(localDir, fs::perms::owner_all);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Renaming folder failed! | Sorry, this didn't work.\nPlease check "
                                                     "your permissions or contact vost support."});
}
