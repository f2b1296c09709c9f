/*
 * Checks a grid of tag cells that shows one tag group and sets tags of the current preset by
 * clicks. The group decides the layout: flat groups fill columns downwards, paired tags lie side
 * by side, and a group with child groups shows the children on the left and the open child's tags
 * on the right. Tests name a cell, ask the tagger for its rectangle and click its middle. A click
 * changes the shown tags and, with a preset loaded, the library too, so several tests compare
 * both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_View/PresetBrowser/QV_View_PresetTagger.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "tests/QV_View/PresetBrowser/PresetBrowserRig.h"

namespace PresetTaggerTests {

namespace {

using Ids = std::vector<int64_t>;

// Hears the messages that reach the controls of the editor.
class TaggerMessageProbe : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    const char* getTypeName() const override { return "TaggerMessageProbe"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kTaggerVisibility) heard.push_back({argument, data});
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<std::pair<int32_t, void*>> heard;
};

struct TaggerRig : PresetBrowserRig::Rig {
    QV_View_PresetTagger* tagger = made();

    // The constructor's two-level categories grew the rows; the cases below count on 10.
    QV_View_PresetTagger* made() {
        auto* tagger = editor.make<QV_View_PresetTagger>("PresetTagger", {0, 0, 100, 50});
        tagger->setProperty("Rows", 0, "10");
        return tagger;
    }

    // The centre keeps rounded cell edges from shifting a click to a neighbour: cell 3 of
    // Features, {50, 5, 50, 5}, is hit at (75, 7.5).
    vecT<float> middleOf(int column, int index) const {
        const QV_Rect r = tagger->getCellRect(column, index);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // The rectangle is asked for at the moment of the click, as it depends on the group and rows
    // then in force. Column 0 holds tags or child groups, column 1 the open child's sub-tags.
    void click(int column, int index) { tagger->mouseDown(middleOf(column, index), 0); }
    void tagText(const char* text) { tagger->setParameterValue(0, text); }
};

// Rounds down to twentieths: 33.333 * 20 = 666.67 is cut to 666, giving 33.3. Two thirds of 100
// give 66.65 and not twice 33.3, so positions are snapped from the exact value.
float snappedToGrid(float v) { return std::floor(v * 20.0f) / 20.0f; }

}  // namespace

TEST(PresetTagger, ParametersChooseTheGroupByNameOrAlias) {
    TaggerRig rig;
    ASSERT_NE(rig.tagger->getGroup(), nullptr) << "the constructor asks for the categories";
    EXPECT_EQ(rig.tagger->getGroup()->name, "Categories");
    const struct {
        QV_ParameterInfo parameter;
        const char* group;
    } cases[] = {
        {QV_ParameterInfo::make("MetaF", "Features", QV_ParamStyle::k_text, 0, 0, 256, 0), "Features"},
        {QV_ParameterInfo::make("TagsX", "Tags", QV_ParamStyle::k_text, 0, 0, 256, 0).withAlias("MetaCha"),
         "Character"},
        {QV_ParameterInfo::make("MetaCat", "Categories", QV_ParamStyle::k_text, 0, 0, 256, 0), "Categories"},
    };
    for (auto c : cases) {
        // The tagger gets the address of a copy that lives for one round, so the port is unbound
        // before the round ends.
        rig.tagger->connectParameterPort(0, &c.parameter);
        ASSERT_NE(rig.tagger->getGroup(), nullptr) << c.group;
        EXPECT_EQ(rig.tagger->getGroup()->name, c.group);
        rig.tagger->connectParameterPort(0, nullptr);
    }
    rig.tagger->setTagGroup("NoSuchGroup");
    EXPECT_EQ(rig.tagger->getGroup(), nullptr);
    EXPECT_FALSE(rig.tagger->mouseDown({5, 5}, 0)) << "an empty tagger ignores clicks";
}

// With 10 rows in a height of 50 a cell is 5 high. Index 22 of Flat23 is 2 * 10 + 2, so column 2,
// row 2 and y = 10. Index 19 of Flat20 is column 1, row 9 and y = 45, and is still a third wide
// because of the empty column. Pairs count across: index 3 is the second cell of the second row.
TEST(PresetTagger, CellsFollowTheLayoutOfTheGroup) {
    TaggerRig rig;
    const float third = snappedToGrid(100.0f / 3.0f);
    const struct {
        const char* group;
        int column, index;
        QV_Rect expected;
    } cases[] = {
        // 23 tags in rows of 10: three columns.
        {"Flat23", 0, 22, {snappedToGrid(2 * 100.0f / 3.0f), 10, third, 5}},
        // 20 tags still get a third, empty column.
        {"Flat20", 0, 19, {third, 45, third, 5}},
        {"Flat20", 0, 0, {0, 0, third, 5}},
        // Pairs side by side.
        {"Features", 0, 3, {50, 5, 50, 5}},
    };
    for (const auto& c : cases) {
        rig.tagger->setTagGroup(c.group);
        EXPECT_FALSE(rig.tagger->isTwoLevel()) << c.group;
        const QV_Rect r = rig.tagger->getCellRect(c.column, c.index);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.group << " " << c.index;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.group << " " << c.index;
        EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.group << " " << c.index;
        EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.group << " " << c.index;
    }
    // Two levels: the rows grow to the most sub-tags (Bass has 11 besides its category tag).
    rig.tagger->setTagGroup("Categories");
    EXPECT_TRUE(rig.tagger->isTwoLevel());
    EXPECT_EQ(rig.tagger->getRows(), 11);
    // Both columns are 40 wide with 20 for the arrow between them, (100 - 20) / 2 = 40, so the
    // right one starts at 60. Row 2 begins at 2 * 50 / 11 = 9.09, snapped to 9.05.
    const QV_Rect right = rig.tagger->getCellRect(1, 2);
    EXPECT_FLOAT_EQ(right.x, 60.0f) << "half of the width less the arrow, then the arrow";
    EXPECT_FLOAT_EQ(right.w, 40.0f);
    EXPECT_FLOAT_EQ(right.y, snappedToGrid(2 * 50.0f / 11.0f));
    EXPECT_EQ(rig.tagger->getCellText(0), "B0") << "a child group stands as its first tag";
    EXPECT_EQ(rig.tagger->getCellText(1), "Lead");
}

TEST(PresetTagger, FlattenedChildGroupsWhenGroupsAreNotDisplayed) {
    TaggerRig rig;
    // Cleared before the group is set again, because setTagGroup chooses between two levels and a
    // flat list.
    rig.list->getTagDescription()->displaysGroups = false;
    rig.tagger->setTagGroup("Categories");
    EXPECT_FALSE(rig.tagger->isTwoLevel());
    EXPECT_EQ(rig.tagger->getCellText(0), "Bass:B0");
    // Bass fills indices 0 to 11 with its 12 tags, so Lead begins at 12.
    EXPECT_EQ(rig.tagger->getCellText(12), "Lead") << "a tag named as its sub-group stands for it";
    EXPECT_EQ(rig.tagger->getCellText(13), "Lead:Saw");
    // 15 tags in rows of 10 fit two columns.
    EXPECT_FLOAT_EQ(rig.tagger->getCellRect(0, 14).x, 50.0f);
}

// Blanks around the names are trimmed and the unknown name is dropped. The result does not follow
// the order of the text: Mono, 40000, comes before Wet, 40003.
TEST(PresetTagger, TagTextSetsTheShownTags) {
    TaggerRig rig;
    rig.tagger->setTagGroup("Features");
    rig.tagText("Wet ,Mono, Nothing");
    EXPECT_EQ(rig.tagger->getShownTags(), (Ids{40000, 40003}));
    rig.tagText("");
    EXPECT_TRUE(rig.tagger->getShownTags().empty());
}

TEST(PresetTagger, PairedTagsExcludeEachOtherInTheLibraryToo) {
    TaggerRig rig;
    const int64_t preset = rig.loadPreset(1);
    ASSERT_GT(preset, 0);
    rig.tagger->setTagGroup("Features");
    rig.click(0, 0);  // Mono
    EXPECT_TRUE(rig.presetHasTag(preset, 40000));
    rig.click(0, 1);  // Poly
    EXPECT_EQ(rig.tagger->getShownTags(), (Ids{40001}));
    EXPECT_TRUE(rig.presetHasTag(preset, 40001));
    EXPECT_FALSE(rig.presetHasTag(preset, 40000));
    // Clicking a set tag removes it and does not bring its partner back.
    rig.click(0, 1);
    EXPECT_TRUE(rig.tagger->getShownTags().empty());
    EXPECT_FALSE(rig.presetHasTag(preset, 40001));
}

TEST(PresetTagger, TwoLevelSubTagsAndTheirCategory) {
    TaggerRig rig;
    const int64_t preset = rig.loadPreset(0);
    ASSERT_GT(preset, 0);
    ASSERT_TRUE(rig.tagger->isTwoLevel());
    rig.click(0, 0);
    EXPECT_EQ(rig.tagger->getSelectedChild(), 0) << "the first click only opens the child";
    EXPECT_TRUE(rig.tagger->getShownTags().empty());
    rig.click(0, 0);
    EXPECT_EQ(rig.tagger->getShownTags(), (Ids{20000})) << "the category tag";
    EXPECT_TRUE(rig.presetHasTag(preset, 20000));

    // The right column leaves out the category tag B0, so index j there means tag 20001 + j.
    rig.click(1, 0);  // B1
    EXPECT_EQ(rig.tagger->getShownTags(), (Ids{20001})) << "a sub-tag replaces its category";
    EXPECT_FALSE(rig.presetHasTag(preset, 20000));
    EXPECT_TRUE(rig.presetHasTag(preset, 20001));
    rig.click(1, 0);
    EXPECT_EQ(rig.tagger->getShownTags(), (Ids{20000})) << "removing the last sub-tag sets the category again";
    EXPECT_TRUE(rig.presetHasTag(preset, 20000));

    rig.click(1, 1);
    rig.click(1, 2);
    EXPECT_EQ(rig.tagger->getShownTags(), (Ids{20002, 20003}));
    // The left cell acts by state: it opens a closed child, sets the category of an open child
    // without tags, and here clears the sub-tags of an open child.
    rig.click(0, 0);
    EXPECT_TRUE(rig.tagger->getShownTags().empty()) << "the child's click clears its sub-tags, category unset";
    for (int64_t tag : {20000, 20002, 20003}) EXPECT_FALSE(rig.presetHasTag(preset, tag)) << tag;
}

TEST(PresetTagger, TheEleventhCategoryTagIsRefused) {
    TaggerRig rig;
    const int64_t preset = rig.loadPreset(0);
    rig.click(0, 0);
    // Opening Bass set no tag, so these ten clicks set B1 to B10 and reach the limit exactly.
    for (int j = 0; j < 10; ++j) rig.click(1, j);
    EXPECT_EQ(rig.tagger->getShownTags().size(), 10u);
    EXPECT_TRUE(rig.editor.host.alerts.empty());
    // Index 10 is B11, id 20011. Taking the mark back keeps grid and library in agreement.
    rig.click(1, 10);
    EXPECT_EQ(rig.tagger->getShownTags().size(), 10u) << "the refused tag is taken back";
    EXPECT_FALSE(rig.presetHasTag(preset, 20011));
    EXPECT_EQ(rig.editor.host.alerts,
              std::vector<std::string>{"Tag could not be set!|Preset exceeded maximum number of category tags.|4"});
}

// No preset is loaded, so there is nothing in the library to tag; the click still marks Dry and
// raises no alert.
TEST(PresetTagger, WithoutACurrentPresetOnlyTheGridChanges) {
    TaggerRig rig;
    rig.tagger->setTagGroup("Features");
    rig.click(0, 2);
    EXPECT_EQ(rig.tagger->getShownTags(), (Ids{40002}));
    EXPECT_TRUE(rig.editor.host.alerts.empty());
}

TEST(PresetTagger, OnlyATwoLevelTaggerReportsItsVisibility) {
    TaggerRig rig;
    auto* probe = new TaggerMessageProbe(&rig.editor.host, {0, 0, 1, 1});
    rig.editor.root->addControl(probe, QV_ViewControl::kAllLayers, false);
    // The first two calls change the visibility and are reported; the third repeats the state and
    // stays silent.
    rig.tagger->setVisible(false, QV_ViewControl::kAllLayers, false);
    rig.tagger->setVisible(true, QV_ViewControl::kAllLayers, false);
    rig.tagger->setVisible(true, QV_ViewControl::kAllLayers, false);
    ASSERT_EQ(probe->heard.size(), 2u) << "only changes are told";
    EXPECT_EQ(probe->heard[0], std::make_pair(0, static_cast<void*>(rig.tagger)));
    EXPECT_EQ(probe->heard[1].first, 1);

    rig.tagger->setTagGroup("Features");
    rig.tagger->setVisible(false, QV_ViewControl::kAllLayers, false);
    EXPECT_EQ(probe->heard.size(), 2u) << "a flat or paired tagger sends nothing";
}

TEST(PresetTagger, DrawsTheChildrenThenTheOpenChildsSubTags) {
    TaggerRig rig;
    rig.click(0, 0);
    PresetSelectorFixture::Rig::RecordingContext context;
    rig.tagger->draw(&context);
    std::vector<std::string> texts;
    for (const auto& drawn : context.drawn) texts.push_back(drawn.text);
    // Stops the test here if too little was drawn, since the indexed reads below need these
    // entries.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "B0");
    EXPECT_EQ(texts[1], "Lead");
    EXPECT_EQ(texts[2], "B1") << "the open child's sub-tags follow";
    EXPECT_EQ(texts.back(), "B11");
}

}  // namespace PresetTaggerTests
