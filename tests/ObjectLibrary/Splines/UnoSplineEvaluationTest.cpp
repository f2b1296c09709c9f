/*
 * Follows the path from an x position to a curve value. solveBezierT() finds the parameter t at
 * which a segment reaches x, evaluateBezierSegment() turns it into a point, and getValueAt() picks
 * the segment of a whole curve and handles jumps and positions outside it. The solver tests fix
 * exact results and iteration counts as well as accuracy, so a change to its start, restart or
 * stopping rule shows up here even when the curve still looks right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;

namespace {

// A segment whose x runs fast at the start: the linear guess is far off, so Newton has work to do.
const BezierSegment kCurved{{0.0f, 0.0f}, {0.9f, 0.1f}, {0.95f, 0.2f}, {1.0f, 1.0f}};

// Evaluates x directly in double precision, so the solver is checked against the cubic itself and
// not its own arithmetic. For kCurved at t = 0.5 it gives 0.3375 + 0.35625 + 0.125 = 0.81875,
// which shows how far x runs ahead of t.
double xAt(const BezierSegment& s, double t) {
    const double u = 1.0 - t;
    return u * u * u * s.start.x + 3 * u * u * t * s.c1.x + 3 * u * t * t * s.c2.x + t * t * t * s.end.x;
}

}  // namespace

TEST(CurveSolver, ExactEndsReturnWithoutTouchingOutputs) {
    // Values the solver would not produce, so any write is noticed. At x 0 and 1 the outputs stay
    // untouched, and a caller that reads them must set them beforehand.
    double derivative = -7.0;
    int iterations = -7;
    EXPECT_EQ(solveBezierT(kCurved, &derivative, &iterations, 0.0, -1.0, 1e-10), 0.0);
    EXPECT_EQ(solveBezierT(kCurved, &derivative, &iterations, 1.0, -1.0, 1e-10), 1.0);
    EXPECT_EQ(derivative, -7.0);
    EXPECT_EQ(iterations, -7);
}

TEST(CurveSolver, ConvergesAndReportsItsWork) {
    for (double x : {0.05, 0.3, 0.6, 0.97}) {
        double derivative = 0.0;
        int iterations = 0;
        const double t = solveBezierT(kCurved, &derivative, &iterations, x, -1.0, 1e-10);
        // The tolerance applies to x, not to t, so the result is put back into the cubic and
        // compared there.
        EXPECT_NEAR(xAt(kCurved, t), x, 1e-10) << x;
        EXPECT_GE(iterations, 1);
        EXPECT_LE(iterations, 100);
        EXPECT_GT(derivative, 0.0);
    }
    // A straight segment starting from the exact t is done at the first evaluation.
    const BezierSegment straight{{0.0f, 0.0f}, {0.25f, 0.25f}, {0.75f, 0.75f}, {1.0f, 1.0f}};
    int iterations = 0;
    // The derivative output is optional. The iteration count includes the evaluation that finds
    // the result good enough, so a perfect start still reports 1.
    EXPECT_NEAR(solveBezierT(straight, nullptr, &iterations, 0.5, 0.5, 1e-10), 0.5, 1e-12);
    EXPECT_EQ(iterations, 1);
}

TEST(CurveSolver, StepsOutsideTheSegmentRestartAtSinglePrecisionTenths) {
    // x(t) = 3t^2 - 2t^3: nearly flat at both ends, so a start there throws the first step far outside [0, 1].
    const BezierSegment smooth{{0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}};
    struct Case {
        double startT;
        double restart;
    } cases[] = {{0.9999, 0.10000000149011612}, {0.0001, 0.89999997615814209}};
    // From 0.9999 the target x is about 0.028 and the slope about 0.0006, so the first step lands
    // near t = -1620 and the solver restarts at 0.1. From 0.0001 it overshoots to the other side
    // and restarts at 0.9. The targets are the x values at exactly these restarts, the floats 0.1f
    // and 0.9f widened to double, so the second evaluation hits and t must match to the bit.
    for (const Case& c : cases) {
        int iterations = 0;
        const double t = solveBezierT(smooth, nullptr, &iterations, xAt(smooth, c.restart), c.startT, 1e-15);
        EXPECT_EQ(t, c.restart);
        EXPECT_EQ(iterations, 2);
    }
    // A tolerance that can never be met: all 100 steps are taken and the count says 101.
    int iterations = 0;
    const double t = solveBezierT(smooth, nullptr, &iterations, 0.3, -1.0, 0.0);
    EXPECT_EQ(iterations, 101);
    // Running out of steps still returns a usable t; the count above 100 is what tells the caller
    // that the tolerance was not met.
    EXPECT_NEAR(xAt(smooth, t), 0.3, 1e-12);
}

TEST(CurveSolver, EvaluateSegmentGivesThePointAtX) {
    const vecT<float> p = evaluateBezierSegment(kCurved, 0.6f);
    // The returned x is evaluated at the solved t and not copied from the argument, so it is
    // merely close. At the two ends t is exact, and so is the point.
    EXPECT_NEAR(p.x, 0.6f, 1e-6);
    const vecT<float> start = evaluateBezierSegment(kCurved, 0.0f);
    EXPECT_EQ(start.x, 0.0f);
    EXPECT_EQ(start.y, 0.0f);
    const vecT<float> end = evaluateBezierSegment(kCurved, 1.0f);
    EXPECT_EQ(end.x, 1.0f);
    EXPECT_EQ(end.y, 1.0f);
}

TEST(CurveValue, StraightDefaultSegment) {
    const Array a = curvetest::curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_FLOAT_EQ(getValueAt(a, false, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(getValueAt(a, true, 0.75f), 0.75f);
}

TEST(CurveValue, JumpsAndOutsideTable) {
    const Array jump = curvetest::curve({{0.0f, 0.0f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {1.0f, 1.0f}});
    const Array jumpAtEnd = curvetest::curve({{0.0f, 0.0f}, {1.0f, 0.2f}, {1.0f, 0.8f}});
    const Array single = curvetest::curve({{0.5f, 0.5f}});
    const Array empty;
    // Holds references, so the curves above must outlive the table. Lower is the value for false,
    // upper for true. At a jump they are the levels before and after it. Where the curve has no
    // value, outside its x range, for NaN or with fewer than two points, the pair is 1 and 0:
    // lower above upper, the reverse of the rising jumps here.
    struct Case {
        const char* what;
        const Array& curve;
        float x;
        float lower;
        float upper;
    } cases[] = {
        {"jump", jump, 0.5f, 0.2f, 0.8f},
        {"jump on the last point", jumpAtEnd, 1.0f, 0.2f, 0.8f},
        {"on the first point", jump, 0.0f, 0.0f, 0.0f},
        {"on the last point", jump, 1.0f, 1.0f, 1.0f},
        {"left of the curve", jump, -0.1f, 1.0f, 0.0f},
        {"right of the curve", jump, 1.5f, 1.0f, 0.0f},
        {"one point", single, 0.5f, 1.0f, 0.0f},
        {"no point", empty, 0.0f, 1.0f, 0.0f},
        {"NaN", jump, std::nanf(""), 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(getValueAt(c.curve, false, c.x), c.lower) << c.what;
        EXPECT_FLOAT_EQ(getValueAt(c.curve, true, c.x), c.upper) << c.what;
    }
}

TEST(CurveValue, CurvedSegmentFollowsItsHandles) {
    Array a = curvetest::curve({{0.0f, 0.0f}, {2.0f, 1.0f}});
    a.Points[0].OV = {0.9f, 0.1f};
    a.Points[1].IV = {0.95f, 0.2f};
    // Scaled by the segment box (2 x 1) the segment is kCurved stretched in x.
    const BezierSegment s = segmentBetween(a.Points[0], a.Points[1]);
    // Handles are stored as fractions of the box between the two points, here 2 wide and 1 high:
    // 0.9 becomes 1.8 in x, while 0.2 stays 0.2 in y.
    EXPECT_FLOAT_EQ(s.c1.x, 1.8f);
    EXPECT_FLOAT_EQ(s.c2.y, 0.2f);
    for (float x : {0.1f, 0.7f, 1.3f, 1.9f}) {
        EXPECT_NEAR(getValueAt(a, false, x), evaluateBezierSegment(s, x).y, 1e-6) << x;
    }
}
