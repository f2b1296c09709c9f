/*
 * Tests the delay's signal path directly, without the module around it. Some tests call its static
 * functions for note lengths, clamping and filter coefficients; others feed impulses, noise or
 * silence through DelayRig and inspect the output or the public state. Delay times count frames at
 * twice the sample rate, so at 48 kHz one second is 96,000 frames and an echo of 36,000 frames
 * appears 18,000 output samples later. A new delay starts with a reset pending, which the first
 * process call carries out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Effects/Crelk_DelayDSP.h"
#include "tests/Projects/Talvin3/Effects/EffectTestSignals.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"
#include "support/LogCapture.h"

namespace {

using D = Crelk_DelayDSP;

// A parameter set indexed by the delay's k_ constants. Calls to with() change this object and
// return it, so they can be chained on a temporary.
struct Parameters {
    float v[D::k_parameterCount] = {1, 7, 9, 100, 75, 20, 50, 0, 100, 50, 0, 0};  // the declared defaults
    Parameters& with(int index, float value) {
        v[index] = value;
        return *this;
    }
};

// One delay with its storage, run in host blocks of 64 samples.
struct DelayRig {
    // Owns the memory that the delay's lines point into. The storage is declared before dsp, so it
    // is built first and destroyed last.
    float sampleRate;
    QV_AlignedBy main;
    std::vector<float> diffuserStorage = std::vector<float>(D::kDiffuserFloats);
    std::unique_ptr<D> dsp = std::make_unique<D>();
    double tempo = 120.0;

    // Lines sized for the rate.
    explicit DelayRig(float rate = 48000.0f) : sampleRate(rate), main(sizeof(float) * D::mainFloats(rate)) {
        dsp->createLines(main.as<float>(), D::mainCapacity(rate), diffuserStorage.data(), false);
    }

    // Processes whole blocks of 64; a remainder would stay at the 0 filled in beforehand, so the
    // tests use multiples of 64. The delay's state carries over from block to block and from one
    // run to the next.
    void run(const Parameters& p, const std::vector<float>& inL, const std::vector<float>& inR,
             std::vector<float>& outL, std::vector<float>& outR) {
        outL.assign(inL.size(), 0.0f);
        outR.assign(inR.size(), 0.0f);
        for (size_t i = 0; i + 64 <= inL.size(); i += 64)
            dsp->process(p.v, sampleRate, tempo, &inL[i], &inR[i], &outL[i], &outR[i], 4);
    }
};

std::vector<float> impulse(size_t length, size_t at = 0) {
    std::vector<float> x(length, 0.0f);
    x[at] = 1.0f;
    return x;
}

// The range is cut to the vector's size, so the default end means up to the last sample. An empty
// range gives 0.
float peak(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    float m = 0.0f;
    for (size_t i = from; i < std::min(to, x.size()); ++i) m = std::max(m, std::fabs(x[i]));
    return m;
}

size_t loudest(const std::vector<float>& x) {
    size_t at = 0;
    // The strict comparison keeps the earliest of equally loud samples.
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[at])) at = i;
    return at;
}

TEST(DelayDsp, NoteLengthsFollowTheTempoAtTheDoubledRate) {
    // A dotted eighth is 3/16 of a whole note. At 120 bpm a whole note lasts 2 s, so the delay is
    // 0.375 s, times 96,000 gives 36,000 frames.
    EXPECT_FLOAT_EQ(36000.0f, D::rawDelayFrames(7, 100.0f, 48000.0f, 120.0));  // "1/8D"
    EXPECT_FLOAT_EQ(48000.0f, D::rawDelayFrames(9, 100.0f, 48000.0f, 120.0));  // "1/4"
    // The second argument is a percentage: 50 halves the quarter note's 48,000 frames.
    EXPECT_FLOAT_EQ(24000.0f, D::rawDelayFrames(9, 50.0f, 48000.0f, 120.0));
    EXPECT_FLOAT_EQ(288000.0f, D::rawDelayFrames(13, 100.0f, 48000.0f, 60.0));  // "1/2D"
    EXPECT_FLOAT_EQ(1.0f / 24.0f, D::kNoteFractions[2]);
    EXPECT_FLOAT_EQ(0.75f, D::kNoteFractions[13]);
}

TEST(DelayDsp, DelayTimesAreClampedEvenWithoutAUsableTempo) {
    // 262,143 frames at 48 kHz, held a hair under the 2^18 frames of the line that takes it.
    const float longest = D::longestDelayFrames(48000.0f, D::mainCapacity(48000.0f));
    EXPECT_EQ(1 << 18, D::mainCapacity(48000.0f));
    EXPECT_NEAR(262143.0f, longest, 0.02f);
    EXPECT_LT(longest, 262143.0f);
    struct Case {
        float frames;
        float clamped;
    };
    // A tempo of 0 or NaN must end at the longest delay. NaN compares false with everything, so
    // the order of the comparisons in the clamp matters. The lower bound is 1 frame, and a value
    // in range keeps its fraction.
    const Case cases[] = {
        {288000.0f, longest},
        {D::rawDelayFrames(9, 100.0f, 48000.0f, 0.0), longest},
        {D::rawDelayFrames(9, 100.0f, 48000.0f, std::numeric_limits<double>::quiet_NaN()), longest},
        {-5.0f, 1.0f},
        {0.25f, 1.0f},
        {1000.5f, 1000.5f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.clamped, D::clampDelayFrames(c.frames, longest)) << c.frames;

    for (const double tempo : {0.0, std::numeric_limits<double>::quiet_NaN(), -120.0}) {
        DelayRig rig;
        rig.tempo = tempo;
        std::vector<float> in = impulse(4096), outL, outR;
        rig.run(Parameters(), in, in, outL, outR);
        // A negative tempo makes the raw length negative, which clamps to 1 frame; 0 and NaN give
        // the longest delay.
        EXPECT_EQ(tempo < 0 ? 1.0f : longest, rig.dsp->delayLeft.value) << tempo;
        EXPECT_EQ(tempo < 0 ? 1.0f : longest, rig.dsp->delayRight.value) << tempo;
        for (float v : outL) ASSERT_TRUE(std::isfinite(v));
    }
}

// The longest echo and the depth of "Wow" are times: each rate from 22.05 to 192 kHz gives them alike, in lines
// just large enough.
TEST(DelayDsp, TheLongestEchoAndTheWowAreTheSameTimeAtEveryRate) {
    for (const float rate : {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f}) {
        SCOPED_TRACE(rate);
        const double framesPerSecond = 2.0 * rate;
        const int32_t capacity = D::mainCapacity(rate);
        const float longest = D::longestDelayFrames(rate, capacity);
        // 262,143 frames at 96,000 per second are about 2.73 s, and that time has to hold at every
        // rate.
        EXPECT_NEAR(262143.0 / 96000.0, longest / framesPerSecond, 1e-6);
        EXPECT_LT(longest, float(capacity - 1));
        // Half the line would be too short. At 44.1 kHz the longest delay is about 240,844 frames:
        // it fits below 262,143, but not into a line of 2^17.
        EXPECT_GE(2.0f * longest, float(capacity - 1)) << "the line is no larger than it needs";

        DelayRig rig(rate);
        rig.tempo = 60.0;
        float in[64] = {}, outL[64], outR[64];
        // "1/2D" at 60 bpm (3 s) is longer than the longest echo.
        rig.dsp->process(Parameters().with(D::k_leftDelay, 13).with(D::k_wow, 0).v, rate, 60.0, in, in, outL, outR, 4);
        EXPECT_EQ(longest, rig.dsp->delayLeft.value);
        // "1/2" (2 s) swings by the wow's depth, 75 frames at 48 kHz for "Wow" 100, over its cycle.
        const Parameters swinging = Parameters().with(D::k_leftDelay, 12).with(D::k_wow, 100);
        // Starts at the opposite extremes so that the first reading replaces both. Readings count
        // from the first call on, so the change from the longest echo to 2 s must be finished
        // within that call.
        float lowest = longest, highest = 0.0f;
        // Runs about 1.5 s of audio, 1,125 calls at 48 kHz, to take in both turning points of the
        // swing.
        for (int call = 0; call < int(1.5 * rate / 64); ++call) {
            rig.dsp->process(swinging.v, rate, 60.0, in, in, outL, outR, 4);
            lowest = std::min(lowest, rig.dsp->delayLeft.value);
            highest = std::max(highest, rig.dsp->delayLeft.value);
        }
        const float twoSeconds = D::rawDelayFrames(12, 100.0f, rate, 60.0);
        EXPECT_NEAR(2.0, twoSeconds / framesPerSecond, 1e-6);
        // 75 frames at 96,000 per second are about 0.78 ms; the swing must reach that far on
        // either side of 2 s, within 5 percent.
        EXPECT_NEAR(75.0 / 96000.0, (highest - twoSeconds) / framesPerSecond, 0.05 * 75.0 / 96000.0);
        EXPECT_NEAR(75.0 / 96000.0, (twoSeconds - lowest) / framesPerSecond, 0.05 * 75.0 / 96000.0);
    }
}

TEST(DelayDsp, DefaultsStartAtTheirTargetsAfterAReset) {
    DelayRig rig;
    std::vector<float> in(64), outL, outR;
    // One block is enough, because a reset sets the smoothed values straight to their targets
    // instead of letting them glide. "Wow" is 0 so that no swing shifts the delay times.
    rig.run(Parameters().with(D::k_wow, 0), in, in, outL, outR);
    EXPECT_FLOAT_EQ(36000.0f, rig.dsp->delayLeft.value);
    EXPECT_FLOAT_EQ(48000.0f, rig.dsp->delayRight.value);
    EXPECT_FLOAT_EQ(1.0f - 0.04f, rig.dsp->ramps[D::k_dry].value);
    EXPECT_EQ(0, rig.dsp->resetPending);
}

TEST(DelayDsp, LoopFiltersOpenAtTheirEnds) {
    // A coefficient of exactly 0 leaves the one-pole without memory, so the signal passes
    // unfiltered.
    EXPECT_EQ(0.0f, D::lowPassCoefficient(100.0f, 48000.0f));
    EXPECT_EQ(10.0f, D::highPassHertz(0.0f));
    EXPECT_NEAR(1175.0f, D::highPassHertz(100.0f), 3.0f);
    // 207.7 Hz at LP 0: the one-pole's coefficient for that corner.
    const float omega = 2.0f * float(M_PI) * 207.7f / 48000.0f;
    // For y = (1 - c) * x + c * y', half power at omega requires c * c - 2 * b * c + 1 = 0 with b
    // = 2 - cos(omega). The root below 1 is the stable one.
    const float b = 2.0f - std::cos(omega);
    EXPECT_NEAR(b - std::sqrt(b * b - 1.0f), D::lowPassCoefficient(0.0f, 48000.0f), 1e-4f);
    // Above 75 the coefficient fades linearly to 0.
    const float at75 = D::lowPassCoefficient(75.0f, 48000.0f);
    EXPECT_GT(at75, 0.0f);
    // 87.5 lies halfway between 75 and 100, so half of the coefficient for its corner, about 7.1
    // kHz, remains.
    const float lp = 0.875f;
    const float hertz = 110.0f * std::exp2((70.0f * lp + 11.0f) / 12.0f);
    const float w = 2.0f * float(M_PI) * hertz / 48000.0f;
    const float b2 = 2.0f - std::cos(w);
    EXPECT_NEAR(0.5f * (b2 - std::sqrt(b2 * b2 - 1.0f)), D::lowPassCoefficient(87.5f, 48000.0f), 2e-4f);
}

TEST(DelayDsp, MixZeroGivesTheResampledInput) {
    const StereoSignal in = noise(4096, 7);
    DelayRig rig;
    std::vector<float> outL, outR;
    rig.run(Parameters().with(D::k_mix, 0), in.left, in.right, outL, outR);
    const StereoSignal reference = resampled(in);
    // Compared exactly: at mix 0 the wet path may not add even a rounding error to the dry signal.
    EXPECT_EQ(reference.left, outL);
    EXPECT_EQ(reference.right, outR);
}

TEST(DelayDsp, EchoArrivesAfterTheLineAndDiffuserDelays) {
    DelayRig rig;
    Parameters p;
    // Without feedback and swing, the loudest sample marks the first echo at a fixed place.
    p.with(D::k_mode, D::k_stereo).with(D::k_mix, 100).with(D::k_feedback, 0).with(D::k_wow, 0);
    p.with(D::k_width, 100).with(D::k_diffuse, 0);
    std::vector<float> inL = impulse(24000), inR(24000), outL, outR;
    rig.run(p, inL, inR, outL, outR);
    // Mix 100: no dry signal before the first echo.
    EXPECT_EQ(0.0f, peak(outL, 0, 17000));
    // 36,000 + 1 frames of line and the four diffusers as pure delays (154, 116, 412, 301, each + 1) at 48 kHz.
    const double expectedFrames = 36001 + 155 + 117 + 413 + 302;
    // The sum is 36,988 frames, or 18,494 output samples; with the group delay the peak is
    // expected near 18,498.
    EXPECT_NEAR(expectedFrames / 2.0 + 4.0, double(loudest(outL)), 2.0);  // + the resamplers' group delay
    EXPECT_GT(peak(outL), 0.5f);
}

TEST(DelayDsp, WidthAndPanPlaceTheEchoes) {
    struct Case {
        float width, pan;
        bool leftSilent, rightSilent;
    };
    const Case cases[] = {
        {100, 0, false, true},    // left echo fully left
        {100, 100, true, false},  // both on the right, whatever the width
        {100, -100, false, true},
        {0, 100, true, false},
    };
    for (const Case& c : cases) {
        DelayRig rig;
        Parameters p;
        p.with(D::k_mode, D::k_stereo).with(D::k_mix, 100).with(D::k_width, c.width).with(D::k_pan, c.pan);
        // Long enough for the right echo too: its 48,000 frames are 24,000 samples, before the
        // diffusers add theirs.
        std::vector<float> inL = impulse(40000), inR(40000), outL, outR;
        rig.run(p, inL, inR, outL, outR);
        // Silence is tested as exactly 0, so the gain on the closed side must be 0 and not merely
        // small.
        EXPECT_EQ(c.leftSilent, peak(outL) == 0.0f) << c.width << " " << c.pan;
        EXPECT_EQ(c.rightSilent, peak(outR) == 0.0f) << c.width << " " << c.pan;
    }
    // The right echo goes right at width 100.
    DelayRig rig;
    Parameters p;
    p.with(D::k_mode, D::k_stereo).with(D::k_mix, 100).with(D::k_width, 100);
    std::vector<float> inL(40000), inR = impulse(40000), outL, outR;
    rig.run(p, inL, inR, outL, outR);
    EXPECT_EQ(0.0f, peak(outL));
    EXPECT_GT(peak(outR), 0.1f);
}

// Expects exact zeros, so neither the loop nor the diffusers may add an offset or noise of their
// own.
TEST(DelayDsp, SilenceStaysSilentInEveryMode) {
    for (const float mode : {0.0f, 1.0f, 2.0f}) {
        DelayRig rig;
        std::vector<float> in(8192), outL, outR;
        rig.run(Parameters().with(D::k_mode, mode).with(D::k_diffuse, 100), in, in, outL, outR);
        EXPECT_EQ(0.0f, peak(outL));
        EXPECT_EQ(0.0f, peak(outR));
    }
}

TEST(DelayDsp, FeedbackDecaysAndFullFeedbackStaysBounded) {
    for (const float mode : {0.0f, 1.0f, 2.0f}) {
        DelayRig rig;
        // Four times the default tempo shortens the left echo to 9,000 frames, about 94 ms, which
        // gives some 50 round trips within 5 s.
        rig.tempo = 480.0;  // short echoes: many round trips in a few seconds
        std::vector<float> inL = impulse(48000 * 6), inR = impulse(48000 * 6), outL, outR;
        rig.run(Parameters().with(D::k_mode, mode).with(D::k_diffuse, 100), inL, inR, outL, outR);
        EXPECT_GT(peak(outL, 0, 48000), 0.01f);
        // Only the last second is measured, when the echoes must have fallen below 1e-4.
        EXPECT_LT(peak(outL, 48000 * 5), 1e-4f) << mode;

        DelayRig full;
        full.tempo = 480.0;
        full.run(Parameters().with(D::k_mode, mode).with(D::k_feedback, 100).with(D::k_diffuse, 100), inL, inR,
                 outL, outR);
        // NaN fails these comparisons as well. The assertion stops at the first bad sample, where
        // an expectation could report hundreds of thousands.
        for (size_t i = 0; i < outL.size(); ++i) ASSERT_TRUE(std::fabs(outL[i]) < 4.0f && std::fabs(outR[i]) < 4.0f);
    }
}

TEST(DelayDsp, ResetClearsTheLinesAndTheLoop) {
    DelayRig rig;
    std::vector<float> in(8192, 0.5f), silence(8192), outL, outR;
    rig.run(Parameters().with(D::k_feedback, 90), in, in, outL, outR);
    // The request is carried out by the next process call. From its first sample the output must
    // be exactly 0, so the resamplers may not keep a tail of the 0.5 input either.
    rig.dsp->requestReset();
    rig.run(Parameters().with(D::k_feedback, 90), silence, silence, outL, outR);
    EXPECT_EQ(0.0f, peak(outL));
    EXPECT_EQ(0.0f, peak(outR));
}

TEST(DelayDsp, WithoutLinesItWritesSilence) {
    auto dsp = std::make_unique<D>();
    // The outputs start at 3 to prove that silence is written and the buffers are not just left
    // alone.
    std::vector<float> in(64, 1.0f), outL(64, 3.0f), outR(64, 3.0f);
    dsp->process(Parameters().v, 48000.0f, 120.0, in.data(), in.data(), outL.data(), outR.data(), 4);
    EXPECT_EQ(0.0f, peak(outL));
    EXPECT_EQ(0.0f, peak(outR));
}

TEST(DelayDsp, DiffuserClampAtVeryHighRatesIsReportedOncePerLine) {
    DelayRig rig;
    // Changed after construction, so the lines keep their 48 kHz size and only process sees the
    // higher rate.
    rig.sampleRate = 300000.0f;  // 379 frames at 44.1 kHz become 2578, beyond the 2047 mask
    LogCapture log;
    // Twenty blocks, so a message repeated in each block would push the count well above 2.
    std::vector<float> in(64 * 20), outL, outR;
    rig.run(Parameters(), in, in, outL, outR);
    size_t count = 0;
    for (size_t at = log.text().find("ALERT! sampleDelay::set()"); at != std::string::npos;
         at = log.text().find("ALERT! sampleDelay::set()", at + 1))
        ++count;
    EXPECT_EQ(2u, count) << log.text();
    EXPECT_TRUE(log.contains("inLen (2578) >= mask (2047)")) << log.text();
    // The length is held at the mask, the largest offset that the line can address.
    EXPECT_EQ(2047, rig.dsp->diffusers[4].length);
}

}  // namespace
