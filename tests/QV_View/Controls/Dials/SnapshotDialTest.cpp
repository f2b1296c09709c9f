/*
 * Exercises a dial that moves between eight snapshots, each a parallel set of parameters in the
 * engine. An entry stores a base parameter and, through its alias, the distance to the same
 * parameter in the next snapshot, so a target is base plus step times distance. Selecting a step
 * uses this to rebind other controls of the host; copy, paste and interpolation use it to read and
 * write values. A press on the outer ring selects, one further inside turns the position. Steps
 * coming from the engine wait until the timer applies them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Objects/QV_UndoObject.h"
#include "QV_View/Controls/Dials/QV_View_SnapshotDial.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Dials/DialFixture.h"

namespace SnapshotDialTests {

namespace {

using Dial = QV_View_SnapshotDial;

// Two snapshot parameters "A" and "B" with eight copies each, interleaved (stride 2), after the dial's own three.
struct SnapBench : DialFixture::Bench<Dial> {
    // The order of registration fixes the ids that a() and b() compute: 0 to 2 for the dial, then
    // A0 = 3, B0 = 4, A1 = 5, up to B7 = 18. A parameter added before the loop would shift them
    // all. The alias is the id of the parameter in snapshot 1, so 5 - 3 gives the distance of 2.
    SnapBench() {
        positionId = addParameter("Pos", 1, 0, 8, 0);
        meterId = addParameter("Meter", 3, 0, 8, 0);
        editId = addParameter("Edit", 0, 0, 7, 0);
        for (int s = 0; s < 8; ++s) {
            const std::string suffix = std::to_string(s);
            engine.add(module, {("A" + suffix).c_str()}, 1, 0, 1);
            engine.add(module, {("B" + suffix).c_str()}, 1, 0, 1);
        }
        Dial& d = make({0, 0, 129, 129});
        host->registerControl(&d, nullptr);
        bind(Dial::kPositionPort, positionId);
        bind(Dial::kMeterPort, meterId);
        bind(Dial::kEditPort, editId);
        d.addEntry(a(0));
        d.addEntry(b(0));
        d.setAlias(0, a(1));
        d.setAlias(1, b(1));
    }
    int a(int s) const { return 3 + 2 * s; }
    int b(int s) const { return 4 + 2 * s; }
    // The point on the ring for snapshot s of eight.
    static vecT<float> ring(int s) {
        // Snapshot 0 is at the top and each step turns 45 degrees clockwise. The bench's dial is
        // 129 wide with its centre at 64.5, and a radius of 60 lands well within the outer ring.
        const float angle = float(s) / 8.0f * 2.0f * 3.1415927f;
        return {64.5f + 60.0f * std::sin(angle), 64.5f - 60.0f * std::cos(angle)};
    }
    // Gives nullptr if no action has this name. The tests use the result directly, so the name
    // must match the menu text exactly.
    QV_Menu::Action* action(QV_Menu::Menu& menu, const std::string& name) {
        for (const auto& item : menu.getItems())
            if (auto* found = dynamic_cast<QV_Menu::Action*>(item.get()); found && found->getName() == name)
                return found;
        return nullptr;
    }
    int positionId = 0, meterId = 0, editId = 0;
};

TEST(SnapshotDial, RingPositionsGrowClockwiseFromTheTop) {
    SnapBench bench;
    Dial& d = *bench.dial;
    // With a centre of (50, 50), a point 27 away still counts as inside and gives -1, while one 28
    // away hits the ring.
    d.setBounds({0, 0, 100, 100});
    const struct {
        vecT<float> point;
        int expected;
    } cases[] = {{{50, 2}, 0}, {{98, 50}, 2}, {{50, 98}, 4}, {{2, 50}, 6}, {{77, 50}, -1}, {{78, 50}, 2}};
    for (const auto& c : cases) EXPECT_EQ(d.ringPosition(c.point), c.expected) << c.point.x << "," << c.point.y;
}

// A full turn of 8 snapshots takes 336 pixels, 42 for each. Exactly 336 gives 8 and does not wrap
// yet; pixel 337 starts again at 8 / 336, about 0.024. The wheel then adds 1 / 42 with Shift and 1
// without.
TEST(SnapshotDial, TurningWrapsAtOneTurn) {
    SnapBench bench;
    Dial& d = *bench.dial;
    d.autoSelect = 0;
    bench.engine.reflect = false;
    ASSERT_TRUE(d.mouseDown({64.5f, 64.5f}, 0));
    d.mouseDrag({64.5f, 64.5f - 336}, 0);
    EXPECT_FLOAT_EQ(d.position, 8);
    d.mouseDrag({64.5f, 64.5f - 337}, 0);
    EXPECT_NEAR(d.position, 8.0f / 336, 0.01);  // the base keeps the parameter's 0.01 resolution
    EXPECT_NEAR(bench.sentValue(bench.positionId), 8.0f / 336, 0.01);
    d.mouseWheel({0, 0}, 0, 1, 1, 0);
    EXPECT_GT(d.position, 8.0f / 336) << "a Shift step is one unit";
    EXPECT_LT(d.position, 2.0f / 42);
    d.mouseWheel({0, 0}, 0, 1, 0, 0);
    EXPECT_NEAR(d.position, 1.0f + 16.0f / 336, 0.01) << "a plain step is one snapshot";
}

TEST(SnapshotDial, SelectingRebindsTheEditorsControls) {
    SnapBench bench;
    Dial& d = *bench.dial;
    ViewInterfaceFixture::PortControl knob(bench.host.get(), "knob");
    bench.host->registerControl(&knob, nullptr);
    ASSERT_TRUE(knob.connectParameterPort(0, bench.parameter(bench.a(0))));
    bench.engine.values[size_t(bench.a(3))] = 0.75f;
    // Snapshot 3 holds A in parameter 3 + 3 * 2 = 9, so the knob must move there and also receive
    // that parameter's value, 0.75. Going back to 0 shows that a control already moved to a copy
    // is still recognised.
    EXPECT_FALSE(d.mouseDown(SnapBench::ring(3), 0));
    EXPECT_EQ(d.currentStep, 3);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.editId), 3);
    EXPECT_EQ(knob.getParamInfo(0)->ParamID, bench.a(3));
    ASSERT_FALSE(knob.received.empty());
    EXPECT_FLOAT_EQ(knob.received.back(), 0.75f);
    d.selectSnapshot(0);
    EXPECT_EQ(knob.getParamInfo(0)->ParamID, bench.a(0)) << "snapshot 0 binds back";
}

TEST(SnapshotDial, CopyPasteAndInterpolation) {
    SnapBench bench;
    Dial& d = *bench.dial;
    QV_Menu::Menu first;
    d.menuStep = 2;
    d.buildRingMenu(&first, 2);
    // Paste stays disabled until something has been copied.
    EXPECT_FALSE(bench.action(first, "Paste")->isEnabled());
    bench.engine.values[size_t(bench.a(2))] = 0.5f;
    bench.action(first, "Copy")->perform();
    QV_Menu::Menu second;
    d.menuStep = 5;
    d.buildRingMenu(&second, 5);
    ASSERT_TRUE(bench.action(second, "Paste")->isEnabled());
    bench.action(second, "Paste")->perform();
    EXPECT_FLOAT_EQ(bench.sentValue(bench.a(5)), 0.5f);

    LogCapture log;
    // Between 4 and 5 lies no snapshot to fill, so a log line is all that may result and no value
    // is sent.
    d.currentStep = 4;
    QV_Menu::Menu adjacent;
    d.buildRingMenu(&adjacent, 5);
    const size_t sent = bench.engine.sent.size();
    bench.action(adjacent, "Interpolate <-")->perform();
    EXPECT_TRUE(log.contains("two adjacent steps, nothing to interpolate"));
    EXPECT_EQ(bench.engine.sent.size(), sent);

    // The way from 6 to 1 passes 7 and 0, which makes three intervals. From 0.0 to 0.9 each is
    // 0.3, so snapshot 7 gets 0.3 and snapshot 0 gets 0.6. Both start with other values, 0.1 and
    // 0.2, so that undo has something visible to restore.
    d.currentStep = 6;
    bench.engine.values[size_t(bench.a(6))] = 0.0f;
    bench.engine.values[size_t(bench.a(1))] = 0.9f;
    bench.engine.values[size_t(bench.a(7))] = 0.1f;
    bench.engine.values[size_t(bench.a(0))] = 0.2f;
    const size_t records = bench.host->steps.size();
    QV_Menu::Menu wrap;
    d.buildRingMenu(&wrap, 1);
    bench.action(wrap, "Interpolate <-")->perform();
    EXPECT_TRUE(log.contains("interpolate Snapshotdial counter clockwise 6 - 1"));
    EXPECT_NEAR(bench.sentValue(bench.a(7)), 0.3f, 1e-6);
    EXPECT_NEAR(bench.sentValue(bench.a(0)), 0.6f, 1e-6);
    // Each of the two filled snapshots writes both A and B, one undo record per write. They are
    // undone from newest to oldest.
    ASSERT_EQ(bench.host->steps.size(), records + 4) << "two steps, two entries";
    for (size_t i = bench.host->steps.size(); i > records; --i) {
        bench.host->steps[i - 1]->commit();
        bench.host->steps[i - 1]->undo();
    }
    EXPECT_FLOAT_EQ(bench.sentValue(bench.a(7)), 0.1f);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.a(0)), 0.2f);
}

TEST(SnapshotDial, TargetsBeyondTheTableAreNoParameters) {
    SnapBench bench;
    Dial& d = *bench.dial;
    d.setAlias(0, bench.a(0) + 10);  // stride 10: snapshot 2 lies past the last parameter
    bench.engine.values[size_t(bench.a(0))] = 0.4f;
    d.menuStep = 0;
    d.copySnapshot(0);
    const size_t sent = bench.engine.sent.size();
    // The target for A would be 3 + 2 * 10 = 23, but the last id is 18. B keeps its distance of 2
    // and may still be pasted, so the loop looks for the one index that must not occur and not for
    // silence.
    d.pasteSnapshot(2);
    for (size_t i = sent; i < bench.engine.sent.size(); ++i) EXPECT_NE(bench.engine.sent[i].index, bench.a(0) + 20);
    d.selectSnapshot(2);  // no alias message for a target past the table, and no crash
    EXPECT_EQ(d.currentStep, 2);
}

TEST(SnapshotDial, EntryListEditsAndScriptLines) {
    SnapBench bench;
    Dial& d = *bench.dial;
    d.addEntry(bench.a(2));
    // Removal fills the gap with the last entry instead of shifting, so the order of entries can
    // change. Freed slots are reset to -1.
    d.removeEntry(0);
    EXPECT_EQ(d.snapParamCount, 2);
    EXPECT_EQ(d.snapParams[0], bench.a(2)) << "the last entry moves into slot 0";
    EXPECT_EQ(d.snapParams[1], bench.b(0));
    EXPECT_EQ(d.snapParams[2], -1);
    EXPECT_EQ(d.offsetParams[2], -1);
    LogCapture log;

    // A second bench registers the same parameters in the same order, so ids of both dials can be
    // compared directly. Its entries are removed so that what it holds later comes from the
    // script.
    SnapBench reread;
    Dial& e = *reread.dial;
    e.removeEntry(1);
    e.removeEntry(0);
    e.setProperty("s_offset", 5, "OSC1:A1");
    EXPECT_EQ(e.snapParamCount, 0) << "an offset alone leaves the count";
    e.setProperty("s_parameter", 64, "OSC1:A0");
    e.setProperty("s_parameter", -1, "OSC1:A0");
    EXPECT_TRUE(log.contains("s_parameter id 64 outside 0..63 ignored"));
    char buffer[4096] = {};
    // One byte less than the buffer keeps the final zero untouched, so the text stays terminated.
    // The file must be closed before the buffer is read, as that flushes the stream.
    FILE* file = fmemopen(buffer, sizeof buffer - 1, "w");
    d.outputControl(file);
    std::fclose(file);
    const std::string script(buffer);
    EXPECT_NE(script.find("name='s_parameter' id='1' value='OSC1:B0'"), std::string::npos) << script;
    EXPECT_NE(script.find("name='s_offset' id='1' value='OSC1:B1'"), std::string::npos) << script;
    size_t at = 0;
    // Feeds the written lines back as properties: the text between a key and the next quote is the
    // field, so value='OSC1:B1' yields OSC1:B1. Lines whose name does not begin with s_ are
    // skipped.
    while ((at = script.find("PROPERTY", at)) != std::string::npos) {
        const size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end == std::string::npos ? std::string::npos : end - at);
        auto field = [&](const char* key) {
            const size_t from = line.find(key) + std::strlen(key);
            return line.substr(from, line.find('\'', from) - from);
        };
        if (line.find("name='s_") != std::string::npos)
            e.setProperty(field("name='").c_str(), std::stoi(field("id='")), field("value='").c_str());
        // Steps over the 8 letters of PROPERTY; without this the search would find the same line
        // forever.
        at += 8;
    }
    EXPECT_EQ(e.snapParamCount, d.snapParamCount);
    for (int i = 0; i < d.snapParamCount; ++i) {
        EXPECT_EQ(e.snapParams[i], d.snapParams[i]) << i;
        EXPECT_EQ(e.offsetParams[i], d.offsetParams[i]) << i;
    }
    // The same parameter may be added repeatedly. The loop fills slots 2 to 63, and one more
    // triggers the message.
    for (int i = d.snapParamCount; i < Dial::kMaxEntries; ++i) d.addEntry(bench.a(0));
    d.addEntry(bench.a(0));
    EXPECT_TRUE(log.contains("ALERT! Trying to assign more than 64 snapshot parameters"));
}

TEST(SnapshotDial, TimerPollsTheMeterAndAppliesThePendingStep) {
    SnapBench bench;
    Dial& d = *bench.dial;
    ViewInterfaceFixture::PortControl knob(bench.host.get(), "knob");
    bench.host->registerControl(&knob, nullptr);
    ASSERT_TRUE(knob.connectParameterPort(0, bench.parameter(bench.b(0))));
    bench.engine.values[size_t(bench.meterId)] = 0.005f;
    d.timer();
    EXPECT_FLOAT_EQ(d.meterValue, 0) << "below the threshold";
    bench.engine.values[size_t(bench.meterId)] = 2.5f;
    // The engine's step is held as pending and leaves the bindings alone until the next tick,
    // which moves the knob from B0 to B4, id 12. Afterwards pendingEditStep is -1 again, meaning
    // that nothing waits.
    bench.engineValue(bench.editId, 4);
    EXPECT_EQ(d.currentStep, 0) << "the edit step waits for the timer";
    d.timer();
    EXPECT_FLOAT_EQ(d.meterValue, 2.5f);
    EXPECT_EQ(d.currentStep, 4);
    EXPECT_EQ(knob.getParamInfo(0)->ParamID, bench.b(4));
    EXPECT_EQ(d.pendingEditStep, -1);
}

}  // namespace

}  // namespace SnapshotDialTests
