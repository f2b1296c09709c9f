/*
 * Checks QV_Tags::Description from loading to lookup against tags databases that are filled by SQL
 * text. The file object runs the SQL and loadInto hands the result to a Description, which the
 * tests then query by id, by name, by path and by list. Most tests share one vocabulary through a
 * fixture; those about duplicate groups and about old or broken files write their own. New SQL has
 * no effect on a Description until loadInto is called again, so tests that add rows always reload
 * before they check.
 */
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>

#include "QV_Files/Formats/NKS_DefaultMapping.h"
#include "tests/QV_Files/Formats/TagsTestSupport.h"
#include "support/LogCapture.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace tag_description_test {

using QV_Tags::Description;
using NameMode = QV_Tags::Description::NameMode;
using Ids = std::vector<int64_t>;

namespace {

// Favourites (0), Categories (1) with the sub-groups Bass (2, 4 tags), Lead (3, alt "Leads", 7 tags) and Pad
// (4, 1 tag), Mood (5), Colour (6) whose Black is also called Dark, Character (7, paired tags), Features (8) and
// Wide (9), whose range 29999..30009 covers Lead's.
const char* const kVocabulary =
    "INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Categories',0,NULL,NULL),(2,'Bass',0,1,NULL),"
    "(3,'Lead',0,1,'Leads'),(4,'Pad',0,1,NULL),(5,'Mood',0,NULL,NULL),(6,'Colour',0,NULL,NULL),"
    "(7,'Character',1,NULL,NULL),(8,'Features',0,NULL,NULL),(9,'Wide',0,NULL,NULL);"
    "INSERT INTO tags VALUES(0,'Junk',0,NULL),(1,'Favourite 1',0,'1'),"
    "(20000,'Bass',2,NULL),(20001,'Sub',2,NULL),(20002,'Dark',2,NULL),(20003,'Deep',2,NULL),"
    "(30000,'Lead',3,'Leads'),(30001,'Pluck',3,' A / B '),(30002,'Saw',3,NULL),(30003,'Square',3,NULL),"
    "(30004,'Sync',3,NULL),(30005,'Brass',3,NULL),(30006,'Solo',3,NULL),(40000,'Pad',4,NULL),"
    "(50000,'Dark',5,NULL),(50001,'Bright',5,NULL),(60000,'Black',6,'Dark'),"
    "(70000,'Warm',7,NULL),(70001,'Cold',7,'Chilly'),(80000,'Arp',8,NULL),(29999,'Edge',9,NULL),"
    "(30009,'Rim',9,NULL);";

// GoogleTest builds a new fixture for each test, so rows added or a Description moved from in one
// test do not reach the next. The file stays a member so that a test can add rows to the loaded
// vocabulary and load again.
class TagVocabulary : public ::testing::Test {
protected:
    void SetUp() override {
        file.run(kVocabulary);
        file.loadInto(tags);
    }
    // The name must be one of the vocabulary's, in exact case, as the pointer found is
    // dereferenced at once. The reference points to the group held by tags, not to a copy.
    const QV_Tags::Group& group(const char* name) { return *tags.findGroup(name, std::strcmp); }

    tags_test_support::TagsFile file;
    Description tags;
};

}  // namespace

TEST_F(TagVocabulary, LoadsGroupsTagsAndRanges) {
    ASSERT_EQ(tags.getGroups().size(), 10u);
    EXPECT_EQ(group("Lead").alternativeNames, std::vector<std::string>{"Leads"});
    EXPECT_EQ(group("Lead").parentID, std::optional<int64_t>(1));
    // A NULL parent in the table becomes an empty optional, which marks a top-level group.
    EXPECT_FALSE(group("Mood").parentID);
    EXPECT_EQ(group("Character").mode, 1);
    // One column holds several alternative names: ' A / B ' is split at the slash and each part
    // loses its outer spaces.
    EXPECT_EQ(group("Lead").tags[1].alternativeNames, (std::vector<std::string>{"A", "B"}));
    // The range runs from the lowest to the highest tag id of the group itself, here 20000 to
    // 20003.
    EXPECT_EQ(group("Bass").firstTagID, 20000);
    EXPECT_EQ(group("Bass").lastTagID, 20003);
    // Categories has sub-groups but no tags of its own. Its range stays inverted, first above
    // last, so no id can lie in it.
    EXPECT_EQ(group("Categories").firstTagID, INT64_MAX);
    EXPECT_EQ(group("Categories").lastTagID, INT64_MIN);
    // The file's tagGlobals says NKSKind 1: an effect's vocabulary shows "Features" as "Application".
    EXPECT_EQ(group("Features").displayName, "Application");
    EXPECT_EQ(group("Mood").displayName, "Mood");
}

TEST_F(TagVocabulary, NamesTagsById) {
    struct Case {
        int64_t id;
        NameMode mode;
        const char* path;
        // Null when no group's range holds the id.
        const char* group;
    };
    // DisplayName prefers the first alternative name: Pluck has A and B and shows A, while Saw has
    // none and shows its own name. SubGroupPath puts the group in front only for sub-groups, and
    // not for a sub-group's own tag, so 20000 is Bass and not Bass:Bass.
    const Case cases[] = {
        {20000, NameMode::SubGroupPath, "Bass", "Bass"},  // the sub-group's own tag
        {30001, NameMode::SubGroupPath, "Lead:Pluck", "Lead"},
        {30001, NameMode::Name, "Pluck", "Lead"},          // in Wide's range too: sub-groups come first
        {30001, NameMode::DisplayName, "A", "Lead"},
        {30002, NameMode::DisplayName, "Saw", "Lead"},
        {50000, NameMode::SubGroupPath, "Dark", "Mood"},   // a top-level group's tag
        {29999, NameMode::SubGroupPath, "Edge", "Wide"},
        {30008, NameMode::Name, "", "Wide"},               // inside a range, but no such tag
        {99999, NameMode::Name, "", nullptr},
        {-5, NameMode::DisplayName, "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tags.getTagPath(c.id, c.mode), c.path) << c.id;
        // A group is found by range alone, even where no tag has the id: 30008 lies past Lead's
        // last tag, 30006, but within Wide's 29999 to 30009.
        const QV_Tags::Group* found = tags.findGroupForTag(c.id);
        ASSERT_EQ(found != nullptr, c.group != nullptr) << c.id;
        if (c.group) {
            EXPECT_STREQ(found->name.c_str(), c.group) << c.id;
        }
        const QV_Tags::Tag* tag = tags.findTag(c.id);
        // findTag and getTagPath must agree: a null tag goes with an empty name.
        EXPECT_EQ(tag ? tag->name : "", tags.getTagPath(c.id, NameMode::Name)) << c.id;
    }
    // 29999 lies only in the range of Wide, which is a top-level group and so no answer here.
    EXPECT_EQ(tags.findSubGroupForTag(29999), nullptr);
}

TEST_F(TagVocabulary, FindsTagsByNameOrPath) {
    struct Case {
        const char* path;
        QV_Tags::CompareFunction compare;
        Ids ids;
    };
    // A path is a tag name, optionally after its group, optionally after the word Cat or Category.
    // The compare function applies to every part, that word included. Another group's name in
    // first place, or a fourth part, finds nothing.
    const Case cases[] = {
        {"Cat:Mood:Dark", std::strcmp, {50000}},
        {"Category:Mood:Dark", std::strcmp, {50000}},
        {"Mood:Dark", std::strcmp, {50000}},
        {"cat:mood:dark", strcasecmp, {50000}},
        {"mood:dark", strcasecmp, {50000}},
        {"mood:dark", std::strcmp, {}},
        {"Colour:Mood:Dark", std::strcmp, {}},
        {"Cat:Mood:Dark:More", std::strcmp, {}},
        {"", std::strcmp, {}},
        {"Lead:B", std::strcmp, {30001}},          // an alternative name
        {"Dark", std::strcmp, {20002, 50000, 60000}},  // every group, names or alternative names
    };
    for (const Case& c : cases) EXPECT_EQ(tags.findTagsByName(c.path, c.compare), c.ids) << c.path;
}

TEST(TagVocabularyNames, OnlyTheFirstGroupOfAName) {
    tags_test_support::TagsFile file;
    file.run("INSERT INTO tagGroups VALUES(1,'Mood',0,NULL,NULL),(2,'Mood',0,NULL,NULL);"
             "INSERT INTO tags VALUES(10000,'Bright',1,NULL),(20000,'Dark',2,NULL);");
    Description tags;
    file.loadInto(tags);
    // The search stops at the first group called Mood, which holds only Bright, and does not go on
    // to the second. A bare tag name is looked for in both groups and so finds 20000.
    EXPECT_EQ(tags.findTagsByName("Mood:Dark", std::strcmp), Ids{});
    EXPECT_EQ(tags.findTagsByName("Dark", std::strcmp), Ids{20000});
}

TEST_F(TagVocabulary, ParsesTagLists) {
    struct Case {
        const char* group;
        const char* list;
        Ids ids;
    };
    // For a group with sub-groups, an entry names a sub-group, meaning its own tag, or a path
    // below it. Unknown entries are dropped, repeated ones count once, and ids come out ascending
    // whatever the order of the list: "Lead:Saw,Leads" gives 30000 before 30002.
    const Case cases[] = {
        {"Categories", "Bass, Lead:Pluck, Bass", {20000, 30001}},
        {"Categories", "Lead:Saw,Leads , Nope, Lead:Nope, Categories", {30000, 30002}},
        {"Mood", " Bright , Dark, Nothing, Bright", {50000, 50001}},
        {"Character", "Chilly, Warm", {70000, 70001}},
        {"Mood", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tags.parseTagList(c.list, group(c.group)), c.ids) << c.list;
}

TEST_F(TagVocabulary, CountsPartnersAndFavourites) {
    // The sub-group's own tag is not counted: Lead is the largest with 7 tags, which leaves 6.
    EXPECT_EQ(tags.getMaxSubTagCount(group("Categories")), 6);  // children of 4, 7 and 1 tags
    EXPECT_EQ(tags.getMaxSubTagCount(group("Mood")), 0);
    // Entries are the group's tags where it has no sub-groups, otherwise the sub-groups: 4 tags
    // for Bass, 3 sub-groups for Categories.
    EXPECT_EQ(tags.getEntryCount(group("Bass")), 4);
    EXPECT_EQ(tags.getEntryCount(group("Categories")), 3);
    EXPECT_TRUE(tags.hasChildGroups(1));
    EXPECT_EQ(tags.getChildGroups(group("Categories")).size(), 3u);
    // The partner is worked out from the id without a lookup, as neither id is in the vocabulary:
    // 10006 and 10007 form a pair and each gives the other.
    EXPECT_EQ(tags.getPartnerTag(group("Character"), 10006), 10007);
    EXPECT_EQ(tags.getPartnerTag(group("Character"), 10007), 10006);
    // The index counts the tags of Favourites, which has two, so 0 and 1 are valid and an index on
    // either side of them gives -1.
    const std::pair<int32_t, int64_t> favourites[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}};
    for (auto [index, id] : favourites) EXPECT_EQ(tags.getFavouriteTagID(index), id) << index;
    // With nothing loaded there is no Favourites group, and the answer is -1 as well.
    EXPECT_EQ(Description().getFavouriteTagID(0), -1);
}

TEST_F(TagVocabulary, ShowcaseTagMustBeUnique) {
    EXPECT_EQ(tags.getShowcaseTagID(), std::nullopt);
    file.run("INSERT INTO tags VALUES(50002,'Showcase',5,NULL);");
    file.loadInto(tags);
    EXPECT_EQ(tags.getShowcaseTagID(), std::optional<int64_t>(50002));
    // An alternative name counts like a name, so this tag makes the second match. The count of 2
    // also shows that loading replaces the earlier content: tags piled up over the loads would
    // give more.
    file.run("INSERT INTO tags VALUES(60001,'Shiny',6,'Showcase');");
    file.loadInto(tags);
    LogCapture log;
    EXPECT_EQ(tags.getShowcaseTagID(), std::nullopt);
    EXPECT_TRUE(log.contains(
        "ERROR[QV_Tags::Description::getShowcaseTagID]: Multiple Tags with Name 'Showcase' found (count:2)."));
}

TEST_F(TagVocabulary, WritesTagNamesOfPresetsAndMetaTags) {
    EXPECT_EQ(tags.getTagNamesOfPreset({}), "");
    EXPECT_EQ(tags.getTagNamesOfPreset({20000, 30001, 50000}), "Bass, Lead:Pluck, Dark");
    EXPECT_EQ(tags.getTagNamesOfPreset({20001, 50000, 20001}), "Bass:Sub, Dark, Bass:Sub");  // separated by position

    QV_Presets::MetaData meta;
    // Keyed by group id. 12345 and 99 are ids of no tag, to show how each kind of group treats
    // them.
    meta.tags = {{2, {20000, 20001}}, {3, {30001, 12345}}, {5, {50001, 99}}};
    std::vector<std::string> names;
    for (const QV_Tags::Tag& tag : tags.getMetaTagsOfGroup(1, meta))
        names.push_back(std::to_string(tag.id) + " " + tag.name + " " + std::to_string(tag.alternativeNames.size()));
    // A parent group collects the entries of its sub-groups. The tags come back with the full path
    // as name, even Bass:Bass, and without their alternative names. The unknown 12345 is kept as a
    // tag with id -1 and an empty name, hence the two spaces.
    EXPECT_EQ(names, (std::vector<std::string>{"20000 Bass:Bass 0", "20001 Bass:Sub 0", "30001 Lead:Pluck 0", "-1  0"}));
    std::vector<QV_Tags::Tag> mood = tags.getMetaTagsOfGroup(5, meta);
    ASSERT_EQ(mood.size(), 1u);  // an id that is none of the group's tags is left out
    EXPECT_EQ(mood[0].name, "Bright");
    // The meta data has no entry for Colour.
    EXPECT_TRUE(tags.getMetaTagsOfGroup(6, meta).empty());
}

TEST_F(TagVocabulary, MoveAssignmentTakesEverything) {
    ASSERT_NE(tags.getNKSMapping(), nullptr);
    const QV_Tags::Group* bass = &group("Bass");
    Description target;
    // These three values differ from what the other side holds, so a field the move forgot would
    // show: the target must end with kind 1 from the file, not its own 0.
    target.nksKind = 0;
    tags.nksVersion = 2;
    tags.displaysGroups = false;
    target = std::move(tags);
    EXPECT_TRUE(tags.getGroups().empty());
    EXPECT_EQ(tags.getNKSMapping(), nullptr);
    // The pointer was taken before the move, so callers may keep group pointers across it.
    EXPECT_EQ(target.findGroup("Bass", std::strcmp), bass);  // groups keep their addresses
    EXPECT_NE(target.getNKSMapping(), nullptr);
    EXPECT_EQ(target.nksKind, 1);
    EXPECT_EQ(target.nksVersion, 2);
    EXPECT_FALSE(target.displaysGroups);

    // The values a Description has before anything is loaded.
    Description fresh;
    EXPECT_EQ(fresh.nksKind, 1);
    EXPECT_EQ(fresh.nksVersion, 0);
    EXPECT_TRUE(fresh.displaysGroups);
}

TEST_F(TagVocabulary, FeedsTheNKSTablesIntoTheMapping) {
    // Rows whose group or tag is unknown are to be left out, while the others stay. The first
    // column of NKSTypes picks the list that getTypes returns; the row numbered 3 must not turn up
    // in lists 0 to 2.
    file.run("INSERT INTO NKSPreDefinedTypes VALUES('Bass','Sub');INSERT INTO NKSPreDefinedModes VALUES('Dark');"
             "INSERT INTO NKSTypes VALUES(0,'Leads','B','Lead','Pluck'),(2,'Lead','Saw','Lead',''),"
             "(1,'Nope','Saw','X',''),(3,'Lead','Saw','X',''),(0,'Lead','Nope','X','');"
             "INSERT INTO NKSFeatureApplicationModes VALUES('Arp','Arp'),('Nope','Arp');"
             "INSERT INTO NKSCharacterModes VALUES('Chilly','Dark'),('Chilly','Bright');"
             "INSERT INTO NKSCategoryModes VALUES('Categories','Nope','Dark'),('Mood','Dark','Dark');");
    file.loadInto(tags);
    // Taken after the reload, as loading is what builds the mapping from the tables.
    const NKS_DefaultMapping& mapping = *tags.getNKSMapping();
    using Pair = NKS_DefaultMapping::NamePair;
    EXPECT_EQ(mapping.getPreDefinedTypes(), std::vector<Pair>{Pair("Bass", "Sub")});
    EXPECT_EQ(mapping.getPreDefinedModes(), std::vector<std::string>{"Dark"});
    // Names are resolved to the vocabulary's own (an alternative group name, an alternative tag name).
    EXPECT_EQ(mapping.getTypes(0).size(), 1u);
    EXPECT_EQ(mapping.getTypes(0).at(Pair("Lead", "Pluck")), std::vector<Pair>{Pair("Lead", "Pluck")});
    EXPECT_TRUE(mapping.getTypes(1).empty());
    EXPECT_EQ(mapping.getTypes(2).at(Pair("Lead", "Saw")), std::vector<Pair>{Pair("Lead", "")});
    EXPECT_EQ(mapping.getFeatureModes().size(), 1u);
    EXPECT_EQ(mapping.getFeatureModes().at("Arp"), std::vector<std::string>{"Arp"});
    // Two rows with the same key are gathered under it in row order, and Chilly is resolved to
    // Cold.
    EXPECT_EQ(mapping.getCharacterModes().at("Cold"), (std::vector<std::string>{"Dark", "Bright"}));
    EXPECT_EQ(mapping.getCategoryModes().size(), 1u);
    EXPECT_EQ(mapping.getCategoryModes().at(Pair("Mood", "Dark")), std::vector<std::string>{"Dark"});
}

TEST(TagVocabularyLoading, FallsBackOnOldOrBrokenFiles) {
    struct Case {
        const char* name;
        // Run after the common rows below, so each case starts from a good file and breaks one
        // thing.
        const char* sql;
        const char* logged;  // null: nothing
        bool displaysGroups;
        int32_t nksKind;
        int32_t nksVersion;
        bool mapping;
        // Follows nksKind: Application for 1, Features for 0.
        const char* featuresShownAs;
    };
    const char* const noDisplaysGroups =
        "DROP TABLE tagGlobals;CREATE TABLE tagGlobals(version INT,product TEXT,creation INT,NKSVersion INT);"
        "INSERT INTO tagGlobals VALUES(1,'Test',0,2);";
    // A missing column and a missing row differ. Without displaysGroups and NKSKind, the kind is 0
    // and the version is still read; without NKSVersion, the version is 1. An empty tagGlobals
    // leaves the initial kind 1 and version 0, with nothing logged. A single remaining group gives
    // no mapping at all.
    const Case cases[] = {
        {"as written", "UPDATE tagGlobals SET displaysGroups=0,NKSKind=0,NKSVersion=2;", nullptr, false, 0, 2, true,
         "Features"},
        {"any non-zero kind is an effect", "UPDATE tagGlobals SET NKSKind=7;", nullptr, true, 1, 0, true,
         "Application"},
        {"no displaysGroups column", noDisplaysGroups,
         "ERROR: .tagsdb file is out of date. The displaysGroups or NKSKind field is missing. Delete the .tagsdb "
         "file.",
         true, 0, 2, true, "Features"},
        {"no NKSVersion column",
         "DROP TABLE tagGlobals;CREATE TABLE tagGlobals(displaysGroups INT,NKSKind INT);"
         "INSERT INTO tagGlobals VALUES(1,1);",
         "ERROR: .tagsdb file is out of date. The NKSVersion field is missing. Delete the .tagsdb file.", true, 1, 1,
         true, "Application"},
        {"empty tagGlobals", "DELETE FROM tagGlobals;", nullptr, true, 1, 0, true, "Application"},
        {"no NKSPreDefinedTypes table", "DROP TABLE NKSPreDefinedTypes;", "ERROR: creating NKS map: SQL logic error",
         true, 1, 0, true, "Application"},
        {"no NKSCategoryModes table", "DROP TABLE NKSCategoryModes;", nullptr, true, 1, 0, true, "Application"},
        {"a tag of an unknown group", "INSERT INTO tags VALUES(77,'Stray',42,NULL);",
         "WARNING: tag 77 'Stray' names no tag group (42); left out.", true, 1, 0, true, "Application"},
        {"one group", "DELETE FROM tagGroups WHERE tagGroupID<>8;DELETE FROM tags WHERE tagGroupID<>8;", nullptr, true, 1, 0, false, "Application"},
    };
    for (const Case& c : cases) {
        tags_test_support::TagsFile file;
        file.run("INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(8,'Features',0,NULL,NULL);"
                 "INSERT INTO tags VALUES(0,'Junk',0,NULL),(80000,'Arp',8,NULL),(80001,'Seq',8,NULL);"
                 "INSERT INTO NKSFeatureApplicationModes VALUES('Arp','Arp');");
        file.run(c.sql);
        Description tags;
        // Set up after the SQL and before the load, so the text compared comes from loading alone.
        LogCapture log;
        file.loadInto(tags);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.text();
        } else {
            EXPECT_EQ(log.text(), "") << c.name;
        }
        EXPECT_EQ(tags.displaysGroups, c.displaysGroups) << c.name;
        EXPECT_EQ(tags.nksKind, c.nksKind) << c.name;
        EXPECT_EQ(tags.nksVersion, c.nksVersion) << c.name;
        const QV_Tags::Group* features = tags.findGroup("Features", std::strcmp);
        ASSERT_NE(features, nullptr) << c.name;
        EXPECT_EQ(features->displayName, c.featuresShownAs) << c.name;
        EXPECT_EQ(features->tags.size(), 2u) << c.name;
        ASSERT_EQ(tags.getNKSMapping() != nullptr, c.mapping) << c.name;
        // A failing table stops the mapping where it was: the feature modes come after the predefined types.
        if (c.mapping) {
            // The expected count hangs on the case's name: only the one containing PreDefined
            // expects no feature modes, so renaming that case changes the check.
            EXPECT_EQ(tags.getNKSMapping()->getFeatureModes().size(), std::strstr(c.name, "PreDefined") ? 0u : 1u)
                << c.name;
        }
    }
}

TEST(TagVocabularyLoading, MissingTagTablesThrowWithWhatWasRead) {
    tags_test_support::TagsFile file;
    file.run("INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL);DROP TABLE tags;");
    Description tags;
    EXPECT_THROW(file.loadInto(tags), QV_Sqlite::exceptions::error);
    // Groups are read before tags, and the one already read stays in the object after the
    // exception.
    EXPECT_EQ(tags.getGroups().size(), 1u);
}

}  // namespace tag_description_test
