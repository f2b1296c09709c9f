// What runs on the audio thread allocates nothing: link preparation, application, restoring, the matrix's
// computation, host modulation items and the controller rewrite.
#include <gtest/gtest.h>

#include "tests/Projects/Talvin3/Modulation/ModulationTestSupport.h"
#include "Projects/Talvin3/Modulation/QV_CCControlHost.h"
#include "Projects/Talvin3/Modulation/QV_CCControlModule.h"
#include "Projects/Talvin3/Modulation/QV_ModMatrix.h"
#include "Projects/Talvin3/Modulation/QV_ParaMod.h"
#include "VoxarumFrame/Events/QV_EventType.h"
#include "support/HeapCounter.h"

namespace {
// Runs four blocks of modulation work and requires the global heap counter to stand still. A
// matrix, a ParaMod and a controller module are set up first; then each block prepares the links,
// applies and restores them for 16 voices, prunes, and feeds the controller module. The host's
// overrides only return constants, so they add nothing to the count.
class SilentHost : public QV_CCControlHost {
public:
    bool queueEvent(int32_t, int32_t, int32_t, float, float) override { return true; }
    int32_t getControllerNumber(int32_t) override { return 2; }
};
}  // namespace

TEST(ModulationAudioThread, NothingAllocates) {
    ModulationAudioMan am;
    am.addParameter(0, 0, QV_ParameterInfo{}, 0);
    TargetModule target(am, 3, {{0, 100}, {-50, 50}});
    QV_ModMatrix matrix(&am, "MM1: ModMatrix 1", nullptr, 2);
    alignas(16) int32_t own[32] = {1, 1, 2, 0, target.ids[0], target.ids[1]};
    float depth = 40.0f, viaDepth = 50.0f;
    // The region is an int32_t array, so floats go in as raw bits; a plain assignment would store
    // the integer 40 instead of the bits of 40.0f.
    std::memcpy(&own[QV_ModMatrix::k_depth], &depth, 4);
    std::memcpy(&own[QV_ModMatrix::k_depth + 1], &depth, 4);
    std::memcpy(&own[QV_ModMatrix::k_viaDepth], &viaDepth, 4);
    own[QV_ModMatrix::k_curve] = 0;
    own[QV_ModMatrix::k_quantise] = 14;
    own[QV_ModMatrix::k_sampleHold + 1] = 3;
    own[QV_ModMatrix::k_slew + 1] = 2;
    matrix.parameterRegion = reinterpret_cast<uint8_t*>(own);
    QV_ParaMod mod(&am, "PMod1: ParaMod 1", &matrix);
    alignas(16) int32_t modOwn[32] = {};
    mod.parameterRegion = reinterpret_cast<uint8_t*>(modOwn);
    mod.bind(target.ids[0]);

    SilentHost host;
    QV_CCControlModule::Pair pairs[] = {{QVET_CtrlA, QV_CCControlModule::k_offset}};
    QV_CCControlModule cc(&am, "CC: CC Control", &host, pairs, 1);
    alignas(16) float ccBlock[4] = {};
    cc.parameterRegion = reinterpret_cast<uint8_t*>(ccBlock);

    auto pb = makeProcessBlock();
    // Taken after all construction, binding and the process block, which may allocate freely.
    long before = gHeapAllocations.load();
    for (int32_t block = 0; block < 4; ++block) {
        pb->unitCounter = block * 4;
        pb->currentValues[1] = 0.1f * float(block);
        pb->currentValues[3] = block % 2 ? 0.5f : -0.5f;
        matrix.prepareBlock(pb.get());
        mod.prepareBlock(pb.get());
        // 200 distinct keys over 16 values of the first argument, so storage that grew with the
        // number of keys would show in the count.
        for (int32_t key = 0; key < 200; ++key) mod.apply(key % 16, key, uint64_t(block + 1), 0.01f * float(key));
        for (int32_t voice = 0; voice < 16; ++voice)
            restoreFrom(applyLinks(&target.module, target.block, pb.get(), voice, 3), &target.module);
        mod.prune();
        ccBlock[0] = float(block * 10);
        cc.process(0, 4, nullptr, pb.get());
        cc.receiveEventValues(QVET_CtrlA, block, 0, 2, 0.5f);
    }
    EXPECT_EQ(gHeapAllocations.load(), before);
    // Two links stand ahead of the one from mod, which proves that the walk above had a populated
    // chain to work on.
    EXPECT_EQ(target.module.getFirstModulationLink()->next->next, mod.getLink(0));
}
