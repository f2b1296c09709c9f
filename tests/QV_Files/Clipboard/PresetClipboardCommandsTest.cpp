// Pasting, dropping and moving presets and folders into a folder of a preset list: the plan, the question about
// taken names, the file work with the preset library kept in step, and the reports. Real files in a temporary
// folder, a real preset library; alerts are answered by the view manager's scripted answers.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>

#include "tests/QV_Files/Archives/ArchiveJobFixtures.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/QV_Files/PresetList/PresetFileOperationsFixture.h"
#include "QV_Files/Clipboard/QV_ClipboardCommandExecutors.h"
#include "QV_Files/Clipboard/QV_ClipboardTransfer.h"
#include "QV_Files/Clipboard/QV_DropInfo.h"
#include "QV_Files/Clipboard/QV_PathHelper.h"
#include "QV_Files/Database/QV_PresetListLibrary.h"
#include "support/LogCapture.h"

namespace preset_clipboard_commands_test {

using namespace PresetFileOperationsFixture;
using namespace QV_Clipboard_Detail;
using FileFixtures::readFile;
using FileFixtures::writeFile;
using Rows = preset_database_test::Rows;

namespace {

// A patch list over plain "Local" and "User" folders, without a library.
struct PresetPlanFixture : FileListFixture {
    // A runtime folder for each test keeps the promise folders of a paste apart from those of
    // other tests.
    TempFolder runtime;
    PresetPlanFixture() { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
};

// A patch list whose "Local" folder lies over a real preset library; "Other" is a folder outside the library.
struct PresetPasteFixture : LibraryListFixture {
    TempFolder runtime;
    fs::path otherDir = base / "Other";

    PresetPasteFixture() { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }

    // Files below the temporary folder; then the library scans "Local".
    void open(std::initializer_list<const char*> files, std::initializer_list<const char*> dirs = {}) {
        // Both folders are created even when no file is named in them. The scan sees what is on
        // disk at this point; a file written directly afterwards has no row until the library is
        // told of it.
        fs::create_directories(localDir);
        fs::create_directories(otherDir);
        for (const char* file : files) writeFile(base / file, "x");
        for (const char* dir : dirs) fs::create_directories(base / dir);
        openLibrary();
    }

    // The folder is a library path such as "/Local", not a path on disk, and the name goes without
    // its extension. The lookup answers a pair whose second part tells whether the preset was
    // found; tests that depend on the row check that the id is above 0.
    int64_t id(const std::string& name, const std::string& folder = "/Local") {
        return library->findPresetID(name, ".kfp", folder).first;
    }
    // Presets as the list's own views copy them: path and the three tags.
    QV_Clipboard::Clipboard presets(const std::vector<fs::path>& paths) {
        QV_Clipboard::Clipboard clipboard;
        list.copyToClipboard(paths, &clipboard);
        return clipboard;
    }
    void addFolder(QV_Clipboard::Clipboard& clipboard, const fs::path& folder) {
        // The module info is taken from this list, so the paste treats the folder as one of its
        // own product.
        QV_Clipboard::Item item;
        item.addPath(folder, QV_Clipboard::kFolder);
        item.addModuleInfo(list);
        clipboard.addItem(std::move(item));
    }
    // The order of the names matters, because the results of a paste are compared as ordered
    // lists.
    std::vector<std::string> paths(const fs::path& dir, std::initializer_list<const char*> names) {
        std::vector<std::string> result;
        for (const char* name : names) result.push_back((dir / name).string());
        return result;
    }
};

}  // namespace

TEST_F(PresetPasteFixture, PastingAPresetIntoItsOwnFolderCountsOnAndCarriesTheMark) {
    open({"Local/Pad.kfp"});
    ASSERT_TRUE(library->setFavourite(id("Pad"), 1));
    // The same source is pasted twice. The first round finds "Pad 2" free; the second finds it
    // taken by the first and counts on to "Pad 3".
    for (const char* expected : {"Pad 2.kfp", "Pad 3.kfp"}) {
        auto clipboard = presets({localDir / "Pad.kfp"});
        EXPECT_EQ(list.copyFromClipboard(libraryLocal, &clipboard), paths(localDir, {expected}));
    }
    EXPECT_TRUE(host.alerts.empty()) << "the same path is no conflict";
    EXPECT_EQ(rows(), (Rows{"/Local/Pad", "/Local/Pad 2", "/Local/Pad 3"}));
    EXPECT_EQ(marks(), (Rows{"Pad|1", "Pad 2|1", "Pad 3|1"}));
}

TEST_F(PresetPasteFixture, TheQuestionNamesWhatIsTaken) {
    open({"Local/Pad.kfp", "Local/Lead.kfp", "Other/Pad.kfp", "Other/Lead.kfp", "Other/Free.kfp",
          "Other/Bank/B.kfp"},
         {"Local/Bank"});
    const std::vector<std::string> all{"Skip", "Replace", "Keep Both", "Stop"};
    // "Skip" is offered when something would still be pasted without the taken items. In the last
    // case three of four items are taken, so it appears; in the others all items are taken, and
    // skipping them would be the same as "Stop".
    const std::vector<std::string> noSkip{"Replace", "Keep Both", "Stop"};
    // A single taken item is named in the message. Several are counted, as presets when all are
    // presets and as items when a folder is among them.
    const struct {
        bool move;
        std::vector<fs::path> presets;
        bool withBank;
        const char* title;
        const char* message;
        std::vector<std::string> buttons;
    } cases[] = {
        {false, {otherDir / "Pad.kfp"}, false, "Preset exists error!", "Preset 'Pad.kfp' already exists at '/Local'.",
         noSkip},
        {true, {otherDir / "Pad.kfp"}, false, "Preset exists error!", "Preset 'Pad.kfp' already exists at '/Local'.",
         noSkip},
        {false, {otherDir / "Pad.kfp", otherDir / "Lead.kfp"}, false, "Presets exist error!",
         "2 presets already exist at '/Local'.", noSkip},
        {false, {}, true, "Folder exists error!", "Folder 'Bank' already exists at '/Local'.", noSkip},
        {false, {otherDir / "Pad.kfp", otherDir / "Lead.kfp", otherDir / "Free.kfp"}, true, "Items exist error!",
         "3 items already exist at '/Local'.", all},
    };
    // "Stop", and an alert nobody answered, which is no button and stops as well.
    for (const bool answered : {true, false})
        for (const auto& c : cases) {
            // Alerts and answers are emptied for each run, so an answer left over from the run
            // before cannot press a button in the unanswered half.
            host.alerts.clear();
            host.answers.clear();
            // Answers are button indexes and "Stop" is the last button: index 2 of three, index 3
            // of four.
            if (answered) host.answers = {int(c.buttons.size()) - 1};  // "Stop"
            auto clipboard = presets(c.presets);
            if (c.withBank) addFolder(clipboard, otherDir / "Bank");
            const auto result = c.move ? list.moveFromClipboard(libraryLocal, &clipboard)
                                       : list.copyFromClipboard(libraryLocal, &clipboard);
            EXPECT_TRUE(result.empty()) << c.message << (answered ? "" : " (unanswered)");
            ASSERT_EQ(host.alerts.size(), 1u) << c.message << ": \"Stop\" reports nothing";
            EXPECT_EQ(host.alerts[0].title, c.title);
            EXPECT_EQ(host.alerts[0].text, c.message);
            EXPECT_EQ(host.alerts[0].buttons, c.buttons) << c.message;
            EXPECT_EQ(host.alerts[0].style, 2);
        }
    // Both folders are compared after all runs together, so a copy, move or rename in any one of
    // them would show here, including the run that moves.
    EXPECT_EQ(namesInFolder(localDir), (std::vector<std::string>{"Bank", "Lead.kfp", "Pad.kfp"}));
    EXPECT_EQ(namesInFolder(otherDir), (std::vector<std::string>{"Bank", "Free.kfp", "Lead.kfp", "Pad.kfp"}));
}

TEST_F(PresetPasteFixture, ResolutionsOfATakenPreset) {
    // A skipped preset still appears in the result with the path of the file already there: "Skip"
    // answers "Pad.kfp" although its content stays "old".
    const struct {
        const char* answer;
        std::vector<std::string> result;  // below Local
        std::vector<std::string> names;   // of Local afterwards
        const char* plainContent;         // of Local/Pad.kfp
    } cases[] = {
        {"Replace", {"Pad.kfp", "Free.kfp"}, {"Free.kfp", "Pad.kfp"}, "new"},
        {"Keep Both", {"Pad 2.kfp", "Free.kfp"}, {"Free.kfp", "Pad 2.kfp", "Pad.kfp"}, "old"},
        {"Skip", {"Pad.kfp", "Free.kfp"}, {"Free.kfp", "Pad.kfp"}, "old"},
    };
    open({"Other/Pad.kfp", "Other/Free.kfp"});
    // The source gets its own content, so that reading Local/Pad.kfp tells which of the two files
    // is there.
    writeFile(otherDir / "Pad.kfp", "new");
    for (const auto& c : cases) {
        // Files are removed here without going through the library, so the rows have to be deleted
        // as well. The old file is then written and added again, which gives every case the same
        // start: one old preset with one row.
        fs::remove_all(localDir);
        world.run("DELETE FROM main.presets;");
        writeFile(localDir / "Pad.kfp", "old");
        library->addPreset((localDir / "Pad.kfp").string(), 0, false);
        const int64_t oldRow = id("Pad");
        ASSERT_GT(oldRow, 0);
        host.alerts.clear();
        // One of two items is taken, so the question has all four buttons: "Skip" is 0, "Replace"
        // 1 and "Keep Both" 2.
        host.answers = {c.answer == std::string("Replace") ? 1 : c.answer == std::string("Keep Both") ? 2 : 0};
        auto clipboard = presets({otherDir / "Pad.kfp", otherDir / "Free.kfp"});
        std::vector<std::string> expected;
        for (const auto& name : c.result) expected.push_back((localDir / name).string());
        EXPECT_EQ(list.copyFromClipboard(libraryLocal, &clipboard), expected) << c.answer;
        EXPECT_EQ(namesInFolder(localDir), c.names) << c.answer;
        EXPECT_EQ(readFile(localDir / "Pad.kfp"), c.plainContent) << c.answer;
        EXPECT_EQ(host.alerts.size(), 1u) << c.answer;
        const bool replaced = c.answer == std::string("Replace");
        // Replacing puts the old file into the trash instead of overwriting it; the other two
        // answers must leave the trash without it.
        EXPECT_EQ(fs::exists(trashFiles / "Pad.kfp"), replaced) << c.answer;
        // One row is right for every answer: "Replace" must not leave the old row beside the new
        // one, and the copy made by "Keep Both" is stored under the name "Pad 2".
        EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.presets WHERE name='Pad' AND path='/Local';"), Rows{"1"})
            << c.answer << ": the old row went with its file";
        EXPECT_TRUE(library->findPresetIDByPath((localDir / "Free.kfp").string()).second) << c.answer;
        // The trash is emptied so that a file from this case cannot satisfy or spoil the check of
        // the next one.
        fs::remove_all(trashFiles.parent_path());
    }
}

TEST_F(PresetPasteFixture, ItemsOfAnotherProductAreLeftOutAndReported) {
    open({"Other/Foreign.kfp", "Other/Pad.kfp"});
    // The file itself is an ordinary preset. The product tags alone make the paste refuse it.
    const auto foreign = [&] {
        QV_Clipboard::Item item;
        item.addPath(otherDir / "Foreign.kfp", QV_Clipboard::kKFPPreset);
        item.addString("Elsewhere", QV_Clipboard::kProduct);
        item.addString("Elsewhere", QV_Clipboard::kSubProduct);
        item.addString("main", QV_Clipboard::kShortModuleType);
        return item;
    };
    const struct {
        bool withCompatible;
        std::vector<std::string> result;
        const char* title;
    } cases[] = {{true, paths(localDir, {"Pad.kfp"}), "Can not Copy all Files!"}, {false, {}, "Can not Copy!"}};
    // The title depends on what is left: with a compatible preset beside the foreign one the rest
    // is pasted and "not all" is reported, without one nothing can be copied.
    for (const auto& c : cases) {
        host.alerts.clear();
        QV_Clipboard::Clipboard clipboard;
        clipboard.addItem(foreign());
        // The foreign item was added first, so it stays at index 0, where its error is looked up
        // below.
        if (c.withCompatible) list.copyToClipboard({otherDir / "Pad.kfp"}, &clipboard);
        EXPECT_EQ(list.copyFromClipboard(libraryLocal, &clipboard), c.result);
        EXPECT_EQ(alertTexts(), std::vector<std::string>{std::string(c.title) + " | Contains incompatible product files."});
        // The paste writes the reason into the refused item itself, so the caller's clipboard is
        // changed by it.
        EXPECT_EQ(clipboard.getItems()[0].getUserDataAs<QV_Clipboard::Error>(QV_Clipboard::kUD_ClipboardError),
                  QV_Clipboard::kIncompatibleProduct);
    }
    EXPECT_FALSE(fs::exists(localDir / "Foreign.kfp"));
}

TEST_F(PresetPasteFixture, PackedFoldersAndTreeFoldersAreCopiedByTheirContent) {
    open({"Local/Pad.kfp", "Local/Lead.kfp"}, {"Local/Dest"});
    ArchiveJobFixtures::writeZip(otherDir / "Set.zip", {{"A.kfp", "x"}, {"Sub/B.kfp", "x"}});
    // The tree owns the new folder; dest only points into it and is valid as long as the folder
    // stays there.
    auto* dest = static_cast<PresetFileFolder*>(
        root->addChild(std::make_unique<PresetFSFolder>("Dest", (localDir / "Dest").string())));

    QV_Clipboard::Clipboard clipboard;
    QV_Clipboard::Item packed;
    packed.addPath(otherDir / "Set.zip", QV_Clipboard::kFolderPacked);
    packed.addModuleInfo(list);
    clipboard.addItem(std::move(packed));
    QV_Clipboard::Item node;
    // This entry offers a folder without a path on disk. What is to be copied is named by the
    // library path added next, so the content has to be found through the library.
    node.addPromise(nullptr, QV_Clipboard::kEntryPath, QV_Clipboard::kFolder);
    node.addString("/Local", QV_Clipboard::kFolderDBPath);
    node.addModuleInfo(list);
    clipboard.addItem(std::move(node));

    EXPECT_EQ(list.copyFromClipboard(dest, &clipboard), paths(localDir / "Dest", {"Local", "A.kfp", "Sub"}))
        << "the tree folder first, then the archive's top-level entries";
    EXPECT_TRUE(host.alerts.empty());
    // The destination lies inside the folder being copied, yet the copy holds just the two presets
    // and no "Dest" within itself.
    EXPECT_EQ(namesInFolder(localDir / "Dest" / "Local"), (std::vector<std::string>{"Lead.kfp", "Pad.kfp"}));
    EXPECT_TRUE(fs::exists(localDir / "Dest" / "Sub" / "B.kfp"));
    EXPECT_TRUE(namesInFolder(*QV_Clipboard::promiseRoot()).empty()) << "the unpacked archive is gone";
    // Presets inside a copied folder need their own rows too, not just their files.
    EXPECT_TRUE(library->findPresetIDByPath((localDir / "Dest" / "Local" / "Pad.kfp").string()).second);
}

TEST_F(PresetPasteFixture, MovingKeepsTheLibraryInStep) {
    // "Bank" is known to the library, "New" comes from outside it. Together they cover a row that
    // has to change its path and a row that has to be created.
    open({"Local/Bank/Known.kfp", "Local/Pad.kfp", "Other/New/Unknown.kfp"}, {"Local/Dest"});
    auto* dest = static_cast<PresetFileFolder*>(
        root->addChild(std::make_unique<PresetFSFolder>("Dest", (localDir / "Dest").string())));
    // The id is kept from before the move. Marks are tied to the preset's id, so a row deleted and
    // inserted again would lose them even if its path were right.
    const int64_t known = id("Known", "/Local/Bank");
    ASSERT_GT(known, 0);

    QV_Clipboard::Clipboard clipboard;
    addFolder(clipboard, localDir / "Bank");
    addFolder(clipboard, otherDir / "New");
    EXPECT_EQ(list.moveFromClipboard(dest, &clipboard), paths(localDir / "Dest", {"Bank", "New"}));
    EXPECT_TRUE(host.alerts.empty());
    // "Known" appears under its new path and no longer under "/Local/Bank", while "Unknown" gets a
    // row because it has now arrived below "Local".
    EXPECT_EQ(rows(), (Rows{"/Local/Pad", "/Local/Dest/Bank/Known", "/Local/Dest/New/Unknown"}));
    EXPECT_EQ(id("Known", "/Local/Dest/Bank"), known) << "the row moved with its file";

    // A promise cannot be moved: logged, nothing else.
    QV_Clipboard::Clipboard promised;
    QV_Clipboard::Item item;
    item.addPromise(nullptr, QV_Clipboard::kEntryPath, QV_Clipboard::kKFPPreset);
    promised.addItem(std::move(item));
    // The capture has to exist before the call whose message it is to catch.
    LogCapture log;
    EXPECT_TRUE(list.moveFromClipboard(dest, &promised).empty());
    EXPECT_TRUE(log.contains("ERROR[ModulePresetList::moveFromClipboard]: Can not move promised files."));
    EXPECT_TRUE(host.alerts.empty());

    // A preset moved onto its own place stays where it is.
    auto own = presets({localDir / "Pad.kfp"});
    // The unchanged path is answered as a success. Moving differs from copying here, where the
    // same source would become "Pad 2".
    EXPECT_EQ(list.moveFromClipboard(libraryLocal, &own), paths(localDir, {"Pad.kfp"}));
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(namesInFolder(localDir), (std::vector<std::string>{"Dest", "Pad.kfp"}));
}

TEST_F(PresetPasteFixture, AMoveTargetTakenAfterPlanningGetsAFreeNameUnlessSkipped) {
    open({"Other/Pad.kfp", "Other/Free.kfp"});
    const struct {
        Resolution resolution;
        const char* padTarget;  // where Other/Pad.kfp ends up; null: left where it was
    } cases[] = {{kResolveAsIs, "Pad 2.kfp"}, {kResolveKeepBoth, "Pad 2.kfp"}, {kResolveSkip, nullptr}};
    for (const auto& c : cases) {
        // Each case starts from an empty "Local" and fresh sources, since the case before may have
        // moved the sources away.
        fs::remove_all(localDir);
        fs::create_directories(localDir);
        writeFile(otherDir / "Pad.kfp", "x");
        writeFile(otherDir / "Free.kfp", "x");
        CommandList plan{{}, &list};
        addPathCommands(plan, {otherDir / "Pad.kfp", otherDir / "Free.kfp"}, localDir);
        // The state is fixed while planning. The file written next makes it out of date, so the
        // move has to look at the disk again instead of relying on kTargetFree.
        ASSERT_EQ(plan.items[0].state, kTargetFree);
        writeFile(localDir / "Pad.kfp", "arrived meanwhile");
        moveCommands(plan, c.resolution);
        // A skipped item counts as done, not as failed, although its file has not moved.
        EXPECT_TRUE(plan.items[0].ok && plan.items[1].ok);
        EXPECT_EQ(fs::exists(otherDir / "Pad.kfp"), c.padTarget == nullptr);
        if (c.padTarget) {
            EXPECT_EQ(plan.items[0].finalTarget, localDir / c.padTarget);
        }
        // The file that arrived in between is kept under every resolution tested here.
        EXPECT_EQ(readFile(localDir / "Pad.kfp"), "arrived meanwhile");
        EXPECT_TRUE(fs::exists(localDir / "Free.kfp"));
    }
}

TEST_F(PresetPlanFixture, FailedCopiesAreReportedByNameOrCount) {
    makeTree({});
    const struct {
        // The presets are tagged but never written, so planning goes through and the copy itself
        // fails.
        std::vector<const char*> missing;  // tagged presets of the destination whose files are gone
        // The message gives the planned target's name. The source path lies in the destination
        // folder, so it counts as the same path and the copy was to be called "Pad 2".
        const char* message;
    } cases[] = {{{"Pad.kfp"}, "'Pad 2' could not be copied."}, {{"Pad.kfp", "Lead.kfp"}, "2 items could not be copied."}};
    for (const auto& c : cases) {
        host.alerts.clear();
        std::vector<fs::path> paths;
        for (const char* name : c.missing) paths.push_back(localDir / name);
        QV_Clipboard::Clipboard clipboard;
        list.copyToClipboard(paths, &clipboard);
        EXPECT_TRUE(list.copyFromClipboard(local, &clipboard).empty());
        ASSERT_EQ(host.alerts.size(), 1u) << c.message;
        EXPECT_EQ(host.alerts[0].title, "Can not Copy!");
        EXPECT_EQ(host.alerts[0].text, c.message);
        EXPECT_EQ(host.alerts[0].style, 4);
    }
}

// The plan: states of the targets, with the same file under two spellings and sources that name nothing.
TEST_F(PresetPlanFixture, PlannedStatesAndTargets) {
    makeTree({"Local/Pad.kfp", "Other/Pad.kfp", "Other/Bank/B.kfp"}, {"Local/Bank", "Local/Sub"});
    // The link gives a third spelling of Local/Pad.kfp, next to the plain path and the one with a
    // dot in it. All three must be recognised as the same file.
    fs::create_directory_symlink(localDir, base / "LinkToLocal");
    // Planning judges names and targets: a source that does not exist still gets a free target and
    // stays ok. A folder going into itself is marked as failed at once, although its target
    // "Local/Local" is free. The slash at the end of "Bank/" must not become part of the target's
    // name.
    const struct {
        fs::path source;
        uint32_t state;
        uint32_t kind;
        const char* target;  // below Local
        bool ok;
    } cases[] = {
        {localDir / "Pad.kfp", kSamePath, kPresetFile, "Pad.kfp", true},
        {localDir / "." / "Pad.kfp", kSamePath, kPresetFile, "Pad.kfp", true},
        {base / "LinkToLocal" / "Pad.kfp", kSamePath, kPresetFile, "Pad.kfp", true},
        {base / "Other" / "Pad.kfp", kTargetExists, kPresetFile, "Pad.kfp", true},
        {base / "Other" / "Bank/", kTargetExists, kFileFolder, "Bank", true},
        {base / "Other" / "Missing.kfp", kTargetFree, kPresetFile, "Missing.kfp", true},
        {localDir, kTargetFree, kFileFolder, "Local", false},  // into itself
    };
    for (const auto& c : cases) {
        CommandList plan{{}, &list};
        addPathCommands(plan, {c.source}, localDir);
        ASSERT_EQ(plan.items.size(), 1u) << c.source;
        const CommandItem& item = plan.items[0];
        EXPECT_EQ(item.state, c.state) << c.source;
        EXPECT_EQ(item.kind, c.kind) << c.source;
        EXPECT_EQ(item.target, localDir / c.target) << c.source;
        // Until the plan is carried out, the final target is the planned one; a free name is
        // looked for later.
        EXPECT_EQ(item.finalTarget, item.target) << c.source;
        EXPECT_EQ(item.ok, c.ok) << c.source;
        EXPECT_EQ(item.folderNode(), nullptr) << "another kind's subject is no error";
    }
    CommandList refused{{}, &list};
    LogCapture log;
    // The root has no name and ".." remains ".." after normalising, so both are logged and left
    // out. The middle path normalises to the folder above base, which does have a name.
    addPathCommands(refused, {"/", base / "..", ".."}, localDir);
    EXPECT_EQ(refused.items.size(), 1u) << "only the normalised parent of base names something";
    EXPECT_EQ(log.count("names no file or folder"), 2u);
}

TEST_F(PresetPlanFixture, FreeNames) {
    makeTree({"Local/Pad.kfp", "Local/Pad 2.kfp", "Local/Pad 007.kfp", "Local/Long Name.kfp"},
             {"Local/Bank", "Local/Favourites"});
    // Counting starts from a number already in the name and keeps its width, so "Pad 007" becomes
    // "Pad 008". "Pad" and "Pad 2" both end at "Pad 3" because 2 is taken. A folder from disk
    // starts at 2, a folder of the tree at 1.
    const struct {
        CommandItem item;
        unsigned long limit;
        const char* expected;  // null: checked below
    } cases[] = {
        {CommandItem(localDir / "Pad.kfp", localDir / "Pad.kfp", kSamePath, 0, false, 0), 64, "Pad 3.kfp"},
        {CommandItem(localDir / "Pad 2.kfp", localDir / "Pad 2.kfp", kSamePath, 0, false, 0), 64, "Pad 3.kfp"},
        {CommandItem(localDir / "Pad 007.kfp", localDir / "Pad 007.kfp", kSamePath, 0, false, 0), 64, "Pad 008.kfp"},
        {CommandItem(base / "Bank", localDir / "Bank", kTargetExists, false), 12, "Bank 2"},
        {CommandItem(local, localDir / "Favourites", kTargetExists), 64, "Favourites 1"},
        {CommandItem(localDir / "Long Name.kfp", localDir / "Long Name.kfp", kSamePath, 0, false, 0), 12, nullptr},
    };
    // The case is copied because uniqueTarget changes the item and the table is const.
    for (auto c : cases) {
        // An earlier result is planted to show that the free name is worked out from the target
        // and not from the last final target.
        c.item.finalTarget = localDir / "earlier";
        c.item.uniqueTarget(c.limit);
        if (c.expected) {
            EXPECT_EQ(c.item.finalTarget, localDir / c.expected);
        } else {
            const std::string name = c.item.finalTarget.filename().string();
            // "Long Name 2.kfp" would have 15 characters. Under a limit of 12 at most 11 are
            // accepted, so the front is cut while number and extension stay whole.
            EXPECT_LE(name.size(), 11u) << name;
            EXPECT_EQ(name.substr(name.size() - 5), "2.kfp") << name;
        }
    }
    // With number 1 taken as well, the count has to go on to 2.
    fs::create_directory(localDir / "Favourites 1");
    CommandItem node(local, localDir / "Favourites", kTargetExists);
    node.uniqueTarget(64);
    EXPECT_EQ(node.finalTarget, localDir / "Favourites 2");

    // A tree folder's name becomes one plain file name.
    CommandList plan{{}, &list};
    // The leading dots go and each slash becomes an underscore, so "../Bad/Name" ends as
    // "_Bad_Name" directly in "Local" and cannot lead out of it.
    PresetFSFolder odd("../Bad/Name", (base / "x").string());
    addFolderNodeCommand(plan, &odd, localDir);
    EXPECT_EQ(plan.items[0].target, localDir / "_Bad_Name");
    EXPECT_EQ(plan.items[0].state, kTargetFree);
}

TEST_F(PresetPlanFixture, ExpandingFolders) {
    makeTree({"Other/Top.kfp", "Other/Sub/Inner.kfp"}, {"Empty/A/B", "Empty/C"});
    // The link points back to the folder that contains it, so following it would never come to an
    // end.
    fs::create_directory_symlink(base / "Other", base / "Other" / "Sub" / "Loop");
    std::vector<ExpandedCommand> out;
    EXPECT_TRUE(expandFolder(out, base / "Empty", base / "EmptyCopy", nullptr));
    // Folders are created during the expansion itself and only files are listed for copying. A
    // tree without files therefore gives an empty list but still leaves its folders at the target.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(fs::is_directory(base / "EmptyCopy" / "A" / "B"));
    EXPECT_TRUE(fs::is_directory(base / "EmptyCopy" / "C"));

    LogCapture log;
    EXPECT_TRUE(expandFolder(out, base / "Other", base / "OtherCopy", nullptr));
    // The two entries are "Top.kfp" and "Inner.kfp"; the folder "Sub" gets no entry of its own.
    ASSERT_EQ(out.size(), 2u) << "the link back up is passed over";
    EXPECT_TRUE(log.contains("Not copying the link to a folder"));
    for (const ExpandedCommand& entry : out) {
        EXPECT_EQ(entry.origin, nullptr);
        EXPECT_EQ(entry.item.nested, 1u);
        EXPECT_EQ(entry.item.state, kTargetFree);
    }
    // A source folder that does not exist is answered with false, unlike an empty one, which
    // succeeds with nothing to copy.
    EXPECT_FALSE(expandFolder(out, base / "Missing", base / "MissingCopy", nullptr));
}

TEST_F(PresetPlanFixture, WithoutALibraryFoldersAreCopiedWholeAndTreeFoldersFail) {
    makeTree({"Other/Bank/B.kfp", "Other/Bank/Deep/C.kfp", "Local/Bank/Old.kfp"});
    // A library that is busy counts as none for the plan.
    auto busy = std::make_shared<PresetListFixtures::FakeDatabase>();
    busy->state = 4;
    list.setDatabase(busy);
    CommandList plan{{}, &list};
    addPathCommands(plan, {base / "Other" / "Bank", base / "Other" / "Bank" / "B.kfp"}, localDir);
    ASSERT_EQ(plan.items.size(), 2u);
    // The subjects record at planning time whether the library knows them, so the busy library is
    // set before the commands are added and taken away after the check.
    EXPECT_FALSE(plan.items[0].folderSubject()->inDatabase);
    EXPECT_FALSE(plan.items[1].presetSubject()->known);
    list.setDatabase(nullptr);

    // The tree folder becomes the third item of the same plan, which shows that its failure does
    // not stop the two before it.
    addFolderNodeCommand(plan, local, localDir);
    copyCommands(plan, kResolveAsIs);
    EXPECT_TRUE(plan.items[0].ok);
    // "Local" already has a "Bank" with other content, so the copy as a whole moves on to the next
    // free name.
    EXPECT_EQ(plan.items[0].finalTarget, localDir / "Bank 2") << "a folder is never merged";
    EXPECT_TRUE(fs::exists(localDir / "Bank 2" / "Deep" / "C.kfp"));
    EXPECT_TRUE(plan.items[1].ok);
    EXPECT_FALSE(plan.items[2].ok) << "a tree folder has no source without a library";

    // Replacing the folder that holds the source would trash the source: it gets a free name instead.
    fs::create_directories(localDir / "Bank" / "Bank");
    writeFile(localDir / "Bank" / "Bank" / "Inner.kfp", "x");
    CommandList inner{{}, &list};
    // The source Local/Bank/Bank has Local/Bank as its target, which is the very folder it lies
    // in.
    addPathCommands(inner, {localDir / "Bank" / "Bank"}, localDir);
    ASSERT_EQ(inner.items[0].state, kTargetExists);
    copyCommands(inner, kResolveReplace);
    EXPECT_TRUE(inner.items[0].ok);
    // "Bank 2" was made by the first plan above, so the next free name is "Bank 3".
    EXPECT_EQ(inner.items[0].finalTarget, localDir / "Bank 3");
    EXPECT_TRUE(fs::exists(localDir / "Bank" / "Bank" / "Inner.kfp"));
    EXPECT_TRUE(fs::exists(localDir / "Bank 3" / "Inner.kfp"));
}

TEST_F(PresetPlanFixture, DropAnalysis) {
    makeTree({"Local/Pad.kfp", "Other/A.kfp", "Other/B.kfp"});
    ArchiveJobFixtures::writeZip(base / "Other" / "Set.zip", {{"A.kfp", "x"}});
    enum Entry { Here, A, B, Packed, Self, Foreign };
    // The expected fields are operations, item count, already in the folder, on the same volume,
    // packed folders and target folders. Two plain files give operations 6 and a packed folder
    // alone gives 1; mixed with one plain file it gives 5. A single foreign item sets everything
    // to 0, even the count of the compatible file beside it.
    const struct {
        std::vector<Entry> entries;
        QV_Clipboard_Detail::DropInfo info;
    } cases[] = {
        {{Here}, {4, 1, 1, 0, 0, 0}},
        {{A, B}, {6, 2, 0, 2, 0, 0}},
        {{Packed}, {1, 1, 0, 0, 1, 0}},
        {{Packed, A}, {5, 2, 0, 1, 1, 0}},
        {{Self}, {4, 1, 0, 0, 0, 1}},
        {{Foreign, A}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        QV_Clipboard::Clipboard clipboard;
        for (Entry e : c.entries) {
            QV_Clipboard::Item item;
            switch (e) {
                case Here: item.addPath(localDir / "Pad.kfp", QV_Clipboard::kKFPPreset); break;
                case A: item.addPath(base / "Other" / "A.kfp", QV_Clipboard::kKFPPreset); break;
                case B: item.addPath(base / "Other" / "B.kfp", QV_Clipboard::kKFPPreset); break;
                case Packed: item.addPath(base / "Other" / "Set.zip", QV_Clipboard::kFolderPacked); break;
                case Self: item.addPath(localDir, QV_Clipboard::kFolder); break;
                case Foreign:
                    // This is the same file as entry A, so the added tags alone decide that it is
                    // foreign.
                    item.addPath(base / "Other" / "A.kfp", QV_Clipboard::kKFPPreset);
                    item.addString("Elsewhere", QV_Clipboard::kSubProduct);
                    item.addString("main", QV_Clipboard::kShortModuleType);
                    break;
            }
            clipboard.addItem(std::move(item));
        }
        const QV_Clipboard_Detail::DropInfo info = list.analyseClipboard(local, &clipboard);
        // Laying the fields out as a vector lets one comparison cover them all and prints every
        // value when it fails.
        const auto fields = [](const QV_Clipboard_Detail::DropInfo& i) {
            return std::vector<int64_t>{i.operations, i.itemCount, i.alreadyInFolder, i.onSameVolume, i.packedFolders,
                                        i.targetFolders};
        };
        EXPECT_EQ(fields(info), fields(c.info)) << c.entries.size() << " items, first " << int(c.entries[0]);
    }

    QV_Clipboard::Clipboard copied;
    list.copyToClipboard({localDir / "Pad.kfp"}, &copied);
    ASSERT_EQ(copied.getItems().size(), 1u);
    std::vector<QV_Clipboard::Type> types;
    for (const auto& entry : copied.getItems()[0].getEntries()) types.push_back(entry.type);
    // The order matters as well: the path comes first, then the tags that name where the preset
    // came from.
    EXPECT_EQ(types, (std::vector<QV_Clipboard::Type>{QV_Clipboard::kKFPPreset, QV_Clipboard::kProduct,
                                                      QV_Clipboard::kSubProduct, QV_Clipboard::kShortModuleType}));
}

// A paste of many presets is one change of the library: every copy gets its row and its source's mark, as one by
// one. A row that fails alone fails as before (its file stays, the rest is kept); a failure that ends the whole
// transaction keeps none of the paste's rows and reports none of its presets, nor the folder they came in, as pasted.
TEST_F(PresetPasteFixture, APasteOfManyPresetsKeepsEveryRowAndMarkOrNoneOnFailure) {
    constexpr int kPresets = 24;
    fs::create_directories(localDir / "Src");
    std::vector<fs::path> sources;
    for (int i = 0; i < kPresets; ++i) {
        // Starting at 100 gives every name three digits, so sorting by name, as the queries below
        // do, is also sorting by number.
        sources.push_back(localDir / "Src" / ("P" + std::to_string(100 + i) + ".kfp"));
        writeFile(sources.back(), "x");
    }
    open({});
    // Every third preset is marked, with 0 and 1 in turn: P100 gets 0, P103 gets 1, P106 gets 0.
    // P107, whose row is made to fail later, has no mark.
    for (int i = 0; i < kPresets; i += 3) ASSERT_TRUE(library->setFavourite(id("P" + std::to_string(100 + i), "/Local/Src"), i % 2));
    // The rows come back as name and tag joined by a bar, such as "P103|1", in the order of the
    // names.
    const auto marksIn = [&](const char* folder) {
        return world.query(std::string("SELECT p.name, m.tagID FROM main.tagMap m JOIN main.presets p USING(presetID) "
                                       "WHERE p.path='") + folder + "' ORDER BY p.name;");
    };
    const auto namesOfRows = [&](const char* folder) {
        return world.query(std::string("SELECT name FROM main.presets WHERE path='") + folder + "' ORDER BY name;");
    };
    const Rows sourceNames = namesOfRows("/Local/Src");
    // The expected lists are derived from this query, so it has to be complete first. Erasing P107
    // below also relies on the name being found.
    ASSERT_EQ(sourceNames.size(), size_t(kPresets));
    Rows allButOne = sourceNames;
    allButOne.erase(std::find(allButOne.begin(), allButOne.end(), "P107"));

    // ABORT undoes just the failing statement and leaves the transaction open, so the other rows
    // can still be kept.
    const char* const oneRowFails =
        "CREATE TRIGGER fail BEFORE INSERT ON presets WHEN NEW.name='P107' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    // ROLLBACK ends the whole transaction, so the rows inserted before P107 are lost with it.
    const char* const allRolledBack = "CREATE TRIGGER fail BEFORE INSERT ON presets WHEN NEW.name='P107' BEGIN SELECT "
                                      "RAISE(ROLLBACK, 'database or disk is full'); END;";
    const struct {
        const char* dest;
        bool folder;          // the presets' folder pasted as one item
        const char* trigger;  // on inserting P107; null for none
        // A single refused row costs one row but leaves every preset reported as pasted. A
        // rollback costs all rows, and nothing is reported although the files are there.
        Rows rows;
        bool reported;  // whether the paste names every preset (or the folder) as pasted
        const char* logged;
    } cases[] = {
        {"Plain", false, nullptr, sourceNames, true, nullptr},
        {"OneRowFails", false, oneRowFails, allButOne, true, nullptr},
        {"AllRolledBack", false, allRolledBack, {}, false, "could not store a batch of preset rows"},
        {"Folder", true, nullptr, sourceNames, true, nullptr},
        {"FolderRolledBack", true, allRolledBack, {}, false, "could not store a batch of preset rows"},
    };
    for (const auto& c : cases) {
        // The destination must exist both on disk and in the tree. A folder of its own for each
        // case keeps the free names and the row counts independent of the cases before.
        fs::create_directories(localDir / c.dest);
        auto* dest = libraryLocal->addChild(std::make_unique<PresetDBFolder>(c.dest, (localDir / c.dest).string()));
        // The source rows are already stored, so the trigger meets just the row that the paste
        // inserts for P107.
        if (c.trigger) world.run(c.trigger);
        LogCapture log;
        auto clipboard = presets(c.folder ? std::vector<fs::path>{} : sources);
        if (c.folder) addFolder(clipboard, localDir / "Src");
        const auto result = list.copyFromClipboard(dest, &clipboard);
        // The trigger goes right after the paste. The next case creates one under the same name,
        // and the write check at the end needs a library without it.
        if (c.trigger) world.run("DROP TRIGGER fail;");
        // A folder pasted as one item keeps its name, so its presets land one level deeper, in
        // "/Src" below the destination.
        const std::string dbPath = std::string("/Local/") + c.dest + (c.folder ? "/Src" : "");
        // A pasted folder is answered as one path, loose presets as one path each.
        EXPECT_EQ(result.size(), c.reported ? (c.folder ? 1u : size_t(kPresets)) : 0u) << c.dest;
        EXPECT_EQ(namesInFolder(localDir / c.dest / (c.folder ? "Src" : "")).size(), size_t(kPresets))
            << c.dest << ": the files were copied";
        EXPECT_EQ(namesOfRows(dbPath.c_str()), c.rows) << c.dest;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.dest;
        }
        // The source's marks are filtered down to the presets whose rows were kept; the part
        // before the bar is the name. After a rollback the list is empty, so a mark without its
        // row would be noticed.
        Rows expectedMarks;
        for (const std::string& mark : marksIn("/Local/Src"))
            if (std::find(c.rows.begin(), c.rows.end(), mark.substr(0, mark.find('|'))) != c.rows.end())
                expectedMarks.push_back(mark);
        EXPECT_EQ(marksIn(dbPath.c_str()), expectedMarks) << c.dest;
        // The library takes writes again, one by one as a batch.
        EXPECT_TRUE(library->setFavourite(id("P101", "/Local/Src"), 0)) << c.dest;
        // P101 had no mark before this check, so the mark just set is taken off again and does not
        // reach the next case.
        EXPECT_TRUE(library->setFavourite(id("P101", "/Local/Src"), -1)) << c.dest;
    }
}

}  // namespace preset_clipboard_commands_test
