/*
 * Tests how the main circuit turns controller events into modulation signals, and how it handles
 * its switches, messages and randomizing. The fixture engages a main circuit with two switchable
 * modules. `send` sets a controller's target, and `runChunk` moves the signal towards it in the
 * way the smoothing mode demands. The tests then read the section floats and the current value,
 * which live in different arrays with different first indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "tests/VoxarumFrame/Circuits/ObjectTestSupport.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"

namespace MainLoopCircuitTests {

namespace {

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        main = new QV_MainLoopCircuit(&engine.audioMan, 2, 0);
        delay = new TestModule(&engine.audioMan, "Delay: Delay", 1);
        reverb = new TestModule(&engine.audioMan, "Reverb: Reverb", 1);
        // Both modules carry the switch flag before they are added; the circuit then has five
        // parameters, with the Reverb switch at index 4.
        delay->flags |= QV_ModuleFlag::k_hasActiveSwitch;
        reverb->flags |= QV_ModuleFlag::k_hasActiveSwitch;
        main->add(delay);
        main->add(reverb);
        // The engine owns the tree from here and deletes it. The run list is built afterwards,
        // since its root record needs the assigned memory.
        engine.engage(main);
        main->buildRunList(&engine.rootRecord(), engine.pb);
    }

    float* section(int controller) {
        return engine.pb->modulationBuffer + (main->firstBufferSection + controller) * QV_ProcessBlock::kSectionFloats;
    }
    // Current values are indexed by modulation source, unlike `section`, which counts from the
    // first buffer section.
    float current(int controller) { return engine.pb->currentValues[main->firstModSource + controller]; }
    void send(int32_t type, float value, int32_t id = 0) { main->receiveEventValues(type, id, 0, 0.0f, value); }

    TestEngine engine;
    QV_MainLoopCircuit* main = nullptr;
    TestModule* delay = nullptr;
    TestModule* reverb = nullptr;
};

TEST_F(MainLoop, ListsOutputLevelAndSources) {
    EXPECT_STREQ(main->getName(), "main: Main Output");
    EXPECT_EQ(main->flags & 0x20004u, 0x20004u);
    ASSERT_EQ(main->numParameters, 5);
    const QV_ValueName* list = nullptr;
    EXPECT_EQ(main->getValueStringList(2, &list), 0);
    EXPECT_EQ(main->getValueStringList(3, &list), 2);

    *static_cast<float*>(main->getParameterPointer(0)) = 50.0f;
    EXPECT_EQ(main->getOutputLevel(), 50.0f);
    main->setOutputLevelOverride(true);
    // The override reports 100 whatever the parameter holds, here 50.
    EXPECT_EQ(main->getOutputLevel(), 100.0f);

    const struct {
        const char* name;
        uint32_t code;
    } sources[] = {{"ModWhl", 0x60002}, {"PitchW", 0x50003}, {"CtrlA", 0x7000a},
                   {"CtrlB", 0x7000a},  {"CtrlC", 0x7000a},  {"CtrlD", 0x7000a}};
    QV_ModSourceName slot;
    for (int i = 0; i < 6; ++i) {
        main->getModSourceName(i, &slot);
        EXPECT_STREQ(slot.name, sources[i].name);
        EXPECT_EQ(slot.code, sources[i].code);
    }
    EXPECT_EQ(main->firstModSource, 1);
    EXPECT_EQ(main->extraArea()->firstSection, main->firstBufferSection);
}

TEST_F(MainLoop, AnyOtherModeReachesTheTargetAtTheEndOfTheNextChunk) {
    engine.pb->smoothingMode = 3;
    send(QVET_ModWheel, 1.0f);
    engine.runChunk();
    // A full chunk has 16 section floats, so a rise from 0 to 1 moves by 1/16 per float and lands
    // on the last one.
    EXPECT_EQ(section(QV_MainLoopCircuit::kModWheel)[0], 1.0f / 16);
    EXPECT_EQ(section(QV_MainLoopCircuit::kModWheel)[15], 1.0f);
    EXPECT_EQ(current(QV_MainLoopCircuit::kModWheel), 1.0f);

    send(QVET_PitchWheel, -1.0f);
    send(QVET_CtrlC, 0.5f);
    // Two steps are only 8 floats, so the ramp is steeper and ends at index 7; index 8 must stay
    // untouched.
    engine.runChunk(0, 2);
    EXPECT_EQ(section(QV_MainLoopCircuit::kPitchWheel)[7], -1.0f);
    EXPECT_EQ(section(QV_MainLoopCircuit::kPitchWheel)[8], 0.0f);  // beyond the chunk
    EXPECT_EQ(current(QV_MainLoopCircuit::kControlC), 0.5f);
}

TEST_F(MainLoop, ModeOneClosesThirtyPercentPerChunkAndSnaps) {
    engine.pb->smoothingMode = 1;
    send(QVET_CtrlA, 1.0f);
    double expected = 0.0;
    for (int chunk = 0; chunk < 40; ++chunk) {
        engine.runChunk();
        // The distance shrinks to 0.7 of itself per chunk: 0.3, 0.51, 0.657 and so on. It falls
        // below the snap threshold in the 28th chunk, so 40 chunks leave room to check that the
        // value then stays exactly at 1.
        expected += 0.3 * (1.0 - expected);
        if (std::fabs(1.0 - expected) < 6.1038882e-05) expected = 1.0;
        EXPECT_NEAR(current(QV_MainLoopCircuit::kControlA), expected, 1e-5) << chunk;
    }
    EXPECT_EQ(current(QV_MainLoopCircuit::kControlA), 1.0f);
    EXPECT_EQ(section(QV_MainLoopCircuit::kControlA)[15], 1.0f);
}

// A step of 0.01 covers less than a tenth of its way in one chunk, while a step of 1 fills the
// whole section with the target.
TEST_F(MainLoop, ModeTwoGlidesSmallChangesAndLandsLargeOnesAtOnce) {
    engine.pb->smoothingMode = 2;
    send(QVET_CtrlB, 0.01f);
    engine.runChunk();
    float small = current(QV_MainLoopCircuit::kControlB);
    EXPECT_GT(small, 0.0f);
    EXPECT_LT(small, 0.001f);

    send(QVET_CtrlD, 1.0f);
    engine.runChunk();
    for (int k = 0; k < 16; ++k) EXPECT_EQ(section(QV_MainLoopCircuit::kControlD)[k], 1.0f) << k;
}

TEST_F(MainLoop, EmptyChunksAndFilteredModWheel) {
    engine.pb->smoothingMode = 3;
    send(QVET_ModWheel, 1.0f);
    // A chunk without steps writes nothing, and the target of 1 stays pending.
    engine.runChunk(0, 0);
    EXPECT_EQ(section(QV_MainLoopCircuit::kModWheel)[0], 0.0f);
    EXPECT_EQ(current(QV_MainLoopCircuit::kModWheel), 0.0f);

    main->modWheelChannelFilter = 1;
    send(QVET_ModWheel, 0.5f, 3);
    engine.runChunk();
    // The event with id 3 does not pass the filter of 1, so the earlier target of 1 is reached and
    // not 0.5.
    EXPECT_EQ(current(QV_MainLoopCircuit::kModWheel), 1.0f);
    main->setControllerValue(QVET_Controller, 0, 0.0f, 0.7f);  // not a controller source
}

TEST_F(MainLoop, ResetSilencesEverySource) {
    engine.pb->smoothingMode = 3;
    for (int32_t type : {QVET_ModWheel, QVET_PitchWheel, QVET_CtrlA, QVET_CtrlB, QVET_CtrlC, QVET_CtrlD})
        send(type, 0.8f);
    engine.runChunk();
    // The targets must be cleared along with the signals; otherwise the next chunk would ramp back
    // towards 0.8.
    engine.host.broadcast(nullptr, QV_MessageMask_All, QV_Message_Reset, 0, nullptr);
    for (int i = 0; i < QV_MainLoopCircuit::kControllers; ++i) {
        for (int k = 0; k < 16; ++k) EXPECT_EQ(section(i)[k], 0.0f);
        EXPECT_EQ(current(i), 0.0f);
        EXPECT_EQ(main->state()->controllers[i].target, 0.0f);
    }
    engine.runChunk();
    EXPECT_EQ(section(0)[15], 0.0f);
}

// Argument 1 is forwarded once, with its argument replaced by 69 and the data pointer unchanged.
// Argument 2 is not forwarded, so the count stays at 1.
TEST_F(MainLoop, MainLoopNoticeIsPassedToTheAudioManager) {
    RecordingObject manager(&engine.host, QV_MessageMask_AudioManager, "AudioMan");
    int token = 0;
    main->receiveMessage(nullptr, QV_Message_MainLoopNotice, 1, &token);
    ASSERT_EQ(manager.countOf(QV_Message_MainLoopNotice), 1);
    EXPECT_EQ(manager.received.back().argument, 69);
    EXPECT_EQ(manager.received.back().data, &token);
    main->receiveMessage(nullptr, QV_Message_MainLoopNotice, 2, &token);
    EXPECT_EQ(manager.countOf(QV_Message_MainLoopNotice), 1);
}

TEST_F(MainLoop, RunListSkipsSwitchedOffModules) {
    engine.pb->sampleRate = 0.0f;  // the switch takes effect within one chunk
    *static_cast<int32_t*>(main->getParameterPointer(4)) = 0;  // "#Reverb"
    // Writing through the pointer tells the circuit nothing, so the change has to be announced.
    main->parameterChanged(4);
    engine.runChunk();
    // Rebuilt only after a chunk has run with the switch off. The run counts are taken after that,
    // so they show the new list alone.
    main->buildRunList(&engine.rootRecord(), engine.pb);
    int reverbRuns = reverb->runs;
    int delayRuns = delay->runs;
    engine.runChunk();
    EXPECT_EQ(reverb->runs, reverbRuns);
    EXPECT_EQ(delay->runs, delayRuns + 1);

    main->setProcessMode(0);  // B runs every step; a switched-off module stays silent there too
    engine.rootRecord();
    engine.runChunk();
    EXPECT_EQ(delay->runs, delayRuns + 2);
    EXPECT_EQ(reverb->runs, reverbRuns);
}

TEST_F(MainLoop, RandomizeWithoutAmountOnlyResetsIntegers) {
    constexpr int kIntegers = 300;
    auto* extra = main->extraArea();
    auto& parameters = engine.audioMan.parameters;
    engine.audioMan.addParameter(delay->moduleId, 0, QV_ParameterInfo::make("F", "F", 1, 0, 0, 1, 0), 0.4f);
    auto* many = new TestModule(&engine.audioMan, ":many", kIntegers);
    // The module joins after the tree was numbered, so its id is set by hand to match the records
    // added below.
    many->moduleId = 77;
    main->add(many);
    for (int i = 0; i < kIntegers; ++i)
        engine.audioMan.addParameter(77, i, QV_ParameterInfo::make("I", "I", 0, 0, 0, 5, 1), 3);
    extra->random = 0.0f;
    extra->randomize = 1;
    ::testing::internal::CaptureStdout();
    main->parameterChanged(2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "randomizing...\n");
    EXPECT_EQ(parameters[0].value, 0.4f);
    int atDefault = 0;
    for (int i = 1; i <= kIntegers; ++i) atDefault += parameters[i].value == 1.0f;
    // With an amount of 0 the float keeps 0.4, while about a third of the integers go from 3 to
    // their default 1: 100 of 300, give or take 30. Fixed seeds in the fake manager make its
    // random sequence repeat from run to run.
    EXPECT_NEAR(atDefault, kIntegers / 3, kIntegers / 10);

    extra->randomize = 0;
    ::testing::internal::CaptureStdout();
    main->parameterChanged(2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace

}  // namespace MainLoopCircuitTests
