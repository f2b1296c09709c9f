// The undo records of controls: what each keeps, when it reports a change and what undo and redo restore.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"

namespace ControlUndoTests {

using ViewInterfaceFixture::PortControl;
using ViewInterfaceFixture::RecordingViewMan;
using ViewInterfaceFixture::TableInterface;

namespace {

// "OSC1" with a float, an integer, a meter, a binary block of 4 bytes, one of 0 bytes and a preset-state switch.
struct UndoEngine : TableInterface {
    // The parameters are numbered in the order they are added: Vol is 0, Wave 1, Meter 2, Table 3,
    // None 4 and Switch 5. The tests name them by these numbers, so a new parameter belongs at the
    // end.
    UndoEngine() {
        const int osc = addModule({"OSC1"}, "Oscillator 1");
        add(osc, {"Vol"}, 1, 0, 1);
        add(osc, {"Wave"}, 0, 0, 7);
        add(osc, {"Meter"}, 3, 0, 1);
        add(osc, {"Table"}, 4, 0, 4);
        add(osc, {"None"}, 4, 0, 0);
        // The switch is otherwise an integer parameter like Wave, so the flag alone explains why
        // its undo is refused.
        add(osc, {"Switch"}, 0, 0, 1).flags |= 0x40000000;
        publishModules();
    }
};

struct UndoFixture : ::testing::Test {
    // The host is given the engine's address, so the engine is declared before it: members are
    // built in that order and destroyed in reverse.
    UndoFixture() : host(&engine) {
        host.root = new PortControl(&host, "root", {0, 0, 500, 500});
    }
    PortControl* bound(int parameter) {
        auto* control = new PortControl(&host, "knob");
        host.root->add(control);
        // An ASSERT macro returns without a value, which a helper that returns a pointer cannot
        // do, hence EXPECT.
        EXPECT_TRUE(control->connectParameterPort(0, engine.getParameterInfo(parameter, false)));
        return control;
    }
    // Commits the records the last action added, as the history does when a step closes.
    bool commitAll() {
        bool changed = false;
        // commit() stands left of the || so that it runs for each record. The other way round, the
        // first change would short-circuit the rest and leave them without their new value.
        for (auto& step : host.steps) changed = step->commit() || changed;
        return changed;
    }
    UndoEngine engine;
    RecordingViewMan host;
};

TEST_F(UndoFixture, PortRecordsReportAChangeOnlyWhenTheValueMoved) {
    PortControl* knob = bound(0);
    // NaN is a case of its own because its comparisons behave differently: a test such as
    // "difference greater than a limit" is false for it, yet going from 0.2 to NaN has to count as
    // a change.
    struct Case {
        float start, released;
        bool changed;
    } cases[] = {{0.2f, 0.2f, false}, {0.2f, 0.7f, true}, {0.2f, NAN, true}};
    for (const Case& c : cases) {
        host.steps.clear();
        // The start value must be in the engine before the push, because the record takes its old
        // value at that moment.
        engine.values[0] = c.start;
        ASSERT_TRUE(knob->pushParameterUndo(0));
        // The released value goes only into the port's local value, so commit() has to find it
        // there and not in the engine.
        std::memcpy(&knob->getPort(0)->localValue, &c.released, 4);
        EXPECT_EQ(commitAll(), c.changed) << c.released;
    }
    host.steps.back()->undo();
    EXPECT_EQ(engine.values[0], 0.2f);
}

TEST_F(UndoFixture, PortRecordsRefuseStylesAndFlagsWithoutUndo) {
    struct Case {
        int parameter;
        bool recorded;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, true}, {5, false}};
    for (const Case& c : cases) {
        // Emptied for each case, so that the size below counts this push alone: one record when
        // accepted, none when refused.
        host.steps.clear();
        EXPECT_EQ(bound(c.parameter)->pushParameterUndo(0), c.recorded) << c.parameter;
        EXPECT_EQ(host.steps.size(), c.recorded ? 1u : 0u);
    }
    auto* unbound = new PortControl(&host, "unbound");
    host.root->add(unbound);
    EXPECT_FALSE(unbound->pushParameterUndo(0));
}

TEST_F(UndoFixture, BinaryValuesCompareWholeAndEmptyOnesNeverChange) {
    PortControl* table = bound(3);
    std::memcpy(engine.texts[3].data(), "abcd", 4);
    // Built directly instead of through the host, so that the test can commit the same record
    // twice. The old value "abcd" is fixed here, while each commit compares it with what the
    // engine holds by then.
    QV_ViewControl_ParameterUndo record(&host, "Wheel Parameter", engine.getParameterInfo(3, false), table);
    EXPECT_FALSE(record.commit());
    // Only the last of the four bytes differs, so a comparison that stopped early would miss the
    // change.
    engine.texts[3][3] = 'x';
    EXPECT_TRUE(record.commit());
    record.undo();
    EXPECT_EQ(std::string(engine.texts[3].data(), 4), "abcd");
    record.redo();
    EXPECT_EQ(std::string(engine.texts[3].data(), 4), "abcx");

    QV_ViewControl_ParameterUndo empty(&host, "Wheel Parameter", engine.getParameterInfo(4, false), nullptr);
    EXPECT_FALSE(empty.commit());
    QV_ViewControl_ParameterUndo meter(&host, "Wheel Parameter", engine.getParameterInfo(2, false), nullptr);
    EXPECT_TRUE(meter.commit()) << "styles without a kept value always count";
}

TEST_F(UndoFixture, APortThatLostItsParameterDoesNothing) {
    PortControl* knob = bound(0);
    // The record keeps the control and the port number and is made while the port is still bound;
    // the parameter is taken away afterwards.
    QV_ViewControl_ParameterUndoPort record(&host, "Change Parameter", 0, knob);
    ASSERT_TRUE(knob->connectParameterPort(0, nullptr));
    EXPECT_FALSE(record.commit());
    // Drops whatever binding and unbinding sent, so that the check below sees only undo and redo.
    engine.sent.clear();
    record.undo();
    record.redo();
    EXPECT_TRUE(engine.sent.empty());
}

TEST_F(UndoFixture, BoundsRecordsRestorePositionOrWholeBounds) {
    auto* control = new PortControl(&host, "moved", {10, 10, 40, 20});
    host.root->add(control);
    // Kind 1 records a move and kind 0 a resize. In both rounds the control goes from 10,10 to
    // 15,15 and then grows from 40x20 to 70x50. Undo gives 10,10 with 70x50 for the move, and
    // 10,10 with 40x20 for the resize.
    for (int kind : {1, 0}) {
        host.steps.clear();
        control->pushEditUndo(kind == 1 ? "move" : "resize", kind, false, false);
        ASSERT_EQ(host.steps.size(), 1u);
        control->moveBy(false, false, 5, 5);
        EXPECT_TRUE(host.steps[0]->commit());
        // Resized later, outside the step.
        control->resizeBy(false, 0, 0, 30, 30);
        host.steps[0]->undo();
        const QV_Rect& now = control->getBounds();
        EXPECT_EQ(now.x, 10.0f);
        EXPECT_EQ(now.y, 10.0f);
        EXPECT_EQ(now.w, kind == 1 ? 70.0f : 40.0f) << "a move leaves the size alone";
        // Brings the size back to 40x20 for the next round: after the move this adds 40 - 70 = -30
        // and 20 - 50 = -30, after the resize it adds nothing.
        control->resizeBy(false, 0, 0, 40 - now.w, 20 - now.h);
    }
}

TEST_F(UndoFixture, DeletionPutsControlsBackWhereTheyWere) {
    auto* pane = new PortControl(&host, "pane");
    host.root->add(pane);
    auto* only = new PortControl(&host, "only");
    pane->add(only);

    only->deleteControl();
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(pane->getFirstChildControl(), only) << "the deletion waits for the step to close";
    EXPECT_TRUE(commitAll());
    EXPECT_EQ(pane->getFirstChildControl(), nullptr);
    host.steps[0]->undo();
    EXPECT_EQ(pane->getFirstChildControl(), only);
    EXPECT_EQ(only->getParentControl(), pane);
    host.steps[0]->redo();
    EXPECT_EQ(pane->getFirstChildControl(), nullptr);
    host.steps[0]->undo();

    auto* second = new PortControl(&host, "second");
    pane->add(second);
    // The record is destroyed while its deletion is undone, so it must leave the control alive:
    // `only` is in the tree again and is deleted once more below.
    host.steps.clear();
    only->deleteControl();
    commitAll();
    EXPECT_EQ(pane->getFirstChildControl(), second);
    host.steps[0]->undo();
    EXPECT_EQ(pane->getFirstChildControl(), only) << "a first child goes back in front";
    EXPECT_EQ(only->getNextControl(), second);
    host.steps.clear();
}

TEST_F(UndoFixture, ADeletionInEffectFreesItsControlOnceWithTheRecord) {
    auto* doomed = new PortControl(&host, "doomed");
    host.root->add(doomed);
    // The child hangs below the deleted control and has to go with it when the record frees the
    // subtree.
    doomed->add(new PortControl(&host, "child"));
    doomed->deleteControl();
    commitAll();
    // Under the sanitizers a second free or a leak of the control or its child fails the test.
    host.steps.clear();
    EXPECT_EQ(host.root->getFirstChildControl(), nullptr);
}

TEST_F(UndoFixture, EditRecordsWalkChildrenAndSiblings) {
    auto* a = new PortControl(&host, "a");
    auto* b = new PortControl(&host, "b");
    host.root->add(a);
    host.root->add(b);
    a->add(new PortControl(&host, "inner"));
    // The two true arguments extend the record to children and to siblings. With both false, as in
    // the bounds test, the same call adds a single record.
    a->pushEditUndo("move", 1, true, true);
    EXPECT_EQ(host.steps.size(), 3u) << "a, its child and its sibling";
}

TEST_F(UndoFixture, APresetStepRestoresStateAndPresetName) {
    auto list = std::make_unique<ModulePresetList>(&host, "Pindra3", "Presets", "main", 0);
    // The engine takes over the list in the next line, so a plain pointer is kept for the checks.
    ModulePresetList* presets = list.get();
    engine.addPresetList(std::move(list));
    presets->selectPresetByName("Old", "kfp", 0, true);
    engine.state = {1, 2, 3};
    // The record takes the old state {1, 2, 3} and the name "Old" when it is built; commit() later
    // takes {4, 5} and "New". Name and state therefore have to be set before each of the two
    // moments.
    QV_ViewControl_StateUndo record(&host, "preset", nullptr);
    presets->selectPresetByName("New", "kfp", 0, true);
    engine.state = {4, 5};
    EXPECT_TRUE(record.commit());
    const int refreshes = host.controlRefreshes;
    record.undo();
    EXPECT_EQ(engine.state, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(engine.stateModules.back(), "Presets");
    EXPECT_EQ(presets->getCurrentPresetName(), "Old");
    EXPECT_EQ(host.controlRefreshes, refreshes + 1);
    record.redo();
    EXPECT_EQ(engine.state, (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(presets->getCurrentPresetName(), "New");
    // The engine is destroyed after the host, but the list it took over was built with the host's
    // address. The attachments are therefore released while the host still exists.
    engine.releaseAttachments();
}

}  // namespace

}  // namespace ControlUndoTests
