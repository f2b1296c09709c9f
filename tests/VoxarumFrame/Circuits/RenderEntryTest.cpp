// The render entry of an engaged audio manager: the switch to the base-latency buffer, the stereo render's
// chunks and holds, the preset fade, host bypass and reset requests.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Circuits/RenderEntrySupport.h"

namespace RenderEntryTests {

namespace {

// Starts at 1 so that the first input sample differs from silence, and the channels lie 1000 apart
// so that a swap shows: sample 0 is 1 on the left and 1001 on the right.
float renderRamp(int64_t k, int c) { return float(1 + k + 1000 * c); }

using RenderEntry = AudioManFixture;

TEST_F(RenderEntry, AlignedBlocksRenderWithoutAddedLatency) {
    LogCapture log;
    RenderProduct man;
    man.start();
    HostStream host(man, HostStream::kSeparate, renderRamp);
    for (int32_t n : {512, 64, 16}) host.block(n);
    EXPECT_EQ(man.getPreferenceFlag(QV_AudioMan::kOptionBaseLatencyBuffer), 0);
    EXPECT_TRUE(man.messages.empty());
    // 512 samples give eight runs of 4 units, 64 give one run of 4, and 16 give one run of a
    // single unit.
    EXPECT_EQ(man.probe->units, (std::vector<int32_t>{4, 4, 4, 4, 4, 4, 4, 4, 4, 1}));
    for (size_t k = 0; k < host.collected[1].size(); ++k) ASSERT_EQ(host.collected[1][k], renderRamp(int64_t(k), 1)) << k;
}

TEST_F(RenderEntry, AnUnalignedBlockSwitchesTheBaseLatencyBufferOnOnce) {
    // The second store lacks the value: the switch must not fail silently and ask again every block.
    for (bool storeKnowsYes : {true, false}) {
        LogCapture log;
        QV_InstanceRecs::releaseAll();
        RenderProduct man;
        man.start();
        // With "NO" as its only value the store cannot take the switch. The manager's own flag
        // must still go to 1 while the store's current entry stays at 0.
        if (!storeKnowsYes) man.store()->entries[0].values = {"NO"};
        HostCalls calls;
        man.setHostCallback(HostCalls::record, &calls);
        // Lets notices left over from the start go out first, so that the calls counted below come
        // from the switch alone.
        man.idle();
        const int32_t before = man.info.reportedLatency;
        calls.calls.clear();

        HostStream host(man, HostStream::kSeparate, renderRamp);
        for (int i = 0; i < 3; ++i) host.block(100);
        EXPECT_EQ(man.getPreferenceFlag(QV_AudioMan::kOptionBaseLatencyBuffer), 1) << storeKnowsYes;
        EXPECT_EQ(man.store()->entries[0].current, storeKnowsYes ? 1 : 0);
        EXPECT_EQ(log.contains("ALERT! could not set BaseLatencyBuffer16"), !storeKnowsYes);
        // Three unaligned blocks are rendered, but only the first finds the buffer off, so there
        // is one log line and one message.
        EXPECT_EQ(log.count("resetting base latency pref because num samples = 100"), 1u);
        EXPECT_EQ(man.messages, (std::vector<std::string>{"ViewMan|COM_LATENCY_EMERGENCY|reset"}));
        // The render itself does not call the host about the latency; the notice waits for the
        // next idle call. A change here would move that host call into the rendering path.
        EXPECT_EQ(calls.count(QV_HostCode::k_latencyChanged), 0);
        man.idle();
        ASSERT_EQ(calls.count(QV_HostCode::k_latencyChanged), 1);
        for (const HostCall& call : calls.calls)
            if (call.code == QV_HostCode::k_latencyChanged) {
                EXPECT_EQ(call.value, uint32_t(before + 16));
            }
        // The same block was already rendered buffered.
        EXPECT_EQ(host.collected[0][16], renderRamp(0, 0));
    }
}

// A block needs its length minus the output already held, rounded up to whole units. For 33
// samples with nothing held that is 48, three units, and 48 - 33 = 15 stay behind. For 64 samples
// with 4 held it is 60, rounded up to 64, and 4 stay behind again.
TEST_F(RenderEntry, StereoChunksAreWholeUnitsAndTheRestIsHeld) {
    struct Step {
        int32_t n;
        std::vector<int32_t> units;
        int32_t heldOutput;
    };
    const Step steps[] = {
        {100, {4, 3}, 12},  // 64 + 48 samples, 12 of them held over
        {8, {}, 4},         // the held output covers the whole block: nothing rendered
        {64, {4}, 4},
        {4, {}, 0},
        {16, {1}, 0},
        {33, {3}, 15},
    };
    RenderProduct man;
    man.start();
    HostStream host(man, HostStream::kSeparate, renderRamp);
    int32_t heldBefore = 0;
    for (const Step& step : steps) {
        man.probe->units.clear();
        host.block(step.n);
        EXPECT_EQ(man.probe->units, step.units) << step.n;
        EXPECT_EQ(man.getOutputPending(), step.heldOutput) << step.n;
        // The two holds share the 16 samples of latency: what is not waiting as output is waiting
        // as input.
        EXPECT_EQ(man.getInputPending(), 16 - step.heldOutput) << step.n;
        // The offset is the amount held when the block began, not what it leaves behind: 12 for
        // the block of 8, which itself leaves 4.
        EXPECT_EQ(man.getBaseLatencyOffset(), heldBefore) << step.n;
        heldBefore = step.heldOutput;
    }
}

TEST_F(RenderEntry, BufferedInputComesOutExactlySixteenSamplesLateAlsoInPlace) {
    for (HostStream::Buffers buffers : {HostStream::kSeparate, HostStream::kInPlace}) {
        RenderProduct man;
        man.start();
        HostStream host(man, buffers, renderRamp);
        // The mix makes the held amount change from block to block: 12, 4, 15, 15, 2, 14, 11, 11
        // and 1. The blocks of 8, 13 and 3 are filled from the hold without a render. In place,
        // input has to be saved before output is written over it.
        for (int32_t n : {100, 8, 37, 64, 13, 100, 3, 64, 250})
            host.block(n);
        for (int c = 0; c < 2; ++c) {
            const std::vector<float>& out = host.collected[c];
            for (size_t k = 0; k < 16; ++k) ASSERT_EQ(out[k], 0.0f) << buffers << " " << k;
            for (size_t k = 16; k < out.size(); ++k) ASSERT_EQ(out[k], renderRamp(int64_t(k) - 16, c)) << buffers << " " << k;
        }
    }
}

TEST_F(RenderEntry, OneBufferForBothOutputsGetsLeftPlusRightAtHalfVolume) {
    // A stereo plug-in in a mono host, and a plug-in with one output (whose holds share one region).
    for (int32_t outputs : {2, 1}) {
        RenderProduct man;
        // Set before start(), which engages the manager with this output count.
        man.info.mainOutputChannels = outputs;
        man.start();
        HostStream host(man, HostStream::kMonoOutput, renderRamp);
        // The first block moves the gain from full to half; then it stays.
        for (int32_t n : {100, 64, 64, 64}) host.block(n);
        const std::vector<float>& out = host.collected[0];
        // 228 is 100 + 64 + 64, so only the last block is compared, long after the gain has
        // settled. Its first sample comes from input 212: half of 213 + 1213 is 713.
        for (size_t k = 228; k < out.size(); ++k) {
            const float expected = 0.5f * (renderRamp(int64_t(k) - 16, 0) + renderRamp(int64_t(k) - 16, 1));
            ASSERT_NEAR(out[k], expected, expected * 1e-5f) << outputs << " " << k;
        }
    }
}

TEST_F(RenderEntry, AfterAStateLoadThreeBlocksCarryOnlyTheTailThenTheOutputFadesIn) {
    RenderProduct man;
    man.start();
    AcceptingInterface state;
    man.setParameterInterface(&state);
    // With a constant input, any change in the output comes from the fade or its tail and not from
    // the signal.
    HostStream host(man, HostStream::kSeparate, [](int64_t, int) { return 0.5f; });

    host.block(64);
    EXPECT_EQ(man.getPresetFadeGain(), 1.0f);
    EXPECT_EQ(man.getPresetFadeStageValue(), QV_AudioMan::presetFade_FadeIn);
    for (float x : host.collected[0]) ASSERT_EQ(x, 0.5f);  // the first block is not faded

    ASSERT_TRUE(man.setStateInfo("x", 1, 0));
    EXPECT_EQ(man.getPresetFadeStageValue(), 1);
    const int resetsBefore = man.getEngineResetCount();
    for (int block = 0; block < 3; ++block) {
        host.block(64);
        // The load sets stage 1 and each block moves it on by one, so the three blocks end at
        // stages 2, 3 and 4.
        EXPECT_EQ(man.getPresetFadeStageValue(), 2 + block);
    }
    for (int c = 0; c < 2; ++c)
        for (size_t k = 0; k < 192; ++k)
            ASSERT_NEAR(host.collected[c][64 + k], 0.5 * std::pow(0.99, double(k + 1)), 1e-5) << k;
    // The three silent blocks contain exactly one controller reset, made while the fade flag is
    // set, and one engine reset. The flag must be down again afterwards.
    EXPECT_EQ(man.resetsForFade, std::vector<bool>{true});
    EXPECT_EQ(man.getEngineResetCount(), resetsBefore + 1);
    EXPECT_FALSE(man.isResettingForFade());

    int blocks = 0;
    // The limit of 100 blocks keeps a fade that never completes from hanging the test.
    while (man.getPresetFadeGain() < 1.0f && blocks < 100) {
        host.block(64);
        ++blocks;
    }
    // At 0.0005 per sample the gain needs 2000 samples. Whole blocks of 64 make that 32 blocks,
    // 2048 samples, and the upper bound leaves room for one more.
    EXPECT_GE(blocks * 64, 2000);
    EXPECT_LE(blocks * 64, 2112);
    // A linear rise of 0.0005 per sample under the tail that keeps decaying.
    for (size_t k = 0; k < 1900; ++k) {
        // Index 256 is the first sample after the 64 before the load and the 192 of tail, so the
        // tail's exponent runs on from 192. The loop ends at 1900, before the gain reaches its
        // limit.
        const double expected = 0.5 * 0.0005 * double(k + 1) + 0.5 * std::pow(0.99, double(192 + k + 1));
        ASSERT_NEAR(host.collected[0][256 + k], expected, 1e-4) << k;
    }
    host.block(64);
    EXPECT_FLOAT_EQ(host.collected[1].back(), 0.5f);
}

TEST_F(RenderEntry, AStrayFadeStageIsRepairedAndAnEmptyBlockChangesNothing) {
    LogCapture log;
    RenderProduct man;
    man.start();
    AcceptingInterface state;
    man.setParameterInterface(&state);
    HostStream host(man, HostStream::kSeparate, renderRamp);
    host.block(64);
    // Sets a stage in the middle of the fade with no load behind it; the next block must log it
    // and go back to the normal stage.
    man.setPresetFadeStage(2);
    host.block(64);
    EXPECT_TRUE(log.contains("PresetFadeStage != presetFade_FadeIn: 2"));
    EXPECT_EQ(man.getPresetFadeStageValue(), QV_AudioMan::presetFade_FadeIn);

    ASSERT_TRUE(man.setStateInfo("x", 1, 0));
    host.block(0);
    // An empty block does not count as one of the three tail blocks, so the stage stays where the
    // load put it and the gain stays at 0.
    EXPECT_EQ(man.getPresetFadeStageValue(), 1);
    EXPECT_EQ(man.getPresetFadeGain(), 0.0f);
}

TEST_F(RenderEntry, HostBypassLeavesTheOutputsAloneButTakesTheEvents) {
    RenderProduct man;
    man.start();
    man.setBypass(true);
    const uint8_t noteOn[] = {0x90, 60, 100};
    man.receiveMidiBytes(noteOn, 0);
    ASSERT_EQ(man.getEventPools().pendingCount(), 1u);
    HostStream host(man, HostStream::kSeparate, renderRamp);
    host.block(100);
    // Events are taken even though nothing is rendered; otherwise they would pile up during a
    // bypass and sound all at once when it ends.
    EXPECT_EQ(man.getEventPools().pendingCount(), 0u);
    for (int c = 0; c < 2; ++c)
        for (float x : host.collected[c]) ASSERT_EQ(x, -9.0f);
    EXPECT_TRUE(man.probe->units.empty());
    EXPECT_TRUE(man.messages.empty());  // not even the latency switch ran
}

TEST_F(RenderEntry, AResetRequestIsBroadcastOnceByTheNextBlock) {
    RenderProduct man;
    man.start();
    HostStream host(man, HostStream::kSeparate, renderRamp);
    man.requestReset();
    // The request is only noted; modules hear of it inside the next render. The second block below
    // shows that the note is cleared after one broadcast.
    EXPECT_EQ(man.probe->resets, 0);
    host.block(64);
    host.block(64);
    EXPECT_EQ(man.probe->resets, 1);
}

// Four direct modulations over the fake core's parameters: 0 "Vol" (float, of "Alpha"), 1 "Mode" (integer),
// 2 "Cut" (float of a module the product lacks).
class DirectModulationProduct : public QV_AudioMan {
public:
    DirectModulationProduct() : QV_AudioMan(nullptr, 2, 4) {
        std::strncpy(info.sub, "TestSynth", sizeof info.sub - 1);
        selectPluginDefinition(kTestId);
    }
    void createModules() override { addModule(new TestModule(this, "Alpha: Alpha", 2, 1)); }
    QV_ParameterCoreAccess* createParameterCore(int32_t, int32_t, int32_t) override {
        core = new FakeCore(this);
        return core;
    }
    QV_IAudioPreferenceStore* obtainPreferenceStore(bool* created) override {
        *created = true;
        return new FakeStore();
    }
    FakeCore* core = nullptr;
};

TEST_F(RenderEntry, ARequestedUpdateGroupsTheDirectModulationsBeforeTheBlock) {
    LogCapture log;
    DirectModulationProduct man;
    man.engage();
    QV_ProcessBlock* pb = man.getProcessBlock();
    ASSERT_EQ(pb->directModulationCount, 4);
    ASSERT_GE(pb->circuitCount, 1);
    // One target for each case: a continuous parameter of a present module, an integer one, one
    // whose module is absent, and no target.
    const int32_t targets[] = {0, 1, 2, -1};
    for (int i = 0; i < 4; ++i) pb->directModulations[i].target = targets[i];
    std::vector<float> out[2] = {std::vector<float>(64), std::vector<float>(64)};
    pb->outputs[0] = out[0].data();
    pb->outputs[1] = out[1].data();
    pb->blockLength = 64;
    man.render();
    // Setting targets alone changes nothing: the lists are built only after an update has been
    // requested.
    EXPECT_EQ(pb->applyCounts[0], 0);  // nobody asked yet

    man.requestProcessBlockUpdate();
    man.render();
    // Only the continuous parameter of a module inside a circuit group takes part.
    ASSERT_EQ(pb->applyCounts[0], 1);
    EXPECT_EQ(pb->applyLists[0], 0);
    ASSERT_EQ(pb->restoreCounts[0], 1);
    EXPECT_EQ(pb->restoreLists[0], 0);
    const QV_DirectModulation& applied = pb->directModulations[0];
    // The modulation points straight at the value inside the core, so that address has to stay
    // valid for as long as the lists are in use.
    EXPECT_EQ(applied.targetValue, man.core->getValueAddress(0));
    EXPECT_EQ(applied.maximum, 1.0f);
    EXPECT_FLOAT_EQ(applied.scale, 0.01f);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(pb->directModulations[i].targetValue, nullptr) << i;
    // The output vectors are destroyed before the manager, which was declared first, so its
    // process block must not keep pointers into them.
    pb->outputs[0] = pb->outputs[1] = nullptr;
}

TEST_F(RenderEntry, AnOfflineRenderTicksOnceBeforeItsFirstBlock) {
    RenderProduct man;
    man.start();
    man.setRenderMode(1);
    // Drops the ticks recorded so far, so that the two blocks below account for the single one
    // expected.
    man.ticks.clear();
    HostStream host(man, HostStream::kSeparate, renderRamp);
    host.block(64);
    host.block(64);
    EXPECT_EQ(man.ticks.size(), 1u);
}

}  // namespace

}  // namespace RenderEntryTests
