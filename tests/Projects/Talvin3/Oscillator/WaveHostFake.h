#pragma once
// A stand-in oscillator for the wave generation: it maps "FX" values to chosen effect objects, hands out one
// curve for every morph position and counts what the generation asks of it.

#include <array>
#include <atomic>
#include <functional>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "tests/Projects/Talvin3/OscEffects/OscFXTestSupport.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveGenerator.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveHost.h"
#include "VoxarumFrame/DSP/QV_FFT.h"

namespace oscfxtest {

class WaveHostFake : public Y3O_WaveHost {
public:
    WaveHostFake() : provider(0.0f) {}

    Y3_OscFX* getFX(int select) override { return select >= 1 && select <= 21 ? effects[select] : nullptr; }
    Y3O_WavetableProvider* waveProvider() override { return &provider; }
    const UnoSpline::Array* getMorphedCurve(float position) override {
        ++morphRequests;
        lastMorphRequest = position;
        if (onMorph) onMorph();
        return &curve;
    }
    const UnoSpline::Array* preListenCurve() override { return &preListen; }
    void setCurveMaths(int method) override { curveMaths = method; }
    void noteRenderMethod(int method) override {
        ++renders;
        lastRenderMethod = method;
    }
    QV_FFT& waveFFT() override { return fftObject; }
    float waveSampleRate() override { return rate; }

    std::array<Y3_OscFX*, 22> effects{};
    ConstantProvider provider;
    UnoSpline::Array curve;
    UnoSpline::Array preListen;
    QV_FFT fftObject;
    float rate = 44100.0f;
    int morphRequests = 0;
    float lastMorphRequest = -1.0f;
    std::atomic<int> curveMaths{-1};  // the voices and the plot set it from two threads
    int renders = 0;
    int lastRenderMethod = -1;
    std::function<void()> onMorph;
};

// One voice's records for the wave generation.
struct VoiceFixture {
    VoiceFixture() : states{freshState(), freshState()} {}
    Y3O_WaveVoice view() {
        return {cached,       magnitudes, &lastMorph, &dirty, {states[0].get(), states[1].get()},
                {modulation[0], modulation[1]}, lastDelivery};
    }
    alignas(16) float cached[kWave] = {};
    float magnitudes[kHarmonics] = {};
    float lastMorph = -1.0f;
    uint8_t dirty = 1;
    std::unique_ptr<FxSlotState> states[2];
    float modulation[2] = {0.0f, 0.0f};
    Y3O_WaveDelivery* lastDelivery = nullptr;  // a voice without one transforms on every update
};

// Oscillator parameters with both slots empty.
struct ParametersFixture {
    ParametersFixture() : slots{slot(0), slot(0)} {}
    Y3O_WaveParameters view() {
        Y3O_WaveParameters p = values;
        p.slots[0] = &slots[0];
        p.slots[1] = &slots[1];
        return p;
    }
    Y3O_WaveParameters values{};
    FxSlotParameters slots[2];
};

}  // namespace oscfxtest
