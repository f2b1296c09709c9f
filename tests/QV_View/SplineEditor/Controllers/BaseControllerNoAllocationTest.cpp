// A drag step of the base controller on a full curve (snapshot restore, the point tool, bad-point removal and the
// info text) allocates nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/SplineEditor/QV_SplineEdit_Grid.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShared.h"
#include "support/HeapCounter.h"
#include "tests/QV_View/SplineEditor/Controllers/BaseControllerFixture.h"

namespace {

TEST(SplineBaseControllerNoAllocation, DragStepsOnAFullCurve) {
    UnoSpline::Array curve;
    curve.count = UnoSpline::kMaxPoints;
    for (int i = 0; i < curve.count; ++i) {
        // Heights swing between 0.2 and 0.8, which leaves room to drag a point up without reaching
        // the border.
        curve.Points[i].XY = {float(i) / float(curve.count - 1), 0.5f + 0.3f * std::sin(float(i) * 0.2f)};
        curve.Points[i].setFlag(UnoSpline::PointFlag::selected, i % 2 == 0);
    }
    BaseControllerFixture::TestController c;
    UNO_SharedTools shared;
    UNO_Grid_NormalizedAdjustable grid;
    c.setGrid(&grid);
    c.setSharedTools(&shared);
    c.setFrame({0, 0, 600, 300}, &curve, nullptr, 0.0f, 1.0f);
    c.bind(ToolCode::ArrowTool, {.pointTool = &shared.pointTool, .backgroundTool = &shared.selectionRectangle});
    const float pressedY = curve.Points[100].XY.y;
    // Computed from the point's own position, so the press lands on point 100 whatever the size of
    // the full curve.
    const vecT<float> press = BaseControllerFixture::TestController::toScreen(c.frame, curve.Points[100].XY);
    ASSERT_TRUE(c.mouseDown(press, false, false, false));
    ASSERT_EQ(c.getCurrentTool(), &shared.pointTool);

    // Read after the press, so that memory taken while the drag is being prepared is not counted.
    const long before = gHeapAllocations.load();
    for (int step = 1; step <= 20; ++step)
        c.mouseDrag({press.x + float(step), press.y - float(step)}, float(step) / 200.0f, float(step) / 200.0f);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    // Shows that the steps really moved the point. Without this, a drag that did nothing would
    // also pass with zero allocations.
    EXPECT_GT(curve.Points[100].XY.y, pressedY);
}

}  // namespace
