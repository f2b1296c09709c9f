/*
 * Exercises the folder nodes of a preset list, both those that read a directory and those that
 * query a library, against real temporary directories. Tests that need a list build one through
 * the fixture, hang a folder under its root and then check what that folder lists, permits, copies
 * or packs. The kind given to the list decides which files count as presets, so one directory
 * gives different results under different lists. Questions to the user go through the shared host:
 * answers are queued in it beforehand and alerts are read back from it.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <boost/filesystem.hpp>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFileFolders.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
using namespace FileFixtures;
using namespace PresetListFixtures;

namespace {

// Keeps the order in which the folder holds its children, so comparing with a literal vector
// checks the sorting as well as the names.
std::vector<std::string> childNames(const PresetFolder* folder) {
    std::vector<std::string> names;
    for (const auto& child : folder->getChildren()) names.push_back(child->getName());
    return names;
}

// Members are built in the order declared, so tmp must stay above base, which reads its path.
// Lists get a pointer to host but are locals of the test bodies, so they are destroyed before it.
struct FolderFixture : ::testing::Test {
    TempFolder tmp;
    fs::path base = fs::path(tmp.path());
    ListViewMan host;

    std::unique_ptr<ModulePresetList> makeList(int kind, const char* name = "Presets", const char* shortName = "main") {
        auto list = std::make_unique<ModulePresetList>(&host, "Pindra3", name, shortName, kind);
        // The root is made here because tests call getRootFolder()->addChild() right after this
        // returns.
        list->createRootFolder();
        return list;
    }
};

}  // namespace

// The path ends up inside an SQL string literal, so each single quote in it has to be doubled. In
// the last case the two quotes of /User/'' become four, and the closing quote of the literal makes
// five in a row.
TEST(PresetDBFolder, ConditionQuotesThePath) {
    const struct {
        const char* path;
        const char* condition;
    } cases[] = {{"/Local/Pads", "p.path = '/Local/Pads'"},
                 {"/Local/Bob's", "p.path = '/Local/Bob''s'"},
                 {"/User/''", "p.path = '/User/'''''"}};
    for (const auto& c : cases) {
        PresetDBFolder folder("x", "/tmp/x");
        folder.setDBPath(c.path);
        EXPECT_EQ(folder.getCondition(), c.condition);
    }
    // The explicit length keeps the zero byte and the b behind it; a plain C string would end
    // after /a and the path would look valid.
    EXPECT_THROW(presetPathCondition(std::string("/a\0b", 4)), std::invalid_argument);
    PresetDBFolder folder("x", "/tmp/x");
    LogCapture log;
    // Here the length 11 keeps the text behind the zero byte. The folder answers with the constant
    // condition 0 and does not let the exception out, so a query built from it is still valid SQL.
    folder.setDBPath(std::string("/a\0' OR 1=1", 11));
    EXPECT_EQ(folder.getCondition(), "0") << "a path SQLite cannot hold selects nothing";
}

// What a directory folder permits depends on its depth, its name and whether its directory still
// exists. Local is at level 1, so the nested directories a to e take levels 2 to 6.
TEST_F(FolderFixture, DirectoryOperationLimits) {
    auto list = makeList(2, "LFO 1", "LFO1");
    fs::path dir = base / "Local";
    for (const char* d : {"a/b/c/d/e", "MIDI Programs"}) fs::create_directories(dir / d);
    auto* local = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Local", dir.string(), false));
    auto* level6 = local->find("e", true);
    ASSERT_NE(level6, nullptr);
    ASSERT_EQ(level6->getLevel(), 6);
    auto* level5 = local->find("d", true);
    auto* midi = local->find("MIDI Programs", true);
    // Level 6 is where nesting ends: e may be renamed or trashed but takes no subfolder, while d
    // at level 5 still does. Local itself is fixed but accepts subfolders, and MIDI Programs may
    // be trashed although its name is locked.
    const struct {
        PresetFolder* folder;
        bool rename, subfolder, trash;
    } cases[] = {{local, false, true, false}, {level5, true, true, true}, {level6, true, false, true},
                 {midi, false, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.folder->canRename(), c.rename) << c.folder->getName();
        EXPECT_EQ(c.folder->canCreateSubfolder(), c.subfolder) << c.folder->getName();
        EXPECT_EQ(c.folder->canMoveToTrash(), c.trash) << c.folder->getName();
    }
    // The node for d stays in the tree after its directory is gone. The permissions are worked out
    // against the disk when asked for, so all three turn false.
    fs::remove_all(dir / "a");
    EXPECT_FALSE(level5->canRename());
    EXPECT_FALSE(level5->canCreateSubfolder());
    EXPECT_FALSE(level5->canMoveToTrash());
    EXPECT_EQ(local->getDragOperations(0), 54);
    EXPECT_EQ(local->getTypeName(), "File Folder");
    EXPECT_TRUE(local->canBeDisplayRoot());
}

TEST_F(FolderFixture, ScanSortsAndFiltersByListKind) {
    fs::path dir = base / "Local";
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "A");
    for (const char* file : {"one.kfp", "two.tun", "three.fxp", "four.txt"}) writeFile(dir / file, "x");
    // A directory whose name ends like a preset must appear as a subfolder and stay out of the
    // preset counts.
    fs::create_directories(dir / "dir.kfp");
    // Kind 0 counts one.kfp and three.fxp, kind 2 only one.kfp and kind 4 only two.tun. The
    // subfolders are the same for all three, and four.txt is ignored throughout.
    const struct {
        int kind;
        int count;
    } cases[] = {{0, 2}, {2, 1}, {4, 1}};
    for (const auto& c : cases) {
        auto list = makeList(c.kind, c.kind == 4 ? "Tuning" : "LFO 1", c.kind == 4 ? "Tuning" : "LFO1");
        auto* local = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Local", dir.string(), false));
        EXPECT_EQ(childNames(local), (std::vector<std::string>{"A", "b", "dir.kfp"}));
        EXPECT_EQ(local->countPresets(), c.count) << c.kind;
        EXPECT_EQ(local->getPresetListItems().size(), size_t(c.count)) << c.kind;
        EXPECT_EQ(local->hasPresets(), c.count > 0);
    }
    auto list = makeList(2, "LFO 1", "LFO1");
    auto* local = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Local", dir.string(), false));
    // Written after the folder was added and still listed below: the presets are read when asked
    // for, not when the folder joins the tree.
    writeFile(dir / "Alpha.kfp", "x");
    auto items = local->getPresetListItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].getName(), "Alpha");
    // The item carries the path of its folder inside the list, not the directory on disk.
    EXPECT_EQ(items[0].getDBPath(), "/Local");
    EXPECT_EQ(items[1].getName(), "one");
}

// The link named up leads back to Local and the one named again leads to the folder it sits in, so
// following either would recurse without end. The link named linked points outside the tree and is
// therefore treated as an ordinary subfolder.
TEST_F(FolderFixture, LinksBackUpTheTreeAreNotFollowed) {
    fs::path dir = base / "Local";
    fs::create_directories(dir / "Pads" / "Soft");
    fs::create_symlink(dir, dir / "Pads" / "Soft" / "up");
    fs::create_symlink(dir / "Pads", dir / "Pads" / "again");
    fs::create_directories(base / "elsewhere" / "Shared");
    fs::create_symlink(base / "elsewhere", dir / "linked");
    // Both kinds of folder have to build the same tree from the same directory.
    for (bool fromDisk : {true, false}) {
        auto list = makeList(0);
        PresetFileFolder* local;
        if (fromDisk) {
            local = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Local", dir.string()));
        } else {
            local = list->getRootFolder()->addChild(std::make_unique<PresetDBFolder>("Local", dir.string()));
            // The library folder is scanned explicitly, whereas the directory folder above is
            // expected to have its children as soon as it is added.
            local->scanSubfolders();
        }
        // Having linked before Pads shows that case is ignored in sorting; in byte order the
        // capital P would come first.
        EXPECT_EQ(childNames(local), (std::vector<std::string>{"linked", "Pads"}));
        EXPECT_EQ(childNames(local->find("Pads", true)), std::vector<std::string>{"Soft"});
        EXPECT_TRUE(local->find("Soft", true)->getChildren().empty());
        EXPECT_NE(local->find("Shared", true), nullptr) << "a link elsewhere is followed";
    }
}

// The directory is never created and the list has no database. The scan must log a warning and
// leave the folder without children, and the preset queries must come back empty instead of
// failing.
TEST_F(FolderFixture, UnreadableDirectoryOfTheLibraryKeepsWorking) {
    auto list = makeList(0);
    auto* local = list->getRootFolder()->addChild(std::make_unique<PresetDBFolder>("Local", (base / "gone").string()));
    LogCapture log;
    local->scanSubfolders();
    EXPECT_TRUE(local->getChildren().empty());
    EXPECT_TRUE(log.contains("Warning: Can't access directory: " + (base / "gone").string()));
    EXPECT_TRUE(local->getPresetListItems().empty()) << "no library";
    EXPECT_EQ(local->countPresets(), 0);
}

TEST_F(FolderFixture, LibraryFolderQueriesItsPath) {
    auto list = makeList(0);
    fs::create_directories(base / "Local");
    auto* local = list->getRootFolder()->addChild(std::make_unique<PresetDBFolder>("Local", (base / "Local").string()));
    auto db = std::make_shared<FakeDatabase>();
    // The preset b is added before A, so getting A first below shows that the result does not
    // simply follow the order of insertion.
    db->addPreset(2, base / "Local" / "b.kfp");
    db->addPreset(1, base / "Local" / "A.kfp");
    list->setDatabase(db);
    // Drops what was recorded so far, so that the log holds just the two queries made by the count
    // and the listing below.
    db->queries.clear();
    EXPECT_EQ(local->countPresets(), 2);
    auto items = local->getPresetListItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].getName(), "A");
    ASSERT_EQ(db->queries.size(), 2u);
    for (const auto& sql : db->queries) EXPECT_NE(sql.find("p.path = '/Local'"), std::string::npos) << sql;
    db->state = 4;
    EXPECT_EQ(local->countPresets(), 0) << "a library scanning from elsewhere is not read";
}

// In the table, operation 1 goes with unpacking, 2 with moving and 4 with copying, and allowed is
// a mask of these. A mask of 7 permits all three; 5 leaves out 2, so the same drop turns from a
// move into a copy.
TEST_F(FolderFixture, DropFeedback) {
    auto list = makeList(0);
    fs::path here = base / "Here", there = base / "There";
    auto* target = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Here", here.string()));
    writeFile(here / "in.kfp", "#QV=Pindra3\n");
    writeFile(there / "out.kfp", "#QV=Pindra3\n");
    writeFile(there / "set.zip", "zip");
    fs::create_directories(here);
    enum Entry { In, Out, Zip, Self, Promised };
    // A preset already in the target cannot be moved there, so it is refused unless the modifier
    // asks for a duplicate. Dropping the folder on itself follows the same rule. A promised item
    // has no path to move, so it is copied even though moving is allowed. A lone archive counts 0,
    // but next to a preset it raises the count to 2.
    const struct {
        const char* label;
        std::vector<Entry> entries;
        int flags;
        int allowed;
        const char* text;
        int operation;
        int count;
    } cases[] = {
        {"archives only", {Zip}, 0, 7, "Unpack Into {folder}", 1, 0},
        {"all here", {In}, 0, 7, "Not Allowed", 0, 0},
        {"all here, modifier", {In}, 4, 7, "Duplicate", 4, 1},
        {"elsewhere", {Out}, 0, 7, "Move To {folder}", 2, 1},
        {"elsewhere, move refused", {Out}, 0, 5, "Copy To {folder}", 4, 1},
        {"elsewhere, modifier", {Out}, 4, 7, "Copy To {folder}", 4, 1},
        {"with archive, modifier", {Out, Zip}, 4, 7, "Copy And Unpack To {folder}", 4, 2},
        {"self", {Self}, 0, 7, "Not Allowed", 0, 0},
        {"self, modifier", {Self}, 4, 7, "Copy To {folder}", 4, 0},
        {"promised", {Promised}, 0, 7, "Copy To {folder}", 4, 1},
    };
    for (const auto& c : cases) {
        // Each case needs a session of its own, since the clipboard items and the chosen operation
        // are stored in it.
        QV_DragDrop::Session session;
        session.setFlags(c.flags);
        session.getClipboard()->setAllowedOperations(c.allowed);
        for (Entry e : c.entries) {
            QV_Clipboard::Item item;
            switch (e) {
                case In: item.addPath(here / "in.kfp", QV_Clipboard::kKFPPreset); break;
                case Out: item.addPath(there / "out.kfp", QV_Clipboard::kKFPPreset); break;
                case Zip: item.addPath(there / "set.zip", QV_Clipboard::kFolderPacked); break;
                case Self: item.addPath(here, QV_Clipboard::kFolder); break;
                case Promised: item.addPromise(nullptr, QV_Clipboard::kEntryPath, QV_Clipboard::kFolder); break;
            }
            session.getClipboard()->addItem(item);
        }
        DropFeedback feedback = target->getDropOperation(&session);
        EXPECT_EQ(feedback.text, c.text) << c.label;
        EXPECT_EQ(feedback.operation, c.operation) << c.label;
        // The choice is stored in the session as well as returned, and the two must agree because
        // handleDrop is later given nothing but the session.
        EXPECT_EQ(session.getOperation(), c.operation) << c.label;
        if (c.operation != 0) {
            EXPECT_EQ(feedback.count, c.count) << c.label;
            // The text keeps its placeholder unfilled and argumentName says which one it holds.
            // "Duplicate" has none, so the name is empty.
            EXPECT_EQ(feedback.argumentName, std::string(c.text).find("{folder}") != std::string::npos ? "folder" : "")
                << c.label;
        }
    }
}

// Runs a copy and then a move from the same sources. The copy has to leave the sources in place
// for the second half, and the names it takes in the target cause the clashes there.
TEST_F(FolderFixture, DropsCopyOrMoveIntoTheDirectory) {
    auto list = makeList(0);
    fs::path here = base / "Here", there = base / "There";
    fs::create_directories(here);
    auto* target = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Here", here.string()));
    // Untagged drops are judged by their files: these are whole patches of this product.
    writeFile(there / "a.kfp", "#QV=Pindra3\n#cm=main\n");
    writeFile(here / "a.kfp", "#QV=Pindra3\n#cm=main\n");
    writeFile(there / "Sub" / "b.kfp", "#QV=Pindra3\n#cm=main\n");
    auto sessionWith = [&](int operation) {
        auto session = std::make_unique<QV_DragDrop::Session>();
        session->getClipboard()->setAllowedOperations(7);
        QV_Clipboard::Item file, folder;
        file.addPath(there / "a.kfp", QV_Clipboard::kKFPPreset);
        folder.addPath(there / "Sub", QV_Clipboard::kFolder);
        session->getClipboard()->addItem(file);
        session->getClipboard()->addItem(folder);
        DropFeedback feedback;
        // handleDrop takes no operation argument, so the choice normally made during drag feedback
        // has to be put into the session first.
        session->chooseOperation(feedback, operation, false);
        return session;
    };
    // "a.kfp" is taken here: the name question is answered "Keep Both" (Skip, Replace, Keep Both, Stop).
    host.answers = {2};
    // Paths come back in the order of the clipboard items. Only a.kfp clashes and becomes "a
    // 2.kfp"; Sub is still free and keeps its name.
    auto copied = target->handleDrop(sessionWith(4).get());
    EXPECT_EQ(copied, (std::vector<std::string>{(here / "a 2.kfp").string(), (here / "Sub").string()}));
    EXPECT_TRUE(fs::exists(here / "Sub" / "b.kfp"));
    EXPECT_TRUE(fs::exists(there / "a.kfp"));

    // Now both are taken: Replace, Keep Both, Stop.
    host.answers = {1};
    // The copy above left "a.kfp" and "a 2.kfp", so the next free number for the file is 3, while
    // Sub exists once and gets 2.
    auto moved = target->handleDrop(sessionWith(2).get());
    EXPECT_EQ(moved, (std::vector<std::string>{(here / "a 3.kfp").string(), (here / "Sub 2").string()}));
    // A move leaves nothing at the source, the dragged directory itself included.
    EXPECT_FALSE(fs::exists(there / "a.kfp"));
    EXPECT_FALSE(fs::exists(there / "Sub"));
}

// Drag kind 1 offers the existing directory by its path, kind 2 promises a zip that is not written
// yet, and kind 3 adds nothing. Three calls therefore give two items.
TEST_F(FolderFixture, DraggingOutGivesTheRealDirectoryOrAZip) {
    auto list = makeList(0);
    fs::path here = base / "Here";
    auto* folder = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Here", here.string()));
    QV_Clipboard::Clipboard clipboard;
    folder->addToClipboard(&clipboard, nullptr, 1);
    folder->addToClipboard(&clipboard, nullptr, 2);
    folder->addToClipboard(&clipboard, nullptr, 3);
    ASSERT_EQ(clipboard.getItems().size(), 2u);
    const auto& plain = clipboard.getItems()[0];
    EXPECT_EQ(plain.getPath(QV_Clipboard::kFolder), here);
    EXPECT_FALSE(plain.getEntries().front().promised);
    EXPECT_TRUE(clipboard.getItems()[1].getEntries().front().promised);
    EXPECT_EQ(clipboard.getItems()[1].getUserDataString(QV_Clipboard::kUD_DropName), "Here.zip");
}

TEST_F(FolderFixture, PacksTheDirectoryIntoOneZip) {
    auto list = makeList(0);
    fs::path here = base / "Here";
    for (int i = 0; i < 105; ++i) writeFile(here / "Many" / ("p" + std::to_string(i) + ".kfp"), "x");
    writeFile(here / "top.kfp", "x");
    writeFile(here / ".DS_Store", "x");
    fs::create_directories(here / "Empty");
    auto* folder = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Here", here.string()));
    QV_Clipboard::Item item;
    LogCapture log;
    folder->copyPresetsToFolder(item, QV_Clipboard::kFolderPacked, (base / "out.zip").string());
    EXPECT_TRUE(log.contains("packing '" + here.string() + "' into '" + (base / "out.zip").string() + "'"));
    int error = 0;
    // The archive is reopened with libzip itself, so the checks do not depend on the code that
    // wrote it.
    zip_t* za = zip_open((base / "out.zip").string().c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr);
    // The terms are the entry for Here/, the directories Many/ and Empty/, the 105 files and
    // top.kfp, 109 in all. The .DS_Store file would make it 110.
    EXPECT_EQ(zip_get_num_entries(za, 0), 1 + 2 + 105 + 1);
    EXPECT_GE(zip_name_locate(za, "Here/Many/p104.kfp", 0), 0);
    // An empty directory survives only through an entry of its own, written with a trailing slash.
    EXPECT_GE(zip_name_locate(za, "Here/Empty/", 0), 0);
    // zip_name_locate gives an index from 0 upwards, or -1 when the name is absent, hence the
    // comparisons with 0.
    EXPECT_LT(zip_name_locate(za, "Here/.DS_Store", 0), 0);
    zip_close(za);

    // The first case has no source directory. In the second the source is fine, but out.zip is
    // still there from the packing above, and an existing archive is reported instead of being
    // overwritten.
    const struct {
        fs::path dir;
        fs::path destination;
        const char* line;
    } failures[] = {{base / "missing", base / "a.zip", "has not archive format or doesn't exists."},
                    {here, base / "out.zip", "ERROR: pack failed, writer could not create archive at"}};
    for (const auto& f : failures) {
        // This folder belongs to no list: packing needs nothing but its directory.
        PresetFSFolder broken("x", f.dir.string());
        // Without this, a line logged by the previous case could satisfy the check.
        log.clear();
        broken.copyPresetsToFolder(item, QV_Clipboard::kFolderPacked, f.destination.string());
        EXPECT_TRUE(log.contains(f.line)) << log.text();
    }
}

// Files are judged by the tags in their text: the QV line has to name the product of the list and
// the cm line its short name, here Pindra3 and main.
TEST_F(FolderFixture, DroppedPresetFilesMustFitTheList) {
    auto list = makeList(0);
    writeFile(base / "good.kfp", "#QV=Pindra3\n#cm=main\n");
    writeFile(base / "foreign.kfp", "#QV=Other\n#cm=main\n");
    writeFile(base / "module.kfp", "#QV=Pindra3\n#cm=LFO1\n");
    writeFile(base / "empty.kfp", "");
    writeFile(base / "song.txt", "hello");
    // A drop without files is accepted. The mixed drop has a wrong product and a wrong module, yet
    // it raises one alert, about the product, and the good file does not save it.
    const struct {
        std::vector<const char*> files;
        const char* message;  // null: accepted
    } cases[] = {
        {{}, nullptr},
        {{"good.kfp"}, nullptr},
        {{"good.kfp", "foreign.kfp", "module.kfp"}, "Presets in drag are designed for a different product."},
        {{"module.kfp"}, "Presets in drag are designed for a different module."},
        {{"empty.kfp"}, "Files can't be accessed."},
        {{"song.txt"}, "Files of unknown format."},
    };
    for (const auto& c : cases) {
        // The host collects alerts across cases, so the count of one below holds only after
        // clearing.
        host.alerts.clear();
        std::vector<std::string> paths;
        for (const char* f : c.files) paths.push_back((base / f).string());
        EXPECT_EQ(checkDroppedPresetFiles(*list, paths), c.message == nullptr);
        if (c.message) {
            // Has to be an ASSERT: with no alert present, reading alerts[0] below would go out of
            // range.
            ASSERT_EQ(host.alerts.size(), 1u);
            EXPECT_EQ(host.alerts[0].title, "Drag & Drop Error");
            EXPECT_EQ(host.alerts[0].text, c.message);
        } else {
            EXPECT_TRUE(host.alerts.empty());
        }
    }
}
