/*
 * Exercises module objects as they are joined into a tree and given memory: numbering modulation
 * sources, carving state regions, linking event chains, adding up latency, sharing
 * reference-counted memory and passing parameter values through the audio manager. Tests that need
 * real regions or a process block add their modules to a root first and then call engage on it;
 * the others work on bare modules with a null audio manager or a fake one. Failures that throw or
 * log are checked through a LogCapture, which has to exist before the call that writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "support/LogCapture.h"
#include "VoxarumFrame/Circuits/QV_SharedMemoryRecord.h"

namespace AudioObjectEngageTests {

namespace {

TEST(AudioObjectEngage, SourceNumbersSetUsageBits) {
    TestModule module(nullptr, "Env1: Envelope 1", 0, 2);
    // The counter holds the next free source number, counted from 1. The module takes 23 and 24
    // and leaves 25. A usage word holds 23 sources, so number 23 is bit 22 of word 0 and number 24
    // is bit 0 of word 1.
    int32_t counter = 23;
    module.receiveMessage(nullptr, QV_Message_NumberModSources, 0, &counter);
    EXPECT_EQ(module.firstModSource, 23);
    EXPECT_EQ(counter, 25);
    EXPECT_EQ(module.modUsageBits[0], 1u << 22);
    EXPECT_EQ(module.modUsageBits[1], 1u);

    QV_ProcessBlock pb{};
    // With this flag the answer depends on whether the process block marks one of the module's own
    // sources.
    module.flags |= QV_ModuleFlag::k_activeWhileSourceUsed;
    EXPECT_FALSE(module.isSourceInUse(&pb));
    pb.usageWords[1] = 1;
    EXPECT_TRUE(module.isSourceInUse(&pb));
    // Bit 1 of word 1 is source 25, which this module does not own, so the true answer below comes
    // from setAlwaysActive.
    pb.usageWords[1] = 2;
    module.setAlwaysActive(true);
    EXPECT_TRUE(module.isSourceInUse(&pb));
}

TEST(AudioObjectEngage, TheFortySeventhSourceIsAProgrammingError) {
    LogCapture log;
    TestModule module(nullptr, "Many: Many", 0, 2);
    // Two words of 23 bits end at source 46. The first of the two sources still gets that number,
    // and the second one throws.
    int32_t counter = 46;
    EXPECT_THROW(module.receiveMessage(nullptr, QV_Message_NumberModSources, 0, &counter), const char*);
    EXPECT_TRUE(log.contains("Assert failed at VoxarumFrame/Circuits/QV_AudioObject.cpp line "));
    EXPECT_TRUE(log.contains(": \"Modulators exceed 46, need to increse ModUsageBits\""));
    EXPECT_EQ(module.modUsageBits[1], 1u << 22);  // source 46 was numbered before the 47th failed
}

// The circuits keep each module's answer between chunks: every change that decides it must reach the next ask.
TEST(AudioObjectEngage, InUseFollowsUsersAndChildrenBetweenAsks) {
    auto* filter = new TestModule(nullptr, "Filt1: Filter 1");
    auto* shape = new TestModule(nullptr, ":shape");
    filter->add(shape);
    auto* voices = new QV_CircuitObject(nullptr, "VCC: Voices", 2, 0);
    auto* lfo = new TestModule(nullptr, "LFO1: LFO 1");
    voices->add(lfo);
    EXPECT_FALSE(filter->isInUse());
    EXPECT_FALSE(voices->isInUse());

    shape->addUser(true);  // a child's user makes a plain module used ...
    EXPECT_TRUE(filter->isInUse());
    lfo->addUser(true);  // ... but not a container
    EXPECT_FALSE(voices->isInUse());
    EXPECT_TRUE(lfo->isInUse());
    // Taking the last user away has to reach the parent as well, or it would keep its earlier
    // answer.
    shape->addUser(false);
    EXPECT_FALSE(filter->isInUse());

    auto* used = new TestModule(nullptr, ":used");
    used->addUser(true);
    // No addUser call follows the join, so add itself has to make the parent's answer change.
    filter->add(used);  // a child that joins already used
    EXPECT_TRUE(filter->isInUse());
    voices->addUser(true);
    EXPECT_TRUE(voices->isInUse());
    delete filter;
    delete voices;
}

TEST(AudioObjectEngage, StateSizesCountEveryCopy) {
    auto* voices = new QV_CircuitObject(nullptr, "VCC: Voices", 2, 0);
    voices->childCopies = 16;
    auto* lfo = new TestModule(nullptr, "LFO1: LFO 1", 0, 0, 1, 392);
    lfo->setStateCopies(2);
    voices->add(lfo);
    // The 392 bytes round up to 400, the next multiple of 16. Two state copies make 800, and 16
    // child copies make 12800. The circuit's own 32 bytes come on top and are not multiplied.
    EXPECT_EQ(QV_AudioObject::stateSizeOfSubtree(voices), 32 + 12800);
    // Counted in four-byte words over both state copies: 800 / 4.
    EXPECT_EQ(lfo->stateWords, 200);
    delete voices;
}

TEST(AudioObjectEngage, MemoryIsCarvedAndVoiceCopiesReplicated) {
    TestEngine engine;
    auto* root = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* voices = new QV_CircuitObject(&engine.audioMan, "VCC: Voices", 2, 0);
    voices->childCopies = 4;
    auto* perVoice = new TestModule(&engine.audioMan, "Env1: Envelope 1", 2, 0, 1, 20);
    auto* global = new TestModule(&engine.audioMan, "Delay: Delay", 1, 0, 1, 48);
    voices->add(perVoice);
    root->add(voices);
    root->add(global);
    // Engaging lays out the memory of the whole tree, so it comes after the last add.
    engine.engage(root);

    // The voice circuit's own state, then one copy of its children per voice, then the next global module.
    EXPECT_EQ(perVoice->stateRegion, voices->stateRegion + 32);
    // The 20 state bytes of the envelope take up 32, so four voices need 128 bytes and the delay
    // starts 160 bytes after the voice circuit.
    EXPECT_EQ(global->stateRegion, voices->stateRegion + 32 + 4 * 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(perVoice->parameterRegion) % 16, 0u);

    std::memset(perVoice->stateRegion, 0x5A, 20);
    // Copies the first voice's state to the other three, 32 bytes apart. Byte 19 is the last one
    // in use, so finding it in each copy shows that the full 20 bytes arrived.
    perVoice->replicateState(4, 32);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(perVoice->stateRegion[k * 32 + 19], 0x5A) << k;
    EXPECT_EQ(perVoice->replicaCount, 4);
    EXPECT_EQ(perVoice->replicaStride, 32);

    perVoice->stateWords = 200;
    perVoice->setStateCopies(2);
    // Starts at -1 so that the zero below shows the call has written it.
    int32_t remainder = -1;
    // 200 words are 800 bytes for two copies, so copy 1 begins 400 bytes in.
    EXPECT_EQ(perVoice->getStateForCopy(1, &remainder), perVoice->stateRegion + 400);
    EXPECT_EQ(remainder, 0);
}

TEST(AudioObjectEngage, EventChainsFollowTheFlagsInTreeOrder) {
    auto* root = new QV_CircuitObject(nullptr, "main: Main Output", 2, 0);
    auto* a = new TestModule(nullptr, "A: A");
    auto* b = new TestModule(nullptr, "B: B");
    auto* c = new TestModule(nullptr, "C: C");
    a->flags |= QV_ModuleFlag::k_midiChain;
    c->flags |= QV_ModuleFlag::k_midiChain | QV_ModuleFlag::k_gateChain;
    root->add(a);
    root->add(b);
    root->add(c);
    QV_MidiEventChain midiHead;
    QV_GateEventChain gateHead;
    // Linking hangs the chain on the given head and returns its last link: head, root, a, c. The
    // root joins although the test sets no flag on it, while b has no flag and is skipped. A
    // module is a link of both chain types, so the casts pick the base whose address the pointer
    // holds.
    EXPECT_EQ(root->linkMidiChain(&midiHead), static_cast<QV_MidiEventChain*>(c));
    EXPECT_EQ(midiHead.nextEventLink, static_cast<QV_MidiEventChain*>(root));
    EXPECT_EQ(root->nextEventLink, static_cast<QV_MidiEventChain*>(a));
    EXPECT_EQ(a->nextEventLink, static_cast<QV_MidiEventChain*>(c));
    // The root is absent from the gate chain, so the head points straight at c.
    EXPECT_EQ(root->linkGateChain(&gateHead), static_cast<QV_GateEventChain*>(c));
    EXPECT_EQ(gateHead.nextGateLink, static_cast<QV_GateEventChain*>(c));
    delete root;
}

TEST(AudioObjectEngage, LatencyCountsActiveModulesOnly) {
    TestEngine engine;
    auto* root = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* delay = new TestModule(&engine.audioMan, "Delay: Delay");
    auto* idle = new TestModule(&engine.audioMan, "LFO1: LFO 1", 0, 1);
    delay->latency = 10;
    idle->latency = 5;
    // The flag ties this module's 5 samples to the use of its source, which nothing has marked
    // yet.
    idle->flags |= QV_ModuleFlag::k_activeWhileSourceUsed;
    root->add(delay);
    root->add(idle);
    engine.engage(root);
    EXPECT_EQ(root->getLatency(), 10);
    // Marking the source in the process block is enough: latency is worked out afresh, 10 + 5,
    // without engaging again.
    engine.pb->usageWords[0] = idle->modUsageBits[0];
    EXPECT_EQ(root->getLatency(), 15);
}

TEST(AudioObjectEngage, SharedMemoryIsSharedGrownAndFreedByTheLast) {
    LogCapture log;
    auto* owner = new TestModule(nullptr, "Osc: Osc");
    auto* user = new TestModule(nullptr, "Fx: Fx");
    TestModule other(nullptr, "Other: Other");
    // A request for 0 bytes allocates nothing, so it tells whether memory exists yet.
    EXPECT_EQ(owner->getSharedMemory(0), nullptr);
    auto* data = static_cast<uint8_t*>(owner->getSharedMemory(64));
    ASSERT_NE(data, nullptr);
    user->setSharedMemory(owner->sharedMemory);
    EXPECT_EQ(owner->sharedMemory->referenceCount, 2);
    // A request that fits the present block returns that block, whatever its real size.
    EXPECT_EQ(user->getSharedMemory(32), data);
    data[0] = 7;
    // Growing replaces the block in the common record, so both modules see the new one. The old
    // contents are not carried over: the 7 written before reads as 0. Pointers from earlier calls
    // have to be fetched again.
    auto* grown = static_cast<uint8_t*>(user->getSharedMemory(128));
    EXPECT_EQ(owner->getSharedMemory(128), grown);
    EXPECT_EQ(grown[0], 0);

    other.getSharedMemory(16);
    // A module that already holds a record does not switch to a different one; it logs the attempt
    // and keeps what it has.
    user->setSharedMemory(other.sharedMemory);
    EXPECT_TRUE(log.contains("Duplicate Shared Memory Pointer ERROR in Fx: Fx"));
    EXPECT_EQ(user->sharedMemory, owner->sharedMemory);

    // The module that first allocated has no special role: the memory goes when the last holder is
    // deleted.
    delete owner;
    EXPECT_FALSE(log.contains("deletes sharedMemoryRec"));
    delete user;
    EXPECT_TRUE(log.contains("Fx: Fx deletes sharedMemoryRec of size 128"));
}

TEST(AudioObjectEngage, SubtreeParameterWalk) {
    LogCapture log;
    auto* root = new QV_CircuitObject(nullptr, "main: Main Output", 2, 0);
    auto* a = new TestModule(nullptr, "A: A", 2);
    auto* b = new TestModule(nullptr, "B: B", 3);
    root->add(a);
    root->add(b);
    a->moduleId = 1;
    b->moduleId = 2;
    EXPECT_EQ(root->countParameters(true), 5);
    // With false the children are left out, and the root has no parameters of its own.
    EXPECT_EQ(root->countParameters(false), 0);
    QV_ParameterInfo record;
    // Indices run through the tree in order: a holds 0 and 1, b holds 2 to 4, so index 3 is b's
    // parameter 1.
    EXPECT_EQ(root->copyParameterInfo(3, &record), 2);
    EXPECT_STREQ(record.shortName, "P1");
    EXPECT_EQ(record.moduleID, 2);
    EXPECT_EQ(record.moduleParamIndex, 1);
    EXPECT_EQ(root->copyParameterInfo(5, &record), -1);
    EXPECT_EQ(root->getParameterInfoInSubtree(4), &b->records[2]);

    b->records.pop_back();  // declares 3, describes 2
    // Index 4 is b's parameter 2, which now has no record. A gap inside the declared count throws,
    // whereas an index past the end gives -1 above.
    EXPECT_THROW(root->getParameterInfoInSubtree(4), const char*);
    EXPECT_TRUE(log.contains("getParameterInfo ( 2 ) is NULL in B: B"));
    EXPECT_TRUE(log.contains("\"Object does not return ParameterInfo for declared numer of parameters\""));
    delete root;
}

TEST(AudioObjectEngage, ParameterValuesGoThroughTheAudioManager) {
    FakeAudioMan audioMan;
    TestModule module(&audioMan, "A: A", 2);
    module.moduleId = 3;
    // Slot 0 of the manager's table belongs to module 0, so this module's parameter 1 lands in
    // slot 1 + 1 = 2, and the host is told that slot number.
    module.parameterOffset = 1;
    audioMan.addParameter(0, 0, QV_ParameterInfo::make("X", "X", 1, 0, 0, 1, 0), 0);
    audioMan.addParameter(3, 0, module.records[0], 0);
    audioMan.addParameter(3, 1, module.records[1], 0);
    module.setParameter(1, true, 4.5f);
    EXPECT_EQ(audioMan.parameters[2].value, 4.5f);
    EXPECT_EQ(module.getParameter(1), 4.5f);
    ASSERT_EQ(audioMan.hostCalls.size(), 1u);
    EXPECT_EQ(audioMan.hostCalls[0].code, 1u);
    EXPECT_EQ(audioMan.hostCalls[0].value, 2u);
    // With false the value is set without telling the host, so the number of calls stays at 1.
    module.setParameter(0, false, 1.0f);
    EXPECT_EQ(audioMan.hostCalls.size(), 1u);

    // Integers are stored as int32 and read as floats.
    alignas(16) uint8_t block[16] = {};
    module.parameterRegion = block;
    int32_t three = 3;
    std::memcpy(block + 4, &three, 4);
    // The style decides how the four bytes are read: taken as a float, the integer 3 would come
    // out near 4e-45.
    module.records[1].style = QV_ParamStyle::k_integer;
    EXPECT_EQ(module.getParameterValue(1), 3.0f);
    float half = 0.5f;
    std::memcpy(block, &half, 4);
    EXPECT_EQ(module.getParameterValue(0), 0.5f);
}

TEST(AudioObjectEngage, RandomizeWithoutAmountResetsAboutAThirdOfTheIntegers) {
    FakeAudioMan audioMan;
    constexpr int kIntegers = 600;
    TestModule module(&audioMan, "R: R", kIntegers + 3);
    module.moduleId = 1;
    for (int i = 0; i < kIntegers; ++i)
        audioMan.addParameter(1, i, QV_ParameterInfo::make("I", "I", QV_ParamStyle::k_integer, 0, 0, 9, 2), 5);
    audioMan.addParameter(1, kIntegers, QV_ParameterInfo::make("F", "F", QV_ParamStyle::k_float, 0, 0, 1, 0), 0.25f);
    audioMan.addParameter(1, kIntegers + 1,
                          QV_ParameterInfo::make("H", "H", QV_ParamStyle::k_integer, 0, 0, 9, 2)
                              .withFlags(QV_ParamFlag::k_hidden),
                          5);
    audioMan.addParameter(1, kIntegers + 2,
                          QV_ParameterInfo::make("L", "L", QV_ParamStyle::k_integer, 0, 0, 9, 2)
                              .withFlags(QV_ParamFlag::k_locked),
                          5);

    module.randomize(0.0f);
    int atDefault = 0;
    for (int i = 0; i < kIntegers; ++i) {
        float value = audioMan.parameters[i].value;
        EXPECT_TRUE(value == 5.0f || value == 2.0f) << value;
        atDefault += value == 2.0f;
    }
    // About 200 resets are expected. For independent draws the standard deviation is about 11.5,
    // so the tolerance of 40 leaves room for chance.
    EXPECT_NEAR(atDefault, kIntegers / 3, kIntegers / 15);
    EXPECT_EQ(audioMan.parameters[kIntegers].value, 0.25f);
    EXPECT_EQ(audioMan.parameters[kIntegers + 1].value, 5.0f);
    EXPECT_EQ(audioMan.parameters[kIntegers + 2].value, 5.0f);
    // The count is the 600 integers plus the float. Values that stay the same are therefore
    // reported too, and the hidden and locked parameters are passed over.
    EXPECT_EQ(audioMan.hostCalls.size(), size_t(kIntegers + 1));
}

TEST(AudioObjectEngage, RandomizeAtFullAmountStaysInRange) {
    LogCapture log;
    FakeAudioMan audioMan;
    TestModule module(&audioMan, "R: R", 3);
    module.moduleId = 1;
    audioMan.addParameter(1, 0, QV_ParameterInfo::make("F", "F", QV_ParamStyle::k_float, 0, -1, 1, 0), 0.5f);
    audioMan.addParameter(1, 1, QV_ParameterInfo::make("I", "I", QV_ParamStyle::k_integer, 0, 0, 3, 0), 0);
    // Minimum and maximum are equal, so a range of width zero has to leave the value at 4.
    audioMan.addParameter(1, 2, QV_ParameterInfo::make("C", "C", QV_ParamStyle::k_float, 0, 4, 4, 4), 4);
    // The draws are random and each round starts from the values of the last, so one round would
    // prove little.
    for (int round = 0; round < 50; ++round) {
        module.randomize(100.0f);
        EXPECT_GE(audioMan.parameters[0].value, -1.0f);
        EXPECT_LE(audioMan.parameters[0].value, 1.0f);
        float integer = audioMan.parameters[1].value;
        EXPECT_EQ(integer, std::trunc(integer));
        EXPECT_LE(integer, 3.0f);
    }
    EXPECT_TRUE(log.contains("ParamInfo C -> 4.00 (4.00)")) << log.text();
}

TEST(AudioObjectEngage, InvalidSamplesBecomePositiveZero) {
    const float inf = std::numeric_limits<float>::infinity();
    // 1e-40 is below the smallest normal float, about 1.18e-38, so it stands for the denormals.
    alignas(16) float samples[8] = {1.0f, 0.0f, -0.0f, 1e-40f, inf, -inf, std::nanf(""), -2.5f};
    const float expected[8] = {1.0f, 0, 0, 0, 0, 0, 0, -2.5f};
    alignas(16) float grouped[8];
    std::memcpy(grouped, samples, sizeof samples);
    QV_AudioObject::flushInvalidSamples(samples, 8);
    // This variant counts groups of four, so 2 covers the same eight samples.
    QV_AudioObject::flushInvalidSamples4(grouped, 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(samples[i], expected[i]) << i;
        // -0.0 compares equal to 0.0, so the sign has to be tested separately; the byte comparison
        // below serves the same purpose.
        EXPECT_FALSE(std::signbit(samples[i]) && samples[i] == 0.0f) << i;
        EXPECT_EQ(std::memcmp(&grouped[i], &samples[i], 4), 0) << i;
    }
}

}  // namespace

}  // namespace AudioObjectEngageTests
