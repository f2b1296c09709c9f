// Steady rendering through the delay and the reverb must not touch the heap or the log.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Projects/Talvin3/Crelk_Delay.h"
#include "Projects/Talvin3/Crelk_Reverb.h"
#include "Projects/Talvin3/EffectModuleSupport.h"
#include "support/LogCapture.h"

namespace {
// Counting happens only while this is set, which leaves out the allocations of the test framework
// and of the setup.
std::atomic<bool> armed{false};
std::atomic<int> allocations{0};
}  // namespace

// Replaces the global operator new for the whole program. malloc may return null for a size of 0,
// so at least one byte is requested.
void* operator new(std::size_t size) {
    if (armed.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

template <typename Module>
void renderWithChangingParameters(const char* name, int32_t changingIndex, float low, float high) {
    LogCapture log;
    TestEngine engine;
    auto* module = new Module(&engine.audioMan, name);
    engine.engage(module);
    storeDefaults(module);
    engine.pb->tempo = 120.0;
    module->setSampleRate(engine.pb);

    // Armed only after the module is built and has its sample rate, since allocating is allowed
    // until then.
    armed = true;
    for (int block = 0; block < 200; ++block) {
        // Even blocks get the high value and odd blocks the low one, so the code that reacts to a
        // changed parameter runs in each block.
        storeFloat(module, changingIndex, block % 2 ? low : high);
        for (int i = 0; i < 64; ++i) engine.channel(0)[i] = engine.channel(1)[i] = (block * 64 + i) % 100 * 0.01f;
        engine.runChunk(0, 4);
        engine.runChunk(1, 2);  // part of a chunk, as after an event
    }
    // Disarmed before the checks, because building their messages may allocate.
    armed = false;
    EXPECT_EQ(0, allocations.load()) << name;
    EXPECT_EQ("", log.text()) << name;
}

TEST(EffectRenderAllocation, DelayRendersWithoutAllocatingOrLogging) {
    renderWithChangingParameters<Crelk_Delay>("Delay: Delay", Crelk_DelayDSP::k_timeScale, 50.0f, 150.0f);
}

TEST(EffectRenderAllocation, ReverbRendersWithoutAllocatingOrLogging) {
    renderWithChangingParameters<Crelk_Reverb>("Reverb: Reverb", Crelk_ReverbDSP::k_tone, -100.0f, 100.0f);
}

}  // namespace
