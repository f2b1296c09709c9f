#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"

namespace BypassFadeTests {

namespace {

// Writes 1.0 over its channel, so that the mix with the saved input (0.0) shows the fade gain directly.
class ConstantModule : public TestModule {
public:
    using TestModule::TestModule;
    void process(int32_t start, int32_t length, CircuitModule* entry, QV_ProcessBlock* pb) override {
        ++runs;
        float* out = pb->chunkBuffers + entry->outputOffset * QV_ProcessBlock::kChunkSamples;
        for (int32_t k = start * 16; k < (start + length) * 16; ++k) out[k] = 1.0f;
    }
    int32_t getLinkedModules(QV_AudioObject** out, int32_t capacity) override {
        if (!linked) return 0;
        out[0] = linked;
        return 1;
    }
    bool isReadyToRun() override { return ready; }
    void makeReadyToRun() override {
        ++madeReady;
        ready = true;
    }
    void requestReadyToRun() override { ++requested; }
    QV_AudioObject* linked = nullptr;
    bool ready = true;
    int32_t madeReady = 0, requested = 0;
};

class BypassFade : public ::testing::Test {
protected:
    void SetUp() override {
        circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
        delay = new ConstantModule(&engine.audioMan, "Delay: Delay");
        delay->flags |= QV_ModuleFlag::k_hasActiveSwitch;
        circuit->add(delay);
        engine.engage(circuit);
        engine.pb->sampleRate = 1000.0f;  // a full fade takes trunc(1000 * 0.1854) = 185 samples
        record = &circuit->runTable()->records[0];
        setSwitch(1);
    }

    void setSwitch(int32_t on) {
        *static_cast<int32_t*>(circuit->getParameterPointer(0)) = on;
        circuit->parameterChanged(0);
    }

    // One chunk with a silent input; returns the output.
    const float* run() {
        for (int k = 0; k < 64; ++k) engine.channel(0)[k] = 0.0f;
        engine.runChunk();
        return engine.channel(0);
    }

    TestEngine engine;
    QV_CircuitObject* circuit = nullptr;
    ConstantModule* delay = nullptr;
    CircuitModule* record = nullptr;
};

constexpr double kStep = 1.0 / 185;

TEST_F(BypassFade, SwitchingOffFadesTowardsTheSavedInput) {
    setSwitch(0);
    EXPECT_FALSE(record->isSwitchedOn());
    EXPECT_TRUE(record->isFading());
    const float* out = run();
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_NEAR(out[10], 1.0 - 10 * kStep, 1e-6);
    EXPECT_NEAR(out[63], 1.0 - 63 * kStep, 1e-6);
    EXPECT_NEAR(record->fadePosition.load(), 64 * kStep, 1e-6);

    run();
    out = run();  // ends inside this chunk after about 57 fading samples, then the saved input
    EXPECT_NEAR(out[55], 1.0 - 183 * kStep, 1e-5);
    EXPECT_EQ(out[58], 0.0f);
    EXPECT_EQ(out[63], 0.0f);
    EXPECT_FALSE(record->isFading());
    EXPECT_EQ(record->fadePosition.load(), 1.0f);

    int runs = delay->runs;
    out = run();
    EXPECT_EQ(delay->runs, runs);  // switched off and settled: not called
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(BypassFade, SwitchingBackMidFadeReversesFromTheCurrentPosition) {
    setSwitch(0);
    run();
    int rateCalls = delay->sampleRateCalls;
    setSwitch(1);
    EXPECT_EQ(delay->sampleRateCalls, rateCalls);  // the reset waits for the render thread
    EXPECT_TRUE(record->isFading());
    EXPECT_NEAR(record->fadePosition.load(), 64 * kStep, 1e-6);
    const float* out = run();
    EXPECT_EQ(delay->sampleRateCalls, rateCalls + 1);  // back from a fresh state
    EXPECT_NEAR(out[0], 1.0 - 64 * kStep, 1e-6);
    EXPECT_NEAR(out[1], 1.0 - 63 * kStep, 1e-6);
    EXPECT_NEAR(out[63], 1.0 - kStep, 1e-5);
    EXPECT_NEAR(record->fadePosition.load(), 0.0f, 1e-6);
    EXPECT_EQ(run()[0], 1.0f);
    EXPECT_FALSE(record->isFading());
}

TEST_F(BypassFade, SwitchingOnWhileStillAtZeroStopsTheFade) {
    setSwitch(0);
    setSwitch(1);
    EXPECT_FALSE(record->isFading());
    EXPECT_TRUE(record->isSwitchedOn());
    const float* out = run();
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[63], 1.0f);
}

TEST_F(BypassFade, AStaleRequestJumpsToItsTarget) {
    setSwitch(0);
    engine.pb->unitCounter += 4;  // a chunk passed without the record
    const float* out = run();
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[63], 0.0f);
    EXPECT_FALSE(record->isFading());
    EXPECT_EQ(record->fadePosition.load(), 1.0f);

    setSwitch(1);  // from fully bypassed: position 1, towards active
    engine.pb->unitCounter += 4;
    out = run();
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_FALSE(record->isFading());
    EXPECT_EQ(record->fadePosition.load(), 0.0f);
}

TEST_F(BypassFade, WithoutSampleRateTheSwitchActsAtOnce) {
    engine.pb->sampleRate = 0.0f;
    setSwitch(0);
    const float* out = run();
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[63], 0.0f);
    EXPECT_FALSE(record->isFading());
    EXPECT_EQ(record->fadePosition.load(), 1.0f);
}

// A module whose memory is not resident yet: switched on where no audio runs, it is made ready first; switched on
// on the running audio thread, the thread only asks for it and the module neither runs nor waits, and once it is
// ready the switch goes on, faded in from the saved input.
TEST_F(BypassFade, AModuleIsReadyToRunBeforeItIsSwitchedOn) {
    const auto settleOff = [&] {
        setSwitch(0);
        for (int i = 0; i < 4; ++i) run();
        ASSERT_FALSE(record->isFading());
        delay->ready = false;
    };
    settleOff();
    setSwitch(1);
    EXPECT_EQ(1, delay->madeReady);
    EXPECT_TRUE(record->isSwitchedOn());

    settleOff();
    engine.audioMan.audioRunsOnThisThread = true;
    setSwitch(1);
    EXPECT_EQ(1, delay->madeReady);
    EXPECT_EQ(1, delay->requested);
    EXPECT_FALSE(record->isSwitchedOn());
    const int32_t runs = delay->runs;
    const float* out = run();
    EXPECT_EQ(runs, delay->runs);
    EXPECT_EQ(0.0f, out[63]);
    EXPECT_EQ(2, delay->requested);  // asked again while it waits

    delay->ready = true;
    out = run();
    EXPECT_TRUE(record->isSwitchedOn());
    EXPECT_EQ(runs + 1, delay->runs);
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_NEAR(out[63], 63 * kStep, 1e-6);

    // Switched off again before it was ready, it stays off.
    settleOff();
    setSwitch(1);
    setSwitch(0);
    delay->ready = true;
    run();
    EXPECT_FALSE(record->isSwitchedOn());
    EXPECT_FALSE(record->isFading());
}

// A module switched off before it was ever ready (a new instance's switches are on until its patch sets them) is
// not run while its fade passes: it gives its input, and its memory stays untaken.
TEST_F(BypassFade, AModuleNeverReadyIsNotRunToFadeOut) {
    delay->ready = false;
    const int32_t runs = delay->runs;
    setSwitch(0);
    EXPECT_TRUE(record->isFading());
    for (int i = 0; i < 4; ++i) {
        const float* out = run();
        EXPECT_EQ(0.0f, out[0]);
        EXPECT_EQ(0.0f, out[63]);
    }
    EXPECT_EQ(runs, delay->runs);
    EXPECT_FALSE(record->isFading());
    EXPECT_EQ(0, delay->madeReady);
    EXPECT_EQ(0, delay->requested);
}

TEST(BypassFadeLinks, LinkedModulesSwitchTogether) {
    TestEngine engine;
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* first = new ConstantModule(&engine.audioMan, "Delay: Delay");
    auto* follower = new ConstantModule(&engine.audioMan, "Echo: Echo");
    first->flags |= QV_ModuleFlag::k_hasActiveSwitch;
    first->linked = follower;
    circuit->add(first);
    circuit->add(follower);
    engine.engage(circuit);
    *static_cast<int32_t*>(circuit->getParameterPointer(0)) = 1;
    circuit->parameterChanged(0);
    *static_cast<int32_t*>(circuit->getParameterPointer(0)) = 0;
    circuit->parameterChanged(0);
    CircuitModule& followerRecord = circuit->runTable()->records[1];
    EXPECT_FALSE(followerRecord.isSwitchedOn());
    EXPECT_TRUE(followerRecord.isFading());
    EXPECT_EQ(followerRecord.fadeDirection.load(), 1);
}

}  // namespace

}  // namespace BypassFadeTests
