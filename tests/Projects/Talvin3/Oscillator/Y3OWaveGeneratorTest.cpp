/*
 * Drives the wave generation with a fake host, one or two voice records and spy effects, and
 * checks the path from the curve render through the two effect slots to the band-limited table.
 * Counted transforms show when the data changes between wave and spectrum, and when an update
 * reuses a kept or shared result. The plot tests follow the tap that voice updates fill and the
 * plot's own render when no voice feeds it. Tests that use the cached cycle select a source that
 * renders nothing, since a curve render would overwrite it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "Projects/Talvin3/Oscillator/Talvin3_FastMath.h"
#include "tests/Projects/Talvin3/Oscillator/WaveHostFake.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveSpectrum.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Sparse.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_ToneWorks.h"
#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Filter.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Sync.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Wrap.h"
#include "support/LogCapture.h"

using namespace oscfxtest;

namespace {

constexpr float kGeneratorNaN = std::numeric_limits<float>::quiet_NaN();
// The guard samples after the cycle repeat its first samples, so a reader may run a little past
// the end without wrapping.
constexpr int kTable = kWave + Y3O_WaveGenerator::kTableGuard;
constexpr int kNoCurve = 2;  // a "Source" value that renders nothing: the cycle comes from the cached render
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Records what the generation hands it; optionally writes a value into the plot tap.
class SpyEffect : public Y3_OscFX {
public:
    // The flag decides which form the generation has to hand over: the split spectrum for 1, the
    // wave for 0.
    explicit SpyEffect(int spectral) : spectral_(spectral) {}
    int isSpectral() const override { return spectral_; }
    const char* getName() const override { return "Spy"; }
    void reset(const FxSlotParameters& p, FxSlotState& s) override {
        // Counts the call and still runs the base reset, so the slot state is prepared as it would
        // be without the spy.
        ++resets;
        Y3_OscFX::reset(p, s);
    }
    void process(float* buffer, const FxSlotParameters&, FxSlotState&, float* tap, float amount,
                 float harmonicLimit) override {
        ++calls;
        lastAmount = amount;
        lastLimit = harmonicLimit;
        // Takes a copy because the buffer is the generation's working memory. The buffer itself is
        // left as it came, so a run through spies must deliver the unchanged wave.
        seen.assign(buffer, buffer + kWave);
        if (tap && writesTap) std::fill(tap, tap + kWave, 0.25f);
    }
    int resets = 0;
    int calls = 0;
    float lastAmount = -1.0f;
    float lastLimit = -1.0f;
    bool writesTap = false;
    std::vector<float> seen;

private:
    int spectral_;
};

// A cycle with a DC term, a fundamental, a high harmonic and a Nyquist term.
void fillRichWave(float* wave) {
    // In the split spectrum these terms read 0.6 in real slot 0 (twice the mean), 0.5 in imaginary
    // slot 1, 0.2 in real slot 700 and, in size, 0.2 in imaginary slot 0 for the Nyquist term. The
    // tests below expect these numbers.
    for (int n = 0; n < kWave; ++n)
        wave[n] = float(0.3 + 0.5 * std::sin(kTwoPi * n / kWave) + 0.2 * std::cos(kTwoPi * 700.0 * n / kWave) +
                        0.1 * (n % 2 ? -1.0 : 1.0));
}

std::vector<float> spectrumOf(QV_FFT& fft, const float* wave) {
    // The transform gets an aligned copy, so the caller's table needs no alignment and is not
    // touched. Order 11 stands for 2048 points.
    alignas(16) float in[kWave];
    std::copy(wave, wave + kWave, in);
    std::vector<float> out(kWave);
    fft.FFT(11, in, out.data());
    return out;
}

struct Rig {
    Rig() : generator(host) { fillRichWave(voice.cached); }
    void update(float* table, int flags = 0, float cyclesPerSample = 0.01f, float position = 0.0f) {
        // The views are built anew for each update because they copy the modulation amounts and
        // parameter values. The cached wave, the dirty flag and the last position are reached
        // through pointers and carry over to the next update.
        Y3O_WaveVoice v = voice.view();
        const Y3O_WaveParameters p = params.view();
        generator.generateWave(table, p, v, flags, cyclesPerSample, position);
    }
    // Declared before the generator, which is constructed from it.
    WaveHostFake host;
    Y3O_WaveGenerator generator;
    VoiceFixture voice;
    ParametersFixture params;
};

}  // namespace

TEST(WaveSpectrum, SplitFormScaleSignAndRoundTrip) {
    QV_FFT fft;
    Y3O_WaveSpectrum spectrum(fft);
    alignas(16) float wave[kWave];
    for (int n = 0; n < kWave; ++n)
        wave[n] = float(0.25 + 0.7 * std::cos(kTwoPi * 3 * n / kWave) + 0.4 * std::sin(kTwoPi * 9 * n / kWave) +
                        0.05 * (n % 2 ? -1.0 : 1.0));
    // The spectrum holds the real parts of the harmonics first and the imaginary parts from
    // kHarmonics on. The imaginary part of DC is zero by nature, so its slot carries the Nyquist
    // term.
    spectrum.toSpectrum(wave);
    const float* s = spectrum.data();
    EXPECT_NEAR(s[0], 0.5f, 1e-5f);     // twice the mean
    EXPECT_NEAR(s[3], 0.7f, 1e-5f);     // cosine: real part
    EXPECT_NEAR(s[kHarmonics + 9], 0.4f, 1e-5f);  // sine: imaginary part, positive
    EXPECT_NEAR(std::fabs(s[kHarmonics]), 0.1f, 1e-5f);  // Nyquist in the first imaginary slot
    EXPECT_NEAR(s[kHarmonics + 3], 0.0f, 1e-5f);
    alignas(16) float back[kWave];
    spectrum.toWave(back);
    for (int n = 0; n < kWave; ++n) ASSERT_NEAR(back[n], wave[n], 1e-5f);

    EXPECT_EQ(Y3O_WaveSpectrum::harmonicLimit(0.0f), 1024.0f);
    // Half a cycle per sample divided by the pitch gives the limit: 0.5 * 64 = 32. Pitch zero and
    // not a number both end at the full 1024, so neither can empty the spectrum.
    EXPECT_EQ(Y3O_WaveSpectrum::harmonicLimit(1.0f / 64.0f), 32.0f);
    EXPECT_EQ(Y3O_WaveSpectrum::harmonicLimit(kGeneratorNaN), 1024.0f);
    // The limit is 0.5 * 8 = 4, so harmonic 3 stays while harmonic 9 and the Nyquist term are
    // cleared. This call removes the DC term too.
    spectrum.bandLimit(true, wave, true, 1.0f / 8.0f);  // harmonics from 4 up go
    spectrum.toSpectrum(wave);
    EXPECT_NEAR(s[0], 0.0f, 1e-5f);
    EXPECT_NEAR(s[3], 0.7f, 1e-5f);
    EXPECT_NEAR(s[kHarmonics + 9], 0.0f, 1e-5f);
    EXPECT_NEAR(s[kHarmonics], 0.0f, 1e-5f);
    EXPECT_NEAR(spectrum.magnitudes()[3], 0.7f, 1e-5f);
}

TEST(WaveGenerator, SkippedSlotsCallNothing) {
    struct Case {
        int fx, bypass;
        bool runs;
    } cases[] = {{0, 0, false}, {22, 0, false}, {-1, 0, false}, {1000, 0, false}, {5, 1, false}, {5, 0, true}};
    for (const Case& c : cases) {
        Rig rig;
        SpyEffect spy(1);
        // Filled at every index, so a case that calls nothing is skipped because of its selection
        // or bypass and not because an entry is empty.
        for (auto& e : rig.host.effects) e = &spy;
        rig.params.values.source = kNoCurve;
        rig.params.slots[0].fx = c.fx;
        rig.params.slots[0].bypass = c.bypass;
        // Without a table there is no delivery, so the one forward transform counted below is the
        // one that the spectral effect needs.
        rig.update(nullptr, Y3O_WaveGenerator::Trigger);
        EXPECT_EQ(spy.calls, c.runs ? 1 : 0) << "fx " << c.fx << " bypass " << c.bypass;
        EXPECT_EQ(spy.resets, c.runs ? 1 : 0);
        EXPECT_EQ(rig.voice.states[0]->owner, c.runs ? &spy : nullptr);
        EXPECT_EQ(rig.generator.transformCount().forward, c.runs ? 1u : 0u);
    }
}

TEST(WaveGenerator, ResetOnlyWithTheTriggerFlagAndAmountFromValueAndModulation) {
    Rig rig;
    SpyEffect spy(0);
    rig.host.effects[7] = &spy;
    rig.params.values.source = kNoCurve;
    rig.params.slots[1].fx = 7;
    struct Case {
        float value, depth, modulation, amount;
    } cases[] = {{50, 0, 0, 0.5f}, {50, 100, 1, 1.0f}, {10, -100, 1, 0.0f}, {20, 50, 0.5f, 0.45f},
                 {20, 0, kGeneratorNaN, 0.0f}, {150, 0, 0, 1.0f}};
    // The amount is value plus depth times modulation, divided by 100 and held within 0 to 1: 20 +
    // 50 * 0.5 = 45 gives 0.45, and 10 - 100 ends at 0. A modulation that is not a number gives 0
    // even at depth 0, because the product is not a number either.
    for (const Case& c : cases) {
        rig.params.slots[1].value = c.value;
        rig.params.slots[1].depth = c.depth;
        rig.voice.modulation[1] = c.modulation;
        rig.update(nullptr);
        EXPECT_FLOAT_EQ(spy.lastAmount, c.amount) << "value " << c.value << " depth " << c.depth;
    }
    EXPECT_EQ(spy.resets, 0);
    rig.update(nullptr, Y3O_WaveGenerator::Trigger);
    EXPECT_EQ(spy.resets, 1);
    // The effects' limit counts harmonics below 22.05 kHz whatever the host rate.
    rig.host.rate = 88200.0f;
    // At 88200 Hz this pitch is 344.5 Hz, and 22050 / 344.5 = 64. Half the host rate would allow
    // 128 harmonics.
    rig.update(nullptr, 0, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(spy.lastLimit, 64.0f);
    rig.update(nullptr, 0, 0.0f);
    EXPECT_FLOAT_EQ(spy.lastLimit, 1024.0f);
}

TEST(WaveGenerator, OneEffectInBothSlotsEqualsTwoObjects) {
    // Renders with one effect object for both slots or with one for each. Equal results mean that
    // what an effect remembers between updates lives in the slot's state; memory inside the object
    // would leak from slot 1 into slot 2.
    auto render = [](bool shared) {
        Rig rig;
        Y3_OscFX_Sparse first;
        Y3_OscFX_Sparse second;
        Y3_OscFX_GuideFilter curveFilterA;
        Y3_OscFX_GuideFilter curveFilterB;
        FlatGuides guides(0.2f, -0.5f, 0.9f);
        rig.host.effects[4] = &first;
        rig.host.effects[3] = shared ? &first : &second;
        rig.host.effects[5] = &curveFilterA;
        rig.host.effects[6] = shared ? &curveFilterA : &curveFilterB;
        rig.params.values.source = kNoCurve;
        std::vector<float> table(kTable);
        std::vector<float> result;
        // Sparse in both slots, then the curve filter in both slots with different guide positions.
        for (int round = 0; round < 2; ++round) {
            rig.params.slots[0] = slot(round == 0 ? 4 : 5);
            rig.params.slots[1] = slot(round == 0 ? 3 : 6);
            rig.params.slots[0].value = 30.0f;
            rig.params.slots[1].value = 60.0f;
            rig.params.slots[0].morph = 10.0f;
            rig.params.slots[1].morph = 80.0f;
            guides.attach(rig.params.slots[0]);
            guides.attach(rig.params.slots[1]);
            // Restarts the shared random numbers, so the shared and the separate run draw the same
            // sequence.
            QV_FastRandom::reset();
            rig.update(table.data(), Y3O_WaveGenerator::Trigger);
            // This update has no trigger and so continues from the slot states of the first. It
            // overwrites the table, and its result is the one compared.
            rig.update(table.data());
            result.insert(result.end(), table.begin(), table.end());
        }
        return result;
    };
    EXPECT_EQ(render(true), render(false));
}

TEST(WaveGenerator, CurveRenderIsCachedUntilPositionForceOrDirty) {
    Rig rig;
    rig.host.curve = curvetest::curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    rig.params.values.curveMaths = 1;
    std::vector<float> table(kTable);
    // A new voice record is dirty and its last position is -1, so the first update has to render.
    rig.update(table.data(), 0, 0.01f, 40.0f);
    EXPECT_EQ(rig.host.morphRequests, 1);
    EXPECT_EQ(rig.voice.dirty, 0);
    EXPECT_EQ(rig.voice.lastMorph, 40.0f);
    EXPECT_EQ(rig.host.curveMaths, 1);
    EXPECT_EQ(rig.host.lastRenderMethod, 1);
    EXPECT_NEAR(rig.voice.cached[2047], 1.0f, 1e-5f);  // the ramp's end

    // The same position with a clean record asks the host for nothing; the cycle comes from the
    // voice's cached render.
    rig.update(table.data(), 0, 0.01f, 40.0f);
    EXPECT_EQ(rig.host.morphRequests, 1);
    EXPECT_EQ(rig.host.renders, 1);
    rig.update(table.data(), Y3O_WaveGenerator::Force, 0.01f, 40.0f);
    EXPECT_EQ(rig.host.morphRequests, 2);
    rig.voice.dirty = 1;
    rig.update(table.data(), 0, 0.01f, 40.0f);
    EXPECT_EQ(rig.host.morphRequests, 3);
    // Positions above 100 are rendered at 100 and tiny ones at 0.
    rig.update(table.data(), 0, 0.01f, 250.0f);
    EXPECT_EQ(rig.host.lastMorphRequest, 100.0f);
    rig.update(table.data(), 0, 0.01f, 1e-9f);
    EXPECT_EQ(rig.host.lastMorphRequest, 0.0f);
    EXPECT_EQ(rig.host.morphRequests, 5);

    // Pre-listen renders its own curve and leaves the voice's morph bookkeeping alone.
    rig.host.preListen = curvetest::curve({{0.0f, 1.0f}, {1.0f, 1.0f}});
    rig.params.values.preListen = 1;
    // Position 70 is not stored: lastMorph keeps the 0 of the update before. The pre-listen curve
    // lies at height 1 throughout, and a height h becomes the level 2h - 1, here 1.
    rig.update(table.data(), Y3O_WaveGenerator::Force, 0.0f, 70.0f);
    EXPECT_EQ(rig.host.morphRequests, 5);
    EXPECT_EQ(rig.voice.lastMorph, 0.0f);
    EXPECT_FLOAT_EQ(rig.voice.cached[100], 1.0f);
}

TEST(WaveGenerator, TransformsOnlyWhenTheNextConsumerNeedsTheOtherForm) {
    SpyEffect spectral(1);
    SpyEffect waveform(0);
    std::vector<float> table(kTable);
    // The delivery needs the spectrum for its band limit and then goes back to the wave, so each
    // case has at least one transform each way. With a spectral effect before a waveform one the
    // data goes to the spectrum, back for slot 2, to the spectrum again for the band limit and
    // back into the table, which makes 2 and 2.
    struct Case {
        int fx1, bypass1, fx2;
        uint64_t forward, inverse;
    } cases[] = {
        {1, 1, 1, 1, 1},  // bypassed slot 1: one forward transform, for slot 2 and the delivery
        {1, 0, 1, 1, 1},  // two spectral effects share one form
        {7, 0, 1, 1, 1},
        {1, 0, 7, 2, 2},
        {7, 0, 7, 1, 1},  // the delivery alone
    };
    for (const Case& c : cases) {
        // A generator of its own: one that saw the same render before keeps its spectrum.
        Rig rig;
        rig.host.effects[1] = &spectral;
        rig.host.effects[7] = &waveform;
        rig.params.values.source = kNoCurve;
        rig.params.slots[0] = slot(c.fx1);
        rig.params.slots[0].bypass = c.bypass1;
        rig.params.slots[1] = slot(c.fx2);
        const auto before = rig.generator.transformCount();
        rig.update(table.data());
        const auto after = rig.generator.transformCount();
        EXPECT_EQ(after.forward - before.forward, c.forward) << c.fx1 << " " << c.bypass1 << " " << c.fx2;
        EXPECT_EQ(after.inverse - before.inverse, c.inverse) << c.fx1 << " " << c.bypass1 << " " << c.fx2;
    }
}

TEST(WaveGenerator, DeliveryBandLimitsAtTheRealNyquistAndBlocksDC) {
    Rig rig;
    rig.params.values.source = kNoCurve;
    SpyEffect spectral(1);
    rig.host.effects[1] = &spectral;
    rig.params.slots[0].fx = 1;
    std::vector<float> table(kTable);

    // Below 1/2048 cycles per sample nothing is removed, the Nyquist term included.
    rig.update(table.data(), 0, 0.4f / 2048.0f);
    for (int n = 0; n < kWave; ++n) ASSERT_NEAR(table[n], rig.voice.cached[n], 1e-5f) << n;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table[kWave + i], table[i]);

    // At 1/2 cycle per 1024 samples harmonics from 512 up go, and the Nyquist term with them.
    rig.update(table.data(), 0, 1.0f / 1024.0f);
    std::vector<float> s = spectrumOf(rig.host.fftObject, table.data());
    EXPECT_NEAR(s[kHarmonics + 1], 0.5f, 1e-5f);
    EXPECT_NEAR(s[700], 0.0f, 1e-5f);
    EXPECT_NEAR(s[kHarmonics], 0.0f, 1e-5f);
    EXPECT_NEAR(s[0], 0.6f, 1e-5f);

    // DC block clears the table's DC; the effects still saw it.
    rig.params.values.dcBlock = 1;
    // The effect still gets 0.6 in slot 0, twice the mean of 0.3. DC is cleared after the slots
    // have run, so an effect may depend on it.
    rig.update(table.data(), 0, 0.4f / 2048.0f);
    s = spectrumOf(rig.host.fftObject, table.data());
    EXPECT_NEAR(s[0], 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(s[kHarmonics]), 0.2f, 1e-5f);
    EXPECT_NEAR(spectral.seen[0], 0.6f, 1e-5f);

    // Spectrum only: magnitudes of harmonics 1..1022, the table untouched.
    std::fill(table.begin(), table.end(), 9.0f);
    // Slot i takes harmonic i + 1, so slot 699 shows harmonic 700 and slot 1021 is the last one
    // written. A magnitude cannot be -1, which makes that value a marker for an untouched slot.
    rig.voice.magnitudes[1022] = rig.voice.magnitudes[1023] = -1.0f;
    rig.update(table.data(), Y3O_WaveGenerator::SpectrumOnly, 0.4f / 2048.0f);
    EXPECT_EQ(table[5], 9.0f);
    EXPECT_NEAR(rig.voice.magnitudes[0], 0.5f, 1e-5f);
    EXPECT_NEAR(rig.voice.magnitudes[699], 0.2f, 1e-5f);
    EXPECT_EQ(rig.voice.magnitudes[1022], -1.0f);
}

TEST(WaveGenerator, SpectrumSourceShadesHeightsBy50Decibels) {
    Rig rig;
    SpyEffect spectral(1);
    rig.host.effects[1] = &spectral;
    rig.params.slots[0].fx = 1;
    rig.params.values.source = 1;
    // Full height means amplitude 1. Height 0.5 lies 25 decibels lower, a factor of about 0.057,
    // and is also multiplied by the height itself, which gives 0.02835. Height 0 is exactly
    // silent.
    const struct {
        float height, amplitude;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f * fastExp2(-25.0f * 0.16562499f)}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        rig.host.curve = curvetest::curve({{0.0f, c.height}, {1.0f, c.height}});
        rig.update(nullptr, Y3O_WaveGenerator::Force);
        ASSERT_EQ(spectral.calls > 0, true);
        // The amplitudes go into the imaginary parts, so the harmonics are sines. The real parts,
        // DC and the Nyquist term stay zero.
        EXPECT_EQ(spectral.seen[0], 0.0f);
        EXPECT_EQ(spectral.seen[kHarmonics], 0.0f);
        EXPECT_EQ(spectral.seen[5], 0.0f);
        EXPECT_FLOAT_EQ(spectral.seen[kHarmonics + 1], c.amplitude) << "height " << c.height;
        EXPECT_FLOAT_EQ(spectral.seen[kHarmonics + 1023], c.amplitude);
    }
    EXPECT_NEAR(cases[1].amplitude, 0.02835f, 1e-5f);
    // The curve is drawn as a spectrum already, so the spectral effect can take it without a
    // forward transform.
    EXPECT_EQ(rig.generator.transformCount().forward, 0u);
}

TEST(WaveGenerator, PlotTapsAndTheWaveUpdateCounter) {
    Rig rig;
    rig.params.values.source = kNoCurve;
    SpyEffect guideEffect(0);
    guideEffect.writesTap = true;
    SpyEffect plain(0);
    rig.host.effects[9] = &guideEffect;
    rig.host.effects[8] = &plain;
    rig.params.slots[0].fx = 9;
    rig.params.slots[1].fx = 8;
    std::vector<float> tap(kWave);

    // This choice taps the cycle before slot 1, so the tap has to equal the cached render bit for
    // bit.
    rig.params.values.plotSource = Y3O_WaveGenerator::PreEffects;
    rig.update(nullptr, Y3O_WaveGenerator::Plot);
    rig.generator.copyPlotTap(tap.data());
    EXPECT_EQ(tap[3], rig.voice.cached[3]);
    rig.params.values.plotSource = Y3O_WaveGenerator::Slot1Guide;
    rig.update(nullptr, Y3O_WaveGenerator::Plot);
    rig.generator.copyPlotTap(tap.data());
    EXPECT_EQ(tap[3], 0.25f);
    // A slot whose effect draws no guide leaves the plot as it was.
    rig.params.values.plotSource = Y3O_WaveGenerator::Slot2Guide;
    rig.update(nullptr, Y3O_WaveGenerator::Plot);
    rig.generator.copyPlotTap(tap.data());
    EXPECT_EQ(tap[3], 0.25f);
    // Without the plot flag nothing reaches the tap.
    rig.params.values.plotSource = Y3O_WaveGenerator::PreEffects;
    rig.update(nullptr);
    rig.generator.copyPlotTap(tap.data());
    EXPECT_EQ(tap[3], 0.25f);

    float previous = rig.generator.waveUpdateCounter();
    // Three updates carried the plot flag and each added 0.001; the update without the flag did
    // not count.
    EXPECT_NEAR(previous, 0.003f, 1e-6f);
    bool wrapped = false;
    // 1500 further steps of 0.001 go past 1, so the counter must fall back at least once while it
    // stays within 0 to 1.
    for (int i = 0; i < 1500; ++i) {
        rig.update(nullptr, Y3O_WaveGenerator::Plot);
        const float now = rig.generator.waveUpdateCounter();
        ASSERT_GE(now, 0.0f);
        ASSERT_LE(now, 1.0f);
        if (now < previous) wrapped = true;
        previous = now;
    }
    EXPECT_TRUE(wrapped);
}

TEST(WavePlot, ShowsTheSpectrumOrTheTraceBeforeAnyVoiceRendered) {
    Rig rig;
    VoiceFixture plotVoice;
    for (int n = 0; n < kWave; ++n) plotVoice.cached[n] = float(std::sin(kTwoPi * n / kWave));
    rig.params.values.source = kNoCurve;
    rig.params.values.plotSource = Y3O_WaveGenerator::PreEffects;
    rig.params.values.domain = Y3O_WaveGenerator::Frequency;
    std::vector<float> display(kWave, 7.0f);
    Y3O_WaveParameters params = rig.params.view();
    Y3O_WaveVoice voice = plotVoice.view();

    // No voice has played, and the first host blocks have hardly begun: the plot computes the wave itself. Its
    // own update asks for no redraw ("WvUpd" stays); a change the wave depends on does.
    const float updates = rig.generator.waveUpdateCounter();
    rig.generator.renderPlot(params, voice, 0, 48000.0f, display.data());
    EXPECT_EQ(rig.generator.waveUpdateCounter(), updates);
    rig.generator.notePlotInputsChanged();
    EXPECT_NE(rig.generator.waveUpdateCounter(), updates);
    EXPECT_EQ(plotVoice.states[0]->updateRate, 2400.0f);
    EXPECT_EQ(plotVoice.states[1]->sampleRate, 48000.0f);
    // A pure sine has harmonic 1 alone. It fills the first 205 of 2048 points, a tenth of the
    // width, at full height; the remaining points show 0.
    for (int j = 0; j <= 204; ++j) ASSERT_NEAR(display[j], 1.0f, 1e-4f) << j;
    for (int j = 205; j < kWave; ++j) ASSERT_EQ(display[j], 0.0f) << j;

    rig.params.values.domain = Y3O_WaveGenerator::Time;
    params = rig.params.view();
    rig.generator.renderPlot(params, voice, 5000, 48000.0f, display.data());
    // The trace is scaled by 0.225 around the middle at 0.5. The sine peaks at a quarter cycle,
    // sample 512, and gives 0.725 there.
    EXPECT_FLOAT_EQ(display[512], 1.0f * 0.225f + 0.5f);
    EXPECT_FLOAT_EQ(display[0], 0.5f);

    // Not a number in the tap shows 0 and alerts once per request.
    plotVoice.cached[3] = plotVoice.cached[9] = kGeneratorNaN;
    LogCapture log;
    rig.generator.renderPlot(params, voice, 5000, 48000.0f, display.data());
    EXPECT_EQ(display[3], 0.0f);
    EXPECT_EQ(display[9], 0.0f);
    const std::string& text = log.text();
    const size_t first = text.find("ALERT! NaN in Curve Plot!");
    EXPECT_NE(first, std::string::npos);
    // Two samples are not numbers, so a second alert in the text would mean one alert per sample.
    EXPECT_EQ(text.find("ALERT! NaN in Curve Plot!", first + 1), std::string::npos);
}

TEST(WavePlot, UsesTheVoicesWaveWhileTheyFeedItAndDropsAPlotOverlappingABlock) {
    Rig rig;
    VoiceFixture plotVoice;
    rig.params.values.plotSource = Y3O_WaveGenerator::PreEffects;
    rig.params.values.domain = Y3O_WaveGenerator::Time;
    for (int i = 0; i < 100; ++i) rig.generator.noteVoiceRender(4000);
    std::vector<float> display(kWave, 7.0f);
    std::vector<float> table(kTable);

    // A voice fed the plot at chunk 4000: until chunk 5000 the plot shows the voice's wave.
    rig.params.values.source = kNoCurve;
    // Fills the tap from the playing voice. The plot's own voice record holds zeros, which would
    // draw a flat 0.5, so the display shows whose wave was used.
    rig.update(table.data(), Y3O_WaveGenerator::Plot);
    Y3O_WaveParameters params = rig.params.view();
    Y3O_WaveVoice voice = plotVoice.view();
    rig.generator.renderPlot(params, voice, 5000, 44100.0f, display.data());
    EXPECT_FLOAT_EQ(display[77], float(rig.voice.cached[77] * 0.225 + 0.5));
    EXPECT_EQ(rig.host.morphRequests, 0);

    // Later the plot renders the curve itself; a block that starts meanwhile drops the result.
    rig.params.values.source = 0;
    params = rig.params.view();
    rig.host.curve = curvetest::curve({{0.0f, 1.0f}, {1.0f, 1.0f}});
    // The fake host calls this in the middle of the plot's render. A block start that overlaps the
    // plot is thereby produced on one thread, at the same point in every run.
    rig.host.onMorph = [&] { rig.generator.notePreProcess(); };
    rig.generator.renderPlot(params, voice, 5001, 44100.0f, display.data());
    EXPECT_EQ(rig.host.morphRequests, 1);
    // The display still shows the voice's wave: a dropped plot must not write part of its result.
    EXPECT_FLOAT_EQ(display[77], float(rig.voice.cached[77] * 0.225 + 0.5));
    rig.host.onMorph = nullptr;
    // The same request succeeds once no block interrupts it. The curve at height 1 gives level 1
    // and so 0.725.
    rig.generator.renderPlot(params, voice, 5001, 44100.0f, display.data());
    EXPECT_FLOAT_EQ(display[77], 1.0f * 0.225f + 0.5f);
}

// A voice's update whose inputs did not change leaves the new table alone and points at the previous one, which
// holds what a transform would give; any change of an input transforms again.
TEST(WaveGenerator, UnchangedUpdatesKeepThePreviousTable) {
    // The band limit decides whether another pitch matters: 0.99 / 64 allows 32.3 harmonics and
    // cuts the same ones as 1 / 64 with 32, while 1 / 32 allows 16. Updates with pre-listen or
    // with the spy in a slot are not remembered, and the delivery record must then be empty.
    struct Case {
        const char* change;
        std::function<void(Rig&, float& cyclesPerSample, int& flags)> apply;
        bool kept;
        bool remembered;  // the new table may stand for the next update
    } cases[] = {
        {"nothing", [](Rig&, float&, int&) {}, true, true},
        {"rate within one band limit", [](Rig&, float& u, int&) { u = 0.99f / 64.0f; }, true, true},
        {"band limit", [](Rig&, float& u, int&) { u = 1.0f / 32.0f; }, false, true},
        {"morph position", [](Rig& r, float&, int&) { r.voice.lastMorph = 7.0f; }, false, true},
        {"curve edited", [](Rig& r, float&, int&) { r.voice.dirty = 1; }, false, true},
        {"forced", [](Rig&, float&, int& flags) { flags = Y3O_WaveGenerator::Force; }, false, true},
        {"DC block", [](Rig& r, float&, int&) { r.params.values.dcBlock = 1; }, false, true},
        {"pre-listen", [](Rig& r, float&, int&) { r.params.values.preListen = 1; }, false, false},
        {"an effect", [](Rig& r, float&, int&) { r.params.slots[1] = slot(1); }, false, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        SpyEffect spectral(1);
        rig.host.effects[1] = &spectral;
        rig.host.curve = curvetest::curve({{0.0f, 0.2f}, {0.3f, 0.9f}, {1.0f, 0.2f}});
        // The record is the voice's memory of its last delivery. It starts empty, so the first
        // update has nothing to keep and returns false.
        Y3O_WaveDelivery delivery{};
        rig.voice.lastDelivery = &delivery;
        std::vector<float> first(kTable), second(kTable, -5.0f);
        Y3O_WaveVoice v = rig.voice.view();
        EXPECT_FALSE(rig.generator.generateWave(first.data(), rig.params.view(), v, 0, 1.0f / 64.0f, 0.0f));

        float cyclesPerSample = 1.0f / 64.0f;
        int flags = 0;
        // Applied after the first update, so the change is measured against a remembered table.
        c.apply(rig, cyclesPerSample, flags);
        const auto before = rig.generator.transformCount();
        v = rig.voice.view();
        const bool kept =
            rig.generator.generateWave(second.data(), rig.params.view(), v, flags, cyclesPerSample, 0.0f);
        const auto after = rig.generator.transformCount();
        EXPECT_EQ(kept, c.kept) << c.change;
        // An update that is not kept writes its table: by transforming, or, where the render came out bit for bit
        // the same, as a copy of the generator's shared table.
        if (c.kept) {
            EXPECT_EQ(after.inverse, before.inverse) << c.change;
        } else {
            EXPECT_NE(second[0], -5.0f) << c.change;
        }
        if (c.kept) {
            // The marker -5 shows that a kept update does not write the new table. The caller has
            // to read the table named in the delivery record, which must therefore still exist.
            EXPECT_EQ(second[0], -5.0f) << c.change;
            EXPECT_EQ(delivery.table, first.data()) << c.change;
            // What the transform would have written.
            Y3O_WaveDelivery none{};
            // With an empty record there is no table to keep, and Force renders the curve again,
            // so the second table is written this time. It has to equal the first exactly, also
            // for the slightly different pitch.
            rig.voice.lastDelivery = &none;
            v = rig.voice.view();
            rig.generator.generateWave(second.data(), rig.params.view(), v, Y3O_WaveGenerator::Force,
                                       cyclesPerSample, 0.0f);
            EXPECT_EQ(first, second) << c.change;
        } else {
            EXPECT_EQ(delivery.table, c.remembered ? second.data() : nullptr) << c.change;
        }
    }
}

// With reuse on, an update whose inputs changed in any way the table depends on makes the table a fresh rig makes
// from the changed inputs; an unchanged one keeps the previous table. Slot 1 runs the spectral filter, slot 2 sync.
TEST(WaveGenerator, ChangesReachTheNextTableWhileEffectsAreKept) {
    // With effects in the slots even 0.99 / 64 is a change, although it cuts the same harmonics as
    // 1 / 64. The effects receive a harmonic limit that follows the pitch, so the table comes out
    // different.
    struct Case {
        const char* change;
        std::function<void(Rig&, float& cyclesPerSample)> apply;
        bool kept;
    } cases[] = {
        {"nothing", [](Rig&, float&) {}, true},
        {"curve edited",
         [](Rig& r, float&) {
             r.host.curve = curvetest::curve({{0.0f, 0.5f}, {0.6f, 0.1f}, {1.0f, 0.5f}});
             r.voice.dirty = 1;
         },
         false},
        {"effect type", [](Rig& r, float&) { r.params.slots[1].fx = 13; }, false},
        {"effect value", [](Rig& r, float&) { r.params.slots[0].value = 21.0f; }, false},
        {"other slot value", [](Rig& r, float&) { r.params.slots[1].center = 10.0f; }, false},
        {"modulated amount", [](Rig& r, float&) { r.voice.modulation[0] = 0.25f; }, false},
        {"bypass", [](Rig& r, float&) { r.params.slots[1].bypass = 1; }, false},
        {"pitch within one band limit", [](Rig&, float& u) { u = 0.99f / 64.0f; }, false},
    };
    // Used for the tested rig and for the fresh one, so the two differ in their history alone. The
    // effect at 13 is installed from the start but is selected just by the case that changes the
    // type.
    auto setUp = [](Rig& rig, Y3_OscFX& filter, Y3_OscFX& sync, Y3_OscFX& wrap, Y3O_WaveDelivery& delivery) {
        rig.host.effects[1] = &filter;
        rig.host.effects[7] = &sync;
        rig.host.effects[13] = &wrap;
        rig.host.curve = curvetest::curve({{0.0f, 0.2f}, {0.3f, 0.9f}, {1.0f, 0.2f}});
        rig.params.slots[0] = slot(1);
        rig.params.slots[0].value = 20.0f;
        // The depth makes the modulation count: a modulation of 0.25 moves the amount from 0.20 to
        // 0.30.
        rig.params.slots[0].depth = 40.0f;
        rig.params.slots[1] = slot(7);
        rig.params.slots[1].value = 30.0f;
        rig.voice.lastDelivery = &delivery;
    };
    for (const Case& c : cases) {
        Y3_OscFX_Filter filter;
        Y3_OscFX_Sync sync;
        Y3_OscFX_Wrap wrap;
        Rig rig;
        Y3O_WaveDelivery delivery{};
        setUp(rig, filter, sync, wrap, delivery);
        std::vector<float> first(kTable), second(kTable, -5.0f), third(kTable, -5.0f);
        Y3O_WaveVoice v = rig.voice.view();
        ASSERT_FALSE(rig.generator.generateWave(first.data(), rig.params.view(), v, 0, 1.0f / 64.0f, 0.0f));
        v = rig.voice.view();
        const auto before = rig.generator.transformCount();
        // Shows first that an unchanged update is kept with these effects. Without this, the cases
        // below would pass even if nothing were ever reused.
        EXPECT_TRUE(rig.generator.generateWave(second.data(), rig.params.view(), v, 0, 1.0f / 64.0f, 0.0f))
            << "reuse is on";
        EXPECT_EQ(rig.generator.transformCount().inverse, before.inverse);
        EXPECT_EQ(second[0], -5.0f);

        float u = 1.0f / 64.0f;
        c.apply(rig, u);
        v = rig.voice.view();
        const bool kept = rig.generator.generateWave(third.data(), rig.params.view(), v, 0, u, 0.0f);
        EXPECT_EQ(kept, c.kept) << c.change;
        // A kept update wrote nothing into the third table, so there is nothing to compare.
        if (kept) continue;

        // A rig that never saw the old inputs.
        Rig fresh;
        Y3O_WaveDelivery none{};
        setUp(fresh, filter, sync, wrap, none);
        c.apply(fresh, u);
        std::vector<float> expected(kTable);
        v = fresh.voice.view();
        fresh.generator.generateWave(expected.data(), fresh.params.view(), v, 0, u, 0.0f);
        EXPECT_EQ(third, expected) << c.change;
        // The change has to alter the sound as well; otherwise a stale table would pass the
        // comparison with the fresh rig.
        EXPECT_NE(third, first) << c.change;
        EXPECT_EQ(delivery.table, third.data()) << c.change;
    }
}

// Voices whose curve renders and inputs are equal share one table: the second voice's update copies it and
// transforms nothing, and its table is what its own transforms would have made. Another pitch transforms.
TEST(WaveGenerator, VoicesWithEqualInputsShareTheirTable) {
    Y3_OscFX_Filter filter;
    Rig rig;
    rig.host.effects[1] = &filter;
    rig.params.values.source = kNoCurve;
    rig.params.slots[0] = slot(1);
    rig.params.slots[0].value = 35.0f;
    VoiceFixture second;
    // The second voice gets an equal wave in a buffer of its own, so sharing has to go by the
    // content and not by the address.
    fillRichWave(second.cached);
    Y3O_WaveDelivery firstDelivery{}, secondDelivery{};
    rig.voice.lastDelivery = &firstDelivery;
    second.lastDelivery = &secondDelivery;

    std::vector<float> a(kTable), b(kTable, -5.0f), c(kTable, -5.0f);
    Y3O_WaveVoice v = rig.voice.view();
    rig.generator.generateWave(a.data(), rig.params.view(), v, Y3O_WaveGenerator::Trigger, 1.0f / 64.0f, 0.0f);
    const auto before = rig.generator.transformCount();
    v = second.view();
    // The result is false although nothing is transformed: it tells the caller that the new table
    // was written and is the one to play. True would mean that the previous table stays in use.
    EXPECT_FALSE(
        rig.generator.generateWave(b.data(), rig.params.view(), v, Y3O_WaveGenerator::Trigger, 1.0f / 64.0f, 0.0f));
    EXPECT_EQ(rig.generator.transformCount().forward, before.forward);
    EXPECT_EQ(rig.generator.transformCount().inverse, before.inverse);
    EXPECT_EQ(a, b);
    // The record points at the voice's own copy, not at the first voice's table, so the two voices
    // do not depend on each other's buffers.
    EXPECT_EQ(secondDelivery.table, b.data());

    // Another pitch: the render's spectrum is still shared, the rest is done afresh.
    second.lastDelivery = nullptr;
    v = second.view();
    rig.generator.generateWave(c.data(), rig.params.view(), v, 0, 1.0f / 40.0f, 0.0f);
    // The spectrum depends on the render alone and serves any pitch. Filter and band limit depend
    // on the pitch, so they run again and need one inverse transform.
    EXPECT_EQ(rig.generator.transformCount().forward, before.forward);
    EXPECT_EQ(rig.generator.transformCount().inverse, before.inverse + 1);
    // A generator with no earlier renders gives the reference, so the shared spectrum must not
    // change a single bit of the result.
    Rig alone;
    alone.host.effects[1] = &filter;
    alone.params.values.source = kNoCurve;
    alone.params.slots[0] = rig.params.slots[0];
    std::vector<float> expected(kTable);
    alone.update(expected.data(), 0, 1.0f / 40.0f);
    EXPECT_EQ(c, expected);
}

// Spectrum-only updates and updates without a table leave nothing that a later table update may copy.
TEST(WaveGenerator, UpdatesWithoutATableForgetThePreviousOne) {
    // The first round passes a table but asks for magnitudes alone; the second passes no table. In
    // neither round does a table hold the result.
    for (int flags : {int(Y3O_WaveGenerator::SpectrumOnly), 0}) {
        Rig rig;
        Y3O_WaveDelivery delivery{};
        rig.voice.lastDelivery = &delivery;
        std::vector<float> table(kTable);
        rig.update(table.data());
        ASSERT_EQ(delivery.table, table.data());
        rig.update(flags ? table.data() : nullptr, flags);
        EXPECT_EQ(delivery.table, nullptr) << flags;
        Y3O_WaveVoice v = rig.voice.view();
        // The inputs equal those of the first update, yet the table has to be written again,
        // because the update in between emptied the record.
        EXPECT_FALSE(rig.generator.generateWave(table.data(), rig.params.view(), v, 0, 0.01f, 0.0f));
    }
}
