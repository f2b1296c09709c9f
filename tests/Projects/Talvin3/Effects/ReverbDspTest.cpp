/*
 * Tests the reverb's signal path without the module around it: a rig owns the memory, createLines
 * lays the lines out in it, and process renders 64-sample calls from a plain parameter array.
 * State carries over from one run of a rig to the next, so tests that compare settings either use
 * a fresh rig or rely on that carry-over to see ramps and resets. The last two tests hold the
 * decay time that is shown to the user against the tail itself, once rendered here and once
 * through ReverbDecayMeasure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Projects/Talvin3/Effects/Crelk_ReverbDSP.h"
#include "Projects/Talvin3/Effects/Crelk_ReverbDecay.h"
#include "tests/Projects/Talvin3/Effects/EffectTestSignals.h"
#include "tests/Projects/Talvin3/Effects/ReverbDecayMeasure.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"
#include "support/LogCapture.h"

namespace {

using R = Crelk_ReverbDSP;

// with() changes the object and returns it, so calls chain on a temporary; keep the result as a
// copy, since a reference to it would dangle after the statement.
struct ReverbParameters {
    float v[R::k_parameterCount] = {0, 80, 50, 100, 0, 75, 20, 0};  // the declared defaults
    ReverbParameters& with(int index, float value) {
        v[index] = value;
        return *this;
    }
};

// The member order matters: the storage is sized from the layout, which comes from the rate, and
// the memory is declared before the path that points into it, so it outlives it. sampleRate may be
// changed afterwards to run lines at a rate they were not sized for.
struct ReverbRig {
    float sampleRate;
    R::Layout layout;
    QV_AlignedBy storage;
    QV_AlignedBy highPassBlock{sizeof(DSP_SVF::Coefficients)};
    QV_AlignedBy lowPassBlock{sizeof(DSP_SVF::Coefficients)};
    std::unique_ptr<R> dsp = std::make_unique<R>();

    // Lines sized for the rate.
    explicit ReverbRig(float rate = 48000.0f)
        : sampleRate(rate), layout(R::layout(rate)), storage(sizeof(float) * layout.floats()) {
        dsp->createLines(storage.as<float>(), layout, highPassBlock.as<DSP_SVF::Coefficients>(),
                         lowPassBlock.as<DSP_SVF::Coefficients>(), false);
    }
    // Four chunks are 64 samples. Samples past the last whole 64 are not rendered and stay zero,
    // so lengths that are no multiple of 64 end in a short silence.
    void run(const ReverbParameters& p, const std::vector<float>& inL, const std::vector<float>& inR,
             std::vector<float>& outL, std::vector<float>& outR) {
        outL.assign(inL.size(), 0.0f);
        outR.assign(inR.size(), 0.0f);
        for (size_t i = 0; i + 64 <= inL.size(); i += 64)
            dsp->process(p.v, sampleRate, &inL[i], &inR[i], &outL[i], &outR[i], 4);
    }
};

std::vector<float> reverbImpulse(size_t length) {
    std::vector<float> x(length, 0.0f);
    x[0] = 1.0f;
    return x;
}

// The end is clamped to the signal, and a range that starts past it has no energy.
double energy(const std::vector<float>& x, size_t from, size_t to) {
    double e = 0.0;
    for (size_t i = from; i < std::min(to, x.size()); ++i) e += double(x[i]) * x[i];
    return e;
}

TEST(ReverbDsp, LengthsScaleWithSizeAndRate) {
    EXPECT_EQ(13196, R::scaledLength(4453, 100.0f, 44100.0f));
    // 250 ms at 48 kHz are 12000 samples, and twice that in the lines, which run at double the
    // rate.
    EXPECT_EQ(24000, R::preDelayFrames(250.0f, 48000.0f));
    EXPECT_EQ(0, R::preDelayFrames(0.0f, 48000.0f));

    ReverbRig rig;
    // The lines are sized for 48 kHz but run at 44.1 kHz: the lengths must follow the rate passed
    // to process, here 0.25 * 44100 * 2 = 22050 for the pre-delay.
    rig.sampleRate = 44100.0f;
    std::vector<float> in(64), outL, outR;
    rig.run(ReverbParameters().with(R::k_pre, 250), in, in, outL, outR);
    EXPECT_EQ(13196, rig.dsp->tank[R::k_b0].length);
    EXPECT_EQ(22050, rig.dsp->preDelay.length);
}

TEST(ReverbDsp, ToneCornersFollowTheControl) {
    struct Case {
        float tone, highPass, lowPass;
    };
    const Case cases[] = {{0, 3.64f, 11840.0f}, {100, 4980.0f, 15800.0f}, {-100, 3.64f, 27.5f}};
    for (const Case& c : cases) {
        // Compared as a ratio, so that 0.3 % holds alike for a corner of 3.64 Hz and one of 15800
        // Hz.
        EXPECT_NEAR(1.0f, R::toneHighPassHertz(c.tone) / c.highPass, 0.003f) << c.tone;
        EXPECT_NEAR(1.0f, R::toneLowPassHertz(c.tone) / c.lowPass, 0.003f) << c.tone;
    }
}

TEST(ReverbDsp, RampsStartAtTheirTargetsAndFiltersGetTheirCutoffs) {
    ReverbRig rig;
    std::vector<float> in(64), outL, outR;
    // A single 64-sample call is enough, because the first run sets the ramps to their targets
    // instead of gliding there; the default decay of 50 gives the gain of 0.5.
    rig.run(ReverbParameters().with(R::k_mix, 0), in, in, outL, outR);
    EXPECT_EQ(1.0f, rig.dsp->ramps[R::k_dry].value);
    for (int r = R::k_wetLeftFromLeftSum; r <= R::k_wetRightFromRightSum; ++r) EXPECT_EQ(0.0f, rig.dsp->ramps[r].value);
    EXPECT_FLOAT_EQ(0.5f, rig.dsp->ramps[R::k_decayGain].value);
    EXPECT_FLOAT_EQ(DSP_SVF::normalisedCutoff(R::toneLowPassHertz(0), 48000.0f), rig.dsp->lowPassCoefficients->cutoff);
    EXPECT_EQ(DSP_SVF::k_highPass, rig.dsp->highPassCoefficients->shape);
    EXPECT_EQ(0.0f, rig.dsp->highPassCoefficients->resonance);

    // No longer the first run: the dry gain now has to travel from 1 to 0 and land on it exactly
    // within this one call.
    rig.run(ReverbParameters().with(R::k_mix, 100), in, in, outL, outR);
    EXPECT_EQ(0.0f, rig.dsp->ramps[R::k_dry].value);
}

TEST(ReverbDsp, MixZeroGivesTheResampledInput) {
    const StereoSignal in = noise(4096, 3);
    ReverbRig rig;
    std::vector<float> outL, outR;
    rig.run(ReverbParameters().with(R::k_mix, 0), in.left, in.right, outL, outR);
    // Compared bit for bit. That works because both sides resample in 64-sample calls from a fresh
    // state, and the dry gain is exactly 1 from the first sample.
    const StereoSignal reference = resampled(in);
    EXPECT_EQ(reference.left, outL);
    EXPECT_EQ(reference.right, outR);
}

TEST(ReverbDsp, SilenceStaysSilent) {
    ReverbRig rig;
    std::vector<float> in(48000), outL, outR;
    // At full decay the tank loses nothing by its feedback gain, so even a tiny offset made inside
    // the path would keep circulating and show.
    rig.run(ReverbParameters().with(R::k_decay, 100).with(R::k_mix, 100), in, in, outL, outR);
    EXPECT_EQ(0.0, energy(outL, 0, outL.size()) + energy(outR, 0, outR.size()));
}

TEST(ReverbDsp, DecayZeroCutsTheTankFeedback) {
    ReverbRig rig;
    std::vector<float> in = reverbImpulse(48000), outL, outR;
    rig.run(ReverbParameters().with(R::k_decay, 0).with(R::k_mix, 100), in, in, outL, outR);
    EXPECT_GT(energy(outL, 0, 24000), 0.0);
    // Nothing passes the damping: the second half of each branch never carries signal.
    for (const int line : {R::k_b2, R::k_b3, R::k_b4, R::k_b5})
        for (int32_t i = 0; i < rig.dsp->tank[line].capacity; ++i)
            ASSERT_EQ(0.0f, rig.dsp->tank[line].buffer[i]) << line;

    // The same impulse in a fresh rig with feedback: its second half second must hold over 100
    // times the energy, which also demands that it is not silent.
    ReverbRig ringing;
    std::vector<float> ringL, ringR;
    ringing.run(ReverbParameters().with(R::k_decay, 50).with(R::k_mix, 100), in, in, ringL, ringR);
    EXPECT_GT(energy(ringL, 24000, 48000), 100.0 * energy(outL, 24000, 48000));
}

TEST(ReverbDsp, ImpulseTailSpreadsToBothSidesAndDecays) {
    ReverbRig rig;
    std::vector<float> in = reverbImpulse(48000 * 8), outL, outR;
    rig.run(ReverbParameters().with(R::k_mix, 100).with(R::k_width, 100), in, in, outL, outR);
    const double early = energy(outL, 0, 48000) + energy(outR, 0, 48000);
    const double late = energy(outL, 48000 * 7, 48000 * 8) + energy(outR, 48000 * 7, 48000 * 8);
    EXPECT_GT(energy(outL, 0, 48000), 0.0);
    EXPECT_GT(energy(outR, 0, 48000), 0.0);
    // A ratio of 1e-4 in energy is a fall of 40 dB between the first second and the eighth.
    EXPECT_LT(late, early * 1e-4);
}

TEST(ReverbDsp, LongRunAtFullDecayStaysFinite) {
    ReverbRig rig;
    std::vector<float> in(48000 * 10, 0.0f), outL, outR;
    // A tenth of a second of full-scale samples with alternating sign, followed by 9.9 s in which
    // only the feedback runs.
    for (size_t i = 0; i < 4800; ++i) in[i] = (i % 2 ? 1.0f : -1.0f);  // a loud burst to push the limiter
    rig.run(ReverbParameters().with(R::k_decay, 100).with(R::k_damp, 0).with(R::k_mix, 100).with(R::k_size, 200), in, in,
            outL, outR);
    for (size_t i = 0; i < outL.size(); ++i) ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << i;
    // A loose bound: it catches a loop that grows without end, not an exact level.
    EXPECT_LT(std::fabs(outL.back()) + std::fabs(outR.back()), 100.0f);
    // The modulated lines' state is looked at too, since it is what the next block would start
    // from.
    for (const ModulatedDelay* m : {&rig.dsp->m1, &rig.dsp->m2}) {
        EXPECT_TRUE(std::isfinite(m->level));
        EXPECT_TRUE(std::isfinite(m->oldY) && std::isfinite(m->dcOutput));
    }
}

TEST(ReverbDsp, ResetClearsEveryLine) {
    ReverbRig rig;
    std::vector<float> in(16384, 0.5f), silence(16384), outL, outR;
    rig.run(ReverbParameters().with(R::k_pre, 100), in, in, outL, outR);
    // The request is followed by a run on silence at full wet, so anything left in a line would
    // reach the output. The pre-delay stays at 100 ms to keep that line in the path.
    rig.dsp->requestReset();
    rig.run(ReverbParameters().with(R::k_pre, 100).with(R::k_mix, 100), silence, silence, outL, outR);
    EXPECT_EQ(0.0, energy(outL, 0, outL.size()) + energy(outR, 0, outR.size()));
}

TEST(ReverbDsp, ToneChangesRampWithoutClicks) {
    ReverbRig rig;
    std::vector<float> in(4800, 0.25f), outL, outR;
    rig.run(ReverbParameters().with(R::k_mix, 100), in, in, outL, outR);
    rig.run(ReverbParameters().with(R::k_mix, 100).with(R::k_tone, 100), in, in, outL, outR);
    // The corner has about 4976 Hz to climb, from 3.64 to 4980, and must be within 1 Hz of its
    // target after 4800 samples, a tenth of a second.
    EXPECT_NEAR(R::toneHighPassHertz(100), rig.dsp->ramps[R::k_highPassHertz].value, 1.0f);
    for (float v : outL) ASSERT_TRUE(std::isfinite(v));
}

// Lines sized for every rate from 22.05 to 192 kHz hold the largest room and the longest pre-delay; lines sized for
// one rate clamp what a higher one asks of them, and say so once.
TEST(ReverbDsp, LinesSizedForTheRateHoldTheLargestRoom) {
    const ReverbParameters largest = ReverbParameters().with(R::k_size, 200).with(R::k_pre, 250);
    std::vector<float> in(64 * 10), outL, outR;
    for (const float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 176400.0f, 192000.0f}) {
        SCOPED_TRACE(rate);
        ReverbRig rig(rate);
        // Captured from here on, so the text holds what the ten calls of the run log.
        LogCapture log;
        rig.run(largest, in, in, outL, outR);
        EXPECT_EQ(R::scaledLength(4453, 200.0f, rate), rig.dsp->tank[R::k_b0].length);
        EXPECT_EQ(R::scaledLength(379, 200.0f, rate), rig.dsp->inputDiffusers[2].length);
        EXPECT_EQ(R::preDelayFrames(250.0f, rate), rig.dsp->preDelay.length);
        EXPECT_EQ(std::string(), log.text());
        for (const ModulatedDelay* line : {&rig.dsp->m1, &rig.dsp->m2})
            EXPECT_LT(line->lastDelay + 0.3f, line->maxDelay) << "the modulated tap never reaches the line's end";
    }

    // Lines for 48 kHz asked for lengths at 192 kHz: the request of 114912 exceeds the mask of
    // 32767, so the length stops at the mask.
    ReverbRig rig(48000.0f);
    rig.sampleRate = 192000.0f;
    LogCapture log;
    rig.run(largest, in, in, outL, outR);
    EXPECT_EQ(rig.dsp->tank[R::k_b0].mask, rig.dsp->tank[R::k_b0].length);
    const std::string text = log.text();
    const std::string line = "ALERT! sampleDelay::set(): inLen (114912) >= mask (32767)";
    const size_t first = text.find(line);
    EXPECT_NE(std::string::npos, first) << text;
    // The search goes on behind the first match; a second one would mean that the message repeats
    // from call to call.
    EXPECT_EQ(std::string::npos, text.find(line, first + line.size())) << text;
}

TEST(ReverbDsp, WithoutLinesItWritesSilence) {
    auto dsp = std::make_unique<R>();
    // The outputs start at 3, so the zeros have to be written by process and cannot be left over.
    std::vector<float> in(64, 1.0f), outL(64, 3.0f), outR(64, 3.0f);
    dsp->process(ReverbParameters().v, 48000.0f, in.data(), in.data(), outL.data(), outR.data(), 4);
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(outL[size_t(i)] == 0.0f && outR[size_t(i)] == 0.0f);
}

}  // namespace

// The decay time the "Decay" value reads as is the time the tail takes to fall by 60 dB: measured on an impulse's
// tail (undamped, so that the whole band decays alike) from its level a few round trips in, where the diffusers
// have spread it, to where it has fallen by 40 dB, and taken on to 60 dB.
TEST(ReverbDsp, TheDecayTimeIsTheTailsFallBySixtyDecibels) {
    const struct {
        float decay, size;
    } cases[] = {{50, 100}, {30, 150}, {75, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "decay " << c.decay << " size " << c.size);
        ReverbRig rig;
        const float expected = Crelk_ReverbDecay::seconds(c.decay, c.size);
        ASSERT_GT(expected, 0.1f);
        // One round trip of the tank in samples. Energy is summed over whole trips, so that the
        // echoes within a trip do not make the level jump about.
        const size_t window = size_t(R::tankLoopSeconds(c.size, rig.sampleRate) * rig.sampleRate);
        // The 40 dB fall needs about two thirds of the expected time; the eight extra windows
        // cover the three skipped at the start and the windows read at the end.
        std::vector<float> in = reverbImpulse(size_t(expected * rig.sampleRate) + 8 * window), outL, outR;
        rig.run(ReverbParameters()
                    .with(R::k_decay, c.decay)
                    .with(R::k_size, c.size)
                    .with(R::k_damp, 0)
                    .with(R::k_mix, 100),
                in, in, outL, outR);
        // The level of the round trip starting at a frame, in dB.
        const auto level = [&](size_t from) {
            return 10.0 * std::log10(energy(outL, from, from + window) + energy(outR, from, from + window));
        };
        const size_t start = 3 * window;
        const double startLevel = level(start);
        // The window slides by an eighth of a trip, which sets the time resolution, and the search
        // stops before it would read past the signal.
        size_t end = start;
        while (end + 2 * window < outL.size() && level(end) > startLevel - 40.0) end += window / 8;
        ASSERT_LE(level(end), startLevel - 40.0) << "the tail did not fall by 40 dB";
        // A fall of 40 dB in 2 s, for example, reads as 3 s for 60 dB.
        const double measured = double(end - start) / rig.sampleRate * 60.0 / 40.0;
        EXPECT_NEAR(measured / expected, 1.0, 0.1) << "measured " << measured << " s, read as " << expected << " s";
    }
    EXPECT_EQ(Crelk_ReverbDecay::seconds(0, 100), 0.0f);
    EXPECT_TRUE(std::isinf(Crelk_ReverbDecay::seconds(100, 100)));
}

// The decay text reads a table made by measuring the signal path's tail: the table holds to that measurement, on
// its grid and between it, so that a change of the signal path that moves the tail shows here.
TEST(ReverbDsp, TheDecayTableHoldsToTheMeasuredTail) {
    const float decays[] = {0.25f, 1.0f, 7.5f, 37.0f, 50.0f, 72.5f, 90.0f, 97.5f, 99.0f, 99.6f};
    for (const float decay : decays) {
        const float measured = ReverbDecayMeasure::seconds(decay, 50);
        const float read = Crelk_ReverbDecay::seconds(decay, 50);
        // Checked as a ratio, because the times range from very short to very long over these
        // decays; 2 % is the allowance for reading between grid points.
        EXPECT_NEAR(read / measured, 1.0f, 0.02f) << "decay " << decay << ": read as " << read << " s, measured "
                                                  << measured << " s";
    }
    // The time scales with the size; between the last measured decay and full decay it grows without bound.
    EXPECT_FLOAT_EQ(Crelk_ReverbDecay::seconds(50, 150), 3.0f * Crelk_ReverbDecay::seconds(50, 50));
    // The decay time of a loop with gain g goes as 1 / -ln g, which makes 99.99 about 25 times as
    // long as 99.75; the test asks for 10 times.
    EXPECT_GT(Crelk_ReverbDecay::seconds(99.99f, 50), 10.0f * Crelk_ReverbDecay::seconds(99.75f, 50));
    EXPECT_TRUE(std::isfinite(Crelk_ReverbDecay::seconds(99.99f, 50)));
}
