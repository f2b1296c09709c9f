// "Active" switches change on the thread that sets parameters while the render thread runs the circuit.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"

namespace {

TEST(CircuitSwitchThreads, SwitchingWhileRenderingKeepsTheRecordConsistent) {
    TestEngine engine;
    auto* circuit = new QV_CircuitObject(&engine.audioMan, "main: Main Output", 2, 0);
    auto* delay = new TestModule(&engine.audioMan, "Delay: Delay", 1);
    delay->flags |= QV_ModuleFlag::k_hasActiveSwitch;
    circuit->add(delay);
    engine.engage(circuit);
    engine.pb->sampleRate = 2000.0f;  // fades of 370 samples: several end while the test runs
    auto* state = static_cast<int32_t*>(circuit->getParameterPointer(0));
    *state = 1;

    std::atomic<bool> done{false};
    std::thread render([&] {
        while (!done.load()) engine.runChunk();
    });
    for (int i = 0; i < 2000; ++i) {
        *state = i % 2;
        circuit->parameterChanged(0);
    }
    done = true;
    render.join();

    CircuitModule& record = circuit->runTable()->records[0];
    EXPECT_TRUE(record.isSwitchedOn());  // the last change (1999) switched it on
    float position = record.fadePosition.load();
    EXPECT_GE(position, 0.0f);
    EXPECT_LE(position, 1.0f);
}

}  // namespace
