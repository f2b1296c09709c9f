/*
 * Checks the arithmetic of a dial that holds an angle and a radius, mostly on a 64 x 64 control
 * with both ranges at 100. The bench registers four parameters, builds the dial and binds its
 * ports, leaving out the radius port on request. Whether a ball graphic is set decides how a press
 * acts: on the ball it moves the ball in both directions, without one it starts a turn with the
 * pointer hidden. Expected positions come from polarCorner(), which turns angle and radius into
 * the top left corner of a graphic, so its own test underpins the others.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QV_View/Controls/Dials/QV_View_RadiusDial.h"
#include "tests/QV_View/Controls/Dials/DialFixture.h"

namespace RadiusDialTests {

namespace {

using RadiusDialControl = QV_View_RadiusDial;

struct RadiusBench : DialFixture::Bench<RadiusDialControl> {
    // The ranges must be chosen here, because the dial takes its limits and sensitivity from what
    // is registered and bound. Without withRadius the radius parameter still exists, but no port
    // leads to it.
    RadiusDialControl& dial(float angleMaximum = 100, float radiusMaximum = 100, bool withRadius = true) {
        angleId = addParameter("Angle", 1, 0, angleMaximum, 0);
        radiusId = addParameter("Radius", 1, 0, radiusMaximum, 0);
        angleMeterId = addParameter("AngleM", 3, 0, 1, 0);
        radiusMeterId = addParameter("RadiusM", 3, 0, 100, 0);
        RadiusDialControl& d = make();
        bind(RadiusDialControl::kAnglePort, angleId);
        if (withRadius) bind(RadiusDialControl::kRadiusPort, radiusId);
        bind(RadiusDialControl::kAngleMeterPort, angleMeterId);
        bind(RadiusDialControl::kRadiusMeterPort, radiusMeterId);
        return d;
    }
    // The size is set before the graphic is handed over. With 16 x 16, the ball's centre can move
    // at most 24 from the centre of a 64 x 64 dial.
    void withBall(RadiusDialControl& d) {
        ball.setWidth(16);
        ball.setHeight(16);
        d.setGraphic(&ball, RadiusDialControl::kBallGraphic);
    }
    int angleId = 0, radiusId = 0, angleMeterId = 0, radiusMeterId = 0;
    KnobFixture::ValueShapeGraphic ball{"ball", KnobFixture::ValueShapeGraphic::Disc, 0xffffffffu};
};

TEST(RadiusDial, SensitivityFollowsTheAngleRange) {
    const struct {
        float range, expected;
    } cases[] = {{360, 4}, {200, 3}, {140, 2}, {100, 1}, {10, 0.2f}, {5, 0.04f}, {50, 0.4f}};
    for (const auto& c : cases) {
        RadiusBench bench;
        EXPECT_FLOAT_EQ(bench.dial(c.range).sensitivity, c.expected) << c.range;
    }
}

TEST(RadiusDial, PolarPlacementStartsTopLeftAndTurnsClockwise) {
    RadiusBench bench;
    RadiusDialControl& d = bench.dial();
    // A full radius moves the corner 24 from its central place at (24, 24). On a diagonal that is
    // 24 / sqrt(2), about 16.97, along each axis. Angle 0 points to the top left, and 25 of 100 is
    // a quarter turn, so it points to the top right.
    const float r = 24.0f / 1.41421356f;
    const struct {
        float angle;
        vecT<float> corner;
    } cases[] = {{0, {24 - r, 24 - r}}, {25, {24 + r, 24 - r}}, {50, {24 + r, 24 + r}}};
    for (const auto& c : cases) {
        const vecT<float> at = d.polarCorner(c.angle, 100, 16, 16);
        EXPECT_NEAR(at.x, c.corner.x, 1e-3) << c.angle;
        EXPECT_NEAR(at.y, c.corner.y, 1e-3) << c.angle;
    }
    // Zero ranges must not end in a division by zero: the graphic lands in the centre whatever
    // angle and radius are asked for.
    d.angleMax = 0;
    d.radiusMax = 0;
    const vecT<float> centre = d.polarCorner(30, 50, 16, 16);
    EXPECT_FLOAT_EQ(centre.x, 24);
    EXPECT_FLOAT_EQ(centre.y, 24);
}

// With a range of 100, each pixel upwards adds half a unit, so 20 pixels add 10. Past either end
// the angle wraps: 95 + 10 = 105 becomes 5, and 5 - 10 = -5 becomes 95.
TEST(RadiusDial, PlainDragTurnsFromThePressAndWraps) {
    const struct {
        float start, up, expected;
    } cases[] = {{30, 20, 40}, {95, 20, 5}, {5, -20, 95}};
    for (const auto& c : cases) {
        RadiusBench bench;
        RadiusDialControl& d = bench.dial();
        bench.engineValue(bench.angleId, c.start);
        ASSERT_TRUE(d.mouseDown({32, 50}, 0));
        EXPECT_EQ(bench.host->getMouseHideMode(), 2);
        // Screen y shrinks upwards, hence the subtraction.
        d.mouseDrag({32, 50 - c.up}, 0);
        EXPECT_FLOAT_EQ(bench.sentValue(bench.angleId), c.expected) << c.start << " " << c.up;
        const size_t sent = bench.engine.sent.size();
        d.mouseUp({32, 50 - c.up}, 0);
        EXPECT_EQ(bench.engine.sent.size(), sent) << "the hidden drag ends where it is";
    }
}

// Distance from the centre gives the radius, capped where the ball touches the circle: (60, 32) is
// 28 away, beyond 24, and still gives 100. Because angle 0 is the top left, straight up is an
// eighth of a turn, 12.5, and right is 37.5.
TEST(RadiusDial, BallDragSetsRadiusUpToTheCircle) {
    const struct {
        vecT<float> to;
        float radius, angle;
    } cases[] = {{{32, 32}, 0, 12.5f}, {{32, 0}, 100, 12.5f}, {{60, 32}, 100, 37.5f}};
    for (const auto& c : cases) {
        RadiusBench bench;
        RadiusDialControl& d = bench.dial();
        bench.withBall(d);
        bench.engineValue(bench.angleId, 25);
        bench.engineValue(bench.radiusId, 50);
        const vecT<float> corner = d.polarCorner(25, 50, 16, 16);
        // Adding half the ball's size gives its centre, so the grab has no offset that would shift
        // the later drag.
        const vecT<float> grab{corner.x + 8, corner.y + 8};
        ASSERT_TRUE(d.mouseDown(grab, 0));
        EXPECT_NE(bench.host->getMouseHideMode(), 2) << "a press on the ball grabs the ball and keeps the pointer";
        d.mouseDrag(c.to, 0);
        EXPECT_NEAR(bench.sentValue(bench.radiusId), c.radius, 1e-3) << c.to.x << "," << c.to.y;
        // The angle is compared for full radius alone; at the centre no direction is defined.
        if (c.radius == 100) {
            EXPECT_NEAR(bench.sentValue(bench.angleId), c.angle, 1e-3);
        }
    }
}

// The corners give full radius at 0, 25, 50 and 75, clockwise from the top left, and the centre
// sets both to 0. The middle of the top edge belongs to no zone, so both values stay at 10 and no
// undo step is recorded.
TEST(RadiusDial, DoubleClickZonesSetAngleAndRadiusInOneStepPerPort) {
    const struct {
        vecT<float> at;
        bool acts;
        float angle, radius;
    } cases[] = {{{2, 2}, true, 0, 100},   {{32, 32}, true, 0, 0},   {{62, 2}, true, 25, 100},
                 {{63, 63}, true, 50, 100}, {{2, 62}, true, 75, 100}, {{32, 1}, false, 0, 0}};
    for (const auto& c : cases) {
        RadiusBench bench;
        RadiusDialControl& d = bench.dial();
        bench.engineValue(bench.angleId, 10);
        bench.engineValue(bench.radiusId, 10);
        d.doubleClick(c.at, 0);
        EXPECT_EQ(bench.host->steps.size(), c.acts ? 2u : 0u) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(bench.sentValue(bench.angleId), c.acts ? c.angle : 10) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(bench.sentValue(bench.radiusId), c.acts ? c.radius : 10) << c.at.x << "," << c.at.y;
    }
}

TEST(RadiusDial, WheelTurnsOnlyWithoutRadiusAndBall) {
    RadiusBench bench;
    RadiusDialControl& d = bench.dial(100, 100, false);
    bench.engineValue(bench.angleId, 50);
    EXPECT_TRUE(d.mouseWheel({32, 32}, 0, 4, 0, 0));
    EXPECT_FLOAT_EQ(bench.sentValue(bench.angleId), 52);
    // The axis with the larger movement counts, and horizontal movement turns backwards: 6 against
    // 1 gives -3, from 52 to 49.
    EXPECT_TRUE(d.mouseWheel({32, 32}, 6, 1, 0, 0));
    EXPECT_FLOAT_EQ(bench.sentValue(bench.angleId), 49);
    bench.withBall(d);
    EXPECT_FALSE(d.mouseWheel({32, 32}, 0, 4, 0, 0));
    EXPECT_FLOAT_EQ(bench.sentValue(bench.angleId), 49);

    // A second bench tests the bound radius port by itself, as the first one refused the wheel
    // because of its ball.
    RadiusBench bound;
    RadiusDialControl& withRadius = bound.dial();
    EXPECT_FALSE(withRadius.mouseWheel({32, 32}, 0, 4, 0, 0));
}

// The radius meter runs to 100 and ignores a change of 0.5 but redraws for 1.5; the angle meter
// runs to 1 and ignores 0.005 but redraws for 0.02. Each threshold thus suits the range of its own
// meter.
TEST(RadiusDial, MeterPollingRedrawsBeyondThresholds) {
    const struct {
        bool angleMeter;
        float change;
        bool redraws;
    } cases[] = {{false, 0.5f, false}, {false, 1.5f, true}, {true, 0.02f, true}, {true, 0.005f, false}};
    for (const auto& c : cases) {
        RadiusBench bench;
        RadiusDialControl& d = bench.dial();
        const int id = c.angleMeter ? bench.angleMeterId : bench.radiusMeterId;
        bench.engine.values[size_t(id)] = c.change;
        const size_t before = bench.host->invalidated.size();
        d.timer();
        EXPECT_EQ(bench.host->invalidated.size() > before, c.redraws) << c.angleMeter << " " << c.change;
    }
}

TEST(RadiusDial, DrawsBackgroundThenMeterThenBallAtTheirPolarPlaces) {
    RadiusBench bench;
    RadiusDialControl& d = bench.dial();
    KnobFixture::ValueShapeGraphic background{"bg", KnobFixture::ValueShapeGraphic::Square, 0xff000000u};
    KnobFixture::ValueShapeGraphic meter{"meter", KnobFixture::ValueShapeGraphic::Disc, 0xff0000ffu};
    meter.setWidth(8);
    meter.setHeight(8);
    d.setGraphic(&background, RadiusDialControl::kBackgroundGraphic);
    d.setGraphic(&meter, RadiusDialControl::kMeterGraphic);
    bench.withBall(d);
    bench.engineValue(bench.angleId, 25);
    bench.engineValue(bench.radiusId, 100);
    d.angleMeter = 50;
    d.radiusMeter = 0;
    KnobFixture::StrokeContext context;
    d.draw(&context);
    ASSERT_EQ(background.painted.size(), 1u);
    EXPECT_FLOAT_EQ(background.painted[0].first.w, 64);
    ASSERT_EQ(meter.painted.size(), 1u);
    // An 8 x 8 meter at radius 0 sits in the centre, (64 - 8) / 2 = 28, although its angle is 50.
    EXPECT_FLOAT_EQ(meter.painted[0].first.x, 28);
    EXPECT_FLOAT_EQ(meter.painted[0].first.y, 28);
    ASSERT_EQ(bench.ball.painted.size(), 1u);
    const vecT<float> corner = d.polarCorner(25, 100, 16, 16);
    EXPECT_FLOAT_EQ(bench.ball.painted[0].first.x, corner.x);
    EXPECT_FLOAT_EQ(bench.ball.painted[0].first.y, corner.y);
    EXPECT_FLOAT_EQ(bench.ball.painted[0].first.w, 16);
    for (auto* g : {&background, &meter, &bench.ball}) EXPECT_FLOAT_EQ(g->painted[0].second, 1.0f);
    // background and meter are declared after the bench and so destroyed before it; clearing the
    // slots first leaves the dial no pointer to them.
    d.setGraphic(nullptr, RadiusDialControl::kBackgroundGraphic);
    d.setGraphic(nullptr, RadiusDialControl::kMeterGraphic);
    d.setGraphic(nullptr, RadiusDialControl::kBallGraphic);
}

}  // namespace

}  // namespace RadiusDialTests
