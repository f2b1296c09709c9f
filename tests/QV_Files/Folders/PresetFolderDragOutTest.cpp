/*
 * Tests both ends of a preset drag: what a folder offers and writes when it is dragged out, and
 * which preset paths a list takes from a drop. The dragging tests get an item from a folder,
 * sometimes overwrite its DropName, then have the folder fulfil the promise in dest and inspect
 * the disk. Clashing folder names are settled by answers queued in the host, while archives take a
 * numbered name without a question. The drop tests fill the clipboard of a session and compare the
 * collected paths with what the tree of the list covers.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <boost/filesystem.hpp>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/Folders/PresetFolderFixtures.h"
#include "QV_Files/Clipboard/QV_DroppedPresetPaths.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace FileFixtures;
using namespace PresetFolderFixtures;
using QV_Clipboard::Item;

namespace {

// Sorted, so comparisons do not depend on the order in which entries were written. An archive that
// cannot be opened gives an empty list, which then fails the comparison in the test.
std::vector<std::string> zipNames(const fs::path& archive) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* za = zip_open(archive.string().c_str(), ZIP_RDONLY, &error);
    if (za == nullptr) return names;
    // The name pointers belong to the open archive, so they are copied into strings before
    // zip_close.
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names.push_back(zip_get_name(za, zip_uint64_t(i), 0));
    zip_close(za);
    std::sort(names.begin(), names.end());
    return names;
}

// Presets are written below src and dropped into dest. The order of members matters: list takes
// the address of host, so host has to be built first and destroyed last. root is a plain pointer
// into the tree that list owns.
struct DragFixture : ::testing::Test {
    TempFolder tmp;
    fs::path src = fs::path(tmp.path()) / "src";
    fs::path dest = fs::path(tmp.path()) / "dest";
    FakeViewMan host;
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root;

    DragFixture() {
        list.setRootFolder(std::make_unique<RootFolder>(&list));
        root = list.getRootFolder();
        // Only dest is made up front; src appears with the first preset written to it.
        fs::create_directories(dest);
    }
    // Returns the full path of the new file, which is the form in which a ListFolder takes its
    // presets.
    std::string preset(const std::string& relative, const std::string& text = "#QV=Pindra3\n") {
        writeFile(src / relative, text);
        return (src / relative).string();
    }
    Item itemFor(PresetFolder* folder, int dragKind) {
        QV_Clipboard::Clipboard clipboard;
        folder->addToClipboard(&clipboard, nullptr, dragKind);
        // Returns a copy, since the clipboard ends with this function. The drag kind must be one
        // that adds an item, because front() needs at least one.
        return clipboard.getItems().front();
    }
};

}  // namespace

// Slashes become spaces, outer spaces are trimmed, a leading dot becomes an underscore and a blank
// name becomes "folder". So "../../x" first turns into ".. .. x" and then into "_. .. x".
TEST_F(DragFixture, DropNamesAreSafeFileNames) {
    struct Case {
        const char* name;
        const char* folderName;
        const char* zipName;
    } cases[] = {
        {"Pads", "Pads", "Pads.zip"},   {".hidden", "_hidden", "_hidden.zip"}, {"   ", "folder", "folder.zip"},
        {"AC/DC", "AC DC", "AC DC.zip"}, {"../../x", "_. .. x", "_. .. x.zip"}, {" Lead ", "Lead", "Lead.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* folder = add<ListFolder>(root, c.name);
        Item asFolder = itemFor(folder, 1);
        EXPECT_EQ(asFolder.getUserDataString("DropName"), c.folderName);
        EXPECT_EQ(asFolder.getEntries()[0].type, QV_Clipboard::kFolder);
        EXPECT_TRUE(asFolder.getEntries()[0].promised);
        // The cleaned name is only for the disk; the database path still identifies the folder as
        // it is called in the list.
        EXPECT_EQ(asFolder.findString(QV_Clipboard::kFolderDBPath), folder->getDBPath().string());
        EXPECT_EQ(asFolder.findString(QV_Clipboard::kShortModuleType), "main");
        Item asZip = itemFor(folder, 2);
        EXPECT_EQ(asZip.getUserDataString("DropName"), c.zipName);
        EXPECT_EQ(asZip.getEntries()[0].type, QV_Clipboard::kFolderPacked);
        // A zip item has no database path, so it cannot be traced back to a folder of the list the
        // way a folder item can.
        EXPECT_FALSE(asZip.findString(QV_Clipboard::kFolderDBPath));
    }
}

// Two different files named Lead.kfp meet in the same folder, so one of them is stored as "Lead
// 2.kfp". The child AC/DC becomes "AC DC", as its slash would otherwise add a level inside the
// archive.
TEST_F(DragFixture, ZipClashTakesANumberedNameWithoutAsking) {
    auto* folder = add<ListFolder>(root, "X", std::vector<std::string>{preset("a/Lead.kfp"), preset("b/Lead.kfp"),
                                                                        preset("a/Pad.kfp")});
    add<ListFolder>(folder, "AC/DC", std::vector<std::string>{preset("c/Bass.kfp")});
    writeFile(dest / "X.zip", "old");
    Item item = itemFor(folder, 2);

    EXPECT_EQ(folder->getPromisedPaths(item, QV_Clipboard::kFolderPacked, dest.string()), (dest / "X 2.zip").string());
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(readFile(dest / "X.zip"), "old");
    // The number goes to the archive file alone: inside "X 2.zip" the top directory is still X/.
    EXPECT_EQ(zipNames(dest / "X 2.zip"), (std::vector<std::string>{"X/", "X/AC DC/", "X/AC DC/Bass.kfp",
                                                                     "X/Lead 2.kfp", "X/Lead.kfp", "X/Pad.kfp"}));
}

TEST_F(DragFixture, FolderClashAsksAndFollowsTheAnswer) {
    std::string lead = preset("Lead.kfp", "lead");
    auto* pads = add<ListFolder>(root, "Pads", std::vector<std::string>{lead});
    // The type affects the wording of the alert and the place of the number, which goes before the
    // extension for a file: "Pads.kfp" gives "Pads 2.kfp". What gets written is a directory with
    // the presets in either case.
    struct Case {
        const char* title;
        int type;
        const char* dropName;
        int answer;  // index into the buttons offered
        const char* expected;
    } cases[] = {
        {"keep both folder", QV_Clipboard::kFolder, "Pads", 1, "Pads 2"},
        {"keep both file", QV_Clipboard::kKFPPreset, "Pads.kfp", 1, "Pads 2.kfp"},
        {"stop", QV_Clipboard::kFolder, "Pads", 2, ""},
        {"replace", QV_Clipboard::kFolder, "Pads", 0, "Pads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove_all(dest);
        // Makes the clashing name a directory with one old file, also for "Pads.kfp", and brings
        // back dest, which was just removed.
        writeFile(dest / c.dropName / "old.kfp", "old");
        Item item = itemFor(pads, 1);
        // Replaces the name chosen at drag time, so that the clash falls on the name given by the
        // case.
        item.setUserData("DropName", std::string(c.dropName));
        host.alerts.clear();
        host.answers = {c.answer};

        std::string answer = pads->getPromisedPaths(item, c.type, dest.string());
        ASSERT_EQ(host.alerts.size(), 1u);
        const auto& alert = host.alerts[0];
        std::string word = c.type == QV_Clipboard::kFolder ? "Folder" : "File";
        EXPECT_EQ(alert.title, word + " already exists");
        EXPECT_EQ(alert.text, "At '" + dest.string() + "' " + word + " '" + c.dropName + "' already exists");
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Replace", "Keep Both", "Stop"}));
        EXPECT_EQ(alert.style, 2);
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(answer, "");
            // Stopping must leave the clashing entry as the only one in dest, with no partial copy
            // beside it.
            EXPECT_EQ(std::distance(fs::directory_iterator(dest), fs::directory_iterator()), 1);
            continue;
        }
        EXPECT_EQ(answer, (dest / c.expected).string());
        EXPECT_EQ(readFile(dest / c.expected / "Lead.kfp"), "lead");
        // Each copy is recorded in the item, with the path of the copy as the key and the path of
        // the source as the value.
        EXPECT_EQ(item.getUserDataString((dest / c.expected / "Lead.kfp").string()), lead);
        bool replaced = std::string(c.title) == "replace";
        // Keeping both leaves the old folder as it was; replacing swaps the whole folder and does
        // not merge the new presets into it.
        EXPECT_EQ(fs::exists(dest / c.dropName / "old.kfp"), !replaced);
        // No leftover of the replaced folder may stay behind under this name.
        EXPECT_FALSE(fs::exists(dest / ".delete.Pads"));
    }
    host.answers = {};
    fs::remove_all(dest / "Pads");
    fs::create_directories(dest / "Pads");
    // The name clashes again but no answer is queued, and the unanswered question has the same
    // result as Stop: an empty path.
    Item item = itemFor(pads, 1);
    EXPECT_EQ(pads->getPromisedPaths(item, QV_Clipboard::kFolder, dest.string()), "");  // no alert could be shown
}

// Replacing deletes the target, which here contains the very files to be copied, so the presets
// would be lost before they could be read. The whole subtree of the dragged folder has to be
// searched for such files, not just its own presets.
TEST_F(DragFixture, ReplaceIsNotOfferedWhileTheTargetHoldsPresetsOfTheSubtree) {
    fs::path target = dest / "Categories";
    writeFile(target / "Bass" / "Sub.kfp", "sub");
    // A container without presets of its own whose child lists presets that live inside the target.
    auto* container = add<ListFolder>(root, "Categories");
    add<ListFolder>(container, "Bass", std::vector<std::string>{(target / "Bass" / "Sub.kfp").string()});
    auto* own = add<ListFolder>(root, "Own", std::vector<std::string>{(target / "Bass" / "Sub.kfp").string()});

    // The container reaches the preset through its child, the other folder lists it directly; both
    // must lose the Replace button.
    for (PresetFolder* folder : {container, own}) {
        SCOPED_TRACE(folder->getName());
        host.alerts.clear();
        // With Replace missing, Stop moves from index 2 to index 1.
        host.answers = {1};  // "Stop"
        Item item = itemFor(folder, 1);
        item.setUserData("DropName", std::string("Categories"));
        EXPECT_EQ(folder->getPromisedPaths(item, QV_Clipboard::kFolder, dest.string()), "");
        ASSERT_EQ(host.alerts.size(), 1u);
        EXPECT_EQ(host.alerts[0].buttons, (std::vector<std::string>{"Keep Both", "Stop"}));
    }
    EXPECT_EQ(readFile(target / "Bass" / "Sub.kfp"), "sub");
}

TEST_F(DragFixture, NamesThatLeaveTheDestinationAreRefused) {
    auto* folder = add<ListFolder>(root, "F", std::vector<std::string>{preset("Lead.kfp")});
    // The first two names would lead to the parent of dest or to dest itself, and the third is
    // blank. Each gives an empty result and a log line.
    for (const char* dropName : {"..", ".", "  "}) {
        SCOPED_TRACE(dropName);
        LogCapture log;
        Item item = itemFor(folder, 1);
        // Set after the drag item was made, so the name skips the cleaning done there and has to
        // be checked again when the promise is fulfilled.
        item.setUserData("DropName", std::string(dropName));
        EXPECT_EQ(folder->getPromisedPaths(item, QV_Clipboard::kFolder, dest.string()), "");
        EXPECT_TRUE(log.contains("Error: getPromisedPaths at '" + dest.string() + "' for Folder F failed - "));
    }
    Item item = itemFor(folder, 1);
    // A slash is replaced by a space, which turns "../x" into the harmless single name ".. x".
    // Unlike the names made at drag time, the leading dot is kept here.
    item.setUserData("DropName", std::string("../x"));
    EXPECT_EQ(folder->getPromisedPaths(item, QV_Clipboard::kFolder, dest.string()), (dest / ".. x").string());
    EXPECT_TRUE(fs::exists(dest / ".. x" / "Lead.kfp"));
    Item plain = itemFor(folder, 1);
    // A trailing slash on the destination must not show up as a doubled separator in the returned
    // path.
    EXPECT_EQ(folder->getPromisedPaths(plain, QV_Clipboard::kFolder, dest.string() + "/"), (dest / "F").string());
}

// Copying directly puts the presets straight into the given directory, without a folder F around
// them, while the child folder becomes a subdirectory. A clashing preset gets a number and the
// file already there keeps its content.
TEST_F(DragFixture, CopyNumbersClashingPresetsAndRecordsEachCopy) {
    std::string lead = preset("Lead.kfp", "new");
    auto* folder = add<ListFolder>(root, "F", std::vector<std::string>{lead});
    add<ListFolder>(folder, "Child", std::vector<std::string>{preset("c/Bass.kfp", "bass")});
    writeFile(dest / "Lead.kfp", "old");
    // The item starts blank: the destination comes from the path argument, and the item receives
    // the record of the copies.
    Item item;
    folder->copyPresetsToFolder(item, QV_Clipboard::kFolder, dest.string());
    EXPECT_EQ(readFile(dest / "Lead.kfp"), "old");
    EXPECT_EQ(readFile(dest / "Lead 2.kfp"), "new");
    EXPECT_EQ(item.getUserDataString((dest / "Lead 2.kfp").string()), lead);
    EXPECT_EQ(readFile(dest / "Child" / "Bass.kfp"), "bass");
}

TEST_F(DragFixture, ZipErrorsAreLoggedAndTheArchiveIsStillFinished) {
    // The second file is listed but never written, so adding it to the archive fails.
    std::vector<std::string> files{preset("Lead.kfp"), (src / "gone.kfp").string()};
    auto* folder = add<ListFolder>(root, "Z", files);
    LogCapture log;
    Item item = itemFor(folder, 2);
    EXPECT_EQ(folder->getPromisedPaths(item, QV_Clipboard::kFolderPacked, dest.string()), (dest / "Z.zip").string());
    EXPECT_TRUE(log.contains("ERROR: Could not add file '" + (src / "gone.kfp").string() + "' to archive '" +
                             (dest / "Z.zip").string() + "'"));
    // One missing file costs only its own entry; the rest of the archive is complete and readable.
    EXPECT_EQ(zipNames(dest / "Z.zip"), (std::vector<std::string>{"Z/", "Z/Lead.kfp"}));

    log.clear();
    fs::path missingDir = dest / "missing";
    // The intended path comes back even though no archive could be created, so here the failure
    // shows in the log and not in the result.
    EXPECT_EQ(folder->getPromisedPaths(item, QV_Clipboard::kFolderPacked, missingDir.string()),
              (missingDir / "Z.zip").string());
    EXPECT_TRUE(log.contains("ERROR: could not create zip archive at '" + (missingDir / "Z.zip").string() + "'."));
}

// Adds a directory folder to the tree and a preset outside it. The fixture is built anew for each
// test, so the session starts with an empty clipboard every time.
struct DropFixture : DragFixture {
    fs::path presets = fs::path(tmp.path()) / "presets";
    PresetFolder* local;
    DropFixture() {
        local = add<DirFolder>(root, "Local", presets.string());
        // Each file stands for one rule: a.kfp is a native preset, ._x.kfp must be skipped, b.fxp
        // counts only when any format is accepted, and sub/c.kfp is found only by walking into
        // subdirectories.
        for (const char* file : {"a.kfp", "._x.kfp", "b.fxp", "sub/c.kfp"}) writeFile(presets / file, "p");
        writeFile(fs::path(tmp.path()) / "outside" / "d.kfp", "p");
    }
    void addFile(const fs::path& path, bool tagged) {
        Item item;
        // When the file name does not reveal a type, the item is filed as kFile.
        item.addPath(path, QV_Clipboard::typeFromFileName(path, QV_Clipboard::kPatch).value_or(QV_Clipboard::kFile));
        if (tagged) item.addModuleInfo(list);
        session.getClipboard()->addItem(item);
    }
    // Takes its argument by value, so the vector of the caller keeps its order.
    std::vector<std::string> sorted(std::vector<std::string> paths) {
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    QV_DragDrop::Session session;
};

TEST_F(DropFixture, CollectsOnlyPresetsOfTheTree) {
    // Neither directory item carries product or module tags; what decides is whether the directory
    // lies in the tree of the list. The one outside contributes nothing.
    Item directory;
    directory.addPath(presets, QV_Clipboard::kFolder);
    session.getClipboard()->addItem(directory);
    Item outsideDirectory;
    outsideDirectory.addPath(fs::path(tmp.path()) / "outside", QV_Clipboard::kFolder);
    session.getClipboard()->addItem(outsideDirectory);
    addFile(presets / "a.kfp", true);
    addFile(presets / "a.kfp", false);  // no product or module: not this list's
    addFile(presets / "._x.kfp", true);
    addFile(presets / "b.fxp", true);
    addFile(fs::path(tmp.path()) / "outside" / "d.kfp", true);
    // A promised file has no path yet, so it adds nothing to the result.
    Item promisedFile;
    promisedFile.addPromise(nullptr, QV_Clipboard::kEntryPath, QV_Clipboard::kKFPPreset);
    session.getClipboard()->addItem(promisedFile);

    auto narrow = collectDroppedPresetPaths(&session, list, false);
    // a.kfp is expected twice, once from walking the directory and once from the tagged file item,
    // because duplicates are not removed. If the untagged item were accepted too, it would appear
    // three times.
    EXPECT_EQ(sorted(narrow), sorted({(presets / "a.kfp").string(), (presets / "sub/c.kfp").string(),
                                      (presets / "a.kfp").string()}));
    auto any = collectDroppedPresetPaths(&session, list, true);
    EXPECT_EQ(any.size(), 5u);  // b.fxp as a file and from the walk
    EXPECT_EQ(std::count(any.begin(), any.end(), (presets / "b.fxp").string()), 2);
    for (const auto& path : any) EXPECT_EQ(path.find("._"), std::string::npos) << path;
}

// Collection stops one level below the dragged folder: Two.kfp in Child is taken, Three.kfp in
// Deep is not. One.fxp is taken although only native files are asked for, so the format limit does
// not apply to the presets of a browser folder.
TEST_F(DropFixture, BrowserFolderGivesItsOwnAndDirectChildrensPresets) {
    auto* favourite = add<ListFolder>(root, "Fav", std::vector<std::string>{"/p/One.fxp"});
    auto* child = add<ListFolder>(favourite, "Child", std::vector<std::string>{"/p/Two.kfp"});
    add<ListFolder>(child, "Deep", std::vector<std::string>{"/p/Three.kfp"});
    QV_Clipboard::Clipboard dragged;
    favourite->addToClipboard(&dragged, nullptr, 1);
    session.getClipboard()->addItem(dragged.getItems().front());
    Item noPath;  // a browser folder without its database path
    noPath.addPromise(nullptr, QV_Clipboard::kEntryPath, QV_Clipboard::kFolder);
    noPath.addModuleInfo(list);
    session.getClipboard()->addItem(noPath);

    EXPECT_EQ(collectDroppedPresetPaths(&session, list, false),
              (std::vector<std::string>{"/p/One.fxp", "/p/Two.kfp"}));

    // The dragged folder is tagged for main, so a list with the short name LFO1 takes nothing from
    // the same session.
    ModulePresetList moduleList(&host, "Pindra3", "LFO 1", "LFO1", 2);
    moduleList.setRootFolder(std::make_unique<RootFolder>(&moduleList));
    EXPECT_TRUE(collectDroppedPresetPaths(&session, moduleList, false).empty());
}

// Only kind 0 reacts to anyFormat: without it the list shrinks from seven entries to 9 and 2.
// Kinds 2 and 4 give the same pair either way. Comparing whole vectors also fixes the order.
TEST(DroppedPresetKinds, FollowTheListKind) {
    struct Case {
        int listKind;
        bool anyFormat;
        std::vector<int> kinds;
    } cases[] = {
        {0, true, {9, 10, 11, 12, 14, 15, 2}}, {0, false, {9, 2}}, {2, true, {8, 2}},
        {2, false, {8, 2}},                    {4, true, {16, 2}}, {4, false, {16, 2}},
    };
    for (const auto& c : cases) {
        // A null host is enough here, since working out the accepted kinds involves no dialog.
        ModulePresetList list(nullptr, "Pindra3", "M", "M", c.listKind);
        EXPECT_EQ(acceptedClipboardKinds(list, c.anyFormat), c.kinds) << c.listKind << c.anyFormat;
    }
    // A kind without a defined set must throw; an empty result would look like a list that simply
    // accepts nothing.
    ModulePresetList odd(nullptr, "Pindra3", "M", "M", 3);
    EXPECT_THROW(acceptedClipboardKinds(odd, true), std::runtime_error);

    EXPECT_TRUE(isPresetFile("a.nksfx"));
    // Extensions are compared with regard to case, so .KFP is not recognised although .kfp is.
    EXPECT_FALSE(isPresetFile("a.KFP"));
    EXPECT_TRUE(isNativePresetFile("a.kfp"));
    EXPECT_TRUE(isTuningFile("a.tun"));
}
