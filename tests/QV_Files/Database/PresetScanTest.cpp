/*
 * Builds small preset trees on disk, scans them and compares the stored rows, the log and the scan
 * state with what each tree should give. Several tests scan on the calling thread through
 * ScanWorld and read the tables back with SQL. The PresetScanThread tests start a real scan thread
 * and must wait for it to end before they check results. The scan column of main.globals ties the
 * tests together: 0 after a complete scan, 3 after a failed or stopped one, and values written by
 * hand to imitate another instance.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "tests/QV_Files/Database/PresetScanSupport.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_scan_test {

namespace {

// Every row below level 1 follows its parent: the nearest earlier row one level up holds its database folder.
void expectPreOrder(const Rows& levelAndPath) {
    // Takes rows of the form level|path in the order they were inserted, so "2|/User/Bass" becomes
    // the pair 2 and "/User/Bass".
    std::vector<std::pair<int, std::string>> rows;
    for (const std::string& row : levelAndPath) {
        const size_t bar = row.find('|');
        rows.emplace_back(std::stoi(row.substr(0, bar)), row.substr(bar + 1));
    }
    // A fatal failure leaves only this helper, not the calling test, but it keeps rows[0] from
    // being read in an empty list.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::pair<int, std::string>{0, "/"}));
    for (size_t i = 1; i < rows.size(); ++i) {
        size_t parent = i;
        // The index steps back before it compares, so a row is never its own parent. Without a
        // match the loop ends at row 0, and the level check below then fails unless row 0 is one
        // level up.
        while (parent > 0 && rows[--parent].first != rows[i].first - 1) {
        }
        EXPECT_EQ(rows[parent].first, rows[i].first - 1) << rows[i].second;
        if (rows[i].first > 1) {
            EXPECT_EQ(fs::path(rows[i].second).parent_path().string(), rows[parent].second) << rows[i].second;
        }
    }
}

}  // namespace

TEST(PresetScan, AFullScanStoresExactlyThePresetFiles) {
    ScanWorld w;
    const std::string nks = w.write("x.nksf", "nks");
    const std::string empty = w.write("empty.kfp", "");
    w.write("Bass/A.kfp", kAuthorMeta + "patch");
    // Only the last extension is cut off, so the stored name is "A.b".
    w.write("Bass/A.b.kfp", "patch");
    w.write("B.aupreset", "plist");
    w.write("._C.kfp", "fork");
    // The two names differ only in the case of the first letter: default.kfp gets neither row nor
    // log line, while Default.kfp is stored like any other preset.
    w.write("default.kfp", "patch");
    w.write("Default.kfp", "patch");
    w.write("Bass/Deep/D.kfp", "patch");
    w.write("Locked/L.kfp", "patch");
    // Mode 0300 allows entering and writing but not listing, so the scan meets a folder whose
    // contents it cannot read.
    chmod((w.root + "/Locked").c_str(), 0300);
    // A walk that followed this link would come back to the root and descend through Bass/Loop
    // again and again.
    fs::create_directory_symlink(w.root, w.root + "/Bass/Loop");
    // Read before the scan, because the check below wants the counter raised by exactly one,
    // however many files were stored.
    const int64_t counter = std::stoll(w.global("dbcc"));

    LogCapture log;
    EXPECT_TRUE(w.scan());
    EXPECT_EQ(w.rows("name, format, path, author, bank"),
              (Rows{"B|3|/User||", "Default|1|/User||", "A|1|/User/Bass|Ann|Factory", "A.b|1|/User/Bass||",
                    "D|1|/User/Bass/Deep||"}));
    EXPECT_EQ(w.world.query("SELECT p.name, m.tagID FROM main.tagMap m JOIN main.presets p USING(presetID) ORDER BY "
                            "m.tagID;"),
              (Rows{"A|20001", "A|20002"}));
    EXPECT_TRUE(log.contains("skipping scanning file " + nks));
    EXPECT_TRUE(log.contains("scanPresetFile: skipping preset file " + empty + " with byte size 0."));
    EXPECT_FALSE(log.contains("default.kfp"));
    EXPECT_FALSE(log.contains("._C.kfp"));

    Database::Impl& impl = w.impl();
    EXPECT_EQ(impl.state, Database::Ready);
    EXPECT_EQ(impl.scanProgress, 100.0f);
    EXPECT_FALSE(impl.scanRunning);
    EXPECT_EQ(w.global("scan"), "0");
    EXPECT_EQ(std::stoll(w.global("dbcc")), counter + 1);
    EXPECT_EQ(w.world.query("SELECT tagCreate = (SELECT creation FROM tagsDB.tagGlobals) FROM main.globals;"),
              Rows{"1"});
    const Rows folders = w.world.query("SELECT level, dbPath FROM main.dirCache ORDER BY rowid;");
    // The helper needs the order of insertion, hence the query by rowid; the sorted copy below
    // checks only which folders are present.
    expectPreOrder(folders);
    // The locked folder and the link back to the root have no node.
    Rows sorted = folders;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (Rows{"0|/", "1|/User", "2|/User/Bass", "3|/User/Bass/Deep"}));
}

TEST(PresetScan, MetaBlocksFillTheRowsAndCountDroppedTags) {
    ScanWorld w;
    // The alternative name goes in first, then the old Database is destroyed before the new one
    // opens. The scan thus works with an object created after the vocabulary changed, and the root
    // folder has to be added to it again.
    w.world.run("UPDATE tagsDB.tags SET alt='Low' WHERE tagID=20003;");
    w.database.reset();
    w.database = w.world.openReady();
    w.database->addRootFolder("/User", w.root);
    struct Case {
        const char* file;
        std::string text;
        const char* expected;  // author|bank|desc|use
        std::vector<int64_t> tags;
    };
    // A repeated key keeps its last value, so twice.kfp stores Bob. A block opened with lower-case
    // @meta is read as Mac Roman, where byte 8E is é and becomes C3 A9 in UTF-8; under @Meta the
    // byte stays as it is. The escapes \n and \r\n each become one carriage return. In merged.kfp
    // the second B1 and Low, another name for B3, add nothing, which leaves 20001 and 20003.
    // Reading ends at Favourites, so Ann is kept and the bank after it is lost. Without the
    // opening marker nothing is read.
    const Case cases[] = {
        {"none.kfp", "/*@Meta\nAuthor:\n'[no Author]'\nBank:\n'[no Bank]'\n*/", "|||", {}},
        {"twice.kfp", "/*@Meta\nAuthor:\n'Ann'\nAuthor:\n'Bob'\nUsage:\n'Play'\n*/", "Bob|||Play", {}},
        {"roman.kfp", "/*@meta\nAuthor:\n'\x8E" "t'\n*/", "\xC3\xA9t|||", {}},
        {"utf8.kfp", "/*@Meta\nAuthor:\n'\x8E" "t'\n*/", "\x8Et|||", {}},
        {"escapes.kfp", "/*@Meta\nDescription:\n'a\\nb\\r\\nc'\n*/", "||a\rb\rc|", {}},
        {"merged.kfp", "/*@Meta\nCategories:\n'Bass:B1, B1, B3, Low'\n*/", "|||", {20001, 20003}},
        {"unknown1.kfp", "/*@Meta\nCategories:\n'Bass:Nope'\n*/", "|||", {}},
        {"unknown2.kfp", "/*@Meta\nCategories:\n'Bass:Nope'\n*/", "|||", {}},
        {"unknown3.kfp", "/*@Meta\nCategories:\n'Bass:Nope'\n*/", "|||", {}},
        {"favourites.kfp", "/*@Meta\nAuthor:\n'Ann'\nFavourites:\n3\nBank:\n'Lost'\n*/", "Ann|||", {}},
        {"plain.kfp", "Author:\n'Ann'\n", "|||", {}},
    };
    for (const Case& c : cases) w.write(c.file, c.text);

    LogCapture log;
    EXPECT_TRUE(w.scan());
    for (const Case& c : cases) {
        const std::string name = fs::path(c.file).stem().string();
        EXPECT_EQ(w.world.query("SELECT author || '|' || bank || '|' || desc || '|' || use FROM main.presets WHERE "
                                "name='" + name + "';"),
                  Rows{c.expected})
            << c.file;
        Rows tags;
        for (int64_t tag : c.tags) tags.push_back(std::to_string(tag));
        EXPECT_EQ(w.world.query("SELECT tagID FROM main.tagMap JOIN main.presets USING(presetID) WHERE name='" + name +
                                "' ORDER BY tagID;"),
                  tags)
            << c.file;
    }
    EXPECT_TRUE(log.contains("[unknown] author name found."));
    EXPECT_TRUE(log.contains("[no bank] bank name found."));
    EXPECT_EQ(log.count("Tag 'Categories:Bass:B1' found twice in meta data of '/User/merged.kfp'. Will merge tags "
                        "in database."),
              1u);
    // Low is reported under the name the file used, although the clash is with B3.
    EXPECT_EQ(log.count("Tag 'Categories:Bass:Low' found twice"), 1u);
    // Three files name the unknown tag, yet the scan gathers them into one message with the count
    // 3.
    EXPECT_EQ(log.count("Dropping tag '"), 1u);
    EXPECT_TRUE(log.contains("Dropping tag 'Categories:Bass:Nope' 3 times.\n"));
    EXPECT_TRUE(log.contains("ERROR: file not found during scan '" + w.root +
                             "/favourites.kfp' - favourties can't be defined in presets"));

    // A single file with favourites gets no row at all.
    log.clear();
    // Index 9 is the favourites.kfp case, so a case added before it in the table would shift this
    // text to another one.
    const std::string single = w.write("Single/fav.kfp", cases[9].text);
    EXPECT_EQ(w.database->addPreset(single, 0, false), (QV_Presets::OptionalPresetID{0, false}));
    EXPECT_TRUE(w.world.query("SELECT name FROM main.presets WHERE name='fav';").empty());
    EXPECT_TRUE(log.contains("ERROR: scan single preset file '" + single +
                             "' - favourties can't be defined in presets"));
}

TEST(PresetScan, KeepOneAddsOnlyNewFilesAndKeepZeroRenumbers) {
    ScanWorld w;
    w.write("A.kfp", "patch");
    w.write("B.kfp", "patch");
    w.write("Pads/C.kfp", "patch");
    ASSERT_TRUE(w.scan(0));
    // Which file gets which id depends on the order of the walk, so the pairs are remembered here
    // and only the set of ids is fixed to 0, 1 and 2.
    const Rows first = w.rows("presetID, name");
    Rows ids = w.world.query("SELECT presetID FROM main.presets ORDER BY presetID;");
    EXPECT_EQ(ids, (Rows{"0", "1", "2"}));

    fs::remove(w.root + "/B.kfp");
    w.write("Pads/N.kfp", "patch");
    ASSERT_TRUE(w.scan(1));
    Rows expected = first;
    // N comes last by path and name, after Pads/C, so appending it matches the query's order. Its
    // id follows the highest one in use, 2.
    expected.push_back("3|N");
    EXPECT_EQ(w.rows("presetID, name"), expected);  // the row of the deleted file stays

    // The rows are written anew from the files present, A, C and N, so the ids run from 0 without
    // a gap and the row of B is gone.
    ASSERT_TRUE(w.scan(0));
    EXPECT_EQ(w.world.query("SELECT presetID FROM main.presets ORDER BY presetID;"), (Rows{"0", "1", "2"}));
}

TEST(PresetScan, AFailedInsertKeepsTheOldRowsAndAsksForARescan) {
    ScanWorld w;
    w.write("A.kfp", "patch");
    ASSERT_TRUE(w.scan());
    // A.kfp has no meta block, so no scan would write this tag. Finding it afterwards shows that
    // the old tag rows survived and were not just written again.
    w.world.run("INSERT INTO main.tagMap VALUES(0, 1);");
    w.write("Bad.kfp", "patch");
    // The trigger refuses one preset of the two. A.kfp may be inserted before or after it, and in
    // both cases the old rows must come back whole.
    w.world.run("CREATE TRIGGER refuse BEFORE INSERT ON presets WHEN NEW.name='Bad' BEGIN SELECT "
                "RAISE(ABORT, 'refused'); END;");
    LogCapture log;
    EXPECT_FALSE(w.scan());
    EXPECT_TRUE(log.contains("Database::Impl::insertPresets(preset) - sqlite error:"));
    EXPECT_EQ(w.rows("presetID, name"), Rows{"0|A"});
    EXPECT_EQ(w.world.query("SELECT * FROM main.tagMap;"), Rows{"0|1"});
    EXPECT_EQ(w.global("scan"), "3");
    EXPECT_EQ(w.impl().state, Database::Ready);
}

TEST(PresetScan, StartingIsRefusedWhileAnotherScanOrChangeRuns) {
    ScanWorld w;
    Database::Impl& impl = w.impl();
    const Rows globals = w.world.query("SELECT * FROM main.globals;");
    for (int state : {Database::Scanning, Database::Parsing, Database::ForeignScan, Database::Rebuilding}) {
        // The state is set directly, without a scan behind it. A refused start must leave it alone
        // and must not create a thread.
        impl.state = state;
        EXPECT_FALSE(w.database->startScan(false, false, 0)) << state;
        EXPECT_EQ(impl.state, state);
        EXPECT_FALSE(impl.scanThread.joinable());
    }
    impl.state = Database::Ready;
    EXPECT_FALSE(w.database->startScanIfDone(false, false));
    EXPECT_FALSE(impl.scanThread.joinable());
    EXPECT_EQ(w.world.query("SELECT * FROM main.globals;"), globals);
    // Values 0 and 3 count as idle, since a stopped scan is no longer running; 1 and 2 count as
    // busy.
    const std::pair<int, bool> idle[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (const auto& [scan, isIdle] : idle) {
        w.world.run("UPDATE main.globals SET scan=" + std::to_string(scan) + ";");
        EXPECT_EQ(w.database->isScanIdle(), isIdle) << scan;
    }
}

TEST(PresetScan, TheTimerTickFollowsTheStoredScanValue) {
    ScanWorld w;
    Database::Impl& impl = w.impl();
    // One Impl runs through all the cases, so each starts in the state the last one left. The 3
    // comes after 1 and keeps ForeignScan; only 0 leads back to Ready, and the final 2 must leave
    // Ready again.
    const std::pair<int, int> cases[] = {{1, Database::ForeignScan}, {3, Database::ForeignScan},
                                         {0, Database::Ready},       {2, Database::ForeignScan}};
    for (const auto& [scan, state] : cases) {
        w.world.run("UPDATE main.globals SET scan=" + std::to_string(scan) + ";");
        EXPECT_TRUE(impl.timerTick());
        EXPECT_EQ(impl.state, state) << scan;
        EXPECT_EQ(impl.notifiedState, state) << scan;
    }
}

TEST(PresetScan, QuietTicksLeaveTheLibraryAloneAndTheNextStoredValueIsStillFollowed) {
    ScanWorld w;
    Database::Impl& impl = w.impl();
    for (int tick = 0; tick < 120; ++tick) EXPECT_TRUE(impl.timerTick());
    // With its files unwritten the tick reads the stored value once a second (60 ticks) at most.
    impl.scanValueStatement.prepare();
    sqlite3_stmt* read = impl.scanValueStatement.handle();
    // The last argument 0 reads SQLite's run counter without resetting it, so the difference taken
    // below covers just the 60 ticks in between.
    const int readsBefore = sqlite3_stmt_status(read, SQLITE_STMTSTATUS_RUN, 0);
    for (int tick = 0; tick < 60; ++tick) EXPECT_TRUE(impl.timerTick());
    EXPECT_LE(sqlite3_stmt_status(read, SQLITE_STMTSTATUS_RUN, 0) - readsBefore, 1);
    // Another instance's scan is followed at the next tick all the same, and so is its end.
    const std::pair<int, int> cases[] = {{1, Database::ForeignScan}, {0, Database::Ready}};
    for (const auto& [scan, state] : cases) {
        w.world.run("UPDATE main.globals SET scan=" + std::to_string(scan) + ";");
        EXPECT_TRUE(impl.timerTick());
        EXPECT_EQ(impl.state, state) << scan;
    }
}

TEST(PresetScanThread, RemovingTheLastListenerStopsTheScanAndTheNextStartRecovers) {
    ScanWorld w;
    for (int i = 0; i < 40; ++i) w.write("Old/P" + std::to_string(i) + ".kfp", kAuthorMeta);
    ASSERT_TRUE(w.scan());
    const Rows before = w.rows();
    // The new files would add 40 rows if the stopped scan reached its insert, so unchanged rows
    // prove that it did not.
    for (int i = 0; i < 40; ++i) w.write("New/P" + std::to_string(i) + ".kfp", kAuthorMeta);

    RecordingDelegate listener;
    w.database->addDelegate(&listener);
    // With the throttle the scan waits after parsing, so the stop always comes before the insert.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.database->startScan(false, true, 0));
    while (w.database->getScanProgress() <= 0.0f && w.impl().scanRunning) std::this_thread::yield();
    w.database->removeDelegate(&listener);
    // The thread has already been joined when removeDelegate returns, so the checks that follow
    // cannot race with it.
    EXPECT_FALSE(w.impl().scanThread.joinable());
    // The throttle wait ends with the stop instead of running out its minute.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(w.global("scan"), "3");
    EXPECT_EQ(w.impl().state, Database::Ready);
    EXPECT_EQ(w.rows(), before);

    // The first Database closes before another opens the same library. The stored 3 is what the
    // new one finds and recovers from.
    w.database.reset();
    auto reopened = w.world.open();
    LogCapture log;
    EXPECT_TRUE(w.world.initialize(*reopened));
    EXPECT_TRUE(log.contains("Recovering database from quitting while scanning..."));
}

TEST(PresetScanThread, AFailureOnTheScanThreadIsCaughtAndMarksTheScanStopped) {
    ScanWorld w;
    w.write("A.kfp", "patch");
    // The scan updates tagCreate in globals, so this trigger makes it fail on its own thread. An
    // exception that left the thread function would end the whole test process.
    w.world.run("CREATE TRIGGER refuse BEFORE UPDATE OF tagCreate ON globals BEGIN SELECT RAISE(ABORT, "
                "'refused'); END;");
    LogCapture log;
    ASSERT_TRUE(w.database->startScan(false, false, 0));
    // Joining by hand waits for the end of the scan and makes its last writes visible to the
    // checks below.
    w.impl().scanThread.join();
    EXPECT_TRUE(log.contains("ERROR: preset scan failed - "));
    EXPECT_EQ(w.global("scan"), "3");
    EXPECT_EQ(w.impl().state, Database::Ready);
    EXPECT_FALSE(w.impl().scanRunning);
}

}  // namespace preset_scan_test
