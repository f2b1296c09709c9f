/*
 * Checks the folders that list presets by tag and the one for untagged presets, with the tag edits
 * that a drop on them makes. drag() creates a preset with its tags and adds it to the current
 * drag, so one call prepares both the library and the session. Tests then ask the target for
 * getDropOperation() before calling handleDrop() and compare db->tagMap. The session's alternate
 * operation decides between adding a tag and changing to it.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <set>
#include <string>
#include <vector>

#include "tests/QV_Files/Tags/MetaTagsFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "tests/QV_Files/PresetList/PresetListFixtures.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/ComputedFolders/QV_PresetTagFolders.h"
#include "tests/QV_Files/ComputedFolders/SqlPresetListFixture.h"
#include "QV_Files/Tags/QV_TagDescription.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace preset_tag_folders_test {

namespace fs = boost::filesystem;
using namespace PresetListFixtures;
using Names = std::vector<std::string>;
using Tags = std::set<int64_t>;

namespace {

// Tag ids of the fixture vocabulary: B3 and B5 of Bass (a sub-group of Categories), Pluck of Lead (its sibling),
// Warm of Character (top level).
constexpr int64_t kB3 = 20003;
constexpr int64_t kB5 = 20005;
constexpr int64_t kPluck = 30001;
constexpr int64_t kWarm = 40000;

// Three targets with different rules: b5 takes drops, showcase is locked by its third argument and
// only lists, and untagged removes tags instead of adding one.
struct TagFolders : sql_preset_library::SqlPresetListFixture {
    meta_tags_fixtures::Vocabulary vocabulary;
    PresetFolder* tags;
    PresetTagFolder* b5;
    PresetTagFolder* showcase;
    PresetUntaggedFolder* untagged;

    TagFolders() {
        // The fixture's vocabulary must be in place before any search or drop, as the database
        // holds just a pointer to it.
        db->vocabulary = &vocabulary.tags;
        tags = root->addChild(std::make_unique<TagsParentFolder>());
        b5 = tags->addChild(std::make_unique<PresetTagFolder>(kB5, "B5", false));
        showcase = root->addChild(std::make_unique<PresetTagFolder>(kWarm, "Showcase", true));
        untagged = root->addChild(std::make_unique<PresetUntaggedFolder>());
    }
    // A preset file in "Local" with its row and tags, dragged along.
    std::string drag(int64_t id, const std::string& name, const Tags& tagIds = {}) {
        FileFixtures::writeFile(local / (name + ".kfp"), "#QV=Pindra3\n");
        db->addRow(id, "/Local", local, name);
        // The tags are stored before the item is dragged, so the feedback already finds them in
        // the library.
        for (int64_t tagID : tagIds) db->tag(id, tagID);
        QV_Clipboard::Item item;
        item.addPath(local / (name + ".kfp"), QV_Clipboard::kKFPPreset);
        item.addModuleInfo(list);
        session.getClipboard()->addItem(item);
        return (local / (name + ".kfp")).string();
    }
};

}  // namespace

// Presets that already carry the tag are left out of the count, so three presets with one tagged
// give 2. A change is offered only if the alternate operation is on and none of the dragged
// presets has the tag; with one tagged among them it stays at adding.
TEST_F(TagFolders, DropFeedbackCountsThePresetsStillWithoutTheTag) {
    struct Case {
        const char* what;
        std::vector<Tags> dragged;
        bool alternate;
        int count;
        int operation;
        std::string text;
    } cases[] = {
        {"one tagged preset", {{kB5}}, false, 0, 0, "Preset has already Tag {tagName}"},
        {"two tagged presets", {{kB5}, {kB5, kWarm}}, false, 0, 0, "Presets have already Tag {tagName}"},
        {"one of three tagged", {{}, {kB5}, {}}, true, 2, 32, "Add Tag {tagName}"},
        {"none tagged", {{}, {kWarm}}, false, 2, 32, "Add Tag {tagName}"},
        {"none tagged, alternate", {{}, {kWarm}}, true, 2, 16, "Change Tag To {tagName}"},
    };
    // Rows from earlier cases stay in the database, so the id runs on through all cases and keeps
    // ids and file names unique.
    int64_t id = 1;
    for (const Case& c : cases) {
        newDrag();
        // Set anew in each case, so that no case depends on the setting of the one before.
        session.setAlternateOperation(c.alternate);
        for (const Tags& tagIds : c.dragged) drag(id, "P" + std::to_string(id), tagIds), ++id;
        DropFeedback feedback = b5->getDropOperation(&session);
        EXPECT_EQ(feedback.count, c.count) << c.what;
        EXPECT_EQ(feedback.operation, c.operation) << c.what;
        EXPECT_EQ(feedback.text, c.text) << c.what;
        EXPECT_EQ(feedback.argumentName, "tagName") << c.what;
        EXPECT_EQ(feedback.argumentValue, "B5") << c.what;
    }
}

// B5 lies in Bass, a sub-group of Categories, so a change clears the sibling groups as well: {1,
// 20003, 30001, 40000} becomes {1, 20005, 40000}. Tags outside Categories are untouched.
TEST_F(TagFolders, ChangeClearsTheSubGroupsOfTheParentFirst) {
    const std::string first = drag(1, "First", {kB3, kPluck, kWarm, 1});
    const std::string second = drag(2, "Second");
    session.setAlternateOperation(true);
    ASSERT_EQ(b5->getDropOperation(&session).operation, 16);
    EXPECT_EQ(b5->handleDrop(&session), (Names{first, second}));
    EXPECT_EQ(db->tagMap[1], (Tags{1, kB5, kWarm})) << "Lead's Pluck goes with B3; the mark and Warm stay";
    EXPECT_EQ(db->tagMap[2], Tags{kB5});

    // Adding keeps the group's other tags; a top-level group clears only its own range on a change.
    newDrag();
    // No alternate operation is set for this new drag, so B5 is added next to B3.
    drag(3, "Third", {kB3, 40002});
    auto* warm = tags->addChild(std::make_unique<PresetTagFolder>(kWarm, "Warm", false));
    b5->getDropOperation(&session);
    b5->handleDrop(&session);
    EXPECT_EQ(db->tagMap[3], (Tags{kB3, kB5, 40002}));
    // The same preset is now changed to Warm: 40002 lies in Warm's own group and gives way to
    // 40000, while 20003 and 20005 belong elsewhere and stay.
    session.setAlternateOperation(true);
    warm->getDropOperation(&session);
    warm->handleDrop(&session);
    EXPECT_EQ(db->tagMap[3], (Tags{kB3, kB5, kWarm}));
}

// The showcase has the same tag as Warm would, yet refuses drops and offers no text for removal.
// Counting, listing and the tag id work as for other tag folders.
TEST_F(TagFolders, TheLockedShowcaseOnlyLists) {
    drag(1, "Shown", {kWarm});
    drag(2, "Other");
    EXPECT_EQ(showcase->getDropOperation(&session).text, "Not Allowed");
    EXPECT_EQ(showcase->getDropOperation(&session).count, 0);
    EXPECT_TRUE(showcase->handleDrop(&session).empty());
    EXPECT_EQ(db->tagMap[2], Tags{});
    EXPECT_EQ(showcase->getRemovePresetsText(), "");
    EXPECT_EQ(b5->getRemovePresetsText(), "Remove Tag 'B5'");
    EXPECT_EQ(showcase->countPresets(), 1);
    EXPECT_EQ(showcase->getPresetFilePaths(), Names{(local / "Shown.kfp").string()});
    EXPECT_EQ(showcase->getTagId(), kWarm);
}

// Listing and clearing use different conditions. Low carries 10001 and is still listed as
// untagged, but that tag counts as one to remove.
TEST_F(TagFolders, UntaggedListsPresetsWithoutCategoryTagsAndClearsThem) {
    const std::string low = drag(1, "Low", {10001, 1});
    const std::string plain = drag(2, "Plain");
    drag(3, "Tagged", {kB5});
    EXPECT_EQ(untagged->countPresets(), 2);
    EXPECT_EQ(untagged->getPresetFilePaths(), (Names{low, plain}));
    EXPECT_NE(db->queries.back().find(PresetUntaggedFolder::untaggedCondition), std::string::npos);

    DropFeedback feedback = untagged->getDropOperation(&session);
    EXPECT_EQ(feedback.text, "Remove All Tags");
    // Plain has nothing to remove, so two of the three dragged presets count.
    EXPECT_EQ(feedback.count, 2) << "Low and Tagged carry category tags";
    EXPECT_EQ(feedback.operation, 16);
    untagged->handleDrop(&session);
    EXPECT_EQ(db->tagMap[1], Tags{1}) << "the favourite mark stays";
    EXPECT_EQ(db->tagMap[3], Tags{});

    newDrag();
    drag(4, "Bare", {2});
    // Bare carries only tag 2, which a drop here would not remove, so there is nothing to do and
    // the drop is refused.
    EXPECT_EQ(untagged->getDropOperation(&session).text, "Not Allowed");
    EXPECT_FALSE(untagged->canDrag(0));
    EXPECT_EQ(untagged->getName(), "[no Tags]");
}

// The icon of an ordinary tag folder is looked up by the tag's name, whereas the showcase uses the
// general tags icon although it has a tag too.
TEST_F(TagFolders, IconsAndNames) {
    PresetFolderFixtures::NamedGraphic b5Icon, tagsIcon;
    host.graphics = {{"BrowserIcon-Tag-B5.SVG", &b5Icon}, {"BrowserIcon-TagsFolder.svg", &tagsIcon}};
    EXPECT_EQ(b5->getIcon(&host, true), &b5Icon);
    EXPECT_EQ(showcase->getIcon(&host, true), &tagsIcon);
    EXPECT_EQ(tags->getIcon(&host, true), &tagsIcon);
    EXPECT_EQ(b5->getIcon(&host, false), nullptr);

    const QV_Tags::Tag* first = vocabulary.tags.findTag(1);
    // The second argument selects the short name: tag 1 reads "1" with it and "Favourite 1"
    // without. For B5 the short name is "B5".
    EXPECT_EQ(PresetTagFolder(*first, true, false).getName(), "1");
    EXPECT_EQ(PresetTagFolder(*first, false, false).getName(), "Favourite 1");
    EXPECT_EQ(PresetTagFolder(*vocabulary.tags.findTag(kB5), true, false).getName(), "B5");
    EXPECT_EQ(tags->getName(), "Tags");
    EXPECT_EQ(b5->getTypeName(), "Tag");
}

}  // namespace preset_tag_folders_test
