/*
 * Drives a tag filter on a test vocabulary by clicks, keys and messages, then checks its rows,
 * button states, selection and the calls its delegate gets. The rig prepares the tag database and
 * the display options first and sends kViewInitialized last, because that message builds the rows
 * from them. A click goes straight to the filter's mouse handler and is followed by a layout pass,
 * after which the tests read the rows. Buttons are found by their text, so the expected strings
 * and ids depend on the vocabulary the rig sets up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "QV_Files/PresetList/QV_BrowserPreferences.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/PresetBrowser/QV_View_PresetBrowser.h"
#include "QV_View/PresetBrowser/QV_View_TagFilter.h"
#include "tests/QV_View/PresetBrowser/PresetBrowserRig.h"

namespace TagFilterTests {

namespace {

using IDs = std::vector<int64_t>;
// Sub-group ids as the tag database holds them. kLead has to equal the 8 in the rig's INSERT,
// which places Showcase in that group.
constexpr int64_t kBass = 2;
constexpr int64_t kLead = 8;

struct Recorder : QV_TagFilterDelegate {
    void tagFilterChanged(const IDs& tags, const IDs& groups) override { calls.push_back({tags, groups}); }
    // One entry per delegate call, tags first and sub-groups second. Tests use the size to tell an
    // action that reported once from one that stayed silent.
    std::vector<std::pair<IDs, IDs>> calls;
};

// The browser's vocabulary with a "Showcase" tag in the category group "Lead".
struct FilterRig : PresetSelectorFixture::PatchListWorld {
    TextControlFixtures::RecordingTextContext context;
    QV_View_TagFilter* filter = nullptr;
    Recorder recorder;

    // grouped chooses between sub-group buttons with an expandable tag row and a flat list of
    // tags; factoryContent decides whether Showcase appears in the flat list. Both are set before
    // the build at the end of the constructor, as the rows are made there.
    explicit FilterRig(bool grouped = true, bool factoryContent = false)
        : PatchListWorld({"P00"}, {}, [](preset_database_test::PresetWorld& world) {
              PresetBrowserRig::growVocabulary(world.tagsDefinitionPath + "db");
              QV_Sqlite::Database tags((world.tagsDefinitionPath + "db").c_str());
              QV_Sqlite::execute(tags, "INSERT INTO tags VALUES(21003,'Showcase',8,NULL);");
          }) {
        editor.host.drawContext = &context;
        list->getTagDescription()->displaysGroups = grouped;
        list->getBrowserPreferences()[BrowserPreferences::kFactoryContentCreation].set(factoryContent);
        filter = editor.make<QV_View_TagFilter>("TagFilter", {0, 0, 300, 400});
        // Set before the build, so a report made while building would land in the recorder and
        // fail the tests that expect no calls.
        filter->delegate = &recorder;
        filter->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }

    // Returns the first direct child button with exactly this text. A null flow or no match gives
    // nullptr, and of several "X" buttons the first in child order is taken.
    static QV_StateButton::Control* button(QV_Layout::LineFlow* flow, const std::string& text) {
        for (QV_ViewControl* c = flow ? flow->getFirstChildControl() : nullptr; c; c = c->getNextControl())
            if (auto* b = dynamic_cast<QV_StateButton::Control*>(c); b && b->text == text) return b;
        return nullptr;
    }
    // Button texts in child order, other controls left out. A null flow and an empty one both give
    // an empty list, so a test that cares about the difference checks the flow itself.
    static std::vector<std::string> texts(QV_Layout::LineFlow* flow) {
        std::vector<std::string> out;
        for (QV_ViewControl* c = flow ? flow->getFirstChildControl() : nullptr; c; c = c->getNextControl())
            if (auto* b = dynamic_cast<QV_StateButton::Control*>(c)) out.push_back(b->text);
        return out;
    }
    QV_StateButton::Control* category(const char* name) { return button(filter->categoriesFlow(), name); }
    // A null button fails the test, but the ASSERT returns from click() alone and the calling test
    // goes on with its next line.
    void click(QV_StateButton::Control* b, uint32_t modifiers = 0) {
        ASSERT_NE(b, nullptr);
        filter->mouseDelegate_mouseDown(b, {0, 0}, modifiers);
        filter->layoutPass();
    }
    IDs tags() const { return filter->getSelectedTags(); }
    IDs groups() const { return filter->getSelectedSubGroups(); }
};

}  // namespace

TEST(TagFilter, BuildsTheSectionsOfTheVocabulary) {
    FilterRig rig;
    ASSERT_NE(rig.filter->contentStack(), nullptr);
    EXPECT_EQ(FilterRig::texts(rig.filter->categoriesFlow()), (std::vector<std::string>{"Bass", "Lead"}));
    // The save test at the end searches for the "-LineFlow" suffix and expects not to find it.
    // Pinning the name here keeps that search from passing merely because the rows were renamed.
    EXPECT_STREQ(rig.filter->categoriesFlow()->getName(), "Categories-LineFlow");
    EXPECT_FALSE(rig.filter->subCategoriesFlow()->isVisible(true)) << "the sub-category row waits for a sub-group";
    EXPECT_EQ(FilterRig::texts(rig.filter->featuresFlow()), (std::vector<std::string>{"Mono", "Poly", "Dry", "Wet"}));
    EXPECT_EQ(rig.filter->featuresFlow()->lineFlowMode, QV_Layout::LineFlow::kFlowPairs);
    ASSERT_NE(rig.filter->favouritesFlow(), nullptr);
    EXPECT_EQ(FilterRig::texts(rig.filter->favouritesFlow()).size(), 3u) << "the junk mark (id 0) has no button";
}

TEST(TagFilter, APairTagDeselectsItsPartnerWithOneDelegateCall) {
    FilterRig rig;
    QV_StateButton::Control* mono = FilterRig::button(rig.filter->featuresFlow(), "Mono");
    QV_StateButton::Control* poly = FilterRig::button(rig.filter->featuresFlow(), "Poly");
    rig.click(mono);
    EXPECT_EQ(rig.tags(), (IDs{40000}));
    // Drops the report of the first click, so the count below covers the switch to Poly alone: one
    // call with the final {40001}, none for the moment Mono goes off.
    rig.recorder.calls.clear();
    rig.click(poly);
    EXPECT_EQ(rig.tags(), (IDs{40001}));
    EXPECT_EQ(poly->currentState, 1);
    EXPECT_EQ(mono->currentState, 0) << "the partner before it goes off";
    ASSERT_EQ(rig.recorder.calls.size(), 1u);
    EXPECT_EQ(rig.recorder.calls[0].first, (IDs{40001}));
    rig.click(mono);
    EXPECT_EQ(poly->currentState, 0) << "the partner after it goes off";
}

TEST(TagFilter, SubGroupButtonsExpandCollapseAndAdd) {
    // The states this test meets: 0 is idle, 1 a selected sub-group that is not expanded, 2 a
    // collapsed one with a selected tag, 3 expanded and selected as a whole, 4 expanded with a
    // selected tag.
    const struct {
        const char* name;
        IDs preselected;      // tags handed in before the clicks
        int expandedState;    // after the first click
        int collapsedState;   // after the second
        // Expanding selects the whole sub-group unless one of its tags is selected already: with
        // 20001 (B1) handed in, Bass opens but the group list stays empty.
        IDs groupsExpanded;
    } cases[] = {
        {"no tag of the group selected", {}, 3, 0, {kBass}},
        {"a tag of the group selected", {20001}, 4, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterRig rig;
        rig.filter->setSelection(c.preselected, {});
        EXPECT_TRUE(rig.recorder.calls.empty()) << "a selection handed in is not reported";
        QV_StateButton::Control* bass = rig.category("Bass");
        rig.click(bass);
        EXPECT_EQ(bass->currentState, c.expandedState);
        EXPECT_EQ(rig.groups(), c.groupsExpanded);
        EXPECT_EQ(rig.filter->getExpandedSubGroup(), kBass);
        EXPECT_TRUE(rig.filter->subCategoriesFlow()->isVisible(true));
        EXPECT_EQ(FilterRig::texts(rig.filter->subCategoriesFlow()).size(), 12u) << "the tags of Bass";
        rig.click(bass);
        EXPECT_EQ(bass->currentState, c.collapsedState);
        EXPECT_EQ(rig.groups(), IDs{});
        EXPECT_FALSE(rig.filter->getExpandedSubGroup());
        EXPECT_FALSE(rig.filter->subCategoriesFlow()->isVisible(true));
    }

    FilterRig rig;
    rig.click(rig.category("Bass"));
    rig.click(rig.category("Lead"));
    EXPECT_EQ(rig.groups(), (IDs{kLead})) << "a plain click replaces the sub-group";
    // Bass (2) is listed before Lead (8) although Lead was clicked first, so the result does not
    // follow the order of the clicks.
    rig.click(rig.category("Bass"), QV_Keys::kCommand);
    EXPECT_EQ(rig.groups(), (IDs{kBass, kLead})) << "modifier 8 adds it";
    EXPECT_EQ(rig.category("Lead")->currentState, 1);
    EXPECT_EQ(rig.category("Bass")->currentState, 3);

    // The message carries the group id in its 32-bit argument, hence the cast from int64_t. It
    // bypasses click(), so the layout pass is run by hand.
    rig.filter->receiveMessage(nullptr, QV_ControlMessage::kShowTagGroup, int32_t(kLead), nullptr);
    rig.filter->layoutPass();
    EXPECT_EQ(rig.filter->getExpandedSubGroup(), kLead);
    EXPECT_EQ(FilterRig::texts(rig.filter->subCategoriesFlow()), (std::vector<std::string>{"Lead", "Saw", "Square"}))
        << "message 197 expands the group; its Showcase tag stays hidden";
}

TEST(TagFilter, ATagOfTheExpandedSubGroupReplacesItAndTheLastOneBringsItBack) {
    FilterRig rig;
    rig.click(rig.category("Bass"));
    ASSERT_EQ(rig.groups(), (IDs{kBass}));
    rig.click(FilterRig::button(rig.filter->subCategoriesFlow(), "B1"));
    EXPECT_EQ(rig.tags(), (IDs{20001}));
    // A sub-group and one of its tags are not selected together: B1 takes the place of Bass, and
    // removing B1 below restores Bass, which is still expanded.
    EXPECT_EQ(rig.groups(), IDs{});
    EXPECT_EQ(FilterRig::button(rig.filter->subCategoriesFlow(), "B1")->currentState, 1);
    EXPECT_TRUE(rig.filter->selectedCategoryTagsFlow()->isVisible(true));
    EXPECT_EQ(FilterRig::texts(rig.filter->selectedCategoryTagsFlow()), (std::vector<std::string>{"Bass:B1", "X"}));
    rig.click(FilterRig::button(rig.filter->subCategoriesFlow(), "B1"));
    EXPECT_EQ(rig.tags(), IDs{});
    EXPECT_EQ(rig.groups(), (IDs{kBass}));
    // One report each for expanding Bass, selecting B1 and deselecting B1; the swap between tag
    // and sub-group adds no call of its own.
    EXPECT_EQ(rig.recorder.calls.size(), 3u);
}

TEST(TagFilter, RemoveButtonTakesOneTagAndHandsTheFocusToTheFirstSubGroup) {
    FilterRig rig;
    // 40000 is Mono, a feature tag. It stays in the selection but gets no entry in the row below,
    // which lists the two Bass tags.
    rig.filter->setSelection({20001, 20002, 40000}, {});
    EXPECT_TRUE(rig.recorder.calls.empty());
    QV_Layout::LineFlow* row = rig.filter->selectedCategoryTagsFlow();
    ASSERT_EQ(FilterRig::texts(row), (std::vector<std::string>{"Bass:B1", "X", "Bass:B2", "X"}));
    // Each tag has two neighbouring buttons, its label and its "X", so the control after the first
    // child removes B1.
    auto* remove = dynamic_cast<QV_StateButton::Control*>(row->getFirstChildControl()->getNextControl());
    // The focus is put on the button about to go, so the later check can see it move to Bass.
    rig.editor.host.setMouseControl(remove, false);
    ASSERT_TRUE(rig.filter->keyDelegate_handleKey(remove, 13, 0)) << "Return acts as a click";
    rig.filter->layoutPass();
    EXPECT_EQ(rig.tags(), (IDs{20002, 40000}));
    ASSERT_EQ(rig.recorder.calls.size(), 1u);
    EXPECT_EQ(FilterRig::texts(row), (std::vector<std::string>{"Bass:B2", "X"}));
    EXPECT_EQ(rig.editor.host.getMouseControl(), rig.category("Bass"));
    // Like setSelection, clearing from code is silent: the row hides and Mono goes off, yet the
    // call count stays at 1.
    rig.filter->clearSelection();
    EXPECT_FALSE(row->isVisible(true));
    EXPECT_EQ(FilterRig::button(rig.filter->featuresFlow(), "Mono")->currentState, 0);
    EXPECT_EQ(rig.recorder.calls.size(), 1u);
}

TEST(TagFilter, FlatCategoriesShowTheShowcaseOnlyForFactoryContent) {
    for (bool factory : {false, true}) {
        FilterRig rig(false, factory);
        const std::vector<std::string> shown = FilterRig::texts(rig.filter->categoriesFlow());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Showcase"), factory ? 1 : 0) << factory;
        // Without groups the row is not built at all, whereas the grouped layout builds it and
        // keeps it hidden until a sub-group expands.
        EXPECT_EQ(rig.filter->subCategoriesFlow(), nullptr);
        QV_StateButton::Control* saw = rig.category("Saw");
        ASSERT_NE(saw, nullptr);
        EXPECT_EQ(saw->states.size(), 5u) << "category tags have five states";
        rig.click(saw);
        EXPECT_EQ(rig.tags(), (IDs{21001}));
        EXPECT_EQ(saw->currentState, 1);
    }
}

TEST(TagFilter, TheBrowserFindsItByPrefixAndBecomesItsDelegate) {
    FilterRig rig;
    auto* browser = rig.editor.make<QV_View_PresetBrowser>("PresetBrowser", {0, 0, 400, 300});
    // Both names begin with "_TagFilterView", and the decoy is added first, so the search meets it
    // before the real filter. The browser then has no filter; it does not search on for a later
    // match of the right class.
    auto* decoy = rig.editor.make<QV_View_Label>("Label", {0, 0, 10, 10}, browser);
    decoy->setName("_TagFilterViewLabel");
    // The rig made the filter elsewhere in the editor, so it is taken out of its old place before
    // the browser adopts it.
    QV_Tree::unlink(rig.filter);
    browser->addControl(rig.filter, QV_ViewControl::kAllLayers, false);
    rig.filter->setName("_TagFilterView2");
    browser->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_EQ(browser->getTagFilter(), nullptr) << "the first control of that prefix is another class";
    // Unlinked before it is deleted, so the browser's child list holds no dangling pointer when
    // the next message searches it.
    QV_Tree::unlink(decoy);
    delete decoy;
    browser->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_EQ(browser->getTagFilter(), rig.filter);
    EXPECT_EQ(rig.filter->delegate, browser);
}

// The rows come from the vocabulary each time the filter is built: a saved setup holds the filter and its
// attributes only, so a rebuild (another load of the same setup) saves the same text.
TEST(TagFilter, ItsRowsStayOutOfTheSavedScript) {
    FilterRig rig;
    rig.filter->setName("_TagFilterView");
    const std::string path = rig.tmp.file("Filter.txt");
    // The lines the filter's subtree gives a saved setup: its controls and their properties.
    const auto save = [&] {
        // "wb" empties the file, so the second save does not append to the first. Closing it
        // before the read flushes the buffered text to disk.
        FILE* file = std::fopen(path.c_str(), "wb");
        rig.filter->outputControlTree(file);
        rig.filter->outputPropertiesTree(file);
        std::fclose(file);
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string first = save();
    ASSERT_NE(first.find("CONTROL type='TagFilter' name='_TagFilterView'"), std::string::npos) << first;
    // Text that the generated rows would leave behind, by name or by control type. The check above
    // proves that the filter itself was written, so an empty file cannot pass.
    for (const char* row : {"-LineFlow", "type='StateButton'", "type='Header'", "type='Layout-Stack'"})
        EXPECT_EQ(first.find(row), std::string::npos) << row << " written:\n" << first;
    rig.filter->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    ASSERT_NE(rig.filter->featuresFlow(), nullptr) << "rebuilt";
    EXPECT_EQ(save(), first);
}

}  // namespace TagFilterTests
