#pragma once
// Waves, guides and a framework-like update step for the waveform, window and evolving effect tests.

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/Projects/Talvin3/OscEffects/OscFXTestSupport.h"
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

namespace oscfxtest {

inline std::vector<float> sineWave(float peak = 1.0f, int cycles = 1) {
    std::vector<float> w(kWave);
    for (int i = 0; i < kWave; ++i) w[i] = peak * std::sin(2.0f * std::numbers::pi_v<float> * cycles * i / kWave);
    return w;
}

// Distinct, irregular values in -1..1, so a sample read from the wrong place shows.
inline std::vector<float> irregularWave() {
    std::vector<float> w(kWave);
    for (int i = 0; i < kWave; ++i) w[i] = std::sin(0.731f * float(i) + 0.3f) * std::cos(0.0171f * float(i));
    return w;
}

// The same guide wave (curve samples in -1..1) three times, with flat guide spectra of one level.
struct ShapedGuides {
    explicit ShapedGuides(const std::vector<float>& wave, float spectrumLevel = 1.0f)
        : waves(3 * kWave), spectra(3 * kHarmonics, spectrumLevel) {
        for (int g = 0; g < 3; ++g)
            for (int i = 0; i < kWave; ++i) waves[g * kWave + i] = wave[i];
    }
    void attach(FxSlotParameters& p) const {
        p.guideWaves = waves.data();
        p.guideSpectra = spectra.data();
    }
    std::vector<float> waves;
    std::vector<float> spectra;
};

inline FlatGuides flatGuide(float level) { return FlatGuides(level, level, level); }

// One wave update of a slot as the oscillator runs it: reset on a voice trigger, process, then the owner.
inline void runUpdate(Y3_OscFX& fx, std::vector<float>& buffer, const FxSlotParameters& p, FxSlotState& state,
                      float amount, float limit = 1024.0f, bool voiceTrigger = false, float* tap = nullptr) {
    if (voiceTrigger) fx.reset(p, state);
    fx.process(buffer.data(), p, state, tap, amount, limit);
    state.owner = &fx;
}

// One object of every waveform, window and evolving effect.
struct WaveEffects {
    Y3_OscFX_Sync sync;
    Y3_OscFX_Symmetry symmetry;
    Y3_OscFX_Scrambler scrambler;
    Y3_OscFX_DX dx;
    Y3_OscFX_PhaseDistortion phaseDistortion;
    Y3_OscFX_Rephase map;
    Y3_OscFX_Wrap wrap;
    Y3_OscFX_Window window;
    Y3_OscFX_Zoom zoom;
    Y3_OscFX_DualWave dual;
    Y3_OscFX_SpectralDecay decay;
    Y3_OscFX_SpectralNoise noise;
    Y3_OscFX_Posterize posterize;
    Y3_OscFX_Twinkles twinkles;
    Y3_OscFX_Dissociate dissociate;
    Y3_OscFX* all[15] = {&sync, &symmetry, &scrambler, &dx,    &phaseDistortion, &map,      &wrap,      &window,
                         &zoom, &dual,     &decay,     &noise, &posterize,       &twinkles, &dissociate};
};

// Slot values that pick mode m of every list the effects read.
inline FxSlotParameters slotInMode(int m) {
    FxSlotParameters p = slot();
    p.morph = 40.0f;
    p.center = 30.0f;
    p.trigger = m & 1;
    p.polarity = p.zoomType = p.dxDirection = m & 1;
    p.transfer = p.mapType = p.wrapType = p.dxIndex = m;
    return p;
}

inline float maxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

}  // namespace oscfxtest
