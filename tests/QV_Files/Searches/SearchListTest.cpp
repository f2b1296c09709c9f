/*
 * Tests the two lists of searches a library keeps, the history and the saved searches, against a
 * real database. A change can show in three places, which the tests compare: the items in memory,
 * the rows in the matching table, and the notification or dbcc step that tells others. The fixture
 * registers a recording listener and empties it after setup; tests empty it again before a later
 * call they want to hear. Further tests install predefined searches from a JSON file by way of the
 * tags database, and run the generated SQL on real presets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "QV_Files/Searches/QV_SearchList.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace search_list_test {

using preset_database_test::PresetWorld;
using preset_database_test::RecordingDelegate;
using preset_database_test::Rows;
using QV_Presets::Database;
using QV_Presets::SavedSearches;
using QV_Presets::SearchItem;

namespace {

class AlertRecorder : public preset_database_test::TimerOnlyViewMan {
public:
    // Without a translation the reference handed back is to the argument itself, so it lives no
    // longer than the key the caller passed.
    const std::string& getLocaleString(const std::string& key) override {
        auto found = translations.find(key);
        return found == translations.end() ? key : found->second;
    }
    int runModalAlert(const AlertRequest& request) override {
        alerts.push_back(request);
        return 0;
    }
    std::map<std::string, std::string> translations;
    std::vector<AlertRequest> alerts;
};

class SearchLists : public ::testing::Test {
protected:
    void SetUp() override {
        database = world.openReady();
        database->addDelegate(&listener);
        listener.heard.clear();
    }
    // listener is declared after database and so destroyed first; it has to be unregistered while
    // both exist.
    void TearDown() override { database->removeDelegate(&listener); }

    std::shared_ptr<SearchItem> item(int64_t ID, int64_t created, const std::string& input, const std::string& name = "") {
        auto made = std::make_shared<SearchItem>();
        made->ID = ID;
        made->created = created;
        made->name = name;
        made->setFromUserInput(input, {}, {}, database->getTagDescription());
        return made;
    }
    std::vector<int64_t> IDs(const QV_Presets::SearchList& list) {
        std::vector<int64_t> ids;
        for (const auto& entry : list.getItems()) ids.push_back(entry->ID);
        return ids;
    }
    int64_t changeCounter() { return std::stoll(world.query("SELECT dbcc FROM main.globals;")[0]); }

    PresetWorld world;
    std::unique_ptr<Database> database;
    RecordingDelegate listener;
};

}  // namespace

TEST_F(SearchLists, HistoryKeepsTheNewestTenWithoutStaleEmptySearches) {
    QV_Presets::SearchHistory& history = *database->getSearchHistory();
    EXPECT_EQ(history.getTitle(), "Search History");
    // Item n is created at 100 + n, so the eleventh insert pushes out n = 0, the oldest, from the
    // list and from the table.
    for (int64_t n = 0; n < 11; ++n) ASSERT_TRUE(history.insertItem(item(n, 100 + n, "w" + std::to_string(n))));
    EXPECT_EQ(IDs(history), (std::vector<int64_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(world.query("SELECT COUNT(*), MIN(ID) FROM main.searchHistory;"), Rows{"10|1"});

    // An empty search stays while it is the newest; the next insert removes it.
    ASSERT_TRUE(history.insertItem(item(0, 200, "")));
    EXPECT_EQ(history.getItems().front()->ID, 0);
    EXPECT_EQ(history.nextFreeID(), 1);  // the limit took the oldest, ID 1
    ASSERT_TRUE(history.insertItem(item(11, 201, "pad")));
    EXPECT_EQ(history.findItem(0), nullptr);
    EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.searchHistory WHERE ID=0;"), Rows{"0"});

    // A taken ID is refused by the table and leaves the list as it was.
    LogCapture log;
    EXPECT_FALSE(history.insertItem(item(11, 300, "other")));
    EXPECT_TRUE(log.contains("Failed to add search item with ID:11"));
    EXPECT_EQ(history.getItems().front()->userInput, "pad");

    QV_Menu::Menu menu;
    EXPECT_EQ(history.addFolderMenuItems(&menu, nullptr, 0), 1);
    // Without a menu the call still returns the number of entries, so a caller can count them
    // first.
    EXPECT_EQ(history.addFolderMenuItems(nullptr, nullptr, 0), 1);
    auto* clear = dynamic_cast<QV_Menu::Action*>(menu.getItems().at(0).get());
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->getName(), "Clear");
    listener.heard.clear();
    clear->perform();
    EXPECT_TRUE(history.getItems().empty());
    EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.searchHistory;"), Rows{"0"});
    EXPECT_EQ(listener.heard, Rows{"searches"});
    EXPECT_FALSE(history.performFolderCommand("Other"));
}

TEST_F(SearchLists, LoadingRemovesOlderCopiesOfTheNewestSearchAndNotifiesOnce) {
    // Rows 0 and 1 ask for the same thing, since the trailing blank is just in the typed input, so
    // the older row 0 goes. The others are ordered by created: 300, 200, 50. The empty search of
    // row 3 stays, although it is not the newest.
    world.run("INSERT INTO main.searchHistory VALUES(0, 100, NULL, 'warm', NULL, NULL, NULL, NULL, 'warm'),"
              "(1, 300, NULL, 'warm', NULL, NULL, NULL, NULL, 'warm '),(2, 200, NULL, 'pad', NULL, '1,2,3', NULL, "
              "NULL, 'pad'),(3, 50, NULL, NULL, NULL, NULL, NULL, NULL, '');");
    QV_Presets::SearchHistory& history = *database->getSearchHistory();
    const int64_t before = changeCounter();
    history.load();
    EXPECT_EQ(IDs(history), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(history.getItems()[1]->tagsIncluded, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(listener.heard, Rows{"searches"});
    EXPECT_EQ(changeCounter(), before + 1);

    listener.heard.clear();
    // Nothing is left to delete, so the counter rests, but the load is announced all the same.
    history.load();
    EXPECT_EQ(listener.heard, Rows{"searches"});
    EXPECT_EQ(changeCounter(), before + 1);

    // nextFreeID fills the first gap.
    history.removeItem(2);
    // The new item takes ID 0, so 0 and 1 are in use and the removed 2 is the first gap.
    history.insertItem(item(0, 10, "x"));
    EXPECT_EQ(history.nextFreeID(), 2);
}

TEST_F(SearchLists, ItemsAreStoredWithNullForEmptyFieldsButNeverForTheInput) {
    SavedSearches& saved = *database->getSavedSearches();
    auto stored = SavedSearches::addSearch(saved, "", {}, {}, std::nullopt);
    ASSERT_TRUE(stored);
    auto tagged = SavedSearches::addSearch(saved, "warm", {30000, 10001, 10001}, {1}, std::string("Warm"));
    ASSERT_TRUE(tagged);
    // The empty search has NULL in its optional columns but an empty text for the input, hence
    // nothing after the last bar. The doubled 10001 is stored once, and the order given is kept.
    // created is read from the returned items because addSearch sets it.
    EXPECT_EQ(world.query("SELECT * FROM main.savedSearches ORDER BY ID;"),
              (Rows{"0|" + std::to_string(stored->created) + "|NULL|NULL|NULL|NULL|NULL|NULL|",
                    "1|" + std::to_string(tagged->created) + "|Warm|warm|NULL|30000,10001|NULL|1|warm"}));

    listener.heard.clear();
    const int64_t before = changeCounter();
    // The empty lists replace the old tags and group, so 30001, found for #Retro, is the one tag
    // left. The changed item is announced as "search item", not as "searches".
    EXPECT_TRUE(saved.updateSearch(*tagged, "cold #Retro", {}, {}));
    EXPECT_EQ(world.query("SELECT searchString, tagsIncluded, userInput FROM main.savedSearches WHERE ID=1;"),
              Rows{"cold|30001|cold #Retro"});
    EXPECT_EQ(listener.heard, Rows{"search item"});
    EXPECT_EQ(changeCounter(), before + 1);

    // Read back, the lists and texts are what was stored.
    SavedSearches reloaded(database.get());
    ASSERT_EQ(reloaded.getItems().size(), 2u);
    const SearchItem& back = *reloaded.findItem(1);
    EXPECT_TRUE(back.equalSearch(*tagged));
    EXPECT_EQ(back.userInput, "cold #Retro");
    // ID 1 was just shown to be equal. The item with the same ID is passed over, so a search is
    // not reported as its own duplicate.
    EXPECT_EQ(reloaded.findEqualSearch(*tagged), nullptr);
    EXPECT_EQ(saved.getFolderCommands(), std::vector<std::string>{});
}

TEST_F(SearchLists, RenamingRefusesNamesThatCannotBeFileNames) {
    SavedSearches& saved = *database->getSavedSearches();
    saved.insertItem(item(0, 1, "warm", "b"));
    saved.insertItem(item(1, 2, "cold", "c"));
    AlertRecorder host;
    saved.renameItem(&host, saved.findItem(1), "a/b");
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "Renaming folder failed!");
    EXPECT_EQ(host.alerts[0].text, "The name 'a/b' can't be used.");
    EXPECT_EQ(host.alerts[0].style, 1);
    EXPECT_EQ(saved.findItem(1)->name, "c");

    // A translation whose braces don't form a format falls back to the untranslated text.
    host.translations["The name '{searchName}' can't be used."] = "Der Name '{searchName' geht nicht.";
    saved.renameItem(&host, saved.findItem(1), "a:b");
    EXPECT_EQ(host.alerts.back().text, "The name 'a:b' can't be used.");
    host.translations["The name '{searchName}' can't be used."] = "Der Name '{searchName}' geht nicht.";
    saved.renameItem(&host, saved.findItem(1), "a?b");
    EXPECT_EQ(host.alerts.back().text, "Der Name 'a?b' geht nicht.");

    saved.renameItem(&host, saved.findItem(1), "Pads");
    // A null item is ignored: the count of alerts stays at the three refusals and no row takes the
    // name.
    saved.renameItem(&host, nullptr, "Nobody");
    EXPECT_EQ(host.alerts.size(), 3u);
    EXPECT_EQ(world.query("SELECT name FROM main.savedSearches ORDER BY ID;"), (Rows{"b", "Pads"}));
    EXPECT_EQ(IDs(saved), (std::vector<int64_t>{1, 0}));
}

TEST_F(SearchLists, PredefinedSearchesAreInstalledOncePerLibrary) {
    const std::string jsonPath = world.folder.file("Test_PredefinedSearches.json");
    std::ofstream(jsonPath) << R"({"predefinedSearches": [{"id": "p1", "name": "Warm Pads", "search": "warm #Retro"},
                                                          {"id": "p2", "name": "Bass", "search": "author:ann"}]})";
    {
        QV_Sqlite::Database tags((world.tagsDefinitionPath + "db").c_str());
        LogCapture log;
        // The searches go from the JSON file into the tags database first; the library picks them
        // up there when a SavedSearches is made.
        QV_Presets::createPredefinedSearches(tags, jsonPath);
        EXPECT_TRUE(log.contains("Creating Predefined Searches from file '" + jsonPath + "':"));
        EXPECT_TRUE(log.contains("  2-id:'p2' name:'Bass' search:'author:ann'"));
    }
    LogCapture log;
    // The constructor does the installing. The tag #Retro is resolved at that point, to 30001 in
    // this library.
    SavedSearches saved(database.get());
    EXPECT_TRUE(log.contains("Creating Saved Search: 'p1'-'Warm Pads'-'warm #Retro'"));
    ASSERT_EQ(saved.getItems().size(), 2u);
    EXPECT_EQ(saved.getItems()[0]->name, "Bass");
    EXPECT_EQ(saved.getItems()[1]->tagsIncluded, std::vector<int64_t>{30001});
    // Installed ids are kept apart from the searches themselves, so deleting a search does not
    // make it look new.
    EXPECT_EQ(world.query("SELECT id FROM main.installedSearches;"), (Rows{"p1", "p2"}));

    // Deleted by the user, a predefined search does not come back.
    saved.removeItem(saved.getItems()[0]->ID);
    SavedSearches again(database.get());
    EXPECT_EQ(again.getItems().size(), 1u);
    // p1 and p2 are both on record, so there is nothing to install and the answer is false.
    EXPECT_FALSE(again.installPredefinedSearches(database->getSqliteDatabase()));

    // Without the file the tags database has no table and nothing is installed.
    QV_Sqlite::Database tags((world.tagsDefinitionPath + "db").c_str());
    // The earlier call had put searches into this same tags database, so the count of 0 shows that
    // they are taken out again when there is no JSON file. Installing then reports false instead
    // of failing on the absent table.
    QV_Presets::createPredefinedSearches(tags, world.folder.file("missing.json"));
    EXPECT_EQ(tags_test_support::rows(tags, "SELECT COUNT(*) FROM sqlite_master WHERE name='predefinedSearches';"),
              Rows{"0"});
    EXPECT_FALSE(again.installPredefinedSearches(database->getSqliteDatabase()));
}

TEST_F(SearchLists, StatementsRunAgainstTheLibrary) {
    // Preset 2 is junk and stays hidden below, leaving 1, 3 and 4. The text columns hold '' rather
    // than NULL, because NOT over a comparison with NULL is NULL in SQL, and "NOT pad" would then
    // drop presets 3 and 4.
    world.run("INSERT INTO main.presets VALUES(1, 'Warm Pad', 1, '/User/Pads', 0, 'Ann', '', '', ''),"
              "(2, 'Cold Pad', 1, '/User/Pads', 0, 'Bob', '', '', ''),"
              "(3, 'Caf\xC3\xA9 Keys', 1, '/User/Keys', 0, 'O''Brien', '', '', ''),"
              "(4, 'Noise', 1, '/User/x'' OR 1=1', 0, '', '', '', '');"
              "INSERT INTO main.tagMap VALUES(1, 10001),(2, 0),(3, 10001),(3, 2);");
    struct Case {
        const char* input;
        std::vector<int64_t> included;
        std::string searchPath;
        int32_t expected;
    };
    // "pad" finds preset 1 alone: 2 is junk, and the folder /User/Pads is not among the searched
    // columns. Tag 10001 is on 1 and 3, tag 2 on 3. The path fragment with the quote finds preset
    // 4.
    const Case cases[] = {
        {"", {}, "", 3},          {"pad", {}, "", 1},         {"author:o'brien", {}, "", 1},
        {"caf\xC3\xA9", {}, "", 1}, {"NOT pad", {}, "", 2},   {"", {10001}, "", 2},
        {"", {2}, "", 1},         {"", {}, "x' OR 1=1", 1},   {"", {}, "Pads", 1},
    };
    for (const Case& test : cases) {
        SearchItem search;
        search.setFromUserInput(test.input, test.included, {}, database->getTagDescription());
        search.searchPath = test.searchPath;
        const std::string sql =
            SearchItem::sqlCountPresets(search, database->getTagDescription(), 0, false, std::nullopt, false);
        EXPECT_EQ(database->countPresetsInFolder(sql), test.expected) << test.input << sql;
        const std::string list =
            SearchItem::sqlSelectPresets(search, database->getTagDescription(), 0, false, std::string("/User"), false);
        // The list is limited to /User, which holds the four presets, so its length has to agree
        // with the count made without a folder.
        EXPECT_EQ(int32_t(database->getPresetsInFolder(list, nullptr).size()), test.expected) << test.input;
    }
}

TEST_F(SearchLists, ASearchPathIsStoredAndKeptAndPromotingPutsTheItemFirstOnce) {
    QV_Presets::SearchHistory& history = *database->getSearchHistory();
    // Items dated in the future are newer than the one addSearch makes now, so chosen starts out
    // behind them and promoting it has real work to do.
    const int64_t future = int64_t(std::time(nullptr)) + 1000;
    history.insertItem(item(0, future, "pad"));
    history.insertItem(item(1, future + 1, "bass"));
    auto chosen = SavedSearches::addSearch(history, "pad", {}, {}, std::nullopt, std::string("/Bank*"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(world.query("SELECT searchPath FROM main.searchHistory WHERE ID=" + std::to_string(chosen->ID) + ";"),
              Rows{"/Bank*"});
    EXPECT_TRUE(history.updateSearch(*chosen, "lead", {}, {}));
    EXPECT_EQ(chosen->searchPath, "/Bank*") << "editing the words keeps the path";
    EXPECT_TRUE(history.updateSearch(*chosen, "pad", {}, {}));
    history.insertItem(item(7, future + 2, ""));
    ASSERT_EQ(IDs(history).front(), 7);

    const int64_t before = changeCounter();
    listener.heard.clear();
    history.promoteItem(chosen->ID);
    // The equal one is dropped only when its path matches too: "pad" without a path stays.
    EXPECT_EQ(IDs(history), (std::vector<int64_t>{chosen->ID, 1, 0})) << "the empty search is dropped";
    EXPECT_GT(changeCounter(), before);
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), "searches"), listener.heard.end());
    QV_Presets::SearchHistory reloaded(database.get(), 10);
    EXPECT_EQ(IDs(reloaded).front(), chosen->ID) << "the order holds in the table";

    // 9 equals 1 and goes in as the newest; promoting 1 removes 9 and keeps the older ID.
    history.insertItem(item(9, future + 5, "bass"));
    history.promoteItem(1);
    EXPECT_EQ(IDs(history), (std::vector<int64_t>{1, chosen->ID, 0})) << "an equal newer search gives way";
    // An unknown ID has to pass without a crash; nothing is checked after it.
    history.promoteItem(42);
}

}  // namespace search_list_test
