// The event queue and the chunked render inside a real, engaged audio manager.
#include <vector>

#include "tests/VoxarumFrame/AudioMan/AudioManEventsFake.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Parameters/QV_EngineParameterCore.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

namespace AudioManRenderTests {

namespace {

// Stands in for the parameter core and only records: a parameter write becomes one row of four
// floats, so a test can compare a whole call with a single vector.
class RenderCore : public FakeCore {
public:
    using FakeCore::FakeCore;
    void setParam(int32_t id, int32_t flags, float value, float extra) override {
        params.push_back({float(id), float(flags), value, extra});
    }
    void pollWatchedMeters(int32_t samples) override { blockEnds.push_back(samples); }
    void setCpuLoad(float load) override { loads.push_back(load); }
    std::vector<std::vector<float>> params;
    std::vector<int32_t> blockEnds;
    std::vector<float> loads;
};

class RenderAudioMan : public TestAudioMan {
public:
    using TestAudioMan::TestAudioMan;
    QV_ParameterCoreAccess* createParameterCore(int32_t, int32_t, int32_t) override {
        // The same object is kept under two pointers, core for the base class and renderCore with
        // its full type, so that the test can read the recorded lists.
        renderCore = new RenderCore(this);
        core = renderCore;
        return core;
    }
    RenderCore* renderCore = nullptr;
};

class RealCoreAudioMan : public TestAudioMan {
public:
    using TestAudioMan::TestAudioMan;
    QV_ParameterCoreAccess* createParameterCore(int32_t, int32_t, int32_t) override {
        return new QV_EngineParameterCore(*this, 0, 0, 0);
    }
};

using AudioManRender = AudioManFixture;

TEST_F(AudioManRender, QueuedEventsReachTheChainAndTheBlockReachesTheCore) {
    LogCapture log;
    RenderAudioMan man(kTestId);
    man.engage();
    QV_ProcessBlock* pb = man.getProcessBlock();
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->midiChainHead, static_cast<QV_MidiEventChain*>(&man));

    RecordingLink link;
    // The link takes over the old successor before the manager points to it. In the other order
    // the old successor would be lost and the link would follow itself.
    link.nextEventLink = man.nextEventLink;
    man.nextEventLink = &link;
    // The outputs start at a non-zero level, so the silence expected at the end must have been
    // written by the render.
    std::vector<float> left(512, 0.25f), right(512, 0.25f);
    pb->outputs[0] = left.data();
    pb->outputs[1] = right.data();
    pb->outputCount = 2;
    pb->blockLength = 512;
    pb->sampleRate = 48000.0f;

    EXPECT_TRUE(man.queueEvent(QVET_Parameter, 12, 0, 0.75f, 0));
    ASSERT_EQ(man.renderCore->params.size(), 1u);
    // The row is there before handOverEvents runs, so a parameter event does not wait for the
    // render. Its last number is the sample rate set in the block above.
    EXPECT_EQ(man.renderCore->params[0], (std::vector<float>{12, 0, 0.75f, 48000.0f}));
    const uint8_t noteOn[] = {0x90, 60, 100};
    EXPECT_EQ(man.receiveMidiBytes(noteOn, 100), 3);

    man.handOverEvents();
    man.renderChunks(true);
    // Only the note arrives at the link; the parameter event has already gone to the core.
    ASSERT_EQ(link.events.size(), 1u);
    EXPECT_EQ(link.events[0].timestamp, 107 - 64);
    // The core hears of the block end once, with all 512 samples, and not once per chunk.
    EXPECT_EQ(man.renderCore->blockEnds, (std::vector<int32_t>{512}));
    EXPECT_EQ(man.renderCore->loads.size(), 1u);
    // 512 samples are 32 units of sixteen samples.
    EXPECT_EQ(pb->unitCounter, 32);
    EXPECT_EQ(pb->channelPositions, man.getChannelRouting().positions);
    // The test product's main circuit has no output level yet: the ramp goes to silence.
    EXPECT_EQ(left[511], 0.0f);
    // The link is declared after the manager and so is destroyed first; without this line the
    // manager would keep a pointer to a dead object.
    man.nextEventLink = link.nextEventLink;
}

TEST_F(AudioManRender, TheRealParameterCoreTakesParameterEventsAndTheLoad) {
    LogCapture log;
    RealCoreAudioMan man(kTestId);
    man.engage();
    QV_ParameterInfo* alpha = man.findParameter("Alpha", "P1");
    QV_ParameterInfo* cpu = man.findParameter("PCore", "CPU");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(cpu, nullptr);
    EXPECT_TRUE(man.queueEvent(QVET_Parameter, alpha->ParamID, 0, 3.5f, 0));
    EXPECT_EQ(man.getParameterValue(alpha->ParamID, false), 3.5f);

    QV_ProcessBlock* pb = man.getProcessBlock();
    std::vector<float> left(256), right(256);
    pb->outputs[0] = left.data();
    pb->outputs[1] = right.data();
    pb->blockLength = 256;
    man.handOverEvents();
    man.renderChunks(true);
    EXPECT_GT(man.getStopWatch()->getCurrentLoad(), 0.0);
    // The stop watch value is narrowed to float because the parameter holds a float; an exact
    // comparison with the double could fail.
    EXPECT_EQ(man.getParameterValue(cpu->ParamID, false), float(man.getStopWatch()->getCurrentLoad()));
}

}  // namespace

}  // namespace AudioManRenderTests
