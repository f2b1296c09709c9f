// The knob decorations: the rotated triangle's outline and the tick ring's ticks.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Controls/Shapes/QV_ShapeRotateTri.h"
#include "QV_View/Controls/Shapes/QV_ShapeTickRing.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"
#include "tests/QV_View/Controls/Shapes/ShapeFixtures.h"

namespace PointerShapesTests {

using ScriptFixture::ScriptEditor;

namespace {

// The coordinates are compared one by one with a tolerance, because they come out of float
// trigonometry; the label tells which point failed.
void expectPointerPoint(vecT<float> actual, vecT<float> expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// The angle (0 up, clockwise) of a point seen from the centre of the 100 x 100 test rectangle.
float angleOf(vecT<float> p) { return std::atan2(p.x - 50.0f, 50.0f - p.y) * 180.0f / 3.1415927f; }

TEST(PointerShapes, TriangleTurnsWithTheValueAndCollapsesToItsTip) {
    QV_ShapeRotateTri triangle(nullptr, 0);
    // Three corners plus the closing copy need four places, although the returned count of 3
    // leaves the copy out.
    vecT<float> points[4];
    ASSERT_EQ(triangle.buildOutline(points, {0, 0, 100, 100}, 4, 0.5f), 3);
    // Half way between -150 and 150 points up: tip at 70 % of half the width, sides of 20 % of it.
    expectPointerPoint(points[1], {50.0f, 15.0f}, "tip");
    // The triangle is equilateral with sides of 10, so its base lies 10 * 0.866 = 8.66 below the
    // tip, at y = 23.66, and reaches 5 to either side of x = 50.
    expectPointerPoint(points[0], {55.0f, 15.0f + 10.0f * 0.8660254f}, "left side");
    expectPointerPoint(points[2], {45.0f, 15.0f + 10.0f * 0.8660254f}, "right side");
    expectPointerPoint(points[3], points[2], "closing copy");
    ASSERT_EQ(triangle.buildOutline(points, {0, 0, 100, 100}, 4, 1.0f), 3);
    EXPECT_NEAR(angleOf(points[1]), 150.0f, 1e-3);
    // The width alone sets the size; the height only places the centre.
    ASSERT_EQ(triangle.buildOutline(points, {0, 0, 100, 40}, 4, 0.5f), 3);
    // The centre moves up to y = 20 but the tip distance stays 35, so the tip leaves the
    // rectangle: 20 - 35 = -15.
    expectPointerPoint(points[1], {50.0f, -15.0f}, "tip in a flat rectangle");

    // Equal radii leave the triangle no length. The outline is still built, with its corners all
    // on the tip, so a count of 3 does not promise a visible area.
    triangle.innerRadius = triangle.outerRadius;
    ASSERT_EQ(triangle.buildOutline(points, {0, 0, 100, 100}, 4, 0.5f), 3);
    for (int i = 0; i < 3; ++i) expectPointerPoint(points[i], {50.0f, 15.0f}, "collapsed");
    // Room for the three corners alone is not enough, and the call reports 0 rather than leaving
    // out the closing copy.
    EXPECT_EQ(triangle.buildOutline(points, {0, 0, 100, 100}, 3, 0.5f), 0);

    RecordingContext context;
    // The triangle is now both collapsed and without colours, and painting it must not make even
    // an empty drawing call.
    triangle.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.5f, 1.0f);
    EXPECT_TRUE(context.calls.empty());
}

// What the tests compare is measured back from the drawn polygon, not read from the ring's
// settings.
struct Tick {
    float angle;
    float outer;  // distance of the tick's outer end from the centre
    float width;
};

// Bars of a tick ring on the 100 x 100 rectangle, one per fillPath.
std::vector<Tick> barsOf(const RecordingContext& context) {
    std::vector<Tick> ticks;
    for (const auto& call : context.of("fillPath")) {
        const auto& p = call.points;
        // Points 0 and 1 form the inner end of a bar and points 2 and 3 the outer end. The angle
        // and width are taken from the inner end and the length from the outer one, so this suits
        // bars only; the points of a round dot would give meaningless figures.
        const vecT<float> outerMid = (p[2] + p[3]) * 0.5f;
        ticks.push_back({angleOf((p[0] + p[1]) * 0.5f), std::hypot(outerMid.x - 50.0f, outerMid.y - 50.0f),
                         std::hypot(p[0].x - p[1].x, p[0].y - p[1].y)});
    }
    return ticks;
}

TEST(PointerShapes, TickRingSpreadsMainAndDivisionTicks) {
    ScriptEditor editor;
    editor.load("COLOUR name='ink' rgba='202020ff'\n");
    QV_ShapeTickRing ring(&editor.host, 0);
    ring.setColour(0, editor.host.findColour("ink"));
    RecordingContext five;
    ring.paintShape(&five, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    const auto bars = barsOf(five);
    ASSERT_EQ(bars.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Five ticks leave four gaps over the 300 degrees from -150 to 150, hence steps of 75.
        EXPECT_NEAR(bars[i].angle, -150.0f + 75.0f * float(i), 1e-3);
        EXPECT_NEAR(bars[i].outer, 35.0f, 1e-3);
        EXPECT_NEAR(bars[i].width, 1.0f, 1e-4);
    }

    // One division in each of the four gaps gives 5 + 4 = 9 ticks at half the step, 37.5 degrees.
    // divLen and divWidth are percentages of the main tick, so 35 becomes 17.5 and 1 becomes 0.5.
    ring.numDivs = 1.0f;
    ring.divLen = 50.0f;
    ring.divWidth = 50.0f;
    RecordingContext nine;
    ring.paintShape(&nine, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    const auto ticks = barsOf(nine);
    ASSERT_EQ(ticks.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        // Main ticks and divisions are drawn in order round the ring, so the even indices are the
        // main ones.
        const bool main = i % 2 == 0;
        EXPECT_NEAR(ticks[i].angle, -150.0f + 37.5f * float(i), 1e-3);
        EXPECT_NEAR(ticks[i].outer, main ? 35.0f : 17.5f, 1e-3) << i;
        EXPECT_NEAR(ticks[i].width, main ? 1.0f : 0.5f, 1e-4) << i;
    }

    struct Count {
        float numTicks, numDivs;
        size_t fills;
    };
    // Fractions are cut off: 0.5 gives no tick and 2.9 gives two. A lone tick has no gap for its
    // three divisions, so one fill remains. A negative division count draws nothing at all, where
    // the plain sum 3 + 2 * -1 would still give 1.
    for (const Count& c : {Count{0.5f, 0.0f, 0}, Count{1.0f, 3.0f, 1}, Count{2.9f, 0.0f, 2}, Count{3.0f, -1.0f, 0}}) {
        ring.numTicks = c.numTicks;
        ring.numDivs = c.numDivs;
        RecordingContext context;
        ring.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
        EXPECT_EQ(context.of("fillPath").size(), c.fills) << c.numTicks << "/" << c.numDivs;
    }
}

TEST(PointerShapes, TicksTakeTheGradientFromStartToEnd) {
    ScriptEditor editor;
    editor.load("COLOUR name='g' rgba='ff0000ff' location='0'\n"
                "COL_ELEMENT name='g2' parent='g' rgba='0000ffff' location='1'\n");
    QV_ShapeTickRing ring(&editor.host, 0);
    ring.setColour(0, editor.host.findColour("g"));
    RecordingContext context;
    ring.paintShape(&context, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    const auto fills = context.of("fillPath");
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills.front().colour, (std::array<float, 4>{1, 0, 0, 1}));
    // The five ticks sit at 0, 0.25, 0.5, 0.75 and 1 along the gradient, so the third is an even
    // mix of red and blue.
    EXPECT_NEAR(fills[2].colour[0], 0.5f, 1e-6);
    EXPECT_EQ(fills.back().colour, (std::array<float, 4>{0, 0, 1, 1}));

    // A single tick sits at minAngle with the gradient's start.
    ring.numTicks = 1.0f;
    RecordingContext single;
    ring.paintShape(&single, {0, 0, 100, 100}, nullptr, nullptr, 0.0f, 1.0f);
    // With one tick there is no gap to divide the sweep or the gradient by, so this case must not
    // depend on a division by the tick count less one.
    ASSERT_EQ(single.of("fillPath").size(), 1u);
    EXPECT_EQ(single.of("fillPath")[0].colour, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_NEAR(barsOf(single)[0].angle, -150.0f, 1e-3);
}

TEST(PointerShapes, RoundDotsUseFiveToThirtyPoints) {
    vecT<float> points[QV_ShapeTickRing::kTickPoints];
    struct Case {
        float outer;
        int count;
    };
    // The counts fit twice the outer radius held between 5 and 30: radius 4 gives 8 points, radius
    // 20 would give 40 and is cut to 30, and radii 1 and 2 are raised to 5.
    for (const Case& c : {Case{2.0f, 5}, Case{4.0f, 8}, Case{20.0f, 30}, Case{1.0f, 5}}) {
        // At 90 degrees the inner distance of 25 points to the right, which puts the dot's centre
        // at (75, 50).
        ASSERT_EQ(QV_ShapeTickRing::buildTick(points, 1, {50, 50}, 90.0f, c.outer, 25.0f, 1.0f), c.count);
        // Around the dot's centre at the inner distance, with the outer radius.
        for (int j = 0; j < c.count; ++j)
            EXPECT_NEAR(std::hypot(points[j].x - 75.0f, points[j].y - 50.0f), c.outer, 1e-3);
    }
    // The second argument selects the form of the tick; 1 gives the round dot, while 2 yields no
    // points.
    EXPECT_EQ(QV_ShapeTickRing::buildTick(points, 2, {50, 50}, 0.0f, 10.0f, 5.0f, 1.0f), 0);
}

}  // namespace

}  // namespace PointerShapesTests
