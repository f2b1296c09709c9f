// Evolving effects: the decay table, and effects whose result depends on earlier wave updates of the voice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "tests/Projects/Talvin3/OscEffects/Waveform/OscWaveEffectsTestSupport.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_DecayTable.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Dissociate.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Posterize.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralDecay.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralNoise.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Twinkles.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "support/LogCapture.h"

using namespace oscfxtest;

namespace {

// Runs stateful oscillator effects one wave update at a time and checks what each update leaves
// for the next. A test builds a slot state, usually with its update rate set, passes it with a
// wave or spectrum to runUpdate, then compares the buffer and often the state's scratch values.
// The slot state carries the history, so updates in a test must run in the written order on the
// same state. Passing true as the last argument of runUpdate starts the voice anew, while
// triggerPending asks for a trigger within the note. The decay table is tested first because its
// per-update factors depend on the slot's rates.
std::unique_ptr<FxSlotState> stateAt(float updateRate, float sampleRate = 48000.0f) {
    auto state = freshState();
    state->updateRate = updateRate;
    state->sampleRate = sampleRate;
    return state;
}

// With every sample equal, one number identifies which update's wave is sounding, so a held,
// passed or blended wave is told apart by a plain comparison.
std::vector<float> constantWave(float v) { return std::vector<float>(kWave, v); }

// Entry j stands for a time of 2^(0.14 j) milliseconds, and 6.9314718 is ten times ln 2, so the
// per-update factors multiply to 2^-10 over that time. For j = 0 at 2000 updates per second, 1 ms
// is 2 updates, each factor is 1/32, and two of them give 1/1024.
float expectedEntry(int j, float rate) {
    return float(std::exp(-6.9314718 / (std::exp2(0.14 * j) * 0.001 * rate)));
}

}  // namespace

TEST(DecayTable, EntriesLowerByTenOctavesOverTheirTime) {
    Y3_OscFX_DecayTable table;
    auto state = stateAt(2000.0f);
    table.follow(*state);
    for (int j : {0, 1, 50, 99}) EXPECT_NEAR(table.entry(j), expectedEntry(j, 2000.0f), 1e-6f) << j;
    // The last entry is exactly 1, a level that never fades, and not the long but finite time the
    // formula would give for j = 100.
    EXPECT_EQ(table.entry(100), 1.0f);
    // Level 0.505 sits halfway between entries 50 and 51; the ends are 0 and 1, NaN counts as 0.
    EXPECT_NEAR(table.decayOf(0.505f), 0.5f * (table.entry(50) + table.entry(51)), 1e-6f);
    // Level 0 is a case of its own and drops to nothing in one update. Entry 0 is not zero: at
    // 2000 updates per second it is 1/32.
    EXPECT_EQ(table.decayOf(0.0f), 0.0f);
    EXPECT_EQ(table.decayOf(-3.0f), 0.0f);
    EXPECT_EQ(table.decayOf(1.0f), 1.0f);
    EXPECT_EQ(table.decayOf(std::nanf("")), 0.0f);
}

TEST(DecayTable, BuiltAtConstructionAndFollowsTheRatesAtTriggersOnly) {
    Y3_OscFX_DecayTable table;
    EXPECT_NEAR(table.entry(10), expectedEntry(10, 800.0f), 1e-6f);  // usable before any voice trigger

    // A zero-filled slot that never had its rates written keeps the factors.
    table.follow(*freshState());
    EXPECT_NEAR(table.entry(10), expectedEntry(10, 800.0f), 1e-6f);

    // First use in the middle of a note takes that slot's rates; later changes wait for a trigger.
    table.followFirstUse(*stateAt(200.0f));
    // The earlier follow with unset rates must not count as the first use, otherwise this call
    // would leave the factors for 800 in place.
    EXPECT_NEAR(table.entry(10), expectedEntry(10, 200.0f), 1e-6f);
    table.followFirstUse(*stateAt(2000.0f));
    // The first use is spent by now, so a second slot with another rate cannot change the factors
    // under notes that are already sounding.
    EXPECT_NEAR(table.entry(10), expectedEntry(10, 200.0f), 1e-6f);
    table.follow(*stateAt(2000.0f));
    EXPECT_NEAR(table.entry(10), expectedEntry(10, 2000.0f), 1e-6f);
}

TEST(EvolvingEffects, EffectsSelectedBeforeAnyTriggerUseTheSlotsRates) {
    Y3_OscFX_Posterize posterize;
    auto state = stateAt(2000.0f);
    // Clearing fresh makes this update look like the middle of a note, so the table has to pick up
    // the slot's rates without a voice trigger. Staying at the construction rate of 800 would fail
    // the check below.
    state->fresh = 0;
    std::vector<float> wave = constantWave(0.5f);
    runUpdate(posterize, wave, slot(), *state, 0.5f);
    EXPECT_NEAR(posterize.decayTable().entry(30), expectedEntry(30, 2000.0f), 1e-6f);
}

TEST(Posterize, HoldsBetweenTriggersAndSmoothsWithoutThem) {
    Y3_OscFX_Posterize posterize;
    // No trigger source at amount 0: the output is the input.
    {
        auto state = stateAt(800.0f);
        FxSlotParameters p = slot();
        std::vector<float> wave = constantWave(0.1f);
        runUpdate(posterize, wave, p, *state, 0.0f, 1024.0f, true);
        for (float v : {0.4f, -0.7f}) {
            wave = constantWave(v);
            runUpdate(posterize, wave, p, *state, 0.0f);
            EXPECT_EQ(wave, constantWave(v));
        }
    }
    // With a trigger source at amount 0: the wave captured at the last trigger, until the next.
    {
        auto state = stateAt(800.0f);
        FxSlotParameters p = slot();
        p.trigger = 3;
        struct Step {
            float in;
            bool trigger;
            float out;
        };
        // The first step captures 0.1 without a trigger because it runs as the voice's first
        // update. The 0.2 is then ignored, 0.3 is captured by its trigger and held while 0.4 and
        // 0.5 pass by, and 0.6 replaces it.
        const Step steps[] = {{0.1f, false, 0.1f}, {0.2f, false, 0.1f}, {0.3f, true, 0.3f},
                              {0.4f, false, 0.3f}, {0.5f, false, 0.3f}, {0.6f, true, 0.6f}};
        bool first = true;
        for (const Step& s : steps) {
            // Written before every update, so each step's trigger depends on the table alone and
            // not on what the previous update left pending.
            state->triggerPending = s.trigger;
            std::vector<float> wave = constantWave(s.in);
            runUpdate(posterize, wave, p, *state, 0.0f, 1024.0f, first);
            first = false;
            EXPECT_EQ(wave, constantWave(s.out)) << s.in;
        }
    }
}

TEST(Posterize, FirstUpdateAfterResetPassesAndLeavesThePendingTrigger) {
    Y3_OscFX_Posterize posterize;
    auto state = stateAt(800.0f);
    FxSlotParameters p = slot();
    p.trigger = 2;
    state->triggerPending = 1;
    std::vector<float> wave = constantWave(0.25f);
    runUpdate(posterize, wave, p, *state, 0.0f, 1024.0f, true);
    EXPECT_EQ(wave, constantWave(0.25f));
    EXPECT_EQ(state->fresh, 0);
    // The first update already captures its wave, so the trigger stays for the following one. Had
    // it been used up here, the next update would still give the held 0.25 instead of -0.5.
    EXPECT_EQ(state->triggerPending, 1);

    wave = constantWave(-0.5f);
    runUpdate(posterize, wave, p, *state, 0.0f);
    EXPECT_EQ(wave, constantWave(-0.5f));  // captured by the trigger taken now
    EXPECT_EQ(state->triggerPending, 0);
    EXPECT_EQ(state->triggerArmed, 1);

    // At amount 1 the output never leaves the capture of the first update.
    auto frozen = stateAt(800.0f);
    // Without a trigger source the amount sets the smoothing. At 1 the new input has no weight, so
    // 0.9 leaves the output at exactly 0.3.
    p.trigger = 0;
    wave = constantWave(0.3f);
    runUpdate(posterize, wave, p, *frozen, 1.0f, 1024.0f, true);
    wave = constantWave(0.9f);
    runUpdate(posterize, wave, p, *frozen, 1.0f);
    EXPECT_EQ(wave, constantWave(0.3f));
}

TEST(Twinkles, TriggersPingOneHarmonicAtATimeNeverTheSameTwice) {
    // Restarting the shared random generator makes the sequence of harmonics the same on every
    // run, which the count of distinct harmonics at the end relies on.
    QV_FastRandom::reset();
    Y3_OscFX_Twinkles twinkles;
    auto state = stateAt(800.0f);
    const FxSlotParameters p = slot();
    std::vector<float> spectrum(kWave, 0.0f);
    runUpdate(twinkles, spectrum, p, *state, 1.0f, 20.0f, true);
    std::set<int> seen;
    int previous = -1;
    for (int n = 0; n < 200; ++n) {
        state->triggerPending = 1;
        std::vector<float> before(kWave, 0.0f);
        // The input is silent each time, so anything found in the spectrum afterwards comes from
        // the pings held in the slot.
        spectrum = before;
        runUpdate(twinkles, spectrum, p, *state, 1.0f, 20.0f);
        // Scratch 0 holds the number of the harmonic pinged last, and the scratch value at that
        // number holds its level.
        const int h = int(state->scratch[0]);
        ASSERT_GE(h, 2);
        ASSERT_LE(h, 20);
        ASSERT_NE(h, previous);
        previous = h;
        seen.insert(h);
        for (int k = kHarmonics; k < kWave; ++k) ASSERT_EQ(spectrum[k], 0.0f);  // imaginary parts untouched
        // At amount 1 a ping never fades: harmonic h holds at least this trigger's 1.
        ASSERT_GE(spectrum[h], 1.0f);
    }
    // The limit of 20 leaves harmonics 2 to 20, which is 19 candidates. Asking for 15 of them
    // shows a wide spread without requiring that each one turns up.
    EXPECT_GE(seen.size(), 15u);
    EXPECT_EQ(seen.count(1), 0u);
}

TEST(Twinkles, HighNotesConsumeTriggersWithoutPingsWhileOldPingsDecay) {
    Y3_OscFX_Twinkles twinkles;
    auto state = stateAt(800.0f);
    const FxSlotParameters p = slot();
    std::vector<float> spectrum(kWave, 0.0f);
    runUpdate(twinkles, spectrum, p, *state, 0.5f, 30.0f, true);
    state->triggerPending = 1;
    runUpdate(twinkles, spectrum, p, *state, 0.5f, 30.0f);
    const int h = int(state->scratch[0]);
    // The harmonic is drawn at random, so the test reads its number and level from the slot
    // instead of assuming them.
    const float ping = state->scratch[h];

    state->triggerPending = 1;
    spectrum.assign(kWave, 0.0f);
    // A limit of 4 stands for a high note with few harmonics. The trigger must still be taken, or
    // it would stay pending and ping late once the note is lower again.
    runUpdate(twinkles, spectrum, p, *state, 0.5f, 4.0f);
    EXPECT_EQ(state->triggerPending, 0);
    EXPECT_EQ(int(state->scratch[0]), h);  // no new ping
    // The output equals the level stored before this update while the stored level is already
    // lower, so an update first adds the ping and then fades it.
    EXPECT_FLOAT_EQ(spectrum[h], ping);
    EXPECT_LT(state->scratch[h], ping);
    // A voice trigger clears every ping.
    spectrum.assign(kWave, 0.0f);
    runUpdate(twinkles, spectrum, p, *state, 0.5f, 30.0f, true);
    EXPECT_EQ(spectrum, std::vector<float>(kWave, 0.0f));
}

TEST(SpectralDecay, AmountZeroOnlyClearsDcAndNyquist) {
    Y3_OscFX_SpectralDecay decay;
    auto state = stateAt(2000.0f);
    FxSlotParameters p = slot();
    const ShapedGuides guides(constantWave(0.0f), 0.0f);  // guide spectrum 0: the fastest decay
    guides.attach(p);
    std::vector<float> expected = richSpectrum();
    // The first half of the buffer holds real parts and the second half imaginary parts. Index 0
    // is DC, and index kHarmonics, where DC's imaginary part would be, carries Nyquist.
    expected[0] = 0.0f;
    expected[kHarmonics] = 0.0f;
    for (int update = 0; update < 3; ++update) {
        std::vector<float> spectrum = richSpectrum();
        runUpdate(decay, spectrum, p, *state, 0.0f, 1024.0f, update == 0);
        EXPECT_EQ(spectrum, expected) << update;
    }
}

TEST(SpectralDecay, HarmonicsFallToTheFloorAtTheGuidesSpeedAndRiseAgainAtATrigger) {
    Y3_OscFX_SpectralDecay decay;
    auto state = stateAt(2000.0f);
    FxSlotParameters p = slot();
    ShapedGuides guides(constantWave(0.0f), 0.0f);
    // Guide index k steers harmonic k + 1. Harmonic 5 therefore reads index 4, which is 0, and
    // harmonic 600 reads index 599, which is 1.
    for (int k = 512; k < kHarmonics; ++k) guides.spectra[k] = 1.0f;  // harmonics 513.. never decay
    guides.attach(p);
    const std::vector<float> rich = richSpectrum();
    std::vector<float> spectrum = rich;
    runUpdate(decay, spectrum, p, *state, 1.0f, 1024.0f, true);
    EXPECT_EQ(spectrum[5], rich[5]);  // full level on the trigger's update
    spectrum = rich;
    runUpdate(decay, spectrum, p, *state, 1.0f);
    // Guide level 0 gives a decay factor of 0, so a single update is enough to reach the floor.
    EXPECT_FLOAT_EQ(spectrum[5], rich[5] * 0.001f);  // the -60 dB floor
    // Real and imaginary parts must shrink by the same factor, otherwise the harmonic's phase
    // would shift as it decays.
    EXPECT_FLOAT_EQ(spectrum[kHarmonics + 5], rich[kHarmonics + 5] * 0.001f);
    EXPECT_EQ(spectrum[600], rich[600]);
    spectrum = rich;
    runUpdate(decay, spectrum, p, *state, 1.0f, 1024.0f, true);
    EXPECT_EQ(spectrum[5], rich[5]);
}

TEST(Dissociate, TurnsEveryHarmonicByTheRunningAngle) {
    Y3_OscFX_Dissociate dissociate;
    const std::vector<float> rich = richSpectrum();
    struct Case {
        float stored;
        float amount;
        float angle;
    };
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    // At amount 1 the angle makes 16 turns per second, here about 0.0503 radians per update.
    // Starting from 3.1 it reaches 3.1503, passes pi and wraps to about -3.1329.
    const float step = 16.0f / 2000.0f * twoPi;
    // Amount 0 keeps the stored angle; a step past pi wraps by one turn.
    const Case cases[] = {{0.7f, 0.0f, 0.7f}, {0.0f, 1.0f, step}, {3.1f, 1.0f, 3.1f + step - twoPi}};
    for (const Case& c : cases) {
        auto state = stateAt(2000.0f);
        state->scratch[0] = c.stored;
        std::vector<float> spectrum = rich;
        runUpdate(dissociate, spectrum, slot(), *state, c.amount);
        EXPECT_NEAR(state->scratch[0], c.angle, 1e-5f);
        for (int k : {1, 100, 1023}) {
            // The expected value uses the angle after the step, so the update has to advance the
            // stored angle before it turns the spectrum.
            const float re = rich[k] * std::cos(c.angle) + rich[kHarmonics + k] * std::sin(c.angle);
            EXPECT_NEAR(spectrum[k], re, 1e-5f) << k;
        }
        // DC and Nyquist share a slot pair but are two separate real values, so turning them like
        // a harmonic would mix one into the other.
        EXPECT_EQ(spectrum[0], rich[0]);
        EXPECT_EQ(spectrum[kHarmonics], rich[kHarmonics]);
    }
}

TEST(Dissociate, BadStoredAnglesComeBackIntoRangeInOneUpdate) {
    Y3_OscFX_Dissociate dissociate;
    // Taking off a single turn is not enough for these: 40 would still be about 33.7, and at
    // 1.0e30 a turn is far below the float's resolution and changes nothing.
    const float bad[] = {std::nanf(""), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1.0e30f, -3.0e12f, 123456.0f, 40.0f};
    for (float stored : bad) {
        auto state = stateAt(2000.0f);
        state->scratch[0] = stored;
        std::vector<float> spectrum = richSpectrum();
        runUpdate(dissociate, spectrum, slot(), *state, 0.5f);
        // The comparison is also false for NaN, so this line rejects an angle that is not a number
        // as well as one out of range.
        EXPECT_LE(std::fabs(state->scratch[0]), std::numbers::pi_v<float>) << stored;
        for (float v : spectrum) ASSERT_TRUE(std::isfinite(v)) << stored;
    }
}

TEST(Dissociate, LogsAnUpdateRateOutsideItsRangeAndUsesIt) {
    Y3_OscFX_Dissociate dissociate;
    LogCapture log;
    auto state = stateAt(100.0f);
    std::vector<float> spectrum = richSpectrum();
    runUpdate(dissociate, spectrum, slot(), *state, 1.0f);
    EXPECT_TRUE(log.contains("sharedData->updateRateHz 100")) << log.text();
    EXPECT_NEAR(state->scratch[0], 16.0f / 100.0f * 2.0f * std::numbers::pi_v<float>, 1e-5f);
    // A slot whose rate was never written gives no angle that is not a number.
    auto unset = freshState();
    // The rate is 0 here, and dividing 16 turns by it would give an infinite step, so the angle
    // has to stay at 0.
    runUpdate(dissociate, spectrum, slot(), *unset, 1.0f);
    EXPECT_EQ(unset->scratch[0], 0.0f);
}

TEST(SpectralNoise, LowHarmonicsWanderSmoothlyHighOnesAreWhite) {
    Y3_OscFX_SpectralNoise noise;
    const std::vector<float> ones(kWave, 1.0f);
    // Gain of harmonic k over two successive updates at amount 1.
    const auto gainsOf = [&](float limit, int k) {
        auto state = stateAt(800.0f);
        std::vector<float> a = ones, b = ones;
        runUpdate(noise, a, slot(), *state, 1.0f, limit);
        runUpdate(noise, b, slot(), *state, 1.0f, limit);
        return std::make_pair(a[k], b[k]);
    };
    // With a limit of 1024, harmonic 1 moves by at most 2.83 * 0.001 per update.
    const auto smooth = gainsOf(1024.0f, 1);
    // Gains lie within plus or minus the square root of 2, a span of 2.83, so one update moves at
    // most 0.00283, just inside the tolerance.
    EXPECT_NEAR(smooth.first, smooth.second, 0.003f);
    // Below 1 every harmonic is white: harmonic 1 jumps between independent draws.
    int jumps = 0;
    for (int trial = 0; trial < 20; ++trial) {
        const auto white = gainsOf(0.5f, 1);
        jumps += std::fabs(white.first - white.second) > 0.003f;
        EXPECT_LE(std::fabs(white.first), 1.4143f);
    }
    // Two independent draws can land close together by chance, so a few of the 20 trials may miss
    // the threshold.
    EXPECT_GE(jumps, 15);
}

TEST(SpectralNoise, AmountZeroKeepsTheSpectrumAndForeignScratchIsRedrawn) {
    Y3_OscFX_SpectralNoise noise;
    auto state = stateAt(800.0f);
    // These values cannot be the effect's own: scratch from 1 holds positions in 0..1, and scratch
    // from 513 holds gains within the square root of 2. They stand for what another effect left in
    // the slot.
    state->scratch[1] = 7.0f;
    state->scratch[2] = std::nanf("");
    state->scratch[513] = 99.0f;
    std::vector<float> spectrum = richSpectrum();
    runUpdate(noise, spectrum, slot(), *state, 0.0f, 1024.0f);
    EXPECT_EQ(spectrum, richSpectrum());
    // The tables must be valid even at amount 0, where the spectrum shows nothing of them, so that
    // raising the amount later starts from usable values. NaN fails these comparisons too.
    for (int k = 1; k < 500; ++k) {
        ASSERT_LE(std::fabs(state->scratch[512 + k]), 1.4142f) << k;
        ASSERT_GE(state->scratch[k], 0.0f) << k;
        ASSERT_LE(state->scratch[k], 1.0f) << k;
    }
    // Its own scratch is kept: the tables are not redrawn while the slot stays with the effect.
    const float next = state->scratch[1024 + 300];
    runUpdate(noise, spectrum, slot(), *state, 0.0f, 1024.0f);
    EXPECT_EQ(state->scratch[1024 + 300], next);
}
