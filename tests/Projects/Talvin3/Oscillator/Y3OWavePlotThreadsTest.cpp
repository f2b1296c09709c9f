// The editor's plot runs wave updates on its own thread beside the voices, over the same effects and FFT object.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/Projects/Talvin3/Oscillator/WaveHostFake.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_ToneWorks.h"

using namespace oscfxtest;

TEST(WavePlotThreads, PlotBesideVoicesSharesEffectsAndTransforms) {
    WaveHostFake host;
    Y3O_WaveGenerator generator(host);
    Y3_OscFX_GuideFilter curveFilter;
    Y3_OscFX_ToneWorks toneWorks;
    host.effects[3] = &curveFilter;
    host.effects[2] = &toneWorks;
    FlatGuides guides(0.4f, 1.0f, -0.2f);
    ParametersFixture params;
    params.values.source = 2;  // the cached render: no curve needed
    params.values.domain = Y3O_WaveGenerator::Frequency;
    params.slots[0] = slot(3);
    params.slots[1] = slot(2);
    for (FxSlotParameters& s : params.slots) {
        s.value = 60.0f;
        guides.attach(s);
    }
    for (int i = 0; i < 120; ++i) generator.noteVoiceRender(0);

    // A quiet sine for the voice, a louder one for the plot voice: both must come out unharmed.
    VoiceFixture voice;
    VoiceFixture plotVoice;
    for (int n = 0; n < kWave; ++n) {
        voice.cached[n] = 0.5f * std::sin(6.2831853f * n / kWave);
        plotVoice.cached[n] = std::sin(6.2831853f * n / kWave);
    }
    std::atomic<bool> done{false};
    int changedUpdates = 0;
    std::thread audio([&] {
        std::vector<float> table(kWave + Y3O_WaveGenerator::kTableGuard);
        std::vector<float> first;
        for (int i = 0; i < 400; ++i) {
            Y3O_WaveVoice v = voice.view();
            const Y3O_WaveParameters p = params.view();
            generator.generateWave(table.data(), p, v, 0, 0.001f, 0.0f);
            if (i == 0) first = table;
            if (table != first) ++changedUpdates;
            if (i % 50 == 0) generator.notePreProcess();
        }
        done = true;
    });
    std::vector<float> display(kWave);
    int64_t chunk = 2000;
    while (!done) {
        Y3O_WaveVoice v = plotVoice.view();
        const Y3O_WaveParameters p = params.view();
        generator.renderPlot(p, v, chunk++, 44100.0f, display.data());
        for (float d : display) ASSERT_TRUE(d >= 0.0f && d <= 1.0f);
    }
    audio.join();
    EXPECT_EQ(changedUpdates, 0);
}
