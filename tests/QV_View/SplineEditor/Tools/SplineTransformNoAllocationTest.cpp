// The transform tools' drag steps work in curves held by value and allocate nothing, however far they reach; the
// exponential form's drag steps reuse the storage of its first form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolExpo.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolSplit.h"
#include "QV_View/SplineEditor/Tools/QV_SplineEdit_ToolTransform.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "support/HeapCounter.h"
#include "tests/QV_View/SplineEditor/Tools/SplineToolChecks.h"

namespace spline_transform_allocation_tests {

TEST(SplineTransformNoAllocation, DragStepsOfEveryTransformAndPointSplit) {
    UnoSpline::Array pressed;
    pressed.count = 64;
    for (int i = 0; i < pressed.count; ++i) {
        pressed.Points[i].XY = {float(i) / 63.0f, 0.5f + 0.4f * std::sin(float(i) * 0.3f)};
        pressed.Points[i].setFlag(UnoSpline::PointFlag::selected, i >= 20 && i <= 30);
    }
    pressed.Points[0].setFlag(UnoSpline::PointFlag::noInHandle, true);
    pressed.Points[63].setFlag(UnoSpline::PointFlag::noOutHandle, true);

    auto transforms = SplineToolChecks::boundTransformTools();
    UNO_PinchTool pinch;
    UNO_pointSplitTool split;
    std::vector<Abstract_UNO_Edit*> tools{&pinch, &split};
    for (auto& tool : transforms) tools.push_back(tool.get());
    UnoSpline::Array curve = pressed;
    for (Abstract_UNO_Edit* tool : tools) {
        for (int grabbed : {20, 25, 30}) {
            curve = pressed;
            tool->curve = &curve;
            tool->setModifiers(false, grabbed == 25);
            tool->setPointIndex(grabbed);
            tool->mouseDown(curve.Points[grabbed].XY);
            const long before = gHeapAllocations.load();
            for (float x : {0.05f, 0.2f, 0.6f, 0.95f}) {
                curve = pressed;
                tool->mouseDrag({x, 0.9f});
                tool->mouseMovedBy(x, 1.5f);
            }
            EXPECT_EQ(gHeapAllocations.load() - before, 0) << grabbed;
        }
    }
}

// Keeps nothing: a capturing sink would allocate for the fitter's log lines.
void dropExpoStepLog(void*, const char*) {}

TEST(SplineTransformNoAllocation, ExpoFormDragStepsAfterThePress) {
    // A rising run of 12 selected points inside a 14-point curve, pressed on a segment of the run.
    UnoSpline::Array pressed;
    pressed.count = 14;
    for (int i = 0; i < pressed.count; ++i) {
        pressed.Points[i].XY = {float(i) / 13.0f, 0.1f + 0.8f * float(i) / 13.0f};
        pressed.Points[i].setFlag(UnoSpline::PointFlag::selected, i >= 1 && i <= 12);
    }
    pressed.Points[0].setFlag(UnoSpline::PointFlag::noInHandle, true);
    pressed.Points[13].setFlag(UnoSpline::PointFlag::noOutHandle, true);
    UnoSpline::Array curve = pressed;
    UNO_ExpoFormTool tool;
    tool.curve = &curve;
    tool.setSegment(5, 6, 0.5f);
    ASSERT_TRUE(tool.mouseDown({0.4f, 0.3f}));
    QV_STD::setLogSink(dropExpoStepLog, nullptr);
    const long before = gHeapAllocations.load();
    for (vecT<float> mouse : {vecT<float>{0.3f, 0.7f}, {0.8f, 0.2f}, {0.5f, 0.5f}, {0.05f, 0.95f}, {0.9f, 0.8f}}) {
        curve = pressed;
        tool.mouseDrag(mouse);
    }
    const long allocations = gHeapAllocations.load() - before;
    QV_STD::setLogSink(nullptr, nullptr);
    EXPECT_EQ(allocations, 0);
}

}  // namespace spline_transform_allocation_tests
