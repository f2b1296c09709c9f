/*
 * Checks the preset list SQL in two ways: first as exact text, then by the rows it gives on a
 * small SQLite database. The constants below spell out the expected statements piece by piece, so
 * a change in a builder's wording or condition order shows up in the text tests. The table tests
 * fill an in-memory library through the fixture and read lists through readListRows, because an
 * unsorted list carries only a NULL where its marks belong. They hold the count statements to the
 * same rows, and the last test compares lists, order and counts with a plain join, before and
 * after indexes exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QV_Files/Sqlite/QV_PresetListQueries.h"
#include "QV_Files/Sqlite/QV_PresetListRows.h"
#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Sqlite/QV_SqliteQuery.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_list_queries_test {
using namespace QV_Presets;

namespace {

// Tags below 10000 are the marks a list shows; vocabulary tags such as 10001 stay out here.
// MATERIALIZED has SQLite work the marks out once into a temporary table instead of folding the
// sub-query into the join.
const std::string listMarks =
    "WITH listMarks AS MATERIALIZED (SELECT presetID, tagID FROM main.tagMap WHERE tagID < 10000)";
// The junk flag belongs to the preset, not to the single mark: a preset tagged 0 and 4 gets junk =
// 1 on both rows, so both can be dropped together. The condition tagID < 10000 beside tagID = 0
// changes no result, but it repeats the condition of the partial index created in the last test,
// which lets SQLite use that index here.
const std::string listMarksWithJunk =
    "WITH listMarks AS MATERIALIZED (SELECT presetID, tagID, presetID IN (SELECT presetID FROM main.tagMap WHERE "
    "tagID < 10000 AND tagID = 0) AS junk FROM main.tagMap WHERE tagID < 10000)";
// LEFT keeps presets without a mark, as one row with a NULL tagID; a preset with two marks gives
// two rows.
const std::string marksJoin = " LEFT JOIN listMarks m ON m.presetID = p.presetID";
const std::string selection = " SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p";
const std::string selectStart = listMarks + selection + marksJoin;
const std::string selectStartNoJunk = listMarksWithJunk + selection + marksJoin;
// COUNT(*) over the join counts rows rather than presets, so a preset with two marks counts twice,
// just as it fills two rows in the list.
const std::string countStart = listMarks + " SELECT COUNT(*) FROM main.presets p" + marksJoin;
const std::string countStartNoJunk = listMarksWithJunk + " SELECT COUNT(*) FROM main.presets p" + marksJoin;
// A preset without marks has no joined row, so its junk is NULL. IS NOT 1 is true for NULL and
// keeps it, whereas "<> 1" would yield NULL and drop it from the list.
const std::string listJunkExclusion = "m.junk IS NOT 1";
// Unsorted folder lists do no join: the fifth column is a NULL whose name alone differs between
// the lists with and without junk.
const std::string readerSelection = "SELECT p.presetID, p.name, p.path, p.format, NULL AS ";
const std::string leftToReader = readerSelection + "marksToJoin FROM main.presets p";
const std::string leftToReaderNoJunk = readerSelection + "marksToJoinWithoutJunk FROM main.presets p";
// The limit on tagID stands in the ON clause on purpose: in WHERE it would be NULL for a preset
// without marks and would drop it. The text ends in WHERE because the tag condition that follows
// is never left out.
const std::string tagStart =
    "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN main.tagMap m ON m.presetID = "
    "p.presetID AND m.tagID < 10000 WHERE ";
// NOT IN gives NULL for a preset outside the set once the set holds a NULL, which would empty the
// list; tagMap.presetID is declared NOT NULL, so that can't happen.
const std::string junk = "p.presetID NOT IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=0)";
const std::string sorted = " ORDER BY p.name COLLATE NOCASE;";
// The GLOB half finds what lies below the folder and needs the brackets escaped. The equality half
// finds the folder itself and compares literally, so there the brackets stay as they are. The
// quote is doubled in both, as in any SQL string.
const std::string obrienFilter = "(p.path GLOB '/O''Brien [[]live[]]/*' OR p.path = '/O''Brien [live]')";
// The lists' own folder condition: the same paths as a range ("0" follows "/").
const std::string obrienRange =
    "(p.path >= '/O''Brien [live]/' AND p.path < '/O''Brien [live]0' OR p.path = '/O''Brien [live]')";
// A text that starts with "/" sorts from "/" up to but not including "0", whatever follows: "/zz"
// is inside, "rel" and "0" are outside. This needs the byte-wise comparison that the path column
// has by default.
const std::string rootRange = "p.path >= '/' AND p.path < '0'";
// An empty optional means no path condition at all, while "/" still adds the root range and so
// leaves out paths that don't start with a slash.
const std::optional<std::string> noFolder;

}  // namespace

TEST(PresetListQueries, FolderConditionAndEscaping) {
    const std::pair<std::string, std::string> escapes[] = {
        {"/O'Brien [live]", "/O''Brien [[]live[]]"},
        {"a]b[c", "a[]]b[[]c"},          // one pass: the class brackets are not escaped again
        {"/a*/b?", "/a[*]/b[?]"},       // wildcards match only themselves
        {"''", "''''"},
        {"/plain/Ärger", "/plain/Ärger"},
    };
    for (const auto& [text, escaped] : escapes) EXPECT_EQ(escapeGlobPath(text), escaped) << text;

    // In the last pair the star is escaped as [*] for GLOB but left plain for the equality, which
    // knows no wildcards.
    const std::pair<std::string, std::string> filters[] = {
        {"/", "p.path GLOB '/*'"},
        {"/User/", "p.path GLOB '/*'"},  // any folder ending in "/" stands for the root
        {"/O'Brien [live]", obrienFilter},
        {"/User/a*", "(p.path GLOB '/User/a[*]/*' OR p.path = '/User/a*')"},
    };
    for (const auto& [folder, filter] : filters) EXPECT_EQ(sqlPathFilter(folder, "p.path"), filter) << folder;
    // The column name goes into the text as given, so it works with or without the table alias.
    EXPECT_EQ(sqlPathFilter("/Pads", "path"), "(path GLOB '/Pads/*' OR path = '/Pads')");
}

// Pins the whole text, including the order of conditions: the caller's condition, then the folder,
// then the junk exclusion; for tag lists the folder, the tag, then junk. It also pins which form
// is chosen: unsorted folder lists leave the marks to the reader, while sorted lists and folder
// counts join listMarks.
TEST(PresetListQueries, BuilderTexts) {
    const std::optional<std::string> obrien = "/O'Brien [live]";
    const std::optional<std::string> root = "/";
    const std::pair<std::string, std::string> cases[] = {
        {sqlSelectPresetsInPath("", true, noFolder, false), leftToReader + ";"},
        {sqlSelectPresetsInPath("", true, noFolder, true), selectStart + sorted},
        {sqlSelectPresetsInPath("", false, noFolder, false), leftToReaderNoJunk + ";"},
        {sqlSelectPresetsInPath("", true, root, false), leftToReader + " WHERE " + rootRange + ";"},
        {sqlSelectPresetsInPath("p.author=?", false, obrien, false),
         leftToReaderNoJunk + " WHERE p.author=? AND " + obrienRange + ";"},
        {sqlSelectPresetsInPath("p.author=?", false, obrien, true),
         selectStartNoJunk + " WHERE p.author=? AND " + obrienRange + " AND " + listJunkExclusion + sorted},
        {sqlCountPresetsInPath("", true, noFolder), countStart + ";"},
        {sqlCountPresetsInPath("p.bank=?", true, root), countStart + " WHERE p.bank=? AND " + rootRange + ";"},
        {sqlCountPresetsInPath("", false, obrien),
         countStartNoJunk + " WHERE " + obrienRange + " AND " + listJunkExclusion + ";"},
        {sqlSelectPresetsWithTag(10003, false, noFolder, false),
         tagStart + "p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=10003) AND " + junk + ";"},
        {sqlSelectPresetsWithTag(2, true, obrien, true),
         tagStart + obrienRange + " AND p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=2)" + sorted},
        {sqlCountPresetsWithTag(7, true, noFolder),
         "SELECT COUNT(p.presetID) FROM main.presets p WHERE p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE "
         "m.tagID=7);"},
        {sqlCountPresetsWithTag(7, false, root),
         "SELECT COUNT(p.presetID) FROM main.presets p WHERE " + rootRange +
             " AND p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=7) AND p.presetID NOT IN (SELECT "
             "m.presetID FROM main.tagMap m WHERE m.tagID=0);"},
        {sqlSelectDoubleNames(noFolder),
         "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM presets p LEFT JOIN tagMap m ON m.presetID = "
         "p.presetID AND m.tagID < 10000 WHERE p.name IN (SELECT name FROM presets GROUP BY name HAVING COUNT(name) > "
         "1) ORDER BY p.name COLLATE NOCASE"},
        {sqlSelectDoubleNames(obrien),
         "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM presets p LEFT JOIN tagMap m ON m.presetID = "
         "p.presetID AND m.tagID < 10000 WHERE " + obrienRange + " AND p.name IN (SELECT name FROM presets GROUP BY "
         "name HAVING COUNT(name) > 1) ORDER BY p.name COLLATE NOCASE"},
        {sqlCountDoubleNames(noFolder),
         "SELECT COUNT(p.presetID) FROM presets p WHERE p.name IN (SELECT p.name FROM presets p GROUP BY p.name HAVING "
         "COUNT(*) > 1);"},
        {sqlCountDoubleNames(obrien),
         "SELECT COUNT(p.presetID) FROM presets p WHERE p.name IN (SELECT p.name FROM presets p WHERE " + obrienRange +
             " GROUP BY p.name HAVING COUNT(*) > 1);"},
        {sqlCountPresets(), "SELECT COUNT(*) FROM main.presets;"},
        {sqlMaxPresetID(), "SELECT MAX(main.presets.presetID) FROM main.presets;"},
        {sqlPresetIDExists(42), "SELECT COUNT(*) FROM main.presets WHERE main.presets.presetID = 42;"},
        {sqlPresetIDExists(-5), "SELECT COUNT(*) FROM main.presets WHERE main.presets.presetID = -5;"},
        {sqlSelectAllPresets(), "SELECT p.presetID, p.name, p.path, p.format FROM main.presets p;"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own empty database
// and ids can start at 1 again.
class PresetListTable : public ::testing::Test {
protected:
    // The column order matters, since addPreset inserts by position. tagMap has no unique key, so
    // tagging a preset twice with the same tag would add a second row and inflate the joined
    // counts.
    void SetUp() override {
        QV_Sqlite::execute(database,
                           "CREATE TABLE main.presets(presetID INTEGER PRIMARY KEY NOT NULL,name TEXT NOT NULL,format "
                           "INT NOT NULL,path TEXT NOT NULL,last INT NOT NULL,author TEXT,desc TEXT,use TEXT,bank "
                           "TEXT);CREATE TABLE main.tagMap(presetID INTEGER NOT NULL,tagID INTEGER NOT NULL);");
    }

    // Values are bound, not pasted into the SQL, so paths with quotes such as "/O'Brien [live]" go
    // in unchanged. The format is the literal 1, which makes path the third parameter although it
    // is the fourth column.
    void addPreset(int id, char const* name, std::string const& path) {
        QV_Sqlite::Statement insert(database, "INSERT INTO main.presets VALUES(?, ?, 1, ?, 0, NULL, NULL, NULL, NULL);");
        sqlite3_bind_int(insert.handle(), 1, id);
        // A length of -1 makes SQLite read up to the terminating zero, and SQLITE_TRANSIENT makes
        // it take its own copy of the text.
        sqlite3_bind_text(insert.handle(), 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle(), 3, path.c_str(), -1, SQLITE_TRANSIENT);
        // A repeated id breaks the primary key and fails here. ASSERT leaves only this helper: the
        // test is marked as failed but its body runs on.
        ASSERT_EQ(sqlite3_step(insert.handle()), SQLITE_DONE);
    }

    void tag(int presetID, int tagID) {
        QV_Sqlite::execute(database, ("INSERT INTO main.tagMap VALUES(" + std::to_string(presetID) + ", " +
                                      std::to_string(tagID) + ");")
                                         .c_str());
    }

    // The paths of the rows a list statement yields.
    // The paths of the rows as the library reads the statement.
    std::multiset<std::string> listedPaths(std::string const& sql) {
        QV_Sqlite::Query statement(database, sql);
        // A multiset ignores order but keeps repeats, so a preset with two marks shows its path
        // twice.
        std::multiset<std::string> paths;
        // Column 2 is the path, after presetID and name. The mark is ignored, yet it still decides
        // how many rows arrive.
        readListRows(database, statement,
                     [&](sqlite3_stmt* row, std::int64_t) { paths.insert(QV_Sqlite::columnText(row, 2)); });
        return paths;
    }

    QV_Sqlite::Database database{":memory:"};
};

}  // namespace

TEST_F(PresetListTable, FolderSelectsItselfAndItsSubFoldersOnly) {
    // Beside the folders' own names: names that follow them with a sign before "/" or with "0" just after it.
    const char* paths[] = {"/O'Brien [live]", "/O'Brien [live]/Sub", "/O'Brien live",  "/O'Brien [live]x",
                           "/O'Brien l",      "/a*",                 "/a*/deep",       "/abc",
                           "/a?",             "/ab",                 "/ab/c",          "/O'Brien [live]-old",
                           "/a*0",            "/a*/",                "rel",            "0"};
    int id = 1;
    // No preset is tagged here, so each gives exactly one row and the row count equals the number
    // of paths.
    for (const char* path : paths) addPreset(id++, "p", path);

    std::multiset<std::string> underRoot(std::begin(paths), std::end(paths));
    // Only the two paths without a leading slash go, which leaves 14 of the 16 under the root.
    underRoot.erase("rel"), underRoot.erase("0");
    const std::pair<std::string, std::multiset<std::string>> cases[] = {
        {"/O'Brien [live]", {"/O'Brien [live]", "/O'Brien [live]/Sub"}},
        {"/a*", {"/a*", "/a*/deep", "/a*/"}},  // not "/abc" nor "/ab/c" nor "/a*0"
        {"/a?", {"/a?"}},                      // not "/ab"
        {"/", underRoot},
    };
    for (const auto& [folder, selected] : cases) {
        EXPECT_EQ(listedPaths(sqlSelectPresetsInPath("", true, folder, false)), selected) << folder;
        // List and count are built as different statements, so the count is checked against the
        // same expected set.
        EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountPresetsInPath("", true, folder)),
                  std::int64_t(selected.size()))
            << folder;
    }
}

TEST_F(PresetListTable, MarksJunkAndDoubledNames) {
    addPreset(1, "Bass", "/A");
    addPreset(2, "bass", "/A");
    addPreset(3, "Bass", "/B");
    addPreset(4, "Pad", "/B");
    tag(1, 0);       // junk
    tag(2, 3);       // favourite 3
    tag(2, 4);       // and favourite 4: two joined rows
    tag(3, 10001);   // a vocabulary tag is not joined
    tag(4, 10001);

    // Four presets give five rows: one for preset 1 with its mark 0, two for preset 2, and one
    // each for 3 and 4, whose tag 10001 is no mark. Without junk, preset 1 drops out and four
    // remain.
    EXPECT_EQ(listedPaths(sqlSelectPresetsInPath("", true, noFolder, false)).size(), 5u);
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountPresetsInPath("", true, noFolder)), 5);
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountPresetsInPath("", false, noFolder)), 4);
    EXPECT_EQ(listedPaths(sqlSelectPresetsWithTag(10001, false, std::string("/B"), true)),
              (std::multiset<std::string>{"/B", "/B"}));
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountPresetsWithTag(0, true, noFolder)), 1);
    // Asking for tag 0 while leaving out junk contradicts itself, so nothing is left to count.
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountPresetsWithTag(0, false, noFolder)), 0);
    // "Bass" twice in the library; within /A only case-different names, so the folder's count is 0 there.
    EXPECT_EQ(listedPaths(sqlSelectDoubleNames(std::string("/B"))), (std::multiset<std::string>{"/B"}));
    // Names are grouped with regard to case: presets 1 and 3 share "Bass", while "bass" stands
    // alone. With a folder, the count looks for repeats inside that folder only, whereas the list
    // above takes repeats from the whole library and then keeps the folder's rows.
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountDoubleNames(noFolder)), 2);
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountDoubleNames(std::string("/A"))), 0);
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlPresetIDExists(4)), 1);
    EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlMaxPresetID()), 4);
}

// The list statements take marks and junk through small tables or leave them to their reader; read as the library
// reads them, they must give the rows, in the order, of the plain join and junk sub-query they replace, with and
// without the library's index of marks.
TEST_F(PresetListTable, ListRowsAndOrderMatchThePlainJoin) {
    // Turns each row into text such as "30|/Bank 2/Sub|3", in the order read. A negative mark is
    // printed as "-", so a preset without marks can't be confused with one marked 0.
    auto rows = [&](std::string const& sql) {
        QV_Sqlite::Query statement(database, sql);
        std::vector<std::string> result;
        readListRows(database, statement, [&](sqlite3_stmt* row, std::int64_t mark) {
            result.push_back(QV_Sqlite::columnText(row, 0) + "|" + QV_Sqlite::columnText(row, 2) + "|" +
                             (mark < 0 ? std::string("-") : std::to_string(mark)));
        });
        return result;
    };
    // Five names over 400 presets make 80 of each, so a sorted list is full of ties, and the order
    // within them is compared too.
    static const char* const names[] = {"Pad", "bass", "Lead 2", "lead 10", "Keys"};
    for (int id = 1; id <= 400; ++id) {
        addPreset(id, names[id % 5], "/Bank " + std::to_string(id % 7) + (id % 3 ? "" : "/Sub"));
        // Preset 330 meets all three conditions and gets the marks 0, 3 and 5. The favourite mark
        // is 1 or 3 here, as multiples of 6 are even, so it never repeats the 5 or the 0.
        if (id % 11 == 0) tag(id, 0);               // junk, some of it also marked below
        if (id % 6 == 0) tag(id, 1 + id % 4);       // a favourite mark
        if (id % 30 == 0) tag(id, 5);               // a second mark: two joined rows
        tag(id, 20000 + id % 9);                    // vocabulary tags are never joined
    }
    const std::string plainStart =
        "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN main.tagMap m ON m.presetID "
        "= p.presetID AND m.tagID < 10000";
    struct Case {
        std::string condition;
        bool includeJunk;
        std::optional<std::string> folder;
        bool sorted;
    };
    const Case cases[] = {{"", false, std::string("/Bank 3"), false},
                          {"", true, std::string("/Bank 3"), true},
                          {"", false, noFolder, true},
                          {"p.name = 'Pad'", false, std::string("/"), false},
                          {"", true, noFolder, false}};
    // The pass without indexes has to come first, since the indexes stay once created.
    for (bool indexed : {false, true}) {
        // The library's indexes: the marks', and the names' one, which a list reads in place of the table.
        if (indexed)
            QV_Sqlite::execute(database, "CREATE INDEX idm ON tagMap(presetID, tagID) WHERE tagID < 10000;"
                                         "CREATE INDEX idx ON presets(name, format, path);");
        for (const Case& c : cases) {
            std::string where;
            // The first part opens with WHERE and later ones with AND, so a case without
            // conditions leaves the text empty and the statement still valid.
            auto add = [&](std::string const& part) { where += (where.empty() ? " WHERE " : " AND ") + part; };
            if (!c.condition.empty()) add(c.condition);
            // The plain statement uses the GLOB form while the lists use a range, so equal rows
            // also show that the two folder conditions agree.
            if (c.folder) add(sqlPathFilter(*c.folder, "p.path"));
            if (!c.includeJunk) add(junk);
            const std::string end = c.sorted ? sorted : ";";
            // Worked out again in each pass, because an index can change the order in which SQLite
            // returns rows that have no ORDER BY.
            const auto expected = rows(plainStart + where + end);
            // Keeps a case from passing merely because both lists are empty.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(rows(sqlSelectPresetsInPath(c.condition, c.includeJunk, c.folder, c.sorted)), expected)
                << c.condition << " " << c.includeJunk << " " << indexed;
            EXPECT_EQ(QV_Sqlite::queryInteger(database, sqlCountPresetsInPath(c.condition, c.includeJunk, c.folder)),
                      std::int64_t(expected.size()));
        }
    }
}

}  // namespace preset_list_queries_test
