// The curve operations run on their own: the registration table, tidying, and the length and loop commands of open
// curves with their limit.
#include <gtest/gtest.h>

#include <set>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_CurveOpTable.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCodes.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"

namespace curve_ops_table_tests {

using SplineCurves::make;
using SplineCurves::select;
using SplineCurves::selection;
namespace PointFlag = UnoSpline::PointFlag;
namespace CurveFlag = UnoSpline::CurveFlag;

// Calls the operation's body directly, so its apply mode is not used; tests of hit points and
// selected runs go through runOperation instead. The assertion leaves only this helper on an
// unknown code: it prevents the call through null, but the calling test carries on.
void run(int code, UnoSpline::Array& curve, UNO_CurveOpContext& context) {
    const UNO_CurveOps::CurveOperation* operation = UNO_CurveOps::findOperation(code);
    ASSERT_NE(operation, nullptr) << ToolCode::name(code);
    operation->body(curve, context);
}

// For operations that need nothing from the context: each call gets a fresh one, which names no
// hit point, and its readout is thrown away.
void run(int code, UnoSpline::Array& curve) {
    UNO_CurveOpContext context;
    run(code, curve, context);
}

TEST(CurveOpsTable, TwentyNineOperationsWithTheirApplyModes) {
    const auto operations = UNO_CurveOps::curveOperations();
    ASSERT_EQ(operations.size(), 29u);
    // Collecting the codes in a set exposes duplicates: if two entries shared a code, the set
    // would end up smaller than the 29 table entries.
    std::set<int> codes;
    for (const auto& operation : operations) {
        codes.insert(operation.code);
        EXPECT_NE(operation.body, nullptr) << ToolCode::name(operation.code);
        // Only two operations depend on where or what is selected: Delete goes by the point hit,
        // SetLoopToSelection by the selected runs. An operation added with another mode must be
        // named here as well.
        const int expectedMode = operation.code == ToolCode::Delete               ? UNO_CurveOps::ApplyOnHitPoint
                                 : operation.code == ToolCode::SetLoopToSelection ? UNO_CurveOps::ApplyPerSelectedRun
                                                                                  : UNO_CurveOps::ApplyOnce;
        EXPECT_EQ(operation.applyMode, expectedMode) << ToolCode::name(operation.code);
    }
    EXPECT_EQ(codes.size(), 29u);
    EXPECT_EQ(operations.front().code, ToolCode::SelectAll);
    EXPECT_EQ(operations.back().code, ToolCode::AddFitting);
    // The flips are not in this table, so looking one up yields null; callers have to check before
    // using the result.
    EXPECT_EQ(UNO_CurveOps::findOperation(ToolCode::FlipY), nullptr);
}

TEST(CurveOpsTable, SelectionCommandsKeepTheirRules) {
    UnoSpline::Array curve = make({{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, 1}, {1, 0}});
    select(curve, {1, 2});
    UNO_CurveOps::refreshSegmentSelection(curve);
    // Limits the inversion to points 1 to 3: 1 and 2 go off and 3 comes on. Over the whole curve
    // the result would have been 0, 3 and 4. The segment bits refreshed above must not survive on
    // point 1.
    curve.pointRangeFirst = 1;
    curve.pointRangeLast = 3;
    run(ToolCode::InvertSelection, curve);
    EXPECT_EQ(selection(curve), std::vector<int>{3});
    EXPECT_FALSE(curve.Points[1].has(PointFlag::selectedSegment));

    // SelectAll covers the whole curve whatever the range, and leaves the segment bits alone.
    run(ToolCode::SelectAll, curve);
    EXPECT_EQ(selection(curve), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(curve.Points[0].has(PointFlag::selectedSegment));
}

TEST(CurveOpsTable, CleanUpRemovesOnlyRedundantPoints) {
    // Middle of three equal levels, with curved handles: removed.
    UnoSpline::Array curve = make({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
    // Handles with unequal x and y are not straight, yet three equal levels still make the middle
    // point redundant. This case keeps the check for equal levels apart from the one for straight
    // segments.
    curve.Points[0].OV = {0.2f, 0.8f};
    curve.Points[1].IV = {0.7f, 0.1f};
    curve.Points[1].OV = {0.3f, 0.9f};
    run(ToolCode::CleanUp, curve);
    EXPECT_EQ(curve.count, 2);

    // A point on a straight line between straight segments goes; a corner and a curved point stay.
    curve = make({{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.2f}, {1, 0.9f}});
    // Bends the segment from point 2 to point 3. Only the point at 0.25 is then redundant: 0.5 is
    // a corner and 0.75 has a curved handle. After the removal the corner has moved from index 2
    // to index 1.
    curve.Points[3].IV = {0.5f, 0.9f};
    run(ToolCode::CleanUp, curve);
    ASSERT_EQ(curve.count, 4);
    EXPECT_EQ(curve.Points[1].XY, (vecT<float>{0.5f, 0.5f}));

    // Fewer than three points: nothing to do.
    curve = make({{0, 0.5f}, {1, 0.5f}});
    run(ToolCode::CleanUp, curve);
    EXPECT_EQ(curve.count, 2);
}

TEST(CurveOpsTable, DistributeXKeepsStackedPointsStacked) {
    // Points 1 and 2 share x = 0.1 and count as one position. That makes four positions with three
    // gaps, hence steps of 1/3; counting all five points would give steps of 0.25 and pull the
    // pair apart.
    UnoSpline::Array curve = make({{0, 0}, {0.1f, 0.2f}, {0.1f, 0.8f}, {0.2f, 0.5f}, {1, 1}});
    select(curve, {0, 1, 2, 3, 4});
    run(ToolCode::DistributeX, curve);
    EXPECT_FLOAT_EQ(curve.Points[0].XY.x, 0.0f);
    EXPECT_FLOAT_EQ(curve.Points[1].XY.x, 1 / 3.0f);
    EXPECT_FLOAT_EQ(curve.Points[2].XY.x, 1 / 3.0f);
    EXPECT_FLOAT_EQ(curve.Points[3].XY.x, 2 / 3.0f);
    EXPECT_FLOAT_EQ(curve.Points[4].XY.x, 1.0f);
    EXPECT_EQ(selection(curve).size(), 5u);  // a selection the user made stays
}

// Open curve with points at 0, a quarter, half and the whole of the width, so a width of 4 gives x
// = 0, 1, 2 and 4. The tests below rely on these proportions for their loop positions.
UnoSpline::Array envelope(float width) {
    return make({{0, 0}, {width / 4, 1}, {width / 2, 0.5f}, {width, 0}}, CurveFlag::openCurve);
}

TEST(CurveOpsTable, LengthCommandsOfOpenCurves) {
    struct Case {
        const char* what;
        int code;
        float width;
        bool open;
        float expectedLastX;
    };
    // The rows sit on both sides of each limit. 64 * 2 and 124 + 4 reach exactly 128 and are
    // accepted; 125 + 4 = 129 is refused outright, not shortened to 128. Closed curves keep their
    // length of 1.
    const Case cases[] = {
        {"half of width 2 changes nothing", ToolCode::Half, 2, true, 2},
        {"half of width 3", ToolCode::Half, 3, true, 1.5f},
        {"double", ToolCode::Double, 3, true, 6},
        {"double beyond 128 is refused", ToolCode::Double, 100, true, 100},
        {"double up to 128", ToolCode::Double, 64, true, 128},
        {"add 1", ToolCode::Add1, 3, true, 4},
        {"add 4 up to 128", ToolCode::Add4, 124, true, 128},
        {"add 4 beyond 128 is refused", ToolCode::Add4, 125, true, 125},
        {"add 1 on a closed curve", ToolCode::Add1, 1, false, 1},
        {"double on a closed curve", ToolCode::Double, 1, false, 1},
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = envelope(c.width);
        if (!c.open) curve.curveFlags = 0;
        curve.loopStart = c.width / 4;
        curve.loopEnd = c.width / 2;
        const UnoSpline::Array before = curve;
        run(c.code, curve);
        EXPECT_FLOAT_EQ(curve.Points[3].XY.x, c.expectedLastX) << c.what;
        // For a refused command the factor is 1, so the same checks prove that nothing moved.
        // Halving width 3 gives 0.5: point 1 goes from 0.75 to 0.375 and the loop end from 1.5 to
        // 0.75.
        const float factor = c.expectedLastX / c.width;
        if (c.code == ToolCode::Double || c.code == ToolCode::Half) {
            EXPECT_FLOAT_EQ(curve.Points[1].XY.x, before.Points[1].XY.x * factor) << c.what;
            EXPECT_FLOAT_EQ(curve.loopEnd, before.loopEnd * factor) << c.what;
        } else {
            // Adding length moves the last point alone. Point 2 and the loop end lie at half the
            // width and stay there, unlike in the scaling commands.
            EXPECT_FLOAT_EQ(curve.Points[2].XY.x, before.Points[2].XY.x) << c.what;
            EXPECT_FLOAT_EQ(curve.loopEnd, before.loopEnd) << c.what;
        }
    }
}

TEST(CurveOpsTable, AddFourMovesALoopEndOnTheLastPoint) {
    UnoSpline::Array curve = envelope(2);
    curve.Points[1].setFlag(PointFlag::loopStart, true);
    // The loop end sits on the last point, which Add4 moves from 2 to 6, so the stored loopEnd has
    // to follow its point. The loop start on point 1 stays at 0.5.
    curve.Points[3].setFlag(PointFlag::loopEnd, true);
    curve.loopStart = 0.5f;
    curve.loopEnd = 2;
    run(ToolCode::Add4, curve);
    EXPECT_FLOAT_EQ(curve.Points[3].XY.x, 6);
    EXPECT_FLOAT_EQ(curve.loopEnd, 6);
    EXPECT_FLOAT_EQ(curve.loopStart, 0.5f);
}

TEST(CurveOpsTable, LoopCommands) {
    UnoSpline::Array curve = envelope(4);
    // An earlier loop start that the command has to clear, as a curve may carry only one. The new
    // loop runs from point 1 at x = 1 to point 2 at x = 2.
    curve.Points[0].setFlag(PointFlag::loopStart, true);
    select(curve, {1, 2});
    run(ToolCode::SetLoopToSelection, curve);
    EXPECT_FALSE(curve.Points[0].has(PointFlag::loopStart));
    EXPECT_TRUE(curve.Points[1].has(PointFlag::loopStart));
    EXPECT_TRUE(curve.Points[2].has(PointFlag::loopEnd));
    EXPECT_FLOAT_EQ(curve.loopStart, 1);
    EXPECT_FLOAT_EQ(curve.loopEnd, 2);

    // The hit point becomes the loop end; without a hit point nothing changes.
    UNO_CurveOpContext context;
    const UnoSpline::Array before = curve;
    run(ToolCode::SetLoopEnd, curve, context);
    EXPECT_FALSE(UnoSpline::differs(curve, before));
    // The same context is used again, now with a hit point. Setting the new end also takes the
    // flag off point 2, which held it before.
    context.hitPointIndex = 3;
    run(ToolCode::SetLoopEnd, curve, context);
    EXPECT_TRUE(curve.Points[3].has(PointFlag::loopEnd));
    EXPECT_FALSE(curve.Points[2].has(PointFlag::loopEnd));

    // Closed curves have no loop.
    UnoSpline::Array wave = make({{0, 0}, {0.5f, 1}, {1, 0}});
    select(wave, {0, 1});
    run(ToolCode::SetLoopToSelection, wave);
    EXPECT_FALSE(wave.Points[0].has(PointFlag::loopStart));
}

TEST(CurveOpsTable, BeautifyAndSimplifyUseATemporarySelection) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.25f, 0.9f}, {0.5f, 0.3f}, {0.75f, 0.1f}, {1, 0.5f}});
    // A single selected point does not limit Beautify to that point: it works on the whole curve
    // by a selection of its own and clears it afterwards, so the user's selection is gone too.
    select(curve, {2});
    run(ToolCode::Beautify, curve);
    EXPECT_TRUE(selection(curve).empty());
    EXPECT_NE(curve.Points[2].OV.x, curve.Points[2].OV.y);  // the straight handles turned along the slope

    // Points on one straight line: the reduction keeps the ends only, and the selection is cleared again.
    curve = make({{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {1, 1}});
    run(ToolCode::Simplify, curve);
    EXPECT_EQ(curve.count, 2);
    EXPECT_TRUE(selection(curve).empty());
}

TEST(CurveOpsTable, DeleteFromTheMenuByTheHitPoint) {
    const UnoSpline::Array five = make({{0, 0.2f}, {0.25f, 0.9f}, {0.5f, 0.1f}, {0.75f, 0.6f}, {1, 0.4f}});
    // Dereferenced without a check, which relies on Delete being in the table. The cases below go
    // through runOperation because the hit index decides what is deleted.
    const UNO_CurveOps::CurveOperation& deletion = *UNO_CurveOps::findOperation(ToolCode::Delete);
    UNO_CurveOpContext context;

    // Over an unselected point: that point alone goes, the selection stays as it was.
    UnoSpline::Array curve = five;
    select(curve, {1});
    UNO_CurveOps::runOperation(curve, deletion, 2, context);
    ASSERT_EQ(curve.count, 4);
    EXPECT_EQ(curve.Points[2].XY, (vecT<float>{0.75f, 0.6f}));
    EXPECT_EQ(selection(curve), std::vector<int>{1});
    // The range must not stay narrowed to the hit point, or later operations would be confined to
    // it, as the inversion above was confined to points 1 to 3.
    EXPECT_EQ(curve.pointRangeFirst, 0);
    EXPECT_EQ(curve.pointRangeLast, -1);

    // Over a selected point: the whole selection goes.
    curve = five;
    select(curve, {1, 3});
    UNO_CurveOps::runOperation(curve, deletion, 3, context);
    EXPECT_EQ(curve.count, 3);

    // Beyond the last point nothing runs.
    curve = five;
    select(curve, {1});
    // Index 5 equals the point count, one past the last valid index 4. The selected point 1 must
    // survive too: a bad index does not fall back to the selection.
    UNO_CurveOps::runOperation(curve, deletion, 5, context);
    EXPECT_EQ(curve.count, 5);

    // On joined ends the first point takes the last along; ends are never deleted and neither stays selected.
    curve = make({{0, 0.2f}, {0.5f, 0.9f}, {1, 0.2f}}, CurveFlag::wrapAtEnd);
    // Hitting point 0 on a wrapping curve also brings in point 2. Both are ends, so the count
    // stays 3, and the empty selection shows that neither is left marked by the attempt.
    UNO_CurveOps::runOperation(curve, deletion, 0, context);
    EXPECT_EQ(curve.count, 3);
    EXPECT_TRUE(selection(curve).empty());
}

TEST(CurveOpsTable, SetLoopToSelectionOverTwoRuns) {
    UnoSpline::Array curve =
        make({{0, 0}, {1, 1}, {2, 0.8f}, {3, 0.6f}, {4, 0.5f}, {5, 0.4f}, {6, 0}}, CurveFlag::openCurve);
    // Two runs with point 3 unselected between them. The operation is applied per run, yet the
    // outcome must be one loop from the first run's start to the last run's end, across the gap.
    select(curve, {1, 2, 4, 5});
    UNO_CurveOpContext context;
    // The index -1 stands for no point hit, so the selection alone decides.
    UNO_CurveOps::runOperation(curve, *UNO_CurveOps::findOperation(ToolCode::SetLoopToSelection), -1, context);
    // Checks every point, so a flag left at the inner borders, an end on point 2 or a start on
    // point 4, would fail the test.
    for (int i = 0; i < curve.count; ++i) {
        EXPECT_EQ(curve.Points[i].has(PointFlag::loopStart), i == 1) << i;
        EXPECT_EQ(curve.Points[i].has(PointFlag::loopEnd), i == 5) << i;
    }
    EXPECT_FLOAT_EQ(curve.loopStart, 1);
    EXPECT_FLOAT_EQ(curve.loopEnd, 5);
    EXPECT_EQ(curve.pointRangeLast, -1);
}

}  // namespace curve_ops_table_tests
