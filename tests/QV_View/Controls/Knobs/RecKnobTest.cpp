/*
 * Drives the step-recording knob with mouse calls and timer ticks and reads what it sent from the
 * engine's list. A press with the command key makes a drag write to a step parameter, found from
 * the sequence position in the engine's values, the record parameter and an offset; a plain press
 * turns the knob's own parameter. The recording tests set the position before the press, let one
 * tick pass and clear the sent list, so that the drag alone is counted. The step size per range,
 * the script line and the offset entries of the edit menu are checked as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Knobs/QV_View_Rec_Knob.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "tests/QV_View/Controls/Knobs/KnobFixture.h"
#include "tests/support/LogCapture.h"

namespace RecKnobTests {

namespace {

// Parameters 0..39 fill the table up to RecParam at 40; the step parameters follow it.
struct RecBench : KnobFixture::HostBench {
    // The order of the addParameter calls fixes the indexes the tests count with: Step0 to Step15
    // take 40 to 55, Value 56 and Pos 57, which is the last one.
    RecBench() {
        for (int i = 0; i < 40; ++i) addParameter(("F" + std::to_string(i)).c_str(), 1, 0, 1, 0);
        recParam = addParameter("Step0", 1, 0, 100, 0);
        for (int i = 1; i < 16; ++i) addParameter(("Step" + std::to_string(i)).c_str(), 1, 0, 100, 0);
        value = addParameter("Value", 1, 0, 100, 0);
        sequence = addParameter("Pos", 3, 0, 7, 0);
        open();
        knob = std::make_unique<QV_View_Rec_Knob>(host.get(), QV_Rect{0, 0, 28, 28});
        knob->setVisible(true, QV_ViewControl::kAllLayers, false);
        // Port 0 is the knob's own parameter, port 2 the first recording target and port 3 the
        // sequence position that chooses the step.
        knob->connectParameterPort(0, parameter(value));
        knob->connectParameterPort(2, parameter(recParam));
        knob->connectParameterPort(3, parameter(sequence));
    }
    int recParam = 0, value = 0, sequence = 0;
    std::unique_ptr<QV_View_Rec_Knob> knob;
};

// The target is 40 + offset * next step, where the next step wraps after 7. Position 3 with offset
// 2 gives 40 + 2 * 4 = 48, position 7 goes back to step 0 and so to 40, and position 0 with offset
// 1 gives 41.
TEST(RecKnob, RecordsIntoTheStepAfterTheSequencesCurrentOne) {
    struct Case {
        float position;
        int offset;
        int expectedParameter;
    } cases[] = {{3, 2, 40 + 4 * 2}, {7, 2, 40}, {0, 1, 41}};
    for (const Case& c : cases) {
        RecBench bench;
        KnobFixture::setStyle(*bench.knob, "recParamOffset", float(c.offset));
        bench.engine.values[size_t(bench.sequence)] = c.position;
        ASSERT_TRUE(bench.knob->mouseDown({14, 100}, QV_Keys::kCommand));
        bench.knob->timer();
        bench.engine.sent.clear();
        bench.knob->mouseDrag({14, 80}, 0);
        ASSERT_EQ(bench.engine.sent.size(), 1u) << c.position;
        EXPECT_EQ(bench.engine.sent[0].index, c.expectedParameter) << c.position;
        // The drag from y 100 to 80 yields 10, half a unit per pixel, the same rate as in the
        // plain drag below.
        EXPECT_EQ(bench.engine.sent[0].value, 10.0f) << "recording starts from 0: 20 pixels at step 1";
        bench.knob->timer();
        EXPECT_EQ(bench.engine.sent.size(), 1u) << "unchanged step and value send nothing";
        bench.knob->mouseUp({14, 80}, 0);
        // The position moves to a different step in each case, so a knob that still recorded would
        // have a new target and would send on this tick.
        bench.engine.values[size_t(bench.sequence)] = c.position == 0 ? 1 : 0;
        bench.engine.sent.clear();
        bench.knob->timer();
        EXPECT_TRUE(bench.engine.sent.empty()) << "released: a tick at another step records nothing";
    }
}

TEST(RecKnob, TargetsOutsideTheTableAreSkipped) {
    RecBench bench;
    // Position 5 leads to step 6, and 40 + 16 * 6 = 136 is far beyond the last index, 57. The drag
    // must log this and send nothing.
    KnobFixture::setStyle(*bench.knob, "recParamOffset", 16);
    bench.engine.values[size_t(bench.sequence)] = 5;
    bench.knob->mouseDown({14, 100}, QV_Keys::kCommand);
    bench.knob->timer();
    LogCapture log;
    bench.engine.sent.clear();
    bench.knob->mouseDrag({14, 90}, 0);
    EXPECT_TRUE(bench.engine.sent.empty());
    EXPECT_TRUE(log.contains("lies outside the parameter table"));
}

// The second argument's lowest bit selects the fine steps. These do not shrink in proportion:
// halving the range from 10 to 5 cuts the step from 0.2 to 0.04.
TEST(RecKnob, StepFollowsTheRangeAndTheFlagBit) {
    EXPECT_FLOAT_EQ(QV_View_Rec_Knob::stepForRange(1000, 0), 4);
    EXPECT_FLOAT_EQ(QV_View_Rec_Knob::stepForRange(150, 0), 2);
    EXPECT_FLOAT_EQ(QV_View_Rec_Knob::stepForRange(10, 0), 1);
    EXPECT_FLOAT_EQ(QV_View_Rec_Knob::stepForRange(10, 1), 0.2f);
    EXPECT_FLOAT_EQ(QV_View_Rec_Knob::stepForRange(5, 1), 0.04f);
}

TEST(RecKnob, PlainDragTurnsItsOwnParameterAndOffsetIsAScriptLine) {
    RecBench bench;
    bench.engineValue(bench.value, 50);
    ASSERT_TRUE(bench.knob->mouseDown({14, 100}, 0));
    bench.knob->mouseDrag({14, 90}, 0);
    EXPECT_FLOAT_EQ(bench.sentValue(bench.value), 55);

    bench.knob->setProperty("recParamOffset", 0, "3");
    EXPECT_EQ(bench.knob->recParamOffset, 3);
    std::FILE* file = std::tmpfile();
    bench.knob->outputProperties(file);
    // A stream that was written must be repositioned before it is read, and the characters are
    // kept as int so that EOF differs from each valid one.
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += char(ch);
    std::fclose(file);
    EXPECT_NE(text.find("\nPROPERTY control='" + std::string(bench.knob->getName()) +
                        "' name='recParamOffset' id='0' value='3'"),
              std::string::npos);
}

// The offsets' entries as the editor's menu table holds them once the knob has added them and returned: the table
// keeps texts by pointer, so each must still read as its own offset.
TEST(RecKnob, EachOffsetEntryOfTheEditMenuKeepsItsOwnText) {
    RecBench bench;
    QV_MenuTable table;
    // The real table replaces the bench's menu recorder for this test. It is a local that dies
    // before the bench, so the builder is set back at the end.
    bench.host->menuBuilder = &table;
    table.begin(QV_ViewControl::kEditMenuKind);
    ASSERT_TRUE(bench.knob->performEditMenu({14, 14}, false));
    std::vector<std::string> offsets, expected;
    // Records are numbered from 1, so the loop includes getCount() itself.
    for (int32_t i = 1; i <= table.getCount(); ++i)
        if (const QV_MenuItemRecord* record = table.getRecord(i);
            record && record->text && std::strncmp(record->text, "Param +", 7) == 0)
            offsets.emplace_back(record->text);
    for (int i = 1; i <= 16; ++i) expected.push_back("Param +" + std::to_string(i));
    // Comparing whole lists also catches a missing, doubled or misplaced entry, not just a wrong
    // text.
    EXPECT_EQ(offsets, expected);
    table.end();
    bench.host->menuBuilder = &bench.menus;
}

}  // namespace

}  // namespace RecKnobTests
