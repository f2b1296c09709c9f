#pragma once
// Waves, guides and a framework-like update step for the waveform, window and evolving effect tests.

#include <cmath>
#include <numbers>
#include <vector>

#include "Projects/Talvin3/OscFXTestSupport.h"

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

inline float maxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) worst = std::fmax(worst, std::fabs(a[i] - b[i]));
    return worst;
}

}  // namespace oscfxtest
