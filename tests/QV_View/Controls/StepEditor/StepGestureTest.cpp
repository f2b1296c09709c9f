// The step editor's mouse and key editing: snapping, freehand strokes, line gestures, selections, dot dragging,
// Command-drag transformations, the wheel and the keys.
#include <gtest/gtest.h>

#include <cmath>

#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/StepEditor/StepFixtures.h"

namespace StepFixtures {

namespace StepGestureTests {

namespace {

// The middle of step i at value v, for a control made by StepEditor::control (area at 5, 5).
vecT<float> at(const QV_View_GenericStep& c, int i, float v) {
    // The value 1 lies on the upper edge of the area and -1 on the lower. With a height of 100,
    // 0.5 gives y = 5 + 50 - 25 = 30. The x uses the control's current step width, so that must be
    // up to date.
    return {5.0f + (float(i) + 0.5f) * c.stepWidth, 5.0f + c.area.h / 2.0f - v * c.area.h / 2.0f};
}

// A control of n steps, all at zero, with snapping off and the freehand draw mode.
QV_View_GenericStep* flat(StepEditor& editor, int n, float height = 100, int stepMode = 0) {
    QV_View_GenericStep* c = editor.control(120, height);
    std::fill(std::begin(c->stepValues), std::end(c->stepValues), 0.0f);
    c->numSteps = n;
    c->gridSnap = 0;
    c->stepMode = stepMode;
    // The count was changed directly, and at() places the pointer by the step width, so it is
    // recomputed here.
    c->computeStepWidth();
    // The draw mode is static and shared by all step controls, so it is set here and not left to
    // whatever an earlier test chose.
    QV_View_GenericStep::drawMode = QV_View_GenericStep::kFreehand;
    return c;
}

// Sends a single drag between press and release, so any steps between the two points are skipped
// by the pointer and have to be filled in by the control.
void stroke(QV_View_GenericStep& c, vecT<float> from, vecT<float> to, uint32_t modifiers = 0) {
    c.mouseDown(from, modifiers);
    c.mouseDrag(to, modifiers);
    c.mouseUp(to, modifiers);
}

}  // namespace

TEST(StepGestures, SoftSnapPullsOnlyWithinTheSenseRadiusAndHardSnapAlways) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control(120, 100);
    // Levels are 0.25 apart. Soft snap takes 0.34, which is 0.09 from a level, but leaves 0.36,
    // which is 0.11 away. Hard snap goes to the nearest level: 0.375 lies exactly between two and
    // goes down to 0.25, 0.38 goes up to 0.5, and 1.7 is held at 1.
    const struct {
        int snap;
        float in, out;
    } cases[] = {{1, 0.26f, 0.25f}, {1, 0.34f, 0.25f}, {1, 0.36f, 0.36f}, {1, -0.93f, -1.0f}, {2, 0.36f, 0.25f},
                 {2, 0.375f, 0.25f}, {2, 0.38f, 0.5f}, {2, 1.7f, 1.0f}, {0, 0.26f, 0.26f}};
    for (const auto& k : cases) {
        c->gridSnap = k.snap;
        EXPECT_FLOAT_EQ(c->snapValue(k.in), k.out) << k.snap << " " << k.in;
    }
    c->gridLines = 0;  // treated as one line per half
    c->gridSnap = 2;
    // One line per half leaves the levels -1, 0 and 1, and 0.4 is closest to 0.
    EXPECT_FLOAT_EQ(c->snapValue(0.4f), 0.0f);
}

TEST(StepGestures, FastFreehandStrokeFillsSkippedStepsOnALine) {
    StepEditor editor;
    QV_View_GenericStep* c = flat(editor, 8);
    // The stroke falls by 1.6 over four steps, so each step passed on the way is 0.4 lower than
    // the one before it.
    stroke(*c, at(*c, 0, 0.8f), at(*c, 4, -0.8f));
    const float expected[] = {0.8f, 0.4f, 0.0f, -0.4f, -0.8f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(c->stepValues[i], expected[i], 1e-5) << i;
    EXPECT_EQ(c->stepValues[5], 0.0f);
    EXPECT_NEAR(editor.engine.engineSteps()[2], 0.0f, 1e-6);
    EXPECT_NEAR(editor.engine.engineSteps()[3], -0.4f, 1e-5);

    // Hard snap: every written value is a level.
    c->gridSnap = 2;
    // This stroke runs from right to left, so filling must work in both directions.
    stroke(*c, at(*c, 7, 0.9f), at(*c, 0, -0.7f));
    for (int i = 0; i < 8; ++i) {
        // Scales the levels from -1..1 to 0..8, where a value that lies on a level becomes a whole
        // number.
        const float level = (c->stepValues[i] + 1.0f) * 4.0f;
        EXPECT_FLOAT_EQ(level, std::round(level)) << i << " " << c->stepValues[i];
    }
    // The ends snap as well: 0.9 goes to 1 and -0.7 to -0.75.
    EXPECT_EQ(c->stepValues[7], 1.0f);
    EXPECT_EQ(c->stepValues[0], -0.75f);
}

TEST(StepGestures, LineAndHalfsineFromThePressStep) {
    // Over four steps from 0.5 to -0.5, the line drops 0.25 a step and the half sine follows 0.5 *
    // cos(i * pi / 4), giving 0.35355 at i = 1. The level mode writes the pointer's last height to
    // the steps after the press.
    const struct {
        int mode;
        float values[5];
    } cases[] = {{QV_View_GenericStep::kLine, {0.5f, 0.25f, 0.0f, -0.25f, -0.5f}},
                 {QV_View_GenericStep::kHalfsine, {0.5f, 0.35355f, 0.0f, -0.35355f, -0.5f}},
                 {QV_View_GenericStep::kLevel, {0.5f, -0.5f, -0.5f, -0.5f, -0.5f}}};
    for (const auto& k : cases) {
        StepEditor editor;
        QV_View_GenericStep* c = flat(editor, 8);
        QV_View_GenericStep::drawMode = k.mode;
        c->mouseDown(at(*c, 2, 0.5f), 0);
        c->mouseDrag(at(*c, 7, 0.9f), 0);  // redrawn from the press state at every move
        c->mouseDrag(at(*c, 6, -0.5f), 0);
        c->mouseUp(at(*c, 6, -0.5f), 0);
        // The first move reached step 7 and the second went back to step 6, so step 7 must have
        // its press value again.
        EXPECT_EQ(c->stepValues[7], 0.0f) << k.mode;
        // In level mode the press step is not compared, so that loop starts at 1.
        if (k.mode != QV_View_GenericStep::kLevel)
            for (int i = 0; i < 5; ++i) EXPECT_NEAR(c->stepValues[2 + i], k.values[i], 1e-4) << k.mode << " " << i;
        else
            for (int i = 1; i < 5; ++i) EXPECT_NEAR(c->stepValues[2 + i], k.values[i], 1e-4) << i;
    }
    // The mode is static and would otherwise carry over into later tests.
    QV_View_GenericStep::drawMode = QV_View_GenericStep::kFreehand;
}

TEST(StepGestures, ASelectionLimitsStrokesAndAClickOutsideEndsIt) {
    StepEditor editor;
    QV_View_GenericStep* c = flat(editor, 8);
    c->selected[1] = c->selected[3] = 1;
    c->selectionActive = true;
    c->mouseDown(at(*c, 1, 0.5f), 0);
    // Step 2 is not selected and must stay at 0. The next move jumps to step 4, and selected step
    // 3 is written as one of the steps skipped between them.
    c->mouseDrag(at(*c, 2, 0.5f), 0);
    c->mouseDrag(at(*c, 4, 0.5f), 0);
    c->mouseUp(at(*c, 4, 0.5f), 0);
    EXPECT_EQ(firstSteps(*c, 6), (std::vector<float>{0, 0.5f, 0, 0.5f, 0, 0}));
    EXPECT_TRUE(c->selectionActive);

    // A click on an unselected step: nothing written, the selection ends at the release; the flags stay.
    stroke(*c, at(*c, 5, -0.5f), at(*c, 5, -0.5f));
    EXPECT_EQ(firstSteps(*c, 6), (std::vector<float>{0, 0.5f, 0, 0.5f, 0, 0}));
    EXPECT_FALSE(c->selectionActive);
    EXPECT_EQ(c->selected[3], 1);

    // Shift-drag paints a new selection.
    stroke(*c, at(*c, 2, 0.5f), at(*c, 4, 0.5f), QV_Keys::kShift);
    EXPECT_TRUE(c->selectionActive);
    // The new selection replaces the old one: step 1 was selected before and is cleared, and steps
    // 2 to 4 are set.
    EXPECT_EQ(std::vector<int>(c->selected, c->selected + 6), (std::vector<int>{0, 0, 1, 1, 1, 0}));
}

TEST(StepGestures, DraggingADotMovesItByTheAreaSensitivity) {
    // The pointer moves up 50 pixels in an area 150 high. That changes the value by 0.01 a pixel,
    // not by the 1/75 a pixel at which values are drawn, and Shift makes the change a hundred
    // times smaller.
    const struct {
        uint32_t modifiers;
        float change;
    } cases[] = {{0, 0.5f}, {QV_Keys::kShift, 0.005f}};
    for (const auto& k : cases) {
        StepEditor editor;
        QV_View_GenericStep* c = flat(editor, 8, 150, 2);
        // Dragging the dot of step 3 moves the whole selection by the same amount, so step 5 keeps
        // its distance of 0.25, while step 4 between them is not selected and stays at 0.
        c->selected[3] = c->selected[5] = 1;
        c->selectionActive = true;
        c->stepValues[5] = 0.25f;
        const vecT<float> dot = at(*c, 3, 0.0f);
        c->mouseDown(dot, k.modifiers);
        EXPECT_EQ(c->stepValues[3], 0.0f) << "a press on a dot grabs it and leaves its value";
        c->mouseDrag({dot.x, dot.y - 50.0f}, k.modifiers);
        c->mouseUp({dot.x, dot.y - 50.0f}, k.modifiers);
        EXPECT_NEAR(c->stepValues[3], k.change, 1e-5) << k.modifiers;
        EXPECT_NEAR(c->stepValues[5], 0.25f + k.change, 1e-5) << k.modifiers;
        EXPECT_EQ(c->stepValues[4], 0.0f);
    }
}

TEST(StepGestures, CommandDragShiftRotatesAndWrapsAndWarpInPlaceKeepsThePattern) {
    StepEditor editor;
    QV_View_GenericStep* c = flat(editor, 8);
    const std::vector<float> pattern{-0.8f, -0.6f, -0.4f, -0.2f, 0.2f, 0.4f, 0.6f, 0.8f};
    std::copy(pattern.begin(), pattern.end(), c->stepValues);
    QV_View_GenericStep::modifierDrawMode = QV_View_GenericStep::kShift;
    // A drag of three steps to the right moves each value three places, and the last three, 0.4,
    // 0.6 and 0.8, wrap round to the front.
    stroke(*c, at(*c, 0, 0.0f), at(*c, 3, 0.0f), QV_Keys::kCommand);
    EXPECT_EQ(firstSteps(*c, 8), (std::vector<float>{0.4f, 0.6f, 0.8f, -0.8f, -0.6f, -0.4f, -0.2f, 0.2f}));

    std::copy(pattern.begin(), pattern.end(), c->stepValues);
    // A vertical drag within one step adds 0.5 to the values instead of rotating them. 0.8 becomes
    // 1.3, which wraps by the range of 2 to -0.7, and -0.8 becomes -0.3.
    stroke(*c, at(*c, 2, 0.0f), at(*c, 2, 0.5f), QV_Keys::kCommand);
    EXPECT_NEAR(c->stepValues[7], 1.3f - 2.0f, 1e-5);
    EXPECT_NEAR(c->stepValues[0], -0.3f, 1e-5);

    LogCapture log;
    std::copy(pattern.begin(), pattern.end(), c->stepValues);
    QV_View_GenericStep::modifierDrawMode = QV_View_GenericStep::kWarp;
    // Press and release at the same point give a warp phase of 1, which must reproduce the pattern
    // and not resample it into something else.
    stroke(*c, at(*c, 3, 0.1f), at(*c, 3, 0.1f), QV_Keys::kCommand);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(c->stepValues[i], pattern[size_t(i)], 1e-5) << i;
    EXPECT_TRUE(log.contains("warpPhase 1.00 - 8 sampels"));

    // Besides choosing the next gesture, this leaves the static mode at the value that creating a
    // control gives it.
    QV_View_GenericStep::modifierDrawMode = QV_View_GenericStep::kErase;
    std::copy(pattern.begin(), pattern.end(), c->stepValues);
    stroke(*c, at(*c, 2, 0.0f), at(*c, 4, 0.0f), QV_Keys::kCommand);
    // The steps the drag crosses, 2 to 4, become 0, and their neighbours on both sides keep their
    // values.
    EXPECT_EQ(firstSteps(*c, 6), (std::vector<float>{-0.8f, -0.6f, 0, 0, 0, 0.4f}));
}

TEST(StepGestures, WheelMovesTheSelectedStepsOrTheOneUnderThePointer) {
    StepEditor editor;
    QV_View_GenericStep* c = flat(editor, 8);
    c->selected[1] = c->selected[4] = 1;
    c->selectionActive = true;
    // The pointer is on a selected step, so both selected steps move. With Shift one wheel unit is
    // 0.0001, a hundredth of the plain 0.01.
    c->mouseWheel(at(*c, 4, 0.0f), 0, 1.0f, QV_Keys::kShift, 0);
    EXPECT_NEAR(c->stepValues[1], 0.0001f, 1e-7);
    EXPECT_NEAR(c->stepValues[4], 0.0001f, 1e-7);
    EXPECT_EQ(c->stepValues[2], 0.0f);
    // Step 2 is outside the active selection, so it moves alone: two units down give -0.02.
    c->mouseWheel(at(*c, 2, 0.0f), 0, -2.0f, 0, 0);
    EXPECT_NEAR(c->stepValues[2], -0.02f, 1e-6);
    c->gridSnap = 2;
    // With hard snap one unit moves by a whole level and keeps the offset: -0.02 + 0.25 = 0.23,
    // not 0.25.
    c->mouseWheel(at(*c, 2, 0.0f), 0, 1.0f, 0, 0);
    EXPECT_NEAR(c->stepValues[2], 0.23f, 1e-6);
    // Beyond the last step nothing changes.
    c->numSteps = 4;
    c->stepValues[6] = 0.5f;
    c->mouseWheel({200, 50}, 0, 1.0f, 0, 0);
    EXPECT_EQ(c->stepValues[6], 0.5f);
}

TEST(StepGestures, KeysSelectRotateInvertResetAndRandomize) {
    StepEditor editor;
    QV_View_GenericStep* c = flat(editor, 8);
    // A digit with Command selects every step whose index is a multiple of it, so 3 picks steps 0,
    // 3 and 6.
    EXPECT_TRUE(c->handleKeyEvent('3', QV_Keys::kCommand));
    EXPECT_EQ(std::vector<int>(c->selected, c->selected + 8), (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0}));
    EXPECT_TRUE(c->selectionActive);
    // Key 28 rotates the selection one step to the left, so the flag of step 0 wraps round to step
    // 7.
    c->handleKeyEvent(28, QV_Keys::kCommand);
    EXPECT_EQ(std::vector<int>(c->selected, c->selected + 8), (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 1}));
    // Key 29 rotates back to steps 0, 3 and 6, and the inversion that follows then selects exactly
    // the other five.
    c->handleKeyEvent(29, QV_Keys::kCommand);
    c->handleKeyEvent('i', QV_Keys::kCommand);
    EXPECT_EQ(std::vector<int>(c->selected, c->selected + 8), (std::vector<int>{0, 1, 1, 0, 1, 1, 0, 1}));
    c->handleKeyEvent(27, 0);
    EXPECT_FALSE(c->selectionActive);

    setSteps(*c, {0.5f, -0.25f, 1, 0, 0, 0, 0, 0});
    // The same key without Command acts on the values and flips their signs, where with Command it
    // inverted the selection.
    c->handleKeyEvent('i', 0);
    EXPECT_EQ(firstSteps(*c, 3), (std::vector<float>{-0.5f, 0.25f, -1}));
    c->handleKeyEvent(8, 0);
    EXPECT_EQ(firstSteps(*c, 3), (std::vector<float>{0, 0, 0}));

    QV_FastRandom::reset();
    c->handleKeyEvent('?', 0);
    QV_FastRandom::reset();
    // All kMaxSteps values are drawn, though only 8 steps are in use. They are u - 0.5, half the
    // spread of the values a new control starts with.
    for (int i = 0; i < QV_View_GenericStep::kMaxSteps; ++i)
        ASSERT_EQ(c->stepValues[i], QV_FastRandom::nextUnit() - 0.5f) << i;
}

TEST(StepGestures, OptionDragHoverBeforeTheFirstDrawAndAnUnknownStyleChangeNothing) {
    StepEditor editor;
    QV_View_GenericStep* c = flat(editor, 8);
    stroke(*c, at(*c, 2, 0.5f), at(*c, 5, -0.5f), 4);
    EXPECT_EQ(firstSteps(*c, 8), std::vector<float>(8, 0.0f));

    // Before its first draw a control has no geometry: a hover asks for no redraw and marks no step, so a single
    // pasted value lands nowhere.
    QV_View_GenericStep fresh(&editor.host, {0, 0, 130, 110});
    const size_t redraws = editor.host.invalidated.size();
    fresh.mouseHover({50, 50}, 0);
    EXPECT_EQ(editor.host.invalidated.size(), redraws);
    // A new control starts with random steps, so they are saved here to show that the paste leaves
    // them alone.
    const std::vector<float> freshSteps = firstSteps(fresh, QV_View_GenericStep::kMaxSteps);
    editor.putText("-40,\n");
    fresh.readClipboard();
    fresh.pasteValues();
    EXPECT_EQ(firstSteps(fresh, QV_View_GenericStep::kMaxSteps), freshSteps);

    // Over a drawn control the hover marks the step under the pointer, where the pasted value lands, and a ring
    // shows on its dot only while the pointer is near that dot.
    auto image = [&c] {
        SoftwareContext context;
        StepEditor::paint(*c, context);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < context.getHeight(); ++y)
            for (int x = 0; x < context.getWidth(); ++x) pixels.push_back(context.pixel(x, y));
        return pixels;
    };
    // Both hovers are over step 6, whose value is 0, and differ only in height. The images can
    // therefore differ only through the ring on the dot.
    c->mouseHover(at(*c, 6, 0.9f), 0);
    const std::vector<uint32_t> awayFromDot = image();
    c->mouseHover(at(*c, 6, 0.0f), 0);
    EXPECT_NE(image(), awayFromDot) << "the ring on step 6's dot";
    // The clipboard still holds the text put there for the undrawn control: -40 percent, pasted as
    // -0.4.
    c->readClipboard();
    c->pasteValues();
    EXPECT_FLOAT_EQ(c->stepValues[6], -0.4f);

    LogCapture log;
    // No drawing style has this number, so painting must report it in the log and still return.
    c->stepMode = 7;
    SoftwareContext context;
    StepEditor::paint(*c, context);
    EXPECT_TRUE(log.contains("unknown step mode in generic Step view"));
}

}  // namespace StepGestureTests

}  // namespace StepFixtures
