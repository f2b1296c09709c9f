// A musician's preset folders may span two file systems (a second disk, a tmpfs): presets duplicated into the
// user folder, pasted and moved into the library, dragged out of the browser and sound sets unpacked all cross
// from one to the other, with a tmpfs of the test's own as the second. What does not fit there leaves nothing.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "support/TmpfsMount.h"
#include "tests/QV_Files/Folders/PresetFolderFixtures.h"
#include "tests/QV_Files/PresetList/PresetFileOperationsFixture.h"

namespace preset_copies_across_file_systems_test {

using namespace PresetFileOperationsFixture;
using FileFixtures::readFile;
using FileFixtures::writeFile;
using PresetListFixtures::FakeDatabase;

namespace {

// The list's folders on the test's disk; "Away" is a tmpfs of the test's own, and a test may mount more.
template <typename ListFixture>
struct OnTwoFileSystems : ListFixture {
    // Serves as XDG_RUNTIME_DIR, which the constructor sets, so that runtime files of a test land
    // in a folder of its own.
    TempFolder runtime;
    // The this-> is needed because base comes from a template parameter's class, where plain name
    // lookup does not search. awayDir has to stay above away, whose initialiser reads it. As
    // members of the derived fixture, both go before the temporary folder they lie in.
    fs::path otherDir = this->base / "Other";
    fs::path awayDir = this->base / "Away";
    TmpfsMount away{awayDir.string()};

    OnTwoFileSystems() { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
    // Where no tmpfs can be mounted the test is skipped, not failed. The tests that mount a
    // further one use ASSERT_TRUE, since by then mounting is known to work.
    void SetUp() override {
        if (!away.mounted()) GTEST_SKIP() << "no tmpfs of the test's own: " << away.why();
    }
};
using AcrossFileSystems = OnTwoFileSystems<FileListFixture>;
using LibraryAcrossFileSystems = OnTwoFileSystems<LibraryListFixture>;

// Builds the clipboard item of a folder by hand: its path, marked as kFolder, together with the
// module info of the list. The item is moved into the clipboard and is not to be used afterwards.
void addFolder(QV_Clipboard::Clipboard& clipboard, const fs::path& folder, ModulePresetList& list) {
    QV_Clipboard::Item item;
    item.addPath(folder, QV_Clipboard::kFolder);
    item.addModuleInfo(list);
    clipboard.addItem(std::move(item));
}

}  // namespace

TEST_F(AcrossFileSystems, ADuplicateGoesIntoAUserFolderOnAnotherFileSystem) {
    // Mounted before makeTree, because a mount made later would cover whatever had already been
    // written into the user folder.
    TmpfsMount userDisk{userDir.string()};
    ASSERT_TRUE(userDisk.mounted()) << userDisk.why();
    makeTree({"Local/Pad.kfp"});
    auto db = std::make_shared<FakeDatabase>();
    list.setDatabase(db);
    list.setSelectedFolder(local, false);
    PresetListItem* pad = item(localDir / "Pad.kfp");
    // Drops the calls logged while the library was set and the folder selected, so that calls[0]
    // below belongs to the duplication.
    db->calls.clear();
    ASSERT_TRUE(list.duplicatePresets({pad}));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{});
    EXPECT_EQ(namesInFolder(userDir), std::vector<std::string>{"Pad 2.kfp"});
    EXPECT_EQ(readFile(userDir / "Pad 2.kfp"), "x");
    ASSERT_FALSE(db->calls.empty());
    EXPECT_EQ(db->calls[0], "duplicatePreset Pad 2.kfp");
}

TEST_F(LibraryAcrossFileSystems, PastesAndMovesReachALibraryOnAnotherFileSystem) {
    // The library gets 256 KiB. The small presets fit, but Big.kfp below has 1 << 20 bytes, four
    // times the whole disk.
    TmpfsMount libraryDisk{localDir.string(), "size=256k"};
    ASSERT_TRUE(libraryDisk.mounted()) << libraryDisk.why();
    writeFile(otherDir / "Pad.kfp", "x");
    writeFile(otherDir / "Bank" / "Lead.kfp", "x");
    writeFile(otherDir / "Moved" / "Bass.kfp", "x");
    writeFile(otherDir / "Large" / "Big.kfp", std::string(size_t(1) << 20, 'x'));
    // Opened after the mount, so the scan sees the new, still empty disk. The sources lie under
    // Other, outside the library's root, and get rows only by being pasted or moved.
    openLibrary();

    QV_Clipboard::Clipboard pasted;
    list.copyToClipboard({otherDir / "Pad.kfp"}, &pasted);
    addFolder(pasted, otherDir / "Bank", list);
    EXPECT_EQ(list.copyFromClipboard(libraryLocal, &pasted),
              (std::vector<std::string>{(localDir / "Pad.kfp").string(), (localDir / "Bank").string()}));
    EXPECT_EQ(alertTexts(), std::vector<std::string>{});
    EXPECT_EQ(readFile(localDir / "Bank" / "Lead.kfp"), "x");

    QV_Clipboard::Clipboard moved;
    addFolder(moved, otherDir / "Moved", list);
    EXPECT_EQ(list.moveFromClipboard(libraryLocal, &moved), std::vector<std::string>{(localDir / "Moved").string()});
    EXPECT_EQ(alertTexts(), std::vector<std::string>{});
    EXPECT_EQ(readFile(localDir / "Moved" / "Bass.kfp"), "x");
    EXPECT_FALSE(fs::exists(otherDir / "Moved"));
    // Rows are ordered by path and then name, so Pad in "/Local" precedes the presets of the
    // subfolders. The failed move below comes later and is checked on disk.
    EXPECT_EQ(rows(), (preset_database_test::Rows{"/Local/Pad", "/Local/Bank/Lead", "/Local/Moved/Bass"}));

    // A folder larger than the room left: the move fails whole and says so, the source stays as it was.
    QV_Clipboard::Clipboard tooLarge;
    addFolder(tooLarge, otherDir / "Large", list);
    EXPECT_TRUE(list.moveFromClipboard(libraryLocal, &tooLarge).empty());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Can not Move! | 'Large' could not be moved."});
    // Comparing the complete listing also catches a half-copied Large or a temporary entry left
    // under another name.
    EXPECT_EQ(namesInFolder(localDir), (std::vector<std::string>{"Bank", "Moved", "Pad.kfp"}));
    EXPECT_EQ(readFile(otherDir / "Large" / "Big.kfp").size(), size_t(1) << 20);
}

TEST_F(AcrossFileSystems, AFolderDraggedOutArrivesOnAnotherFileSystem) {
    writeFile(localDir / "Lead.kfp", "lead");
    writeFile(otherDir / "Bass.kfp", "bass");
    // The folder's two files live in different directories, Local and Other, so no single
    // directory could be copied as a whole.
    auto* pads = PresetFolderFixtures::add<PresetFolderFixtures::ListFolder>(
        root, "Pads", std::vector<std::string>{(localDir / "Lead.kfp").string(), (otherDir / "Bass.kfp").string()});
    QV_Clipboard::Clipboard clipboard;
    pads->addToClipboard(&clipboard, nullptr, 1);
    QV_Clipboard::Item item = clipboard.getItems().front();
    // Asking for the promised path is what writes the files: a folder with the list folder's name
    // is made in the destination, and its path is the answer.
    EXPECT_EQ(pads->getPromisedPaths(item, QV_Clipboard::kFolder, awayDir.string()), (awayDir / "Pads").string());
    EXPECT_EQ(readFile(awayDir / "Pads" / "Lead.kfp"), "lead");
    EXPECT_EQ(readFile(awayDir / "Pads" / "Bass.kfp"), "bass");
    EXPECT_EQ(alertTexts(), std::vector<std::string>{});
}

TEST_F(AcrossFileSystems, ASoundSetFolderUnpacksOntoAnotherFileSystem) {
    writeFile(base / "Set" / "Presets" / "Bass" / "Lead.kfp", "lead");
    writeFile(base / "Set" / "readme.txt", "read me");
    ASSERT_TRUE(QV_FileArchive::unpackSynced(base / "Set", awayDir / "Set", false));
    EXPECT_EQ(readFile(awayDir / "Set" / "Presets" / "Bass" / "Lead.kfp"), "lead");
    EXPECT_EQ(readFile(awayDir / "Set" / "readme.txt"), "read me");
    // Nothing but Set may remain at the top of the target, so leftovers of the unpacking would
    // fail here.
    EXPECT_EQ(namesInFolder(awayDir), std::vector<std::string>{"Set"});
}

}  // namespace preset_copies_across_file_systems_test
