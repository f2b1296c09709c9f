// Values set from the main thread and from host automation on the audio thread while the core's processing
// function runs: every glide still ends on its last target, nothing is lost or listed twice.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/VoxarumFrame/Parameters/ParaManTestSupport.h"

namespace {

TEST(ParaManThreads, ConcurrentSetsAndProcessingSettleOnTheLastTargets) {
    CoreEngine engine(2, 2, 0);
    std::vector<QV_ParameterInfo> records;
    for (int i = 0; i < 64; ++i) {
        std::string name = "G" + std::to_string(i);
        records.push_back(floatRecord(name.c_str(), name.c_str(), 0, 100, 0,
                                      QV_ParamFlag::k_smoothed | QV_ParamFlag::k_assignable));
    }
    RecordModule* module = engine.addModule("Mod: Module", records);
    engine.engage();
    int32_t first = engine.idOf("Mod", "G0");
    QV_ParaMan& core = *engine.core;
    int32_t xy = engine.idOf("PCore", "X_1");
    int32_t metaTarget = engine.idOf("PCore", "MT11");

    std::atomic<bool> running{true};
    std::thread audio([&] {
        while (running.load()) {
            engine.step();
            core.setParam(first + 1, 0, 25.0f);  // automation on the audio thread
            core.setParam(xy, 0, 30.0f);
        }
    });
    std::thread editor([&] {
        std::string automated = std::to_string(first + 1);
        for (int round = 0; round < 2000; ++round) {
            for (int i = 2; i < 64; i += 3) core.setParam(first + i, 0, float(round % 100));
            // The editor locks and unlocks the parameter that automation is setting.
            if (round % 40 == 0)
                core.textCommand(round % 80 == 0 ? "lock Parameter" : "unlock Parameter", automated.c_str());
            // ... and assigns the first XY axis to a parameter and back.
            if (round % 10 == 0) core.setParam(metaTarget, 1, round % 20 == 0 ? float(first) : -1.0f);
        }
    });
    editor.join();
    for (int i = 2; i < 64; i += 3) core.setParam(first + i, 0, 77.0f);
    for (int i = 0; i < 100; ++i) std::this_thread::yield();
    running.store(false);
    audio.join();
    for (int call = 0; call < 60; ++call) engine.step();

    EXPECT_FLOAT_EQ(module->floatAt(1), 25.0f);
    EXPECT_EQ(core.getMetaSlot(0, 0)->target, -1);
    EXPECT_FLOAT_EQ(module->floatAt(0), core.getParameterValue(first, false));
    for (int i = 2; i < 64; i += 3) EXPECT_FLOAT_EQ(module->floatAt(i), 77.0f) << i;
    EXPECT_EQ(core.getBlock()->activeSmoothingCount.load(), 0);
}

}  // namespace
