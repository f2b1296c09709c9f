/*
 * Exercises the favourite marks of a preset library, the low-numbered tags that main.tagMap ties
 * to presets: setting, copying, dumping and restoring, reading old text lists, and export and
 * import as JSON. A test puts presets in by raw SQL, changes marks through Database or its Impl,
 * and reads the rows back by SQL, so that the tables decide. The counter dbcc in main.globals
 * tells whether a call wrote something. The fixture has to add its extra tags before the library
 * is opened; a derived fixture leaves them out where an export would otherwise list them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "tests/VoxarumFrame/Filesystem/KilledWrites.h"
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_favourites_test {

using preset_database_test::PresetWorld;
using preset_database_test::Rows;
using QV_Presets::Database;

namespace {

// The temporary stream is destroyed at the end of the statement, so the bytes are in the file
// before a test hands the path on. Binary mode keeps a line break a single byte on Windows too.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A ready library whose favourites group holds junk and the marks 1 to 5.
class Favourites : public ::testing::Test {
protected:
    // SetUp calls this after construction, so the override further down takes effect; from a
    // constructor the base version would answer.
    virtual bool hasFiveMarks() const { return true; }
    void SetUp() override {
        if (hasFiveMarks()) {
            // This connection closes at the end of the block, before openReady. The new tags join
            // group 0, their third value, beside junk and the marks 1 to 3.
            QV_Sqlite::Database tags((world.tagsDefinitionPath + "db").c_str());
            QV_Sqlite::execute(tags, "INSERT INTO tags VALUES(4,'Favourite 4',0,NULL),(5,'Favourite 5',0,NULL);");
        }
        database = world.openReady();
        ASSERT_EQ(database->getState(), Database::Ready);
    }

    // A mark of -1 adds no tagMap row, while 0 is a real mark, junk. The name and path go into the
    // SQL text unescaped, so a single quote in them must be doubled by the caller.
    void addPreset(int64_t id, const std::string& name, const std::string& path, int64_t mark = -1, int format = 1) {
        world.run("INSERT INTO main.presets VALUES(" + std::to_string(id) + ", '" + name + "', " +
                  std::to_string(format) + ", '" + path + "', 0, NULL, NULL, NULL, NULL);");
        if (mark >= 0)
            world.run("INSERT INTO main.tagMap VALUES(" + std::to_string(id) + ", " + std::to_string(mark) + ");");
    }
    Rows marks() { return world.query("SELECT presetID, tagID FROM main.tagMap ORDER BY presetID, tagID;"); }
    int64_t changeCounter() { return std::stoll(world.query("SELECT dbcc FROM main.globals;")[0]); }
    Database::Impl& impl() { return database->getImpl(); }

    PresetWorld world;
    // Declared after world and so destroyed before it: the library closes while the world it was
    // opened from still stands.
    std::unique_ptr<Database> database;
};

// Only junk and three favourites, as a product with three favourite folders has.
class ThreeFavourites : public Favourites {
protected:
    bool hasFiveMarks() const override { return false; }
};

}  // namespace

TEST_F(Favourites, SettingReplacesTheOneMarkAndClearingAnUnmarkedPresetChangesNothing) {
    addPreset(1, "Lead", "/User");
    struct Step {
        int mark;
        Rows expected;
        bool bumps;
    };
    // -1 clears the mark. Going from 3 to 5 must leave the single row "1|5", not two. The second
    // -1 finds nothing to remove and 9 has no tag in the group, so neither may move the counter; 9
    // comes after a clear, so {} means that nothing was added.
    const Step steps[] = {{-1, {}, false}, {3, {"1|3"}, true}, {5, {"1|5"}, true}, {0, {"1|0"}, true},
                          {-1, {}, true},  {-1, {}, false},    {9, {}, false}};
    for (const Step& step : steps) {
        const int64_t before = changeCounter();
        database->setFavourite(1, step.mark);
        EXPECT_EQ(marks(), step.expected) << step.mark;
        EXPECT_EQ(changeCounter(), before + (step.bumps ? 1 : 0)) << step.mark;
    }
    // Unmarked is nullopt and not 0, since 0 stands for junk.
    EXPECT_EQ(impl().getFavourite(1), std::nullopt);

    addPreset(2, "Copy", "/User");
    database->setFavourite(1, 4);
    database->copyFavourite(1, 2);
    database->copyFavourite(3, 2);  // a source without a mark leaves the target alone
    EXPECT_EQ(marks(), (Rows{"1|4", "2|4"}));
    EXPECT_EQ(impl().getFavourite(2), 4);
}

TEST_F(Favourites, DumpedMarksComeBackForTheSameFilesOnly) {
    addPreset(1, "Lead", "/User/Pads", 2);
    addPreset(2, "Noise", "/User/Pads", 0);
    addPreset(3, "Pad", "/User/Pads", 1);
    addPreset(4, "Keys", "/User/Keys", 3);
    world.run("INSERT INTO main.tagMap VALUES(1, 10001);");  // a vocabulary tag is not a mark
    // Opening the library dumped once already; start without the table.
    world.run("DROP TABLE main.favDump;");
    LogCapture log;
    // The dump keeps folder, name, format and mark but no preset id, which is what lets marks
    // outlive a rebuild with new ids. The two log texts differ because the first call has to
    // create the table.
    EXPECT_TRUE(impl().dumpFavourites(true));
    // A second dump empties the table first instead of adding to it.
    EXPECT_TRUE(impl().dumpFavourites(true));
    EXPECT_TRUE(log.contains(":create & dump favourites in "));
    EXPECT_TRUE(log.contains(":dump favourites in "));
    // The query has no ORDER BY, so the order by folder and name is part of what is checked. The
    // tag 10001 of preset 1 must be absent.
    EXPECT_EQ(world.query("SELECT * FROM main.favDump;"),
              (Rows{"/User/Keys|Keys|1|3", "/User/Pads|Lead|1|2", "/User/Pads|Noise|1|0", "/User/Pads|Pad|1|1"}));

    // The tables are rebuilt: new ids, one file renamed, one dump row written with backslashes, one with a tag
    // beyond the favourites group.
    world.run("DELETE FROM main.tagMap; DELETE FROM main.presets;"
              "UPDATE main.favDump SET path='\\User\\Keys' WHERE name='Keys';"
              "INSERT INTO main.favDump VALUES('/User/Pads', 'Lead', 2, 6);");
    // Lead takes its 2 and Noise its 0 under the new ids, and Keys is matched in spite of the
    // backslashes. Pad 2 no longer has the name in the dump, so the mark 1 is lost. Preset 14
    // shares folder and name with 10 but not the format, and its dump row holds tag 6, past the
    // last favourite 5, so it ends up unmarked.
    addPreset(10, "Lead", "/User/Pads");
    addPreset(11, "Noise", "/User/Pads");
    addPreset(12, "Pad 2", "/User/Pads");
    addPreset(13, "Keys", "/User/Keys");
    addPreset(14, "Lead", "/User/Pads", -1, 2);
    impl().restoreFavourites(true);
    impl().cleanFavourites(true);
    // Checked after both calls, so the marks and the emptied dump hold for restoring and cleaning
    // as a pair and don't tell which of them did what.
    EXPECT_EQ(marks(), (Rows{"10|2", "11|0", "13|3"}));
    EXPECT_EQ(world.query("SELECT COUNT(*) FROM main.favDump;"), Rows{"0"});
    EXPECT_TRUE(log.contains(":favourites restore in "));
    EXPECT_TRUE(log.contains(":clean favourites in "));
}

TEST_F(Favourites, OldFavouriteListsMarkLocalFilesBeforeUserFiles) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int64_t, std::string>> presets;  // id, folder
        std::string presetName;
        Rows expected;
    };
    // A line like /Pads/ names the folder for the files after it, which is looked for under /Local
    // and then /User: with both there preset 2 is marked, with the user one alone preset 1. A
    // non-ASCII byte cuts the file line, so the accented name finds nothing. A file before the
    // first folder line is matched with an empty folder. The empty text stands last because the
    // check for a silent log after the loop uses the same path.
    const Case cases[] = {
        {"local first", "/Pads/\nSoft Lead.kfp\n", {{1, "/User/Pads"}, {2, "/Local/Pads"}}, "Soft Lead", {"2|1"}},
        {"user next", "/Pads/\nSoft Lead.kfp\n", {{1, "/User/Pads"}}, "Soft Lead", {"1|1"}},
        {"high byte cuts", "/Pads/\nSoft\xC3\xA9 Lead.kfp\n", {{1, "/User/Pads"}}, "Soft\xC3\xA9 Lead", {}},
        {"no folder yet", "Top.kfp\n", {{1, ""}}, "Top", {"1|1"}},
        {"empty file", "", {{1, "/User/Pads"}}, "Soft Lead", {}},
    };
    for (const Case& test : cases) {
        world.run("DELETE FROM main.tagMap; DELETE FROM main.presets;");
        for (const auto& [id, folder] : test.presets) addPreset(id, test.presetName, folder);
        const std::string path = world.folder.file("Favourites.db.txt");
        writeFile(path, test.text);
        LogCapture log;
        impl().restoreOldFavourites(path, 1, true);
        EXPECT_EQ(marks(), test.expected) << test.name;
        if (!test.text.empty()) {
            EXPECT_TRUE(log.contains(":restore old favourites in ")) << test.name;
        }
    }
    LogCapture log;
    impl().restoreOldFavourites(world.folder.file("Favourites.db.txt"), 1, true);
    impl().restoreOldFavourites(world.folder.file("missing.txt"), 1, true);
    EXPECT_EQ(log.text(), "");

    world.run("DELETE FROM main.tagMap; DELETE FROM main.presets;");
    addPreset(1, "Soft Lead", "/User/Pads");
    writeFile(world.folder.file("Junk.db.txt"), "/Pads/\nSoft Lead.kfp\nGone.kfp\n");
    // The mark comes from the argument, here 0 for junk. A file without a preset is logged and
    // doesn't undo the mark set before it. The folder is logged without its closing slash.
    impl().restoreOldFavourites(world.folder.file("Junk.db.txt"), 0, true);
    EXPECT_EQ(marks(), Rows{"1|0"});
    EXPECT_TRUE(log.contains("old favourite path: '/Pads'"));
    EXPECT_TRUE(log.contains("old favourite file: 'Soft Lead.kfp' found"));
    EXPECT_TRUE(log.contains("old favourite file: 'Gone.kfp' not found"));
}

TEST_F(ThreeFavourites, ExportWritesEveryFavouriteMarkSortedAndIndented) {
    addPreset(1, "Lead", "/User/Pads", 1);
    addPreset(2, "Bass \"Deep\"", "/User", 3);
    addPreset(3, "Noise", "/User", 0);
    const std::string path = world.folder.file("all.krl-fav");
    writeFile(path, "old");
    EXPECT_TRUE(database->writeFavouritesFile(path, "Maker", "Main", "Sub", std::nullopt));
    // The whole text is compared, so key order, the indent of four blanks and the closing line
    // break are fixed, and nothing of "old" may remain. Junk is left out when no mark is given,
    // while Favourite 2 is listed with an empty array.
    EXPECT_EQ(readFile(path),
              "{\n"
              "    \"file_type\": \"favourites\",\n"
              "    \"main_product\": \"Main\",\n"
              "    \"manufacturer\": \"Maker\",\n"
              "    \"sub_product\": \"Sub\",\n"
              "    \"tag-category-fav\": {\n"
              "        \"Favourite 1\": [\n"
              "            {\n"
              "                \"db_path\": \"/User/Pads\",\n"
              "                \"extension\": \".kfp\",\n"
              "                \"name\": \"Lead\"\n"
              "            }\n"
              "        ],\n"
              "        \"Favourite 2\": [],\n"
              "        \"Favourite 3\": [\n"
              "            {\n"
              "                \"db_path\": \"/User\",\n"
              "                \"extension\": \".kfp\",\n"
              "                \"name\": \"Bass \\\"Deep\\\"\"\n"
              "            }\n"
              "        ]\n"
              "    }\n"
              "}\n");

    // Junk is exported when it is asked for by its number; 0 is a mark here and not the same as
    // nullopt.
    database->writeFavouritesFile(path, "Maker", "Main", "Sub", 0);
    EXPECT_NE(readFile(path).find("\"Junk\": [\n            {\n                \"db_path\": \"/User\""), std::string::npos);

    // A file that cannot be written is logged, reported and leaves nothing behind.
    LogCapture log;
    EXPECT_FALSE(
        database->writeFavouritesFile(world.folder.file("missing/x.krl-fav"), "Maker", "Main", "Sub", std::nullopt));
    EXPECT_TRUE(log.contains("ERROR: Could not open/create file at '" + world.folder.file("missing/x.krl-fav") + "'"));
}

// An export killed before its rename leaves its temporary file beside the favourites file; the next export to that
// file removes it once it is older than a running write could be, and nothing else.
TEST_F(ThreeFavourites, AnExportRemovesWhatKilledExportsOfTheFileLeft) {
    using namespace KilledWrites;
    addPreset(1, "Lead", "/User/Pads", 1);
    const boost::filesystem::path folder = world.folder.file("Exports");
    const std::string path = (folder / "Mine.krl-fav").string();
    boost::filesystem::create_directories(folder);
    // Near misses of a leftover's name: one has no id before .tmp, one goes on after it, and one
    // belongs to another export file.
    for (const char* other :
         {"Mine.krl-fav.tmp", "Mine.krl-fav.0a1b-2c3d-4e5f.tmp.txt", "Theirs.krl-fav.0a1b-2c3d-4e5f.tmp"})
        writeFile((folder / other).string(), "the user's own");
    const auto exportMarks = [&] { return database->writeFavouritesFile(path, "Maker", "Main", "Sub", std::nullopt); };
    const std::set<std::string> others = namesIn(folder);
    killDuringWrite([&] { exportMarks(); });
    std::set<std::string> left = namesIn(folder);
    for (const std::string& entry : others) left.erase(entry);
    // Without a leftover at this point the export below would have nothing to remove, and the
    // final comparison would prove nothing.
    ASSERT_EQ(left.size(), 1u);
    // The near misses are aged as well, so it must be their names that save them and not their
    // age.
    for (const std::string& entry : namesIn(folder))
        changedAgo(folder / entry, 2 * QV_WriterLeftovers::kRunningWriteLimit);

    ASSERT_TRUE(exportMarks());
    std::set<std::string> expected = others;
    expected.insert("Mine.krl-fav");
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_NE(readFile(path).find("\"name\": \"Lead\""), std::string::npos);
}

TEST_F(Favourites, ImportChecksTheProductAndAppliesMarksByFolderNameAndExtension) {
    addPreset(1, "Lead", "/User/Pads");
    addPreset(2, "Bass", "/User", 4);
    const std::string path = world.folder.file("in.krl-fav");
    // Closes the tag-category object but not the outer one, which the caller ends with "}". LEAD
    // differs in case from the stored Lead and still has to match; Missing has no preset.
    const std::string body =
        R"("tag-category-fav": {"Favourite 2": [{"db_path": "/User/Pads", "extension": ".kfp", "name": "LEAD"},
                                                {"db_path": "/User/Pads", "extension": ".kfp", "name": "Missing"}],
                                "Favourite 4": [{"db_path": "/User", "extension": ".kfp", "name": "Bass"}],
                                "Other": []})";
    const auto header = [](const std::string& maker) {
        return "{\"file_type\": \"favourites\", \"manufacturer\": \"" + maker +
               "\", \"main_product\": \"Main\", \"sub_product\": \"Sub\", ";
    };

    writeFile(path, header("Other") + body + "}");
    QV_Presets::FavouritesImportResult result = database->readFavouritesFile(path, "Maker", "Main", "Sub", {}, {});
    EXPECT_EQ(result.error, "manufacturer is Other, but expected Maker.");
    EXPECT_EQ(result.marks, std::vector<int>{});
    EXPECT_EQ(marks(), Rows{"2|4"});

    writeFile(path, R"({"main_product": "Main", "sub_product": "Sub"})");
    result = database->readFavouritesFile(path, "Maker", "Main", "Sub", {}, {});
    ASSERT_TRUE(result.error);
    // An absent key raises the JSON library's exception, which comes back as text in error. Just
    // the start is compared, because the rest is the library's own wording.
    EXPECT_EQ(result.error->rfind("Error reading favourites file " + path + " - [json.exception.out_of_range.403]", 0),
              0u)
        << *result.error;

    writeFile(path, header("Maker") + body + "}");
    LogCapture log;
    // The 2 picks which mark to read from the file and the 0 which mark to give, so Lead becomes
    // junk, and Bass, listed under Favourite 4, is not touched. result.marks names the mark read,
    // 2, while the log names the one given, Junk.
    result = database->readFavouritesFile(path, "Maker", "Main", "Sub", 2, 0);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.marks, std::vector<int>{2});
    EXPECT_EQ(marks(), (Rows{"1|0", "2|4"}));
    EXPECT_TRUE(log.contains("Error: file '/User/Pads/Missing.kfp' not found. Can not apply Junk."));

    // All marks: the preset that already carries its mark keeps its row untouched.
    const int64_t before = std::stoll(world.query("SELECT dbcc FROM main.globals;")[0]);
    result = database->readFavouritesFile(path, "Maker", "Main", "Sub", {}, {});
    EXPECT_EQ(result.marks, (std::vector<int>{2, 4}));
    EXPECT_EQ(marks(), (Rows{"1|2", "2|4"}));
    // Lead goes from 0 to 2, which is one write; Bass already has its 4 and Missing has no preset.
    EXPECT_EQ(changeCounter(), before + 1);

    // An entry of the wrong shape ends the read; what was set before stays.
    writeFile(path, header("Maker") + R"("tag-category-fav": {"Favourite 1": [{"db_path": "/User", "extension": ".kfp",
                                      "name": "Bass"}, 7]}})");
    // Bass is set to 1 before the number 7 stops the read, and that mark is not rolled back. The
    // list was not finished, so result.marks does not name it.
    result = database->readFavouritesFile(path, "Maker", "Main", "Sub", {}, {});
    EXPECT_EQ(result.marks, std::vector<int>{});
    ASSERT_TRUE(result.error);
    EXPECT_EQ(marks(), (Rows{"1|2", "2|1"}));

    writeFile(path, header("Maker") + R"("tag-category-fav": {"Favourite 2": [], "Junk": [], "Other": []}})");
    // Junk maps to 0 and a name that is no known mark to -1; empty lists are reported too.
    EXPECT_EQ(QV_Presets::readFavouritesFileInfo(path).favouriteIds, (std::vector<int>{2, 0, -1}));
}

TEST_F(Favourites, ExportedMarksImportIntoAnEmptiedLibrary) {
    addPreset(1, "Lead", "/User/Pads", 1);
    addPreset(2, "Bass", "/User", 5);
    addPreset(3, "Noise", "/User", 0);
    const std::string path = world.folder.file("round.krl-fav");
    database->writeFavouritesFile(path, "Maker", "Main", "Sub", std::nullopt);
    // nullopt takes away the marks 1 to 5 and spares junk. The export left junk out as well, so
    // the row "3|0" at the end is the one that stayed, not one read back.
    database->removeTagFromAll(std::nullopt);
    EXPECT_EQ(marks(), Rows{"3|0"});
    const QV_Presets::FavouritesImportResult result = database->readFavouritesFile(path, "Maker", "Main", "Sub", {}, {});
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(result.marks, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(marks(), (Rows{"1|1", "2|5", "3|0"}));
}

}  // namespace preset_favourites_test
