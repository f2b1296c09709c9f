// The paint tool driven as the controllers drive it: where a stroke starts and ends, erasing by moving back,
// restarting at the press, vertical strokes, both directions, and strokes beside the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/SplineEditor/QV_SplineEdit_ToolPaint.h"
#include "support/PngFiles.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"
#include "tests/QV_View/SplineEditor/SplineToolDriver.h"

namespace {

using SplineCurves::make;

// Strokes are fed through a driver that presses, drags and releases on a small curve, and the
// result is read back by evaluating the curve at chosen x positions. Where a stroke ends beside
// the old curve, two values share one x, so the tests pick the reading that belongs to the stroke:
// lower for 0.45 under a curve at 0.5, upper for 0.3 over one at 0.1. Equal readings from both
// mean that no jump is left. Some tests also look at the tool's samples, which show what the
// stroke has kept before it becomes curve points.
float lower(const UnoSpline::Array& curve, float x) { return UnoSpline::getValueAt(curve, false, x); }
float upper(const UnoSpline::Array& curve, float x) { return UnoSpline::getValueAt(curve, true, x); }

// A stroke of a bump over x0..x1, drawn in the given order.
std::vector<vecT<float>> bump(float x0, float x1, int steps) {
    std::vector<vecT<float>> out;
    // Yields steps + 1 points whose height climbs from 0.6 to 0.9 and falls back. With 0.2, 0.8
    // and 12 that is 13 points 0.05 apart, with the peak at x 0.5.
    for (int i = 0; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        out.push_back({x0 + (x1 - x0) * f, 0.6f + 0.3f * std::sin(f * 3.14159265f)});
    }
    return out;
}

// The stroke must hold at least one point. Its last point is both dragged to and released at, so
// the release adds no new position.
void paint(SplineToolDriver& driver, const std::vector<vecT<float>>& stroke) {
    driver.pressAt(stroke.front());
    for (size_t i = 1; i < stroke.size(); ++i) driver.dragTo(stroke[i]);
    driver.releaseAt(stroke.back());
}

TEST(SplinePaintTool, StrokeEndsNearTheCurveLandOnIt) {
    UnoSpline::Array curve = make({{0, 0.5f}, {1, 0.5f}});
    UNO_Paint_Tool tool;
    SplineToolDriver driver(tool, curve);
    // The press is 0.06 above the curve, near enough for the first sample to take the curve's own
    // height.
    driver.pressAt({0.2f, 0.56f});
    EXPECT_FLOAT_EQ(tool.samples.front().y, 0.5f);
    const std::vector<vecT<float>> stroke = bump(0.2f, 0.8f, 12);
    // The bump's first and last points are left out: the press stands in for the first, and the
    // drag to 0.45 below for the last.
    for (size_t i = 1; i + 1 < stroke.size(); ++i) driver.dragTo(stroke[i]);
    driver.dragTo({0.8f, 0.45f});
    // Before the release the stroke ends beside the curve: the curve jumps there.
    EXPECT_NEAR(lower(curve, 0.8f), 0.45f, 1e-5f);
    driver.releaseAt({0.8f, 0.45f});
    for (float x : {0.2f, 0.8f}) {
        EXPECT_NEAR(lower(curve, x), 0.5f, 1e-5f) << x;
        EXPECT_NEAR(upper(curve, x), 0.5f, 1e-5f) << x;
    }
    // The peak was drawn at 0.9, so this bound leaves the fit some room but fails if the bump is
    // flattened.
    EXPECT_GT(lower(curve, 0.5f), 0.75f);  // the bump survives the fit
    EXPECT_NEAR(lower(curve, 0.1f), 0.5f, 1e-6f);
    EXPECT_NEAR(lower(curve, 0.9f), 0.5f, 1e-6f);
}

TEST(SplinePaintTool, DraggingBackErasesAndReturningToThePressRestarts) {
    UnoSpline::Array curve = make({{0, 0.1f}, {1, 0.1f}});
    UNO_Paint_Tool tool;
    SplineToolDriver driver(tool, curve);
    driver.pressAt({0.2f, 0.5f});
    for (float x : {0.3f, 0.4f, 0.5f, 0.6f}) driver.dragTo({x, 0.9f});
    driver.dragTo({0.45f, 0.3f});
    // Five samples stood at 0.2 to 0.6. Going back to 0.45 drops those at 0.5 and 0.6 and adds the
    // new one, leaving 0.2, 0.3, 0.4 and 0.45.
    ASSERT_EQ(tool.samples.size(), 4u);
    EXPECT_FLOAT_EQ(tool.samples.back().y, 0.3f);
    EXPECT_NEAR(lower(curve, 0.55f), 0.1f, 1e-6f);  // the part passed over is gone
    EXPECT_NEAR(upper(curve, 0.45f), 0.3f, 1e-5f);

    driver.dragTo({0.2f, 0.7f});  // exactly the press x
    ASSERT_EQ(tool.samples.size(), 1u);
    EXPECT_FLOAT_EQ(tool.samples.front().y, 0.7f);
    driver.dragTo({0.1f, 0.7f});  // the restarted stroke may head the other way
    ASSERT_EQ(tool.samples.size(), 2u);
    // Nothing of the first stroke, which had reached 0.9 here, may remain once the stroke has been
    // restarted.
    EXPECT_NEAR(lower(curve, 0.3f), 0.1f, 1e-6f);
    EXPECT_NEAR(lower(curve, 0.15f), 0.7f, 1e-5f);
}

// All positions share x 0.5, so only the height changes, and the last one, 0.75, must win over the
// press at 0.95. In both cases the point in question ends up at index 1 of three.
TEST(SplinePaintTool, AVerticalStrokeSetsTheValueAtItsX) {
    struct Case {
        UnoSpline::Array curve;
        int countAfter;
    } cases[] = {
        {make({{0, 0.5f}, {1, 0.5f}}), 3},             // a point is added
        {make({{0, 0.5f}, {0.5f, 0.2f}, {1, 0.5f}}), 3},  // the point there takes the value
    };
    for (Case& c : cases) {
        UNO_Paint_Tool tool;
        SplineToolDriver driver(tool, c.curve);
        driver.pressAt({0.5f, 0.95f});
        driver.dragTo({0.5f, 0.85f});
        driver.dragTo({0.5f, 0.75f});
        driver.releaseAt({0.5f, 0.75f});
        ASSERT_EQ(c.curve.count, c.countAfter);
        EXPECT_FLOAT_EQ(c.curve.Points[1].XY.x, 0.5f);
        EXPECT_FLOAT_EQ(c.curve.Points[1].XY.y, 0.75f);
    }
}

TEST(SplinePaintTool, BothDirectionsGiveTheSameCurve) {
    const std::vector<vecT<float>> forth = bump(0.2f, 0.8f, 20);
    const std::vector<vecT<float>> back(forth.rbegin(), forth.rend());
    UnoSpline::Array a = make({{0, 0.1f}, {1, 0.1f}});
    UnoSpline::Array b = a;
    UNO_Paint_Tool toolA, toolB;
    SplineToolDriver driverA(toolA, a), driverB(toolB, b);
    paint(driverA, forth);
    paint(driverB, back);
    EXPECT_EQ(a.count, b.count);
    EXPECT_GT(a.count, 4);
    // Compares the shapes at 51 positions from 0 to 1, including the untouched parts on both sides
    // of the stroke.
    for (int i = 0; i <= 50; ++i) {
        const float x = 0.02f * float(i);
        EXPECT_NEAR(lower(a, x), lower(b, x), 1e-4f) << x;
    }
    // The two ends are skipped because the stroke's 0.6 meets the old curve's 0.1 there. Between
    // them the fit may stray from the drawn points by up to 0.1.
    for (size_t i = 1; i + 1 < forth.size(); ++i) EXPECT_NEAR(lower(a, forth[i].x), forth[i].y, 0.1f) << forth[i].x;
}

TEST(SplinePaintTool, AStrokeBesideTheCurveKeepsTheRawStrokeAndAnswersFalse) {
    // The curve's x range is 0..width; these curves lie wholly right or left of it.
    for (float start : {1.0f, -2.0f}) {
        UnoSpline::Array curve = make({{start, 0.5f}, {start + 1, 0.5f}});
        UNO_Paint_Tool tool;
        SplineToolDriver driver(tool, curve);
        for (vecT<float> p : bump(start + 0.2f, start + 0.8f, 10)) {
            // An empty sample list marks the first point of the stroke, which has to be a press;
            // the others are drags.
            if (tool.samples.empty()) driver.pressAt(p);
            else driver.dragTo(p);
        }
        const UnoSpline::Array dragged = curve;
        EXPECT_GT(dragged.count, 4);
        // The tool is called directly, not through the driver, so that its answer can be checked.
        // The copy taken just before shows that the release leaves the curve byte for byte as the
        // last drag made it.
        EXPECT_FALSE(tool.mouseUp({start + 0.8f, 0.6f})) << start;
        EXPECT_EQ(std::memcmp(&curve, &dragged, sizeof(curve)), 0) << start;
    }
}

TEST(SplinePaintTool, LongStrokesAreThinnedBelowThePointLimit) {
    UnoSpline::Array curve = make({{0, 0.1f}, {4, 0.1f}});
    UNO_Paint_Tool tool;
    SplineToolDriver driver(tool, curve);
    driver.pressAt({0, 0.5f});
    // Each drag advances x by 1/300, so without thinning the stroke would hold 1201 samples.
    for (int i = 1; i <= 1200; ++i)
        driver.dragTo({4.0f * float(i) / 1200.0f, 0.5f + 0.4f * std::sin(float(i) * 0.01f)});
    EXPECT_LT(tool.samples.size(), 150u);
    EXPECT_LE(curve.count, UnoSpline::kMaxPoints);
    // Step 600 of 1200 lies at x 2, so the expected height is the one drawn at that step; thinning
    // may shift it by 0.02 at most.
    EXPECT_NEAR(lower(curve, 2.0f), 0.5f + 0.4f * std::sin(600 * 0.01f), 0.02f);
}

// Plots the curve over the stroke into a picture beside the test program, for a reviewer's eye.
TEST(SplinePaintTool, PaintedCurveRendersToAPicture) {
    UnoSpline::Array curve = make({{0, 0.3f}, {1, 0.3f}});
    UNO_Paint_Tool tool;
    SplineToolDriver driver(tool, curve);
    const std::vector<vecT<float>> stroke = bump(0.1f, 0.9f, 40);
    paint(driver, stroke);
    constexpr int w = 400, h = 200;
    // Four bytes per pixel, all 255, start the picture as opaque white.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
    auto plot = [&rgba](float x, float y, uint8_t r, uint8_t g, uint8_t b) {
        // Image rows count downwards, so y is flipped: height 1 goes to row 0 and height 0 to row
        // 199. Positions outside the picture are dropped before the buffer is indexed.
        const int px = int(std::lround(x * (w - 1))), py = int(std::lround((1.0f - y) * (h - 1)));
        if (px < 0 || px >= w || py < 0 || py >= h) return;
        uint8_t* p = &rgba[(size_t(py) * w + size_t(px)) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    // The red stroke is drawn before the black curve, so red stays visible only where the curve
    // does not cover it.
    for (vecT<float> s : stroke) plot(s.x, s.y, 220, 0, 0);
    int onCurve = 0;
    for (int i = 0; i < w; ++i) {
        const float x = float(i) / float(w - 1);
        plot(x, lower(curve, x), 0, 0, 0);
        // Counts the columns where the curve has left its old height of 0.3. The stroke spans
        // about 320 of the 400 columns, so more than half must have changed.
        onCurve += std::fabs(lower(curve, x) - 0.3f) > 0.01f;
    }
    EXPECT_GT(onCurve, w / 2);
    EXPECT_TRUE(PngFiles::writeRgba("spline-paint-stroke.png", rgba, w, h));
}

}  // namespace
