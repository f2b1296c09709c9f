/*
 * Checks that the preset database keeps its rows, tags and cached folder tree in step with the
 * disk. The early tests write the SQL tables by hand and compare what the database reads back or
 * leaves in them; the later ones send file system events through a fake back end to the observer.
 * Folders have two paths, the one on disk and the library's own, which starts with a root name
 * such as /User. Scans run on a thread of their own, so a test joins that thread before it looks
 * at the rows, and timerTick then moves the library to its next state.
 */
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Filesystem/ObserverFixtures.h"
#include "tests/QV_Files/Database/PresetScanSupport.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_folder_cache_test {

using namespace preset_scan_test;
namespace Flag = Platform::FSEvents::EventFlag;

namespace {

// Adds a row without a file or a scan. The path has its quotes doubled, since one like /User/[x]'s
// would end the SQL literal early; the name is put in as it is and must not contain a quote.
void addRow(PresetWorld& world, int64_t id, const std::string& name, const std::string& path) {
    world.run("INSERT INTO main.presets VALUES(" + std::to_string(id) + ", '" + name + "', 1, '" +
              QV_Sqlite::doubledQuotes(path) + "', 0, '', '', '', '');");
}

// "fsPath(child, child ...)" of a tree, for comparing shapes.
std::string shape(const QV_Presets::FolderNode& node) {
    std::string text = node.fsPath;
    // A leaf is its path alone, so brackets show up only where there are children: a folder a with
    // leaves b and c gives "a(b c)".
    if (node.children.empty()) return text;
    text += "(";
    for (size_t i = 0; i < node.children.size(); ++i) text += (i ? " " : "") + shape(node.children[i]);
    return text + ")";
}

}  // namespace

TEST(PresetFolderCache, DatabasePathsMatchRootsAtFolderBoundaries) {
    PresetWorld world;
    auto database = world.openReady();
    database->addRootFolder("/User", "/Users/x/Presets");
    // /Users/x/Presetsland/A begins with the same characters as the root, but no slash follows
    // them, so it gives an empty path just like /Other/y. The root itself maps to /User without a
    // trailing slash.
    const std::pair<const char*, const char*> cases[] = {{"/Users/x/Presets/Bass/A", "/User/Bass/A"},
                                                         {"/Users/x/Presets", "/User"},
                                                         {"/Users/x/Presetsland/A", ""},
                                                         {"/Other/y", ""}};
    for (const auto& [fsPath, dbPath] : cases) EXPECT_EQ(database->toDBPath(fsPath), dbPath) << fsPath;
}

TEST(PresetFolderCache, RenameAndRemoveTouchOnlyTheFolderAndWhatIsBelowIt) {
    ScanWorld w;
    // Each path has a neighbour that a careless match would catch: /User/Older begins with
    // /User/Old, and A* read as a pattern would also match AB. Brackets and the quote test the
    // same for [x]'s. The IDs 0 to 5 follow the order of this array.
    const char* const paths[] = {"/User/Old", "/User/Old/Sub", "/User/Older", "/User/A*", "/User/AB", "/User/[x]'s"};
    int64_t id = 0;
    for (const char* path : paths) addRow(w.world, id++, "P", path);
    // Preset 5 is in the folder removed below and preset 4 is in /User/AB, which stays. The single
    // tag row left at the end shows that tags go with their presets and only with them.
    w.world.run("INSERT INTO main.tagMap VALUES(5, 10001), (4, 10001);");
    w.database->renameFolderPath("/User/Old", "/User/New", false);
    EXPECT_EQ(w.world.query("SELECT path FROM main.presets ORDER BY presetID;"),
              (Rows{"/User/New", "/User/New/Sub", "/User/Older", "/User/A*", "/User/AB", "/User/[x]'s"}));

    w.database->removeFolder("/User/A*");
    w.database->removeFolder("/User/[x]'s");
    w.database->removeFolder("");  // a path under no root
    EXPECT_EQ(w.world.query("SELECT presetID FROM main.presets ORDER BY presetID;"), (Rows{"0", "1", "2", "4"}));
    EXPECT_EQ(w.world.query("SELECT presetID FROM main.tagMap;"), Rows{"4"});
}

TEST(PresetFolderCache, StoredTreesAreReadBackByLevel) {
    ScanWorld w;
    w.write("Bass/A.kfp", "patch");
    ASSERT_TRUE(w.scan());
    Database::Impl& impl = w.impl();
    // The columns are level, disk path and library path. Row e is at level 3 under /d/x, for which
    // there is no row, so it has to hang from /d, its nearest stored ancestor: "d(e)".
    w.world.run("DELETE FROM main.dirCache; INSERT INTO main.dirCache VALUES(0,'/','/'),(1,'a','/a'),(2,'b','/a/b'),"
                "(2,'c','/a/c'),(1,'d','/d'),(3,'e','/d/x/e');");
    EXPECT_TRUE(impl.restoreFolderCache(false));
    EXPECT_EQ(shape(w.database->getFolderCache()), "/(a(b c) d(e))");
    EXPECT_TRUE(w.database->hasFolderCache());

    // A level 0 row whose disk path is not "/" makes the stored tree unusable. Restoring then
    // fails and empties the table, but the tree already in memory stays as it was.
    w.world.run("UPDATE main.dirCache SET fsPath='/x' WHERE level=0;");
    EXPECT_FALSE(impl.restoreFolderCache(false));
    EXPECT_EQ(w.world.query("SELECT COUNT(*) FROM main.dirCache;"), Rows{"0"});
    EXPECT_EQ(shape(w.database->getFolderCache()), "/(a(b c) d(e))");

    // The table is empty by now, so this tree can only come from the folders on disk: the top
    // node, the root folder, then Bass.
    EXPECT_TRUE(w.database->recreateFolderCache());
    const std::string root = fs::canonical(w.root).string();
    EXPECT_EQ(shape(w.database->getFolderCache()), "/(" + root + "(" + root + "/Bass))");
    EXPECT_EQ(shape(w.database->getScanFolderCache()), shape(w.database->getFolderCache()));
}

TEST(PresetFolderCache, SavingATreeThatFailsKeepsTheStoredOne) {
    ScanWorld w;
    w.write("Bass/A.kfp", "patch");
    ASSERT_TRUE(w.scan());
    const Rows stored = w.world.query("SELECT * FROM main.dirCache;");
    // Level 0 is the top, level 1 the root folder and level 2 Bass, so the save fails on the row
    // for Bass. The old rows must survive this, which rules out clearing the table for good before
    // the new rows are in.
    w.world.run("CREATE TRIGGER refuse BEFORE INSERT ON dirCache WHEN NEW.level=2 BEGIN SELECT RAISE(ABORT, "
                "'refused'); END;");
    EXPECT_FALSE(w.database->recreateFolderCache());
    EXPECT_EQ(w.world.query("SELECT * FROM main.dirCache;"), stored);
}

TEST(PresetRescan, InstalledFilesKeepTheirIdsAndTheCounterNoticesOtherWriters) {
    ScanWorld w;
    const std::string known = w.write("Pads/Known.kfp", "patch");
    ASSERT_TRUE(w.scan());
    // Tag 2 must still be on preset 0 after its file was rewritten and rescanned. The rescan adds
    // 20002 and leaves 20001 there once.
    w.world.run("INSERT INTO main.tagMap VALUES(0, 2), (0, 20001);");
    w.write("Pads/Known.kfp", kAuthorMeta);
    const std::string added = w.write("Pads/New.kfp", "patch");
    std::vector<std::pair<int, int>> calls;
    // Three paths go in but two progress calls are expected, with indexes 0 and 1. Unknown.kfp has
    // neither a file nor a row, and must not get a row.
    w.database->rescanPresets({known, w.root + "/Pads/Unknown.kfp"}, {added},
                              [&](int last, int index) { calls.emplace_back(last, index); });
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
    EXPECT_EQ(w.rows("presetID, name, author"), (Rows{"0|Known|Ann", "1|New|"}));
    EXPECT_EQ(w.world.query("SELECT tagID FROM main.tagMap WHERE presetID=0 ORDER BY tagID;"),
              (Rows{"2", "20001", "20002"}));

    Database& database = *w.database;
    EXPECT_TRUE(database.getChangeCounter());  // the scan's own bump
    EXPECT_FALSE(database.getChangeCounter());
    // A new row alone goes unnoticed, because only a raised dbcc counts as a change by another
    // writer. The raise below is reported once, and the second call returns false again.
    w.world.run("INSERT INTO main.dirCache VALUES(1, '/elsewhere', '/Other');");
    EXPECT_FALSE(database.getChangeCounter());
    w.world.run("UPDATE main.globals SET dbcc = dbcc + 1;");
    EXPECT_TRUE(database.getChangeCounter());
    EXPECT_FALSE(database.getChangeCounter());
    // Noticing the raised counter also reloads both trees from the table, which is how the row
    // inserted by hand gets into them.
    EXPECT_EQ(database.getFolderCache().children.back().dbPath, "/Other");
    EXPECT_EQ(database.getScanFolderCache().children.back().dbPath, "/Other");
}

// Scans one preset, Pads/Lead.kfp, which gets ID 0, and connects the observer to a fake stream.
// After that deliver() stands in for the operating system.
class PresetFileEvents : public ::testing::Test {
protected:
    void SetUp() override {
        w.write("Pads/Lead.kfp", "patch");
        ASSERT_TRUE(w.scan());
        // Must be set before the timerTick below, because that call creates the observer from this
        // factory.
        w.impl().observerStreams = streams.factory();
        w.database->addDelegate(&listener);
        // The first announcement of Ready creates the observer.
        w.impl().timerTick();
        ASSERT_NE(streams.latest, nullptr);
        EXPECT_EQ(streams.latest->paths, Rows{w.root});
        // Drops what was announced during the set-up, so that a test sees only the effects of its
        // own events.
        listener.heard.clear();
    }
    // Members are destroyed in reverse order, so the listener goes before the database in w and
    // has to be taken off its list first.
    void TearDown() override { w.database->removeDelegate(&listener); }
    void deliver(const std::string& path, uint32_t flags) { streams.deliver({{path, flags, 1}}); }

    ScanWorld w;
    ObserverFixtures::FakeBackEnd streams;
    RecordingDelegate listener;
};

TEST_F(PresetFileEvents, ACreationDuringAScanIsBlockedAndRescannedOnce) {
    Database::Impl& impl = w.impl();
    {
        // The scan waits for the mutex: the library stays in its Scanning state meanwhile.
        std::lock_guard<std::mutex> holdScan(impl.mutex);
        ASSERT_TRUE(w.database->startScan(false, false, 1));
        const std::string created = w.write("Pads/New.kfp", "patch");
        LogCapture log;
        // This thread already holds impl.mutex, so the blocked event has to be dealt with without
        // locking it. All it may leave behind is the log lines and rescanPending.
        deliver(created, Flag::ItemCreated | Flag::ItemIsFile);
        EXPECT_TRUE(log.contains("-creation of '" + created + "' blocked."));
        EXPECT_TRUE(log.contains("NOTE: file system changes blocked by database scan."));
        EXPECT_TRUE(impl.rescanPending);
    }
    // Joined only after the block has released the mutex; inside it, the scan would wait for the
    // lock and this thread for the scan.
    impl.scanThread.join();
    LogCapture log;
    impl.timerTick();
    EXPECT_FALSE(impl.rescanPending);
    EXPECT_TRUE(impl.scanThread.joinable());  // the rescan runs
    impl.scanThread.join();
    EXPECT_EQ(log.count("preset scan completed"), 1u);
    EXPECT_EQ(w.rows("name"), (Rows{"Lead", "New"}));
    // Takes up the finished rescan. No thread is left to join afterwards, so the one blocked
    // creation has led to one rescan and not to a chain of them.
    impl.timerTick();
    EXPECT_EQ(impl.state, Database::Ready);
    EXPECT_FALSE(impl.scanThread.joinable());
}

TEST_F(PresetFileEvents, AnInconclusiveBatchOnlyRebuildsTheFolderCache) {
    // No creation event is sent for Keys. It can get into dirCache only because the inconclusive
    // batch rebuilds the whole folder cache.
    fs::create_directory(w.root + "/Keys");
    LogCapture log;
    deliver(w.root + "/Keys", Flag::MustScanSubDirs);
    EXPECT_TRUE(log.contains("NOTE: Encountered inconclusive filesystem event, rescan is required."));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(w.world.query("SELECT dbPath FROM main.dirCache WHERE level=2 ORDER BY dbPath;"),
              (Rows{"/User/Keys", "/User/Pads"}));
}

TEST_F(PresetFileEvents, ModifyingAMarkedPresetKeepsItsMarkAndId) {
    // Tag 3 must survive the changed file, while 20005 is replaced by 20001 and 20002, which come
    // with the new meta block.
    w.world.run("INSERT INTO main.tagMap VALUES(0, 3), (0, 20005);");
    const std::string lead = w.write("Pads/Lead.kfp", kAuthorMeta);
    deliver(lead, Flag::ItemModified | Flag::ItemIsFile);
    EXPECT_EQ(w.rows("presetID, name, author"), Rows{"0|Lead|Ann"});
    EXPECT_EQ(w.world.query("SELECT tagID FROM main.tagMap ORDER BY tagID;"), (Rows{"3", "20001", "20002"}));
    EXPECT_EQ(listener.heard.back(), "changed");
}

TEST_F(PresetFileEvents, ANewFolderAddsItsFilesAndAnotherInstanceIgnoresEvents) {
    w.write("Keys/K.kfp", "patch");
    // Only the folder is reported, not K.kfp inside it. The preset is found by the scan that this
    // event starts, which is why the thread is joined before the rows are read.
    deliver(w.root + "/Keys", Flag::ItemCreated | Flag::ItemIsDir);
    EXPECT_EQ(listener.heard, (Rows{"folders", "state 2"}));
    w.impl().scanThread.join();
    EXPECT_EQ(w.rows("presetID, name"), (Rows{"1|K", "0|Lead"}));

    // Not the owner of the lock file: nothing changes and nothing is logged.
    auto follower = w.world.open();
    w.world.initialize(*follower);
    follower->addRootFolder("/User", w.root);
    Database::Impl& other = follower->getImpl();
    const Rows rows = w.rows();
    LogCapture log;
    other.beginFileEvents();
    other.fileRemoved(w.root + "/Pads/Lead.kfp", false);
    other.fileCreated(w.root + "/Pads/X.kfp", false);
    other.fileRemoved(w.root + "/Pads", true);
    // The batch ends as inconclusive, which would make the owner rebuild its folder cache; here
    // even that must leave no trace.
    other.endFileEvents(true);
    EXPECT_EQ(w.rows(), rows);
    EXPECT_FALSE(other.rescanPending);
    EXPECT_TRUE(log.text().empty());
}

}  // namespace preset_folder_cache_test
