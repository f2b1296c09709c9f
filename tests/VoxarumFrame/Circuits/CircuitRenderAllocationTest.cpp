// Steady rendering through circuits must not touch the heap: every operator new is counted.
#include <gtest/gtest.h>


#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "support/LogCapture.h"
#include "support/HeapCounter.h"


namespace {

TEST(CircuitRenderAllocation, SteadyRenderingAllocatesNothing) {
    LogCapture log;
    TestEngine engine;
    auto* main = new QV_MainLoopCircuit(&engine.audioMan, 2, 0);
    auto* voices = new QV_CircuitObject(&engine.audioMan, "VCC: Voices", 2, 0);
    auto* processor = new AddingProcessor(&engine.audioMan, "MM1: Matrix 1");
    auto* osc = new TestModule(&engine.audioMan, "Osc: Osc", 4, 1);
    auto* delay = new TestModule(&engine.audioMan, "Delay: Delay", 1);
    delay->flags |= QV_ModuleFlag::k_hasActiveSwitch;
    voices->add(osc);
    main->add(processor);
    main->add(voices);
    main->add(delay);
    engine.engage(main);
    processor->amount = 0.25f;
    processor->bindTo(osc, 0);

    // Counting starts after set-up and binding, which may allocate. From here on, rebuilding the
    // run list, controller changes and switching are all covered.
    const long before = gHeapAllocations.load();
    for (int block = 0; block < 20; ++block) {
        main->buildRunList(&engine.rootRecord(), engine.pb);
        main->setControllerValue(QVET_ModWheel, 0, 0.0f, block % 2 ? 1.0f : 0.0f);
        // The delay is the only module here with an Active switch. It goes off at block 5 and on
        // again at block 9, so both changes fall inside the counted stretch.
        if (block == 5 || block == 9) {
            *static_cast<int32_t*>(main->getParameterPointer(3)) = block == 5 ? 0 : 1;
            main->parameterChanged(3);
        }
        for (int chunk = 0; chunk < 4; ++chunk) engine.runChunk();
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
    EXPECT_EQ(log.text(), "");
    EXPECT_GT(osc->runs, 0);
    // Modulation must be applied exactly once per run of the oscillator. With the check above,
    // this also shows that the modulated path was really used while allocations were counted.
    EXPECT_EQ(processor->applications, osc->runs);
}

}  // namespace
