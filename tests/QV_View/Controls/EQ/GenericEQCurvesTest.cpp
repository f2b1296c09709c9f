// The generic EQ's band curves from artwork frames, and the analytic shapes without artwork.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/QV_View/Controls/EQ/GenericEQFixtures.h"
#include "tests/support/LogCapture.h"

namespace GenericEQCurvesTests {

namespace {

using GenericEQFixtures::GenericRig;
using GenericEQFixtures::View;

struct Extent {
    float top, bottom;
};
Extent extentOf(const UnoSpline::Array& curve) {
    // Starts with the limits reversed, so an empty curve keeps top 1e9 and bottom -1e9 and counts
    // as neither above nor below a line.
    Extent e{1e9f, -1e9f};
    for (int i = 0; i < curve.validCount(); ++i) {
        // y grows downwards, so the top is the smallest y.
        e.top = std::min(e.top, curve.Points[i].XY.y);
        e.bottom = std::max(e.bottom, curve.Points[i].XY.y);
    }
    return e;
}

TEST(GenericEQCurves, QPicksTheFramesToMorph) {
    struct Case {
        float q;
        int low, high;
        float fraction;
    };
    // Five frames cover Q 0..100 in steps of 25: 62.5 / 25 = 2.5 gives frames 2 and 3 with
    // fraction 0.5. An exact hit such as 50 still names the next frame with fraction 0; Q is held
    // to 0..100, and the last frame pairs with itself.
    const Case cases[] = {{0, 0, 1, 0}, {100, 4, 4, 0}, {62.5f, 2, 3, 0.5f}, {50, 2, 3, 0}, {250, 4, 4, 0}, {-9, 0, 1, 0}};
    GenericRig rig;
    rig.start();
    rig.giveArtwork(5);
    EXPECT_EQ(rig.view->getFrameCount(View::kPeaking), 0) << "frames load on first use";
    for (const Case& c : cases) {
        rig.set(View::kQPort, c.q);
        ASSERT_TRUE(rig.view->makeSpline(0, false, 0));
        EXPECT_EQ(rig.view->getLastLowFrame(), c.low) << c.q;
        EXPECT_EQ(rig.view->getLastHighFrame(), c.high) << c.q;
        EXPECT_FLOAT_EQ(rig.view->getLastFraction(), c.fraction) << c.q;
    }
    // Only band 0 was built, yet the high-pass frames are loaded too.
    EXPECT_EQ(rig.view->getFrameCount(View::kHighpassFrames), 5);
}

TEST(GenericEQCurves, GainSetsTheSideOfTheZeroLine) {
    GenericRig rig;
    rig.start();
    rig.giveArtwork();
    const float centre = rig.view->plotCentre();
    rig.set(View::kFreqPort, 50.0f);
    struct Case {
        float gain;
        bool above, below;
    };
    // The margin of one pixel lets a flat curve with small rounding count as neither above nor
    // below.
    for (const Case& c : {Case{6, true, false}, Case{-6, false, true}, Case{0, false, false}}) {
        rig.set(View::kGainPort, c.gain);
        ASSERT_TRUE(rig.view->makeSpline(0, false, 0));
        const Extent e = extentOf(rig.view->getWorkCurve());
        EXPECT_EQ(e.top < centre - 1.0f, c.above) << c.gain;
        EXPECT_EQ(e.bottom > centre + 1.0f, c.below) << c.gain;
    }
}

TEST(GenericEQCurves, PassBandsFollowTheGainOnlyInParallel) {
    // Returns the extent by value, so two results can be compared although both come from the same
    // work curve.
    auto extentAt = [](GenericRig& rig, float gain) {
        rig.set(View::kGainPort, gain);
        EXPECT_TRUE(rig.view->makeSpline(0, false, 0));
        return extentOf(rig.view->getWorkCurve());
    };
    GenericRig parallel;
    const int mode = parallel.add("Mode", 0, 0, 1);
    parallel.engine.names[mode] = {"LS-Peak-Peak-HS", "LP-BP-BP-HP"};
    parallel.start();
    parallel.giveArtwork();
    parallel.bind(View::kModePort, mode);
    // Step 1 selects the second text, the pass-band layout; the asserts below confirm it before
    // gains are compared.
    parallel.set(View::kModePort, 1.0f);
    ASSERT_TRUE(parallel.view->isParallel());
    ASSERT_EQ(parallel.view->getFilterType(0), View::kLowPass);
    EXPECT_NE(extentAt(parallel, 0.0f).top, extentAt(parallel, 10.0f).top);

    GenericRig serial;
    serial.addDescribedParameters(1);
    serial.start();
    serial.giveArtwork();
    // The description has to be sent before the filter type is set. It gives a low pass in a view
    // that is not parallel, the counterpart to the rig above.
    serial.describe(1, false);
    serial.sendDescription();
    serial.set(View::kFilterTypePort, 1.0f);  // the engine's type 1 is a low pass
    ASSERT_EQ(serial.view->getFilterType(0), View::kLowPass);
    ASSERT_FALSE(serial.view->isParallel());
    const Extent flat = extentAt(serial, 0.0f);
    const Extent lifted = extentAt(serial, 10.0f);
    EXPECT_EQ(flat.top, lifted.top);
    EXPECT_EQ(flat.bottom, lifted.bottom);
}

TEST(GenericEQCurves, OffBandsAddNothingAndTheFallbackStillSums) {
    GenericRig rig;
    rig.start();
    rig.view->setColour(rig.colour(0x00FF00FFu), 2);
    // Raises band 2 only, so a lifted response must come from its analytic shape.
    rig.set(View::kGainMPort + 1, 12.0f);  // the fallback draws the modulated values
    LogCapture log;
    rig.draw();
    EXPECT_EQ(log.count("can't spline band"), 6u) << "no artwork: every band falls back";
    // Looks for a point more than one pixel above the centre, so rounding on a flat response does
    // not count.
    auto lifted = [](GenericRig& r) {
        const float base = r.view->plotCentre();
        const std::vector<vecT<float>>& response = r.view->getResponse();
        return std::any_of(response.begin(), response.end(), [base](const vecT<float>& p) { return p.y < base - 1.0f; });
    };
    EXPECT_TRUE(lifted(rig)) << "the response sums the analytic shapes";

    GenericRig art;
    art.addDescribedParameters(1);
    art.start();
    art.giveArtwork();
    art.view->setColour(art.colour(0x00FF00FFu), 2);
    art.describe(1, false);
    art.sendDescription();
    art.set(View::kFilterTypePort, 3.0f);  // the engine's type 3 is a peak
    art.set(View::kGainPort, 12.0f);
    art.draw();
    EXPECT_TRUE(lifted(art));
    // The highest point allowed: two pixels per gain unit make 24, plus one pixel of tolerance.
    // Summing a band twice at one x would pass this limit.
    const float top = art.view->plotCentre() - 2.0f * 12.0f - 1.0f;
    for (const vecT<float>& p : art.view->getResponse()) ASSERT_GE(p.y, top) << "no spike where a curve point sits at " << p.x;
    art.set(View::kFilterTypePort, 8.0f);  // off
    ASSERT_EQ(art.view->getFilterType(0), View::kOff);
    LogCapture quiet;
    art.draw();
    // A flat response alone could also mean a failed spline; the silent log shows that the off
    // band was skipped.
    EXPECT_FALSE(lifted(art));
    EXPECT_FALSE(quiet.contains("can't spline"));
}

}  // namespace

}  // namespace GenericEQCurvesTests
