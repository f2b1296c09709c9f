// The step editor's control: binding, geometry, timer polling, the value hint and the grid, over a headless editor
// and an engine double.
#include <gtest/gtest.h>

#include <cstring>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/StepEditor/StepFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace StepFixtures {

namespace StepEditorTests {

TEST(StepEditor, TypeRecordMakesTheControlWithItsInitialState) {
    StepEditor editor;
    QV_ControlTypeInfo* info = QV_ControlTypeRecords::find("GenericStep");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->create, nullptr);
    // The draw mode for modifier drags is static. Setting it to another mode first lets the check
    // below show that creating a control puts it back to kErase.
    QV_View_GenericStep::modifierDrawMode = QV_View_GenericStep::kWarp;
    // The generator is reset here and again before the comparison, so the loop replays the numbers
    // the constructor drew. This holds only while the constructor draws one number per step, in
    // step order, with no other draw before them.
    QV_FastRandom::reset();
    std::unique_ptr<QV_ViewControl> made(info->create(&editor.host, {0, 0, 132, 68}));
    auto* step = dynamic_cast<QV_View_GenericStep*>(made.get());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(QV_View_GenericStep::modifierDrawMode, QV_View_GenericStep::kErase);
    EXPECT_EQ(step->getNumPorts(), 9);
    EXPECT_EQ(step->getNumColours(), 12);
    EXPECT_STREQ(step->getColourName(11), "BaseLine");
    QV_FastRandom::reset();
    for (int i = 0; i < QV_View_GenericStep::kMaxSteps; ++i) {
        // A unit number u becomes 2u - 1, so 0.25 gives -0.5 and the initial steps spread over the
        // full range of -1 to 1.
        const float expected = 2.0f * QV_FastRandom::nextUnit() - 1.0f;
        ASSERT_EQ(step->stepValues[i], expected) << i;
    }
    QV_View_Property attributes[16];
    // The count is asserted before attributes[7] is read, because entries past the returned count
    // are not filled in.
    ASSERT_EQ(step->getAttributeNames(attributes), 8);
    EXPECT_STREQ(attributes[7].name, "base line width");
    EXPECT_FLOAT_EQ(attributes[7].defaultValue, step->baseLineWidth);
}

TEST(StepEditor, StepGeometryFromFaderWidthAndStepCount) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(120, 100);
    // The last step needs room only for its bar, so the step width is area / (steps - 1 + fader /
    // 100). Eight steps at 50 percent give 120 / 7.5 = 16 with a bar of 8. With 128 steps at 95
    // percent the bar would be about 0.89 wide, so the line width takes over as its minimum: 1,
    // then 2.5.
    const struct {
        int steps;
        float fader;
        float lineWidth;
        float width;
        float bar;
    } cases[] = {{8, 100, 1, 15, 15}, {8, 50, 1, 16, 8}, {128, 95, 1, 120.0f / 127.95f, 1}, {128, 95, 2.5f, 120.0f / 127.95f, 2.5f}};
    for (const auto& k : cases) {
        c->numSteps = k.steps;
        c->faderWidth = k.fader;
        c->lineWidth = k.lineWidth;
        // The inputs are plain fields, so the width must be recomputed after they change.
        c->computeStepWidth();
        EXPECT_FLOAT_EQ(c->stepWidth, k.width) << k.steps << " " << k.fader;
        EXPECT_FLOAT_EQ(c->barWidth(), k.bar) << k.steps << " " << k.fader;
    }
}

TEST(StepEditor, BindingTakesTheStepCountAndClampsWhatComesIn) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(120, 100, kSteps64);
    // The bound block has 64 bytes, which is 16 floats and therefore 16 steps.
    EXPECT_EQ(c->numSteps, 16);
    EXPECT_FALSE(c->numStepsIsIndex);

    // A count parameter of 18 choices is a table index; values outside the table are held at its ends.
    editor.bind(c, QV_View_GenericStep::kNumStepsPort, kCountIndex);
    EXPECT_TRUE(c->numStepsIsIndex);
    // Index 11 stands for 16 steps. 40 is held at index 17, the last entry, giving 128 steps, and
    // -3 at index 0, giving 2.
    for (auto [value, steps] : {std::pair{11.0f, 16}, {17.0f, 128}, {0.0f, 2}, {40.0f, 128}, {-3.0f, 2}}) {
        c->setParameterValue(QV_View_GenericStep::kNumStepsPort, &value);
        EXPECT_EQ(c->numSteps, steps) << value;
    }
    // The parameter bound to this control runs from 1 to 128, so its value is the step count
    // itself, clamped to that range, and not an index.
    QV_View_GenericStep* counted = editor.control(120, 100);
    editor.bind(counted, QV_View_GenericStep::kNumStepsPort, kCount);
    for (auto [value, steps] : {std::pair{7.0f, 7}, {0.0f, 1}, {500.0f, 128}}) {
        counted->setParameterValue(QV_View_GenericStep::kNumStepsPort, &value);
        EXPECT_EQ(counted->numSteps, steps) << value;
    }

    // Incoming values are copied and clamped; the backup stays.
    float incoming[16];
    // The values run from -2 to 1.75 in quarters, so both ends lie outside the range and are
    // clamped to -1 and 1, while step 7 keeps its -0.25.
    for (int i = 0; i < 16; ++i) incoming[i] = float(i - 8) * 0.25f;
    c->backupValues[0] = 0.125f;
    c->setParameterValue(QV_View_GenericStep::kStepsPort, incoming);
    EXPECT_EQ(c->stepValues[0], -1.0f);
    EXPECT_EQ(c->stepValues[7], -0.25f);
    // The last count sent to this control left it with 2 steps, yet step 15 is taken too: the
    // whole bound block is copied, not just the steps in use.
    EXPECT_EQ(c->stepValues[15], 1.0f);
    EXPECT_EQ(c->backupValues[0], 0.125f);
}

TEST(StepEditor, AStepsBlockLargerThanTheArrayIsCutAndSentWhole) {
    StepEditor editor;
    LogCapture log;
    QV_View_GenericStep* c = editor.control(120, 100, kStepsBig);
    EXPECT_EQ(c->numSteps, 128);
    // The block of 1024 bytes holds 256 floats, twice the 128 steps of the control, so the buffer
    // passed in has the block's full length.
    std::vector<float> big(256, 0.5f);
    c->setParameterValue(QV_View_GenericStep::kStepsPort, big.data());
    c->setParameterValue(QV_View_GenericStep::kStepsPort, big.data());
    EXPECT_EQ(c->stepValues[127], 0.5f);
    // One message is expected for the binding and both updates together, so repeated blocks do not
    // fill the log.
    EXPECT_EQ(log.count("only 512 are steps"), 1u);
    c->stepValues[3] = -0.75f;
    c->sendSteps();
    ASSERT_EQ(editor.engine.sentTexts.size(), 1u);
    float sent[4];
    std::memcpy(sent, editor.engine.texts[kStepsBig].data(), sizeof sent);
    EXPECT_EQ(sent[3], -0.75f);
}

TEST(StepEditor, TimerPollsTheMeterAndTheWaveDisplay) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(120, 100);
    editor.bind(c, QV_View_GenericStep::kMeterPort, kMeter);
    editor.engine.values[kMeter] = 5.7f;
    c->timer();
    // The meter value is cut to a whole step: 5.7 lights step 5.
    EXPECT_EQ(c->meterStep, 5);
    editor.engine.values[kMeter] = 20.0f;  // above the maximum: the minimum's step
    c->timer();
    EXPECT_EQ(c->meterStep, 0);
    EXPECT_EQ(c->waveMode, 1);

    // Wave display: the phase follows moves above 0.002, and redrawing stops 60 idle ticks later.
    editor.bind(c, QV_View_GenericStep::kWaveModePort, kWaveMode);
    editor.bind(c, QV_View_GenericStep::kWaveValPort, kWaveVal);
    // Mode 0 turns on the wave display. From then on the meter parameter is read as the wave's
    // phase, which is why 0.5 is expected in wavePhase and not as a step.
    editor.engine.values[kWaveMode] = 0.0f;
    editor.engine.values[kMeter] = 0.5f;
    editor.engine.values[kWaveVal] = -0.3f;
    c->timer();
    EXPECT_EQ(c->waveMode, 0);
    EXPECT_EQ(c->wavePhase, 0.5f);
    EXPECT_EQ(c->waveValue, -0.3f);
    // A move of 0.001 is below the threshold, so the stored phase stays at 0.5.
    editor.engine.values[kMeter] = 0.501f;
    c->timer();
    EXPECT_EQ(c->wavePhase, 0.5f);
    // 70 ticks without a change outlast the 60 idle ticks, so the one tick that follows must add
    // no redraw.
    for (int t = 0; t < 70; ++t) c->timer();
    const size_t redraws = editor.host.invalidated.size();
    c->timer();
    EXPECT_EQ(editor.host.invalidated.size(), redraws);
    // The mouse does not edit the wave display.
    EXPECT_FALSE(c->mouseDown({50, 50}, 0));
}

TEST(StepEditor, ValueHintShowsTheStepInPercent) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(120, 100);
    c->stepValues[2] = -0.45f;
    c->showStepValue(2);
    const QV_InfoDisplayRecord* hint = editor.host.getInfoDisplayRecord(0);
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint->label, "Step Value");
    // The hint counts steps from 1 and shows the value times 100 with two decimals, so index 2 at
    // -0.45 reads #3=-45.00.
    EXPECT_STREQ(hint->valueText, "#3=-45.00");
    EXPECT_TRUE(hint->active);
}

TEST(StepEditor, FourGridLinesGiveNineLevelsWithTheBaseLineInTheMiddle) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(120, 100);
    c->setColour(editor.colour("grid", 0xFFFFFFFF), 10);
    c->setColour(editor.colour("base", 0xFF0000FF), 11);
    // Fewer than one line per half counts as one.
    for (auto [lines, levels] : {std::pair{4, 9}, {0, 3}}) {
        // Four lines per half give 4 + 4 + 1 = 9 levels with the base line. Zero counts as one
        // line, giving 1 + 1 + 1 = 3.
        c->gridLines = lines;
        SoftwareContext context;
        StepEditor::paint(*c, context);
        int runs = 0, baseRows = 0;
        bool inRun = false;
        for (int y = 0; y < context.getHeight(); ++y) {
            const uint32_t p = context.pixel(8, y);
            const bool painted = (p >> 24) != 0;
            // Adjacent painted rows count as one run, so a line more than one pixel thick is still
            // a single level.
            if (painted && !inRun) ++runs;
            inRun = painted;
            // The low byte of a pixel is red and the next one green. The white grid has both, so
            // red without green identifies the base line.
            if (painted && (p & 0xFF) != 0 && (p & 0xFF00) == 0) ++baseRows;
        }
        EXPECT_EQ(runs, levels) << lines;
        EXPECT_GT(baseRows, 0) << lines;
    }
}

}  // namespace StepEditorTests

}  // namespace StepFixtures
