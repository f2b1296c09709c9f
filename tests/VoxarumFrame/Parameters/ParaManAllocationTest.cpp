// The audio-thread paths of the parameter core (sets from host automation, the processing function with glides
// and meta offsets, the meter poll) must not touch the heap.
#include <gtest/gtest.h>

#include "support/HeapCounter.h"

#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"


// Runs the same kind of sets, processing steps and meter polls for 200 rounds and compares a
// running heap counter before and after. The engine is built and engaged first, because setup may
// allocate, and a single deliberate allocation proves that the counter works.
TEST(ParaManAllocation, SetsAndProcessingUseNoHeap) {
    CoreEngine engine(2, 2, 1);
    engine.addModule("Src: Sources", std::vector<QV_ParameterInfo>{}, 3);
    engine.addModule("Mod: Module",
                     std::vector<QV_ParameterInfo>{
                         floatRecord("Gld", "Glide", 0, 100, 0, QV_ParamFlag::k_smoothed | QV_ParamFlag::k_assignable),
                         intRecord("Int", "Integer", 0, 10, 0),
                         intRecord("Sel", "Selector", 0, 0, 0, QV_ParamFlag::k_modSource),
                     });
    engine.engage();
    QV_ParaMan& core = *engine.core;
    int32_t glide = engine.idOf("Mod", "Gld");
    int32_t xy = engine.idOf("PCore", "X_1");
    core.setParam(engine.idOf("PCore", "MT11"), 1, float(glide));

    long before = gHeapAllocations.load();
    ::operator delete(::operator new(64));
    ASSERT_EQ(gHeapAllocations.load() - before, 1) << "the counter does not see allocations";

    // The counter is not reset, so a new baseline leaves out the probe allocation.
    before = gHeapAllocations.load();
    for (int call = 0; call < 200; ++call) {
        core.setParam(glide, 0, float(call % 100));
        // The look-up by name runs inside the measured span, so idOf must not allocate either.
        core.setParam(engine.idOf("Mod", "Int"), 0, float(call % 10));
        // Values 0 to 3 cover "none" and the three sources of Src.
        core.setParam(engine.idOf("Mod", "Sel"), 0, float(call % 4));
        core.setParam(xy, 0, float(call % 50));
        engine.step();
        core.pollWatchedMeters(64);
    }
    EXPECT_EQ(gHeapAllocations.load() - before, 0);
}
