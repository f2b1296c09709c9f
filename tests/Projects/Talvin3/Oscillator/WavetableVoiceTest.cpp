/*
 * Checks the unison arithmetic on plain arrays and then whole voices driven block by block through
 * the shared rig. Detune factors, pan gains and the two-table crossfade are called directly and
 * compared with numbers worked out by hand, while the voice tests start a note, run blocks and
 * read back phases, tables and output. The voice adds onto what the output pair holds, so tests
 * that judge levels fill the pair before a run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Projects/Talvin3/Oscillator/Y3O_Unison.h"
#include "support/LogCapture.h"
#include "tests/Projects/Talvin3/Oscillator/WavetableVoiceSupport.h"

namespace {

using namespace Y3O_Unison;

TEST(WavetableUnison, DetuneSpreadsLanesAndPutsTheCentreLast) {
    float f[kLanes];
    std::fill(f, f + kLanes, kUnusedLaneFactor);
    prepareDetune(1, f, 30.0f);
    EXPECT_NEAR(f[0], std::exp2(30.0f / 1200.0f), 1e-6);  // one voice is shifted by the detune in cents
    EXPECT_FLOAT_EQ(f[1], kUnusedLaneFactor);

    // Several voices reach twice the given cents to either side: 60 gives 120 cents, so the outer
    // lanes lie 0.1 octave above and below the key.
    prepareDetune(3, f, 60.0f);
    EXPECT_NEAR(f[0], std::exp2(0.1f), 1e-6);
    EXPECT_NEAR(f[1], std::exp2(-0.1f), 1e-6);
    EXPECT_FLOAT_EQ(f[2], 1.0f);

    // An even count has no centre lane. Four lanes cut the range of 0.2 octave into three equal
    // steps, and the negative detune makes lane 0 the lowest, where the positive one above made it
    // the highest.
    prepareDetune(4, f, -60.0f);
    const float expected[4] = {-0.1f, -0.1f / 3.0f, 0.1f / 3.0f, 0.1f};
    for (int lane = 0; lane < 4; ++lane) EXPECT_NEAR(f[lane], std::exp2(expected[lane]), 1e-6) << lane;

    // A count of zero writes nothing, so the filler has to survive in lane 0.
    std::fill(f, f + kLanes, kUnusedLaneFactor);
    prepareDetune(0, f, 50.0f);
    EXPECT_FLOAT_EQ(f[0], kUnusedLaneFactor);
}

TEST(WavetableUnison, GainsFollowPanWidthAndCount) {
    // The pan curve 1.829x - 0.829x*x gives 0.707 at x = 0.5, close to equal power. It is 0 at x =
    // 0 and 1 at x = 1, the values the edge lanes take below.
    const float centre = 1.829f * 0.5f - 0.829f * 0.25f;
    float l[kLanes], r[kLanes];
    // One voice sits at the pan whatever the width.
    for (float width : {0.0f, 100.0f}) {
        prepareGain(1, l, r, 100.0f, 50.0f, width);
        EXPECT_NEAR(l[0], centre, 1e-6);
        EXPECT_NEAR(r[0], centre, 1e-6);
        EXPECT_FLOAT_EQ(l[1], 0.0f);
    }
    // Three voices at full width: lanes 0 and 1 at the right and left edges, lane 2 centred.
    prepareGain(3, l, r, 100.0f, 50.0f, 100.0f);
    // Dividing by the root of the lane count keeps the summed power of the lanes constant; three
    // lanes get 0.577 each.
    const float g = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(l[0], 0.0f, 1e-6);
    EXPECT_NEAR(r[0], g, 1e-5);
    EXPECT_NEAR(l[1], g, 1e-5);
    EXPECT_NEAR(r[1], 0.0f, 1e-6);
    EXPECT_NEAR(l[2], centre * g, 1e-6);
    EXPECT_NEAR(r[2], centre * g, 1e-6);
    for (int lane = 3; lane < kLanes; ++lane) EXPECT_EQ(l[lane] + r[lane], 0.0f) << lane;
    // An odd oscillator mirrors the pairs; a hard pan leaves no room for width.
    prepareGain(2, l, r, 100.0f, 50.0f, 100.0f, 1);
    EXPECT_NEAR(r[0], 0.0f, 1e-6);
    prepareGain(2, l, r, 100.0f, 100.0f, 100.0f);
    EXPECT_NEAR(l[0], 0.0f, 1e-6);
    EXPECT_NEAR(l[1], 0.0f, 1e-6);
}

TEST(WavetableVoice, UpdateIntervalsAndGuardedLowRates) {
    struct Case {
        int32_t reso;
        float sampleRate;
        int32_t samples;
    };
    // The interval is a fixed time in whole samples: 22 at 44100 Hz and 24 at 48000 Hz are both
    // half a millisecond. Where that time is half a sample, as at 1000 Hz, the result is still 1,
    // so an update always moves on. Settings 7 and -3 give the same intervals as 2 and 0, the ends
    // of the range.
    for (const Case& c : {Case{0, 44100.0f, 22}, Case{0, 48000.0f, 24}, Case{1, 48000.0f, 60},
                          Case{2, 44100.0f, 220}, Case{2, 100.0f, 1}, Case{0, 1000.0f, 1}, Case{7, 44100.0f, 220},
                          Case{-3, 44100.0f, 22}}) {
        EXPECT_EQ(Talvin3_Oscillator::wavetableUpdateInterval(Talvin3_Oscillator::updateRate(c.reso),
                                                               1.0f / c.sampleRate),
                  c.samples)
            << c.reso << " at " << c.sampleRate;
    }
}

TEST(WavetableVoice, PhaseResetStartsEveryLaneAtTheOffset) {
    wtvoice::Rig rig;
    rig.params().Voices = 4;
    rig.params().PhasOff = 25.0f;
    rig.noteOn();
    // A length of zero renders no samples but still handles the pending reset, which leaves the
    // bare start phase to read: 25 percent of 2048 is 512. Lanes beyond the four in use are reset
    // as well.
    rig.run(0, 0);
    for (int lane = 0; lane < 16; ++lane) EXPECT_FLOAT_EQ(rig.voice().lanePhases[lane], 512.0f) << lane;

    rig.noteOn();
    rig.run(0, 1);  // one sub-block later the lane has moved by 16 increments
    EXPECT_NEAR(rig.voice().lanePhases[3], std::fmod(512.0f + 16.0f * rig.increment(), 2048.0f), 0.05f);
}

TEST(WavetableVoice, PhaseOffsetChangeGlidesHalfACycleOverTheNextBlock) {
    // The steady voice is the reference. Both advance by the same pitch, so what remains between
    // their phases is the glide alone.
    wtvoice::Rig steady, glided;
    for (wtvoice::Rig* rig : {&steady, &glided}) {
        rig->noteOn();
        rig->run();
    }
    glided.params().PhasOff = 50.0f;
    steady.run();
    glided.run();
    // Adding 4096 keeps the difference positive before it is wrapped to one table length.
    const float difference = std::fmod(glided.voice().lanePhases[0] - steady.voice().lanePhases[0] + 4096.0f, 2048.0f);
    EXPECT_NEAR(difference, 1024.0f, 0.2f);
}

TEST(WavetableVoice, TriggerInsideAChunkSwitchesTablesAtItsSample) {
    wtvoice::Rig rig;
    rig.noteOn();
    rig.run();  // a running voice
    rig.voice().triggerPending = 1;
    rig.modulation(wtvoice::Rig::kTriggerSource)[2] = 1.0f;  // the third value: sample 8
    // Since the voice adds its output, samples that still read exactly 0.25 show that nothing was
    // rendered before the trigger.
    rig.fillInput(0.25f);
    LogCapture log;
    rig.run(0, 1);
    for (int s = 0; s < 8; ++s) {
        EXPECT_FLOAT_EQ(rig.left()[s], 0.25f) << s;
        EXPECT_FLOAT_EQ(rig.right()[s], 0.25f) << s;
    }
    EXPECT_EQ(rig.voice().tableA, rig.voice().tableB);  // switched, not crossfaded
    // Eight samples since the phase reset at sample 8.
    EXPECT_NEAR(rig.voice().lanePhases[0], 8.0f * rig.increment(), 0.05f);
    EXPECT_EQ(log.text().find("samplesWritten"), std::string::npos) << log.text();
}

TEST(WavetableVoice, SteadyPlaybackCrossfadesWithoutAnomalies) {
    for (float rate : {44100.0f, 48000.0f}) {
        wtvoice::Rig rig(rate);
        rig.params().Voices = 5;
        rig.params().Detune = 20.0f;
        rig.params().Width = 60.0f;
        rig.noteOn();
        LogCapture log;
        bool finite = true;
        float peak = 0.0f;
        for (int block = 0; block < 50; ++block) {
            rig.fillInput(0.0f);
            // Odd blocks begin at the second sub-block and run three, even ones run all four, so a
            // start inside the block is covered too.
            rig.run(block % 2, 4 - block % 2);
            for (int s = 0; s < 64; ++s) {
                finite = finite && std::isfinite(rig.left()[s]) && std::fabs(rig.left()[s]) < 4;
                peak = std::max(peak, std::fabs(rig.left()[s]));
            }
            EXPECT_GE(rig.voice().currentBlend, 0.0f);
            // The blend may run past 1 before the next update takes over. At 44100 Hz one step is
            // 1 / 22, and one and a half steps are allowed, which gives about 1.07.
            EXPECT_LE(rig.voice().currentBlend, 1.0f + 1.5f / 22.0f);
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 0.05f);  // the default curves sound
        EXPECT_EQ(log.text(), "") << rate;
        for (int lane = 0; lane < 5; ++lane) {
            EXPECT_GE(rig.voice().lanePhases[lane], 0.0f);
            EXPECT_LT(rig.voice().lanePhases[lane], 2048.0f);
        }
    }
}

// The lanes' detune factors are kept between calls; a new lane count or detune still moves the lanes at the
// next call.
TEST(WavetableVoice, LanesFollowADetuneOrLaneCountChangeAtTheNextCall) {
    struct Case {
        int32_t voices;
        float detune;
    };
    // The cases change the size of the detune, the lane count and the sign of the detune, one at a
    // time, so a kept factor that depends on just one of them is noticed.
    for (Case c : {Case{5, 40.0f}, Case{3, 20.0f}, Case{5, -20.0f}}) {
        wtvoice::Rig rig;
        rig.params().Voices = 5;
        rig.params().Detune = 20.0f;
        rig.noteOn();
        for (int call = 0; call < 3; ++call) rig.run();
        rig.params().Voices = c.voices;
        rig.params().Detune = c.detune;
        float before[kLanes];
        std::memcpy(before, rig.voice().lanePhases, sizeof before);
        rig.run();
        float factors[kLanes];
        prepareDetune(c.voices, factors, c.detune);
        for (int32_t lane = 0; lane < c.voices; ++lane) {
            // A lane moves about 450 table samples in the 64 samples of a block, less than one
            // cycle, so adding a single 2048 is enough to undo a wrap.
            const float advance = std::fmod(rig.voice().lanePhases[lane] - before[lane] + 2048.0f, 2048.0f);
            const float expected = 64.0f * rig.increment() * factors[lane];
            // One thousandth is about 1.7 cents, far below the shift that a changed detune makes
            // on the outer lanes.
            EXPECT_NEAR(advance, expected, expected * 1e-3f)
                << c.voices << " lanes, detune " << c.detune << ", lane " << lane;
        }
    }
}

TEST(WavetableVoice, CrossfadePlaysEachLaneOneSampleLate) {
    float tableA[2052], tableB[2052];
    for (int i = 0; i < 2052; ++i) {
        // Table A holds its own index, so an output value tells which phase was read; the constant
        // in table B makes the share of the blend easy to compute.
        tableA[i] = float(i & 2047);
        tableB[i] = 1000.0f;
    }
    float phases[kLanes] = {10.0f}, increments[kLanes] = {1.0f};
    float storedL[kLanes] = {}, storedR[kLanes] = {}, newL[kLanes] = {1.0f}, newR[kLanes] = {};
    float prevA[kLanes] = {}, prevB[kLanes] = {};
    BlendState state{phases, increments, storedL, storedR, newL, newR, prevA, prevB, 0.0f, 0.25f};
    float outL[4] = {}, outR[4] = {};
    // Sample 0 plays the stored zeros while the value for phase 11 is computed for sample 1. After
    // four samples the phase is 14, and the value read there waits in prevA for the next call.
    crossfadeTables(state, tableA, tableB, 1, 4, outL, outR, true);
    // t = 0, 0.25, 0.5, 0.75 over A = 11, 12, 13 after the silent first sample.
    EXPECT_FLOAT_EQ(outL[0], 0.0f);
    EXPECT_FLOAT_EQ(outL[1], 11.0f + (1000.0f - 11.0f) * 0.25f);
    EXPECT_FLOAT_EQ(outL[3], 13.0f + (1000.0f - 13.0f) * 0.75f);
    EXPECT_FLOAT_EQ(phases[0], 14.0f);
    EXPECT_FLOAT_EQ(prevA[0], 14.0f);
    EXPECT_FLOAT_EQ(storedL[0], 1.0f);
}

// Tables with equal samples may be passed as one table; the lanes then play exactly what two tables give,
// including a first sample still blending the values computed from earlier tables.
TEST(WavetableVoice, OneTableCrossfadeMatchesTwoEqualTables) {
    float table[2052], copy[2052];
    for (int i = 0; i < 2052; ++i) table[i] = copy[i] = std::sin(0.37f * float(i & 2047)) * 0.8f;
    // Keeping all state and output in one struct of floats lets a single memcmp compare every bit
    // of both runs.
    struct Lanes {
        float phases[kLanes], increments[kLanes], storedL[kLanes], storedR[kLanes], prevA[kLanes], prevB[kLanes];
        float outL[16] = {}, outR[16] = {};
    };
    float newL[kLanes], newR[kLanes];
    Lanes one, two;
    for (int lane = 0; lane < kLanes; ++lane) {
        one.phases[lane] = 100.0f * float(lane) + 0.3f;
        one.increments[lane] = 20.0f + 1.7f * float(lane);
        one.storedL[lane] = 0.1f * float(lane);
        one.storedR[lane] = 0.05f * float(lane);
        // The stored values differ between A and B, so the first sample depends on the blend even
        // though the tables are equal.
        one.prevA[lane] = 0.5f - 0.01f * float(lane);
        one.prevB[lane] = -0.25f;
        newL[lane] = 0.3f;
        newR[lane] = 0.2f;
    }
    two = one;
    // The second round continues from the state the first one left, in both copies alike.
    for (bool reset : {false, true}) {
        BlendState a{one.phases, one.increments, one.storedL, one.storedR, newL,
                     newR,       one.prevA,      one.prevB,   0.4f,        0.05f};
        BlendState b{two.phases, two.increments, two.storedL, two.storedR, newL,
                     newR,       two.prevA,      two.prevB,   0.4f,        0.05f};
        crossfadeTables(a, table, table, 13, 16, one.outL, one.outR, reset);
        crossfadeTables(b, table, copy, 13, 16, two.outL, two.outR, reset);
        EXPECT_EQ(0, std::memcmp(&one, &two, sizeof one)) << "reset " << reset;
    }
}

}  // namespace
