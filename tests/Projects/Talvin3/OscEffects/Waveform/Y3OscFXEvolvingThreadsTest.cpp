// The editor's plot runs wave updates beside the voices, at its own update rate, on the effect objects the voices
// use: the shared decay tables must stand that without a data race.
#include <gtest/gtest.h>

#include <thread>

#include "tests/Projects/Talvin3/OscEffects/Waveform/OscWaveEffectsTestSupport.h"

using namespace oscfxtest;

TEST(EvolvingEffectsThreads, PlotAndVoiceShareTheDecayTables) {
    WaveEffects effects;
    Y3_OscFX* shared[] = {&effects.posterize, &effects.twinkles, &effects.decay, &effects.noise, &effects.dissociate};
    const FlatGuides guides(-0.3f, 0.2f, 0.9f);
    const auto run = [&](float updateRate) {
        auto state = freshState();
        state->updateRate = updateRate;
        state->sampleRate = 48000.0f;
        std::vector<float> buffer = sineWave();
        FxSlotParameters p = slot();
        guides.attach(p);
        p.trigger = 1;
        for (int update = 0; update < 300; ++update)
            for (Y3_OscFX* fx : shared) {
                state->triggerPending = update % 7 == 0;
                runUpdate(*fx, buffer, p, *state, 0.5f, 60.0f, update % 50 == 0);
            }
    };
    std::thread plot(run, 2400.0f);
    run(2000.0f);
    plot.join();
    SUCCEED();
}
