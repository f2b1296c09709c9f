/*
 * Exercises a rack that stacks units of different heights, scrolls them and draws a thumb, by
 * calling it directly and reading back bounds, scroll offset and messages. Units do not jump to
 * their places: each layoutUnits() call moves them part of the way, so a test calls settle()
 * before it relies on a position. A unit's number ties its parts together, as the index of its
 * name and as the bit of its layer mask. setUnitState() finds a unit by that name, and selecting
 * one can also reorder or scroll the rack, depending on autoScrollMode.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Controls/Containers/QV_View_Rack.h"
#include "tests/QV_View/Controls/Containers/ContainerFixtures.h"
#include "QV_View/Controls/Containers/QV_ContainerText.h"
#include "support/LogCapture.h"

namespace RackTests {

using namespace ContainerFixtures;

namespace {

// Three units of 100, 150 and 200 in a rack 400 high at (20, 10).
struct RackScene {
    ContainerEditor editor;
    QV_View_Rack* rack = nullptr;
    std::vector<TableControl*> units;

    RackScene() {
        // The rack stands away from the origin so that a mix-up of absolute and rack-relative
        // positions shows. Unit bounds are absolute: the first unit belongs at y = 10, not 0.
        rack = editor.make<QV_View_Rack>("Rack", {20, 10, 200, 400});
        const char* names[] = {"OSC1", "FLT1", "ENV1"};
        const float heights[] = {100, 150, 200};
        for (int i = 0; i < 3; ++i) {
            auto* unit = new TableControl(&editor.host, {20, 10, 180, heights[i]});
            rack->addControl(unit, QV_ViewControl::kAllLayers, false);
            unit->setBounds({20, 10, 180, heights[i]});
            // The name table is filled directly. Without these entries setUnitState("FLT1", ...)
            // would have no unit to find.
            QV_copyName(rack->unitNames[i], names[i]);
            units.push_back(unit);
        }
    }
    // Forty calls are far more than a glide needs: each takes about three quarters of the
    // remaining way, and the last 10 are covered in one step.
    void settle(int ticks = 40) {
        for (int i = 0; i < ticks; ++i) rack->layoutUnits();
    }
    float y(int unit) const { return units[size_t(unit)]->getBounds().y; }
    float x(int unit) const { return units[size_t(unit)]->getBounds().x; }
};

}  // namespace

TEST(Rack, StacksOpenUnitsAndSizesTheThumbByTheVisibleShare) {
    RackScene scene;
    EXPECT_EQ(scene.rack->getNumLayers(), 3);
    scene.settle();
    EXPECT_EQ(scene.rack->contentHeight, 450.0f);
    // The heights 100, 150 and 200 add up to 450, and each unit starts where the one before it
    // ends: 10, 10 + 100, 110 + 150.
    EXPECT_EQ((std::vector<float>{scene.y(0), scene.y(1), scene.y(2)}), (std::vector<float>{10, 110, 260}));
    EXPECT_EQ(scene.x(0), 20.0f) << "content that does not fit sits at the left edge";

    const QV_Rect thumb = scene.rack->thumbRect();
    // The rack's right edge is at 220, so a thumb 10 wide with a gap of 0.5 starts at 209.5.
    // Vertically it keeps 1.5 from either end, which leaves a track of 400 - 3 = 397. Its length
    // is the visible share of that, 400 / 450, or about 352.9.
    EXPECT_EQ((std::vector<float>{thumb.x, thumb.y, thumb.w}), (std::vector<float>{209.5f, 11.5f, 10}));
    EXPECT_FLOAT_EQ(thumb.h, 397.0f * 400.0f / 450.0f);
    scene.rack->mouseWheel({50, 50}, 0, -1, 0, 0);
    // The content moves by 30 and the thumb by the same share, 30 * 400 / 450, about 26.7.
    EXPECT_FLOAT_EQ(scene.rack->thumbRect().y, 11.5f + 30.0f * 400.0f / 450.0f);
}

TEST(Rack, ClosingAUnitGlidesTheNextUpThenShiftsEveryChildWhenTheContentFits) {
    RackScene scene;
    scene.settle();
    scene.rack->setUnitState("FLT1", QV_View_Rack::kClose);
    std::vector<float> steps;
    float last = scene.y(2);
    // The limit of 40 turns a unit that never arrives into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 40 && scene.y(2) != 110.0f; ++i) {
        const float remaining = last - 110.0f;
        scene.rack->layoutUnits();
        const float moved = last - scene.y(2);
        // The third unit has 150 to go, from 260 to 110. It moves trunc(112.5) = 112, then
        // trunc(28.5) = 28 of the remaining 38, and the last 10 in one step because they are not
        // more than 10.
        EXPECT_EQ(moved, remaining > 10.0f ? std::trunc(remaining * 0.75f) : remaining) << i;
        last = scene.y(2);
    }
    EXPECT_EQ(scene.y(2), 110.0f);
    EXPECT_FALSE(scene.units[1]->isVisible());
    // Only the open units count: 100 + 200 = 300, which fits into 400, so the offset must be zero.
    EXPECT_EQ(scene.rack->contentHeight, 300.0f);
    EXPECT_EQ(scene.rack->scrollOffset, 0.0f);
    EXPECT_EQ(scene.x(0), 26.0f) << "fitting content moved 6 right";
    scene.settle();
    EXPECT_EQ(scene.x(2), 26.0f);

    for (const char* unit : {"OSC1", "ENV1"}) scene.rack->setUnitState(unit, QV_View_Rack::kClose);
    scene.settle();
    EXPECT_EQ(scene.rack->contentHeight, 0.0f);
    for (TableControl* unit : scene.units) EXPECT_FALSE(unit->isVisible());
    // A colour is set first, so the empty recording below cannot be put down to a missing one.
    QV_Colour* bar = scene.editor.colour("bar", 0x102030ffu);
    scene.rack->setColour(bar, 3);
    TextControlFixtures::RecordingTextContext context;
    scene.rack->draw(&context);
    scene.rack->drawOverlay(&context);
    EXPECT_TRUE(context.fills.empty() && context.fillCalls == 0) << "no thumb without scrolling";
}

TEST(Rack, WheelStepsScrollThirtyWithinLimits) {
    RackScene scene;
    scene.settle();
    struct Case {
        float dy;
        float offset;
    };
    // The cases share one scene and build on each other. From -30 another step would reach -60 but
    // stops at 400 - 450 = -50; one step back gives -20, and five steps back stop at 0.
    const Case cases[] = {{-1, -30}, {-1, -50}, {1, -20}, {5, 0}};
    for (const Case& c : cases) {
        scene.rack->mouseWheel({50, 50}, 0, c.dy, 0, 0);
        EXPECT_EQ(scene.rack->scrollOffset, c.offset) << c.dy;
        EXPECT_EQ(scene.rack->glideFactor, 1.0f);
    }
}

TEST(Rack, SelectingAUnitAnnouncesItOnceAndTheContextMenuSwitchesTheMode) {
    RackScene scene;
    // The recorder hangs under the root, outside the rack, so what it hears was sent beyond the
    // rack's own children.
    auto* recorder = new MessageRecorder(&scene.editor.host, 79);
    scene.editor.root->addControl(recorder, QV_ViewControl::kAllLayers, false);
    scene.rack->setUnitState("OSC1", QV_View_Rack::kSelect);
    scene.rack->setUnitState("OSC1", QV_View_Rack::kSelect);
    ASSERT_EQ(recorder->heard.size(), 1u);
    EXPECT_EQ(recorder->heard[0].argument, 1);
    EXPECT_EQ(recorder->heard[0].text, "OSC1");
    scene.rack->setUnitState("ENV1", QV_View_Rack::kSelect);
    // Changing the selection sends two messages, first the old unit with 0 and then the new one
    // with 1. The strings compared below are name and argument joined, so "OSC10" is OSC1 with 0.
    ASSERT_EQ(recorder->heard.size(), 3u);
    EXPECT_EQ(recorder->heard[1].text + std::to_string(recorder->heard[1].argument), "OSC10");
    EXPECT_EQ(recorder->heard[2].text + std::to_string(recorder->heard[2].argument), "ENV11");

    // The pick is the entry the test host chooses when the menu opens, so it must be set before
    // the press. Auto scroll is on at the start, and picking it again switches it off.
    scene.editor.host.pick = "auto scroll";
    scene.rack->mouseDown({50, 50}, 2);
    ASSERT_NE(scene.editor.host.find("auto scroll"), nullptr);
    EXPECT_TRUE(scene.editor.host.find("auto scroll")->checked());
    EXPECT_FALSE(scene.editor.host.find("selected on top")->checked());
    EXPECT_EQ(scene.rack->autoScrollMode, QV_View_Rack::kNoAutoScroll);
    scene.editor.host.pick = "selected on top";
    scene.rack->mouseDown({50, 50}, 2);
    EXPECT_EQ(scene.rack->autoScrollMode, QV_View_Rack::kSelectedOnTop);
}

TEST(Rack, SelectedOnTopMovesTheUnitFirstAndAutoScrollCentresIt) {
    RackScene scene;
    scene.settle();
    scene.rack->autoScrollMode = QV_View_Rack::kSelectedOnTop;
    scene.rack->setUnitState("ENV1", QV_View_Rack::kSelect);
    EXPECT_EQ(scene.rack->getFirstChildControl(), scene.units[2]);

    RackScene centring;
    // This scene keeps the default mode, auto scroll, so selecting a unit scrolls to it and leaves
    // the order alone.
    centring.settle();
    centring.units[2]->setBounds({20, 260, 180, 200});
    centring.rack->setUnitState("ENV1", QV_View_Rack::kSelect);
    // 0 + (10 - 260) + (400 - 200) / 2 = -150, limited to 400 - 450.
    EXPECT_EQ(centring.rack->scrollOffset, -50.0f);
}

TEST(Rack, ScriptLinesRoundTripAndRefuseUnitsOutsideTheTable) {
    RackScene scene;
    scene.rack->movable = true;
    scene.rack->hideOnInit = true;
    scene.rack->allowSwapping = false;
    const std::string text =
        TextControlFixtures::scriptText([&](FILE* file) { scene.rack->outputControl(file); });
    const std::string name = scene.rack->getName();
    for (const char* line :
         {"name='layer' id='0' value='OSC1'", "name='layer' id='2' value='ENV1'", "name='movable' id='0' value='YES'",
          "name='hideOnInit' id='0' value='YES'", "name='allowSwapping' id='0' value='NO'"})
        EXPECT_NE(text.find("\nPROPERTY control='" + name + "' " + std::string(line)), std::string::npos) << line;

    ContainerEditor editor;
    auto* copy = editor.make<QV_View_Rack>("Rack", {0, 0, 200, 400});
    // Naming entry 2 on a new rack raises the count to 3 at once. Entry 0 was never named and
    // answers with a default made from its number plus one.
    copy->setProperty("layer", 2, "ENV1");
    copy->setProperty("movable", 0, "YES");
    copy->setProperty("hideOnInit", 0, "YES");
    copy->setProperty("allowSwapping", 0, "NO");
    EXPECT_EQ(copy->getNumLayers(), 3);
    EXPECT_STREQ(copy->getLayerName(2), "ENV1");
    EXPECT_STREQ(copy->getLayerName(0), "RackUnit 1");
    EXPECT_TRUE(copy->movable && copy->hideOnInit && !copy->allowSwapping);

    LogCapture log;
    // An id of 32 lies outside the name table, so it is logged and the count stays at 3.
    copy->setProperty("layer", 32, "Past");
    EXPECT_EQ(copy->getNumLayers(), 3);
    EXPECT_TRUE(log.contains("layer id 32"));
    copy->setProperty("layer", 1, "A name much longer than thirty-one characters");
    // An overlong name is cut to 31 characters, not refused.
    EXPECT_EQ(std::string(copy->getLayerName(1)).size(), 31u);
}

TEST(Rack, RenamedMembersMoveIntoTheUnitOfTheirNameAndEmbeddingRefusesCycles) {
    RackScene scene;
    scene.rack->receiveMessage(scene.units[0], QV_ControlMessage::kMemberRenamed, 0, const_cast<char*>("ENV1"));
    // ENV1 is entry 2 of the name table, so the renamed unit gets bit 2 as its layer mask. A name
    // that is not in the table leaves the mask alone.
    EXPECT_EQ(scene.units[0]->getLayerMask(), 1u << 2);
    scene.rack->receiveMessage(scene.units[0], QV_ControlMessage::kMemberRenamed, 0, const_cast<char*>("nothing"));
    EXPECT_EQ(scene.units[0]->getLayerMask(), 1u << 2);

    // The rack's own parent asks to be embedded: refused, the tree stays as it was.
    ContainerEditor editor;
    auto* outer = editor.make<QV_View_Rack>("Rack", {0, 0, 200, 400});
    auto* inner = editor.make<QV_View_Rack>("Rack", {0, 0, 100, 100}, outer);
    inner->receiveMessage(outer, QV_ControlMessage::kEmbedToLayer, 1, nullptr);
    EXPECT_EQ(inner->getParentControl(), outer);
    EXPECT_EQ(outer->getParentControl(), editor.root);

    // The same message from a control that is not an ancestor is accepted, which shows that the
    // refusal above was about the cycle.
    TableControl* loose = editor.box(editor.root, {300, 300, 20, 20});
    inner->receiveMessage(loose, QV_ControlMessage::kEmbedToLayer, 1, nullptr);
    EXPECT_EQ(loose->getParentControl(), inner);
}

}  // namespace RackTests
