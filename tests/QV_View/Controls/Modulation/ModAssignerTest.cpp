/*
 * Checks how a modulation assigner turns drags, clicks, menus and timer ticks into matrix
 * routings, and how the knobs it reaches are linked. A bench puts three knobs, a source selector
 * and an assigner under one root, on top of a table engine whose values the tests read and write
 * directly. Tests write a routing into the engine, then scan, tick or send mouse events, and look
 * at the knobs' depth parameter or the engine's values afterwards. Engine writes alone tell the
 * views nothing: a scan, a press or a tick must follow before a knob can show them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "tests/support/LogCapture.h"

namespace ModAssignerTests {

namespace {

using ViewInterfaceFixture::RecordingViewMan;
using ViewInterfaceFixture::TableInterface;

// Modulators "Off", "LFO1", "Env2"; an oscillator with three matrix targets and a source selector; six matrix
// modules "MM1".."MM6" with three destinations each.
struct AssignerEngine : TableInterface {
    AssignerEngine() {
        // The rows are a fixed 32 characters wide and are handed out as one block. Clearing them
        // first leaves the fourth row zeroed behind the three names.
        std::memset(names, 0, sizeof names);
        std::strcpy(names[0], "Off");
        std::strcpy(names[1], "LFO1");
        std::strcpy(names[2], "Env2");
        osc = addModule({"OSC1"}, "Oscillator");
        // Takes the first parameter slot so that none of the three targets gets id 0.
        add(osc, {"Master"}, QV_ParamStyle::k_float, 0, 1);  // index 0 is no destination
        for (const char* name : {"Vol", "Cut", "Res"}) {
            QV_ParameterInfo& record = add(osc, {name}, QV_ParamStyle::k_float, 0, 100, name);
            record.flags = QV_ParamFlag::k_modulatable;
            targets.push_back(record.ParamID);
        }
        QV_ParameterInfo& selector = add(osc, {"ModSrc"}, QV_ParamStyle::k_integer, 0, 2);
        selector.flags = QV_ParamFlag::k_sourceSelector;
        sourceSelector = selector.ParamID;
        // These modules must follow the oscillator directly and in this order, because the bench
        // finds module m at index osc + m.
        for (int m = 1; m <= 6; ++m) {
            const std::string name = "MM" + std::to_string(m);
            const int module = addModule({name.c_str()}, name.c_str());
            add(module, {"Source"}, QV_ParamStyle::k_integer, 0, 2);
            add(module, {"Via"}, QV_ParamStyle::k_integer, 0, 2);
            for (int d = 1; d <= 3; ++d) {
                // A destination is free at -1 here, so the range has to start there. The default
                // matters too: removing a routing puts the destination back to -1.
                add(module, {("Dest" + std::to_string(d)).c_str()}, QV_ParamStyle::k_integer, -1, 500).defaultValue = -1;
                add(module, {("Depth" + std::to_string(d)).c_str()}, QV_ParamStyle::k_float, -100, 100);
            }
        }
        // The sources are modules too: a click on an assigner selects one.
        addModule({"LFO1"}, "LFO1");
        addModule({"Env2"}, "Env2");
        // The default does not decide what the engine currently holds, so the free value -1 is
        // also written into the live values. Otherwise a fresh matrix could seem to route to id 0.
        for (size_t i = 0; i < records.size(); ++i)
            if (std::strncmp(records[i].shortName, "Dest", 4) == 0) values[i] = -1;
    }
    const char* getModulatorList() const override { return &names[0][0]; }

    char names[4][32];
    int osc = 0;
    std::vector<int> targets;
    int sourceSelector = 0;
};

// The view manager's own timer chain, which the recording editor only counts.
struct TickingViewMan : RecordingViewMan {
    using RecordingViewMan::RecordingViewMan;
    // Names the base class outright to step past the recording override. The timer test walks the
    // real chain, which would stay unbuilt if calls were merely counted.
    void updateTimerChain() override { QV_ViewMan::updateTimerChain(); }
};

// Owns engine, host and root. The knobs, the selector and the assigners are handed to the root
// through addControl, and the pointers kept here are for access, not for deletion.
struct AssignerBench {
    AssignerBench() {
        engine.publishModules();
        engine.reflect = true;
        host = std::make_unique<TickingViewMan>(&engine);
        root = new QV_ViewControl(host.get(), {0, 0, 400, 200});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host->setRootControl(root);
        // The knobs start at x = 100, 160 and 220 and are 48 wide, so they do not overlap. Knob i
        // is bound to target i: Vol, Cut, Res.
        for (int i = 0; i < 3; ++i)
            knobs.push_back(addKnob({100.0f + 60 * float(i), 0, 48, 48}, engine.targets[size_t(i)]));
        selector = new ViewInterfaceFixture::PortControl(host.get(), "Selector", {100, 100, 48, 48});
        root->addControl(selector, QV_ViewControl::kAllLayers, false);
        selector->setVisible(true, QV_ViewControl::kAllLayers, false);
        selector->connectParameterPort(0, engine.getParameterInfo(engine.sourceSelector, false));
        assigner = addAssigner({0, 0, 64, 12}, "LFO1");
        // Comes after the children are in place. The timer test repeats the call once it has added
        // a second assigner.
        root->setEditMode(false);
    }
    ~AssignerBench() {
        // The host lets go of the root before the root is deleted, so it is not left with a
        // dangling pointer. Both steps run while the host still exists, since members are
        // destroyed after this body.
        host->setRootControl(nullptr);
        delete root;
    }
    QV_View_Knob* addKnob(const QV_Rect& bounds, int parameter) {
        auto* made = new QV_View_Knob(host.get(), bounds);
        root->addControl(made, QV_ViewControl::kAllLayers, false);
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        made->connectParameterPort(0, engine.getParameterInfo(parameter, false));
        return made;
    }
    // The source is given by name, as a script would give it. The new assigner stays inactive
    // until it is pressed or asked to scan.
    QV_View_ModAssigner* addAssigner(const QV_Rect& bounds, const char* source) {
        auto* made = new QV_View_ModAssigner(host.get(), bounds);
        root->addControl(made, QV_ViewControl::kAllLayers, false);
        made->setVisible(true, QV_ViewControl::kAllLayers, false);
        made->setProperty("ModSource", 0, source);
        return made;
    }
    // Matrix module m (1 to 6) by its parameter's short name.
    float& matrix(int m, const char* name) { return engine.values[size_t(parameter(m, name)->ParamID)]; }
    // Relies on the modules' order of creation: with the oscillator at index osc, "MM2" is at osc
    // + 2.
    QV_ParameterInfo* parameter(int m, const char* name) {
        return engine.findParameterInModule(engine.osc + m, name);
    }
    // Writes Source, Dest1 and Dest2, so leaving out dest2 frees the second destination. Dest3,
    // Via and the depths keep their values, and tests that need those set them separately.
    void route(int m, int source, int dest1, int dest2 = -1) {
        matrix(m, "Source") = float(source);
        matrix(m, "Dest1") = float(dest1);
        matrix(m, "Dest2") = float(dest2);
    }
    // Presses inside the first assigner's 64 by 12 area, visits the points in order and releases
    // at the last one. The path must hold at least one point, because the release reads the
    // element before its end.
    void drag(QV_View_ModAssigner* from, std::initializer_list<vecT<float>> path) {
        from->mouseDown({10, 6}, 0);
        for (vecT<float> point : path) from->mouseDrag(point, 0);
        from->mouseUp(*(path.end() - 1), 0);
    }

    // Declared before the host, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the host goes first.
    AssignerEngine engine;
    std::unique_ptr<TickingViewMan> host;
    QV_ViewControl* root = nullptr;
    std::vector<QV_View_Knob*> knobs;
    ViewInterfaceFixture::PortControl* selector = nullptr;
    QV_View_ModAssigner* assigner = nullptr;
};

// Follows one source through a scan, two ticks and a takeover. Knob 1 shows Cut, knob 2 shows Res
// and knob 0 shows Vol, so each link can be told from the knob it lands on.
TEST(ModAssigner, ScanLinksTheFirstTwoDestinationsOfItsSourceAndTheTimerFollowsChanges) {
    AssignerBench bench;
    const int vol = bench.engine.targets[0], cut = bench.engine.targets[1], res = bench.engine.targets[2];
    bench.route(2, 1, cut);
    bench.matrix(2, "Dest3") = float(vol);  // a third destination is never linked
    bench.route(4, 2, vol);                 // another source
    // Besides linking, the scan makes the assigner active, without any mouse event.
    bench.assigner->scanRoutings();
    EXPECT_TRUE(bench.assigner->active);
    EXPECT_EQ(bench.knobs[1]->modDepthParameter, bench.parameter(2, "Depth1"));
    EXPECT_EQ(bench.knobs[0]->modDepthParameter, nullptr);
    EXPECT_EQ(bench.knobs[2]->modDepthParameter, nullptr);

    // A depth change updates only its client; a destination change rescans on the next tick.
    bench.assigner->storedHash = bench.assigner->routingHash();
    // The stored hash was brought up to date just before, so the tick finds the destinations
    // unchanged and has nothing but a depth to pass on.
    bench.matrix(2, "Depth1") = 40;
    // A marker value in a knob that is not linked. If the tick wrote to knobs outside its clients,
    // the 7 would be gone.
    bench.knobs[0]->lastDepthValue = 7;
    bench.assigner->timer();
    EXPECT_FLOAT_EQ(bench.knobs[1]->lastDepthValue, 40);
    EXPECT_FLOAT_EQ(bench.knobs[0]->lastDepthValue, 7);
    // Moves the routing from Cut to Res without calling a scan. The changed hash has to make the
    // tick unlink knob 1 and link knob 2.
    bench.matrix(2, "Dest1") = float(res);
    bench.assigner->timer();
    EXPECT_EQ(bench.knobs[1]->modDepthParameter, nullptr);
    EXPECT_EQ(bench.knobs[2]->modDepthParameter, bench.parameter(2, "Depth1"));

    // Pressing a second assigner deactivates the first and takes the clients over.
    QV_View_ModAssigner* other = bench.addAssigner({0, 20, 64, 12}, "Env2");
    // The press alone scans for "Env2". Module 4 routes that source to Vol, so knob 0 is linked,
    // while knob 2 loses the link it had from "LFO1".
    other->mouseDown({10, 26}, 0);
    other->mouseUp({10, 26}, 0);
    EXPECT_FALSE(bench.assigner->active);
    EXPECT_TRUE(other->active);
    EXPECT_EQ(bench.knobs[0]->modDepthParameter, bench.parameter(4, "Depth1"));
    EXPECT_EQ(bench.knobs[2]->modDepthParameter, nullptr);
}

TEST(ModAssigner, OnlyAnActiveAssignerIsInTheViewTimerAndItFollowsTheEngineFromTheNextTick) {
    AssignerBench bench;
    // Walks the linked chain from its head, so it tells whether a control is in the chain as last
    // built, not whether it should be.
    auto ticked = [&](QV_ViewControl* control) {
        for (QV_ViewControl* c = bench.host->getTimerChain(); c; c = c->getNextInTimerChain())
            if (c == control) return true;
        return false;
    };
    bench.host->updateTimerChain();
    EXPECT_FALSE(ticked(bench.assigner));
    // A tick must not bring an inactive assigner into the chain either.
    bench.host->onTimer();
    EXPECT_FALSE(ticked(bench.assigner));

    // A press activates it; the view manager's next tick runs its timer, which follows a depth the engine changed.
    bench.route(2, 1, bench.engine.targets[1]);
    bench.assigner->mouseDown({10, 6}, 0);
    bench.assigner->mouseUp({10, 6}, 0);
    ASSERT_TRUE(bench.assigner->active);
    // Written after the press has done its scan, so the knob can learn of 25 only through the tick
    // that follows.
    bench.matrix(2, "Depth1") = 25;
    bench.host->onTimer();
    EXPECT_TRUE(ticked(bench.assigner));
    EXPECT_FLOAT_EQ(bench.knobs[1]->lastDepthValue, 25);
    // A second change shows that the assigner stays in the chain and that negative depths pass
    // through unchanged.
    bench.matrix(2, "Depth1") = -30;
    bench.host->onTimer();
    EXPECT_FLOAT_EQ(bench.knobs[1]->lastDepthValue, -30);

    // Another assigner's press releases it: from the next tick only the other one is ticked.
    QV_View_ModAssigner* other = bench.addAssigner({0, 20, 64, 12}, "Env2");
    bench.root->setEditMode(false);
    other->mouseDown({10, 26}, 0);
    other->mouseUp({10, 26}, 0);
    ASSERT_FALSE(bench.assigner->active);
    // The press changes which assigner is active, and the chain is looked at after a tick has had
    // the chance to rebuild it.
    bench.host->onTimer();
    EXPECT_FALSE(ticked(bench.assigner));
    EXPECT_TRUE(ticked(other));
}

// Modules 1 and 3 carry the assigner's source with destinations 3, 0 and 5, 7. Module 5 belongs to
// source 2 and must not count. The literal fixes the exact mixing, so a new formula fails here
// even if it would still notice changed routings.
TEST(ModAssigner, RoutingHashMixesDestinationsInModuleOrder) {
    AssignerBench bench;
    bench.route(1, 1, 3, 0);
    bench.route(3, 1, 5, 7);
    bench.route(5, 2, 9, 9);
    EXPECT_EQ(bench.assigner->routingHash(), 79234119u);
}

TEST(ModAssigner, AClickOnItselfSelectsTheSourceButADropElsewhereDoesNot) {
    const struct {
        std::vector<vecT<float>> path;
        // Only the release point decides. The second path wanders to an empty part of the root at
        // (200, 150) but comes back to (12, 6), so it still counts as a click. The third ends on
        // the first knob, which spans x 100 to 148, and selects nothing.
        bool selects;
    } cases[] = {{{{12, 6}}, true}, {{{200, 150}, {12, 6}}, true}, {{{120, 20}}, false}};
    for (const auto& c : cases) {
        // A new bench for each case, since a selection made by an earlier one would remain in the
        // engine.
        AssignerBench bench;
        bench.assigner->mouseDown({10, 6}, 0);
        for (vecT<float> point : c.path) bench.assigner->mouseDrag(point, 0);
        bench.assigner->mouseUp(c.path.back(), 0);
        EXPECT_EQ(bench.engine.getSelectedModuleName() == "LFO1", c.selects) << c.path.size();
    }
}

// A drop on a knob looks for a module that already carries the source and has room, then for a
// free module, and otherwise changes nothing. A drop on a source selector writes the source there
// and leaves the matrix alone.
TEST(ModAssigner, DropsRouteThroughTheMatrixOrAssignTheSelectorDirectly) {
    const int busy = 2;  // "Env2" with a destination
    struct Case {
        const char* label;
        std::vector<int> carrying;  // modules that carry "LFO1" alone, Dest1 used
        std::vector<int> taken;     // modules of another source
        int expectModule;
        const char* expectDest;
        size_t undoSteps;
    };
    const Case cases[] = {
        {"carrier before free", {3}, {1}, 3, "Dest2", 1},
        {"first free cleared", {}, {1}, 2, "Dest1", 2},
        {"none free", {}, {1, 2, 3, 4, 5, 6}, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        AssignerBench bench;
        const int cut = bench.engine.targets[1];
        // 400 and 401 merely mark a destination as used; neither is the id of Cut, which the drop
        // is expected to write.
        for (int m : c.taken) bench.route(m, busy, 400);
        for (int m : c.carrying) bench.route(m, 1, 401);
        // Leftovers planted in module 2. When that module is picked as the first free one they
        // must be cleared, and when module 3 is picked they must survive.
        bench.matrix(2, "Via") = 1;
        bench.matrix(2, "Depth2") = 30;
        // Taken after the setup is complete, so that any difference later comes from the drop.
        const std::vector<float> before = bench.engine.values;
        LogCapture log;
        // Ends at (184, 24), the centre of the Cut knob, whose area starts at x = 160 and is 48
        // wide.
        bench.drag(bench.assigner, {{60, 20}, {184, 24}});
        if (!c.expectDest) {
            EXPECT_TRUE(log.contains("MatrixTarget is nullptr :-(")) << c.label;
            EXPECT_EQ(bench.engine.values, before) << c.label;
            continue;
        }
        EXPECT_FLOAT_EQ(bench.matrix(c.expectModule, c.expectDest), float(cut)) << c.label;
        EXPECT_FLOAT_EQ(bench.matrix(c.expectModule, "Source"), 1) << c.label;
        // Extending module 3, which already has the source, takes one undo step. Claiming the free
        // module 2 takes two.
        EXPECT_EQ(bench.host->steps.size(), c.undoSteps) << c.label;
        if (c.expectModule == 2) {
            EXPECT_FLOAT_EQ(bench.matrix(2, "Via"), 0);
            EXPECT_FLOAT_EQ(bench.matrix(2, "Dest2"), -1);
            EXPECT_FLOAT_EQ(bench.matrix(2, "Depth2"), 0);
        } else {
            EXPECT_FLOAT_EQ(bench.matrix(2, "Via"), 1) << "an earlier free module stays as it was";
        }
        // The digit at index 4 of "Dest1" or "Dest2" picks the depth that belongs to that
        // destination, so the link must point at the depth of the slot just filled.
        EXPECT_EQ(bench.knobs[1]->modDepthParameter, bench.parameter(c.expectModule, c.expectDest[4] == '1' ? "Depth1"
                                                                                                             : "Depth2"))
            << "the scan after the drop shows the new routing";
    }

    AssignerBench bench;
    // Ends at (124, 124), the centre of the selector, which covers 100 to 148 both ways.
    bench.drag(bench.assigner, {{60, 60}, {124, 124}});
    EXPECT_FLOAT_EQ(bench.engine.values[size_t(bench.engine.sourceSelector)], 1);
    for (int m = 1; m <= 6; ++m) EXPECT_FLOAT_EQ(bench.matrix(m, "Source"), 0) << m;
}

// Keeps the colours of the rectangles filled and the circles stroked.
class ShapeContext : public QV_Context {
public:
    bool hasTarget() override { return false; }
    // Remembers the colour until the next call. Each fill copies it, so a later change does not
    // alter fills already recorded.
    void setColour(float r, float g, float b, float a) override { colour = {r, g, b, a}; }
    void fillRect(const QV_Rect& rect) override { fills.push_back({rect, colour}); }
    void strokeCircle(const vecT<float>& centre, float radius, float) override { circles.push_back({centre, radius}); }
    struct Colour {
        float r, g, b, a;
    };
    struct Fill {
        QV_Rect rect;
        Colour colour;
    };
    Colour colour{};
    std::vector<Fill> fills;
    std::vector<std::pair<vecT<float>, float>> circles;
};

TEST(ModAssigner, UnknownSourcesShowTheWarningFillAndTheHoverMarkerFollowsItsAlignment) {
    AssignerBench bench;
    bench.assigner->setProperty("ModSource", 0, "Nowhere");
    ShapeContext unknown;
    bench.assigner->draw(&unknown);
    ASSERT_FALSE(unknown.fills.empty());
    // The last fill is taken because it lies on top of whatever was painted before it.
    const ShapeContext::Colour warning = unknown.fills.back().colour;
    EXPECT_FLOAT_EQ(warning.r, 1.0f);
    EXPECT_FLOAT_EQ(warning.g, 128.0f / 255);
    EXPECT_FLOAT_EQ(warning.b, 0.0f);
    EXPECT_FLOAT_EQ(warning.a, 128.0f / 255);

    bench.assigner->setProperty("ModSource", 0, "LFO1");
    // For the 64 by 12 assigner the marker sits half the height in from the left (6), in the
    // middle (64 / 2 = 32) or half the height in from the right (64 - 6 = 58). The first element
    // names std::pair so that the plain braces after it can be converted to the same type.
    for (const auto& [align, x] : {std::pair{0, 6.0f}, {1, 32.0f}, {2, 58.0f}}) {
        bench.assigner->mouseOverAlign = align;
        bench.assigner->mouseEnter({10, 6}, 0);
        // A new context per alignment, so the two circles counted below belong to this draw alone.
        ShapeContext known;
        bench.assigner->draw(&known);
        EXPECT_TRUE(known.fills.empty()) << "a known source shows no warning";
        ASSERT_EQ(known.circles.size(), 2u) << "the small marker in two passes";
        EXPECT_FLOAT_EQ(known.circles[0].first.x, x) << align;
        EXPECT_FLOAT_EQ(known.circles[0].second, 5.0f);
    }
}

TEST(ModAssigner, RemoveMenuListsEveryDestinationAndResetsTheChosenOne) {
    AssignerBench bench;
    const int cut = bench.engine.targets[1];
    bench.route(2, 1, cut);
    // The third destination gets the same target as the first. The menu must list both, although a
    // scan does not link the third.
    bench.matrix(2, "Dest3") = float(cut);
    bench.assigner->scanRoutings();
    QV_Menu::Menu menu = bench.assigner->buildContextMenu();
    ASSERT_EQ(menu.getNumItems(), 1);
    // Points into the menu held above, which therefore has to stay alive while the submenu is
    // used.
    const auto* sub = dynamic_cast<const QV_Menu::Menu*>(menu.getItems()[0].get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getName(), "remove modulation");
    std::vector<std::string> texts;
    for (const auto& item : sub->getItems()) texts.push_back(item->getName());
    EXPECT_EQ(texts, (std::vector<std::string>{"Oscillator Cut (MM2:1)", "Oscillator Cut (MM2:3)"}));
    EXPECT_EQ(bench.knobs[1]->modDepthParameter, bench.parameter(2, "Depth1")) << "only the first destination links";
    // Picks the second entry, "MM2:3". Its destination returns to the free value -1 while Dest1,
    // with the same target, is untouched.
    dynamic_cast<QV_Menu::Action*>(sub->getItems()[1].get())->perform();
    EXPECT_FLOAT_EQ(bench.matrix(2, "Dest3"), -1);
    EXPECT_FLOAT_EQ(bench.matrix(2, "Dest1"), float(cut));

    bench.route(2, 0, -1);
    bench.matrix(2, "Dest3") = -1;
    EXPECT_EQ(bench.assigner->buildContextMenu().getNumItems(), 0) << "no routings, no submenu";
}

TEST(ModAssigner, ScriptPropertiesAndEditMenuChooseTheSource) {
    AssignerBench bench;
    char buffer[4096] = {};
    // One byte less than the buffer is offered, so the zero at its end survives and the buffer can
    // be read as a string. The text is complete once the file has been closed.
    FILE* file = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(file, nullptr);
    bench.assigner->outputProperties(file);
    std::fclose(file);
    EXPECT_NE(std::string(buffer).find("PROPERTY control='" + std::string(bench.assigner->getName()) +
                                       "' name='ModSource' id='0' value='LFO1'"),
              std::string::npos)
        << buffer;
    // Forty characters go in and 31 are kept, so an overlong name is cut rather than refused.
    bench.assigner->setProperty("ModSource", 0, "0123456789012345678901234567890123456789");
    EXPECT_EQ(std::strlen(bench.assigner->sourceName), 31u);

    // The host records the menu instead of showing it. Entries are then picked by their command
    // value, since the edit menu may hold others besides the sources.
    bench.assigner->performEditMenu({0, 0}, false);
    std::vector<std::string> sources;
    for (const auto& item : bench.host->menus.items)
        if (item.value == QV_View_ModAssigner::kSourceItem) sources.push_back(item.text);
    EXPECT_EQ(sources, (std::vector<std::string>{"Off", "LFO1", "Env2"}));
    // A writable array, because the record takes a pointer to it. It has to outlive the command
    // call that reads the choice.
    char env[] = "Env2";
    QV_MenuItemRecord choice{"Env2", 0, QV_View_ModAssigner::kSourceItem, env};
    EXPECT_TRUE(bench.assigner->performMenuCommand({0, 0}, QV_ViewControl::kEditMenuKind, true, &choice));
    EXPECT_STREQ(bench.assigner->sourceName, "Env2");
    // The index is the place in the modulator list, where "Off" counts as 0.
    EXPECT_EQ(bench.assigner->resolveSourceIndex(), 2);
}

}  // namespace

}  // namespace ModAssignerTests
