// The curve operations the edit controller's keys reach: the key table's exact modifier matching, and what each
// bound operation does to the curve and the readout when run the way a key runs it.
#include <gtest/gtest.h>

#include <string>

#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpTable.h"
#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"

namespace curve_ops_keys_tests {

using SplineCurves::make;
using SplineCurves::select;
using SplineCurves::selection;
using UnoSpline::PointFlag::selectedSegment;

// Sample curve for most tests here: x runs in steps of 0.25 and the levels jump up and down, so no
// inner point already lies on the line between its neighbours. The ends at 0.2 and 0.4 give the
// line y = 0.2 + 0.2x that the line-up test expects.
UnoSpline::Array fivePoints() {
    return make({{0, 0.2f}, {0.25f, 0.9f}, {0.5f, 0.1f}, {0.75f, 0.6f}, {1, 0.4f}});
}

TEST(CurveOpsKeys, EachKeyReachesOneOperationAndModifiersMatchExactly) {
    struct Case {
        int character;
        uint32_t modifiers;
        int code;  // ToolCode::Nothing: no operation
    };
    using namespace QV_Keys;
    // The negative rows matter as much as the bound ones: an extra modifier must not fall through
    // to the plainer binding, and letters are case-sensitive, so 'L' is not 'l'.
    const Case cases[] = {
        {kEscape, kShift, ToolCode::SelectAll},
        {kEscape, 0, ToolCode::Nothing},  // the controller's own deselect
        {kDelete, 0, ToolCode::Delete},
        {kDelete, kShift, ToolCode::Nothing},
        {kLeft, kShift, ToolCode::ExpandSelectionL},
        {kRight, kShift, ToolCode::ExpandSelectionR},
        {kLeft, kOption, ToolCode::MoveSelectionL},
        {kRight, kOption, ToolCode::MoveSelectionR},
        {kLeft, kShift | kOption, ToolCode::Nothing},
        {kLeft, 0, ToolCode::Nothing},
        {'l', 0, ToolCode::LineUp},
        {'l', kCommand, ToolCode::Nothing},
        {'L', 0, ToolCode::Nothing},
        {'x', 0, ToolCode::DistributeX},
        {0, 0, ToolCode::Nothing},  // operations without a key are never chosen by a key
    };
    // A lookup without a match returns null, which is mapped to ToolCode::Nothing so that bound
    // and unbound keys go through the same comparison.
    for (const Case& c : cases) {
        const UNO_CurveOps::CurveOperation* found = UNO_CurveOps::findKeyOperation(c.character, c.modifiers);
        EXPECT_EQ(found ? found->code : int(ToolCode::Nothing), c.code)
            << "key " << c.character << " modifiers " << c.modifiers;
    }
}

TEST(CurveOpsKeys, ShiftEscapeSelectsAllAndAnUnboundKeyChangesNothing) {
    UnoSpline::Array curve = fivePoints();
    // Starting with point 1 selected tells selecting from toggling: a toggle would leave point 1
    // out of the result.
    select(curve, {1});
    UNO_CurveOpContext context;
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kEscape, QV_Keys::kShift, context));
    EXPECT_EQ(selection(curve), (std::vector<int>{0, 1, 2, 3, 4}));

    // Escape alone is the controller's: no operation runs, and the controller deselects with deselectAll.
    const UnoSpline::Array before = curve;
    EXPECT_FALSE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kEscape, 0, context));
    EXPECT_FALSE(UnoSpline::differs(curve, before));
    // Brings the segment bits in line with the full selection before deselecting. Without it the
    // loop below could pass on bits that had never been set.
    UNO_CurveOps::refreshSegmentSelection(curve);
    UNO_CurveOps::deselectAll(curve);
    EXPECT_TRUE(selection(curve).empty());
    for (int i = 0; i < curve.count; ++i) EXPECT_FALSE(curve.Points[i].has(selectedSegment));
}

TEST(CurveOpsKeys, OptionLeftMovesTheSelectionAndShowsThePoint) {
    UnoSpline::Array curve = fivePoints();
    select(curve, {2});
    UNO_CurveOpContext context;
    // The selection moves, not the points: index 2 is released and index 1 taken. The readout then
    // shows the position of point 1, x and y with six decimals.
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kLeft, QV_Keys::kOption, context));
    EXPECT_EQ(selection(curve), std::vector<int>{1});
    EXPECT_EQ(context.readoutLabel, "Point");
    EXPECT_EQ(context.readoutValue, "0.250000|0.900000");

    // With a grid the displayed values are the grid's; an envelope grid numbers the bar in front.
    UNO_Grid_NormalizedAdjustable grid;
    // With four divisions each way, point 2 at (0.5, 0.1) reads as follows: 0.5 * 4 = 2, counted
    // from one gives 3, behind bar number 1; the level is 0.1 * 4 = 0.4 and is not counted from
    // one.
    grid.setXDivisions(4);
    grid.setYDivisions(4);
    // The context holds a pointer to the grid, so the grid must outlive the runs, and the later
    // setCyclic call takes effect without assigning it again.
    context.grid = &grid;
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kRight, QV_Keys::kOption, context));
    EXPECT_EQ(selection(curve), std::vector<int>{2});
    EXPECT_EQ(context.readoutValue, "1.3.000000|0.400000");
    // A cyclic grid drops the bar number. The next step reaches point 3 at (0.75, 0.6): 0.75 * 4 =
    // 3, counted from one gives 4, and 0.6 * 4 = 2.4.
    grid.setCyclic(true);
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kRight, QV_Keys::kOption, context));
    EXPECT_EQ(context.readoutValue, "4.000000|2.400000");

    // Shift+Option+Left is bound to nothing: neither the expansion nor the move runs.
    const UnoSpline::Array before = curve;
    EXPECT_FALSE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kLeft, QV_Keys::kShift | QV_Keys::kOption, context));
    EXPECT_FALSE(UnoSpline::differs(curve, before));
    EXPECT_EQ(selection(curve), std::vector<int>{3});
}

TEST(CurveOpsKeys, ShiftLeftExpandsTheSelection) {
    UnoSpline::Array curve = fivePoints();
    select(curve, {2});
    UNO_CurveOpContext context;
    // Expanding adds the left neighbour and keeps point 2, where the Option key would have
    // released it. It writes no readout, so the label of the fresh context stays empty.
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kLeft, QV_Keys::kShift, context));
    EXPECT_EQ(selection(curve), (std::vector<int>{1, 2}));
    EXPECT_TRUE(context.readoutLabel.empty());
}

TEST(CurveOpsKeys, BackspaceDeletesTheSelectionButKeepsTheEnds) {
    UnoSpline::Array curve = fivePoints();
    select(curve, {0, 1, 3, 4});
    UNO_CurveOpContext context;
    // Four of five points are selected, but only 1 and 3 go, which leaves 5 - 2 = 3. The positions
    // are checked too, because the survivors close up: the old point 2 is now at index 1.
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, QV_Keys::kDelete, 0, context));
    ASSERT_EQ(curve.count, 3);
    EXPECT_EQ(curve.Points[0].XY, (vecT<float>{0, 0.2f}));
    EXPECT_EQ(curve.Points[1].XY, (vecT<float>{0.5f, 0.1f}));
    EXPECT_EQ(curve.Points[2].XY, (vecT<float>{1, 0.4f}));
}

TEST(CurveOpsKeys, LineUpWithOneSelectedPointLinesUpTheWholeCurve) {
    UnoSpline::Array curve = fivePoints();
    select(curve, {2});
    UNO_CurveOpContext context;
    // One selected point spans no line, so the operation takes the whole curve from (0, 0.2) to
    // (1, 0.4). Point 1 at x = 0.25, for example, drops from 0.9 to 0.25. The single selection is
    // lost in the process.
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, 'l', 0, context));
    ASSERT_EQ(curve.count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(curve.Points[i].XY.y, 0.2f + 0.2f * curve.Points[i].XY.x, 1e-6f) << i;
    EXPECT_TRUE(selection(curve).empty());

    // Two selected points: only the points between them move onto their line.
    curve = fivePoints();
    select(curve, {1, 2, 3});
    // The outermost selected points, (0.25, 0.9) and (0.75, 0.6), set the line, so point 2 halfway
    // between them lands on 0.75. Here the range came from the user's selection, which therefore
    // survives.
    UNO_CurveOps::lineUp(curve);
    EXPECT_FLOAT_EQ(curve.Points[2].XY.y, 0.75f);
    EXPECT_FLOAT_EQ(curve.Points[0].XY.y, 0.2f);
    EXPECT_FLOAT_EQ(curve.Points[4].XY.y, 0.4f);
    EXPECT_EQ(selection(curve), (std::vector<int>{1, 2, 3}));
}

TEST(CurveOpsKeys, DistributeXByKeySpacesTheWholeCurve) {
    // Nothing is selected, so the whole curve is spaced: the ends stay at 0 and 1 and the four
    // gaps become 0.25 each. The levels play no part, and no selection may be left behind.
    UnoSpline::Array curve = make({{0, 0.2f}, {0.1f, 0.9f}, {0.2f, 0.1f}, {0.9f, 0.6f}, {1, 0.4f}});
    UNO_CurveOpContext context;
    ASSERT_TRUE(UNO_CurveOps::runKeyOperation(curve, 'x', 0, context));
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(curve.Points[i].XY.x, 0.25f * float(i)) << i;
    EXPECT_TRUE(selection(curve).empty());
}

}  // namespace curve_ops_keys_tests
