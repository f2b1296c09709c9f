/*
 * Runs a ModulePresetList against a fake database and small folder trees on disk, and judges it by
 * the calls the database receives. File events count only between beginFileEvents and
 * endFileEvents: the list gathers what they mean and answers once, at the end of the batch. The
 * other tests look at which records a consolidation reads, which paths belong to the preset tree,
 * and how the selection moves to a user subfolder.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/QV_Files/PresetList/PresetFileOperationsFixture.h"
#include "support/LogCapture.h"

using namespace PresetFileOperationsFixture;
using PresetListFixtures::FakeDatabase;
using PresetListFixtures::IdFolder;
using PresetFolderFixtures::add;

namespace {

// Counts a read before passing it on, so failed lookups count too. An ID that is missing from
// recordReads was never asked for.
class CountingDatabase : public FakeDatabase {
public:
    std::unique_ptr<QV_Presets::PresetRecord> getPresetRecord(int64_t presetID) override {
        ++recordReads[presetID];
        return FakeDatabase::getPresetRecord(presetID);
    }
    std::map<int64_t, int> recordReads;
};

// The member initializer runs before the constructor body, so the list is handed a live database,
// while the fixture keeps its own pointer for setting up and inspecting it.
struct EventsFixture : FileListFixture {
    std::shared_ptr<CountingDatabase> db = std::make_shared<CountingDatabase>();
    EventsFixture() { list.setDatabase(db); }
};

}  // namespace

TEST_F(EventsFixture, OneAnswerPerBatch) {
    const fs::path file = "/p/Local/Pad.kfp", dir = "/p/Local/New";
    const struct {
        const char* name;
        std::function<void(ModulePresetList&)> events;
        // Goes to endFileEvents. When true, even a batch without events must give the full set of
        // four calls.
        bool inconclusive;
        std::vector<std::string> calls;
    } cases[] = {
        {"modify only", [&](ModulePresetList& l) { l.fileModified(file, false); }, false, {"databaseChanged"}},
        {"new subfolder with many events",
         [&](ModulePresetList& l) {
             // 1000 folder creations and one file must give the same four calls as a single one
             // would; an answer per event would show up as repeated entries.
             for (int n = 0; n < 1000; ++n) l.fileCreated(dir / std::to_string(n), true);
             l.fileCreated(dir / "Pad.kfp", false);
         },
         false,
         {"refreshFolderCache", "foldersChanged", "listChanged", "databaseChanged"}},
        {"rename of a file", [&](ModulePresetList& l) { l.fileRenamed(file, "/p/Local/B.kfp", false); }, false,
         {"listChanged", "databaseChanged"}},
        {"inconclusive", [](ModulePresetList&) {}, true,
         {"refreshFolderCache", "foldersChanged", "listChanged", "databaseChanged"}},
    };
    makeTree({});
    for (const auto& c : cases) {
        list.fileModified(file, false);  // a stale flag of an earlier batch must not leak
        list.beginFileEvents();
        c.events(list);
        // Cleared after the events, so that the comparison covers just what endFileEvents itself
        // sets off.
        db->calls.clear();
        list.endFileEvents(c.inconclusive);
        EXPECT_EQ(db->calls, c.calls) << c.name;
    }
}

TEST_F(EventsFixture, ConsolidationRewritesEachPresetOnce) {
    makeTree({"Local/Pad.kfp", "Local/Lead.kfp"});
    db->addPreset(5, localDir / "Pad.kfp", "Someone");
    db->addPreset(6, localDir / "Lead.kfp", "Someone");
    auto* first = add<IdFolder>(root, "First", std::vector<std::pair<uint64_t, std::string>>{
                                                   {5, (localDir / "Pad.kfp").string()}});
    auto* second = add<IdFolder>(root, "Second", std::vector<std::pair<uint64_t, std::string>>{
                                                     {5, (localDir / "Pad.kfp").string()}});
    // Preset 5 sits in both chosen folders, 6 only in a child of the second, and 7 is a .fxp path
    // outside the tree. The expected reads {5:1, 6:1} show that children are walked, duplicates
    // are merged and 7 is not read.
    add<IdFolder>(second, "Child", std::vector<std::pair<uint64_t, std::string>>{{6, (localDir / "Lead.kfp").string()},
                                                                                 {7, "/elsewhere/Host.fxp"}});
    LogCapture log;
    list.consolidatePresets({first, second});
    EXPECT_EQ(db->recordReads, (std::map<int64_t, int>{{5, 1}, {6, 1}}));
    EXPECT_TRUE(log.contains("Starting to consolidate presets..."));
    EXPECT_TRUE(log.contains("Found 2 presets to consolidate in "));
    EXPECT_TRUE(log.contains("Finished consolidating in "));

    db->recordReads.clear();
    db->state = 3;
    list.consolidatePresets({first});
    EXPECT_TRUE(db->recordReads.empty()) << "only a ready library";
}

TEST_F(EventsFixture, PathsInTheTree) {
    makeTree({"Local/Sub/Pad.kfp", "Local/Sub/notes.txt", "Outside/Pad.kfp"}, {"Local/Sub/Deeper"});
    auto presets = [](const std::string& path) { return fs::path(path).extension() == ".kfp"; };
    // Two of the five count: the folder Sub, although its name would not pass the filter, and its
    // Pad.kfp. The filter refuses notes.txt, and the last two lie outside the tree.
    EXPECT_EQ(list.countPathsInPresetTree({(localDir / "Sub").string(), (localDir / "Sub" / "Pad.kfp").string(),
                                           (localDir / "Sub" / "notes.txt").string(),
                                           (base / "Outside" / "Pad.kfp").string(), (base / "Outside").string()},
                                          presets),
              2);
    EXPECT_FALSE(list.isPathInPresetTree(std::nullopt, presets));
    // With no paths there is nothing to filter, yet an empty filter must still throw.
    EXPECT_THROW(list.countPathsInPresetTree({}, {}), std::invalid_argument);
    EXPECT_TRUE(ModulePresetList::directoryHasPresets(localDir.string(), presets));
    // The link leads to a folder that has a preset below it. With the real Pad.kfp removed,
    // following the link would be the only way to get true.
    fs::create_symlink(localDir, base / "Outside" / "Link");
    fs::remove(base / "Outside" / "Pad.kfp");
    EXPECT_FALSE(ModulePresetList::directoryHasPresets((base / "Outside").string(), presets)) << "links not followed";
}

TEST_F(EventsFixture, SelectUserSubfolder) {
    makeTree({}, {"User/Installed"});
    // Starts from a selection outside the user folder, so that an unknown subfolder visibly leaves
    // it as it was.
    list.setSelectedFolder(local, false);
    list.selectUserSubfolder("Missing");
    EXPECT_EQ(list.getSelectedFolderPath(), "/Local");
    list.selectUserSubfolder("Installed");
    EXPECT_EQ(list.getSelectedFolderPath(), "/User/Installed");
}
