// The handle tools and the segment-shape tools: handles kept inside their segment's box, rotation limits,
// smoothness by Option travel, aligning on a click, and the table of shapes with their range ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "ObjectLibrary/SplineEditing/UnoSpline_Smoothing.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolCut.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolHandle.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolPaint.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolShape.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"
#include "tests/QV_View/SplineEditor/SplineToolDriver.h"

namespace {

using SplineCurves::make;

// The default tolerance leaves room for expected values written with five decimals, such as
// 0.29289.
void expectNear(vecT<float> got, vecT<float> expected, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, expected.x, tolerance) << what;
    EXPECT_NEAR(got.y, expected.y, tolerance) << what;
}

// Handles are stored as fractions of their segment's box. For the out-handle of point 1 the box is
// 0.5..1 on both axes, so the mouse at (1.5, 0.8) gives (2, 0.6), which is held to (1, 0.6). The
// in-handle uses the box before the point: (-0.3, 0.2) gives (-0.6, 0.4) and becomes (0, 0.4).
TEST(SplineHandleTools, AHandleDraggedPastItsNeighbourStopsAtTheSegmentEnd) {
    struct Case {
        int side;
        vecT<float> mouse;
        vecT<float> expected;
    } cases[] = {
        {UNO_HandleSide::outHandle, {1.5f, 0.8f}, {1.0f, 0.6f}},
        {UNO_HandleSide::inHandle, {-0.3f, 0.2f}, {0.0f, 0.4f}},
        {UNO_HandleSide::outHandle, {0.75f, 2.0f}, {0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = make({{0, 0}, {0.5f, 0.5f}, {1, 1}});
        UNO_PointHandle_Tool tool;
        EXPECT_FALSE(tool.restoresOnDrag());
        // The tool is driven directly here. It edits the curve through this pointer, and setHandle
        // has to name the point and side before the press.
        tool.curve = &curve;
        tool.setHandle(1, c.side);
        EXPECT_TRUE(tool.mouseDown(c.mouse));
        EXPECT_TRUE(tool.mouseDrag(c.mouse));
        const UnoSpline::Point& p = curve.Points[1];
        expectNear(c.side == UNO_HandleSide::outHandle ? p.OV : p.IV, c.expected, "dragged handle");
        const bool out = c.side == UNO_HandleSide::outHandle;
        // The opposite handle must keep its straight-line place: two thirds along the segment
        // before for an in-handle, one third along the next for an out-handle.
        expectNear(out ? p.IV : p.OV, out ? vecT<float>{2.0f / 3, 2.0f / 3} : vecT<float>{1.0f / 3, 1.0f / 3},
                   "other handle");
    }
}

// A zigzag whose interior points have uneven handles, so that smoothing and rotating show.
UnoSpline::Array zigzag() {
    // The handles made here are replaced below with ones that do not line up through their points.
    // Points 1 and 2 are selected, leaving points on both sides to show unwanted changes.
    UnoSpline::Array curve = make({{0, 0.2f}, {0.25f, 0.5f}, {0.5f, 0.6f}, {0.75f, 0.9f}, {1, 0.3f}});
    for (int i = 0; i < curve.count; ++i) {
        curve.Points[i].OV = {0.2f, 0.7f};
        curve.Points[i].IV = {0.9f, 0.4f};
    }
    SplineCurves::select(curve, {1, 2});
    return curve;
}

TEST(SplineHandleTools, OptionRotateWithoutTravelSetsHalfSmoothnessOnTheSelection) {
    UnoSpline::Array curve = zigzag();
    UnoSpline::Array expected = curve;
    UnoSpline::smoothPoint(expected, 1, 0.5f);
    UnoSpline::smoothPoint(expected, 2, 0.5f);
    // Proves that smoothing changes this curve at all; otherwise the comparison at the end would
    // also pass for a tool that does nothing.
    ASSERT_NE(std::memcmp(&expected, &curve, sizeof(curve)), 0);
    UNO_HandleRotate_Tool tool;
    SplineToolDriver driver(tool, curve);
    driver.pressAt({0.25f, 0.5f}, false, true);
    // Moves sideways only. Smoothness follows the vertical travel, so it stays at its starting
    // value of one half.
    driver.dragTo({0.4f, 0.5f});
    // Compares the whole array byte by byte, so a change to an unselected point or to a flag fails
    // too.
    EXPECT_EQ(std::memcmp(&expected, &curve, sizeof(curve)), 0);
}

TEST(SplineHandleTools, OverRotationStopsWithTheHandleVertical) {
    struct Case {
        float travel;
        bool outUp;  // 180 degrees: the out-handle points up and the in-handle down
    } cases[] = {{10.0f, true}, {-10.0f, false}};
    for (const Case& c : cases) {
        // On this straight curve the out-handle starts 135 degrees from straight down. 200 pixels
        // turn it by 30 degrees, so a travel of 10 asks for 300 more and must stop at 180; a
        // travel of -10 stops at 0.
        UnoSpline::Array curve = make({{0, 0}, {0.5f, 0.5f}, {1, 1}});
        SplineCurves::select(curve, {1});
        UNO_HandleRotate_Tool tool;
        SplineToolDriver driver(tool, curve);
        driver.pressAt({0.5f, 0.5f});
        // Screen y grows downward, so subtracting moves the mouse up for a positive travel.
        driver.drag(driver.screenOf({0.5f, 0.5f}) - vecT<float>{0.0f, 200.0f * c.travel});
        const UnoSpline::Point& p = curve.Points[1];
        EXPECT_NEAR(p.OV.x, 0.0f, 1e-5f);  // straight above or below the point, never left of it
        // An in-handle x of 1 is the point's own x, the right edge of the segment before it, so
        // this handle is vertical too.
        EXPECT_NEAR(p.IV.x, 1.0f, 1e-5f);
        EXPECT_EQ(p.OV.y > 0.0f, c.outUp);
        EXPECT_EQ(p.IV.y < 1.0f, c.outUp);
        expectNear(curve.Points[0].OV, {1.0f / 3, 1.0f / 3}, "unselected point");
    }
}

TEST(SplineHandleTools, ARotatedHandleReachingPastTheNextPointIsShortenedAlongItsDirection) {
    UnoSpline::Array curve = make({{0, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.9f}, {1, 0.5f}});
    curve.Points[1].OV = {0.5f, -1.0f};  // long and steep: 0.403 long, 7.1 degrees from straight down
    SplineCurves::select(curve, {1});
    // Fractions of a box distort angles, so lengths and directions are taken from the control
    // points in curve units. The box here is 0.1 wide and 0.4 high, which makes the handle (0.05,
    // -0.4).
    const UnoSpline::BezierSegment before = UnoSpline::segmentBetween(curve.Points[1], curve.Points[2]);
    const vecT<float> h0 = before.c1 - before.start;
    // Measures the angle from straight down, growing as the handle swings right and up.
    const float angle0 = std::atan2(h0.x, -h0.y);
    UNO_HandleRotate_Tool tool;
    SplineToolDriver driver(tool, curve);
    driver.pressAt({0.5f, 0.5f});
    driver.drag(driver.screenOf({0.5f, 0.5f}) - vecT<float>{0.0f, 200.0f});  // 30 degrees
    const UnoSpline::BezierSegment after = UnoSpline::segmentBetween(curve.Points[1], curve.Points[2]);
    const vecT<float> h1 = after.c1 - after.start;
    // At 37.1 degrees the old length of 0.403 would reach 0.243 to the right, but the next point
    // is only 0.1 away. The handle is cut to about 0.166 along the new direction; clamping x alone
    // would have changed the angle checked below.
    EXPECT_NEAR(curve.Points[1].OV.x, 1.0f, 1e-5f);  // ends at the next point's x
    EXPECT_NEAR(std::atan2(h1.x, -h1.y) - angle0, 30.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_LT(std::hypot(h1.x, h1.y), std::hypot(h0.x, h0.y));
}

TEST(SplineHandleTools, AClickAlignsHandlesHorizontalAtPeaksAndAlongTheTangentElsewhere) {
    UnoSpline::Array curve = make({{0, 0}, {0.4f, 1}, {0.7f, 0.6f}, {1, 0.2f}});
    curve.Points[1].IV = {0.9f, 0.5f};
    curve.Points[1].OV = {0.3f, 0.1f};
    SplineCurves::select(curve, {1, 2});
    UNO_HandleRotate_Tool tool;
    SplineToolDriver driver(tool, curve);
    // A press and a release at the same place, with no drag between, count as a click.
    driver.pressAt({0.4f, 1});
    driver.releaseAt({0.4f, 1});
    // Point 1 is a peak, higher than both neighbours, so its handles go level with it: fraction 1
    // of the box before it and 0 of the box after it.
    EXPECT_NEAR(curve.Points[1].IV.y, 1.0f, 1e-5f);
    EXPECT_NEAR(curve.Points[1].OV.y, 0.0f, 1e-5f);
    // The point on the slope: in- and out-handle on one line through it.
    const UnoSpline::BezierSegment in = UnoSpline::segmentBetween(curve.Points[1], curve.Points[2]);
    const UnoSpline::BezierSegment out = UnoSpline::segmentBetween(curve.Points[2], curve.Points[3]);
    // Both handles as vectors from point 2. A zero cross product puts them on one line, and the
    // signs of x below put them on opposite sides of the point.
    const vecT<float> a = in.c2 - in.end, b = out.c1 - out.start;
    EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0f, 1e-5f);
    EXPECT_LT(a.x, 0.0f);
    EXPECT_GT(b.x, 0.0f);
    // With Option a click does nothing and leaves the release to the tool.
    tool.setModifiers(false, true);
    EXPECT_FALSE(tool.mouseClicked());
}

enum class Shape { L, Lpointy, Lsharp, Ssharp, S, Q };

std::unique_ptr<UNO_Segment_Standard_Tool> shapeTool(Shape shape) {
    switch (shape) {
        case Shape::L: return std::make_unique<UNO_Segment_L_Tool>();
        case Shape::Lpointy: return std::make_unique<UNO_Segment_Lpointy_Tool>();
        case Shape::Lsharp: return std::make_unique<UNO_Segment_Lsharp_Tool>();
        case Shape::Ssharp: return std::make_unique<UNO_Segment_Ssharp_Tool>();
        case Shape::S: return std::make_unique<UNO_Segment_S_Tool>();
        case Shape::Q: return std::make_unique<UNO_Segment_Q_Tool>();
    }
    // Reached only for a value outside the enum; every listed shape returns from the switch.
    return nullptr;
}

// The order is shared with shapeCursors in the last test, which pairs the two lists by index.
// Change both together.
constexpr Shape kAllShapes[] = {Shape::L, Shape::Lpointy, Shape::Lsharp, Shape::Ssharp, Shape::S, Shape::Q};

// Presses the middle of the segment 1 -> 2 and drags by the travel (units of 200 pixels, y up).
void bend(UNO_Segment_Standard_Tool& tool, UnoSpline::Array& curve, vecT<float> middle, vecT<float> travel) {
    SplineToolDriver driver(tool, curve);
    // The middle must lie on the segment as it is currently bent and clear of its end points, or
    // the press picks something else.
    const MouseParameters hit = driver.press(driver.screenOf(middle));
    // An ASSERT leaves only this helper, not the calling test, so after a missed segment the
    // caller's own expectations fail as well.
    ASSERT_TRUE(hit.hitSegment);
    ASSERT_EQ(hit.segmentFirst, 1);
    // The y travel is negated because screen y grows downward.
    driver.drag(driver.screenOf(middle) + vecT<float>{200.0f * travel.x, -200.0f * travel.y});
    driver.release(driver.screenOf(middle) + vecT<float>{200.0f * travel.x, -200.0f * travel.y});
}

// Each row starts from a fresh straight curve, so rows do not influence each other. The sideways
// travel of 0.01 makes the gesture a drag without moving the amount, which shows the shape at its
// start: for L, 1 - sqrt(0.5) = 0.29289 and sqrt(0.5) = 0.70711. Larger travels are held at the
// ends of the range.
TEST(SplineSegmentShapes, ShapesOnARisingStraightSegment) {
    struct Case {
        Shape shape;
        vecT<float> travel;
        float amount;
        vecT<float> out, in;
    } cases[] = {
        {Shape::L, {0.01f, 0}, 0.5f, {0.29289f, 0.29289f}, {0.70711f, 0.70711f}},
        {Shape::L, {0, 2}, 0.5f, {0, 1}, {0, 1}},   // a = 0
        {Shape::L, {0, -2}, 0.5f, {1, 0}, {1, 0}},  // a = 1
        {Shape::S, {0.01f, 0}, 0.5f, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {Shape::S, {0, -0.5f}, 0.5f, {1, 0}, {0, 1}},  // rising: upward travel lowers the amount
        {Shape::S, {0, 3}, 0.5f, {0, 1}, {1, 0}},
        {Shape::Lpointy, {0, -0.5f}, 0, {1, 0.5f}, {0.5f, 0}},
        {Shape::Lpointy, {0, -3}, 0, {1, 0}, {1, 0}},
        {Shape::Lpointy, {0, 3}, 0, {0, 1}, {0, 1}},
        {Shape::Lsharp, {0, -0.5f}, 0, {0.5f, 0}, {1, 0.5f}},
        {Shape::Lsharp, {0, 3}, 0, {0, 1}, {0, 1}},
        {Shape::Ssharp, {0, -3}, 0, {1, 0}, {0, 1}},
        {Shape::Ssharp, {0, 3}, 0, {0, 1}, {1, 0}},
        {Shape::Q, {3, 3}, 0.5f, {1, 1}, {1, 1}},
        {Shape::Q, {-3, -3}, 0.5f, {0, 0}, {0, 0}},
        {Shape::Q, {0.25f, -0.25f}, 0.5f, {0.75f, 0.25f}, {0.75f, 0.25f}},
    };
    for (const Case& c : cases) {
        UnoSpline::Array curve = make({{0, 0.1f}, {0.2f, 0.2f}, {0.8f, 0.8f}, {1, 0.9f}});
        std::unique_ptr<UNO_Segment_Standard_Tool> tool = shapeTool(c.shape);
        bend(*tool, curve, {0.5f, 0.5f}, c.travel);
        // Names the shape and travel in each failure message of this row, as the expectations
        // below are the same for all rows.
        SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " travel " << c.travel.x << "," << c.travel.y);
        // Read after the release, the amount is the shape's starting value whatever the travel
        // was: 0.5 for L, S and Q, 0 for the other three. The result of the drag shows in the
        // handles.
        EXPECT_NEAR(tool->amount, c.amount, 1e-5f);
        expectNear(curve.Points[1].OV, c.out, "out-handle");
        expectNear(curve.Points[2].IV, c.in, "in-handle");
        expectNear(curve.Points[0].OV, {1.0f / 3, 1.0f / 3}, "neighbour segment");
    }
}

TEST(SplineSegmentShapes, AFallingSegmentBendsTheOtherWayForTheSameTravel) {
    UnoSpline::Array curve = make({{0, 0.9f}, {0.2f, 0.8f}, {0.8f, 0.2f}, {1, 0.1f}});
    UNO_Segment_S_Tool tool;
    // On a falling segment upward travel raises the amount, 0.5 + 0.5 = 1. That is the same shape
    // a rising segment takes from a travel of -0.5.
    bend(tool, curve, {0.5f, 0.5f}, {0, 0.5f});
    expectNear(curve.Points[1].OV, {1, 0}, "out-handle");
    expectNear(curve.Points[2].IV, {0, 1}, "in-handle");
}

TEST(SplineSegmentShapes, PressAndReleaseWithoutDragLeavesTheSegmentStraight) {
    for (Shape shape : kAllShapes) {
        UnoSpline::Array curve = make({{0, 0.1f}, {0.2f, 0.2f}, {0.8f, 0.8f}, {1, 0.9f}});
        // Bent on purpose, so that straight handles at the end must be the tool's work and not
        // what make left behind.
        curve.Points[1].OV = {0.1f, 0.6f};
        curve.Points[2].IV = {0.3f, 0.9f};
        std::unique_ptr<UNO_Segment_Standard_Tool> tool = shapeTool(shape);
        SplineToolDriver driver(*tool, curve);
        // The bent segment no longer passes through the middle of its chord, so the press position
        // is computed on the curve at t = 0.5.
        const vecT<float> middle = driver.screenOf(
            UnoSpline::evaluateBezierSegment(UnoSpline::segmentBetween(curve.Points[1], curve.Points[2]), 0.5f));
        ASSERT_TRUE(driver.press(middle).hitSegment) << int(shape);
        driver.release(middle);
        expectNear(curve.Points[1].OV, {1.0f / 3, 1.0f / 3}, "out-handle");
        expectNear(curve.Points[2].IV, {2.0f / 3, 2.0f / 3}, "in-handle");
    }
}

// The pressed segment is 1 -> 2. As both its ends are selected, 2 -> 3 is shaped with it, while 0
// -> 1 and 3 -> 4 have one unselected end and stay straight.
TEST(SplineSegmentShapes, WithBothEndsSelectedEverySelectedSegmentTakesTheShape) {
    UnoSpline::Array curve = make({{0, 0.1f}, {0.2f, 0.2f}, {0.5f, 0.5f}, {0.8f, 0.8f}, {1, 0.9f}});
    SplineCurves::select(curve, {1, 2, 3});
    UNO_Segment_S_Tool tool;
    bend(tool, curve, {0.35f, 0.35f}, {0, -0.5f});
    for (int i : {1, 2}) {
        expectNear(curve.Points[i].OV, {1, 0}, "selected out-handle");
        expectNear(curve.Points[i + 1].IV, {0, 1}, "selected in-handle");
    }
    expectNear(curve.Points[0].OV, {1.0f / 3, 1.0f / 3}, "unselected segment");
    expectNear(curve.Points[4].IV, {2.0f / 3, 2.0f / 3}, "unselected segment");

    // A click straightens all of them again.
    SplineToolDriver driver(tool, curve);
    // The same position still hits: at t = 0.5 the full S lies at (0 + 3 * 1 + 3 * 0 + 1) / 8 =
    // 0.5 of its box, the middle of the segment.
    driver.press(driver.screenOf({0.35f, 0.35f}));
    driver.release(driver.screenOf({0.35f, 0.35f}));
    for (int i : {1, 2}) expectNear(curve.Points[i].OV, {1.0f / 3, 1.0f / 3}, "straightened");
}

// Pins down the fixed properties of every tool as a table, so a changed answer, cursor or help
// text shows under the cursor name of its row.
TEST(SplineEditTools, EachToolAnswersAsItsRow) {
    UNO_Paint_Tool paint;
    UNO_PointHandle_Tool handle;
    UNO_HandleRotate_Tool rotate;
    UNO_Segment_Cut_Tool cut;
    UNO_PointAdd_Tool add;
    struct Row {
        const Abstract_UNO_Edit* tool;
        const char* answers;
        int region;
        const char* cursor;
    } rows[] = {
        {&paint, "00000010100", UNO_Region::background, "UnoSplineWave.Paint"},
        {&handle, "00100011000", UNO_Region::point, "System.PointingHand"},
        {&rotate, "10001011101", UNO_Region::point, "UnoSplineWave.HandleRotate"},
        {&cut, "01000000010", UNO_Region::segment, "UnoSplineWave.CutSegment"},
        {&add, "00000111101", UNO_Region::background, "UnoSplineWave.AddPoints"},
    };
    const char* shapeCursors[] = {"UnoSplineWave.Curve_L",      "UnoSplineWave.Curve_Lpointy",
                                  "UnoSplineWave.Curve_Lsharp", "UnoSplineWave.Curve_Ssharp",
                                  "UnoSplineWave.Curve_S",      "System.PointingHand"};
    // Owns the shape tools while the rows hold plain pointers to them, so it has to live until the
    // last loop is done. Growing the vector moves the owning pointers, not the tools, and the rows
    // stay valid.
    std::vector<std::unique_ptr<UNO_Segment_Standard_Tool>> shapes;
    std::vector<Row> all(std::begin(rows), std::end(rows));
    for (size_t i = 0; i < std::size(kAllShapes); ++i) {
        shapes.push_back(shapeTool(kAllShapes[i]));
        // The six shape tools share one set of answers and one region; only the cursor differs,
        // taken by index from the list above.
        all.push_back({shapes.back().get(), "01000010100", UNO_Region::segment, shapeCursors[i]});
    }
    for (const Row& row : all) {
        const Abstract_UNO_Edit& t = *row.tool;
        EXPECT_EQ(constantAnswers(t), row.answers) << row.cursor;
        // Starts as null so that a tool that sets no cursor for its own region fails the
        // comparison below.
        const char* cursor = nullptr;
        EXPECT_NE(t.getCursorAndHelp(row.region, cursor), nullptr) << row.cursor;
        EXPECT_STREQ(cursor, row.cursor);
        QV_Rect feedback;
        EXPECT_FALSE(t.getFeedbackRect(feedback)) << row.cursor;  // these tools draw nothing of their own
    }
}

}  // namespace
