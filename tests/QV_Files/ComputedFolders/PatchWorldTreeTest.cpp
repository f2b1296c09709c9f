#include <gtest/gtest.h>

#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PatchWorldTree.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "tests/QV_Files/Formats/TagsTestSupport.h"
#include "support/TempFolder.h"

namespace patch_world_tree_test {

using PresetListFixtures::FakeDatabase;
using PresetListFixtures::ListViewMan;

namespace {

// Stands in for the tag folders: named by the tag, with the flags it was made with.
class TagStandIn : public PresetFolder {
public:
    // Choosing the name here lets childNames() reveal which one the tree asked for: tag 20001
    // reads "Warm" when alternative is true and "Warm Pad" when it is false.
    TagStandIn(const QV_Tags::Tag& tag, bool alternative, bool locked_)
        : PresetFolder(alternative ? tag.getDisplayName() : tag.name), locked(locked_) {}
    std::string getTypeName() const override { return "Tag"; }
    // Kept so that a test can read back the flag the tree passed to the maker.
    bool locked;
};

// The makers are matched by position. The last four come from the same helper, so swapping two
// would still compile and only show up as folders with the wrong names.
PatchWorldFolderMakers standIns() {
    // The inner lambda keeps the bare pointer and runs after this call has returned, so each name
    // has to be a string literal or live as long.
    auto named = [](const char* name) {
        return
            [name] { return std::unique_ptr<PresetFolder>(std::make_unique<PresetVirtualFolder>(name, std::nullopt)); };
    };
    return {[](const QV_Tags::Tag& tag, bool alternative, bool locked) {
                return std::unique_ptr<PresetFolder>(std::make_unique<TagStandIn>(tag, alternative, locked));
            },
            named("Tags"), named("[no Tags]"), named("Bank"), named("Author")};
}

std::vector<std::string> childNames(const PresetFolder* folder) {
    std::vector<std::string> names;
    for (const auto& child : folder->getChildren()) names.push_back(child->getName());
    return names;
}

// Looks at direct children only and returns null when none matches. childNames() and a nested
// childNamed() need a folder that exists.
const PresetFolder* childNamed(const PresetFolder* folder, const std::string& name) {
    for (const auto& child : folder->getChildren())
        if (child->getName() == name) return child.get();
    return nullptr;
}

// Favourites (junk and two marks), Categories with the sub-groups Pads (holding the showcase tag) and Leads,
// Features and Character.
const char* const kFullVocabulary =
    "INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Categories',0,NULL,NULL),(2,'Pads',0,1,NULL),"
    "(3,'Leads',0,1,NULL),(4,'Features',0,NULL,NULL),(5,'Character',0,NULL,NULL);"
    "INSERT INTO tags VALUES(0,'Junk',0,NULL),(1,'Favourite 1',0,NULL),(2,'Favourite 2',0,NULL),"
    "(20000,'Showcase',2,NULL),(20001,'Warm Pad',2,'Warm'),(30000,'Saw',3,NULL),(40000,'Arp',4,NULL),"
    "(50000,'Dark',5,NULL);";

// Kept free of gtest so that a plain TEST can make one per case, while TreeFixture inherits it for
// the others.
struct TreeWorld {
    // Meant for one call per world, since each call adds folders to the same root.
    PresetFolder* build(const std::string& sql, bool displaysGroups = true) {
        file.run(sql);
        file.run("UPDATE tagGlobals SET NKSKind=0;");  // a synthesizer's vocabulary: "Features" keeps its title
        if (!displaysGroups) file.run("UPDATE tagGlobals SET displaysGroups=0;");
        // Has to follow the statements above, which write the tables this reads.
        file.loadInto(tags);
        // The fake gets a pointer, so later changes to the tags would be seen through it.
        db->vocabulary = &tags;
        list.setDatabase(db);
        // These stand in the root before the tree runs, which shows that the showcase is put ahead
        // of them and the other computed folders behind.
        for (const char* domain : {"Local", "User"})
            root->addChild(std::make_unique<PresetFolderFixtures::DirFolder>(domain, dir.file(domain)));
        PatchWorldTree tree(tags, standIns());
        // The folders are added while the argument is evaluated, and the result then picks the
        // selection: the showcase folder if there is one, otherwise "Local" in these tests.
        return PatchWorldTree::firstSelection(root, tree.addVirtualFolders(list, {}));
    }

    tags_test_support::TagsFile file;
    QV_Tags::Description tags;
    TempFolder dir;
    ListViewMan host;
    // Members are initialized in the order written, so host has to precede list, and list has to
    // precede root.
    ModulePresetList list{&host, "Pindra3", "Presets", "main", 0};
    PresetFolder* root = list.createRootFolder();
    std::shared_ptr<FakeDatabase> db = std::make_shared<FakeDatabase>();
};

struct TreeFixture : ::testing::Test, TreeWorld {};

}  // namespace

TEST_F(TreeFixture, ShowcaseFirstThenTheComputedFoldersInOrder) {
    PresetFolder* first = build(kFullVocabulary);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Showcase", "Local", "User", "Discover", "Bank", "Favourites",
                                                          "Junk", "Tags", "Author", "Duplicate Names"}));
    EXPECT_EQ(first, root->getChildren().front().get());
    // The cast to a reference throws if the folder is of another type, so this also proves that
    // the showcase came from the tag maker.
    EXPECT_TRUE(dynamic_cast<TagStandIn&>(*first).locked);

    const PresetFolder* tagsParent = childNamed(root, "Tags");
    EXPECT_EQ(childNames(tagsParent), (std::vector<std::string>{"Categories", "Features", "Character", "[no Tags]"}));
    const PresetFolder* categories = childNamed(tagsParent, "Categories");
    EXPECT_EQ(childNames(categories), (std::vector<std::string>{"Pads", "Leads"}));
    // Tag 20000 belongs to Pads but already has its folder at the root, which leaves only 20001
    // here, under its full name because groups are shown.
    EXPECT_EQ(childNames(childNamed(categories, "Pads")), std::vector<std::string>{"Warm Pad"}) << "showcase left out";
    EXPECT_EQ(childNames(childNamed(root, "Favourites")), (std::vector<std::string>{"Favourite 1", "Favourite 2"}));

    struct Case {
        const char* name;
        bool draggable;
    };
    // canDrag() is not const, hence the casts. Of the three groups only Character can be dragged.
    for (const Case c : {Case{"Categories", false}, Case{"Features", false}, Case{"Character", true}})
        EXPECT_EQ(const_cast<PresetFolder*>(childNamed(tagsParent, c.name))->canDrag(0), c.draggable) << c.name;
    EXPECT_FALSE(const_cast<PresetFolder*>(tagsParent)->canDrag(0));
}

TEST_F(TreeFixture, FactoryContentCreationKeepsTheShowcaseUnderCategories) {
    // Set before build(), because the tree is made and run inside it. The showcase then appears
    // twice, at the front of the root and in Pads.
    list.getBrowserPreferences()[BrowserPreferences::kFactoryContentCreation].set(true);
    build(kFullVocabulary);
    const PresetFolder* pads = childNamed(childNamed(childNamed(root, "Tags"), "Categories"), "Pads");
    EXPECT_EQ(childNames(pads), (std::vector<std::string>{"Showcase", "Warm Pad"}));
    EXPECT_EQ(root->getChildren().front()->getName(), "Showcase");
}

// A sub-group with a tag of its own, as the tags file makes them ("Pad:Warm Pad, Airy Pad"): the kind's heading is
// that tag's folder, which lists the whole kind, and holds the folders of its further tags.
TEST_F(TreeFixture, AKindWithItsOwnTagIsThatTagsFolderOverItsFurtherTags) {
    // Group 2 and tag 20000 are both called "Pad". That tag becomes the heading and is not
    // repeated among its children, which are 20001 and 20002 only.
    build("INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Categories',0,NULL,NULL),(2,'Pad',0,1,NULL),"
          "(3,'Features',0,NULL,NULL),(4,'Character',0,NULL,NULL);"
          "INSERT INTO tags VALUES(0,'Junk',0,NULL),(10000,'Showcase',1,NULL),(20000,'Pad',2,NULL),"
          "(20001,'Warm Pad',2,NULL),(20002,'Airy Pad',2,NULL),(30000,'Arp',3,NULL),(40000,'Dark',4,NULL);");
    const PresetFolder* categories = childNamed(childNamed(root, "Tags"), "Categories");
    // Tag 10000 sits directly in Categories, yet as the showcase it is not listed here.
    EXPECT_EQ(childNames(categories), std::vector<std::string>{"Pad"});
    const PresetFolder* pad = childNamed(categories, "Pad");
    ASSERT_NE(pad, nullptr);
    EXPECT_NE(dynamic_cast<const TagStandIn*>(pad), nullptr) << "the heading lists presets, it is no bare container";
    EXPECT_EQ(childNames(pad), (std::vector<std::string>{"Warm Pad", "Airy Pad"}));
}

// Without groups, Pads and Leads disappear and their tags move up into Categories. Tag 20001 shows
// its alternative name "Warm", while 30000 has none and stays "Saw".
TEST_F(TreeFixture, FlatCategoriesUseAlternativeNames) {
    build(kFullVocabulary, false);
    const PresetFolder* categories = childNamed(childNamed(root, "Tags"), "Categories");
    EXPECT_EQ(childNames(categories), (std::vector<std::string>{"Warm", "Saw"}));
}

TEST(PatchWorldTree, SmallVocabularies) {
    struct Case {
        const char* sql;
        std::vector<std::string> rootNames;
        std::vector<std::string> tagNames;
        std::vector<std::string> favourites;
        const char* selected;
    };
    // In the first case tag 2 is called "Showcase" but its folder reads "Favourite 2", so marks
    // are named by number and not from the vocabulary. In the second no mark beyond junk exists,
    // and the Favourites folder is still made, empty.
    const std::vector<Case> cases = {
        // One group, holding a showcase tag as its third entry: no showcase folder, no tags.
        {"INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL);"
         "INSERT INTO tags VALUES(0,'Junk',0,NULL),(1,'Favourite 1',0,NULL),(2,'Showcase',0,NULL);",
         {"Local", "User", "Discover", "Bank", "Favourites", "Junk", "Author", "Duplicate Names"},
         {},
         {"Favourite 1", "Favourite 2"},
         "Local"},
        // The junk mark alone, and neither Features nor Character.
        {"INSERT INTO tagGroups VALUES(0,'Favourites',2,NULL,NULL),(1,'Categories',0,NULL,NULL);"
         "INSERT INTO tags VALUES(0,'Junk',0,NULL);",
         {"Local", "User", "Discover", "Bank", "Favourites", "Junk", "Tags", "Author", "Duplicate Names"},
         {"Categories", "[no Tags]"},
         {},
         "Local"},
    };
    for (const Case& c : cases) {
        TreeWorld fixture;
        const PresetFolder* selected = fixture.build(c.sql);
        EXPECT_EQ(childNames(fixture.root), c.rootNames) << c.selected;
        // The first case has no Tags folder; rootNames already checks that, so its empty tagNames
        // is not compared.
        if (const PresetFolder* tagsParent = childNamed(fixture.root, "Tags")) {
            EXPECT_EQ(childNames(tagsParent), c.tagNames);
        }
        EXPECT_EQ(childNames(childNamed(fixture.root, "Favourites")), c.favourites);
        // The placeholder turns a missing selection into a failed comparison instead of a null
        // access.
        EXPECT_EQ(selected ? selected->getName() : "<none>", c.selected);
    }
}

}  // namespace patch_world_tree_test
