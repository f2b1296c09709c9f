/*
 * Drives the MSEG renderer block by block and checks the curve position, output level and activity
 * flag it leaves behind. MsegRig keeps the voice state, parameters and pending events between
 * calls. Each call renders from a fresh copy of the stored curve, closes the call on that same
 * copy and then drops the events, so an event set by a test acts in the next call alone. The tests
 * run the rig for a stretch of seconds and compare the result with the default curve, whose x axis
 * is read as seconds unless a test changes the time base.
 */
#include "Projects/Talvin3/Envelopes/Talvin3_MSEGRenderer.h"

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr double k_rate = 48000.0;
constexpr int32_t k_n = 64;  // values per call: 16 units of four samples

// The envelope curve every new MSEG starts with: points at x 0, 1, 3 and 4, holding at 3.
std::unique_ptr<UnoSpline::Array> envelopeDefault() {
    QV_UnorderedSpline_CurveSet set(8, 3);
    set.setEnvelopeDefaults(true);
    return std::make_unique<UnoSpline::Array>(set.defaultCurve(1));
}

struct MsegRig {
    Talvin3_MSEGParameters params;
    Talvin3_MSEGVoice voice;
    std::unique_ptr<UnoSpline::Array> curve = envelopeDefault();
    std::unique_ptr<UnoSpline::Array> local = std::make_unique<UnoSpline::Array>();
    // The fill value lies outside the curve's 0 to 1 range, so an entry the renderer left
    // unwritten stands out.
    std::vector<float> out = std::vector<float>(k_n, -9.0f);
    int32_t activity = 1;
    Talvin3_MSEGRenderer::Diagnostics diagnostics;
    Talvin3_MSEGEvents events;

    MsegRig() {
        params.timeBase = Talvin3_MSEGTimeBase::k_seconds;
        voice.velocity = 1.0f;
        events.velocity = 1.0f;
    }
    // Rendering gets a copy, so whatever it does to the points does not carry over into the next
    // call. finishCall must receive that same copy, before the events are cleared.
    void call() {
        *local = *curve;
        const double e = Talvin3_MSEGRenderer::timeBaseIncrement(params.timeBase, 1.0 / k_rate, 120.0);
        Talvin3_MSEGRenderer::render(voice, params, *local, events, e, false, k_n, out.data(), &activity,
                                     diagnostics);
        Talvin3_MSEGRenderer::finishCall(voice, *local);
        events = Talvin3_MSEGEvents{};
        // The cleared events take over the voice's velocity, so a later restart without a velocity
        // of its own does not fall back to the struct's default.
        events.velocity = voice.velocity;
    }
    float highest = 0.0f;
    // Renders calls for the given seconds; returns the last value.
    float run(double seconds) {
        // One value stands for four samples, so a second is 12000 values. The time is rounded up
        // to whole calls of 64 values: 0.99 s asks for 11880 values and renders 186 calls, or
        // 11904 values.
        for (int64_t done = 0; done < int64_t(seconds * k_rate / 4); done += k_n) {
            call();
            for (float v : out) highest = std::max(highest, v);
        }
        return out.back();
    }
};

TEST(MSEGRenderer, DefaultCurveInSecondsRisesHoldsAndFalls) {
    MsegRig rig;
    rig.run(0.99);
    EXPECT_LT(rig.highest, 0.999f);
    // The two runs together cover about 1.013 s, just past the peak at x 1.
    rig.run(0.02);
    EXPECT_NEAR(rig.highest, 1.0f, 1e-4);
    // By now more than four seconds have passed, which would be beyond the last point. The level
    // 0.5 shows the phase waiting at x 3 for the release.
    EXPECT_NEAR(rig.run(3.0), 0.5f, 1e-6);
    EXPECT_EQ(rig.activity, 1);
    // Index 0 releases at the first value of the next call. The segment from x 3 to 4 then takes
    // one second, so the output is still above zero after half of it.
    rig.events.releaseIndex = 0;
    EXPECT_GT(rig.run(0.5), 0.0f);
    rig.run(0.499);
    EXPECT_NEAR(rig.out.back(), 0.0f, 1e-3);
    rig.run(0.01);
    EXPECT_EQ(rig.out.back(), 0.0f);
    EXPECT_EQ(rig.activity, 0);
    EXPECT_EQ(rig.diagnostics.outsideSegment + rig.diagnostics.zeroWidth + rig.diagnostics.loopOverrun, 0);
}

TEST(MSEGRenderer, RatesArePowersOfTwo) {
    struct Case { float rate; double factor; };
    // The factor is 2 to the power of the rate: 4 gives 16 and -4 gives 1/16. One call at rate 0
    // moves the phase by 64 * 4 / 48000, about 0.0053, so even 16 times that stays inside the
    // attack segment.
    for (Case c : {Case{-4.0f, 1.0 / 16.0}, Case{4.0f, 16.0}, Case{0.0f, 1.0}}) {
        MsegRig rig;
        rig.params.attackRate = c.rate;
        rig.call();
        EXPECT_NEAR(rig.voice.phase, k_n * 4 / k_rate * c.factor, 1e-12) << c.rate;
    }
}

TEST(MSEGRenderer, OnePointCurveIsInactiveAtOnce) {
    MsegRig rig;
    rig.curve = std::make_unique<UnoSpline::Array>();
    rig.curve->count = 1;
    // The point's level of 0.7 must not reach the output, since a single point spans no segment.
    rig.curve->Points[0].XY = {0.0f, 0.7f};
    rig.call();
    EXPECT_EQ(rig.activity, 0);
    for (float v : rig.out) EXPECT_EQ(v, 0.0f);
}

TEST(MSEGRenderer, AdaptiveReleaseStartsFromTheCurrentLevel) {
    for (int32_t mode : {Talvin3_MSEGReleaseMode::k_adaptive, Talvin3_MSEGReleaseMode::k_immediate}) {
        MsegRig rig;
        rig.params.releaseMode = mode;
        rig.run(0.3);
        const float level = rig.out.back();
        ASSERT_GT(level, 0.05f);
        ASSERT_LT(level, 0.95f);
        rig.events.releaseIndex = 0;
        rig.call();
        // Both modes move the phase to the loop end at x 3. They differ in the level from which
        // the fall begins.
        EXPECT_GE(rig.voice.phase, 3.0);
        if (mode == Talvin3_MSEGReleaseMode::k_adaptive) {
            EXPECT_NEAR(rig.out[0], level, 0.01f);
        } else {
            EXPECT_NEAR(rig.out[0], 0.5f, 0.01f);  // jumps to the stored loop-end level
        }
        for (int32_t j = 1; j < k_n; ++j) EXPECT_LE(rig.out[j], rig.out[j - 1] + 1e-6f);
    }
}

TEST(MSEGRenderer, LoopWrapsWhileTheGateIsHeld) {
    MsegRig rig;
    rig.curve->loopStart = 1.0f;
    rig.curve->loopEnd = 3.0f;
    // The phase reaches 3 after three seconds and then repeats the two-second stretch from 1, so
    // ten seconds end near x 2.
    rig.run(10.0);
    EXPECT_GE(rig.voice.phase, 1.0);
    EXPECT_LT(rig.voice.phase, 3.0);
    EXPECT_EQ(rig.activity, 1);
}

TEST(MSEGRenderer, TriggerRestartsWithItsVelocityAndAmplitude) {
    MsegRig rig;
    rig.params.velocity = 100.0f;
    rig.run(2.0);
    std::vector<float> trigger(k_n, 0.0f), velocity(k_n, 0.25f), gate(k_n, 1.0f);
    trigger[10] = 1.0f;
    rig.events = Talvin3_MSEGRenderer::scanEvents(trigger.data(), velocity.data(), gate.data(), k_n,
                                                  rig.voice.velocity, true, true);
    EXPECT_EQ(rig.events.triggerIndex, 10);
    EXPECT_EQ(rig.events.releaseIndex, Talvin3_MSEGEvents::k_cancelled);
    rig.call();
    // The restart falls at value 10, leaving 54 values in the call: 54 * 4 / 48000 is about
    // 0.0045. Without the restart the phase would be near 2.
    EXPECT_LT(rig.voice.phase, 0.01);
    EXPECT_FLOAT_EQ(rig.voice.amplitude, 0.25f);

    gate[20] = 0.0f;
    auto events = Talvin3_MSEGRenderer::scanEvents(nullptr, nullptr, gate.data(), k_n, 0.5f, true, true);
    EXPECT_EQ(events.releaseIndex, Talvin3_MSEGEvents::k_none);  // no trigger source, no scan
    trigger[10] = 0.0f;
    events = Talvin3_MSEGRenderer::scanEvents(trigger.data(), nullptr, gate.data(), k_n, 0.5f, true, true);
    EXPECT_EQ(events.releaseIndex, 20);
    EXPECT_EQ(events.velocity, 0.5f);
    // The gate still falls at value 20, but with the last argument false the fall is not reported.
    events = Talvin3_MSEGRenderer::scanEvents(trigger.data(), nullptr, gate.data(), k_n, 0.5f, true, false);
    EXPECT_EQ(events.releaseIndex, Talvin3_MSEGEvents::k_none);
}

TEST(MSEGRenderer, TimeBasesAndAmplitude) {
    // The increment is per value, hence four times the seconds per sample: 4 * 0.5 = 2. At 120
    // quarters a minute, 4 * 0.25 s is 2 quarters.
    EXPECT_DOUBLE_EQ(Talvin3_MSEGRenderer::timeBaseIncrement(Talvin3_MSEGTimeBase::k_seconds, 0.5, 0.0), 2.0);
    EXPECT_DOUBLE_EQ(Talvin3_MSEGRenderer::timeBaseIncrement(Talvin3_MSEGTimeBase::k_quarters, 0.25, 120.0), 2.0);
    EXPECT_DOUBLE_EQ(Talvin3_MSEGRenderer::timeBaseIncrement(Talvin3_MSEGTimeBase::k_sixteenth, 0.25, 60.0), 4.0);
    EXPECT_DOUBLE_EQ(Talvin3_MSEGRenderer::timeBaseIncrement(Talvin3_MSEGTimeBase::k_notes, 0.5, 120.0), 1.0);
    EXPECT_DOUBLE_EQ(Talvin3_MSEGRenderer::timeBaseIncrement(7, 0.5, 120.0), 0.0);
    EXPECT_FLOAT_EQ(Talvin3_MSEGRenderer::amplitudeFor(0.0f, 0.2f), 1.0f);
    // Half depth moves the amplitude halfway from 1 to the velocity: 1 - 0.5 * (1 - 0.2) = 0.6.
    EXPECT_FLOAT_EQ(Talvin3_MSEGRenderer::amplitudeFor(50.0f, 0.2f), 0.6f);
}

TEST(MSEGRenderer, TornPointCountIsClampedAndDiagnosticsPrintOncePerCall) {
    MsegRig rig;
    rig.curve->count = 100000;
    rig.call();  // reads no point past the record
    rig.curve = envelopeDefault();
    rig.curve->Points[1].XY.x = 0.0f;  // a zero-width first segment
    rig.params.timeBase = 7;  // no time base: the phase stays on the zero-width segment
    // The restart puts the phase back at 0, and the zero increment of the unknown time base keeps
    // it there, so more than one value meets the zero-width segment.
    rig.voice.restartPending = 1;
    rig.call();
    EXPECT_GT(rig.diagnostics.zeroWidth, 1);
    LogCapture log;
    rig.diagnostics.print();
    EXPECT_TRUE(log.contains("SAMES !?!"));
    EXPECT_FALSE(log.contains("OMG"));
}

}  // namespace
