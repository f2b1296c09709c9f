// The segment selector: row masks in and out, cell geometry of both layouts with pinch, the meter fade, row
// buttons, keys and the timer, over a headless editor and an engine double.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Envelopes/SegmentFixtures.h"

// Inside the fixtures' namespace, so that nothing of them meets the names of other files of a unity batch.
namespace SegmentFixtures {

namespace SegmentSelectorTests {

namespace {

std::vector<int> rowOf(const QV_View_SegmentSelector& s, int row) {
    return {std::begin(s.cellOn[row]), std::end(s.cellOn[row])};
}

}  // namespace

TEST(SegmentSelector, MasksComeInAsBitsAndGoOutAsSums) {
    SegmentEditor editor;
    QV_View_SegmentSelector* sel = editor.selector();
    const struct {
        float value;
        std::vector<int> cells;
    } cases[] = {{5.0f, {1, 0, 1, 0, 0, 0, 0, 0}},
                 {255.4f, {1, 1, 1, 1, 1, 1, 1, 1}},
                 {4.6f, {1, 0, 1, 0, 0, 0, 0, 0}},
                 {0.0f, {0, 0, 0, 0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        sel->setParameterValue(1, &c.value);
        EXPECT_EQ(rowOf(*sel, 1), c.cells) << c.value;
        EXPECT_EQ(rowOf(*sel, 0), std::vector<int>(8, 0));
    }
    // A press on column 7 of the empty row 0 ("rows": cells 32 x 16) sends 128 on "Select A".
    sel->layout = 0;
    editor.engine.sent.clear();
    EXPECT_TRUE(sel->mouseDown({7 * 32 + 5, 5}, 0));
    ASSERT_EQ(editor.engine.sent.size(), 1u);
    EXPECT_EQ(editor.engine.sent[0].index, kSelectA);
    EXPECT_EQ(editor.engine.sent[0].value, 128.0f);
    // Dragging on paints the same value over the cells passed.
    sel->mouseDrag({6 * 32 + 5, 5}, 0);
    sel->mouseUp({5 * 32 + 5, 5}, 0);
    EXPECT_EQ(editor.engine.values[kSelectA], 128.0f + 64.0f + 32.0f);
    // Meter values through the value path are left to the timer.
    const float step = 3.0f;
    sel->setParameterValue(5, &step);
    EXPECT_EQ(sel->meterStep[1], 0);
}

TEST(SegmentSelector, CellsOfBothLayoutsAndPinchedHandles) {
    SegmentEditor editor;
    QV_View_SegmentSelector* sel = editor.selector({16, 8, 256, 64});
    const struct {
        int layout, column, row;
        QV_Rect cell;
    } cases[] = {
        {1, 3, 0, {16 + 6 * 16, 8, 16, 32}},  {1, 3, 1, {16 + 7 * 16, 8, 16, 32}},
        {1, 3, 2, {16 + 6 * 16, 40, 16, 32}}, {1, 3, 3, {16 + 7 * 16, 40, 16, 32}},
        {0, 3, 2, {16 + 3 * 32, 40, 32, 16}}, {5, 3, 2, {16, 8, 256, 64}},
    };
    for (const auto& c : cases) {
        sel->layout = c.layout;
        const QV_Rect r = sel->getCellRect(c.column, c.row, false);
        EXPECT_EQ(r.x, c.cell.x) << c.layout << " " << c.column << "," << c.row;
        EXPECT_EQ(r.y, c.cell.y) << c.layout << " " << c.column << "," << c.row;
        EXPECT_EQ(r.w, c.cell.w);
        EXPECT_EQ(r.h, c.cell.h);
    }
    // Pinch X 20 at width 80: a left cell's handle spans 60 % from 20 % in, a right cell's 60 % from its edge.
    sel->layout = 1;
    sel->handleWidth = 80;
    sel->pinchX = 20;
    const QV_Rect left = sel->getCellRect(0, 0, true), right = sel->getCellRect(0, 1, true);
    EXPECT_FLOAT_EQ(left.x, 16 + 0.2f * 16);
    EXPECT_FLOAT_EQ(left.w, 0.6f * 16);
    EXPECT_FLOAT_EQ(right.x, 16 + 16);
    EXPECT_FLOAT_EQ(right.w, 0.6f * 16);
    // A positive vertical pinch moves top and bottom inwards.
    sel->pinchY = 10;
    const QV_Rect pinched = sel->getCellRect(0, 0, true);
    EXPECT_FLOAT_EQ(pinched.y, 8 + 0.05f * 64);
    EXPECT_FLOAT_EQ(pinched.h, (64 - 0.1f * 64) / 2);
}

TEST(SegmentSelector, MeterLightsACellThatFadesBackByTimerTicks) {
    SegmentEditor editor;
    QV_View_SegmentSelector* sel = editor.selector();
    for (int r = 0; r < 4; ++r) sel->connectParameterPort(4 + r, editor.engine.getParameterInfo(kMeterA + r, false));
    const float mask = 1.0f;  // column 0 of row 0 on
    sel->setParameterValue(0, &mask);
    editor.engine.values[kMeterA] = 2.0f;
    sel->timer();
    EXPECT_EQ(sel->meterStep[0], 2);
    EXPECT_FLOAT_EQ(sel->cellLevel[0][2], 1.0f);
    EXPECT_FLOAT_EQ(sel->cellLevel[0][0], 0.7f);
    EXPECT_FLOAT_EQ(sel->cellLevel[0][1], 0.1f);
    editor.engine.values[kMeterA] = 0.4f;  // the meter moves on to column 0
    const float expected[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f};
    for (float level : expected) {
        sel->timer();
        EXPECT_NEAR(sel->cellLevel[0][2], level, 1e-5f);
        EXPECT_FLOAT_EQ(sel->cellLevel[0][0], 1.0f);
    }
    EXPECT_FALSE(sel->stepFade());
    // Without soft fade the levels are not stepped.
    sel->softFade = 0.0f;
    editor.engine.values[kMeterA] = 5.0f;
    sel->timer();
    EXPECT_FLOAT_EQ(sel->cellLevel[0][5], 0.1f);
}

TEST(SegmentSelector, RowButtonsRestrictEditsAndLettersChooseTheDigitRow) {
    SegmentEditor editor;
    QV_View_SegmentSelector* sel = editor.selector();
    sel->layout = 0;
    auto buttons = editor.buttons(sel, 4);
    const float on = 1.0f, off = 0.0f;

    sel->listenerValueChanged(2, const_cast<float*>(&on), nullptr);
    EXPECT_EQ(lit(buttons), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_TRUE(sel->mouseDown({3 * 32 + 5, 5}, 0));  // a press on row 0 edits row 2
    EXPECT_EQ(rowOf(*sel, 2), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(rowOf(*sel, 0), std::vector<int>(8, 0));
    LogCapture log;
    sel->listenerValueChanged(2, const_cast<float*>(&on), nullptr);
    EXPECT_TRUE(log.contains("switching on the row that's switched on..."));
    sel->listenerValueChanged(2, const_cast<float*>(&off), nullptr);
    EXPECT_TRUE(sel->allRows);
    EXPECT_EQ(lit(buttons), (std::vector<float>{1, 1, 1, 1}));
    sel->mouseDown({3 * 32 + 5, 5}, 0);
    EXPECT_EQ(rowOf(*sel, 0), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));

    // Letters pick the digit keys' row without lighting buttons; digits toggle a column of that row.
    for (PortControl* button : buttons) button->received.clear();
    EXPECT_TRUE(sel->handleKeyEvent('d', 0));
    sel->handleKeyEvent('8', 0);
    sel->handleKeyEvent('1', 0);
    EXPECT_EQ(rowOf(*sel, 3), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(editor.engine.values[kSelectA + 3], 129.0f);
    EXPECT_EQ(lit(buttons), (std::vector<float>{-1, -1, -1, -1}));
    // A run of edit keys records one undo step per row.
    editor.host.steps.clear();
    editor.host.setUndoStepOpen(false);
    for (int key : {8, int('+'), int('-')}) EXPECT_TRUE(sel->handleKeyEvent(key, 0));
    EXPECT_EQ(editor.undoSteps(), 4u);
    // Hover follows the selected row while one is chosen, and leaving clears it: the pointer over row 3 frames
    // the cell of row 1, just as a pointer on that cell does.
    sel->softFade = 0.0f;  // every cell drawn at its level, so the hover frame shows on any cell
    sel->listenerValueChanged(1, const_cast<float*>(&on), nullptr);
    sel->mouseLeave();  // the edits above left the pointer over a cell
    const std::vector<uint32_t> plain = pixelsOf(*sel);
    EXPECT_TRUE(sel->mouseEnter({2 * 32 + 5, 60}, 0));
    const std::vector<uint32_t> followed = pixelsOf(*sel);
    EXPECT_NE(followed, plain);
    const QV_Rect chosen = sel->getCellRect(2, 1, false);
    sel->mouseHover({chosen.x + chosen.w / 2.0f, chosen.y + chosen.h / 2.0f}, 0);
    EXPECT_EQ(pixelsOf(*sel), followed);
    sel->mouseLeave();
    EXPECT_EQ(pixelsOf(*sel), plain);
    // The wheel changes nothing and goes no further.
    EXPECT_TRUE(sel->mouseWheel({5, 5}, 0, 1, 0, 0));
}

}  // namespace SegmentSelectorTests

}  // namespace SegmentFixtures
