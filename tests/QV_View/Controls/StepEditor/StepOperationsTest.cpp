// The step editor's value operations, settings entries, context menu and clipboard, over a headless editor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "ObjectLibrary/Splines/UnoSpline_CurveText.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/StepEditor/StepFixtures.h"

namespace StepFixtures {

namespace StepOperationsTests {

namespace {

// Every entry name of the menu and its submenus, depth first, submenus as "name/".
void collectNames(const QV_Menu::Menu& menu, std::vector<std::string>& out) {
    // Recursion lists a submenu's own name before the names inside it, and the trailing slash
    // keeps a submenu apart from an entry of the same name. Items with an empty name leave nothing
    // in the list.
    for (const auto& item : menu.getItems()) {
        if (auto* sub = dynamic_cast<const QV_Menu::Menu*>(item.get())) {
            out.push_back(sub->getName() + "/");
            collectNames(*sub, out);
        } else if (!item->getName().empty()) {
            out.push_back(item->getName());
        }
    }
}

// Builds a fresh menu on every call, so the names reflect the control's state at that moment. A
// test that compares two states has to call this once before and once after the change.
std::vector<std::string> menuNames(QV_View_GenericStep& c) {
    QV_Menu::Menu menu(nullptr, 0);
    c.buildContextMenu(menu);
    std::vector<std::string> names;
    collectNames(menu, names);
    return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Compares only as many steps as expected holds. The list may be longer than numSteps, which is
// how a test looks at the values stored past the count, but it must not be longer than the
// stepValues array.
void expectSteps(const QV_View_GenericStep& c, const std::vector<float>& expected, const char* what) {
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(c.stepValues[i], expected[i], 1e-5) << what << " step " << i;
}

}  // namespace

TEST(StepOperations, ShapesNormalizeQuantiseAndTheirRepetition) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    // Worked values: Normalize maps the smallest value to -1 and the largest to 1, so 0.3 between
    // 0.2 and 0.4 becomes 0; Make Unipolar maps the same range to 0..1 and gives 0.5. A flat row
    // has no range to stretch and stays as it is. Quantise 4 computes trunc((v + 1) * 4 + 0.5) / 4
    // - 1, so 0.125 gives trunc(5.0) and goes up to 0.25.
    const struct {
        const char* what;
        std::vector<float> before;
        int code;
        // May run past the count given by before: Ramp has five steps from -1 to 1, 0.5 apart, and
        // its sixth and seventh expected values are the first two again.
        std::vector<float> after;
    } cases[] = {
        {"Ramp", {0, 0, 0, 0, 0}, 50, {-1, -0.5f, 0, 0.5f, 1, -1, -0.5f}},
        {"Sine", {0, 0, 0, 0}, 52, {0, 1, 0, -1, 0, 1}},
        {"Triangle", {0, 0, 0, 0}, 51, {-1, 0, 1, 0, -1}},
        {"Normalize", {0.2f, 0.4f, 0.3f}, 12, {-1, 1, 0}},
        {"Make Unipolar", {0.2f, 0.4f, 0.3f}, 17, {0, 1, 0.5f}},
        {"Normalize flat", {0.3f, 0.3f}, 12, {0.3f, 0.3f}},
        {"Quantise 4", {0.3f, -0.6f, 0.125f}, 20, {0.25f, -0.5f, 0.25f}},
        {"Quantise 24", {0.3f}, 25, {std::trunc(1.3f * 24.0f + 0.5f) / 24.0f - 1.0f}},
        {"Invert", {0.3f, -1}, 16, {-0.3f, 1}},
        {"Reverse", {0.1f, 0.2f, 0.3f}, 15, {0.3f, 0.2f, 0.1f}},
        {"Straighten", {0.1f, 0.9f, -0.4f, 0.7f}, 13, {0.1f, 0.3f, 0.5f, 0.7f}},
    };
    for (const auto& k : cases) {
        // Clears the whole array, not just numSteps values, so that what an earlier case left past
        // the count cannot pass for this case's repetition.
        std::fill(std::begin(c->stepValues), std::end(c->stepValues), 0.0f);
        std::copy(k.before.begin(), k.before.end(), c->stepValues);
        c->numSteps = int(k.before.size());
        // Read after the steps are set up, so the difference belongs to the operation alone.
        // Exactly one undo step is expected even where the values do not change, as in the flat
        // Normalize.
        const size_t undo = editor.undoSteps();
        c->valueOperation(k.code);
        expectSteps(*c, k.after, k.what);
        EXPECT_EQ(editor.undoSteps(), undo + 1) << k.what;
    }
    // Soften works over the whole array from the values before.
    std::fill(std::begin(c->stepValues), std::end(c->stepValues), 0.0f);
    // The last case left numSteps at 4, so step 10 lies past the count and still has to be
    // softened. An inner step becomes 0.2 of each neighbour plus 0.6 of itself. Working in place
    // from the left would give step 10 the value 0.6 + 0.2 * 0.2 = 0.64 instead of 0.6. Step 0
    // keeps its 1.
    c->stepValues[10] = 1.0f;
    c->stepValues[0] = 1.0f;
    c->valueOperation(11);
    expectSteps(*c, {1, 0.2f}, "Soften start");
    EXPECT_NEAR(c->stepValues[9], 0.2f, 1e-6);
    EXPECT_NEAR(c->stepValues[10], 0.6f, 1e-6);
    EXPECT_NEAR(c->stepValues[11], 0.2f, 1e-6);
}

TEST(StepOperations, SelectionLimitsTheWorkbenchAndTheResult) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    const std::vector<float> values{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.9f};
    // Restores values and count and clears the old selection before marking the new one, so each
    // block starts from the same row whatever the operation before it changed.
    auto select = [&](std::initializer_list<int> steps) {
        std::copy(values.begin(), values.end(), c->stepValues);
        c->numSteps = 8;
        std::fill(std::begin(c->selected), std::end(c->selected), 0);
        for (int s : steps) c->selected[s] = 1;
        c->selectionActive = true;
    };
    LogCapture log;
    // The selected values are treated as neighbours, without regard to the gaps between them:
    // steps 0, 3 and 7 become three samples from 0.1 to 0.9, so step 3 gets 0.5, although it is
    // not halfway between 0 and 7.
    select({0, 3, 7});
    c->valueOperation(13);  // Straighten
    expectSteps(*c, {0.1f, 0.2f, 0.3f, 0.5f, 0.5f, 0.6f, 0.7f, 0.9f}, "Straighten");
    EXPECT_TRUE(log.contains("prepareWorkbench - 3 samples"));
    EXPECT_TRUE(log.contains("commitWorkbench - 3 samples"));
    // Two samples are both end points of the line, so nothing may move.
    select({2, 5});
    c->valueOperation(13);
    expectSteps(*c, values, "Straighten two");
    // The values 0.2, 0.3 and 0.7 swap places among steps 1, 2 and 6 only; the middle one stays
    // where it is.
    select({1, 2, 6});
    c->valueOperation(15);  // Reverse
    expectSteps(*c, {0.1f, 0.7f, 0.3f, 0.4f, 0.5f, 0.6f, 0.2f, 0.9f}, "Reverse");
    // Quantise ignores the selection.
    select({0});
    // Only step 0 is selected, yet all eight values are rounded to quarters: 0.4 gives trunc(1.4 *
    // 4 + 0.5) = 6 and so 6 / 4 - 1 = 0.5.
    c->valueOperation(20);
    expectSteps(*c, {0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 0.75f, 1.0f}, "Quantise");
}

TEST(StepOperations, SpectralizeMakesOneSineOfPeakOneAndSendsTheIndex) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    // The bound port is what lets the new step count reach the engine as a parameter value; the
    // last checks of this test read it from there.
    editor.bind(c, QV_View_GenericStep::kNumStepsPort, kCountIndex);
    std::fill(std::begin(c->stepValues), std::end(c->stepValues), 0.0f);
    c->stepValues[0] = 1.0f;
    // Puts the random generator into a known state, so the run gives the same result whichever
    // tests ran before it.
    QV_FastRandom::reset();
    c->valueOperation(56);
    EXPECT_EQ(c->numSteps, 128);
    float peak = 0.0f;
    for (float v : c->stepValues) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 1.0f, 1e-6);
    // One period: the values a quarter period apart satisfy sin^2 + cos^2 = 1.
    for (int j : {0, 17, 90}) {
        // A quarter of 128 steps is 32. Shifting a sine by a quarter period gives its cosine, so
        // the identity can be checked without knowing the phase the operation chose.
        const float a = c->stepValues[j], b = c->stepValues[(j + 32) % 128];
        EXPECT_NEAR(a * a + b * b, 1.0f, 1e-4) << j;
    }
    ASSERT_FALSE(editor.engine.sent.empty());
    EXPECT_EQ(editor.engine.sent.back().index, kCountIndex);
    // The engine receives the position in the list of step counts, not the count itself: 128 steps
    // are sent as 17.
    EXPECT_EQ(editor.engine.sent.back().value, 17.0f);
}

TEST(StepOperations, MenuFollowsStateAndSettingsEntriesToggle) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    // Each entry: shown in the plain state, and with a selection, numbers on the clipboard, a grid colour and an
    // indexed step count.
    const struct {
        const char* name;
        bool plain, full;
    } entries[] = {{"Copy", true, false},          {"Copy Selected", false, true}, {"Paste", false, false},
                   {"Paste To Selection", false, true}, {"Deselect", false, true}, {"Quantise 24", true, false},
                   {"Subdivisions/", false, true},  {"Hard Snap", false, true},  {"Step Count/", false, true},
                   {"128", false, true},            {"Spectralize", false, true}};
    // Must be taken before the lines below change the clipboard, selection, colour and binding,
    // since each of them can alter the menu.
    const std::vector<std::string> plain = menuNames(*c);
    editor.putText("12, 13\n");
    // The flag alone is set and no step is marked, which is enough for the selection entries to
    // appear.
    c->selectionActive = true;
    c->setColour(editor.colour("grid", 0x808080FF), QV_View_GenericStep::kGridLinesColour);
    editor.bind(c, QV_View_GenericStep::kNumStepsPort, kCountIndex);
    const std::vector<std::string> full = menuNames(*c);
    for (const auto& e : entries) {
        EXPECT_EQ(has(plain, e.name), e.plain) << e.name;
        EXPECT_EQ(has(full, e.name), e.full) << e.name;
    }

    // Soft snap on: choosing it turns it off, choosing it again on.
    editor.bind(c, QV_View_GenericStep::kGridSnapPort, kGridSnap);
    c->gridSnap = 1;
    LogCapture log;
    const size_t undo = editor.undoSteps();
    // The command code sits in the high 16 bits of the value. The records here share the low half
    // 5 and differ only in the code: 61, 75 and 42.
    QV_MenuItemRecord item{nullptr, 0, (61 << 16) | 5, nullptr};
    c->toggleSnap(1);
    EXPECT_EQ(c->gridSnap, 0);
    EXPECT_TRUE(log.contains("SnapToGrid 0"));
    c->toggleSnap(1);
    EXPECT_EQ(c->gridSnap, 1);
    EXPECT_EQ(editor.undoSteps(), undo + 2);
    c->setGridLines(6);
    EXPECT_EQ(c->gridLines, 6);
    EXPECT_TRUE(log.contains("handleSetNumVerticalLines(int inNumLines) 6"));

    // Command codes through the menu call; an unknown code is handled and does nothing.
    EXPECT_TRUE(c->performMenuCommand({0, 0}, 0, true, &item));
    // This mode is static and shared by every step control, so it outlives this editor. The last
    // line of the test sets it to kErase again to keep the change from reaching other tests.
    EXPECT_EQ(QV_View_GenericStep::modifierDrawMode, QV_View_GenericStep::kScale);
    c->numSteps = 8;
    // Code 75 selects every third step from step 0, which gives 0, 3 and 6 with the count of 8 set
    // just before.
    QV_MenuItemRecord every{nullptr, 0, (75 << 16) | 5, nullptr};
    c->performMenuCommand({0, 0}, 0, true, &every);
    EXPECT_EQ(std::vector<int>(c->selected, c->selected + 8), (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0}));
    QV_MenuItemRecord unknown{nullptr, 0, (42 << 16) | 5, nullptr};
    EXPECT_TRUE(c->performMenuCommand({0, 0}, 0, true, &unknown));
    QV_View_GenericStep::modifierDrawMode = QV_View_GenericStep::kErase;
}

TEST(StepClipboard, CopyAndPasteNumbersRoundTripAndGrowTheCount) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    editor.bind(c, QV_View_GenericStep::kNumStepsPort, kCountIndex);
    setSteps(*c, {0.5f, -0.25f, 1});
    c->copySteps();
    // Values are written as percentages with five decimals, one per line, each followed by a
    // comma.
    EXPECT_EQ(editor.host.pasteText().value_or(""), "50.00000,\n-25.00000,\n100.00000,\n");
    // Moves the count away from 3, so the paste has to bring it back and send it. That paste takes
    // two undo steps.
    c->numSteps = 16;
    EXPECT_EQ(c->readClipboard(), QV_View_GenericStep::kPasteNumbers);
    const size_t undo = editor.undoSteps();
    c->pasteValues();
    EXPECT_EQ(c->numSteps, 3);
    expectSteps(*c, {0.5f, -0.25f, 1}, "round trip");
    EXPECT_EQ(editor.undoSteps(), undo + 2);
    EXPECT_EQ(editor.engine.sent.back().value, 1.0f);  // index of 3 steps

    std::string seventeen;
    // Seventeen numbers from 5 to 85 percent. No count of 17 is offered, so the paste goes up to
    // 24 and fills steps 17 to 23 with the last number, 0.85.
    for (int i = 1; i <= 17; ++i) seventeen += std::to_string(i * 5) + ",\n";
    editor.putText(seventeen);
    c->readClipboard();
    c->pasteValues();
    EXPECT_EQ(c->numSteps, 24);
    for (int i = 16; i < 24; ++i) EXPECT_FLOAT_EQ(c->stepValues[i], 0.85f) << i;
    EXPECT_EQ(editor.engine.sent.back().index, kCountIndex);
    EXPECT_EQ(editor.engine.sent.back().value, 12.0f);

    // "1" starts with a number but gives none: two steps at zero.
    editor.putText("1");
    EXPECT_EQ(c->readClipboard(), QV_View_GenericStep::kPasteNumbers);
    EXPECT_TRUE(c->pastedValues.empty());
    c->pasteValues();
    EXPECT_EQ(c->numSteps, 2);
    expectSteps(*c, {0, 0}, "nothing found");

    // Text that does not start with a number offers no paste and changes nothing.
    editor.putText("hello 12");
    EXPECT_EQ(c->readClipboard(), QV_View_GenericStep::kPasteNothing);
}

TEST(StepClipboard, PastesIntoTheSelectionOrTheHoveredStep) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    std::fill(std::begin(c->stepValues), std::end(c->stepValues), 0.0f);
    c->numSteps = 8;
    editor.putText("10,20,\n30\n");
    c->readClipboard();
    for (int s : {1, 2, 4, 5, 7}) c->selected[s] = 1;
    c->selectionActive = true;
    c->pasteValues();
    // Three numbers are spread in order over five selected steps: 0.1 lands on steps 1 and 2, 0.2
    // on step 4, 0.3 on steps 5 and 7. Unselected steps stay at zero.
    EXPECT_EQ(firstSteps(*c, 8), (std::vector<float>{0, 0.1f, 0.1f, 0, 0.2f, 0.3f, 0, 0.3f}));

    // Nothing found: the selection keeps its values.
    editor.putText("7");
    c->readClipboard();
    c->pasteValues();
    EXPECT_EQ(firstSteps(*c, 8), (std::vector<float>{0, 0.1f, 0.1f, 0, 0.2f, 0.3f, 0, 0.3f}));

    // The marks in selected are still set; with the flag off they no longer count and the paste
    // goes to the step under the pointer. The step width is computed first because the hover
    // position, the middle of step 6, is derived from it.
    c->selectionActive = false;
    c->computeStepWidth();
    c->mouseHover({c->area.x + 6.5f * c->stepWidth, c->valueY(0.0f)}, 0);
    editor.putText("-40,\n");
    c->readClipboard();
    c->pasteValues();
    EXPECT_FLOAT_EQ(c->stepValues[6], -0.4f);
    EXPECT_EQ(c->numSteps, 8);
}

TEST(StepClipboard, CurvesAndScriptsAreSampledAtTheSteps) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    // A straight line from (0, 0) to (1, 1). Its height 0..1 maps to step values -1..1, so with 16
    // steps step i expects 2 * i / 15 - 1: -1 at step 0 and 1 at step 15. A single step takes the
    // start of the curve, and the check avoids dividing by a span of zero.
    UnoSpline::Array line;
    line.count = 2;
    line.Points[0].XY = {0.0f, 0.0f};
    line.Points[1].XY = {1.0f, 1.0f};
    const std::string script = UnoSpline::curveToText(line, false, 0);
    const struct {
        const char* what;
        std::string text;
        QV_Clipboard::Type type;
        int steps;
    } cases[] = {{"curve text", "// vost Bezier Curve\n// Version 1.0\n" + script, QV_Clipboard::kText, 16},
                 {"module script", script, QV_Clipboard::kKRM_Script, 16},
                 {"one step", script, QV_Clipboard::kKRM_Script, 1}};
    for (const auto& k : cases) {
        // The count has to be set before readClipboard, because the curve is sampled there:
        // pastedValues already holds one value per step before anything is pasted.
        c->numSteps = k.steps;
        c->selectionActive = false;
        editor.putText(k.text, k.type);
        ASSERT_EQ(c->readClipboard(), QV_View_GenericStep::kPasteCurve) << k.what;
        ASSERT_EQ(c->pastedValues.size(), size_t(k.steps)) << k.what;
        c->pasteValues();
        for (int i = 0; i < k.steps; ++i)
            EXPECT_NEAR(c->stepValues[i], k.steps > 1 ? 2.0f * float(i) / 15.0f - 1.0f : -1.0f, 1e-3)
                << k.what << " " << i;
    }
    LogCapture log;
    // The header lines announce a curve but the body does not parse, so the failure has to show up
    // in the log.
    editor.putText("// vost Bezier Curve\n// Version 1.0\nnonsense(");
    c->readClipboard();
    EXPECT_TRUE(log.contains("pasteKRM not successful..."));
}

TEST(StepClipboard, AFloodOfNumbersIsCutAtTheLimit) {
    StepEditor editor;
    QV_View_GenericStep* c = editor.control();
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "1.5,\n";
    editor.putText(text);
    LogCapture log;
    c->readClipboard();
    // The limit applies while reading, before the paste. The shortened list then meets a second
    // bound, the 128 steps an editor can hold.
    EXPECT_EQ(c->pastedValues.size(), QV_View_GenericStep::kMaxPasteNumbers);
    EXPECT_TRUE(log.contains("the rest is ignored"));
    c->pasteValues();
    EXPECT_EQ(c->numSteps, 128);
}

}  // namespace StepOperationsTests

}  // namespace StepFixtures
