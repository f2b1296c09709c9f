/*
 * Builds a tags database from a tag definition text and an NKS mapping text, then checks what the
 * stored rows say. The fixture's tests share three paths in one temporary folder: they write the
 * texts they need, call build() and read the result back through query(), which opens the file
 * anew. The result is 0 when a favourites-only file is made, 1 when the file is built from the
 * texts and 2 when the existing file is kept. The other tests call the product, favourites, insert
 * and definition-event functions directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "QV_Files/Formats/NKS_DefaultMapping.h"
#include "tests/QV_Files/Formats/TagsTestSupport.h"
#include "tests/QV_Files/Tags/TagsSourceFiles.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace tags_database_test {

namespace fs = std::filesystem;
using tags_test_support::rows;
using Rows = std::vector<std::string>;
using tags_source_files::kDefinition;
using tags_source_files::kMapping;
using tags_source_files::writeFile;

namespace {

// Whole seconds from one fixed moment, so that "the same time" cannot straddle a second boundary.
void setTime(const std::string& path, int seconds) {
    // Set on the first call and reused, so -100 on one file and 0 on another differ by exactly 100
    // seconds however long the test has been running.
    static const fs::file_time_type moment = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
    fs::last_write_time(path, moment + std::chrono::seconds(seconds));
}

class TagsBuild : public ::testing::Test {
protected:
    // The builder is set through a free function, not on the fixture, so without this the lambda
    // of one test would stay in place for the next.
    void TearDown() override { QV_Tags::setPredefinedSearchesBuilder(nullptr); }

    // Reads the three paths at the time of the call, so a test may point them elsewhere first.
    int build() { return QV_Tags::createTagsDatabase(tagsPath, definitionPath, mappingPath); }
    // Opens a connection of its own for each call, so the answer comes from the stored file. Each
    // row comes back as one string, its columns joined by '|' and a null written as NULL.
    Rows query(const std::string& sql) {
        QV_Sqlite::Database database(tagsPath.c_str());
        return rows(database, sql);
    }

    // Stays ahead of the paths: members are initialised in the order of declaration, and each path
    // asks the folder for its name.
    TempFolder folder;
    std::string tagsPath = folder.file("MySynth_Presets.tagsdb");
    std::string definitionPath = folder.file("MySynth_Presets.tags");
    std::string mappingPath = folder.file("MySynth_Presets.nksmap");
};

// At namespace scope because the builder lambda that fills it captures nothing. It outlives a
// test, so clear it before use.
std::vector<std::string> searchesPaths;

}  // namespace

TEST_F(TagsBuild, WithoutMappingMakesTheFavouritesOnly) {
    const int64_t before = std::time(nullptr);
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"),
              (Rows{"NKSCategoryModes", "NKSCharacterModes", "NKSFeatureApplicationModes", "NKSPreDefinedModes",
                    "NKSPreDefinedTypes", "NKSTypes", "tagGlobals", "tagGroups", "tags"}));
    Rows globals = query("SELECT version, product, displaysGroups, NKSKind, NKSVersion, creation FROM tagGlobals;");
    ASSERT_EQ(globals.size(), 1u);
    // The creation time changes with each run, so it is selected last and cut off at the last '|';
    // the fixed columns are compared as text and the time against the clock readings around the
    // build.
    EXPECT_EQ(globals[0].substr(0, globals[0].rfind('|')), "1|MySynth|1|1|0");
    const int64_t creation = std::stoll(globals[0].substr(globals[0].rfind('|') + 1));
    EXPECT_GE(creation, before);
    EXPECT_LE(creation, int64_t(std::time(nullptr)));
    // The third column is 2 here, while the same group gets 0 when it is built from the two texts.
    EXPECT_EQ(query("SELECT * FROM tagGroups;"), Rows{"0|Favourites|2|NULL|NULL"});
    EXPECT_EQ(query("SELECT * FROM tags;"), (Rows{"0|Junk|0|NULL", "1|Favourite 1|0|1"}));
}

// A rebuild needs both texts and a tags database strictly older than the definition; equal times
// keep the file. With no mapping an existing file is kept (2), whereas a missing one would be made
// with favourites only (0).
TEST_F(TagsBuild, KeepsAnUpToDateFile) {
    struct Case {
        const char* name;
        bool mapping;
        bool definition;
        int tagsAge;  // seconds relative to the definition text
        int result;
    };
    const Case cases[] = {
        {"no mapping, even with a newer definition", false, true, -100, 2},
        {"no definition", true, false, 0, 2},
        {"same time", true, true, 0, 2},
        {"newer tags database", true, true, 100, 2},
        {"older tags database", true, true, -100, 1},
    };
    for (const Case& c : cases) {
        // The folder is shared by all rows, so texts left by the row before would change the case.
        // Removing a file that does not exist is no error.
        fs::remove(mappingPath);
        fs::remove(definitionPath);
        fs::remove(tagsPath);
        {
            // A whole file of a product of its own, so that a kept one shows.
            QV_Sqlite::Database kept(tagsPath.c_str());
            QV_Tags::createTagTables(kept, "Kept");
        }
        if (c.mapping) writeFile(mappingPath, "");
        if (c.definition) writeFile(definitionPath, kDefinition);
        // Times are set only after the writing is done and the connection's block has ended, as a
        // later write would move them again.
        setTime(tagsPath, c.tagsAge);
        if (c.definition) setTime(definitionPath, 0);
        EXPECT_EQ(build(), c.result) << c.name;
        // The product tells which file is there: "Kept" from the prepared one, "MySynth" from a
        // rebuild.
        EXPECT_EQ(query("SELECT product FROM tagGlobals;"), Rows{c.result == 2 ? "Kept" : "MySynth"}) << c.name;
    }
}

// A stem of eight or more characters loses its last eight, the length of "_Presets", whatever they
// are: "12345678" becomes empty, while "Short" with five stays whole. A dot in a folder name does
// not count as the extension.
TEST(TagsProduct, IsTheDefinitionStemWithoutItsSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/MySynth_Presets.tags", "MySynth"}, {"Short.tags", "Short"}, {"12345678.tags", ""},
        {"/x.y/It's_Presets.tags", "It's"},    {"", ""},
    };
    for (auto [path, product] : cases) EXPECT_EQ(QV_Tags::productFromDefinitionPath(path), product) << path;
}

// The tags database is named differently on purpose, which shows that the product comes from the
// definition path, even though no definition file is written. The second query still finds the
// table with its two rows, Junk and Favourite 1.
TEST_F(TagsBuild, AnApostropheInTheProductStaysData) {
    tagsPath = folder.file("x.tagsdb");
    definitionPath = folder.file("It's'); DROP TABLE tags;--_Presets.tags");
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(query("SELECT product FROM tagGlobals;"), Rows{"It's'); DROP TABLE tags;--"});
    EXPECT_EQ(query("SELECT count(*) FROM tags;"), Rows{"2"});
}

TEST(TagsFavourites, CountIsLimitedToTwoTo98) {
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}, {200, 98}};
    for (auto [count, made] : cases) {
        tags_test_support::TagsFile file;
        QV_Tags::addFavouriteTags(file.database, count);
        QV_Tags::addFavouriteTags(file.database, count);  // a second call adds nothing
        // Junk counts as one of the tags and has the id 0, so a count of 5 gives "5|0|4|1" and 200
        // gives "98|0|97|1": ids without a gap, all in one group.
        EXPECT_EQ(rows(file.database, "SELECT count(*), min(tagID), max(tagID), count(DISTINCT tagGroupID) FROM tags;"),
                  Rows{std::to_string(made) + "|0|" + std::to_string(made - 1) + "|1"})
            << count;
    }
}

TEST_F(TagsBuild, BuildsFromTheDefinitionAndMappingTexts) {
    tags_test_support::SmallNKSVocabulary nks;
    writeFile(definitionPath, kDefinition);
    writeFile(mappingPath, kMapping);
    searchesPaths.clear();
    QV_Tags::setPredefinedSearchesBuilder(
        [](QV_Sqlite::Database&, const std::string& path) { searchesPaths.push_back(path); });
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(searchesPaths, Rows{folder.file("MySynth_Presets_PredefinedSearches.json")});
    // The text before a slash is the name and the text after it the alias in the last column, so
    // 'Lead/Leads' gives the group Lead with Leads. The sub-groups carry the id of Categories, 1,
    // as their parent.
    EXPECT_EQ(query("SELECT * FROM tagGroups;"),
              (Rows{"0|Favourites|0|NULL|NULL", "1|Categories|0|NULL|NULL", "2|Bass|0|1|NULL", "3|Lead|0|1|Leads",
                    "4|Character|1|NULL|NULL"}));
    // Tag ids start at the group id times 10000. A sub-group's own name takes the first one, so in
    // group 2 Bass is 20000 and Sub 20001; Character is no sub-group and starts with Warm at
    // 40000. Favourites: 3 makes Junk and two favourites.
    EXPECT_EQ(query("SELECT * FROM tags;"),
              (Rows{"0|Junk|0|NULL", "1|Favourite 1|0|1", "2|Favourite 2|0|2", "20000|Bass|2|NULL",
                    "20001|Sub|2|NULL", "20002|Deep|2|NULL", "30000|Lead|3|Leads", "30001|Pluck|3|Plucked",
                    "40000|Warm|4|NULL", "40001|Cold|4|NULL"}));
    EXPECT_EQ(query("SELECT displaysGroups, NKSKind, NKSVersion FROM tagGlobals;"), Rows{"1|0|1"});
    EXPECT_EQ(query("SELECT * FROM NKSTypes;"), Rows{"0|Bass|Sub|Bass|Sub"});
    EXPECT_EQ(query("SELECT * FROM NKSCharacterModes;"), Rows{"Warm|Dark"});

    // Loaded back, the vocabulary finds the mapped tags under their own names.
    tags_test_support::TagsFile reader;
    reader.path = tagsPath;
    QV_Tags::Description tags;
    reader.loadInto(tags);
    EXPECT_EQ(tags.getTagPath(30001, QV_Tags::Description::NameMode::SubGroupPath), "Lead:Pluck");
    EXPECT_EQ(tags.findTagsByName("Cat:Categories:Deep", std::strcmp), std::vector<int64_t>{});
    EXPECT_EQ(tags.findTagsByName("Bass:Deep", std::strcmp), std::vector<int64_t>{20002});
    ASSERT_NE(tags.getNKSMapping(), nullptr);
    EXPECT_EQ(tags.getNKSMapping()->getCharacterModes().at("Warm"), std::vector<std::string>{"Dark"});
}

TEST_F(TagsBuild, HiddenCategoriesGetNoOwnNameTags) {
    // The first listed tag takes the id that the sub-group's own name has in the visible form, so
    // Sub is 20000 here and not 20001. An empty mapping file is enough for the build to read the
    // definition.
    writeFile(definitionPath, "Favourites: 2\nCategoriesHidden:\n'Bass:Sub, Lead:Pluck'\n");
    writeFile(mappingPath, "");
    EXPECT_EQ(build(), 1);
    EXPECT_EQ(query("SELECT displaysGroups FROM tagGlobals;"), Rows{"0"});
    EXPECT_EQ(query("SELECT tagGroupID, name, parentID FROM tagGroups WHERE parentID IS NOT NULL;"),
              (Rows{"2|Bass|1", "3|Lead|1"}));
    EXPECT_EQ(query("SELECT tagID, name FROM tags WHERE tagID >= 10000;"), (Rows{"20000|Sub", "30000|Pluck"}));
}

TEST_F(TagsBuild, BrokenDefinitionsStopTheBuild) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mood:\n'Dark'\nColour:\n'Red'\nMood:\n'Bright'\n", "tag list has tag-category with same name: Mood"},
        {"Mood:\n'Dark, Bright, Dark'\n", "tag already registered: Dark"},
        {"Categories:\n'Bass:Sub, Bass:Deep'\n", "tag list has sub-category with same name Bass of categoryCategories"},
    };
    writeFile(mappingPath, "");
    for (auto [text, message] : cases) {
        // A tags database left by the row before could pass as up to date, and the build would
        // then return without reading the new text.
        fs::remove(tagsPath);
        writeFile(definitionPath, text);
        try {
            build();
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(TagsDefinitionEvents, CategoriesBelongToTheCurrentKey) {
    tags_test_support::TagsFile file;
    QV_Tags::DatabaseCreationDelegate delegate(&file.database);
    // Gives the text of the error, or an empty string when the call does not throw. The return
    // type is spelled out because the two returns have no common type to deduce.
    auto message = [&](auto call) -> std::string {
        try {
            call();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    };
    EXPECT_EQ(message([&] { delegate.beginCategory("Nope", "Bass", std::nullopt); }),
              "tag list has not tag-category with name Nope requested by Bass");
    // Mood is known by now, but Colour was begun after it and is the current key, so the request
    // for Mood fails with another message than an unknown name.
    delegate.beginKey("Mood");
    delegate.beginKey("Colour");
    EXPECT_EQ(message([&] { delegate.beginCategory("Mood", "Bass", std::nullopt); }),
              "tag list category set to different category");
    delegate.handleFavourites(7);
    EXPECT_EQ(delegate.getFavouriteCount(), 7);
}

TEST(TagsInserts, LostRowsAndMisplacedFavouritesAreLogged) {
    tags_test_support::TagsFile file;
    LogCapture log;
    QV_Tags::insertTagGroup(file.database, 0, "Mood", 0, std::nullopt, std::nullopt);
    QV_Tags::insertTagGroup(file.database, 0, "Colour", 0, std::nullopt, std::nullopt);
    EXPECT_TRUE(log.contains("WARNING: tag group 0 'Colour' not stored: UNIQUE constraint failed: tagGroups.tagGroupID"))
        << log.text();
    // Id 0 belongs to Mood and tag 0 to Dark, so the favourites find their group under id 1 and
    // lose Junk. The loss does not end the run: Favourite 1 is still stored, with group id 1 in
    // its third column.
    QV_Tags::insertTagGroup(file.database, 1, "Favourites", 0, std::nullopt, std::nullopt);
    QV_Tags::insertTag(file.database, 0, "Dark", 0, std::nullopt);
    QV_Tags::addFavouriteTags(file.database, 2);
    EXPECT_TRUE(log.contains("WARNING: the tag group 'Favourites' has the id 1, not 0"));
    EXPECT_TRUE(log.contains("WARNING: tag 0 'Junk' not stored"));
    EXPECT_EQ(rows(file.database, "SELECT * FROM tags;"), (Rows{"0|Dark|0|NULL", "1|Favourite 1|1|1"}));
}

}  // namespace tags_database_test
