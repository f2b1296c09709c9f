/*
 * Checks the zero-delay state variable filter, first through its coefficients and then through its
 * output. block() fills a coefficient set from shape, normalised cutoff, resonance and gain; the
 * tests read that set directly or hand it to a filter that runs sample by sample. Levels come from
 * amplitudeAt(), which builds a fresh filter per call, so one coefficient set can serve several
 * measurements without state carrying over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Projects/Talvin3/Effects/DSP_SVF.h"
#include "support/LogCapture.h"

namespace {

// The cutoff is a fraction of Nyquist; a value in hertz has to go through normalisedCutoff()
// first.
DSP_SVF::Coefficients block(int32_t shape, float cutoff, float resonance = 0.0f, float gain = 0.0f) {
    DSP_SVF::Coefficients c{};
    c.shape = shape;
    c.cutoff = cutoff;
    c.resonance = resonance;
    c.gain = gain;
    DSP_SVF::calcCoefficients(&c);
    return c;
}

// Steady-state amplitude of a sine at the normalised frequency (1 = Nyquist) after the filter.
float amplitudeAt(DSP_SVF::Coefficients& c, float frequency) {
    DSP_SVF_ZeroDelay filter(&c);
    // Radians per sample: Nyquist is pi, so a frequency of 0.1 has a period of 20 samples.
    const double w = M_PI * frequency;
    float peak = 0.0f;
    for (int n = 0; n < 40000; ++n) {
        const float y = filter.process(float(std::sin(w * n)));
        // The first 30000 samples let the start-up transient die away. The 10000 after them hold
        // ten periods at 0.002, the lowest frequency measured here, so the peak is still met.
        if (n >= 30000) peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

// The three points lie on k = 2 - 2 * resonance, so full resonance leaves no damping at all.
TEST(SvfZeroDelay, ResonanceSetsTheDamping) {
    for (const auto& [resonance, k] : std::vector<std::pair<float, float>>{{0.0f, 2.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}}) {
        EXPECT_FLOAT_EQ(k, block(DSP_SVF::k_lowPass, 0.2f, resonance).k) << resonance;
    }
}

TEST(SvfZeroDelay, CutoffIsNormalisedToNyquistAndClampedBelowIt) {
    // 23760 Hz over a Nyquist of 24000 Hz is exactly the limit, 0.99. 30000 Hz would give 1.25 and
    // is held at the limit, because g = tan(pi / 2 * cutoff) grows without bound towards 1.
    EXPECT_FLOAT_EQ(0.99f, DSP_SVF::normalisedCutoff(0.495f * 48000.0f, 48000.0f));
    EXPECT_FLOAT_EQ(0.99f, DSP_SVF::normalisedCutoff(30000.0f, 48000.0f));
    EXPECT_NEAR(63.66f, block(DSP_SVF::k_lowPass, 0.99f).g, 0.01f);

    // 4980 / 22050 is 0.2258, and tan(pi / 2 * 0.2258) gives the g of about 0.3703 below.
    const float cutoff = DSP_SVF::normalisedCutoff(4980.0f, 44100.0f);
    EXPECT_NEAR(0.2258f, cutoff, 1e-4f);
    const DSP_SVF::Coefficients c = block(DSP_SVF::k_highPass, cutoff);
    EXPECT_NEAR(0.3703f, c.g, 5e-4f);
    EXPECT_FLOAT_EQ(2.0f, c.k);
    // The folded high-pass weights: y = x - s2 - k s1.
    EXPECT_FLOAT_EQ(-2.0f, c.m0);
    // m0 weighs s1 and so equals -k, m1 weighs s2, and m2 weighs the input.
    EXPECT_FLOAT_EQ(-1.0f, c.m1);
    EXPECT_FLOAT_EQ(1.0f, c.m2);
}

TEST(SvfZeroDelay, LowAndHighPassPassTheirBandsAndHalveAtTheCutoff) {
    DSP_SVF::Coefficients low = block(DSP_SVF::k_lowPass, 0.1f);
    DSP_SVF::Coefficients high = block(DSP_SVF::k_highPass, 0.1f);
    EXPECT_NEAR(0.5f, amplitudeAt(low, 0.1f), 0.01f);  // k = 2: Q = 0.5
    EXPECT_NEAR(0.5f, amplitudeAt(high, 0.1f), 0.01f);
    EXPECT_NEAR(1.0f, amplitudeAt(low, 0.002f), 0.01f);
    EXPECT_LT(amplitudeAt(low, 0.9f), 0.02f);
    EXPECT_NEAR(1.0f, amplitudeAt(high, 0.9f), 0.02f);
    EXPECT_LT(amplitudeAt(high, 0.002f), 0.05f);

}

TEST(SvfZeroDelay, GainShapesReachTheirLevelsInTheirBands) {
    // 12 dB: A^2 close to 10^(12/20) (the gain factor is slightly below log2(10)/20).
    const float a2 = std::pow(10.0f, 12.0f / 20.0f);
    const float a = std::sqrt(a2);
    struct Case {
        int32_t shape;
        float frequency, level;
    };
    const Case cases[] = {
        {DSP_SVF::k_lowShelf, 0.002f, a2},  {DSP_SVF::k_lowShelf, 0.9f, 1.0f},
        {DSP_SVF::k_highShelf, 0.002f, 1.0f}, {DSP_SVF::k_highShelf, 0.9f, a2},
        {DSP_SVF::k_bell, 0.1f, a2},        {DSP_SVF::k_bell, 0.002f, 1.0f},
        {DSP_SVF::k_tilt, 0.002f, 1.0f / a}, {DSP_SVF::k_tilt, 0.9f, a},
    };
    for (const Case& c : cases) {
        DSP_SVF::Coefficients coefficients = block(c.shape, 0.1f, 0.3f, 12.0f);
        // Dividing by the expected level makes the tolerance relative: 3 % is about 0.12 at a2 =
        // 3.98 but only 0.015 at 1 / a = 0.5.
        EXPECT_NEAR(1.0f, amplitudeAt(coefficients, c.frequency) / c.level, 0.03f) << c.shape << " " << c.frequency;
    }
}

TEST(SvfZeroDelay, EveryShapeIsStableAndSilentForSilence) {
    // Resonance stops at 0.9, where k is still 0.2; at 1 the damping is zero and the ringing would
    // not have to decay.
    for (int32_t shape = 0; shape <= 8; ++shape)
        for (const float cutoff : {0.005f, 0.05f, 0.5f, 0.99f})
            for (const float resonance : {0.0f, 0.5f, 0.9f})
                for (const float gain : {-150.0f, -24.0f, 0.0f, 24.0f}) {
                    DSP_SVF::Coefficients c = block(shape, cutoff, resonance, gain);
                    DSP_SVF_ZeroDelay filter(&c);
                    for (int n = 0; n < 100; ++n) ASSERT_EQ(0.0f, filter.process(0.0f));
                    float y = filter.process(1.0f);
                    float tail = 0.0f;
                    for (int n = 1; n < 60000; ++n) {
                        y = filter.process(0.0f);
                        ASSERT_TRUE(std::isfinite(y)) << shape << " " << cutoff << " " << resonance << " " << gain;
                        // The largest of the last 999 samples is taken, since a single sample of a
                        // ringing filter could happen to lie at a zero crossing.
                        if (n > 59000) tail = std::max(tail, std::fabs(y));
                    }
                    EXPECT_LT(tail, 1e-3f) << shape << " " << cutoff << " " << resonance << " " << gain;
                }
}

TEST(SvfZeroDelay, UnknownShapeIsLoggedAndSilent) {
    // The capture has to exist before block() runs, because the message is logged while the
    // coefficients are calculated.
    LogCapture log;
    DSP_SVF::Coefficients c = block(9, 0.3f);
    EXPECT_TRUE(log.contains("Bad filter shape 9")) << log.text();
    DSP_SVF_ZeroDelay filter(&c);
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(0.0f, filter.process(std::sin(0.1f * n)));
}

TEST(SvfZeroDelay, ResetClearsTheRunningState) {
    DSP_SVF::Coefficients c = block(DSP_SVF::k_bandPass, 0.2f);
    DSP_SVF_ZeroDelay filter(&c);
    const float first = filter.process(1.0f);
    for (int n = 0; n < 10; ++n) filter.process(0.3f);
    filter.reset();
    EXPECT_EQ(first, filter.process(1.0f));
}

}  // namespace
