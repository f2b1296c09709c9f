/*
 * Builds a module selector in a scroll view and reads its state, children and recorded choices
 * back after feeding it through three ports: the current grid record at 0, the groups text at 1
 * and the default record at 2. SelectorScene drives the animation clock by hand, so a slide moves
 * on when a test calls advance. Order matters: modules and parameters exist before the ports are
 * connected, and the host needs a drawing context before the initialising message can build the
 * buttons. The last test does the same with an engine rig instead of the scene's simpler engine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Containers/QV_View_ScrollView.h"
#include "QV_View/Controls/ModuleGrid/QV_View_ModuleSelector.h"
#include "QV_View/Controls/Panes/QV_View_Header.h"
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "tests/QV_View/Controls/ModuleGrid/GridFixtures.h"
#include "tests/QV_View/Controls/Text/TextControlFixtures.h"
#include "tests/QV_View/Linux/EngineEditorRig.h"

namespace ModuleSelectorTests {

using namespace GridFixtures;

namespace {

// Keeps the chosen indexes in order of arrival, so a test can compare the whole history, including
// the -1 for a press that hits no button. Drawing is left empty because these tests read button
// states and sizes, not pixels.
struct ChoiceRecorder : QV_View_ModuleSelector::Delegate {
    void moduleChosen(int moduleIndex) override { chosen.push_back(moduleIndex); }
    void drawModuleButton(QV_Context*, const QV_Rect*, int) override {}
    std::vector<int> chosen;
};

constexpr int32_t kCurrentId = 800;
constexpr int32_t kGroupsId = 801;
constexpr int32_t kDefaultId = 802;

// Modules OSC1..OSC3 of group 0, FLT1 of group 1 and LFO1 of none, listed by the default record, in a selector
// inside a scroll view.
struct SelectorScene {
    TextControlFixtures::BasicTextEditor<GridEngine, ContextViewMan> editor;
    TextControlFixtures::RecordingTextContext context;
    QV_View_ScrollView* scroll = nullptr;
    QV_View_ModuleSelector* selector = nullptr;
    ChoiceRecorder recorder;
    // The time in milliseconds that the animation manager is given. It stands still until advance
    // changes it, so results don't depend on how fast the test runs.
    int64_t nowMs = 1000;

    explicit SelectorScene(const std::string& groups) {
        // The lambda keeps a pointer to this scene, so a scene must stay where it was constructed;
        // a copy would go on reading the clock of the first one.
        editor.host.getAnimationManager()->setNow(
            [this] { return QV::Animation::Clock::time_point(std::chrono::milliseconds(nowMs)); });
        // The order of these calls decides the module index that the delegate later receives: OSC1
        // is 0, OSC2 is 1. The second argument is the display group, with -1 for none.
        editor.engine.addModule("OSC1", 0);
        editor.engine.addModule("OSC2", 0);
        editor.engine.addModule("OSC3", 0);
        editor.engine.addModule("FLT1", 1);
        editor.engine.addModule("LFO1", -1);
        editor.engine.add("Engine", parameter(kCurrentId, "Grid", "Grid", 0x504, 0, 780));
        editor.engine.addText("Engine", kGroupsId, "Groups", 64, groups);
        editor.engine.add("Engine", parameter(kDefaultId, "DefGrid", "DefGrid", 0x504, 0, 780));
        scroll = editor.make<QV_View_ScrollView>("ScrollView", {0, 0, 200, 300});
        selector = editor.make<QV_View_ModuleSelector>("ModuleSelector", {0, 0, 200, 300}, scroll);
        selector->setDelegate(&recorder);
        selector->connectParameterPort(0, &editor.engine.parameters[kCurrentId]);
        selector->connectParameterPort(1, &editor.engine.parameters[kGroupsId]);
        selector->connectParameterPort(2, &editor.engine.parameters[kDefaultId]);
        GridStructure defaults = makeRecord(4, 16);
        const char* names[] = {"OSC1", "OSC2", "OSC3", "FLT1", "LFO1"};
        for (int i = 0; i < 5; ++i) putCell(defaults, i, 0, names[i], QV_Grid_Hidden);
        // Handed over after port 2 is connected. The selector keeps the first default record it
        // gets, so a test can't replace this list afterwards.
        selector->setParameterValue(2, &defaults);
    }
    // The context has to be in place before the message. Without it the same message builds
    // nothing and leaves needsRebuild set, which the deferred build test uses on purpose.
    void start() {
        editor.host.context = &context;
        selector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    }
    // Moves the clock first and then runs one update, so the update already sees the new time.
    void advance(int64_t ms) {
        nowMs += ms;
        editor.host.getAnimationManager()->update();
    }
    // Header titles with the number of buttons under each.
    std::vector<std::pair<std::string, int>> headers() const {
        // The tree is selector, stack, headers, then one container in each header whose children
        // are the buttons. A selector that has not been built has no stack and gives an empty
        // list.
        std::vector<std::pair<std::string, int>> out;
        QV_ViewControl* stack = selector->getFirstChildControl();
        for (QV_ViewControl* h = stack ? stack->getFirstChildControl() : nullptr; h; h = h->getNextControl()) {
            auto* header = dynamic_cast<QV_View_Header*>(h);
            // The walk ends at the first sibling that is not a header, so headers placed behind
            // another kind of control would not be counted.
            if (!header) break;
            int buttons = 0;
            for (QV_ViewControl* b = header->getFirstChildControl()->getFirstChildControl(); b; b = b->getNextControl())
                ++buttons;
            out.emplace_back(header->text, buttons);
        }
        return out;
    }
};

}  // namespace

// The group number picks the name by position: group 0 is Osc with three modules, group 1 is Fx
// with FLT1, and LFO1 with group -1 falls to Other. Headers show the names in capitals, while the
// category itself keeps "Other" as written.
TEST(ModuleSelector, CategoriesComeFromTheGroupsTextWithOtherLast) {
    SelectorScene scene("Osc,Fx");
    scene.start();
    EXPECT_EQ(scene.headers(),
              (std::vector<std::pair<std::string, int>>{{"OSC", 3}, {"FX", 1}, {"OTHER", 1}}));
    ASSERT_NE(scene.selector->findButton("FLT1"), nullptr);
    EXPECT_EQ(scene.selector->findButton("FLT1")->getUserDataAs<std::string>("InfoDisplay"), "Install Module FLT1");

    // This scene is never started, so the categories must come from the parameter values alone and
    // not from building the buttons. With no group names, the modules of groups 0 and 1 are left
    // out rather than moved to Other, which keeps just LFO1.
    SelectorScene empty("");
    ASSERT_EQ(empty.selector->categories.size(), 1u);
    EXPECT_EQ(empty.selector->categories[0].name, "Other");
    EXPECT_EQ(empty.selector->categories[0].modules.size(), 1u);
}

// OSC1 sits at 0, 0 of the current record and counts as in use. OSC2 is in the same record at 5, 0
// and still counts as available, so being named in the record is not enough to block a button.
TEST(ModuleSelector, ButtonStatesFollowTheCurrentRecordAndOnlyAvailableButtonsTakePresses) {
    SelectorScene scene("Osc,Fx");
    scene.start();
    GridStructure current = makeRecord(4, 4);
    putCell(current, 0, 0, "OSC1", QV_Grid_Active);
    putCell(current, 5, 0, "OSC2", QV_Grid_Active);
    scene.selector->setParameterValue(0, &current);
    scene.selector->layoutPass();
    QV_StateButton::Control* inUse = scene.selector->findButton("OSC1");
    QV_StateButton::Control* parked = scene.selector->findButton("OSC2");
    EXPECT_EQ(inUse->currentState, QV_View_ModuleSelector::kInUse);
    EXPECT_EQ(parked->currentState, QV_View_ModuleSelector::kAvailable);
    EXPECT_FALSE(scene.selector->mouseDelegate_mouseDown(inUse, {1, 1}, 0));
    EXPECT_TRUE(scene.selector->mouseDelegate_mouseDown(parked, {1, 1}, 0));
    // Set by hand so that the release meets an open selector without running the slide first.
    scene.selector->displayState = QV_View_ModuleSelector::kOpen;
    scene.selector->mouseDelegate_mouseUp(parked, {1, 1});
    // 1 is the index of OSC2, the second module added. The refused press on OSC1 has left no
    // entry.
    EXPECT_EQ(scene.recorder.chosen, (std::vector<int>{1}));

    // The default record is taken once.
    GridStructure other = makeRecord(1, 1);
    // This record is one column wide, so a column count that is still 4 shows that it was ignored.
    putCell(other, 0, 0, "LFO1", 0);
    scene.selector->setParameterValue(2, &other);
    EXPECT_EQ(scene.selector->defaultStructure.columns, 4);
}

// No context is set at first, so the message can't build and only marks the selector for a
// rebuild. Asking for visibility has no effect either while the state is closed. Once a context
// exists, the next layout pass makes up for the missed build.
TEST(ModuleSelector, AClosedSelectorStaysHiddenAndADeferredBuildSizesEveryButton) {
    SelectorScene scene("Osc,Fx");
    scene.selector->receiveMessage(nullptr, QV_ControlMessage::kViewInitialized, 0, nullptr);
    EXPECT_TRUE(scene.selector->needsRebuild);
    EXPECT_EQ(scene.selector->getFirstChildControl(), nullptr);
    scene.selector->setVisible(true, QV_ViewControl::kAllLayers, false);
    EXPECT_FALSE(scene.selector->isVisible(false));

    scene.editor.host.context = &scene.context;
    // Set before any button exists, so the width has to reach the buttons that this same pass
    // creates.
    scene.selector->moduleButtonWidth = 33;
    scene.selector->layoutPass();
    // Must hold before the loop, which would pass without checking anything on an empty map.
    ASSERT_EQ(scene.selector->moduleButtons.size(), 5u);
    for (const auto& [name, button] : scene.selector->moduleButtons)
        EXPECT_FLOAT_EQ(button->getBounds().w, 33.0f) << name;
}

// The state is set to open before showAnimated, because a closed selector refuses to become
// visible.
TEST(ModuleSelector, SlidesInFromTheRightAndOutAgain) {
    SelectorScene scene("Osc");
    scene.start();
    scene.selector->displayState = QV_View_ModuleSelector::kOpen;
    scene.selector->showAnimated();
    // 200 is the width of the scroll view, so the slide starts just outside its right edge. The
    // clock has not moved yet, which makes this the true starting position.
    EXPECT_FLOAT_EQ(scene.selector->getBounds().x, 200.0f);
    EXPECT_TRUE(scene.selector->isVisible(false));
    scene.advance(200);
    EXPECT_FLOAT_EQ(scene.selector->getBounds().x, 0.0f);
    EXPECT_FLOAT_EQ(scene.selector->getBounds().y, 0.0f);

    scene.selector->hideAnimated();
    scene.advance(200);
    // A further update runs after the slide's end before the hidden and closed state are read.
    scene.advance(1);
    EXPECT_FLOAT_EQ(scene.selector->getBounds().x, 200.0f);
    EXPECT_FALSE(scene.selector->isVisible(false));
    EXPECT_EQ(scene.selector->displayState, QV_View_ModuleSelector::kClosed);

    // A press on the selector itself, not on a button, is reported as -1. Nothing was chosen
    // during the slides, so it is the sole entry.
    scene.selector->mouseDown({5, 5}, 0);
    EXPECT_EQ(scene.recorder.chosen, (std::vector<int>{-1}));
}

// The engine's own module records as the editor's view interface holds them: every module is marked active in the
// flags word, and the display group is a field of its own.
TEST(ModuleSelector, GroupsFollowTheDisplayGroupsOfTheEnginesModuleRecords) {
    using EngineEditorRig::record;
    // With an empty groups text the modules of groups 0 and 1 have no category to go to, which
    // leaves MIX1 under Other.
    const struct {
        const char* groups;
        std::vector<std::pair<std::string, int>> headers;
    } cases[] = {
        {"Osc,Fx", {{"OSC", 3}, {"FX", 1}, {"OTHER", 1}}},
        {"", {{"OTHER", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("groups '") + c.groups + "'");
        const QV_ParameterInfo structure = record("Grid", 0x504, 0, float(GridStructure::kSize));
        const QV_ParameterInfo defaults = record("DefGrid", 0x504, 0, float(GridStructure::kSize));
        // The default record refers to modules by the part before the colon. The Grid module has
        // group -1 like MIX1, yet Other shows one button, because Grid is not named in the default
        // record.
        EngineEditorRig::Rig rig({{"OSC1: Oscillator 1", 0},
                                  {"OSC2: Oscillator 2", 0},
                                  {"OSC3: Oscillator 3", 0},
                                  {"FX1: Effect 1", 1},
                                  {"MIX1: Mixer 1", -1},
                                  {"Grid: Grid", -1, {structure, defaults}}});
        // This precondition gives the test its point. Module 0 belongs to display group 0 although
        // its flags word has 0x100 set, so a selector that took the group from that word would
        // sort it wrongly.
        ASSERT_EQ(rig.viewInterface->getModuleInfo(0)->moduleGroup & 0x100, 0x100) << "the editor marks it active";

        // The default record lists the five, as the engine holds it.
        GridStructure listed = makeRecord(4, 16);
        const char* names[] = {"OSC1", "OSC2", "OSC3", "FX1", "MIX1"};
        for (int i = 0; i < 5; ++i) putCell(listed, i, 0, names[i], QV_Grid_Hidden);
        const GridStructure current = makeRecord(4, 4);
        // The blocks follow the order of the module's parameter list: 0 is Grid, 1 is DefGrid.
        // They are filled before the ports are connected, since this test never calls
        // setParameterValue.
        std::memcpy(rig.module("Grid")->blocks[0].data(), &current, sizeof current);
        std::memcpy(rig.module("Grid")->blocks[1].data(), &listed, sizeof listed);
        QV_ParameterInfo* groups = rig.parameter("PCore", "ModGrps");
        ASSERT_NE(groups, nullptr);
        rig.sendText(*groups, c.groups);

        auto* selector = rig.make<QV_View_ModuleSelector>({0, 0, 200, 300});
        ASSERT_TRUE(selector->connectParameterPort(0, rig.parameter("Grid", "Grid")));
        ASSERT_TRUE(selector->connectParameterPort(1, groups));
        ASSERT_TRUE(selector->connectParameterPort(2, rig.parameter("Grid", "DefGrid")));
        // Called directly because no initialising message is sent here. The categories come first,
        // as the headers and buttons are built from them.
        selector->rebuildCategories();
        selector->buildContent();

        std::vector<std::pair<std::string, int>> shown;
        QV_ViewControl* stack = selector->getFirstChildControl();
        ASSERT_NE(stack, nullptr);
        for (QV_ViewControl* h = stack->getFirstChildControl(); h; h = h->getNextControl()) {
            auto* header = dynamic_cast<QV_View_Header*>(h);
            if (!header) break;
            int buttons = 0;
            for (QV_ViewControl* b = header->getFirstChildControl()->getFirstChildControl(); b; b = b->getNextControl())
                ++buttons;
            shown.emplace_back(header->text, buttons);
        }
        EXPECT_EQ(shown, c.headers);
    }
}

}  // namespace ModuleSelectorTests
