// The guide operations: the passive curve changes by the active one (the reference), the reference keeps its shape
// and gets its selection back.
#include <gtest/gtest.h>

#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "QV_View/SplineEditor/CurveOps/QV_SplineEdit_GuideOps.h"
#include "tests/QV_View/SplineEditor/SplineCurves.h"

namespace guide_ops_tests {

using SplineCurves::make;
using SplineCurves::select;
using SplineCurves::selection;

using GuideOperation = void (*)(UnoSpline::Array&, UNO_CurveOpContext&);

// A flat reference needs just its two end points, and with nothing selected it takes part over its
// whole length.
UnoSpline::Array level(float y) { return make({{0, y}, {1, y}}); }

// Passive points at x 0, 0.25, ... 1 with the given levels.
UnoSpline::Array passiveWith(const std::vector<float>& ys) {
    // The x step is 1 / (size - 1), so at least two levels are needed: three give x 0, 0.5 and 1,
    // while a single one would divide zero by zero. Handles and flags keep their defaults.
    UnoSpline::Array curve;
    for (size_t i = 0; i < ys.size(); ++i) {
        curve.Points[i].XY = {float(i) / float(ys.size() - 1), ys[i]};
        curve.Points[i].indexUnsorted = int16_t(i);
    }
    curve.count = int(ys.size());
    return curve;
}

std::vector<float> levels(const UnoSpline::Array& curve) {
    std::vector<float> ys;
    for (int i = 0; i < curve.count; ++i) ys.push_back(curve.Points[i].XY.y);
    return ys;
}

// A failed ASSERT_EQ returns from this helper but lets the calling test run on. It must come
// before the loop, because want[i] would be read past its end if the curve had more points than
// want has levels.
void expectLevels(const UnoSpline::Array& curve, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(curve.count, int(want.size())) << what;
    for (int i = 0; i < curve.count; ++i) EXPECT_NEAR(curve.Points[i].XY.y, want[i], 1e-5f) << what << " point " << i;
}

TEST(GuideOps, PointRulesAgainstAConstantReference) {
    struct Case {
        const char* what;
        GuideOperation operation;
        float reference;
        std::vector<float> passive;
        std::vector<float> want;
    };
    // Worked from the passive level 0.6: scaling below gives 0.6 * 0.5 = 0.3, scaling above gives
    // 0.5 + 0.6 * 0.5 = 0.8. Add fitting adds the reference minus 0.5 and then shifts just far
    // enough to fit 0..1: with 0.2 the levels 0.1..1 become -0.2..0.7, and the shift by 0.2 makes
    // them 0..0.9.
    const Case cases[] = {
        {"scale below halves", UNO_GuideOps::scaleBelow, 0.5f, {0, 0.2f, 0.6f, 1, 0.8f}, {0, 0.1f, 0.3f, 0.5f, 0.4f}},
        {"scale above maps to 0.5 + y / 2", UNO_GuideOps::scaleAbove, 0.5f, {0, 0.2f, 0.6f, 1, 0.8f},
         {0.5f, 0.6f, 0.8f, 1, 0.9f}},
        {"max to lowers what lies above", UNO_GuideOps::maxTo, 0.5f, {0.2f, 0.8f, 0.6f, 0.3f, 0.5f},
         {0.2f, 0.5f, 0.5f, 0.3f, 0.5f}},
        {"min to raises what lies below", UNO_GuideOps::minTo, 0.5f, {0.2f, 0.8f, 0.6f, 0.3f, 0.5f},
         {0.5f, 0.8f, 0.6f, 0.5f, 0.5f}},
        {"add fitting with 0.5 changes nothing", UNO_GuideOps::addFitting, 0.5f, {0, 0.2f, 0.6f, 1, 0.8f},
         {0, 0.2f, 0.6f, 1, 0.8f}},
        {"add fitting 0.3..1.2 shifts down by 0.2", UNO_GuideOps::addFitting, 0.7f, {0.1f, 0.4f, 1, 0.6f, 0.8f},
         {0.1f, 0.4f, 1, 0.6f, 0.8f}},
        {"add fitting below 0 shifts up", UNO_GuideOps::addFitting, 0.2f, {0.1f, 0.4f, 1, 0.6f, 0.8f},
         {0, 0.3f, 0.9f, 0.5f, 0.7f}},
    };
    for (const Case& c : cases) {
        UnoSpline::Array reference = level(c.reference);
        UnoSpline::Array passive = passiveWith(c.passive);
        UNO_CurveOpContext context;
        // The context holds a pointer, so the operation edits this local curve in place and the
        // result is read from it directly. The curve has to outlive the call.
        context.passiveArray = &passive;
        c.operation(reference, context);
        expectLevels(passive, c.want, c.what);
        EXPECT_TRUE(selection(reference).empty()) << c.what;
        // Compared exactly, without a tolerance: the reference must come back with the very same
        // levels, not merely close ones.
        EXPECT_EQ(levels(reference), (std::vector<float>{c.reference, c.reference})) << c.what;
    }
}

TEST(GuideOps, AddFittingScalesAWideResultOntoZeroToOne) {
    // A rising reference adds -0.5 at x 0 and +0.5 at x 1: the result spans -0.5..1.5.
    UnoSpline::Array reference = make({{0, 0}, {1, 1}});
    // The sums are 0 - 0.5 = -0.5, 0.5 + 0 = 0.5 and 1 + 0.5 = 1.5. That span of 2 cannot be
    // shifted into 0..1, so it is scaled: (y + 0.5) / 2 gives 0, 0.5 and 1.
    UnoSpline::Array passive = passiveWith({0, 0.5f, 1});
    UNO_CurveOpContext context;
    context.passiveArray = &passive;
    UNO_GuideOps::addFitting(reference, context);
    expectLevels(passive, {0, 0.5f, 1}, "scaled");
    // Fitting works on the levels alone; the middle point keeps its position.
    EXPECT_FLOAT_EQ(passive.Points[1].XY.x, 0.5f);
}

TEST(GuideOps, APointOnAnInteriorReferencePointIsScaledTwice) {
    // The point at x 0.5 ends one segment and starts the next, and the operation runs per segment.
    // The middle passive point is therefore halved twice, 0.8 to 0.4 to 0.2, while the outer ones
    // lie on one segment and stop at 0.4.
    UnoSpline::Array reference = make({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
    UnoSpline::Array passive = passiveWith({0.8f, 0.8f, 0.8f});
    UNO_CurveOpContext context;
    context.passiveArray = &passive;
    UNO_GuideOps::scaleBelow(reference, context);
    expectLevels(passive, {0.4f, 0.2f, 0.4f}, "below");
    // The first operation changed the levels, so they are set afresh. Assigning to the same object
    // keeps the pointer in the context valid.
    passive = passiveWith({0.8f, 0.8f, 0.8f});
    UNO_GuideOps::scaleAbove(reference, context);
    // Twice through 0.5 + y / 2: 0.8 becomes 0.9 and then 0.95.
    expectLevels(passive, {0.9f, 0.95f, 0.9f}, "above");
}

TEST(GuideOps, ASelectionOfTwoOrMoreLimitsTheReferenceAndStays) {
    // Only the reference segment from x 0.5 to 1 takes part; the passive points left of it keep their level.
    UnoSpline::Array reference = make({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
    // Two selected points enclose one segment. The passive point at x 0.5 lies on its border and
    // is lowered too, while the one at 0.25 stays at 0.8.
    select(reference, {1, 2});
    UNO_CurveOpContext context;
    UnoSpline::Array passive = passiveWith({0.8f, 0.8f, 0.8f, 0.8f, 0.8f});
    context.passiveArray = &passive;
    UNO_GuideOps::maxTo(reference, context);
    expectLevels(passive, {0.8f, 0.8f, 0.5f, 0.5f, 0.5f}, "right half");
    EXPECT_EQ(selection(reference), (std::vector<int>{1, 2}));
}

TEST(GuideOps, TheReferenceIsStretchedOverThePassiveExtent) {
    // A reference over 0..2 rising 0..1 acts over the passive 0..1 as if it rose there.
    UnoSpline::Array reference = make({{0, 0}, {2, 1}});
    // With all levels at 1 the scaled result shows the reference value itself. Passive x 0.5 must
    // read the reference at x 1, which is 0.5; without stretching it would read 0.25 there and 0.5
    // at the right end.
    UnoSpline::Array passive = passiveWith({1, 1, 1});
    UNO_CurveOpContext context;
    context.passiveArray = &passive;
    UNO_GuideOps::scaleBelow(reference, context);
    expectLevels(passive, {0, 0.5f, 1}, "stretched");
}

TEST(GuideOps, CutKeepsTheLowerOrTheUpperOfTheTwo) {
    const UnoSpline::Array rising = make({{0, 0}, {1, 1}});
    struct Case {
        GuideOperation operation;
        float at25;
        float at75;
    };
    // Against the level 0.5, the rising curve has 0.25 at x 0.25 and 0.75 at x 0.75. Cutting above
    // keeps the smaller value at both places, cutting below the larger.
    const Case cases[] = {{UNO_GuideOps::cutAbove, 0.25f, 0.5f}, {UNO_GuideOps::cutBelow, 0.5f, 0.75f}};
    for (const Case& c : cases) {
        UnoSpline::Array reference = level(0.5f);
        UnoSpline::Array passive = rising;
        UNO_CurveOpContext context;
        context.passiveArray = &passive;
        c.operation(reference, context);
        // The result is sampled by x instead of compared point by point, so the check does not
        // depend on how many points the cut leaves.
        EXPECT_NEAR(UnoSpline::getValueAt(passive, false, 0.25f), c.at25, 1e-4f);
        EXPECT_NEAR(UnoSpline::getValueAt(passive, false, 0.75f), c.at75, 1e-4f);
        EXPECT_TRUE(selection(reference).empty());
    }
}

TEST(GuideOps, PrintToReplacesThePassiveCurveUnderEachSelectedRun) {
    UnoSpline::Array reference = make({{0, 0.9f}, {0.25f, 0.9f}, {0.5f, 0.9f}, {0.75f, 0.1f}, {1, 0.1f}});
    // The selected run covers x 0.25 to 0.5 at level 0.9. The samples at 0.1 and 0.9 lie outside
    // it and must stay at 0.2; at 0.9 the unselected reference level of 0.1 must not come through.
    select(reference, {1, 2});
    UnoSpline::Array passive = passiveWith({0.2f, 0.2f, 0.2f});
    UNO_CurveOpContext context;
    context.passiveArray = &passive;
    UNO_GuideOps::printTo(reference, context);
    EXPECT_NEAR(UnoSpline::getValueAt(passive, false, 0.1f), 0.2f, 1e-5f);
    EXPECT_NEAR(UnoSpline::getValueAt(passive, false, 0.4f), 0.9f, 1e-5f);
    EXPECT_NEAR(UnoSpline::getValueAt(passive, false, 0.9f), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(passive.Points[0].XY.x, 0.0f);
    // The last point is found through count, since printing may change the number of points. The
    // passive curve still has to reach from x 0 to 1.
    EXPECT_FLOAT_EQ(passive.Points[passive.count - 1].XY.x, 1.0f);
}

TEST(GuideOps, WithoutAPassiveArrayNothingChanges) {
    using Operation = GuideOperation;
    const Operation all[] = {UNO_GuideOps::maxTo,   UNO_GuideOps::minTo,    UNO_GuideOps::scaleBelow,
                             UNO_GuideOps::scaleAbove, UNO_GuideOps::printTo, UNO_GuideOps::cutAbove,
                             UNO_GuideOps::cutBelow, UNO_GuideOps::addFitting};
    for (Operation operation : all) {
        UnoSpline::Array reference = make({{0, 0.2f}, {0.5f, 0.9f}, {1, 0.4f}});
        select(reference, {1});
        // Copied after the selection is made, so the comparison starts from the state the
        // operation receives.
        const UnoSpline::Array before = reference;
        // passiveArray is deliberately not set here: the operations have to return without
        // touching the reference or its selection.
        UNO_CurveOpContext context;
        operation(reference, context);
        EXPECT_FALSE(UnoSpline::differs(reference, before));
        EXPECT_EQ(selection(reference), std::vector<int>{1});
    }
}

}  // namespace guide_ops_tests
