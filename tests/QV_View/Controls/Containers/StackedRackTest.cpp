/*
 * Gives a stacked rack lists of member names and checks where the named children end up, how large
 * the rack becomes and what slides, hides or scrolls. setRackItems() is the centre: it compares
 * the list with the current one, drops filtered names, places the members with margins of 8 and
 * hides the other children. Its hint decides whether arrivals slide in, and inside a scroll view a
 * single arrival is scrolled to and its name returned. Slides and scrolls move only when the test
 * advances the editor's clock. The filter switch is kept as a preference, shown by a button and
 * flipped through the rack's menu delegate.
 */
#include <gtest/gtest.h>

#include "QV_View/Controls/Containers/QV_OnOffButton.h"
#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "QV_View/Controls/Containers/QV_View_StackedRack.h"
#include "tests/QV_View/Controls/Containers/ContainerFixtures.h"

namespace StackedRackTests {

using namespace ContainerFixtures;

namespace {

// Stands in the control tree as an ordinary control, so the rack can find it by its name, and
// implements the button interface only to record what the rack tells it.
class FakeOnOffButton : public TableControl, public IOnOffButton {
public:
    explicit FakeOnOffButton(QV_ViewMan* host) : TableControl(host, {0, 0, 26, 12}) { setName("FilterButton"); }
    const char* getTypeName() const override { return "Button On-Off"; }
    void setValueIndex(int index) override { valueIndex = index; }
    void setMenuDelegate(QV_View_MenuDelegate* delegate) override { menuDelegate = delegate; }
    // Starts at -1 so that a button the rack never set differs from one set to off, which is 0.
    int valueIndex = -1;
    QV_View_MenuDelegate* menuDelegate = nullptr;
};

// A vertical rack at (50, 40) in a parent of the given height, with members "M1" .. "M5" of 20, 30, 40, 40, 40.
struct StackScene {
    ContainerEditor editor;
    QV_ViewControl* parent = nullptr;
    QV_View_StackedRack* rack = nullptr;
    std::vector<TableControl*> members;

    explicit StackScene(float parentHeight) {
        parent = editor.box(editor.root, {50, 40, 200, parentHeight});
        rack = editor.make<QV_View_StackedRack>("StackedRack", {50, 40, 200, parentHeight}, parent);
        // A new rack is horizontal, so the direction is written before any member is placed.
        rack->direction = QV_View_StackedRack::kVertical;
        const float heights[] = {20, 30, 40, 40, 40};
        for (int i = 0; i < 5; ++i)
            members.push_back(editor.box(rack, {50, 40, 100, heights[i]}, ("M" + std::to_string(i + 1)).c_str()));
    }
    // Bounds are absolute, so the rack's own top is taken off to get the place within the rack.
    float relativeY(int member) const { return members[size_t(member)]->getBounds().y - rack->getBounds().y; }
};

// A vertical scroll view 100 x 100 holding a vertical rack with members "M1" .. "M5", 40 high each.
struct ScrolledScene {
    ContainerEditor editor;
    QV_View_ScrollView* view = nullptr;
    QV_View_StackedRack* rack = nullptr;

    // No direction is set here: the scroll view, initialised first, tells its child which way to
    // stack. The rack is initialised after it.
    ScrolledScene() {
        view = editor.make<QV_View_ScrollView>("ScrollView", {0, 0, 100, 100});
        rack = editor.make<QV_View_StackedRack>("StackedRack", {0, 0, 84, 100}, view);
        for (int i = 1; i <= 5; ++i) editor.box(rack, {0, 0, 60, 40}, ("M" + std::to_string(i)).c_str());
        view->receiveMessage(&editor.host, QV_ControlMessage::kViewInitialized, 0, nullptr);
        rack->receiveMessage(&editor.host, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }
};

}  // namespace

TEST(StackedRack, ItemNamesFollowTheWordRules) {
    ContainerEditor editor;
    auto* rack = editor.make<QV_View_StackedRack>("StackedRack", {0, 0, 200, 400});
    EXPECT_EQ(rack->direction, QV_View_StackedRack::kHorizontal);
    // In these cases the item is the last word, but a final number keeps the word before it, so
    // "Mod Env 1" gives "Env 1". A trailing space leaves an empty last word and therefore an empty
    // item.
    const std::pair<const char*, const char*> cases[] = {
        {"Osc", "Osc"}, {"Osc Mod", "Mod"}, {"Env 1", "Env 1"}, {"Mod Env 1", "Env 1"}, {"Osc ", ""}, {"", ""}};
    for (const auto& [name, item] : cases)
        EXPECT_EQ(rack->extractItemName(name, std::strlen(name)), item) << "'" << name << "'";
}

TEST(StackedRack, FilterTextParsesIntoTrimmedNamesWithoutEmptyParts) {
    ContainerEditor editor;
    auto* rack = editor.make<QV_View_StackedRack>("StackedRack", {0, 0, 200, 400});
    std::strcpy(rack->filterText, " LFO1 , ,Env1\t");
    rack->parseFilter();
    // The part between the commas is only a blank and disappears. The space before LFO1 and the
    // tab after Env1 are trimmed.
    EXPECT_EQ(rack->filterNames, (std::vector<std::string>{"LFO1", "Env1"}));
    // The parsed names are the rack's own: a new text does not change them until the next parse.
    std::strcpy(rack->filterText, "X");
    EXPECT_EQ(rack->filterNames.size(), 2u);
    rack->receiveMessage(&editor.host, QV_ControlMessage::kAttributeChanged, 0, nullptr);
    EXPECT_EQ(rack->filterNames, (std::vector<std::string>{"X"}));
}

TEST(StackedRack, PlacesVerticalMembersBetweenMarginsAndSizesToTheContentOrTheParent) {
    // The parent is only 10 high, so the content decides the size: 8 + 20 + 8 + 30 + 8 = 74, with
    // the second member at 8 + 20 + 8 = 36.
    StackScene small(10);
    EXPECT_FALSE(small.rack->setRackItems({"M1", "M2"}, QV_View_StackedRack::Immediate).has_value());
    EXPECT_EQ(small.relativeY(0), 8.0f);
    EXPECT_EQ(small.relativeY(1), 36.0f);
    EXPECT_EQ(small.members[0]->getBounds().x - small.rack->getBounds().x, 8.0f);
    EXPECT_EQ(small.rack->getBounds().h, 74.0f);
    EXPECT_FALSE(small.editor.animations()->isAnimating(small.members[1]));
    // Showing the rack must not bring back children that are not in its list.
    small.rack->setVisible(true, QV_ViewControl::kAllLayers, false);
    EXPECT_FALSE(small.members[2]->isVisible()) << "children that are not members are hidden";
    EXPECT_TRUE(small.members[1]->isVisible());

    for (float parentHeight : {10.0f, 300.0f}) {
        StackScene empty(parentHeight);
        // One member is set first so that the empty list below is a real change; an unchanged list
        // would be ignored.
        empty.rack->setRackItems({"M1"}, QV_View_StackedRack::Immediate);
        empty.rack->setRackItems({}, QV_View_StackedRack::Immediate);
        // An empty rack still needs its two margins, 16, and otherwise fills the parent: a parent
        // of 10 gives 16, one of 300 gives 300.
        EXPECT_EQ(empty.rack->getBounds().h, std::max(16.0f, parentHeight));
        EXPECT_FALSE(empty.members[0]->isVisible());
    }
}

// A rack set down inside a plain parent grows to the parent's far edge, not by the parent's whole extent past it,
// unless its members need more; a 20 x 20 member between margins of 8 needs 36.
TEST(StackedRack, ARackSetDownInsideItsParentEndsWhereTheParentEnds) {
    // The room left is the parent's extent less the inset: 300 - 20 = 280 vertically and 200 - 30
    // = 170 horizontally. At an inset of 280 only 20 are left, fewer than the member needs.
    const struct {
        bool vertical;
        float inset;  // from the parent's start along the rack's axis
        float size;   // along the axis after the layout
    } cases[] = {{true, 0, 300}, {true, 20, 280}, {false, 30, 170}, {true, 280, 36}};
    for (const auto& c : cases) {
        ContainerEditor editor;
        QV_ViewControl* parent = editor.box(editor.root, {50, 40, 200, 300});
        // The starting extent of 100 along the axis matches none of the expected sizes, so a
        // passing case must have been resized by the layout.
        const QV_Rect at = c.vertical ? QV_Rect{50, 40 + c.inset, 200, 100} : QV_Rect{50 + c.inset, 40, 100, 300};
        auto* rack = editor.make<QV_View_StackedRack>("StackedRack", at, parent);
        rack->direction = c.vertical ? QV_View_StackedRack::kVertical : QV_View_StackedRack::kHorizontal;
        editor.box(rack, {at.x, at.y, 20, 20}, "M1");
        rack->setRackItems({"M1"}, QV_View_StackedRack::Immediate);
        const QV_Rect& r = rack->getBounds();
        EXPECT_EQ(c.vertical ? r.h : r.w, c.size) << (c.vertical ? "vertical" : "horizontal") << " at " << c.inset;
    }
}

TEST(StackedRack, AnUnchangedListDoesNothingAndHintZeroSlidesArrivalsFromAboveTheRack) {
    StackScene scene(300);
    scene.rack->setRackItems({"M1", "M2"}, QV_View_StackedRack::Immediate);
    scene.rack->setRackItems({"M1", "M2", "M3"}, QV_View_StackedRack::Default);
    // The rack's top is at 40 and the third member is 40 high, so it starts at 0 with its lower
    // edge touching the rack.
    EXPECT_EQ(scene.members[2]->getBounds().y, 40.0f - 40.0f) << "starts just above the rack";
    EXPECT_TRUE(scene.editor.animations()->isAnimating(scene.members[2]));
    scene.editor.advance(100);
    const float halfway = scene.members[2]->getBounds().y;
    // This repeats the list while the slide is under way. The rack must return early, because
    // placing the members again would make the sliding one jump.
    EXPECT_FALSE(scene.rack->setRackItems({"M1", "M2", "M3"}, QV_View_StackedRack::Default).has_value());
    EXPECT_EQ(scene.members[2]->getBounds().y, halfway) << "running animations are not completed";
    scene.editor.advance(200);
    // At rest the third member follows the first two and their margins: 8 + 20 + 8 + 30 + 8 = 74.
    EXPECT_EQ(scene.relativeY(2), 74.0f);
}

TEST(StackedRack, ASingleArrivalInsideAScrollViewIsScrolledIntoViewAndNamed) {
    ScrolledScene scene;
    scene.rack->setRackItems({"M1", "M2", "M3"}, QV_View_StackedRack::Immediate);
    // Three members of 40 with four margins of 8 make 152, already more than the view's 100.
    EXPECT_EQ(scene.rack->getBounds().h, 152.0f);
    const std::optional<std::string> arrived = scene.rack->setRackItems({"M1", "M2", "M3", "M4"}, 0);
    ASSERT_TRUE(arrived.has_value());
    EXPECT_EQ(*arrived, "M4");
    EXPECT_TRUE(scene.editor.animations()->isAnimating(scene.view));
    for (int i = 0; i < 4; ++i) scene.editor.advance(60);
    // The arrival sits at 152 .. 192: the view scrolls to 192 - 100.
    EXPECT_EQ(scene.view->getScrollPosition(), 92.0f);

    ScrolledScene two;
    two.rack->setRackItems({"M1", "M2", "M3"}, QV_View_StackedRack::Immediate);
    // With two arrivals there is no single one to name or scroll to, so nothing is returned and
    // the view stays still.
    EXPECT_FALSE(two.rack->setRackItems({"M1", "M2", "M3", "M4", "M5"}, 0).has_value());
    EXPECT_FALSE(two.editor.animations()->isAnimating(two.view));
}

TEST(StackedRack, ATinyParentContentAreaChangesNoSize) {
    ContainerEditor editor;
    // The view tells the rack to stack vertically; its content area is 0.05 high.
    auto* view = editor.make<QV_View_ScrollView>("ScrollView", {0, 0, 100, 0.05f});
    auto* rack = editor.make<QV_View_StackedRack>("StackedRack", {0, 0, 50, 100}, view);
    editor.box(rack, {0, 0, 30, 40}, "M1");
    view->receiveMessage(&editor.host, QV_ControlMessage::kViewInitialized, 0, nullptr);
    ASSERT_EQ(rack->direction, QV_View_StackedRack::kVertical);
    rack->setRackItems({"M1"}, QV_View_StackedRack::Immediate);
    // The content alone would give 8 + 40 + 8 = 56. The size is still the 100 the rack was made
    // with, so the layout left it alone.
    EXPECT_EQ(rack->getBounds().h, 100.0f);
    EXPECT_EQ(rack->getFirstChildControl()->getBounds().y - rack->getBounds().y, 8.0f) << "members are still placed";
}

TEST(StackedRack, TheFilterFollowsThePreferenceAndTheButton) {
    StackScene scene(300);
    auto* button = new FakeOnOffButton(&scene.editor.host);
    // The button has to be in the tree before the property names it, because the rack connects to
    // it during that call.
    scene.editor.root->addControl(button, QV_ViewControl::kAllLayers, false);
    std::strcpy(scene.rack->filterText, "M2");
    scene.rack->setProperty("FilterOnOffButton", 1, "FilterButton");
    EXPECT_EQ(button->menuDelegate, scene.rack);
    EXPECT_EQ(button->valueIndex, 0);
    const std::string key = std::string(scene.rack->getName()) + "_Filter";
    // The stored answer is read when the rack is initialised, so it is planted before that
    // message. The key holds the rack's name, which keeps the switches of different racks apart.
    scene.editor.host.preferences["StackedRack/" + key] = "YES";
    scene.rack->receiveMessage(&scene.editor.host, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_EQ(button->valueIndex, 1);
    scene.rack->setRackItems({"M1", "M2", "M3"}, QV_View_StackedRack::Immediate);
    // With the filter on, M2 is left out of the members although the list names it.
    EXPECT_EQ(scene.rack->members, (std::vector<QV_ViewControl*>{scene.members[0], scene.members[2]}));

    // A click flips the filter, stores the new state and lays out again from the full list given
    // earlier, so M2 returns without another setRackItems() call.
    const QV_MenuDelegateResult click = scene.rack->menuDelegate_performMenu(button, {0, 0}, 0);
    EXPECT_FALSE(click.handled);
    EXPECT_EQ(scene.editor.host.preferences["StackedRack/" + key], "NO");
    EXPECT_EQ(scene.rack->members.size(), 3u);
    // M2 is 30 high and the rack's top is at 40, so its slide starts at 10.
    EXPECT_EQ(scene.members[1]->getBounds().y, 40.0f - 30.0f) << "slides in from above";
    scene.rack->menuDelegate_performMenu(button, {0, 0}, 0);
    EXPECT_EQ(scene.editor.host.preferences["StackedRack/" + key], "YES");
    EXPECT_FALSE(scene.members[1]->isVisible()) << "leaves at once";

    for (const char* filter : {"", "M2"}) {
        ContainerEditor editor;
        auto* fresh = new QV_View_StackedRack(&editor.host, {0, 0, 200, 400});
        std::strcpy(fresh->filterText, filter);
        std::vector<const QV_PreferenceDescriptor*> items;
        // The same list is passed twice, to show that a second request adds no second entry.
        fresh->getPreferenceDescriptors(items);
        fresh->getPreferenceDescriptors(items);
        ASSERT_EQ(items.size(), filter[0] ? 1u : 0u) << "declared once, and only with filter names";
        if (filter[0]) {
            EXPECT_EQ(std::string(items[0]->name), std::string(fresh->getName()) + "_Filter");
            EXPECT_STREQ(items[0]->defaultText, "NO");
        }
        // This rack was never added to a parent, so the test deletes it.
        delete fresh;
    }

    const std::string script = TextControlFixtures::scriptText([&](FILE* file) { scene.rack->outputProperties(file); });
    EXPECT_NE(script.find("name='FilterOnOffButton' id='1' value='FilterButton'"), std::string::npos);
}

TEST(StackedRack, SelectionMessagesScrollOnlyWhenAskedAndScrollToStartGoesToZero) {
    ScrolledScene scene;
    // Five members make 8 + 5 * 48 = 248 in a view of 100, so there is room to scroll to the last
    // one.
    scene.rack->setRackItems({"M1", "M2", "M3", "M4", "M5"}, QV_View_StackedRack::Immediate);
    char name[] = "M5";
    // The argument asks for scrolling: with 0 the selection is only noted. quietSelect suppresses
    // the scroll even when the argument is 1, so only the third message moves the view.
    scene.rack->receiveMessage(&scene.editor.host, QV_ControlMessage::kNameSelected, 0, name);
    EXPECT_FALSE(scene.editor.animations()->isAnimating(scene.view));
    scene.rack->quietSelect = true;
    scene.rack->receiveMessage(&scene.editor.host, QV_ControlMessage::kNameSelected, 1, name);
    EXPECT_FALSE(scene.editor.animations()->isAnimating(scene.view));
    scene.rack->quietSelect = false;
    scene.rack->receiveMessage(&scene.editor.host, QV_ControlMessage::kNameSelected, 1, name);
    EXPECT_TRUE(scene.editor.animations()->isAnimating(scene.view));
    scene.editor.advance(300);
    scene.editor.advance(1);
    EXPECT_GT(scene.view->getScrollPosition(), 0.0f);

    // This flag overrides the name: the rack is asked for M5 but returns to the start. The view is
    // above zero at this point, so arriving at 0 is a real movement.
    scene.rack->scrollToStart = true;
    scene.rack->scrollToMember("M5", 2);
    scene.editor.advance(300);
    scene.editor.advance(1);
    EXPECT_EQ(scene.view->getScrollPosition(), 0.0f);
}

TEST(StackedRack, ForgottenMembersArriveAgainAndADeletedMemberTakesItsAnimationsAlong) {
    StackScene scene(300);
    scene.rack->setRackItems({"M1", "M2"}, QV_View_StackedRack::Immediate);
    // Forgetting drops the list and the target positions but leaves the children in the tree, so
    // the next list is treated as new.
    scene.rack->forgetMembers();
    EXPECT_TRUE(scene.rack->targetPositions.empty());
    scene.rack->setRackItems({"M1", "M3"}, QV_View_StackedRack::EnterLeft);
    ASSERT_TRUE(scene.editor.animations()->isAnimating(scene.members[2]));
    // Deleting a sliding member must leave nothing behind that touches it on the next ticks.
    QV_Tree::unlink(scene.members[2]);
    delete scene.members[2];
    EXPECT_FALSE(scene.editor.animations()->isAnimating(scene.members[2]));
    scene.rack->forgetMembers();
    // These ticks cover the time the slide would have taken and one more after it, when a leftover
    // animation would reach for the deleted control.
    scene.editor.advance(100);
    scene.editor.advance(200);
    scene.editor.advance(1);
}

}  // namespace StackedRackTests
