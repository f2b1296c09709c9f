// The parameter core inside a real main circuit: its table covers the circuit's own parameters, defaults
// reach the circuit's parameter block, and the circuit runs the core's processing every chunk.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"

namespace ParaManEngineTests {

namespace {

TEST(ParaManEngine, MainCircuitRunsTheCoreAndItsGlides) {
    TestEngine engine;
    FakeCoreHost coreHost;
    auto* main = new QV_MainLoopCircuit(&engine.audioMan, 2, 0);
    auto* core = new QV_ParaMan(&coreHost, 0, 0, 0);
    auto* module = new TestModule(&engine.audioMan, "Mod: Module", 2);
    module->records[1] = module->records[1].withFlags(QV_ParamFlag::k_smoothed);
    coreHost.core = core;
    main->add(core);
    main->add(module);
    engine.engage(main);

    int32_t modules = 0;
    engine.host.broadcast(nullptr, QV_MessageMask_All, QV_Message_NumberModules, 0, &modules);
    std::vector<QV_AudioObject*> table(size_t(modules), nullptr);
    engine.host.broadcast(nullptr, QV_MessageMask_All, QV_Message_FillModuleTable, 0, table.data());
    engine.pb->moduleTable = table.data();
    engine.pb->moduleCount = modules;
    coreHost.processBlock = engine.pb;
    core->buildParameterTable(engine.pb);
    main->buildRunList(&engine.rootRecord(), engine.pb);

    ASSERT_EQ(core->getParameterCount(), main->numParameters + 61 + 2);
    EXPECT_EQ(main->getOutputLevel(), 100.0f);  // "Output" default, through the circuit's block
    EXPECT_EQ(core->getParameterOffset(), main->numParameters);
    EXPECT_EQ(module->getParameterOffset(), main->numParameters + 61);

    int32_t glided = module->getParameterOffset() + 1;
    core->setParam(glided, 0, 6.0f);  // from the default 1: steps of 0.1
    for (int chunk = 0; chunk < 49; ++chunk) engine.runChunk();
    EXPECT_NEAR(module->parameters()[1], 5.9f, 1e-4f);
    engine.runChunk();
    EXPECT_EQ(module->parameters()[1], 6.0f);
    EXPECT_EQ(core->getBlock()->activeSmoothingCount.load(), 0);
}

}  // namespace

}  // namespace ParaManEngineTests
