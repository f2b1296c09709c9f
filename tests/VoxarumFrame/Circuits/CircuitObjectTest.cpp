/*
 * Exercises QV_CircuitObject from building to rendering: modules are added, engine.engage() sets
 * the circuit up, and runChunk() drives the modules through the records of its run table. A record
 * holds what the circuit keeps for a module, such as its switch, channel offsets and parameter
 * pointer, and the tests read or change records directly to see how the circuit reacts. Routing
 * parameters and the channel split are set before engage(); processors are bound after it,
 * followed by buildRunList() and only then a chunk. TestModule and AddingProcessor count their
 * calls, and those counts show what really ran.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "support/LogCapture.h"

namespace CircuitObjectTests {

namespace {

TEST(CircuitObject, ChildrenNeedingMoreChannelsAreRefused) {
    LogCapture log;
    auto* circuit = new QV_CircuitObject(nullptr, "main: Main Output", 2, 0);
    auto* wide = new TestModule(nullptr, "Wide: Wide", 0, 0, 4);
    // The module asks for four channels of a circuit that has two. add() reports this and leaves
    // the child out, so it still belongs to the caller, who deletes it below.
    circuit->add(wide);
    EXPECT_TRUE(log.contains("CIRCUIT ERROR: AudioObject Wide: Wide needs more Channels than available! 4 vs 2"));
    EXPECT_EQ(circuit->countChildren(), 0);
    EXPECT_EQ(circuit->getModuleCount(), 0);
    delete wide;
    delete circuit;
}

TEST(CircuitObject, RoutingSwitchAndSyncParameters) {
    TestEngine engine;
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    EXPECT_EQ(circuit->flags & 0x20004u, 0x20004u);
    auto* reverb = new TestModule(&engine.audioMan, "Reverb: Reverb");
    auto* longName = new TestModule(&engine.audioMan, "Chorus1: Chorus");
    auto* plain = new TestModule(&engine.audioMan, "Plain: Plain");
    reverb->flags |= QV_ModuleFlag::k_hasActiveSwitch;
    longName->flags |= QV_ModuleFlag::k_hasActiveSwitch;
    circuit->add(plain);
    circuit->add(reverb);
    circuit->add(longName);
    // The return value is the index of the new routing parameter. An empty and a null name both
    // give the default "Circuit Routing", numbered from the second parameter on.
    EXPECT_EQ(circuit->addRoutingParameter(3, "", 1), 0);
    EXPECT_EQ(circuit->addRoutingParameter(2, nullptr, 0), 1);
    EXPECT_EQ(circuit->addRoutingParameter(4, "Filter Order", 0), 2);
    circuit->setSyncTrigger(true);
    // Routing parameters come first, then one switch for each flagged module in the order of
    // adding, then the sync trigger: 3 + 2 + 1 = 6. The plain module adds none.
    EXPECT_EQ(circuit->numParameters, 6);
    EXPECT_STREQ(circuit->getParameterInfo(3)->shortName, "#short");  // template before set-up
    engine.engage(circuit);

    struct Expected {
        const char* shortName;
        const char* longName;
        float maximum;
        uint32_t flags;
    };
    // For the routing parameters the maximum is the number of choices less one, so the three
    // choices asked for first give 2.
    const Expected expected[] = {
        {"CrcR", "Circuit Routing", 2, 0x84},     {"CrcR2", "Circuit Routing 2", 1, 0x84},
        {"CrcR3", "Filter Order", 3, 0x84},       {"#Reverb", "Active Reverb", 1, 0x84},
        {"#Chorus", "Active Chorus", 1, 0x84},    {"CiTr", "Sync Trigger", 1, 0x104},
    };
    for (int i = 0; i < 6; ++i) {
        QV_ParameterInfo* record = circuit->getParameterInfo(i);
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->shortName, expected[i].shortName);
        EXPECT_STREQ(record->longName, expected[i].longName);
        EXPECT_EQ(record->maxValue, expected[i].maximum);
        EXPECT_EQ(record->flags, expected[i].flags);
    }
    EXPECT_EQ(circuit->getParameterInfo(6), nullptr);
    // Parameter and record numbers differ: the reverb's switch is parameter 3, but its record is
    // 1, because the plain module was added first. ParamID links the two.
    EXPECT_EQ(circuit->getParameterInfo(3)->ParamID, 1);  // the reverb's record index

    const QV_ValueName* names = nullptr;
    static const QV_ValueName kOrders[] = {"A", "B", "C", "D"};
    // No length is passed, so the array needs a name for each of the parameter's four choices.
    circuit->setRoutingNames(2, kOrders);
    EXPECT_EQ(circuit->getValueStringList(2, &names), 4);
    EXPECT_STREQ(names[3], "D");
    EXPECT_EQ(circuit->getValueStringList(4, &names), 2);
    EXPECT_STREQ(names[1], "On");
    EXPECT_EQ(circuit->getValueStringList(5, &names), 0);

    *static_cast<int32_t*>(circuit->getParameterPointer(1)) = 1;
    // The write above only changes memory; this call is what makes the circuit report the new
    // choice to the audio manager, with the routing index as code.
    circuit->parameterChanged(1);
    ASSERT_EQ(engine.audioMan.routingChanges.size(), 1u);
    EXPECT_EQ(engine.audioMan.routingChanges[0].code, 1u);
    EXPECT_EQ(engine.audioMan.routingChanges[0].value, 1u);
    EXPECT_EQ(circuit->getParameterPointer(5), nullptr);

    LogCapture log;
    // While the trigger is enabled, index 5 is valid though it has no storage. Once it is
    // disabled, the same index lies past the last switch and is reported as a missing module.
    circuit->parameterChanged(5);
    EXPECT_FALSE(log.contains("non-existing"));
    circuit->setSyncTrigger(false);
    circuit->parameterChanged(5);
    EXPECT_TRUE(log.contains("ALERT: QV_CircuitObject got bypass info for non-existing Module\n"));
}

TEST(CircuitObject, AtMostEightRoutingParameters) {
    LogCapture log;
    QV_CircuitObject circuit(nullptr, "c: C", 2, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(circuit.addRoutingParameter(2, "", 0), i);
    // The ninth call returns -1 instead of an index and leaves the parameter count at 8.
    EXPECT_EQ(circuit.addRoutingParameter(2, "", 0), -1);
    EXPECT_TRUE(log.contains("at most 8 routing parameters"));
    EXPECT_EQ(circuit.numParameters, 8);
}

// A processor bound to the first parameter of a target, ready to render. The base value 1.0 and
// the amount 0.5 make the target see 1.5 while it runs. The processor is added first, so the
// target is record 1.
struct ModulatedCircuit {
    ModulatedCircuit(int32_t parameterSize = 0) {
        circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
        processor = new AddingProcessor(&engine.audioMan, "MM1: Matrix 1");
        target = new TestModule(&engine.audioMan, "Osc: Osc", 2, 1, 1, 16, parameterSize);
        circuit->add(processor);
        circuit->add(target);
        engine.engage(circuit);
        processor->amount = 0.5f;
        processor->bindTo(target, 0);
        target->parameters()[0] = 1.0f;
        circuit->buildRunList(&engine.rootRecord(), engine.pb);
    }
    TestEngine engine;
    QV_CircuitObject* circuit;
    AddingProcessor* processor;
    TestModule* target;
};

TEST(CircuitObject, ModulatedModuleRunsOnACopy) {
    ModulatedCircuit setup;
    // The snapshot lets the test compare the stored bytes after the run: the target must see 1.5
    // while its own region keeps 1.0.
    std::vector<uint8_t> before(setup.target->parameterRegion, setup.target->parameterRegion + 16);
    setup.engine.runChunk();
    EXPECT_EQ(setup.target->seenFirstParameter, 1.5f);
    EXPECT_EQ(setup.processor->applications, 1);
    EXPECT_EQ(setup.processor->restores, 0);  // the copy is simply dropped
    EXPECT_EQ(std::memcmp(before.data(), setup.target->parameterRegion, 16), 0);
    CircuitModule& record = setup.circuit->runTable()->records[1];
    // During the run the module worked on the copy, so afterwards the record has to point at the
    // module's own region again.
    EXPECT_EQ(record.parameters, setup.target->parameterRegion);
}

TEST(CircuitObject, OversizedParameterBlockIsModulatedInPlaceAndRestored) {
    LogCapture log;
    // The temporary buffer holds 8192 bytes, so 16 more give the 8208 in the message. With no room
    // for a copy, the sum is written into the module's own parameters, and the processor has to
    // put 1.0 back afterwards.
    ModulatedCircuit setup(QV_CircuitObject::kTmpParamsSize + 16);
    setup.engine.runChunk();
    EXPECT_TRUE(log.contains(
        "ALERT! QV_CircuitObject::runModule param size of Osc: Osc larger than sizeof tmpParams: 8208"));
    EXPECT_EQ(setup.target->seenFirstParameter, 1.5f);
    EXPECT_EQ(setup.processor->restores, 1);
    EXPECT_EQ(setup.target->parameters()[0], 1.0f);
}

TEST(CircuitObject, AtMostThirtyOneLinksAreApplied) {
    TestEngine engine;
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* target = new TestModule(&engine.audioMan, "Osc: Osc", 1);
    std::vector<AddingProcessor*> processors;
    // Two processors more than the limit, each adding 1.0 to the same parameter, so the value the
    // target sees equals the number of links applied.
    for (int i = 0; i < 33; ++i) {
        processors.push_back(new AddingProcessor(&engine.audioMan, ":p"));
        circuit->add(processors.back());
    }
    circuit->add(target);
    engine.engage(circuit);
    for (AddingProcessor* p : processors) {
        p->amount = 1.0f;
        p->bindTo(target, 0);
    }
    circuit->buildRunList(&engine.rootRecord(), engine.pb);
    engine.runChunk();
    EXPECT_EQ(target->seenFirstParameter, 31.0f);
    // Links count in the order the processors were added and bound: index 30 is the 31st and last
    // one applied, index 31 is skipped.
    EXPECT_EQ(processors[30]->applications, 1);
    EXPECT_EQ(processors[31]->applications, 0);
}

TEST(CircuitObject, SwitchedOffModuleStillPublishesItsSources) {
    LogCapture log;
    TestEngine engine;
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* lfo = new TestModule(&engine.audioMan, "LFO1: LFO 1", 0, 1);
    lfo->flags |= QV_ModuleFlag::k_hasActiveSwitch;
    circuit->add(lfo);
    engine.engage(circuit);
    lfo->sourceValue = 0.75f;
    engine.runChunk();
    EXPECT_EQ(engine.pb->currentValues[lfo->firstModSource], 0.75f);

    CircuitModule& record = circuit->runTable()->records[0];
    // Set on the record itself, not through the switch parameter, this takes effect without a
    // fade: the next chunk no longer calls the module, and its run count stays at 1.
    record.setSwitchedOn(false);
    lfo->sourceValue = 0.25f;
    engine.runChunk();
    EXPECT_EQ(lfo->runs, 1);
    // The published value is read from the last of the section's 16 samples. The module did not
    // run, so 0.25 was never written and the section still holds 0.75.
    EXPECT_EQ(engine.pb->currentValues[lfo->firstModSource], 0.75f);

    // A section holding the mismatch marker is reported and read as 0.
    engine.pb->modulationBuffer[lfo->firstBufferSection * 16 + 15] = -5.0f;
    engine.runChunk();
    EXPECT_TRUE(log.contains("ALERT! ModSource value <-> buffer section mismatch LFO1: LFO 1 1"));
    EXPECT_EQ(engine.pb->currentValues[lfo->firstModSource], 0.0f);
}

// A module of three sources, switched off so that its sections keep what the test writes: wherever the marker
// sits, that source alone reads 0 and is reported, and the sources on either side are still published.
TEST(CircuitObject, AMismatchInOneSectionLeavesTheModulesOtherSourcesPublished) {
    // Each pass builds a new engine and circuit, so a marker or log text from one position cannot
    // affect the next.
    for (int32_t marked = 0; marked < 3; ++marked) {
        SCOPED_TRACE(marked);
        LogCapture log;
        TestEngine engine;
        auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
        auto* lfo = new TestModule(&engine.audioMan, "LFO1: LFO 1", 0, 3);
        lfo->flags |= QV_ModuleFlag::k_hasActiveSwitch;
        circuit->add(lfo);
        engine.engage(circuit);
        circuit->runTable()->records[0].setSwitchedOn(false);
        // These fractions are exact in binary, so the published values can be compared for
        // equality.
        const float written[3] = {0.125f, 0.5f, 0.875f};
        for (int32_t s = 0; s < 3; ++s)
            engine.pb->modulationBuffer[(lfo->firstBufferSection + s) * 16 + 15] =
                s == marked ? QV_CircuitObject::kSectionMismatchMarker : written[s];
        engine.runChunk();
        for (int32_t s = 0; s < 3; ++s)
            EXPECT_EQ(engine.pb->currentValues[lfo->firstModSource + s], s == marked ? 0.0f : written[s]) << s;
        char expected[96];
        // The number ending the message is the index of the modulation source, not its position
        // within the module: the module's first source plus the marked offset.
        std::snprintf(expected, sizeof expected, "ALERT! ModSource value <-> buffer section mismatch LFO1: LFO 1 %d",
                      lfo->firstModSource + marked);
        EXPECT_TRUE(log.contains(expected));
    }
}

TEST(CircuitObject, RunListHoldsActiveModulesAndIsBounded) {
    LogCapture log;
    TestEngine engine;
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    for (int i = 0; i < 130; ++i) circuit->add(new TestModule(&engine.audioMan, ":m"));
    engine.engage(circuit);
    CircuitRunTable* table = circuit->runTable();
    table->records[1].setSwitchedOn(false);
    // Of 130 modules 129 are active, two more than the list takes. Record 1 is left out, so from
    // the second entry on each entry is one above its position: entry 126 holds record 127, and
    // the end mark follows at 127.
    circuit->buildRunList(&engine.rootRecord(), engine.pb);
    EXPECT_EQ(table->runList[0], 0);
    EXPECT_EQ(table->runList[1], 2);
    EXPECT_EQ(table->runList[126], 127);
    EXPECT_EQ(table->runList[127], CircuitRunTable::kEndOfList);
    EXPECT_TRUE(log.contains("runs at most 127 modules"));
}

TEST(CircuitObject, RunOrderAndChannelOffsetsByName) {
    LogCapture log;
    TestEngine engine(4);
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 4, 1);
    auto* a = new TestModule(&engine.audioMan, "A: A");
    auto* b = new TestModule(&engine.audioMan, "B: B");
    b->setChannelOffsets(2, 1);
    circuit->add(a);
    circuit->add(b);
    engine.engage(circuit);
    CircuitRunTable* table = circuit->runTable();
    EXPECT_EQ(table->records[1].inputOffset, 3);   // the child's offsets plus the circuit's base
    EXPECT_EQ(table->records[1].outputOffset, 2);

    // Emptying the run order first matters, because each setModule() that finds its module appends
    // an entry; the two successful calls below make the count 2.
    circuit->setRunCount(0);
    circuit->setModule("B: B", 0, 3);
    // A module is found by its full name or by the part before the colon alone.
    circuit->setModule("A", 1, 1);
    circuit->setModule("Nope", 0, 0);
    EXPECT_TRUE(log.contains("QV_CircuitObject::setModule( 'Nope' ) failed\n"));
    EXPECT_EQ(table->runCount, 2);
    EXPECT_EQ(table->runOrder[0], 1);
    EXPECT_EQ(table->runOrder[1], 0);
    // Offsets given to setModule() are taken as they are: 3 stays 3, without the circuit's base of
    // 1 that was added to the child's own offsets.
    EXPECT_EQ(table->records[1].outputOffset, 3);
    EXPECT_TRUE(circuit->setChannelOffsets("A: A", 2, 3, 0));
    // The second number passed to setChannelOffsets() is the one that arrives in thirdOffset.
    EXPECT_EQ(table->records[0].thirdOffset, 3);
    EXPECT_FALSE(circuit->setChannelOffsets("Nope", 0, 0, 0));
    EXPECT_TRUE(log.contains("Error: QV_CircuitObject::setChannelOffsets() no module Nope found"));
}

TEST(CircuitObject, SplitByChannelsGivesEachInstanceItsChannels) {
    TestEngine engine(4);
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "Fx: Effects", 4, 0);
    // The split is set before the children are added, since add() already creates the instances:
    // the count is checked before engage().
    circuit->setSplitByChannels(1);
    auto* mono = new TestModule(&engine.audioMan, "Mono: Mono", 0, 0, 1, 16);
    auto* plain = new TestModule(&engine.audioMan, "Plain: Plain", 0, 0, 2);
    mono->flags |= QV_ModuleFlag::k_perChannel;
    circuit->add(mono);
    circuit->add(plain);
    // Four channels split by one give the flagged module four records; the plain module keeps a
    // single one, hence 5.
    EXPECT_EQ(circuit->getModuleCount(), 5);
    EXPECT_EQ(mono->stateCopies, 4);
    engine.engage(circuit);
    CircuitRunTable* table = circuit->runTable();
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(table->records[j].module, mono);
        EXPECT_EQ(table->records[j].inputOffset, j);
        // All four records share one module object, but each has its own 16 bytes of state:
        // instance 2 starts at byte 32.
        EXPECT_EQ(table->records[j].instanceState, mono->stateRegion + 16 * j);
    }
    EXPECT_EQ(table->records[4].module, plain);
    EXPECT_EQ(table->records[4].outputOffset, 0);
}

TEST(CircuitObject, ModuleActivityFollowsTheSwitches) {
    TestEngine engine;
    auto* root = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* voices = new QV_CircuitObject(&engine.audioMan, "VCC: Voices", 2, 0);
    auto* env = new TestModule(&engine.audioMan, "Env1: Envelope 1");
    voices->add(env);
    root->add(voices);
    engine.engage(root);
    EXPECT_TRUE(env->isActive());
    // Only the record of the inner circuit is switched off; the envelope's own switch is
    // untouched, yet it counts as inactive because its parent is.
    root->runTable()->records[0].setSwitchedOn(false);
    EXPECT_FALSE(env->isActive());
    EXPECT_FALSE(voices->isModuleActive(0));
    EXPECT_TRUE(root->isModuleActive(0));
    EXPECT_FALSE(root->isModuleActive(99));
}

TEST(CircuitObject, ProcessFunctionsFetchedAgainAndProcessorHeadRemembered) {
    TestEngine engine;
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* a = new TestModule(&engine.audioMan, "A: A");
    auto* first = new AddingProcessor(&engine.audioMan, "MM1: M");
    auto* second = new AddingProcessor(&engine.audioMan, "MM2: M");
    second->previousProcessor = first;
    circuit->add(a);
    circuit->add(first);
    circuit->add(second);
    engine.engage(circuit);
    CircuitModule& record = circuit->runTable()->records[0];
    // Clearing the pointer makes a new fetch visible: it can be non-null afterwards only if the
    // circuit asked the module again, first on the message and then in reset().
    record.processFunction = nullptr;
    engine.host.broadcast(a, QV_MessageMask_All, QV_Message_ProcessFunctionChanged, 0, a);
    EXPECT_NE(record.processFunction, nullptr);
    record.processFunction = nullptr;
    circuit->reset();
    EXPECT_NE(record.processFunction, nullptr);

    // A processor with a predecessor is not the head of the chain, so its message leaves the head
    // null; the one without a predecessor is remembered.
    engine.host.broadcast(second, QV_MessageMask_All, QV_Message_ParameterProcessorReady, 0, nullptr);
    EXPECT_EQ(circuit->getProcessorHead(), nullptr);
    engine.host.broadcast(first, QV_MessageMask_All, QV_Message_ParameterProcessorReady, 0, nullptr);
    EXPECT_EQ(circuit->getProcessorHead(), first);
}

}  // namespace

}  // namespace CircuitObjectTests
