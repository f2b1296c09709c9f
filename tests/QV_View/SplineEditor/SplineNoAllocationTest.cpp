// The spline editor's per-mouse-move and per-draw work allocates nothing: the hit test on a full curve (with its
// sorted copy) and the rebuild of the harmonic grid's lines.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_HitTest.h"
#include "support/HeapCounter.h"

namespace {

TEST(SplineNoAllocation, HitTestAndHarmonicLines) {
    UnoSpline::Array curve;
    curve.count = UnoSpline::kMaxPoints;
    for (int i = 0; i < curve.count; ++i) {
        curve.Points[i].XY = {float(i) / float(curve.count - 1), 0.5f + 0.4f * std::sin(float(i) * 0.3f)};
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
    for (float x = 0; x < 640; x += 7)
        for (float y = 0; y < 240; y += 11) hits += hitTest(frame, {x, y}).hitSegment ? 1 : 0;
    for (float spacing : {1e-5f, 0.002f, 0.02f, 1e-5f}) grid.updateXLines(spacing, 1.0f);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    EXPECT_GT(hits, 0);
    EXPECT_EQ(grid.getNumXLines(1.0f), 1024);
}

}  // namespace
