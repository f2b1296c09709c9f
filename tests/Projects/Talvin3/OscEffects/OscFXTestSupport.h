#pragma once
// Small builders for the oscillator effect tests: slot records, spectra and stand-ins for the curve morph.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Oscillator/Y3O_WavetableProvider.h"
#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

namespace oscfxtest {

constexpr int kWave = 2048;
constexpr int kHarmonics = 1024;

inline FxSlotParameters slot(int fx = 0) {
    FxSlotParameters p{};
    p.fx = fx;
    return p;
}

// Slot states are 16 KB: keep them on the heap, zero-filled like the engine's.
inline std::unique_ptr<FxSlotState> freshState() { return std::make_unique<FxSlotState>(); }

// A spectrum with a distinct, non-zero value in every element (real and imaginary parts, DC and Nyquist).
inline std::vector<float> richSpectrum() {
    std::vector<float> s(kWave);
    for (int i = 0; i < kWave; ++i) s[i] = 0.5f + 0.25f * std::sin(0.37f * float(i) + 1.0f);
    return s;
}

inline float harmonicMagnitude(const std::vector<float>& s, int k) {
    return std::hypot(s[k], s[kHarmonics + k]);
}

// Three guide waves of constant levels (as curve samples in -1..1), and their spectra.
struct FlatGuides {
    explicit FlatGuides(float g0, float g1, float g2) : waves(3 * kWave), spectra(3 * kHarmonics) {
        const float levels[3] = {g0, g1, g2};
        for (int g = 0; g < 3; ++g) {
            for (int i = 0; i < kWave; ++i) waves[g * kWave + i] = levels[g];
            for (int i = 0; i < kHarmonics; ++i) spectra[g * kHarmonics + i] = levels[g] + 10.0f;
        }
    }
    void attach(FxSlotParameters& p) const {
        p.guideWaves = waves.data();
        p.guideSpectra = spectra.data();
    }
    std::vector<float> waves;
    std::vector<float> spectra;
};

// A provider that renders one constant and remembers the position it was asked for.
class ConstantProvider : public Y3O_WavetableProvider {
public:
    explicit ConstantProvider(float level) : level_(level) {}
    void renderWave(int, float* out, float position) override {
        lastPosition = position;
        for (int i = 0; i < kWave; ++i) out[i] = level_;
    }
    void renderSpectrum(int, float* out, float position) override {
        lastPosition = position;
        for (int i = 0; i < kHarmonics; ++i) out[i] = level_;
    }
    void setSource(const void*, void*) override {}
    float lastPosition = -1.0f;

private:
    float level_;
};

}  // namespace oscfxtest
