// The spline editor's per-mouse-move and per-draw work allocates nothing: the hit test on a full curve (with its
// sorted copy), the rebuild of the harmonic grid's lines, and the editing tools' drag steps (the paint tool's
// samples aside, which may grow).
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCut.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHandle.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolPaint.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShape.h"
#include "support/HeapCounter.h"

namespace {

// Each test builds its curve and tools first, then reads the global allocation counter, runs the
// work and expects the counter unchanged. Whatever may allocate, such as reserving room for
// samples or pressing the mouse, therefore has to happen before that reading. Further checks after
// the count show that the work really took place, since code that did nothing would pass too.
TEST(SplineNoAllocation, HitTestAndHarmonicLines) {
    UnoSpline::Array curve;
    curve.count = UnoSpline::kMaxPoints;
    for (int i = 0; i < curve.count; ++i) {
        curve.Points[i].XY = {float(i) / float(curve.count - 1), 0.5f + 0.4f * std::sin(float(i) * 0.3f)};
        // Mixing the flags lets the hit test meet plain points, selected ones and ones with a
        // morph vector; point 15, for example, has both.
        curve.Points[i].setFlag(UnoSpline::PointFlag::selected, i % 3 == 0);
        curve.Points[i].setFlag(UnoSpline::PointFlag::hasMorphVector, i % 5 == 0);
        curve.Points[i].MV = curve.Points[i].XY;
    }
    curve.curveFlags = UnoSpline::CurveFlag::openCurve;
    CurveFrame frame;
    frame.bounds = {20, 20, 600, 200};
    frame.curve = &curve;
    UNO_Grid_LogarithmicX grid;

    const long before = gHeapAllocations.load();
    int hits = 0;
    // Steps of 7 and 11 give 92 by 22 positions, 2024 hit tests, some of them outside the frame's
    // bounds.
    for (float x = 0; x < 640; x += 7)
        for (float y = 0; y < 240; y += 11) hits += hitTest(frame, {x, y}).hitSegment ? 1 : 0;
    // The finest spacing comes first and last, so rebuilding is counted towards coarser and back
    // towards finer lines, and the line count checked below belongs to 1e-5.
    for (float spacing : {1e-5f, 0.002f, 0.02f, 1e-5f}) grid.updateXLines(spacing, 1.0f);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    EXPECT_GT(hits, 0);
    EXPECT_EQ(grid.getNumXLines(1.0f), 1024);
}

TEST(SplineNoAllocation, ToolDragSteps) {
    UnoSpline::Array curve;
    curve.count = 64;
    for (int i = 0; i < curve.count; ++i) {
        curve.Points[i].XY = {float(i) / float(curve.count - 1), 0.5f + 0.4f * std::sin(float(i) * 0.3f)};
        curve.Points[i].setFlag(UnoSpline::PointFlag::selected, i % 2 == 0);
    }
    const UnoSpline::Array pressed = curve;

    UNO_Paint_Tool paint;
    paint.curve = &curve;
    // One press and a hundred drags need at most 101 samples if each adds one, so the vector stays
    // within this capacity while allocations are counted.
    paint.samples.reserve(256);
    paint.mouseDown({0.1f, 0.5f});
    UNO_PointHandle_Tool handle;
    handle.curve = &curve;
    handle.setHandle(10, UNO_HandleSide::outHandle);
    UNO_HandleRotate_Tool rotate;
    rotate.curve = &curve;
    UNO_Segment_L_Tool shapeL;
    UNO_Segment_Q_Tool shapeQ;
    UNO_Segment_Standard_Tool* shapes[] = {&shapeL, &shapeQ};
    for (UNO_Segment_Standard_Tool* shape : shapes) {
        shape->curve = &curve;
        shape->setSegment(10, 11, 0.5f);
        shape->mouseDown({0, 0});
    }
    UNO_PointAdd_Tool add;
    add.curve = &curve;

    const long before = gHeapAllocations.load();
    for (int step = 1; step <= 100; ++step) {
        const float f = float(step) / 100.0f;
        // The tools share one curve, so it is put back here and twice more in the step; otherwise
        // the edits of one group would pile up in the next. These copies are counted as well.
        curve = pressed;
        paint.mouseDrag({0.1f + 0.8f * f, 0.5f + 0.3f * std::sin(f * 6.0f)});
        handle.mouseDrag({0.2f + f, f});
        curve = pressed;
        rotate.setModifiers(false, step % 2 == 0);
        // The movement runs from -0.49 to 0.5, which turns the handles both ways, while the second
        // modifier alternates from step to step.
        rotate.mouseMovedBy(0.0f, f - 0.5f);
        shapeL.mouseMovedBy(0.0f, f);
        shapeQ.mouseMovedBy(f, -f);
        curve = pressed;
        add.mouseDrag({f, 1.0f - f});
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    EXPECT_GT(paint.samples.size(), 10u);  // thinned on the way, so the stroke really was rebuilt
}

}  // namespace
