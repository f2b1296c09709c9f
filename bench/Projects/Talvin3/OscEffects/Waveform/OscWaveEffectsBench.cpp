// Each waveform, window and evolving effect runs once per wave update (up to 2000 a second per voice and slot);
// goal: at most 10 us per 2048-sample update. Items per second are updates per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DX.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Dissociate.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DualWave.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_PhaseDistortion.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Posterize.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Rephase.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Scrambler.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralDecay.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralNoise.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Symmetry.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Sync.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Twinkles.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Window.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Wrap.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Zoom.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace OscWaveEffectsBenches {

namespace {

constexpr int kWave = 2048;

// One row of the benchmark table. It holds a factory instead of an effect, so that every run
// starts with a new object and no history from an earlier run.
struct Case {
    const char* name;
    std::function<std::unique_ptr<Y3_OscFX>()> make;
    std::function<void(FxSlotParameters&)> setup;
};

// Gives every effect type the same factory signature, so that they fit in one table. The
// unique_ptr to Effect converts to one to the base class on return.
template <typename Effect>
std::function<std::unique_ptr<Y3_OscFX>()> maker() {
    return [] { return std::make_unique<Effect>(); };
}

// Runs one effect on the same input again and again. Parameters, state and effect are built anew
// for each call, outside the timed loop.
void runEffect(benchmark::State& bench, const Case& c) {
    std::unique_ptr<Y3_OscFX> fx = c.make();
    std::vector<float> guides(3 * kWave), spectra(3 * 1024);
    // One sine runs on through all three guides. 2048 samples advance it by 6.144 radians, a
    // little less than a full cycle, so each guide starts at a slightly different phase and the
    // three are not equal.
    for (int i = 0; i < 3 * kWave; ++i) guides[i] = std::sin(0.003f * float(i));
    // The values stay between 0.1 and 0.9, so no harmonic of a guide is zero or negative.
    for (int i = 0; i < 3 * 1024; ++i) spectra[i] = 0.5f + 0.4f * std::cos(0.01f * float(i));
    FxSlotParameters params{};
    params.guideWaves = guides.data();
    params.guideSpectra = spectra.data();
    params.morph = 35.0f;
    params.center = 40.0f;
    // Runs after the common values are in place, so a case can override them, and before reset,
    // which is handed the finished parameters.
    c.setup(params);
    auto state = std::make_unique<FxSlotState>();
    state->updateRate = 2000.0f;
    state->sampleRate = 48000.0f;
    std::vector<float> source(kWave), buffer(kWave);
    // The sine has an offset, so the wave spans -0.7 to 0.9: it stays within full scale but is not
    // symmetric about zero.
    for (int i = 0; i < kWave; ++i) source[i] = 0.8f * std::sin(6.2831853f * float(i) / kWave) + 0.1f;
    fx->reset(params, *state);
    int update = 0;
    for (auto _ : bench) {
        // The effect works in place, so without this copy each update would process the output of
        // the one before. The copy is part of the measured time; the sizes match, so it does not
        // allocate.
        buffer = source;
        // True on updates 64, 128, 192 and so on, and written at every update, so a trigger lasts
        // for one update only. At 2000 updates a second that makes about 31 triggers a second.
        state->triggerPending = (++update & 63) == 0;  // now and then a slot trigger
        fx->process(buffer.data(), params, *state, nullptr, 0.7f, 200.0f);
        // Set after the call, so the first update runs before the state names this effect as its
        // owner and the later ones run with it named.
        state->owner = fx.get();
        benchmark::DoNotOptimize(buffer.data());
    }
    bench.SetItemsProcessed(bench.iterations());
}

// A new row is enough to add a benchmark. A setup sets only the fields that select its variant; an
// empty one keeps the values from runEffect. The table must stay above kRegistered, because
// objects in one source file are initialised in the order of their definition.
const Case kCases[] = {
    {"Sync", maker<Y3_OscFX_Sync>(), [](FxSlotParameters&) {}},
    {"Symmetry", maker<Y3_OscFX_Symmetry>(), [](FxSlotParameters&) {}},
    {"Scrambler/Linear", maker<Y3_OscFX_Scrambler>(), [](FxSlotParameters& p) { p.transfer = 0; }},
    {"Scrambler/Exp", maker<Y3_OscFX_Scrambler>(), [](FxSlotParameters& p) { p.transfer = 4; }},
    {"DX/Linear", maker<Y3_OscFX_DX>(), [](FxSlotParameters& p) { p.transfer = 0; p.dxIndex = 3; }},
    {"DX/Exp", maker<Y3_OscFX_DX>(), [](FxSlotParameters& p) { p.transfer = 4; p.dxDirection = 1; }},
    {"PhaseDistortion", maker<Y3_OscFX_PhaseDistortion>(), [](FxSlotParameters&) {}},
    {"MapOMatic/RePhase", maker<Y3_OscFX_Rephase>(), [](FxSlotParameters& p) { p.mapType = 0; }},
    {"MapOMatic/ValueGrade", maker<Y3_OscFX_Rephase>(), [](FxSlotParameters& p) { p.mapType = 2; }},
    {"Wrap/Mirror", maker<Y3_OscFX_Wrap>(), [](FxSlotParameters& p) { p.wrapType = 0; }},
    {"Wrap/Rotate", maker<Y3_OscFX_Wrap>(), [](FxSlotParameters& p) { p.wrapType = 1; }},
    {"Wrap/Multiply", maker<Y3_OscFX_Wrap>(), [](FxSlotParameters& p) { p.wrapType = 2; }},
    {"Wrap/Softclip", maker<Y3_OscFX_Wrap>(), [](FxSlotParameters& p) { p.wrapType = 4; }},
    {"Window", maker<Y3_OscFX_Window>(), [](FxSlotParameters& p) { p.polarity = 0; }},
    {"Zoom/In", maker<Y3_OscFX_Zoom>(), [](FxSlotParameters& p) { p.zoomType = 0; }},
    {"Zoom/Out", maker<Y3_OscFX_Zoom>(), [](FxSlotParameters& p) { p.zoomType = 1; }},
    {"DualWave", maker<Y3_OscFX_DualWave>(), [](FxSlotParameters&) {}},
    {"SpectralDecay", maker<Y3_OscFX_SpectralDecay>(), [](FxSlotParameters&) {}},
    {"SpectralNoise", maker<Y3_OscFX_SpectralNoise>(), [](FxSlotParameters&) {}},
    {"Posterize/Trigger", maker<Y3_OscFX_Posterize>(), [](FxSlotParameters& p) { p.trigger = 2; }},
    {"Posterize/Smooth", maker<Y3_OscFX_Posterize>(), [](FxSlotParameters& p) { p.trigger = 0; }},
    {"Twinkles", maker<Y3_OscFX_Twinkles>(), [](FxSlotParameters&) {}},
    {"Dissociate", maker<Y3_OscFX_Dissociate>(), [](FxSlotParameters&) {}},
};

// The lambda runs during static initialisation, before main starts the benchmarks; the bool exists
// only to give it something to initialise. Each registered function keeps a reference to its row,
// which holds because kCases lives as long as the program.
const bool kRegistered = [] {
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark((std::string("OscWaveEffect/") + c.name).c_str(),
                                     [&c](benchmark::State& s) { runEffect(s, c); })
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

}  // namespace OscWaveEffectsBenches
