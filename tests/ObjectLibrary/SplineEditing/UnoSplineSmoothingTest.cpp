#include <gtest/gtest.h>

#include <cmath>

#include "ObjectLibrary/SplineEditing/UnoSpline_Smoothing.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;
using V = vecT<float>;

namespace {

float handleLength(V v) { return std::hypot(v.x, v.y); }
V unit(V v) { return v * (1.0f / handleLength(v)); }

void expectNear(V actual, V expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
}

// Handles along the chord p->q through c with length a, as the segment boxes see it.
void expectAlongChord(const Point& c, V p, V q, float a) {
    const V chord = q - p;
    const V in{chord.x / (c.XY.x - p.x), chord.y / (c.XY.y - p.y)};
    const V out{chord.x / (q.x - c.XY.x), chord.y / (q.y - c.XY.y)};
    expectNear(c.IV, V{1.0f, 1.0f} - unit(in) * a, "in-handle");
    expectNear(c.OV, unit(out) * a, "out-handle");
}

}  // namespace

TEST(CurveSmoothing, PeaksValleysAndFlatPointsGetFlatHandles) {
    for (float a : {0.2f, 0.5f, 0.9f}) {
        for (float middle : {0.9f, 0.1f, 0.5f}) {
            Array curve = curvetest::curve({{0.0f, 0.5f}, {0.4f, middle}, {1.0f, 0.5f}});
            smoothPoint(curve, 1, a);
            EXPECT_EQ(curve.Points[1].OV, (V{a, 0.0f})) << a << " " << middle;
            EXPECT_EQ(curve.Points[1].IV, (V{1.0f - a, 1.0f})) << a << " " << middle;
        }
    }
}

TEST(CurveSmoothing, RisingPointFollowsTheChordBetweenItsNeighbours) {
    Array curve = curvetest::curve({{0.0f, 0.1f}, {0.3f, 0.4f}, {0.8f, 0.6f}, {1.0f, 0.9f}});
    smoothPoint(curve, 1, 0.5f);
    expectAlongChord(curve.Points[1], {0.0f, 0.1f}, {0.8f, 0.6f}, 0.5f);
    EXPECT_NEAR(handleLength(curve.Points[1].OV), 0.5f, 1e-6f);
}

TEST(CurveSmoothing, ClosedCurveSeamLooksAcrossTheSeam) {
    // The ends share a level, so point 0's left neighbour is point n - 2, mirrored to the left of x 0.
    Array curve = curvetest::curve({{0.0f, 0.5f}, {0.3f, 0.9f}, {0.6f, 0.2f}, {1.0f, 0.5f}});
    smoothPoint(curve, 0, 0.4f);
    expectAlongChord(curve.Points[0], {-0.3f, 0.2f}, {0.3f, 0.9f}, 0.4f);

    // The last point's right neighbour is point 1, mirrored beyond x 1.
    smoothPoint(curve, 3, 0.4f);
    Point last = curve.Points[3];
    expectAlongChord(last, {0.6f, 0.2f}, {1.4f, 0.9f}, 0.4f);
}

TEST(CurveSmoothing, OpenCurveEndsGetOnlyTheirInnerHandle) {
    Array curve = curvetest::curve({{0.0f, 0.0f}, {0.5f, 1.0f}, {2.0f, 0.3f}}, CurveFlag::openCurve);
    const Array before = curve;
    smoothPoint(curve, 0, 0.3f);
    EXPECT_EQ(curve.Points[0].OV, (V{0.0f, 0.3f}));
    EXPECT_EQ(curve.Points[0].IV, before.Points[0].IV);
    smoothPoint(curve, 2, 0.3f);
    EXPECT_EQ(curve.Points[2].IV, (V{0.7f, 1.0f}));
    EXPECT_EQ(curve.Points[2].OV, before.Points[2].OV);
}

TEST(CurveSmoothing, SelectionEdgeKeepsTheHandleFacingTheUnselectedSide) {
    Array curve = curvetest::curve({{0.0f, 0.0f}, {0.3f, 0.3f}, {0.6f, 0.5f}, {1.0f, 0.9f}}, CurveFlag::openCurve);
    curve.Points[1].IV = {0.6f, 0.8f};
    curvetest::select(curve, {1, 2});
    smoothSelectedPoints(curve, 0.5f);

    // Point 1: its in-handle stays and its out-handle continues it straight through the point.
    const Point& p1 = curve.Points[1];
    EXPECT_EQ(p1.IV, (V{0.6f, 0.8f}));
    const V inHandle = V{0.0f, 0.0f} + V{0.3f, 0.3f} * p1.IV;
    const V outHandle = p1.XY + (curve.Points[2].XY - p1.XY) * p1.OV;
    const V back = inHandle - p1.XY;
    const V ahead = outHandle - p1.XY;
    EXPECT_NEAR(back.x * ahead.y - back.y * ahead.x, 0.0f, 1e-6f);
    EXPECT_LT(back.x * ahead.x, 0.0f);
    EXPECT_NEAR(handleLength(p1.OV), 0.5f, 1e-6f);

    // Point 2: its out-handle stays, the in-handle turns to meet it.
    const Point& p2 = curve.Points[2];
    EXPECT_EQ(p2.OV, (V{1.0f / 3.0f, 1.0f / 3.0f}));
    EXPECT_NEAR(handleLength(V{1.0f, 1.0f} - p2.IV), 0.5f, 1e-6f);
}
