// The function tool on its own: which points its callable sees in each mode, what it leaves behind, its condition
// and its key binding.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Sort.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_UnoFunctionTool.h"

namespace FunctionToolTest {

namespace {

using UnoSpline::PointFlag::selected;
using UnoSpline::PointFlag::selectedSegment;

UnoSpline::Array pointsAt(std::initializer_list<float> xs) {
    UnoSpline::Array curve;
    for (float x : xs) curve.Points[curve.count++].XY = {x, 0.5f};
    curve.Points[0].flags = UnoSpline::PointFlag::noInHandle;
    curve.Points[curve.count - 1].flags = UnoSpline::PointFlag::noOutHandle;
    UnoSpline::renumberUnsorted(curve);
    return curve;
}

void select(UnoSpline::Array& curve, std::initializer_list<int> indexes) {
    for (int i : indexes) curve.Points[i].setFlag(selected, true);
}

std::vector<int> selectedOf(const UnoSpline::Array& curve) {
    std::vector<int> out;
    for (int i = 0; i < curve.validCount(); ++i)
        if (curve.Points[i].has(selected)) out.push_back(i);
    return out;
}

// What the callable saw on each call: the selection and the point range.
struct Call {
    std::vector<int> selection;
    int rangeFirst;
    int rangeLast;
};

struct Recorder {
    UNO_Function_Tool::Function function() {
        return [this](UnoSpline::Array* curve) {
            calls.push_back({selectedOf(*curve), curve->pointRangeFirst, curve->pointRangeLast});
            if (afterCall) afterCall(*curve);
        };
    }
    std::vector<Call> calls;
    std::function<void(UnoSpline::Array&)> afterCall;
};

bool run(UNO_Function_Tool& tool, UnoSpline::Array& curve, int pointIndex) {
    tool.curve = &curve;
    tool.setPointIndex(pointIndex);
    return tool.mouseDown({0.3f, 0.3f});
}

}  // namespace

TEST(SplineFunctionTool, ConstructorsKeepShortcutAndCondition) {
    UNO_Function_Tool plain(UNO_Function_Tool::WholeCurve, nullptr, UNO_Function_Tool::Condition());
    EXPECT_EQ(plain.getShortcutCharacter(), 0);
    EXPECT_FALSE(plain.matchesKey(0, 0));
    EXPECT_TRUE(plain.isApplicable({0, 0}));  // no condition: always applicable
    EXPECT_EQ(plain.getPointIndex(), -1);
    EXPECT_EQ(plain.getSecondIndex(), -1);

    UNO_Function_Tool keyed(UNO_Function_Tool::OnPoint, nullptr, 'c', int(QV_Keys::kCommand));
    EXPECT_EQ(keyed.getMode(), UNO_Function_Tool::OnPoint);
    EXPECT_TRUE(keyed.matchesKey('c', QV_Keys::kCommand));
    EXPECT_FALSE(keyed.matchesKey('c', QV_Keys::kCommand | QV_Keys::kShift));  // modifiers match exactly
    EXPECT_FALSE(keyed.matchesKey('c', 0));

    int asked = 0;
    UnoSpline::Array curve = pointsAt({0, 1});
    UNO_Function_Tool both(
        UNO_Function_Tool::WholeCurve, nullptr,
        [&asked](UnoSpline::Array* on) {
            ++asked;
            return on != nullptr;
        },
        'v', int(QV_Keys::kCommand));
    EXPECT_FALSE(both.isApplicable({0, 0}));
    both.curve = &curve;
    EXPECT_TRUE(both.callCondition());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(both.matchesKey('v', QV_Keys::kCommand));
    both.callFunction();  // no function: nothing happens

    both.setSegment(3, 4, 0.5f);
    EXPECT_EQ(both.getPointIndex(), 3);
    EXPECT_EQ(both.getSecondIndex(), 4);
    both.setPointIndex(2);
    EXPECT_EQ(both.getSecondIndex(), -1);
}

TEST(SplineFunctionTool, WholeCurveRunsOnceAndSortsAfterwards) {
    Recorder recorder;
    // The callable pushes point 0 behind point 1; the tool sorts the curve after the run.
    recorder.afterCall = [](UnoSpline::Array& curve) { curve.Points[0].XY.x = 0.75f; };
    UNO_Function_Tool tool(UNO_Function_Tool::WholeCurve, recorder.function(), UNO_Function_Tool::Condition());
    UnoSpline::Array curve = pointsAt({0, 0.5f, 1});
    select(curve, {1});
    tool.setSegment(1, 2, 0.0f);
    EXPECT_TRUE(run(tool, curve, 2));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].selection, std::vector<int>{1});
    EXPECT_FLOAT_EQ(curve.Points[1].XY.x, 0.75f);
    EXPECT_EQ(curve.Points[1].indexUnsorted, 1);  // renumbered after sorting
    EXPECT_EQ(tool.getPointIndex(), -1);
    EXPECT_EQ(tool.getSecondIndex(), -1);
}

TEST(SplineFunctionTool, PointModeWorksOnTheHitPointAloneUnlessItIsSelected) {
    Recorder recorder;
    UNO_Function_Tool tool(UNO_Function_Tool::OnPoint, recorder.function(), UNO_Function_Tool::Condition());

    // An unselected point: selected for the call alone, range narrowed to it, then deselected and range reset.
    UnoSpline::Array curve = pointsAt({0, 0.25f, 0.5f, 1});
    select(curve, {3});
    curve.Points[2].setFlag(selectedSegment, true);
    run(tool, curve, 2);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].selection, (std::vector<int>{2, 3}));
    EXPECT_EQ(recorder.calls[0].rangeFirst, 2);
    EXPECT_EQ(recorder.calls[0].rangeLast, 2);
    EXPECT_EQ(selectedOf(curve), std::vector<int>{3});
    EXPECT_FALSE(curve.Points[2].has(selectedSegment));
    EXPECT_EQ(curve.pointRangeFirst, 0);
    EXPECT_EQ(curve.pointRangeLast, -1);

    // A selected point, and no point at all: the selection as it is, the whole range.
    for (int index : {3, -1}) {
        recorder.calls.clear();
        run(tool, curve, index);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].selection, std::vector<int>{3});
        EXPECT_EQ(recorder.calls[0].rangeLast, -1);
    }

    // An index the curve no longer has runs nothing.
    recorder.calls.clear();
    run(tool, curve, 9);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(SplineFunctionTool, PointModeFindsTheMovedPointAgainAndTakesTheClosedShapesOtherEnd) {
    Recorder recorder;
    UNO_Function_Tool tool(UNO_Function_Tool::OnPoint, recorder.function(), UNO_Function_Tool::Condition());

    // The callable moves the point behind its neighbour and sorts: it is found again by its identity.
    recorder.afterCall = [](UnoSpline::Array& curve) {
        curve.Points[1].XY.x = 0.8f;
        UnoSpline::sortPoints(curve, 2);
    };
    UnoSpline::Array moved = pointsAt({0, 0.25f, 0.5f, 1});
    run(tool, moved, 1);
    EXPECT_TRUE(selectedOf(moved).empty());
    EXPECT_FLOAT_EQ(moved.Points[2].XY.x, 0.8f);

    // On a closed shape the first point takes the last one along, and both are deselected afterwards.
    recorder.afterCall = nullptr;
    recorder.calls.clear();
    for (uint32_t flag : {UnoSpline::CurveFlag::wrapAtStart, UnoSpline::CurveFlag::wrapAtEnd}) {
        UnoSpline::Array closed = pointsAt({0, 0.5f, 1});
        closed.curveFlags |= flag;
        run(tool, closed, 0);
        run(tool, closed, 2);
        EXPECT_TRUE(selectedOf(closed).empty());
    }
    ASSERT_EQ(recorder.calls.size(), 4u);
    for (const Call& call : recorder.calls) EXPECT_EQ(call.selection, (std::vector<int>{0, 2}));
    // An open-ended curve: the first point goes alone.
    recorder.calls.clear();
    UnoSpline::Array plain = pointsAt({0, 0.5f, 1});
    run(tool, plain, 0);
    EXPECT_EQ(recorder.calls.at(0).selection, std::vector<int>{0});
}

TEST(SplineFunctionTool, RunModeCallsOncePerSelectedRun) {
    Recorder recorder;
    UNO_Function_Tool tool(UNO_Function_Tool::PerSelectedRun, recorder.function(), UNO_Function_Tool::Condition());

    UnoSpline::Array curve = pointsAt({0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1});
    select(curve, {1, 2, 4, 5});
    run(tool, curve, -1);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].rangeFirst, 1);
    EXPECT_EQ(recorder.calls[0].rangeLast, 2);
    EXPECT_EQ(recorder.calls[1].rangeFirst, 4);
    EXPECT_EQ(recorder.calls[1].rangeLast, 5);
    EXPECT_EQ(curve.pointRangeFirst, 0);
    EXPECT_EQ(curve.pointRangeLast, -1);

    // Every point selected, or none: the whole curve once.
    for (bool all : {true, false}) {
        recorder.calls.clear();
        UnoSpline::Array whole = pointsAt({0, 0.5f, 1});
        if (all) select(whole, {0, 1, 2});
        run(tool, whole, -1);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].rangeLast, -1);
    }

    // The first run's call removes the second run's end: that run is skipped.
    recorder.calls.clear();
    recorder.afterCall = [](UnoSpline::Array& on) {
        if (on.validCount() == 7) {
            for (int i = 5; i + 1 < on.count; ++i) on.Points[i] = on.Points[i + 1];
            --on.count;
        }
    };
    UnoSpline::Array shrinking = pointsAt({0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1});
    select(shrinking, {1, 2, 4, 5});
    run(tool, shrinking, -1);
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(shrinking.pointRangeLast, -1);
}

}  // namespace FunctionToolTest
