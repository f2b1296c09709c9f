// Parameter changes from a thread other than the audio thread while the product renders. While audio runs, the
// modules' side of such a change (their fields, notifications, broadcasts) waits for the start of the next block
// on the audio thread, and the core answers the new value at once. Under ThreadSanitizer the threaded cases also
// check that nothing the render reads changes under it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "tests/Projects/Talvin3/Product/LockedLogCapture.h"
#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterBlock.h"

namespace {

class ParameterThreads : public ProductFixture {
protected:
    Pindra3_AudioMan& engine() { return host->engine(); }
    QV_ParaMan& core() { return *dynamic_cast<QV_ParaMan*>(engine().getParameterCore()); }
    int32_t idOf(const char* module, const char* name) {
        const int32_t id = engine().getParameterId(module, name);
        EXPECT_GE(id, 0) << module << " " << name;
        return id;
    }
    // The module's own field of an integer parameter, as its render reads it.
    int32_t field(int32_t id) { return QV_loadShared(*static_cast<int32_t*>(core().getValuePointer(id))); }
    // One block on a thread of its own, which thereby is the audio thread.
    void renderOnAudioThread() {
        std::thread([this] {
            float l[kBlock], r[kBlock];
            host->render(l, r);
        }).join();
    }
};

TEST_F(ParameterThreads, ChangesFromAnotherThreadReachTheModulesAtTheNextBlockWhileAudioRuns) {
    host->loadDefaultPatch();
    const int32_t voices = idOf("VCC", "Voices");
    const int32_t before = field(voices);
    const float changed = before == 2 ? 3.0f : 2.0f;

    engine().setAudioRunning(true);
    renderOnAudioThread();
    engine().setParameterValue(voices, false, changed);
    EXPECT_EQ(engine().getParameterValue(voices, false), changed);
    EXPECT_EQ(field(voices), before);
    renderOnAudioThread();
    EXPECT_EQ(field(voices), int32_t(changed));

    // Suspending applies what still waits, and afterwards every thread changes the modules at once.
    engine().setParameterValue(voices, false, float(before));
    EXPECT_EQ(field(voices), int32_t(changed));
    engine().setAudioRunning(false);
    EXPECT_EQ(field(voices), before);
    engine().setParameterValue(voices, false, changed);
    EXPECT_EQ(field(voices), int32_t(changed));
}

// What the host's automation does from its own thread: every kind of module reaction (voice configuration,
// matrix links, broadcasts of a new processing function, plain fields of the render).
TEST_F(ParameterThreads, AutomationFromAnotherThreadWhileBlocksRender) {
    LockedLogCapture log;  // both threads log
    host->loadDefaultPatch();
    const std::vector<int32_t> automated = {
        idOf("VCC", "Voices"), idOf("VCC", "Mode"),   idOf("VCC", "Voicing"), idOf("VCC", "PortaM"),
        idOf("MM1", "Source"), idOf("Env1", "Attack"), idOf("OSC1", "Render"), idOf("LFO1", "Wave")};
    engine().setAudioRunning(true);
    std::atomic<bool> rendering{true};
    bool finite = true;
    std::thread audio([&] {
        float l[kBlock], r[kBlock];
        for (int block = 0; block < 200; ++block) {
            if (block % 20 == 0) host->noteOn(48 + block / 20, 100);
            host->render(l, r);
            for (int i = 0; i < kBlock; ++i) finite = finite && std::isfinite(l[i]) && std::isfinite(r[i]);
        }
        rendering.store(false, std::memory_order_release);
    });
    std::mt19937 random(5);
    std::vector<float> last(automated.size());
    // Every parameter is set at least once, even when a loaded machine lets the audio thread finish first.
    for (size_t n = 0; rendering.load(std::memory_order_acquire) || n < automated.size(); ++n) {
        const size_t which = n % automated.size();
        const QV_ParameterInfo* record = engine().getParameterInfo(automated[which], false);
        engine().setParameterValue(automated[which], false,
                                   std::floor(record->minValue + float(random() % 1000) / 999.0f *
                                                                     (record->maxValue - record->minValue) + 0.5f));
        // A source selector snaps to its nearest allowed source, and which sources are allowed follows the voice
        // configuration the audio thread has applied so far: the value to keep is the one the engine took.
        last[which] = engine().getParameterValue(automated[which], false);
        if (n % 8 == 0) std::this_thread::yield();
    }
    audio.join();
    EXPECT_TRUE(finite);
    renderOnAudioThread();
    for (size_t k = 0; k < automated.size(); ++k)
        EXPECT_EQ(engine().getParameterValue(automated[k], false), last[k]) << engine().getParameterInfo(automated[k], false)->longName;
    EXPECT_EQ(field(automated[0]), int32_t(last[0]));
    engine().setAudioRunning(false);
}

// The core rewrites the source-usage words (which modules of the voice render) from whichever thread changes an
// assignment or loads a state; the render reads them as shared cells.
TEST_F(ParameterThreads, SourceUsageRewrittenWhileBlocksRender) {
    host->loadDefaultPatch();
    host->noteOn(60, 100);
    std::atomic<bool> rendering{true};
    std::thread audio([&] {
        float l[kBlock], r[kBlock];
        for (int block = 0; block < 100; ++block) host->render(l, r);
        rendering.store(false, std::memory_order_release);
    });
    int rewrites = 0;
    while (rendering.load(std::memory_order_acquire) || rewrites == 0) {
        core().updateSourceUsage(false);
        ++rewrites;
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_GT(rewrites, 0);
}

}  // namespace
