#pragma once
// Every audio-manager test starts from empty process-wide records and pumps a run loop of its own, whose
// clock moves only when the test says so.
#include <gtest/gtest.h>

#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "tests/VoxarumFrame/Product/AudioManTestSupport.h"
#include "support/LogCapture.h"

class AudioManFixture : public ::testing::Test {
protected:
    using RunLoop = Platform::CoreFoundation::RunLoop;

    AudioManFixture() : loop([this] { return now; }), current(loop) {}
    void SetUp() override {
        QV_InstanceRecs::releaseAll();
        QV_PluginDefinitions::clear();
    }
    void TearDown() override {
        QV_InstanceRecs::releaseAll();
        QV_PluginDefinitions::clear();
    }

    // One timer pass after the tick interval.
    void tick() {
        now += std::chrono::milliseconds(50);
        loop.pump();
    }

    RunLoop::TimePoint now{};
    RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
};

inline constexpr uint32_t kTestId = QV_fourCC("TsT1");
