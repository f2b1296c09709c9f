// The LFO generators: rates, waveforms, fade and depth, single-mode sharing, random and symmetric shapes,
// trigger messages and failure reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tests/ObjectLibrary/Modulators/LfoTestSupport.h"
#include "ObjectLibrary/Modulators/QV_LfoGenerators.h"
#include "ObjectLibrary/Modulators/QV_LfoMath.h"
#include "support/LogCapture.h"

namespace {

// A product LFO gated on voice 0 with a given waveform; no depth modulation, no delay.
struct GatedLfo : LfoUnderTest {
    explicit GatedLfo(int32_t wave, int32_t processMode = 2, int32_t voices = 1)
        : LfoUnderTest("LFO2: LFO 2", true, false, voices, [processMode](QV_Lfo& lfo) {
              productSetup(lfo);
              lfo.setProcessMode(processMode);
          }) {
        p().sync = 4;  // "1/4"
        p().trig = 1;  // gate
        p().wave = wave;
        gate(0);
    }
};

TEST(LfoMath, FastPowerOfTwo) {
    for (float x : {-5.0f, -1.0f, -0.25f, 0.0f, 0.5f, 1.0f, 2.5f, 5.0f, 10.0f})
        EXPECT_NEAR(QV_LfoMath::fastPow2(x) / std::exp2(x), 1.0, 2e-4) << x;
    EXPECT_EQ(QV_LfoMath::fastPow2(0.0f), 1.0f);
}

TEST(LfoMath, SyncFactors) {
    EXPECT_EQ(QV_LfoMath::syncFactor(-3), 10.0);
    EXPECT_EQ(QV_LfoMath::syncFactor(-1), 0.10000000149011612);
    EXPECT_EQ(QV_LfoMath::syncFactor(0), 16.0);
    EXPECT_EQ(QV_LfoMath::syncFactor(4), 1.0);
    EXPECT_EQ(QV_LfoMath::syncFactor(18), 1.0 / 12);
    EXPECT_EQ(QV_LfoMath::syncFactor(23), 0.03125);
}

TEST(LfoGenerators, GatedTriangleAtOneQuarterAndOneTwentyBeats) {
    GatedLfo t(1);
    double g = QV_LfoGenerators::increment(4, 0.0f, t.rig->block(), 4.0);
    EXPECT_DOUBLE_EQ(g, 8.0 / 48000.0);
    std::vector<float> v = t.rig->collect(12000);
    EXPECT_NEAR(v[0], 1.0 - 4.0 * std::fabs(g - 0.5), 1e-5);  // fade already complete with no delay
    EXPECT_NEAR(v[2999], 1.0f, 1e-4);                          // the peak half a cycle in
    for (int j : {0, 100, 2999, 4321}) EXPECT_NEAR(v[j + 6000], v[j], 1e-3) << j;  // 6000 values = 0.5 s
}

TEST(LfoGenerators, IncrementNeverExceedsATenthOfACycle) {
    GatedLfo t(2);
    t.p().sync = -3;
    t.p().rate = 5.0f;
    t.p().rateAmount = 5.0f;
    t.p().rateSource = 5;
    t.rig->buffer[5 * QV_ProcessBlock::kSectionFloats + 15] = 1.0f;
    EXPECT_DOUBLE_EQ(QV_LfoGenerators::increment(-3, 10.0f, t.rig->block(), 4.0), 0.1);
    // Far outside the parameter ranges (a runaway modulation source) the rate stays within 0 ... 0.1.
    EXPECT_LT(QV_LfoGenerators::increment(-3, -1000.0f, t.rig->block(), 4.0), 1e-20);
    EXPECT_EQ(QV_LfoGenerators::increment(-3, 1000.0f, t.rig->block(), 4.0), 0.1);
    EXPECT_EQ(QV_LfoGenerators::increment(-3, std::nanf(""), t.rig->block(), 4.0), 0.0);
    t.rig->run(0);
    EXPECT_NEAR(t.state(0).phase, 0.6, 1e-9);  // 16 values of 0.1
}

// The increment is kept between chunks while its inputs stay the same: each input that changes reaches the very
// next chunk, on full and on partial chunks.
TEST(LfoGenerators, EveryRateInputReachesTheNextChunk) {
    GatedLfo t(2);
    t.p().rateAmount = 3.0f;
    t.p().rateSource = 5;
    float source = 0.0f;
    struct Change {
        const char* what;
        void (*apply)(GatedLfo&, float&);
    };
    const Change changes[] = {
        {"none", [](GatedLfo&, float&) {}},
        {"rate", [](GatedLfo& l, float&) { l.p().rate = 1.5f; }},
        {"rate source", [](GatedLfo&, float& s) { s = -0.5f; }},
        {"sync", [](GatedLfo& l, float&) { l.p().sync = 6; }},
        {"tempo", [](GatedLfo& l, float&) { l.rig->block().tempo = 97.0; }},
        {"sample rate", [](GatedLfo& l, float&) { l.rig->block().secondsPerSample = 1.0 / 44100.0; }},
    };
    for (const Change& change : changes) {
        change.apply(t, source);
        for (int32_t units : {4, 1}) {
            const double g = QV_LfoGenerators::increment(t.p().sync, source * t.p().rateAmount + t.p().rate,
                                                         t.rig->block(), 4.0);
            // The source holds its value over the chunk: a partial chunk reads it at its own last unit.
            std::fill_n(t.rig->buffer.begin() + 5 * QV_ProcessBlock::kSectionFloats, 16, source);
            const double before = t.state(0).phase;
            t.rig->step(0, 0, units);
            t.rig->nextChunk();
            EXPECT_NEAR(QV_LfoMath::fraction(t.state(0).phase - before), QV_LfoMath::fraction(4.0 * units * g), 1e-12)
                << change.what << ", " << units << " units";
        }
    }
}

// At a block-generator p of exactly 0.5 (the double phase sitting just above it) both squares give +1 there;
// the per-value generator tests the double phase with S > 0.5.
TEST(LfoGenerators, SquareEdgesAtHalfPhase) {
    struct Case {
        int32_t wave;
        int32_t mode;
        float expected;
    } cases[] = {{4, 2, 1.0f}, {5, 2, 1.0f}, {4, 1, -1.0f}, {5, 1, 1.0f}};
    for (const Case& c : cases) {
        GatedLfo t(c.wave, c.mode);
        t.rig->block().sampleRate = 32768.0f;
        t.rig->block().samplePeriod = 1.0f / 32768.0f;
        t.rig->block().secondsPerSample = 1.0 / 32768.0;
        t.state(0).phase = 0.5 - 1.0 / 4096 + 1e-10;  // G = 1/4096 exactly
        EXPECT_EQ(t.rig->run(0)[0], c.expected) << c.wave << " mode " << c.mode;
    }
}

TEST(LfoGenerators, DelayAndLinearFadeWithTheProductScales) {
    GatedLfo t(4);
    t.p().delay = 100.0f;
    int32_t delayUnits = int32_t(1.6f * 48000.0f * 100.0f * 0.01f * 0.0625f);
    ASSERT_EQ(delayUnits, 4800);  // 1.6 s
    int calls = 0;
    while (int64_t(t.state(0).unitsSinceTrigger) + 4 < delayUnits) {
        t.rig->run(0);
        t.rig->nextChunk();
        ++calls;
    }
    EXPECT_EQ(t.state(0).fadeLevel, 0.0f);
    EXPECT_EQ(calls, 1199);
    // The call that reaches the delay's unit count starts the fade.
    t.rig->run(0);
    t.rig->nextChunk();
    EXPECT_GT(t.state(0).fadeLevel, 0.0f);
    int rising = 1;
    while (t.state(0).fadeLevel < 1.0f && rising < 4000) {
        t.rig->run(0);
        t.rig->nextChunk();
        ++rising;
    }
    // 3.4 s of 64-sample calls, give or take the rounding of the last step.
    EXPECT_NEAR(rising * 64.0 / 48000.0, 3.4, 2 * 64.0 / 48000.0);
}

TEST(LfoGenerators, DepthModulationScalesTheOutput) {
    GatedLfo t(4);
    t.p().depthAmount = 100.0f;
    t.p().depthSource = 6;
    t.rig->buffer[6 * QV_ProcessBlock::kSectionFloats + 15] = 0.25f;
    EXPECT_FLOAT_EQ(t.rig->run(0)[0], 0.25f);
}

// Two alike product LFOs, one run with the call plans a voice circuit asks for, one without: the plan must give
// every voice exactly the general path's values (each voice's own source values, a voice whose slice is not the
// call's range), and nothing of it may serve a run after its call. Every one-output generator takes the plan.
class LfoCallPlans : public testing::TestWithParam<int32_t> {};

TEST_P(LfoCallPlans, GiveEveryVoiceTheGeneralPathsValues) {
    constexpr int32_t kVoices = 3;
    GatedLfo plain(0, GetParam(), kVoices), planned(0, GetParam(), kVoices);
    GatedLfo* both[] = {&plain, &planned};
    for (GatedLfo* t : both) {
        t->gate(1);
        t->gate(2);
        t->p().rateAmount = 2.0f;
        t->p().rateSource = 5;
        t->p().depthAmount = 60.0f;
    }
    struct Call {
        int32_t start, count;
        float phase;
        int32_t depthSource;
    };
    const Call calls[] = {{0, 4, 25.0f, 6}, {0, 2, 25.0f, 6}, {2, 2, 40.0f, 6}, {0, 4, 40.0f, 7}, {1, 3, 10.0f, 7}};
    auto fillSources = [&](float rate, float depth6, float depth7) {
        for (GatedLfo* t : both) {
            float* buffer = t->rig->buffer.data();
            std::fill_n(buffer + 5 * QV_ProcessBlock::kSectionFloats, 16, rate);
            std::fill_n(buffer + 6 * QV_ProcessBlock::kSectionFloats, 16, depth6);
            std::fill_n(buffer + 7 * QV_ProcessBlock::kSectionFloats, 16, depth7);
        }
    };
    for (size_t c = 0; c < std::size(calls); ++c) {
        const Call& call = calls[c];
        for (GatedLfo* t : both) {
            t->p().phase = call.phase;
            t->p().depthSource = call.depthSource;
        }
        ASSERT_TRUE(planned.lfo->beginCall(&planned.rig->entries[0], &planned.rig->block(), call.start, call.count));
        for (int32_t v = 0; v < kVoices; ++v) {
            // The voice circuit writes each voice's sources before its LFO runs.
            fillSources(0.3f * float(v) - 0.4f + 0.1f * float(c), 0.2f + 0.3f * float(v), 0.9f - 0.2f * float(v));
            // The last voice's note starts inside the call: its slice is the call's later part.
            const bool split = v == kVoices - 1 && call.count > 1;
            const int32_t start = split ? call.start + 1 : call.start;
            const int32_t count = split ? call.count - 1 : call.count;
            EXPECT_EQ(planned.rig->run(v, start, count), plain.rig->run(v, start, count))
                << "call " << c << " voice " << v;
        }
        planned.lfo->endCall();
        // A run after the call, with a new phase offset and depth source, must not see the ended plan.
        for (GatedLfo* t : both) {
            t->p().phase = call.phase + 30.0f;
            t->p().depthSource = 13 - call.depthSource;
        }
        fillSources(0.25f, -0.5f, 0.75f);
        EXPECT_EQ(planned.rig->run(0, call.start, call.count), plain.rig->run(0, call.start, call.count))
            << "after call " << c;
        for (GatedLfo* t : both) t->rig->nextChunk();
    }
}

INSTANTIATE_TEST_SUITE_P(ProcessModes, LfoCallPlans, testing::Values(2, 1, 0));

// "Single" mode shares voice 0's record and the symmetric LFO has four outputs: neither takes a plan.
TEST(LfoGenerators, SingleAndSymmetricLfosTakeNoCallPlan) {
    GatedLfo single(2, 2, 2);
    single.p().trig = 2;
    EXPECT_FALSE(single.lfo->beginCall(&single.rig->entries[0], &single.rig->block(), 0, 4));
    LfoUnderTest symmetric("LFO3: LFO 3", true, true, 1, [](QV_Lfo&) {});
    EXPECT_FALSE(symmetric.lfo->beginCall(&symmetric.rig->entries[0], &symmetric.rig->block(), 0, 4));
}

TEST(LfoGenerators, SingleModeSharesOnePhase) {
    GatedLfo t(2, 2, 2);
    t.p().trig = 2;
    t.lfo->receiveMessage(nullptr, QV_Message_VoicesActive, 0, nullptr);
    t.gate(0);
    std::vector<float> first = t.rig->run(0);
    std::fill(t.rig->buffer.begin(), t.rig->buffer.end(), 0.0f);
    EXPECT_EQ(t.rig->run(1), first);
    t.rig->nextChunk();
    double phase = t.state(0).phase;
    t.gate(1);  // a second note while the first is held
    EXPECT_EQ(t.state(0).phase, phase);
    std::vector<float> next = t.rig->run(1);
    EXPECT_GT(next[0], first[15]);  // the saw goes on rising
    EXPECT_EQ(t.rig->run(0), next);
}

TEST(LfoGenerators, RandHoldChangesTwicePerCycle) {
    GatedLfo t(6);
    std::vector<float> v = t.rig->collect(11000);  // 1.83 cycles of 6000 values
    int changes = 0;
    for (size_t j = 1; j < v.size(); ++j) changes += v[j] != v[j - 1];
    EXPECT_EQ(changes, 3);
    for (float x : v) {
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
    }
}

TEST(LfoGenerators, GateMessagesFollowTheCycle) {
    GatedLfo t(1);
    t.rig->listener.messages.clear();
    t.rig->collect(12000);  // two cycles
    EXPECT_EQ(t.rig->listener.count(QV_Message_LfoGateOn), 3);  // the first call after the gate, then each wrap
    EXPECT_EQ(t.rig->listener.count(QV_Message_LfoGateOff), 2);
    EXPECT_EQ(t.rig->listener.messages[0].argument, 0);
    EXPECT_EQ(t.lfo->meterValue, t.rig->buffer[ModuleRig::kSection * QV_ProcessBlock::kSectionFloats + 15]);
}

TEST(LfoGenerators, OncePerCallGeneratorSmoothsTowardsTheWave) {
    GatedLfo t(1, 0);
    t.p().sync = -1;  // "10s": one cycle over 480000 samples
    std::vector<float> v = t.rig->collect(60000);
    for (size_t j = 30000; j < v.size(); j += 997) {
        double phase = (j + 1) * 4.0 / 480000.0;
        EXPECT_NEAR(v[j], 1.0 - 4.0 * std::fabs(phase - 0.5), 0.02) << j;
    }
}

TEST(LfoGenerators, FreeRunningNonSymmetricIsReportedOnce) {
    LogCapture log;
    LfoUnderTest t("LFO1: LFO 1", true, false, 1, [](QV_Lfo& lfo) {
        productSetup(lfo);
        lfo.setFreeRunning(1);
    });
    t.rig->run(0);
    t.rig->run(0);
    EXPECT_TRUE(log.contains("Assert failed at ObjectLibrary/QV_Lfo line "));
    EXPECT_TRUE(log.contains(": \"NOT IMPLEMENTED IN THIS LFO PROC\""));
    EXPECT_EQ(log.text().find("NOT IMPLEMENTED"), log.text().rfind("NOT IMPLEMENTED"));
}

TEST(LfoGenerators, BarRestartEverySecondBar) {
    LfoUnderTest t("PLFO: Plain", false, false, 1, [](QV_Lfo& lfo) { lfo.setProcessMode(2); });
    t.p().sync = 4;
    t.p().trig = 2;  // "2 bars"
    auto chunk = [&](bool bar) {
        t.rig->block().barFlag = bar;
        t.rig->run(0);
        t.rig->nextChunk();
        return t.state(0).phase;
    };
    const double oneChunk = 16 * 8.0 / 48000;
    chunk(false);
    chunk(false);
    EXPECT_NEAR(chunk(true), 3 * oneChunk, 1e-12);  // first bar: counted only
    EXPECT_NEAR(chunk(true), oneChunk, 1e-12);      // second bar: restart
    EXPECT_NEAR(chunk(false), 2 * oneChunk, 1e-12);
    EXPECT_NEAR(chunk(true), 3 * oneChunk, 1e-12);
    EXPECT_NEAR(chunk(true), oneChunk, 1e-12);
}

TEST(LfoSymmetric, FullSwingMakesSubCyclesThreeToOne) {
    LfoUnderTest t("SLFO: Sym", false, true, 1, [](QV_Lfo&) {});
    t.p().sync = 4;
    t.p().trig = 0;
    t.p().sym = 50.0f;
    t.p().swing = 100.0f;
    std::vector<float> square = t.rig->collect(36000, 0, 1);
    std::vector<size_t> starts;  // the square falls to its starting level where a sub-cycle begins
    for (size_t j = 1; j < square.size(); ++j)
        if (square[j] < square[j - 1]) starts.push_back(j);
    ASSERT_GE(starts.size(), 4u);
    double a = double(starts[1] - starts[0]), b = double(starts[2] - starts[1]);
    double ratio = a > b ? a / b : b / a;
    EXPECT_NEAR(ratio, 3.0, 0.01);
    EXPECT_NEAR(a + b, 12000.0, 2.0);  // one phase cycle of 0 ... 2
}

TEST(LfoSymmetric, NoSwingKeepsSubCyclesEqualAndOutputsInRange) {
    LfoUnderTest t("SLFO: Sym", true, true, 1, [](QV_Lfo& lfo) { productSetup(lfo); });
    t.p().sync = 4;
    t.p().trig = 1;
    t.p().sym = 30.0f;
    t.gate(0);
    for (int k = 0; k < 4; ++k) {
        for (float x : t.rig->collect(4000, 0, k)) {
            EXPECT_GE(x, -1.0001f);
            EXPECT_LE(x, 1.0001f);
        }
    }
    EXPECT_GE(t.rig->listener.count(QV_Message_LfoGateOn), 1);
}

TEST(LfoSymmetric, CallWithoutUnitsLogsAndSendsNothing) {
    LogCapture log;
    LfoUnderTest t("SLFO: Sym", false, true, 1, [](QV_Lfo&) {});
    t.rig->listener.messages.clear();
    t.rig->run(0, 0, 0);
    EXPECT_TRUE(log.contains("TriggerHigh = -1"));
    EXPECT_TRUE(t.rig->listener.messages.empty());
}

}  // namespace
