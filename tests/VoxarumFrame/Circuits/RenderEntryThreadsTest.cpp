// State loads on another thread while the audio thread renders: no data race on the fade, and once the loads
// stop the output always fades back to full gain.
#include <atomic>
#include <thread>

#include "tests/Projects/Talvin3/Product/LockedLogCapture.h"
#include "tests/VoxarumFrame/Circuits/RenderEntrySupport.h"

namespace {

using RenderEntryThreads = AudioManFixture;

TEST_F(RenderEntryThreads, LoadsDuringRenderingEndInACompleteFade) {
    LockedLogCapture log;
    RenderProduct man(false);
    man.start();
    AcceptingInterface state;
    man.setParameterInterface(&state);
    HostStream host(man, HostStream::kSeparate, [](int64_t, int) { return 0.5f; });
    host.block(64);

    std::atomic<bool> loading{true};
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) man.setStateInfo("x", 1, 0);
        loading.store(false);
    });
    while (loading.load()) host.block(64);
    loader.join();

    for (int i = 0; i < 40 && man.getPresetFadeGain() < 1.0f; ++i) host.block(64);
    EXPECT_EQ(man.getPresetFadeGain(), 1.0f);
    EXPECT_EQ(man.getPresetFadeStageValue(), QV_AudioMan::presetFade_FadeIn);
    host.block(64);
    EXPECT_EQ(host.collected[0].back(), 0.5f);
}

}  // namespace
