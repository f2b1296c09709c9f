// The oscillator module driving the wave generation: its parameter block, voice states, effects and plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/Projects/Talvin3/Oscillator/OscillatorTestSupport.h"

using osctest::Voices;

namespace {

std::vector<float> waveSpectrumOf(QV_FFT& fft, const float* wave) {
    alignas(16) float in[2048];
    std::copy(wave, wave + 2048, in);
    std::vector<float> out(2048);
    fft.FFT(11, in, out.data());
    return out;
}

}  // namespace

TEST(OscillatorWave, VoiceUpdateRunsTheSlotsOverTheMorphedCurve) {
    Voices v;
    v.osc->reset();
    v.osc->preProcess(v.engine.pb);
    Talvin3_OscParameters& p = v.p();
    p.fx[0].fx = 1;  // Filter, lowpass at amount 0: harmonic 1 only
    OscillatorVoiceState& voice = v.voice(2);
    v.osc->generateWave(voice.waveTables[0], p, voice, Y3O_WaveGenerator::Trigger, 0.001f, 0.0f);

    EXPECT_EQ(voice.waveDirty, 0);
    EXPECT_EQ(voice.fxState[0].owner, v.osc->getFX(1));
    EXPECT_EQ(voice.fxState[1].owner, nullptr);
    const std::vector<float> s = waveSpectrumOf(*v.osc->fft, voice.waveTables[0]);
    EXPECT_GT(std::hypot(s[1], s[1024 + 1]), 0.1f);  // the default ramp's fundamental
    for (int k : {2, 3, 10, 500}) EXPECT_NEAR(std::hypot(s[k], s[1024 + k]), 0.0f, 1e-5f) << k;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(voice.waveTables[0][2048 + i], voice.waveTables[0][i]);
}

TEST(OscillatorWave, PlotComesFromThePlotVoiceBeforeAndAfterVoicesRendered) {
    Voices v;
    v.osc->reset();
    v.osc->preProcess(v.engine.pb);
    v.p().PlotSrc = Y3O_WaveGenerator::PreEffects;
    v.p().Domain = Y3O_WaveGenerator::Time;
    const auto* updates = static_cast<float*>(v.osc->getParameterPointer(19));
    const float updatesBefore = *updates;
    // No voice has rendered: the plot voice makes the patch's wave all the same. The default first curve falls
    // from the top to the bottom: 0.5 +- 0.225 on the display.
    auto* record = static_cast<WavePlotRecord*>(v.osc->getParameterData(18));
    ASSERT_EQ(record, v.osc->wavePlot);
    EXPECT_NEAR(record->values[0], 0.725f, 1e-3f);
    EXPECT_NEAR(record->values[2047], 0.275f, 2e-3f);
    EXPECT_EQ(v.osc->plotVoice->fxState[0].updateRate, 2400.0f);
    // The plot's own update asks the editor for no further read; a change of the oscillator's values does.
    EXPECT_EQ(*updates, updatesBefore);
    v.osc->parameterChanged(0);
    EXPECT_NEAR(*updates, updatesBefore + 0.001f, 1e-7f);

    // Voices that rendered long ago leave the plot to the plot voice.
    std::fill(std::begin(record->values), std::end(record->values), 0.0f);
    for (int i = 0; i < 100; ++i) v.osc->waveGenerator.noteVoiceRender(0);
    v.engine.pb->unitCounter = 5000;
    v.osc->getParameterData(18);
    EXPECT_NEAR(record->values[0], 0.725f, 1e-3f);
    EXPECT_NEAR(record->values[2047], 0.275f, 2e-3f);
    EXPECT_EQ(v.osc->getParameterData(17), nullptr);
}
