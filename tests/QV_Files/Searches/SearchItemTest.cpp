/*
 * Checks how typed text becomes a search and then SQL. splitUserInput parts the words from the tag
 * parts, setFromUserInput resolves the tag parts against the vocabulary, and sqlCountPresets and
 * sqlSelectPresets join word conditions and tag ids into one statement. No library is opened and
 * the SQL is compared as text, so the blanks in the expected strings count, doubled ones included.
 * The fixture's vocabulary serves both parsing and building, because the kind of a tag's group
 * decides how its ids are combined.
 */
#include <gtest/gtest.h>

#include "QV_Files/Searches/QV_SearchItem.h"
#include "tests/QV_Files/Formats/TagsTestSupport.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace search_item_test {

using QV_Presets::SearchItem;
using IDs = std::vector<int64_t>;

namespace {

// Favourites 0-2, Categories (no tags) with the sub-group Bass 20000-20002 (20000 stands for the sub-group),
// the paired Mood 30000-30003 and Features 40000-40002.
class Searches : public ::testing::Test {
protected:
    // In a group row the third value is the kind, 1 for the paired Mood and 2 for Favourites, and
    // the fourth the parent, so Bass sits below Categories. A tag row names its group in the third
    // value. The rows must be in before loadInto reads them.
    void SetUp() override {
        tags.run("INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Categories',0,NULL,NULL),"
                 "(2,'Bass',0,1,NULL),(3,'Mood',1,NULL,NULL),(4,'Features',0,NULL,NULL);"
                 "INSERT INTO tags VALUES(0,'Junk',0,NULL),(1,'Favourite 1',0,NULL),(2,'Favourite 2',0,NULL),"
                 "(20000,'Bass',2,NULL),(20001,'Sub',2,NULL),(20002,'Deep',2,NULL),(30000,'Warm',3,NULL),"
                 "(30001,'Cold',3,NULL),(30002,'Bright',3,NULL),(30003,'Dark',3,NULL),(40000,'Arp',4,NULL),"
                 "(40001,'Mono',4,NULL),(40002,'Poly',4,NULL);");
        tags.loadInto(vocabulary);
    }

    // included and groups are what was chosen before; the tag parts of the input add to them or
    // push entries out.
    SearchItem parsed(const std::string& input, const IDs& included = {}, const IDs& groups = {}) {
        SearchItem item;
        item.setFromUserInput(input, included, groups, vocabulary);
        return item;
    }
    std::string count(const SearchItem& item, bool showJunk = true, std::optional<std::string> folder = {},
                      bool hasRoot = false, int64_t root = 0) {
        return SearchItem::sqlCountPresets(item, vocabulary, root, hasRoot, folder, showJunk);
    }

    tags_test_support::TagsFile tags;
    QV_Tags::Description vocabulary;
};

// The term must come escaped and with its wildcards. A size above 1 means that a column already
// follows the opening bracket, so an OR is due. The column order is part of the comparison.
std::string allColumns(const std::string& term) {
    std::string condition = "(";
    for (const char* column : {"name", "author", "desc", "use", "bank"}) {
        if (condition.size() > 1) condition += " OR ";
        condition += std::string(column) + " LIKE '" + term + "' ESCAPE '\\'";
    }
    return condition + ")";
}

std::string wordCondition(const std::string& searchString) {
    SearchItem item;
    item.searchString = searchString;
    return SearchItem::sqlWordCondition(item.tokenize());
}

}  // namespace

TEST(SearchWords, BecomeEscapedLikeConditions) {
    const std::pair<const char*, std::string> cases[] = {
        {"author:smith", "author LIKE '%smith%' ESCAPE '\\'"},
        {"author: smith", allColumns("%smith%")},
        {"name=pad*", "name LIKE 'pad%' ESCAPE '\\'"},
        {"name=p?d", "name LIKE 'p_d' ESCAPE '\\'"},
        {"Usage:lead", "use LIKE '%lead%' ESCAPE '\\'"},
        {"foo:bar", allColumns("%foo:bar%")},
        {"pad*", allColumns("%pad*%")},
        {"100%", allColumns("%100\\%%")},
        {"a_b\\c", allColumns("%a\\_b\\\\c%")},
        {"it's", allColumns("%it\\''s%")},
        {"\"warm pad\"", allColumns("%warm pad%")},
        {"\"AND\"", allColumns("%AND%")},
        {"\"", allColumns("%%")},
        {"warm pad", allColumns("%warm%") + " AND " + allColumns("%pad%")},
        {"warm OR pad", allColumns("%warm%") + " OR " + allColumns("%pad%")},
        {"NOT warm", " NOT " + allColumns("%warm%")},
        {"warm NOT pad", allColumns("%warm%") + " AND  NOT " + allColumns("%pad%")},
        {"(warm) NOT pad", " ( " + allColumns("%warm%") + " )  AND  NOT " + allColumns("%pad%")},
        {"(warm", ""},
        {"warm)", ""},
        {"a::b", ""},
        {"author:(x)", ""},
        {"author:", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(wordCondition(input), expected) << input;

    // Composed and decomposed forms differ: both are looked for, the decomposed one with its odd double blank.
    const std::string nfc = "%caf\xC3\xA9%";
    // Here é is an e followed by the combining accent U+0301, CC 81 in UTF-8, against the single
    // character C3 A9 above.
    const std::string nfd = "%cafe\xCC\x81%";
    EXPECT_EQ(wordCondition("caf\xC3\xA9"),
              "(name LIKE '" + nfc + "' ESCAPE '\\' OR name LIKE '" + nfd + "' ESCAPE '\\' OR author LIKE '" + nfc +
                  "' ESCAPE '\\' OR author LIKE '" + nfd + "'  ESCAPE '\\' OR desc LIKE '" + nfc +
                  "' ESCAPE '\\' OR desc LIKE '" + nfd + "' ESCAPE '\\' OR use LIKE '" + nfc +
                  "' ESCAPE '\\' OR use LIKE '" + nfd + "' ESCAPE '\\' OR bank LIKE '" + nfc +
                  "' ESCAPE '\\' OR bank LIKE '" + nfd + "' ESCAPE '\\')");
    // Two spellings in one column need brackets of their own, since AND binds tighter than OR in
    // SQL.
    EXPECT_EQ(wordCondition("bank:caf\xC3\xA9"),
              "(bank LIKE '" + nfc + "' ESCAPE '\\' OR bank LIKE '" + nfd + "' ESCAPE '\\')");
}

TEST(SearchWords, UserInputSplitsIntoWordsAndTagParts) {
    struct Case {
        const char* input;
        std::string words;
        std::vector<std::string> parts;
    };
    // A '#' right after the C of C#m or inside quotes is plain text, but after é it starts a tag
    // part. A part runs on over blanks, so "Bass warm" is one part and no word is left. A '#' with
    // nothing after it gives no part.
    const Case cases[] = {
        {"warm pad #Bass #Mood:*", "warm pad", {"Bass", "Mood:*"}},
        {"#Bass warm", "", {"Bass warm"}},
        {"C#m pad", "C#m pad", {}},
        {"\"#1 hit\" #Arp", "\"#1 hit\"", {"Arp"}},
        {"##Arp", "", {"Arp"}},
        {"x\xC3\xA9#Arp", "x\xC3\xA9", {"Arp"}},
        {"  lead  #  ", "lead", {}},
    };
    for (const Case& test : cases) {
        const auto [words, parts] = SearchItem::splitUserInput(test.input);
        EXPECT_EQ(words, test.words) << test.input;
        EXPECT_EQ(parts, test.parts) << test.input;
    }
}

TEST_F(Searches, TagPartsIncludeTagsAndWholeGroups) {
    struct Case {
        const char* input;
        IDs included;
        IDs groups;
        IDs expectedIncluded;
        IDs expectedGroups;
    };
    // Choosing the whole of Mood takes over from its single tag 30000 but leaves 40000, and naming
    // Arp takes group 4 back out of the whole groups. Ids given twice are kept once. Warm and Cold
    // are partners as 30000 and 30001, and the one named later wins. The part with three '=' is
    // skipped, and Arp after it still counts.
    const Case cases[] = {
        {"#Bass", {}, {}, {20000}, {}},
        {"#sub", {}, {}, {20001}, {}},
        {"#tag=Mono", {}, {}, {40001}, {}},
        {"#Mood:*", {30000, 40000}, {}, {40000}, {3}},
        {"#Mood:any", {}, {}, {}, {3}},
        {"#mood:ALL", {}, {}, {}, {3}},
        {"#Nothing:*", {}, {}, {}, {}},
        {"#Nothing", {5, 5, 6}, {4, 4}, {5, 6}, {4}},
        {"#Arp", {}, {4}, {40000}, {}},
        // Pairs: including one tag of a pair drops its partner.
        {"#Warm #Cold", {}, {}, {30001}, {}},
        // A sub-group's own tag and its other tags exclude each other.
        {"#Sub #Bass", {}, {}, {20000}, {}},
        {"#Bass #Deep", {}, {}, {20002}, {}},
        {"#a=b=c=d #Arp", {}, {}, {40000}, {}},
    };
    for (const Case& test : cases) {
        const SearchItem item = parsed(test.input, test.included, test.groups);
        EXPECT_EQ(item.tagsIncluded, test.expectedIncluded) << test.input;
        EXPECT_EQ(item.allInGroup, test.expectedGroups) << test.input;
        EXPECT_TRUE(item.tagsExcluded.empty());
    }
    // The text is built again from the ids: words, whole group, then the tags in the order they
    // were included, 40001 before 20001. The sub-group tag carries its group, as in Bass:Sub.
    const SearchItem item = parsed("name=pad* #Mood:* #Sub", {40001});
    EXPECT_EQ(SearchItem::toSearchString(item, vocabulary, 1), "name=pad* #Mood:* #Mono #Bass:Sub");
    // The star outside the quotes is dropped, the quoted one stays.
    EXPECT_EQ(SearchItem::toSearchString(parsed("pad* \"x*\""), vocabulary, 0), "pad \"x*\"");
    SearchItem withPath = parsed("");
    withPath.searchPath = "Pads";
    EXPECT_EQ(SearchItem::toSearchString(withPath, vocabulary, 1), "@Pads");
}

TEST_F(Searches, EmptyAndEqualSearchesIgnoreNamesAndInput) {
    SearchItem a = parsed("warm #Arp");
    SearchItem b = parsed("warm  #arp");
    b.ID = 7;
    b.name = "Mine";
    EXPECT_TRUE(a.equalSearch(b));
    EXPECT_FALSE(a.equalSearch(parsed("warm")));
    EXPECT_TRUE(parsed("").isEmptySearch());
    // An unknown tag adds nothing, so the search is empty even though its input is not. Junk, id
    // 0, does count as a choice.
    EXPECT_TRUE(parsed("  #Nothing").isEmptySearch());
    EXPECT_FALSE(parsed("", {0}).isEmptySearch());
}

TEST_F(Searches, StatementsAreAssembledInTheirFixedOrder) {
    // The worked example: words, one category tag, one excluded tag, junk hidden.
    SearchItem item = parsed("warm pad", {20001});
    // Set by hand, since the parsed input adds no exclusions. Hiding junk then puts tag 0 into the
    // same list, giving IN (0,30002).
    item.tagsExcluded = {30002};
    const std::string words = " p.presetID IN (SELECT presetID FROM main.presets WHERE " + allColumns("%warm%") +
                              " AND " + allColumns("%pad%") + " )";
    EXPECT_EQ(count(item, false),
              "SELECT COUNT(p.presetID) FROM main.presets p WHERE p.presetID IN (SELECT DISTINCT(tm.presetID) FROM "
              "main.tagMap tm WHERE tm.tagID IN (20001)) AND p.presetID NOT IN (SELECT DISTINCT(tm.presetID) FROM "
              "main.tagMap tm WHERE tm.tagID IN (0,30002)) AND" +
                  words + ";");
    // m.tagID < 10000 stands in the join and not after WHERE, so a preset without a favourite mark
    // still comes back, with NULL for its tag.
    EXPECT_EQ(SearchItem::sqlSelectPresets(item, vocabulary, 0, false, std::nullopt, false),
              "SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN main.tagMap m ON "
              "m.presetID = p.presetID AND m.tagID < 10000 WHERE p.presetID IN (SELECT DISTINCT(tm.presetID) FROM "
              "main.tagMap tm WHERE tm.tagID IN (20001)) AND p.presetID NOT IN (SELECT tm.presetID FROM main.tagMap "
              "tm WHERE tm.tagID IN (0,30002) GROUP BY tm.presetID) AND" +
                  words + " ORDER BY p.name COLLATE NOCASE;");

    struct Case {
        const char* name;
        std::string statement;
        std::string expectedAfterWhere;
    };
    const SearchItem tagged = parsed("", {2, 20001, 40000, 40002});
    // Tags are split by how they combine, and the parts are joined with AND. A preset must have
    // both features 40000 and 40002, so its matching rows have to come to 2; this relies on a
    // preset holding a tag once. A root tag that is also included is listed once, otherwise a
    // count of 2 would be asked for and nothing could match. The folder pattern has its slash and
    // a second test for the folder itself, so /User2 is not taken for /User. With nothing to ask,
    // 1 keeps the WHERE valid.
    const Case cases[] = {
        {"nothing asked", count(parsed("")), " 1;"},
        {"words that leave no token", count(parsed("(warm")), " 1;"},
        {"junk hidden", count(parsed(""), false), " p.presetID NOT IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm "
                                                  "WHERE tm.tagID=0);"},
        {"folder", count(parsed(""), true, "/User"), " (path GLOB '/User/*' OR path = '/User');"},
        {"favourite, any-of, all-of", count(tagged),
         " p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (2)) AND p.presetID IN "
         "(SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (20001)) AND p.presetID IN (SELECT "
         "tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (40000,40002) GROUP BY tm.presetID HAVING "
         "COUNT(tm.presetID)=2);"},
        {"root tag alone", count(parsed(""), true, {}, true, 40001),
         " p.presetID IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (40001) GROUP BY tm.presetID "
         "HAVING COUNT(tm.presetID)=1);"},
        {"root tag also included", count(parsed("", {40001}), true, {}, true, 40001),
         " p.presetID IN (SELECT tm.presetID FROM main.tagMap tm WHERE tm.tagID IN (40001) GROUP BY tm.presetID "
         "HAVING COUNT(tm.presetID)=1);"},
        {"whole group", count(parsed("#Mood:*")),
         " p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN "
         "(30000,30001,30002,30003));"},
        {"tag outside every group", count(parsed("", {50000})),
         " p.presetID IN (SELECT DISTINCT(tm.presetID) FROM main.tagMap tm WHERE tm.tagID IN (50000));"},
    };
    const std::string start = "SELECT COUNT(p.presetID) FROM main.presets p WHERE";
    for (const Case& test : cases) EXPECT_EQ(test.statement, start + test.expectedAfterWhere) << test.name;

    // A stored path fragment is a literal, whatever it holds.
    SearchItem hostile = parsed("");
    hostile.searchPath = "x' OR 1=1 --%";
    // The quote is doubled so that it stays inside the literal, and the % at the end of the
    // fragment is escaped, leaving the two outer % as wildcards.
    EXPECT_EQ(count(hostile), start + " p.path LIKE '%x\\'' OR 1=1 --\\%%' ESCAPE '\\';");
}

TEST(SearchVocabulary, WithoutFavouritesOrFeaturesTagsAreChoices) {
    QV_Tags::Description empty;
    SearchItem item;
    // With no groups known, #Bass finds no tag, and 3 and 10004 share one any-of list instead of
    // being split by the kind of their group.
    item.setFromUserInput("#Bass", {3, 10004}, {}, empty);
    EXPECT_EQ(item.tagsIncluded, (IDs{3, 10004}));
    EXPECT_EQ(SearchItem::sqlCountPresets(item, empty, 0, false, std::nullopt, true),
              "SELECT COUNT(p.presetID) FROM main.presets p WHERE p.presetID IN (SELECT DISTINCT(tm.presetID) FROM "
              "main.tagMap tm WHERE tm.tagID IN (3,10004));");
}

}  // namespace search_item_test
