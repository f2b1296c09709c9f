// The spline EQ over a headless editor: its axes and pitch mapping, the band responses, mouse and held values.
#include <gtest/gtest.h>

#include <cmath>

#include "QV_View/Controls/EQ/QV_EQFastMath.h"
#include "QV_View/Controls/EQ/QV_View_SplineEQ.h"
#include "tests/QV_View/Controls/EQ/EQFixtures.h"
#include "tests/QV_View/Controls/Shapes/RecordingContext.h"
#include "tests/support/LogCapture.h"

namespace SplineEQTests {

namespace {

// Plot area: (8, 8, 205, 101).
struct SplineRig : EQFixtures::Rig {
    // The 24 ports are pitch from 0, gain from 8 and Q from 16, eight of each. Parameters are
    // added before start() and connected once the view exists. Their range is wider than any value
    // used here, so the limits the tests see are the view's own. With bound false nothing is
    // connected and values only reach the view through set().
    explicit SplineRig(bool bound = true) {
        for (int port = 0; bound && port < 24; ++port) ids[size_t(port)] = add(("p" + std::to_string(port)).c_str(), 1, -1000, 1000);
        start();
        view = std::make_unique<QV_View_SplineEQ>(host.get(), QV_Rect{0, 0, 221, 117});
        for (int port = 0; bound && port < 24; ++port) view->connectParameterPort(port, parameter(ids[size_t(port)]));
    }
    void set(int port, float value) { view->setParameterValue(port, &value); }
    void draw() {
        RecordingContext context(240, 140);
        view->draw(&context);
    }
    // Takes a port instead of a parameter id and hides the base version. It needs a rig built with
    // bound true, as otherwise the ids are all 0.
    float lastSent(int port) { return Rig::lastSent(ids[size_t(port)]); }
    std::array<int, 24> ids{};
    std::unique_ptr<QV_View_SplineEQ> view;
};

TEST(SplineEQ, PitchValuesAndTheAxes) {
    SplineRig rig(false);
    rig.set(0, 36.0f);
    rig.set(1, 0.0f);
    EXPECT_FLOAT_EQ(rig.view->getBand(0).frequency, 440.0f);
    EXPECT_NEAR(rig.view->getBand(1).frequency, 55.0f, 1e-4f);
    // The Q scale is curved: half way is 4, not the 6.05 in the middle between 0.1 and 12.
    EXPECT_NEAR(rig.view->percentToQ(50.0f), 4.0f, 1e-4f);
    EXPECT_NEAR(rig.view->percentToQ(0.0f), 0.1f, 1e-6f);
    EXPECT_NEAR(rig.view->percentToQ(100.0f), 12.0f, 1e-4f);
    EXPECT_NEAR(rig.view->qToPercent(4.0f), 50.0f, 1e-3f);
    // Bands 5 to 8 have no band: their values change nothing.
    rig.set(5, 12.0f);
    rig.set(13, 6.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.view->getBand(i).gain, 0.0f);
}

TEST(SplineEQ, DragsReachThePlotEdgesAndSendPitch) {
    struct Case {
        vecT<float> to;
        float frequency, gain;
        float tolerance;
    };
    // The horizontal distance of 440 Hz from the left edge of the plot, about 91.7 of 205 pixels.
    // The ends of the axis use fastLog2 as the expected values require, while 440 itself uses the
    // exact logarithm so that the drag returns to it.
    const float exact440 = 205.0f * (std::log2(440.0f) - QV_EQFastMath::fastLog2(20.0f)) /
                           (QV_EQFastMath::fastLog2(20000.0f) - QV_EQFastMath::fastLog2(20.0f));
    // Drags beyond the plot stop at its edges. Those read 19.87 and 19866 Hz instead of 20 and
    // 20000 because the ends of the axis are approximate logarithms. The height 58.5 is the middle
    // of the plot, 8 + 101 / 2, and so 0 dB.
    const Case cases[] = {{{-40, -40}, 19.87f, 12.0f, 0.01f},
                          {{400, 400}, 19866.0f, -12.0f, 1.0f},
                          {{8.0f + exact440, 58.5f}, 440.0f, 0.0f, 0.01f}};
    for (const Case& c : cases) {
        SplineRig rig;
        // Pitches of 0, 20, 40 and 60 keep the handles separate, so the press can only take band
        // 2.
        for (int band = 0; band < 4; ++band) rig.set(band, 20.0f * float(band));  // apart from each other
        rig.draw();
        const vecT<float> handle = rig.view->getHandles()[1];
        ASSERT_TRUE(rig.view->mouseDown(handle, 0));
        rig.view->mouseDrag(c.to, 0);
        EXPECT_NEAR(rig.view->getBand(1).frequency, c.frequency, c.tolerance);
        EXPECT_EQ(rig.lastSent(9), c.gain) << "gain of band 2";
        if (c.frequency == 440.0f) { EXPECT_NEAR(rig.lastSent(1), 36.0f, 1e-3f) << "pitch of band 2"; }
        rig.view->mouseUp(c.to, 0);
    }
}

TEST(SplineEQ, FlatPeakLiesOnTheZeroLineAndGlobalGainShiftsEverything) {
    SplineRig rig(false);
    rig.draw();
    const std::vector<vecT<float>>& peak = rig.view->getBandCurves()[1];
    ASSERT_GT(peak.size(), 200u);
    // Curve points are relative to the plot, handles to the view. The same zero line is therefore
    // 50.5 here and 8 + 50.5 for the handle.
    for (const vecT<float>& p : peak) EXPECT_NEAR(p.y, 50.5f, 1e-3f) << p.x;
    EXPECT_NEAR(rig.view->getHandles()[1].y, 8.0f + 50.5f, 1e-4f);

    rig.set(24, 0.0f);
    EXPECT_EQ(rig.view->getGlobalGainOffset(), 0.0f);
    // Half the plot height stands for 12 dB, so this gain moves everything up by 50.5 pixels.
    rig.set(24, 12.0f);
    rig.draw();
    EXPECT_FLOAT_EQ(rig.view->getGlobalGainOffset(), -50.5f);
    EXPECT_NEAR(rig.view->getHandles()[1].y, 8.0f, 1e-4f) << "moved up by half the plot";
}

TEST(SplineEQ, ResponsesStayFiniteAtAnyFrequency) {
    SplineRig rig(false);
    // Pitch 200 is about 5.7 MHz, and the -100 set below is about 0.17 Hz. Both bands also get a
    // gain, since a flat band would not exercise the filter formulas.
    rig.set(0, 200.0f);  // far above half the sample rate
    rig.set(8, 6.0f);
    rig.set(3, -100.0f);
    rig.set(11, -6.0f);
    rig.draw();
    for (const auto& curve : rig.view->getBandCurves())
        for (const vecT<float>& p : curve) ASSERT_TRUE(std::isfinite(p.y)) << p.x;
}

TEST(SplineEQ, WheelSetsQAndDoubleClickResetsEveryHitGain) {
    SplineRig rig;
    rig.set(0, 0.0f);
    rig.set(1, 20.0f);
    rig.set(2, 20.0f);  // bands 2 and 3 on one spot
    rig.set(3, 60.0f);
    // Bands 2 and 3 need equal gains as well as equal pitches, because the gain sets the height of
    // the handle.
    rig.set(9, 6.0f);
    rig.set(10, 6.0f);
    rig.draw();
    const vecT<float> handle = rig.view->getHandles()[1];
    ASSERT_EQ(handle.x, rig.view->getHandles()[2].x);
    rig.view->mouseHover(handle, 0);
    // Where handles coincide, hovering picks the lower index, whereas the double click below
    // resets each band under the pointer.
    EXPECT_EQ(rig.view->getHoveredBand(), 1);
    rig.view->mouseWheel(handle, 0.0f, 500.0f, 0, 0);
    EXPECT_EQ(rig.lastSent(17), 100.0f) << "the percentage is clamped";
    EXPECT_NEAR(rig.view->getBand(1).q, 12.0f, 1e-4f);
    rig.view->doubleClick(handle, 0);
    EXPECT_EQ(rig.view->getBand(1).gain, 0.0f);
    EXPECT_EQ(rig.view->getBand(2).gain, 0.0f);
    EXPECT_EQ(rig.lastSent(9), 0.0f);
    EXPECT_EQ(rig.lastSent(10), 0.0f);
}

TEST(SplineEQ, ValuesHeldDuringHoverAreShownWhenItEnds) {
    SplineRig rig(false);
    rig.draw();
    rig.view->mouseHover(rig.view->getHandles()[0], 0);
    LogCapture log;
    // Both values arrive while a handle is hovered, so the view holds them back: the gain of band
    // 1 and the morph value on port 25. Leaving the view applies them, and only then does the log
    // show the morph value.
    rig.set(8, 9.0f);
    rig.set(25, 0.5f);
    EXPECT_EQ(rig.view->getBand(0).gain, 0.0f) << "the display keeps the local value while hovering";
    EXPECT_FALSE(log.contains("MORPH"));
    rig.view->mouseLeave();
    EXPECT_EQ(rig.view->getHoveredBand(), -1);
    EXPECT_EQ(rig.view->getBand(0).gain, 9.0f);
    EXPECT_TRUE(log.contains("MORPH: 0.50"));
}

}  // namespace

}  // namespace SplineEQTests
