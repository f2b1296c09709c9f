// Waveform effects: the sine table and wave reading, identities, the shapes the amount and modes give, and
// inputs no wave should carry (NaN, huge values).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "tests/Projects/Talvin3/OscEffects/Waveform/OscWaveEffectsTestSupport.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_BlockMath.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

using namespace oscfxtest;
namespace reading = Y3_OscFX_WaveReading;

namespace {

enum Wrapity { kMirror = 0, kRotate = 1, kMultiply = 2, kClip = 3, kSoftclip = 4 };
enum Xfer { kLinear = 0, kAbs = 1, kSquare = 2, kSqrAbs = 3, kExp = 4, kExpMinus = 5 };

std::vector<float> processed(Y3_OscFX& fx, std::vector<float> wave, const FxSlotParameters& p, float amount) {
    auto state = freshState();
    fx.process(wave.data(), p, *state, nullptr, amount, 1024.0f);
    return wave;
}

}  // namespace

TEST(WaveReading, SineTableHasRootTwoPeakAndFourGuards) {
    const float* sine = reading::sineTable();
    EXPECT_FLOAT_EQ(sine[512], 1.4142135f);
    EXPECT_FLOAT_EQ(sine[1536], -1.4142135f);
    EXPECT_NEAR(sine[0], 0.0f, 1e-7f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sine[2048 + i], sine[i]);
}

TEST(WaveReading, ReadInterpolatesAndWrapsEveryPosition) {
    const std::vector<float> w = irregularWave();
    EXPECT_FLOAT_EQ(reading::read(w.data(), 10.25f), w[10] + (w[11] - w[10]) * 0.25f);
    EXPECT_FLOAT_EQ(reading::read(w.data(), 2047.5f), w[2047] + (w[0] - w[2047]) * 0.5f);
    EXPECT_FLOAT_EQ(reading::read(w.data(), 65536.0f + 7.0f), w[7]);
    // Positions no index can hold read from sample 0 instead of outside the table.
    for (float p : {3.0e10f, -3.0e10f, std::numeric_limits<float>::infinity(), std::nanf("")})
        (void)reading::read(w.data(), p);
}

TEST(BlockMath, SineAndExponentialMatchTheLibrary) {
    // Each block takes the way its largest argument allows: single precision, double precision, the library.
    for (float largest : {100.0f, 12345.678f, 3.0e6f}) {
        std::vector<float> args;
        for (int i = -3000; i <= 3000; ++i) args.push_back(float(i) * 0.0371f);
        args.push_back(largest);
        args.push_back(-0.3f * largest);
        std::vector<float> sines = args;
        Y3_OscFX_BlockMath::sineInPlace(sines.data(), int(sines.size()));
        for (size_t i = 0; i < args.size(); ++i) ASSERT_NEAR(sines[i], std::sin(args[i]), 2e-7f) << args[i];
    }
    const float wave[] = {0.5f, -3.0f, std::nanf(""), 2.5f, -std::numeric_limits<float>::infinity()};
    EXPECT_EQ(Y3_OscFX_BlockMath::largestMagnitude(wave, 4), 3.0f);
    EXPECT_EQ(Y3_OscFX_BlockMath::largestMagnitude(wave, 5), std::numeric_limits<float>::infinity());

    std::vector<float> limited;
    for (int i = -2000; i <= 2000; ++i) limited.push_back(float(i) * 0.001f);
    std::vector<float> shaped(limited.size());
    for (float sign : {1.0f, -1.0f}) {
        Y3_OscFX_BlockMath::exponentialMinusOne(limited.data(), shaped.data(), int(limited.size()), sign);
        for (size_t i = 0; i < limited.size(); ++i) {
            const float e = std::exp(sign * limited[i]);  // within two units in the last place of e
            ASSERT_NEAR(shaped[i], e - 1.0f, 2.4e-7f * std::fmax(e, 1.0f)) << limited[i];
        }
    }
    // Not a number stays not a number.
    float nan = std::nanf("");
    Y3_OscFX_BlockMath::sineInPlace(&nan, 1);
    EXPECT_TRUE(std::isnan(nan));
}

TEST(WaveformEffects, IdentitiesLeaveTheWaveUnchanged) {
    Y3_OscFX_Sync sync;
    Y3_OscFX_Scrambler scrambler;
    Y3_OscFX_Rephase rephase;
    Y3_OscFX_Symmetry symmetry;
    Y3_OscFX_Wrap wrap;
    struct Case {
        const char* name;
        Y3_OscFX& fx;
        std::function<void(FxSlotParameters&)> setup;
        float amount;
    };
    const Case cases[] = {
        {"Sync, Center 0", sync, [](FxSlotParameters& p) { p.center = 0.0f; }, 0.0f},
        {"Sync, Center 70", sync, [](FxSlotParameters& p) { p.center = 70.0f; }, 0.0f},
        {"Scrambler Linear", scrambler, [](FxSlotParameters& p) { p.transfer = kLinear; }, 0.0f},
        {"Scrambler Square", scrambler, [](FxSlotParameters& p) { p.transfer = kSquare; }, 0.0f},
        {"Scrambler Exp", scrambler, [](FxSlotParameters& p) { p.transfer = kExp; }, 0.0f},
        {"Scrambler Exp-", scrambler, [](FxSlotParameters& p) { p.transfer = kExpMinus; }, 0.0f},
        {"Scrambler, Xfer beyond the list", scrambler, [](FxSlotParameters& p) { p.transfer = 6; }, 0.8f},
        {"RePhase", rephase, [](FxSlotParameters& p) { p.mapType = 0; }, 0.0f},
        {"ValueGrade", rephase, [](FxSlotParameters& p) { p.mapType = 2; }, 0.0f},
        {"Symmetry at 0.5", symmetry, [](FxSlotParameters&) {}, 0.5f},
        {"Mirror", wrap, [](FxSlotParameters& p) { p.wrapType = kMirror; }, 0.0f},
        {"Rotate", wrap, [](FxSlotParameters& p) { p.wrapType = kRotate; }, 0.0f},
        {"Wrapity beyond the list", wrap, [](FxSlotParameters& p) { p.wrapType = 5; }, 0.9f},
    };
    const std::vector<float> wave = irregularWave();
    const FlatGuides guides = flatGuide(0.3f);
    for (const Case& c : cases) {
        FxSlotParameters p = slot();
        guides.attach(p);
        c.setup(p);
        EXPECT_LT(maxDifference(processed(c.fx, wave, p, c.amount), wave), 1e-6f) << c.name;
    }
}

TEST(WaveformEffects, ClipAndSoftclipAtZeroAreSilentAndSilenceStaysSilent) {
    Y3_OscFX_Wrap wrap;
    const std::vector<float> silence(kWave, 0.0f);
    for (int type : {kClip, kSoftclip}) {
        FxSlotParameters p = slot();
        p.wrapType = type;
        EXPECT_EQ(processed(wrap, irregularWave(), p, 0.0f), silence) << type;
    }
    for (int type : {kMirror, kRotate, kMultiply}) {
        FxSlotParameters p = slot();
        p.wrapType = type;
        EXPECT_EQ(processed(wrap, silence, p, 0.7f), silence) << type;
    }
}

TEST(WaveformEffects, WrapModesFoldWrapBendAndClip) {
    Y3_OscFX_Wrap wrap;
    struct Case {
        int type;
        float amount;
        float x;
        float expected;
    };
    // The wave's peak is 1 (sample 0); the value under test sits at sample 1.
    const Case cases[] = {
        {kMirror, 0.1f, 0.3f, 0.9f},                 // gain 3, inside the peak
        {kMirror, 0.1f, 0.4f, 0.8f},                 // 1.2 folds back at 1
        {kMirror, 0.5f, 0.5f, 0.5f},                 // 5.5 folds four times
        {kRotate, 0.1f, 0.4f, -0.8f},                // 1.2 wraps to the other side
        {kMultiply, 0.0f, 0.25f, std::sin(std::numbers::pi_v<float> / 8.0f)},
        {kClip, 0.1f, 0.3f, 0.6f},                   // gain 2, not 3
        {kClip, 0.1f, 0.7f, 1.0f},
        {kSoftclip, 0.1f, 0.3f, 0.84f},              // (2 - 0.6) * 0.6
        {kSoftclip, 0.1f, -0.7f, -1.0f},
    };
    for (const Case& c : cases) {
        std::vector<float> wave(kWave, 0.0f);
        wave[0] = 1.0f;
        wave[1] = c.x;
        FxSlotParameters p = slot();
        p.wrapType = c.type;
        EXPECT_NEAR(processed(wrap, wave, p, c.amount)[1], c.expected, 1e-5f) << c.type << " " << c.x;
    }
}

TEST(WaveformEffects, SymmetryExtremesSqueezeOneHalfIntoOneSample) {
    Y3_OscFX_Symmetry symmetry;
    const std::vector<float> wave = sineWave();
    const auto at = [&](double position) { return std::sin(2.0 * std::numbers::pi * position / kWave); };

    // Amount 0: sample 0 is the whole first half; the rest plays the second half.
    const std::vector<float> low = processed(symmetry, wave, slot(), 0.0f);
    EXPECT_FLOAT_EQ(low[0], wave[0]);
    EXPECT_FLOAT_EQ(low[1], wave[1024]);
    for (int i = 1; i < kWave; i += 97) EXPECT_NEAR(low[i], at(1024.0 + (i - 1) * 1024.0 / 2047.0), 1e-4) << i;

    // Amount 1: the first half fills samples 0..2046, the second half is squeezed into the last sample.
    const std::vector<float> high = processed(symmetry, wave, slot(), 1.0f);
    for (int i = 0; i < kWave - 1; i += 89) EXPECT_NEAR(high[i], at(i * 1024.0 / 2047.0), 1e-4) << i;
    EXPECT_NEAR(high[kWave - 1], wave[1024], 1e-3);
}

TEST(WaveformEffects, SyncPlaysMoreCyclesAroundTheCenter) {
    Y3_OscFX_Sync sync;
    const std::vector<float> wave = sineWave();
    FxSlotParameters p = slot();
    p.center = 0.0f;
    // Amount 1/16: two cycles per output cycle, starting at the wave's start.
    const std::vector<float> twice = processed(sync, wave, p, 1.0f / 16.0f);
    for (int i = 0; i < 1024; i += 31) EXPECT_NEAR(twice[i], wave[2 * i], 1e-5f) << i;
    for (int i = 1024; i < kWave; i += 31) EXPECT_NEAR(twice[i], wave[2 * i - kWave], 1e-5f) << i;
    // Center 100 keeps the end of the cycle in place instead.
    p.center = 100.0f;
    const std::vector<float> endFixed = processed(sync, wave, p, 1.0f / 16.0f);
    EXPECT_NEAR(endFixed[kWave - 1], wave[kWave - 1], 2e-3f);
}

// Sync's positions are a running sum rounded after every addition; the output must be bit for bit what that
// chain reads, also where the sum crosses a power of two and where a step lies halfway between two floats.
TEST(WaveformEffects, SyncReadsAtTheRunningSumsPositions) {
    Y3_OscFX_Sync sync;
    const std::vector<float> wave = irregularWave();
    const struct {
        float amount;
        float center;
    } cases[] = {
        {0.3f, 50.0f},   {1.0f, 0.0f},          {1.0f, 100.0f}, {0.0f, 30.0f},  {0.71234f, 13.0f},
        {0.999f, 99.0f}, {1.0f / 8192.0f, 0.0f},  // step 1 + 2^-9: exactly halfway between floats near 2^15
        {std::nanf(""), 50.0f}, {-0.5f, 50.0f},
    };
    for (const auto& c : cases) {
        FxSlotParameters p = slot();
        p.center = c.center;
        std::vector<float> expected(kWave);
        const float step = 16.0f * c.amount + 1.0f;
        float position = p.center * -0.01f * 2047.0f * 16.0f * c.amount + 32768.0f;
        for (int i = 0; i < kWave; ++i) {
            expected[i] = reading::read(wave.data(), position);
            position += step;
        }
        const std::vector<float> out = processed(sync, wave, p, c.amount);
        for (int i = 0; i < kWave; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(expected[i]))
                << "amount " << c.amount << " center " << c.center << " sample " << i;
    }
}

TEST(WaveformEffects, PhaseDistortionAtZeroIgnoresTheWave) {
    Y3_OscFX_PhaseDistortion pd;
    const std::vector<float> a = processed(pd, irregularWave(), slot(), 0.0f);
    const std::vector<float> b = processed(pd, sineWave(0.3f, 3), slot(), 0.0f);
    EXPECT_EQ(a, b);
    // The table's sine from three quarters into its cycle: -sqrt(2) cos.
    for (int i = 0; i < kWave; i += 128)
        EXPECT_NEAR(a[i], -std::numbers::sqrt2 * std::cos(2.0 * std::numbers::pi * i / kWave), 1e-5) << i;
    // Amount 1: the wave value is the phase, -1..1 over one cycle from the trough; -0.5 reads the zero crossing.
    EXPECT_FLOAT_EQ(processed(pd, std::vector<float>(kWave, -1.0f), slot(), 1.0f)[100], -1.4142135f);
    EXPECT_NEAR(processed(pd, std::vector<float>(kWave, -0.5f), slot(), 1.0f)[100], 0.0f, 1e-6f);
}

TEST(WaveformEffects, DxSineModulatedCarrierPlusFourReadsTheWaveFiveTimes) {
    Y3_OscFX_DX dx;
    const std::vector<float> wave = irregularWave();
    FxSlotParameters p = slot();
    p.dxDirection = 1;  // "Sine • Wave"
    p.dxIndex = 8;      // "Carrier +4"
    p.center = 0.0f;
    const std::vector<float> out = processed(dx, wave, p, 0.0f);
    for (int i = 0; i < kWave; ++i) ASSERT_FLOAT_EQ(out[i], wave[(5 * i) & 2047]) << i;
}

TEST(WaveformEffects, DxExponentialTransfersStartFromZero) {
    // A silent wave as the modulator: every transfer of 0 is 0 (the exponentials minus 1), so the carrier sine
    // plays undisturbed.
    Y3_OscFX_DX dx;
    const float* sine = Y3_OscFX_WaveReading::sineTable();
    for (int transfer : {kLinear, kAbs, kSquare, kSqrAbs, kExp, kExpMinus}) {
        FxSlotParameters p = slot();
        p.transfer = transfer;
        p.center = 0.0f;
        const std::vector<float> out = processed(dx, std::vector<float>(kWave, 0.0f), p, 0.55f);
        for (int i = 0; i < kWave; i += 101) ASSERT_FLOAT_EQ(out[i], sine[i]) << transfer << " " << i;
    }
}

TEST(WaveformEffects, DxExponentialLimitsPeaksToTwo) {
    Y3_OscFX_DX dx;
    std::vector<float> loud = sineWave(5.0f);
    std::vector<float> limited = loud;
    for (float& v : limited) v = std::fmax(-2.0f, std::fmin(2.0f, v));
    for (int transfer : {kExp, kExpMinus}) {
        FxSlotParameters p = slot();
        p.transfer = transfer;
        auto state = freshState();
        std::vector<float> out = loud;
        dx.process(out.data(), p, *state, nullptr, 0.3f, 1024.0f);
        EXPECT_EQ(std::vector<float>(state->scratch, state->scratch + kWave), limited);
        EXPECT_EQ(out, processed(dx, limited, p, 0.3f)) << transfer;
    }
    // Xfer beyond the list leaves the wave as it is.
    FxSlotParameters p = slot();
    p.transfer = 6;
    EXPECT_EQ(processed(dx, loud, p, 0.5f), loud);
}

TEST(WaveformEffects, ScramblerFeedbackStartsFromTheWarmUpOnlyForLinear) {
    Y3_OscFX_Scrambler scrambler;
    const std::vector<float> wave = sineWave();
    const float amount = 0.5f;
    const float depth = amount * amount * 2048.0f;

    // Linear: 48 samples of the previous cycle's end settle the feedback first.
    float y1 = 0.0f, y2 = 0.0f;
    for (int phase = 2000; phase < kWave; ++phase) {
        const float y = reading::read(wave.data(), (y1 + y2) * depth + float(phase) + 65536.0f);
        y2 = y1;
        y1 = y;
    }
    FxSlotParameters p = slot();
    p.transfer = kLinear;
    EXPECT_FLOAT_EQ(processed(scrambler, wave, p, amount)[0],
                    reading::read(wave.data(), (y1 + y2) * depth + 65536.0f));
    // Abs starts from silence: sample 0 reads the wave's own sample 0. Exp has no "- 1": it starts one depth on.
    p.transfer = kAbs;
    EXPECT_FLOAT_EQ(processed(scrambler, wave, p, amount)[0], wave[0]);
    p.transfer = kExp;
    EXPECT_FLOAT_EQ(processed(scrambler, wave, p, amount)[0], reading::read(wave.data(), depth + 65536.0f));
}

TEST(WaveformEffects, MapOMaticModesFollowTheGuide) {
    Y3_OscFX_Rephase map;
    const std::vector<float> wave = irregularWave();
    struct Case {
        int mapType;
        float guideLevel;  // a flat guide, as curve samples in -1..1
        float amount;
        std::function<float(int)> expected;
    };
    const Case cases[] = {
        // Phase Offset: a guide at the top shifts by 2047 * 8 * amount samples.
        {1, 1.0f, 0.125f, [&](int i) { return wave[(i + 2047) & 2047]; }},
        // ValueGrade at 1: the flat guide is the transfer curve's constant value.
        {2, 0.3f, 1.0f, [](int) { return 0.3f; }},
        // DrawStortion at 0: the guide's middle point, whatever the wave.
        {3, -0.4f, 0.0f, [](int) { return -0.4f; }},
        // RePhase at 1 with the guide at the bottom: every sample reads the wave's start.
        {0, -1.0f, 1.0f, [&](int) { return wave[0]; }},
    };
    for (const Case& c : cases) {
        FxSlotParameters p = slot();
        const FlatGuides guides = flatGuide(c.guideLevel);
        guides.attach(p);
        p.mapType = c.mapType;
        const std::vector<float> out = processed(map, wave, p, c.amount);
        for (int i = 0; i < kWave; i += 67) ASSERT_NEAR(out[i], c.expected(i), 1e-5f) << c.mapType << " " << i;
    }
}

TEST(WaveformEffects, MapOMaticPlotsItsGuide) {
    Y3_OscFX_Rephase map;
    FxSlotParameters p = slot();
    const FlatGuides guides(-0.5f, 0.25f, 0.75f);
    guides.attach(p);
    p.morph = 50.0f;
    auto state = freshState();
    std::vector<float> wave = irregularWave();
    std::vector<float> tap(kWave, 9.0f);
    map.process(wave.data(), p, *state, tap.data(), 0.5f, 1024.0f);
    EXPECT_FLOAT_EQ(tap[0], 0.25f);
    EXPECT_FLOAT_EQ(state->scratch[0], 0.625f);  // the guide as a level 0..1
}

TEST(WaveEffects, NonFiniteAndHugeValuesStayInsideTheTables) {
    WaveEffects effects;
    const FlatGuides guides = flatGuide(0.2f);
    std::vector<float> bad = irregularWave();
    for (int i = 0; i < kWave; i += 3) bad[i] = std::nanf("");
    for (int i = 1; i < kWave; i += 7) bad[i] = 1.0e30f;
    for (int i = 2; i < kWave; i += 11) bad[i] = -std::numeric_limits<float>::infinity();
    for (Y3_OscFX* fx : effects.all)
        for (int mode = 0; mode < 6; ++mode) {
            FxSlotParameters p = slotInMode(mode);
            guides.attach(p);
            auto state = freshState();
            state->updateRate = 800.0f;
            std::copy(bad.begin(), bad.end(), state->scratch);  // what another effect may have left
            std::vector<float> buffer = bad;
            state->triggerPending = 1;
            runUpdate(*fx, buffer, p, *state, 0.9f, 1.0e30f);
            runUpdate(*fx, buffer, p, *state, 0.9f, std::nanf(""));
        }
}
