// A steady wave update, with effects in both slots and the plot fed, must not touch the heap.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "tests/Projects/Talvin3/Oscillator/WaveHostFake.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Filter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Formant.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Sparse.h"
#include "support/HeapCounter.h"
#include "support/LogCapture.h"

using namespace oscfxtest;

// Calls generateWave repeatedly with rotating effects, sources and flags, and compares the heap
// counter before and after. A first batch of updates absorbs one-time work; the second, counted
// batch must allocate nothing. The host, guides, voice and parameters live outside the update
// lambda, so each update only rewrites existing storage and takes fresh views of it.
TEST(WaveGeneratorAllocation, SteadyUpdatesAllocateNothing) {
    LogCapture log;
    WaveHostFake host;
    Y3O_WaveGenerator generator(host);
    Y3_OscFX_Filter filter;
    Y3_OscFX_GuideFilter curveFilter;
    Y3_OscFX_Sparse sparse;
    Y3_OscFX_Formant formant;
    // The index is the fx number that the slots select below.
    host.effects[1] = &filter;
    host.effects[3] = &curveFilter;
    host.effects[4] = &sparse;
    host.effects[6] = &formant;
    host.curve = curvetest::curve({{0.0f, 0.2f}, {0.4f, 0.9f}, {1.0f, 0.1f}});
    FlatGuides guides(0.1f, 0.5f, -0.3f);
    VoiceFixture voice;
    ParametersFixture params;
    params.values.plotSource = Y3O_WaveGenerator::Slot2Guide;
    std::vector<float> table(kWave + Y3O_WaveGenerator::kTableGuard);

    auto updates = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // The slots cycle through three pairs: 1 then 3, 4 then 3, and 4 then 6.
            const int chain = i % 3;
            params.slots[0] = slot(chain == 0 ? 1 : 4);
            params.slots[1] = slot(chain == 2 ? 6 : 3);
            for (FxSlotParameters& s : params.slots) {
                s.value = 40.0f;
                s.filter = i % 3;
                guides.attach(s);
            }
            params.values.source = i % 2;
            Y3O_WaveVoice v = voice.view();
            const Y3O_WaveParameters p = params.view();
            const int flags = (i % 7 == 0 ? Y3O_WaveGenerator::Trigger : 0) | Y3O_WaveGenerator::Plot |
                              (i % 5 == 0 ? Y3O_WaveGenerator::SpectrumOnly : 0);
            generator.generateWave(table.data(), p, v, flags, 0.002f + 0.001f * float(i % 4), float(i % 50));
        }
    };
    // The remainders by 3, 2 and 5 repeat after 30 updates, so every mix of effect pair, source
    // and SpectrumOnly has run once before counting, and every pair has also met a Trigger.
    updates(30);  // first-use log lines (render method) happen here
    const long before = gHeapAllocations.load();
    updates(300);
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}
