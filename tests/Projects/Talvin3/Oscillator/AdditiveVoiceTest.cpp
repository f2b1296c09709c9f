/*
 * Checks the additive renderer at three depths: its static calculations with plain numbers, the
 * sine bank on small arrays, and whole voices played through a rig. A played test sets parameters,
 * starts the note and then runs calls made of 16-sample chunks. After a call it reads the samples
 * or the voice state carried over to the next one, such as phases, clamped frequencies, amplitude
 * ramps and the blend that tells how far the current interval has gone. The last test also plays
 * the wavetable renderer and holds both to the exact spacing of their updates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Projects/Talvin3/Oscillator/Y3O_SineBank.h"
#include "tests/Projects/Talvin3/Oscillator/WavetableVoiceSupport.h"
#include "support/LogCapture.h"

namespace {

constexpr float kPi = 3.14159265f;

TEST(AdditiveVoice, CountsIntervalsAndNoiseAmounts) {
    // Settings outside 0 to 11 are held at the nearer end: -2 gives the 16 partials of setting 0,
    // and 40 the 1024 of setting 11.
    EXPECT_EQ(Talvin3_Oscillator::partialCount(0), 16);
    EXPECT_EQ(Talvin3_Oscillator::partialCount(8), 368);
    EXPECT_EQ(Talvin3_Oscillator::partialCount(11), 1024);
    EXPECT_EQ(Talvin3_Oscillator::partialCount(40), 1024);
    EXPECT_EQ(Talvin3_Oscillator::partialCount(-2), 16);
    // The interval is sample rate over update rate in whole samples: 44100 / 200 = 220.5 becomes
    // 221. It is at least 1, even where 900 / 2000 gives 0.45.
    EXPECT_EQ(Talvin3_Oscillator::additiveUpdateInterval(200.0f, 44100.0f), 221);
    EXPECT_EQ(Talvin3_Oscillator::additiveUpdateInterval(2000.0f, 48000.0f), 24);
    EXPECT_EQ(Talvin3_Oscillator::additiveUpdateInterval(2000.0f, 900.0f), 1);
    const auto noise = Talvin3_Oscillator::additiveNoise(50.0f);
    EXPECT_FLOAT_EQ(noise.jitter, 0.5f);
    EXPECT_FLOAT_EQ(noise.walk, 0.5f);
    EXPECT_FLOAT_EQ(noise.levelJitter, 0.0f);
}

TEST(AdditiveVoice, SineBankStartsAPureFundamentalAtSinW0AndSkipsSilentGroups) {
    // Frequencies are in radians per sample, phases in cycles from 0 to 1. Partials are handled in
    // groups of four, and only partial 0 has a level here, so the second four form a silent group.
    float frequencies[8] = {0.3f, 0.6f, 0.9f, 1.2f, 0.5f, 0.5f, 0.5f, 0.5f};
    float amplitudes[8] = {1.0f};
    float steps[8] = {};
    float phases[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.25f, 0.25f, 0.25f};
    float sum[32] = {};
    Y3O_SineBank::synthesise(frequencies, amplitudes, steps, phases, 8, 32, sum);
    // The phase advances before the sample is taken, so a start at phase 0 gives sin(0.3) at
    // sample 0 rather than 0.
    for (int i = 0; i < 32; ++i) EXPECT_NEAR(sum[i], std::sin(0.3f * float(i + 1)), 2e-3) << i;
    // 32 steps of 0.3 make 9.6 radians or about 1.528 cycles, so the stored phase wraps to 0.528.
    EXPECT_NEAR(phases[0], std::fmod(0.3f * 32.0f / (2.0f * kPi), 1.0f), 1e-5);
    EXPECT_FLOAT_EQ(phases[4], 0.25f);  // the silent group kept its phase
    for (float w : {0.0f, 0.5f, 1.5f, 3.0f, kPi})
        EXPECT_NEAR(Y3O_SineBank::fastCos(w), std::cos(w), 2e-3) << w;
    // The argument is in cycles and has to wrap outside 0 to 1: -0.7 and 3.3 both give the sine of
    // 0.3 cycles.
    for (float v : {-0.7f, 0.0f, 0.1f, 0.5f, 0.9f, 3.3f})
        EXPECT_NEAR(Y3O_SineBank::fastSin2Pi(v), std::sin(2.0f * kPi * v), 2e-3) << v;
}

// Render 1 picks the additive renderer. The constructor sets it, so it is in place before a test
// starts its note.
struct AdditiveRig : wtvoice::Rig {
    explicit AdditiveRig(float sampleRate = 48000.0f) : wtvoice::Rig(sampleRate) {
        params().Render = 1;
        params().Hrmncs = 3;  // 64 partials
    }
};

TEST(AdditiveVoice, PlaysTheSpectrumAndSilencesPartialsAboveNyquist) {
    AdditiveRig rig;
    rig.params().Pitch = 48.0f;  // high enough that upper partials pass pi
    rig.noteOn();
    LogCapture log;
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block) {
        rig.fillInput(0.0f);
        rig.run();
        for (int s = 0; s < 64; ++s) {
            ASSERT_TRUE(std::isfinite(rig.left()[s]));
            peak = std::max(peak, std::fabs(rig.left()[s]));
        }
    }
    EXPECT_GT(peak, 0.01f);
    const OscillatorVoiceState& v = rig.voice();
    int held = 0;
    for (int j = 0; j < 64; ++j) {
        // A partial at pi radians per sample or more lies at or above half the sample rate and
        // would alias. baseFrequencies keeps its true frequency while it runs at pi, and its
        // amplitude ramp has to arrive at 0 after 24 steps.
        if (v.baseFrequencies[j] >= kPi) {
            EXPECT_FLOAT_EQ(v.clampedFrequencies[j], kPi) << j;
            EXPECT_NEAR(v.amplitudes[j] + 24.0f * v.amplitudeSteps[j], 0.0f, 1e-6) << j;
            ++held;
        }
    }
    // Without at least one such partial the loop above would have checked nothing.
    EXPECT_GT(held, 0);
    EXPECT_FALSE(log.contains("NaN/Inf")) << log.text();
}

TEST(AdditiveVoice, ASpectralModifierChangeResetsAtTheNextCall) {
    AdditiveRig rig;
    rig.noteOn();
    for (int block = 0; block < 5; ++block) rig.run();
    rig.params().SpecMod = 1;  // every partial on the fundamental
    rig.params().SpecDis = 100.0f;
    // A single chunk shows that the change acts at the start of this call and does not wait for
    // the next due update.
    rig.run(0, 1);
    const OscillatorVoiceState& v = rig.voice();
    const float w0 = v.clampedFrequencies[0];
    EXPECT_FLOAT_EQ(v.clampedFrequencies[7], w0);
    // Reset phases start at 0 and advanced by the 16 samples of the call.
    EXPECT_NEAR(v.phases[0], std::fmod(w0 * 16.0f / (2.0f * kPi), 1.0f), 1e-5);
    EXPECT_NEAR(v.phases[7], v.phases[0], 1e-5);
    // A reset goes straight to the new levels, so no ramp is left to run.
    EXPECT_EQ(v.amplitudeSteps[3], 0.0f);
}

TEST(AdditiveVoice, TriggerInsideTheCallKeepsTheSamplesBeforeIt) {
    AdditiveRig rig;
    rig.params().PhsRst = 0;
    rig.noteOn();
    rig.run();
    // With PhsRst at 0 the phases start at random, so the two rigs differ until the copy below
    // gives the twin the same ones.
    AdditiveRig twin;
    twin.params().PhsRst = 0;
    twin.noteOn();
    twin.run();
    // Both voices played the same note so far; only one gets a trigger at sample 8.
    std::copy(rig.voice().phases, rig.voice().phases + 1024, twin.voice().phases);
    rig.voice().triggerPending = 1;
    // One modulation value covers 4 samples, so value 2 puts the trigger at sample 8 of the chunk.
    rig.modulation(wtvoice::Rig::kTriggerSource)[2] = 1.0f;
    rig.run(0, 1);
    twin.run(0, 1);
    for (int s = 0; s < 8; ++s) EXPECT_FLOAT_EQ(rig.left()[s], twin.left()[s]) << s;
    EXPECT_NE(rig.voice().phases[0], twin.voice().phases[0]);  // random restart at sample 8
}

// Plays a note in calls of the given chunk counts and returns the samples between its wave updates. A call leaves
// `currentBlend` at the samples played since the last update over the interval, which places that update.
std::vector<int32_t> updateGaps(wtvoice::Rig& rig, int32_t interval, int32_t samples,
                                const std::vector<int32_t>& chunkCounts) {
    std::vector<int32_t> gaps;
    rig.noteOn();
    int32_t played = 0;
    int32_t lastUpdate = 0;
    for (int32_t call = 0; played < samples; ++call) {
        const int32_t chunks = chunkCounts[size_t(call) % chunkCounts.size()];
        rig.run(0, chunks);
        played += 16 * chunks;
        // With an interval of 221 and calls of 4, 1, 3, 2 and 4 chunks, 224 samples are played
        // after the fifth call. A blend of 3/221 then puts the update at 224 - 3 = 221. Rounding
        // removes the float error of the blend.
        const int32_t update = played - int32_t(std::lround(rig.voice().currentBlend * float(interval)));
        // An unchanged position means that no update fell into this call. The one at the note's
        // start, position 0, is not counted either.
        if (update != lastUpdate) gaps.push_back(update - lastUpdate);
        lastUpdate = update;
    }
    return gaps;
}

TEST(AdditiveVoice, ACountdownKeepsItsShareWhenTheIntervalChanges) {
    OscillatorVoiceState v{};
    EXPECT_EQ(Talvin3_Oscillator::additiveCountdown(v, 221), 221);  // a fresh voice
    // A running countdown is scaled to the new interval: 157 * 22 / 221 = 15.6 gives 15. Left at
    // 157, it would hold the next update back for about seven of the short intervals.
    v.additiveInterval = 221;
    v.additiveCountdown = 157;
    EXPECT_EQ(Talvin3_Oscillator::additiveCountdown(v, 221), 157);
    EXPECT_EQ(Talvin3_Oscillator::additiveCountdown(v, 22), 15);  // 157 / 221 of 22, truncated
    // A blend of 1 means the interval has been played out, and this outranks the stored countdown
    // of 157.
    v.currentBlend = 1.0f;
    EXPECT_EQ(Talvin3_Oscillator::additiveCountdown(v, 221), 0);  // an update is due
}

TEST(VoicePlayback, BothRenderersUpdateAtExactIntervals) {
    for (float sampleRate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        for (int32_t reso : {0, 1, 2}) {
            for (int32_t render : {0, 1}) {
                AdditiveRig rig(sampleRate);
                rig.params().Render = render;
                rig.params().Reso = reso;
                const float rate = Talvin3_Oscillator::updateRate(reso);
                const int32_t interval =
                    render == 1 ? Talvin3_Oscillator::additiveUpdateInterval(rate, sampleRate)
                                : Talvin3_Oscillator::wavetableUpdateInterval(rate, 1.0f / sampleRate);
                // Calls longer than an interval would hide updates from the count.
                const std::vector<int32_t> counts = interval < 64 ? std::vector<int32_t>{1}
                                                                  : std::vector<int32_t>{4, 1, 3, 2, 4};
                const std::vector<int32_t> gaps = updateGaps(rig, interval, 30 * interval, counts);
                // The wavetable period is one sample longer than its interval, so 30 intervals
                // hold fewer than 30 gaps: for an interval of 22, 660 / 23 is about 28.7, which
                // leaves 28 whole ones.
                ASSERT_GE(gaps.size(), 28u);
                // The wavetable renderer plays its crossfade from 0 through 1 inclusive, one sample more.
                const int32_t period = render == 1 ? interval : interval + 1;
                // Each gap is compared by itself, so an update moved to a chunk border would fail
                // even if the average spacing were right.
                for (size_t i = 0; i < gaps.size(); ++i)
                    ASSERT_EQ(gaps[i], period)
                        << "render " << render << " at " << sampleRate << " Reso " << reso << ", update " << i;
            }
        }
    }
}

}  // namespace
