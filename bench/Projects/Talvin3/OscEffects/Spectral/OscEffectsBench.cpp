// One wave update per voice runs up to 2000 times a second; goal: a "Precise" curve render, two spectral effects
// and the band limit within 50 us (10% of a core per voice). Items per second are wave updates per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "Projects/Talvin3/Oscillator/Y3O_WaveGenerator.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveHost.h"
#include "Projects/Talvin3/Oscillator/Y3O_WavetableProvider.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Filter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Formant.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Sparse.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralFocus.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_ToneWorks.h"
#include "bench/Projects/Talvin3/Oscillator/CurveBenchSupport.h"

namespace {

// Samples in one wave cycle; the spectra below hold 1024 values, half as many.
constexpr int kWave = 2048;

// An inert wavetable source: its render calls leave the buffer as it was. The chains at the end of
// the file use only sources 0 and 1, which both start from the curve.
class NullProvider : public Y3O_WavetableProvider {
public:
    void renderWave(int, float*, float) override {}
    void renderSpectrum(int, float*, float) override {}
    void setSource(const void*, void*) override {}
};

// The oscillator's side of a wave update: the effects, one 16-point curve at every position, the FFT.
class BenchHost : public Y3O_WaveHost {
public:
    // Slots 1 to 6 point at this object's own effect members, while 0 and 7 to 21 stay null. A
    // copied host would still point into the original, so the host is built once per run and used
    // in place.
    BenchHost() : curve(benchCurve(16, 0.3f)) {
        effects[1] = &filter;
        effects[2] = &toneWorks;
        effects[3] = &curveFilter;
        effects[4] = &sparse;
        effects[5] = &focus;
        effects[6] = &formant;
    }
    // The range test keeps the index inside the 22 entries. Number 0 gives null, which is how a
    // chain asks for no effect, and so does an empty slot such as 7.
    Y3_OscFX* getFX(int select) override { return select >= 1 && select <= 21 ? effects[select] : nullptr; }
    Y3O_WavetableProvider* waveProvider() override { return &provider; }
    // The position is ignored, so a moving position never changes the curve's shape and no
    // morphing cost enters the figures.
    const UnoSpline::Array* getMorphedCurve(float) override { return &curve; }
    const UnoSpline::Array* preListenCurve() override { return &curve; }
    void setCurveMaths(int) override {}
    void noteRenderMethod(int) override {}
    QV_FFT& waveFFT() override { return fftObject; }
    float waveSampleRate() override { return 48000.0f; }

    Y3_OscFX* effects[22] = {};
    Y3_OscFX_Filter filter;
    Y3_OscFX_ToneWorks toneWorks;
    Y3_OscFX_GuideFilter curveFilter;
    Y3_OscFX_Sparse sparse;
    Y3_OscFX_SpectralFocus focus;
    Y3_OscFX_Formant formant;
    NullProvider provider;
    UnoSpline::Array curve;
    QV_FFT fftObject;
};

// fx1 and fx2 are indexes into BenchHost::effects, with 0 for none. Chain{4, 6, 0, true, 0} runs
// sparse and formant on a curve rendered as a wave at a moving position.
struct Chain {
    int fx1, fx2;
    int source;     // 0 curve as wave, 1 curve as spectrum
    bool moving;    // the morph position changes at every update: the curve is rendered each time
    int flags;
};

void BM_WaveUpdate(benchmark::State& state, Chain chain) {
    BenchHost host;
    Y3O_WaveGenerator generator(host);
    std::vector<float> guides(3 * kWave);
    std::vector<float> guideSpectra(3 * 1024, 0.5f);
    // Three guide waves lie end to end, each a ramp from -1 to just under 1: sample 0 gives -1,
    // sample 1024 gives 0 and sample 2047 gives about 0.999.
    for (int i = 0; i < 3 * kWave; ++i) guides[i] = float(i % kWave) / kWave * 2.0f - 1.0f;
    FxSlotParameters slots[2] = {};
    slots[0].fx = chain.fx1;
    slots[1].fx = chain.fx2;
    for (FxSlotParameters& s : slots) {
        s.value = 50.0f;
        s.morph = 30.0f;
        s.guideWaves = guides.data();
        s.guideSpectra = guideSpectra.data();
    }
    Y3O_WaveParameters params{};
    params.source = chain.source;
    params.slots[0] = &slots[0];
    params.slots[1] = &slots[1];

    // The static buffers are shared by all cases and keep their contents between calls, whereas
    // lastMorph and dirty start afresh in each call. The -1 in lastMorph is a position that the
    // loop never takes.
    alignas(16) static float cached[kWave];
    static float magnitudes[1024];
    float lastMorph = -1.0f;
    uint8_t dirty = 1;
    static FxSlotState states[2];
    Y3O_WaveVoice voice{cached, magnitudes, &lastMorph, &dirty, {&states[0], &states[1]}, {0.0f, 0.0f}, nullptr};
    host.sparse.reset(slots[0], states[0]);
    host.sparse.reset(slots[1], states[1]);
    // The table needs kTableGuard samples beyond the 2048 of the wave.
    std::vector<float> table(kWave + Y3O_WaveGenerator::kTableGuard);

    float position = 10.0f;
    for (auto _ : state) {
        // The position climbs from 10 in steps of 0.37 and returns to 10 once it has passed 90, so
        // it repeats after 218 updates. When the chain is not moving it stays at 10 for the whole
        // run.
        if (chain.moving) position = position > 90.0f ? 10.0f : position + 0.37f;
        generator.generateWave(table.data(), params, voice, chain.flags, 220.0f / 48000.0f, position);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr int kSpectrumOnly = Y3O_WaveGenerator::SpectrumOnly;
// This case and the next differ only in the moving flag, so the gap between their times is what
// rendering the curve anew adds to an update.
BENCHMARK_CAPTURE(BM_WaveUpdate, PreciseFilterCurveFilter, Chain{1, 3, 0, true, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WaveUpdate, CachedFilterCurveFilter, Chain{1, 3, 0, false, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WaveUpdate, PreciseNoEffects, Chain{0, 0, 0, true, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WaveUpdate, CachedNoEffects, Chain{0, 0, 0, false, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WaveUpdate, PreciseSparseFormant, Chain{4, 6, 0, true, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WaveUpdate, PreciseToneWorksFocus, Chain{2, 5, 0, true, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WaveUpdate, SpectrumSourceFilterCurveFilter, Chain{1, 3, 1, true, 0})
    ->Unit(benchmark::kMicrosecond);
// The same chain as PreciseFilterCurveFilter except for the flag, so the two can be compared
// directly.
BENCHMARK_CAPTURE(BM_WaveUpdate, AdditiveFilterCurveFilter, Chain{1, 3, 0, true, kSpectrumOnly})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
