/*
 * Feeds a known spectrum through each spectral effect and compares the result, harmonic by
 * harmonic, with gains worked out by hand. A spectrum is 2048 floats: real parts first, imaginary
 * parts from index 1024. Most tests go through run(), which processes a copy, so the input stays
 * available for comparison. Effects that read guides get them as curve samples in -1..1, which
 * become levels in 0..1 and then decibel gains. Sparse also needs reset() on the same slot state
 * before it is processed, because its thresholds are stored there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "tests/Projects/Talvin3/OscEffects/OscFXTestSupport.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Filter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Formant.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideTables.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Lowpass.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Sparse.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralFocus.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_ToneWorks.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"

using namespace oscfxtest;
using namespace Y3_OscFX_GuideTables;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The spectrum is taken by value, so the caller's copy is untouched. Without a state the effect
// gets a zeroed one that lasts for this call only; pass one when reset() must come first or when
// scratch is inspected afterwards.
std::vector<float> run(Y3_OscFX& fx, const FxSlotParameters& p, float amount, float limit,
                       std::vector<float> spectrum = richSpectrum(), FxSlotState* state = nullptr,
                       float* tap = nullptr) {
    auto own = freshState();
    fx.process(spectrum.data(), p, state ? *state : *own, tap, amount, limit);
    return spectrum;
}

// Harmonic k of `after` is harmonic k of `before` times gain (both elements).
void expectGain(const std::vector<float>& before, const std::vector<float>& after, int k, float gain,
                float tolerance = 1e-6f) {
    // For k = 0 the two elements are the DC and the Nyquist term, so a check of harmonic 0 covers
    // both.
    EXPECT_NEAR(after[k], before[k] * gain, tolerance) << "harmonic " << k << " real";
    EXPECT_NEAR(after[kHarmonics + k], before[kHarmonics + k] * gain, tolerance) << "harmonic " << k << " imag";
}

// DC and Nyquist have no imaginary part, so the Nyquist term is packed where harmonic 0 would keep
// its own.
float nyquist(const std::vector<float>& s) { return s[kHarmonics]; }

}  // namespace

TEST(GuideTables, DecibelStepsAndBoundedLevels) {
    // One entry per decibel from -100 to 0: entry 50 is -50 dB, or 10^-2.5. Entry 101 repeats full
    // level, so interpolation at the top has a right-hand neighbour.
    EXPECT_FLOAT_EQ(decibelTable()[0], 1e-5f);
    EXPECT_FLOAT_EQ(decibelTable()[50], std::pow(10.0f, -2.5f));
    EXPECT_FLOAT_EQ(decibelTable()[100], 1.0f);
    EXPECT_FLOAT_EQ(decibelTable()[101], 1.0f);
    // Entry i is log2(1 + i / 256), the position inside an octave.
    EXPECT_FLOAT_EQ(octaveFractionTable()[128], std::log2(1.5f));
    EXPECT_FLOAT_EQ(octaveFractionTable()[256], 1.0f);
    // A level is scaled by 100 and interpolated linearly: 0.995 lands at 99.5, the mean of entries
    // 99 and 100. NaN must end at the bottom of the table.
    struct Case {
        float level, gain;
    } cases[] = {
        {1.0f, 1.0f}, {0.5f, std::pow(10.0f, -2.5f)}, {0.0f, 1e-5f},
        {0.995f, 0.5f * (decibelTable()[99] + 1.0f)},
        // Outside 0..1 (a guide sample beyond -1..1) and NaN stay inside the table.
        {-3.0f, 1e-5f}, {7.0f, 1.0f}, {kNaN, 1e-5f}, {kInf, 1.0f}, {-kInf, 1e-5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(guideDecibelGain(c.level), c.gain, 1e-6f) << "level " << c.level;
}

TEST(Filter, LowpassAndHighpassEnds) {
    Y3_OscFX_Filter fx;
    FxSlotParameters p = slot(1);
    const std::vector<float> in = richSpectrum();

    // Lowpass at amount 1: the cutoff sits above the limit, the harmonics pass.
    p.filter = Y3_OscFX_Filter::Lowpass;
    for (float limit : {1024.0f, 300.0f, 37.5f}) {
        const std::vector<float> out = run(fx, p, 1.0f, limit);
        for (int k = 0; k < kHarmonics; ++k) ASSERT_EQ(out[k], in[k]) << "limit " << limit << " k " << k;
        // Starts at 1 because the element for 0 is the Nyquist term, which this check leaves open.
        for (int k = 1; k < kHarmonics; ++k) ASSERT_EQ(out[kHarmonics + k], in[kHarmonics + k]);
    }
    // Lowpass at amount 0 keeps the DC and harmonic 1 only.
    std::vector<float> out = run(fx, p, 0.0f, 1024.0f);
    expectGain(in, out, 1, 1.0f);
    // Checked directly, since expectGain for harmonic 0 would also demand an unchanged Nyquist
    // term, and that one is cut.
    EXPECT_EQ(out[0], in[0]);
    for (int k = 2; k < kHarmonics; ++k) expectGain(in, out, k, 0.0f);
    EXPECT_EQ(nyquist(out), 0.0f);
    // Above the limit of a very high note the lowpass has nothing to do.
    out = run(fx, p, 0.5f, 0.5f);
    // Whole-vector equality, so the DC and Nyquist elements must be untouched as well.
    EXPECT_EQ(out, in);

    // Highpass at amount 0 passes everything, the DC and the Nyquist term included.
    p.filter = Y3_OscFX_Filter::Highpass;
    EXPECT_EQ(run(fx, p, 0.0f, 1024.0f), in);
    // Other types do nothing.
    p.filter = 3;
    EXPECT_EQ(run(fx, p, 0.4f, 1024.0f), in);
}

TEST(Filter, BandpassKeepsTheOctaveBelowTheCutoff) {
    Y3_OscFX_Filter fx;
    FxSlotParameters p = slot(1);
    p.filter = Y3_OscFX_Filter::Bandpass;
    const std::vector<float> in = richSpectrum();
    const std::vector<float> out = run(fx, p, 0.5f, 1023.0f);  // fc = 1024^0.5 = 32, highpass corner 16
    // The rising edge is ((k + 1) / 16 - 1) squared, which is still 0 at harmonic 15 and reaches 1
    // at harmonic 31.
    for (int k = 0; k < 16; ++k) expectGain(in, out, k, 0.0f);
    // 25 / 16 - 1 = 0.5625, squared about 0.316.
    expectGain(in, out, 24, (25.0f / 16.0f - 1.0f) * (25.0f / 16.0f - 1.0f), 1e-5f);
    expectGain(in, out, 32, 1.0f);
    // The falling edge is (2 - k / 32) squared: harmonic 40 gives 0.75 squared = 0.5625, and from
    // harmonic 64 on nothing is left, hence the 0 at 80.
    expectGain(in, out, 40, (2.0f - 40.0f / 32.0f) * (2.0f - 40.0f / 32.0f), 1e-5f);
    expectGain(in, out, 80, 0.0f);
}

TEST(ToneWorks, ModesAndTheirNeutralSettings) {
    Y3_OscFX_ToneWorks fx;
    FxSlotParameters p = slot(2);
    const std::vector<float> in = richSpectrum();

    p.toneType = Y3_OscFX_ToneWorks::Brilliance;
    EXPECT_EQ(run(fx, p, 0.0f, 1024.0f), in);
    std::vector<float> out = run(fx, p, 1.0f, 1024.0f);
    expectGain(in, out, 0, 1.0f);
    expectGain(in, out, 1, 1.0f);
    // The gain climbs by 4 / 511 per harmonic from harmonic 2, so 511 - 2 = 509 steps give about
    // 4.98.
    expectGain(in, out, 511, 1.0f + 509.0f * 4.0f / 511.0f, 1e-4f);  // the peak, about 1 + 3.98
    EXPECT_EQ(nyquist(out), nyquist(in));
    // Very high notes: the falling part starts at harmonic 0 or 1 with gain 1.
    for (float limit : {0.5f, 1.5f, 2.5f, 3.5f}) {
        out = run(fx, p, 1.0f, limit);
        expectGain(in, out, 0, 1.0f);
        expectGain(in, out, 1, 1.0f);
    }

    p.toneType = Y3_OscFX_ToneWorks::Smoothness;
    out = run(fx, p, 1.0f, 100.0f);
    expectGain(in, out, 1, 1.0f);
    // The gain is 1 / (1 + k / 2), so harmonic 4 gets 1 / 3. Harmonic 1 is exempt and stays at 1.
    expectGain(in, out, 4, 1.0f / 3.0f);
    expectGain(in, out, 500, 1.0f / (1.0f + 99.0f / 2.0f));  // above the limit: the gain of harmonic 99
    EXPECT_EQ(nyquist(out), nyquist(in));

    for (int type : {Y3_OscFX_ToneWorks::Compression, Y3_OscFX_ToneWorks::Expansion}) {
        p.toneType = type;
        out = run(fx, p, 1.0f, 3.0f);  // the limit does not matter here
        for (int k : {2, 100, 1023}) {
            const float m = harmonicMagnitude(in, k);
            // Only the magnitude is reshaped: both parts take the same gain target / m, so the
            // phase stays. A magnitude of 0.64 becomes 0.8 when compressed and about 0.41 when
            // expanded.
            const float target = type == Y3_OscFX_ToneWorks::Compression ? std::sqrt(m) : m * m;
            expectGain(in, out, k, target / m, 1e-5f);
        }
        expectGain(in, out, 1, 1.0f);
        EXPECT_EQ(nyquist(out), nyquist(in));
    }
}

TEST(SpectralFocus, OvertoneSets) {
    Y3_OscFX_SpectralFocus fx;
    FxSlotParameters p = slot(5);
    const std::vector<float> in = richSpectrum();

    p.overtone = Y3_OscFX_SpectralFocus::Odd;
    std::vector<float> out = run(fx, p, 1.0f, 1024.0f);
    // At full amount each even harmonic is added to the odd one below it and then silenced.
    EXPECT_FLOAT_EQ(out[3], in[3] + in[4]);
    expectGain(in, out, 4, 0.0f);
    // Harmonic 1023 has no even partner above it in the spectrum, so it passes unchanged.
    expectGain(in, out, 1023, 1.0f);

    p.overtone = Y3_OscFX_SpectralFocus::Even;
    out = run(fx, p, 1.0f, 1024.0f);
    // The opposite direction: each odd harmonic moves into the even one above it.
    EXPECT_FLOAT_EQ(out[2], in[2] + in[1]);
    EXPECT_FLOAT_EQ(out[kHarmonics + 2], in[kHarmonics + 2] + in[kHarmonics + 1]);
    expectGain(in, out, 1, 0.0f);

    p.overtone = Y3_OscFX_SpectralFocus::Octaves;
    out = run(fx, p, 1.0f, 1024.0f);
    expectGain(in, out, 1, 1.0f);
    expectGain(in, out, 2, 1.0f);
    // Harmonics between two powers of two move up to the next one, so 5, 6 and 7 land on 8. Those
    // above 512 have no target within the spectrum and simply vanish.
    for (int k : {3, 5, 7, 9, 15, 511, 513, 1023}) expectGain(in, out, k, 0.0f);
    EXPECT_FLOAT_EQ(out[4], in[4] + in[3]);
    EXPECT_FLOAT_EQ(out[8], in[8] + in[5] + in[6] + in[7]);
    float sum = 0.0f;
    for (int k = 257; k < 512; ++k) sum += in[kHarmonics + k];
    // The wider tolerance allows for the rounding of 255 additions.
    EXPECT_NEAR(out[kHarmonics + 512], in[kHarmonics + 512] + sum, 1e-3f);

    p.overtone = Y3_OscFX_SpectralFocus::Fundamental;
    // The amount is the magnitude the fundamental ends up with, not a gain. A silent one has no
    // phase to keep, so the value goes wholly into the real part.
    std::vector<float> silentFundamental = in;
    silentFundamental[1] = silentFundamental[kHarmonics + 1] = 0.0f;
    out = run(fx, p, 0.7f, 1024.0f, silentFundamental);
    EXPECT_FLOAT_EQ(out[1], 0.7f);
    EXPECT_EQ(out[kHarmonics + 1], 0.0f);
    // Here the existing fundamental is louder than 0.3, so it is pulled down while its phase is
    // kept.
    out = run(fx, p, 0.3f, 1024.0f);
    EXPECT_FLOAT_EQ(harmonicMagnitude(out, 1), 0.3f);
    EXPECT_FLOAT_EQ(std::atan2(out[1], out[kHarmonics + 1]), std::atan2(in[1], in[kHarmonics + 1]));
}

TEST(CurveFilter, FlatFullGuidePassesAndAStepCutsAboveIt) {
    Y3_OscFX_GuideFilter fx;
    FxSlotParameters p = slot(3);
    FlatGuides full(1.0f, 1.0f, 1.0f);
    full.attach(p);
    const std::vector<float> in = richSpectrum();
    for (float amount : {0.0f, 0.5f, 1.0f})
        for (float limit : {1024.0f, 37.0f, 0.3f}) EXPECT_EQ(run(fx, p, amount, limit), in);

    // Guide 1: full level over the first three octaves, silent over the last three. At amount 1 and L = 64 the
    // six octaves span harmonics 8..512, so the step falls on harmonic 64.
    std::vector<float> waves(3 * kWave, 1.0f);
    // The step sits at point 1024 of 2048, three of the six octaves above harmonic 8: 8 * 2^3 =
    // 64.
    for (int i = kWave / 2; i < kWave; ++i) waves[i] = -1.0f;
    p.guideWaves = waves.data();
    p.morph = 0.0f;
    std::vector<float> tap(kWave);
    auto state = freshState();
    const std::vector<float> out = run(fx, p, 1.0f, 64.0f, in, state.get(), tap.data());
    EXPECT_EQ(out[0], in[0]);
    // Harmonics 1 and 7 lie below the span and take the guide's first point. Harmonic 64 is left
    // out because it falls on the step itself.
    for (int k : {1, 7, 8, 32, 63}) expectGain(in, out, k, 1.0f);
    // Level 0 means -100 dB, not silence, so 1e-5 of the signal remains; 1023 lies above the span
    // and takes the last point.
    for (int k : {65, 128, 512, 1023}) expectGain(in, out, k, 1e-5f);
    EXPECT_FLOAT_EQ(nyquist(out), nyquist(in) * 1e-5f);
    // The tap receives the curve samples in -1..1, while scratch holds the same guide rescaled to
    // levels, where -1 becomes 0.
    EXPECT_EQ(tap[0], 1.0f);
    EXPECT_EQ(tap[kWave - 1], -1.0f);
    EXPECT_EQ(state->scratch[kWave - 1], 0.0f);  // the guide as levels
}

TEST(CurveFilter, BadLimitsAndGuideSamplesStayBounded) {
    Y3_OscFX_GuideFilter fx;
    FxSlotParameters p = slot(3);
    std::vector<float> waves(3 * kWave, 5.0f);  // far outside -1..1
    waves[10] = kNaN;
    p.guideWaves = waves.data();
    for (float limit : {0.0f, -4.0f, kNaN, kInf}) {
        const std::vector<float> out = run(fx, p, 0.5f, limit);
        // The input stays within 0.75, so a gain above 1 would soon break the bound. A NaN in the
        // output fails too, because no comparison with it is true.
        for (int k = 0; k < kWave; ++k) ASSERT_LE(std::fabs(out[k]), 1.0f) << "limit " << limit << " k " << k;
    }
}

TEST(Formant, AmountScalesAFixedFrequencyEnvelope) {
    Y3_OscFX_Formant fx;
    FxSlotParameters p = slot(6);
    // Full level up to the guide's middle (about 10.8 Hz * 45 = 490 Hz), silence above.
    std::vector<float> waves(3 * kWave, 1.0f);
    for (int i = kWave / 2; i < kWave; ++i) waves[i] = -1.0f;
    p.guideWaves = waves.data();
    const std::vector<float> in = richSpectrum();

    std::vector<float> out = run(fx, p, 0.0f, 1023.0f);
    // The DC and the Nyquist term are removed even at amount 0, where the other harmonics pass.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(nyquist(out), 0.0f);
    for (int k = 1; k < kHarmonics; ++k) expectGain(in, out, k, 1.0f);

    out = run(fx, p, 1.0f, 1023.0f);  // harmonic k sits at point 2048 ln(2048 k / 1023) / ln 2048
    // Harmonic 10 sits near point 805, below the step at 1024; harmonic 100 sits near 1423, above
    // it.
    expectGain(in, out, 10, 1.0f);
    expectGain(in, out, 100, 1e-5f);
    expectGain(in, out, 1023, 1e-5f);
    out = run(fx, p, 0.5f, 1023.0f);
    // The amount scales the decibels: half of -100 dB is -50 dB, or 10^-2.5.
    expectGain(in, out, 100, std::pow(10.0f, -2.5f), 1e-5f);
    // At a quarter of the limit the same harmonic number sits four times higher on the guide.
    out = run(fx, p, 1.0f, 255.75f);
    // Now harmonic 10 moves to about point 1177 and falls into the silent half.
    expectGain(in, out, 10, 1e-5f);
}

TEST(Sparse, ResetDrawsShuffledOctaveBlocks) {
    Y3_OscFX_Sparse fx;
    FxSlotParameters p = slot(4);
    auto state = freshState();
    // Restarting the shared generator lets the draws be replayed below.
    QV_FastRandom::reset();
    fx.reset(p, *state);
    EXPECT_EQ(state->fresh, 1);
    // 1016 draws: the shared generator continues with draw 1017.
    const float next = QV_FastRandom::nextUnit();
    QV_FastRandom::Words words;
    // One draw for each harmonic from 8 to 1023.
    for (int i = 0; i < 1016; ++i) QV_FastRandom::step(words);
    EXPECT_EQ(next, QV_FastRandom::toUnit(QV_FastRandom::step(words)));

    // Harmonic 0 to 7 thresholds are not random: 1.2 minus i / 75, all above 1, so the low
    // harmonics survive longest.
    const float fixed[8] = {1.2f, 1.1866667f, 1.1733334f, 1.1600001f, 1.1466668f, 1.1333333f, 1.12f, 1.1066667f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(state->scratch[i], fixed[i]);
    // Each block spans one octave and holds the evenly spaced fractions j / block once each. A
    // multiset ignores the shuffled order, and exact equality works because the block sizes are
    // powers of two.
    for (int block = 8; block < kHarmonics; block *= 2) {
        std::multiset<float> fractions(state->scratch + block, state->scratch + 2 * block);
        std::multiset<float> expected;
        for (int j = 0; j < block; ++j) expected.insert(float(j) / float(block));
        EXPECT_EQ(fractions, expected) << "block " << block;
    }
    // Another trigger, another order.
    std::vector<float> first(state->scratch, state->scratch + kHarmonics);
    // The generator is not restarted here, so this reset continues from later draws.
    fx.reset(p, *state);
    EXPECT_NE(first, std::vector<float>(state->scratch, state->scratch + kHarmonics));
}

TEST(Sparse, AmountZeroAlreadyThinsTheLowestThresholds) {
    Y3_OscFX_Sparse fx;
    FxSlotParameters p = slot(4);
    auto state = freshState();
    fx.reset(p, *state);
    const std::vector<float> in = richSpectrum();
    std::vector<float> out = run(fx, p, 0.0f, 1024.0f, in, state.get());
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(nyquist(out), nyquist(in));
    int silent = 0;
    for (int k = 1; k < kHarmonics; ++k) {
        const float t = state->scratch[k];
        // The gain is five times the threshold minus the amount, held within 0..1. At amount 0 a
        // threshold of 0.125 gives 0.625.
        expectGain(in, out, k, t < 0.2f ? 5.0f * t : 1.0f);
        if (t == 0.0f) ++silent;
    }
    // Seven blocks, starting at 8, 16 and so on up to 512, each contain the fraction 0.
    EXPECT_EQ(silent, 7);  // one per octave block
    out = run(fx, p, 1.0f, 1024.0f, in, state.get());
    // At amount 1 only thresholds above 1 leave anything: 0.1866667 * 5 is about 0.93 for harmonic
    // 1 and 0.1066667 * 5 about 0.53 for harmonic 7. The shuffled fractions are all below 1 and go
    // silent.
    expectGain(in, out, 1, (1.1866667f - 1.0f) * 5.0f, 1e-5f);
    expectGain(in, out, 7, (1.1066667f - 1.0f) * 5.0f, 1e-5f);
    for (int k = 8; k < kHarmonics; ++k) expectGain(in, out, k, 0.0f);
}

TEST(Lowpass, FollowsItsOwnGuidesByEmphasis) {
    Y3_OscFX_Lowpass fx;
    EXPECT_STREQ(fx.getName(), "Lowpass");
    EXPECT_EQ(fx.isSpectral(), 1);
    FxSlotParameters p = slot(0);
    FlatGuides ignored(-1.0f, -1.0f, -1.0f);  // would silence everything if the slot's guides were read
    ignored.attach(p);
    p.morph = 100.0f;
    p.emphasis = 0.0f;  // the shelf
    const std::vector<float> in = richSpectrum();
    const std::vector<float> out = run(fx, p, 1.0f, 1024.0f);  // the shelf's corner near harmonic 128 * 1.2
    expectGain(in, out, 100, 1.0f);
    EXPECT_LT(harmonicMagnitude(out, 1000), 0.2f * harmonicMagnitude(in, 1000));
    // The band guide (Emphss 100) peaks at point 256, 0.75 octaves above harmonic 128, and lies at level 0.5
    // (-50 dB) beyond point 512.
    p.emphasis = 100.0f;
    const std::vector<float> band = run(fx, p, 1.0f, 1024.0f);
    // The peak lies at 128 * 2^0.75, about 215.3, so harmonic 215 just misses it and needs the
    // looser tolerance.
    expectGain(in, band, 215, 1.0f, 2e-3f);
    expectGain(in, band, 1000, std::pow(10.0f, -2.5f), 1e-6f);
}
