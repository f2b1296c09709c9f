/*
 * Checks a control that stands beside a target knob and shows that knob's modulation source and
 * depth. Setting the TargetKnob property starts the work: the companion looks the knob up by name,
 * finds the matching source and depth parameters in the knob's module, and keeps or creates a
 * depth knob and a source display as its children. It also hangs a draw procedure on the target
 * for the ring, which depends on the source value. Because that procedure sits on another control,
 * the tests also follow what happens when either side goes away.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Compound/QV_View_KnobModCompanion.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "tests/QV_View/Controls/Knobs/KnobViewManBench.h"
#include "tests/support/LogCapture.h"

namespace KnobModCompanionTests {

namespace {

using Companion = QV_View_KnobModCompanion::Control;

// A target knob on "Cut" of the oscillator, whose module has "Cut Source" and "Cut Depth"; a second oscillator has
// namesakes that must never be bound. The companion stands beside the knob under the root.
struct CompanionBench : KnobFixture::Bench {
    CompanionBench() {
        other = engine.addModule({"OSC2"}, "Oscillator 2");
        cut = addParameter("Cut", 1, 0, 100, 50);
        // The other oscillator's namesake is added before the right one, so a search that took the
        // first match by name alone would bind the wrong parameter and fail the test.
        otherSource = addParameter("Cut Source", 0, 0, 4, 0, other);
        source = addParameter("Cut Source", 0, 0, 4, 0);
        depth = addParameter("Cut Depth", 1, -50, 50, 0);
        open();
        root = new QV_ViewControl(host.get(), {0, 0, 400, 200});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        host->setRootControl(root);
        target = new QV_View_Knob(host.get(), {0, 0, 48, 48});
        target->setName("CutKnob");
        root->addControl(target, QV_ViewControl::kAllLayers, false);
        // The companion works out its parameters from the target's own, so this port must be
        // connected before a test sets TargetKnob.
        target->connectParameterPort(0, parameter(cut));
        companion = new Companion(host.get(), {60, 10, 109, 28});
        root->addControl(companion, QV_ViewControl::kAllLayers, false);
    }
    ~CompanionBench() {
        host->setRootControl(nullptr);
        delete root;
    }
    // Counts the direct children by walking the sibling chain; with no children the result is 0.
    int children() const {
        int n = 0;
        for (QV_ViewControl* c = companion->getFirstChildControl(); c; c = c->getNextControl()) ++n;
        return n;
    }

    int other = 0, cut = 0, otherSource = 0, source = 0, depth = 0;
    QV_ViewControl* root = nullptr;
    QV_View_Knob* target = nullptr;
    Companion* companion = nullptr;
};

TEST(KnobModCompanion, BindsTheTargetModulesSourceAndDepthAndRingsOnlyWithASource) {
    CompanionBench bench;
    bench.companion->setProperty("TargetKnob", 1, "CutKnob");
    ASSERT_EQ(bench.companion->targetKnob, bench.target);
    QV_View_Knob* depthKnob = bench.companion->depthKnob();
    QV_View_Display* display = bench.companion->sourceDisplay();
    ASSERT_NE(depthKnob, nullptr);
    ASSERT_NE(display, nullptr);
    // The depth knob carries two bindings, the depth on port 0 and the source on port 2, while the
    // display has the source on its port 0.
    EXPECT_EQ(depthKnob->getParamInfo(0), bench.parameter(bench.depth));
    EXPECT_EQ(depthKnob->getParamInfo(2), bench.parameter(bench.source)) << "not the other module's namesake";
    EXPECT_EQ(display->getParamInfo(0), bench.parameter(bench.source));
    // The companion's own address is the key under which its callbacks are registered on the depth
    // knob's ports.
    const auto key = uint64_t(reinterpret_cast<uintptr_t>(bench.companion));
    EXPECT_TRUE(depthKnob->hasPortExec(0, key) && depthKnob->hasPortExec(2, key));

    bench.engineValue(bench.source, 0);
    // The call looks at the source value of the moment: 0 leaves the target without a procedure,
    // and 2 adds one.
    bench.companion->installDrawProc();
    EXPECT_EQ(bench.target->getNumDrawProcedures(), 0u) << "no source, no ring";
    bench.engineValue(bench.source, 2);
    bench.companion->installDrawProc();
    EXPECT_EQ(bench.target->getNumDrawProcedures(), 1u);
    bench.companion->setProperty("TargetKnob", 1, "CutKnob");
    EXPECT_EQ(bench.target->getNumDrawProcedures(), 1u) << "loaded twice, one ring";
    EXPECT_EQ(bench.children(), 2) << "the loaded sub-views are kept";

    KnobFixture::StrokeContext context;
    // The depth parameter runs from -50 to 50 and the ring from -100 to 100, so a value of 50 has
    // to give 100. Each draw picks up the current value.
    for (const auto& [value, expected] : {std::pair{-50.0f, -100.0f}, {0.0f, 0.0f}, {50.0f, 100.0f}}) {
        bench.engineValue(bench.depth, value);
        bench.companion->drawRing(bench.target, &context);
        EXPECT_FLOAT_EQ(bench.companion->ring.depth, expected) << value;
    }
}

TEST(KnobModCompanion, IncompleteSubViewsAreReplacedAndBadTargetsAreReported) {
    CompanionBench bench;
    // A depth knob without a source display is only half of the pair, which makes the companion
    // discard it and build both anew.
    auto* loaded = new QV_View_Knob(bench.host.get(), {2, 2, 15, 24});
    bench.companion->addControl(loaded, QV_ViewControl::kAllLayers, true);
    // The loaded knob is under the pointer and selected in the edit mode.
    ASSERT_NE(bench.host->getContext(), nullptr);
    bench.host->getContext()->hoverControl = loaded;
    bench.host->setEditRoot(bench.root);
    bench.host->selectControl(loaded, true);
    ASSERT_EQ(bench.host->getSelection(), loaded);
    LogCapture log;
    // This call deletes the loaded knob, so its pointer must not be used from here on. The hover
    // and the selection set up above would otherwise keep pointing at it.
    bench.companion->setProperty("TargetKnob", 1, "CutKnob");
    EXPECT_TRUE(log.contains("Deleteing all containing views. Setup is incomplete."));
    EXPECT_EQ(bench.host->getHoverControl(), bench.root) << "the hover goes to the root";
    EXPECT_EQ(bench.host->getSelection(), nullptr) << "the selection no longer lists the deleted knob";
    EXPECT_EQ(bench.children(), 2);
    EXPECT_NE(bench.companion->depthKnob(), nullptr);
    EXPECT_NE(bench.companion->sourceDisplay(), nullptr);

    bench.companion->setProperty("TargetKnob", 1, "Nowhere");
    EXPECT_TRUE(log.contains("ERROR[QV_View_KnobModCompanion::setProperty]: Can't find control of name 'Nowhere'."));
    // The companion's own name belongs to an existing control that is not a knob, so the lookup
    // succeeds and the type check has to refuse it.
    bench.companion->setProperty("TargetKnob", 1, bench.companion->getName());
    EXPECT_TRUE(log.contains("' if not of type QV_View_Knob."));
    EXPECT_EQ(bench.companion->targetKnob, bench.target) << "a bad name keeps the target";

    // "Attach Knob" lists the knobs, the target checked.
    bench.companion->performEditMenu({0, 0}, false);
    // Stays false when the target is missing from the menu as well as when it is listed without a
    // check mark.
    bool listed = false;
    for (const auto& item : bench.host->menus.items)
        if (item.data == bench.target) listed = item.flags != 0;
    EXPECT_TRUE(listed);

    char buffer[4096] = {};
    FILE* file = fmemopen(buffer, sizeof buffer - 1, "w");
    ASSERT_NE(file, nullptr);
    bench.companion->outputProperties(file);
    std::fclose(file);
    EXPECT_NE(std::string(buffer).find("PROPERTY control='" + std::string(bench.companion->getName()) +
                                       "' name='TargetKnob' id='1' value='CutKnob'"),
              std::string::npos);
}

TEST(KnobModCompanion, DestructionTakesTheRingAlongAndADeletedTargetIsForgotten) {
    CompanionBench bench;
    bench.companion->setProperty("TargetKnob", 1, "CutKnob");
    bench.engineValue(bench.source, 1);
    bench.companion->installDrawProc();
    ASSERT_EQ(bench.target->getNumDrawProcedures(), 1u);
    bench.companion->receiveMessage(bench.target, QV_ControlMessage::kDeleted, 0, nullptr);
    EXPECT_EQ(bench.companion->targetKnob, nullptr);
    // The knob still exists, so the target is put back by hand to let the destructor run with one.
    bench.companion->targetKnob = bench.target;
    // Without unlinking first, the root would delete the companion a second time when the bench is
    // torn down.
    QV_Tree::unlink(bench.companion);
    delete bench.companion;
    EXPECT_EQ(bench.target->getNumDrawProcedures(), 0u);
}

}  // namespace

}  // namespace KnobModCompanionTests
