/*
 * Checks the tables and record layout that the engine relies on, then follows one direct
 * modulation from its setup to its effect on a parameter. DirectModulationSetup engages a small
 * circuit and points the process block at arrays of its own, which
 * QV_rebuildDirectModulationTables fills with the modulations to apply and to restore. Running a
 * chunk then applies the modulation for the length of the run and takes it back. The tables must
 * be rebuilt after the modulation count or targets change and before a chunk runs.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Parameters/QV_DirectModulationTables.h"
#include "VoxarumFrame/Events/QV_SyncRates.h"

namespace ProcessBlockTests {

namespace {

TEST(ProcessBlock, SyncRatesAndRecordLayout) {
    // The rates are cycles per quarter note, so 1/4 is 1 and 1/64 is 16. A dotted note lasts half
    // as long again, so 1/32 drops from 8 to 8 / 1.5 = 16 / 3; a triplet is shorter by a third, so
    // 1/16 rises from 4 to 6.
    EXPECT_EQ(kQV_SyncRates[0], 16.0);          // "1/64"
    EXPECT_EQ(kQV_SyncRates[4], 1.0);           // "1/4"
    EXPECT_DOUBLE_EQ(kQV_SyncRates[7], 16.0 / 3);  // "1/32 dot"
    EXPECT_EQ(kQV_SyncRates[12], 6.0);          // "1/16 trip"
    EXPECT_EQ(kQV_SyncRates[23], 1.0 / 32);     // "8/1"
    EXPECT_EQ(sizeof(QV_DirectModulation), 64u);
    EXPECT_EQ(alignof(QV_ProcessBlock), 16u);
    // Only the order of these fields is fixed here, not their exact offsets.
    EXPECT_LT(offsetof(QV_ProcessBlock, sampleRate), offsetof(QV_ProcessBlock, tempo));
    EXPECT_LT(offsetof(QV_ProcessBlock, usageWords), offsetof(QV_ProcessBlock, blockLength));
    EXPECT_LT(offsetof(QV_ProcessBlock, barMark), offsetof(QV_ProcessBlock, barFlagUnit));
    EXPECT_EQ(QV_lastValueIndex(0, 4), 15);
    EXPECT_EQ(QV_lastValueIndex(1, 2), 11);
    // A length of zero gives index 0 and not a negative one.
    EXPECT_EQ(QV_lastValueIndex(0, 0), 0);
}

// One circuit group (the main circuit, id 0) and a module whose float parameter a source modulates.
struct DirectModulationSetup {
    DirectModulationSetup() {
        circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
        lfo = new TestModule(&engine.audioMan, "LFO1: LFO 1", 0, 1);
        osc = new TestModule(&engine.audioMan, "Osc: Osc", 1);
        circuit->add(lfo);
        circuit->add(osc);
        // The modules are added before the circuit is engaged, and their ids and buffer sections
        // are read only afterwards.
        engine.engage(circuit);
        QV_ProcessBlock* pb = engine.pb;
        auto record = QV_ParameterInfo::make("Pitch", "Pitch", QV_ParamStyle::k_float, 0, 0, 10, 5);
        record.moduleID = osc->moduleId;
        engine.audioMan.addParameter(osc->moduleId, 0, record, 5.0f);
        pb->directModulationCount = 2;
        pb->circuitCount = 1;
        pb->directModulations = modulations;
        pb->circuitIds = ids;
        pb->applyCounts = &applyCount;
        pb->applyLists = applyList;
        pb->restoreCounts = &restoreCount;
        pb->restoreLists = restoreList;
        pb->moduleTable = table;
        pb->moduleCount = 3;
        // A target of -1 means that the entry is not in use; the rebuild has to pass over it, so
        // the apply list is expected to hold index 1 alone.
        modulations[0].target = -1;
        modulations[1].target = 0;
        modulations[1].source = lfo->firstBufferSection;
        modulations[1].amount = 50.0f;
    }
    TestEngine engine;
    QV_CircuitObject* circuit;
    TestModule* lfo;
    TestModule* osc;
    QV_DirectModulation modulations[2];
    int32_t ids[1] = {0};
    // The counts start at a wrong value, so that a rebuild without any modulations must be seen to
    // write the zeros.
    int32_t applyCount = 7, restoreCount = 7;
    int32_t applyList[2] = {}, restoreList[2] = {};
    QV_AudioObject* table[3] = {};
};

TEST(ProcessBlock, DirectModulationTables) {
    DirectModulationSetup setup;
    setup.table[0] = setup.circuit;
    setup.table[1] = setup.lfo;
    setup.table[2] = setup.osc;
    setup.engine.pb->directModulationCount = 0;
    QV_rebuildDirectModulationTables(setup.engine.pb, &setup.engine.audioMan);
    EXPECT_EQ(setup.applyCount, 0);
    EXPECT_EQ(setup.restoreCount, 0);

    setup.engine.pb->directModulationCount = 2;
    QV_rebuildDirectModulationTables(setup.engine.pb, &setup.engine.audioMan);
    ASSERT_EQ(setup.applyCount, 1);
    ASSERT_EQ(setup.restoreCount, 1);
    EXPECT_EQ(setup.applyList[0], 1);
    EXPECT_EQ(setup.modulations[1].targetValue, &setup.engine.audioMan.parameters[0].value);
    // The parameter runs from 0 to 10 and the amount is in percent, so the scale is 10 / 100.
    EXPECT_FLOAT_EQ(setup.modulations[1].scale, 0.1f);

    // The circuit adds scale x amount x source (0.1 x 50 x 0.8) while it runs and takes it back afterwards.
    setup.lfo->sourceValue = 0.8f;
    setup.engine.runChunk();
    float* source = setup.engine.pb->modulationBuffer + setup.lfo->firstBufferSection * 16;
    // Each buffer section holds sixteen values, and index 15 is the last one of the source's
    // section.
    source[15] = 0.8f;
    setup.engine.runChunk();
    EXPECT_EQ(setup.engine.audioMan.parameters[0].value, 5.0f);
    // The value during the run was 5 + 0.1 x 50 x 0.8 = 9. The parameter itself is back at 5 by
    // now, so this record is the only trace of it.
    EXPECT_EQ(setup.modulations[1].appliedValue, 9.0f);
    EXPECT_EQ(setup.modulations[1].applied, 0);
}

}  // namespace

}  // namespace ProcessBlockTests
