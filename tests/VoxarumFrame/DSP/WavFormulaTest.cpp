/*
 * Runs applyFormula on frames with known content and checks the loader's envelope and random
 * tables directly. A test sets fields such as start, end, lowest and highest, applies one formula
 * and reads the frames back from the same buffer. The second argument selects what the formula
 * changes: 0 the samples, 1 the bin magnitudes, 2 the bin phases. applyFormula returns 0 on
 * success, and it can write a corrected upper bound back into the loader.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ObjectLibrary/Splines/UnoSpline_Array.h"
#include "tests/VoxarumFrame/DSP/WavLoaderTestSupport.h"
#include "support/LogCapture.h"

namespace WavFormulaTests {

using namespace wavtest;
using namespace QV_WaveCodes;

namespace {

// A 256-frame loader whose main frames hold a slow sine, ready for a formula over frames start..end.
std::unique_ptr<QV_WavLoader> formulaLoader(int start, int end) {
    auto loader = makeLoader(256);
    // Amplitudes run from 0.9 in frame 0 to 3.45 in frame 255, so a formula that clamped to -1..1
    // would fail the identity cases.
    for (int k = 0; k < 256; ++k) addSine(frame(*loader, k), 1 + k % 7, 0.9 + 0.01 * k);
    loader->start = start, loader->end = end;
    return loader;
}

TEST(WavFormulaTest, WaveResultsAreClampedAndInputIsIdentity) {
    struct Case {
        const char* formula;
        float expected;  // every sample of frame 3; NAN: frame unchanged
    };
    const Case cases[] = {{"input", NAN}, {"x", NAN}, {"100", 16.0f}, {"-100", -16.0f}, {"2.5 + 0", 2.5f}};
    for (const Case& c : cases) {
        auto loader = formulaLoader(0, 255);
        std::vector<float> before(frame(*loader, 0), frame(*loader, 0) + 256 * 2048);
        ASSERT_EQ(0, loader->applyFormula(c.formula, 0)) << c.formula;
        const float* after = frame(*loader, 0);
        // NAN is unequal to itself, so the marker has to be found with isnan and not with ==.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after)) << c.formula;
        } else {
            EXPECT_TRUE(std::all_of(after, after + 256 * 2048, [&](float v) { return v == c.expected; })) << c.formula;
        }
    }
}

// table is the distance from start divided by the number of frames in the range. For frame 2, the
// range 0..3 gives 2 / 4, 3..0 gives 1 / 4 and -2..300 gives 4 / 303.
TEST(WavFormulaTest, VariablesDescribeThePosition) {
    struct Case {
        const char* formula;
        int32_t direction;
        int start, end;
        int sampleIndex;
        float expected;  // at sampleIndex of frame 2
    };
    // main_fi gives 0 outside the frame or buffer, while main_fp interpolates and wraps: 2047.5
    // lies halfway between 0.8 and sample 0, giving 0.4, and 10.25 gives 0.2 + 0.25 x 0.2. Cases
    // that read frame 0 use the range 2..2, so the formula does not overwrite its source. An
    // expected -1 is a marker for the random value of frame 2.
    const Case cases[] = {
        {"phase", 1, 0, 3, 0, 2047.0f / 2048},  // Backward: index falls while phase rises
        {"phase", 1, 0, 3, 2047, 0.0f},
        {"phase", 0, 0, 3, 5, 5.0f / 2048},
        {"index / 2048", 1, 0, 3, 100, 100.0f / 2048},
        {"table", 0, 0, 3, 9, 0.5f},
        {"table", 0, 3, 0, 9, 0.25f},
        {"table", 0, -2, 300, 9, 4.0f / 303},  // a range reaching past the buffer
        {"frame", 0, 0, 3, 0, 2.0f},
        {"value + 1 - value", 0, 0, 3, 0, 1.0f},
        {"main_fi(300, 0)", 0, 2, 2, 7, 0.0f},
        {"main_fi(frame, index) - main", 0, 2, 2, 7, 0.0f},
        {"main_fi(0, -1) + main_fi(0, 2048) + main_fi(-1, 0)", 0, 2, 2, 0, 0.0f},
        {"main_fp(0, 2047.5)", 0, 2, 2, 3, 0.4f},
        {"main_fp(0, 10.25)", 0, 2, 2, 3, 0.25f},
        {"aux1 + aux2_fi(frame, index)", 0, 2, 2, 3, 0.0f},
        {"randf - rands + rands", 0, 2, 2, 0, -1.0f},
    };
    for (const Case& c : cases) {
        auto loader = formulaLoader(c.start, c.end);
        std::fill_n(frame(*loader, 0), 2048, 0.0f);
        frame(*loader, 0)[2047] = 0.8f;
        frame(*loader, 0)[10] = 0.2f, frame(*loader, 0)[11] = 0.4f;
        loader->fillRandomTables();
        loader->direction = c.direction;
        // Read before the formula runs, so the case would fail if applyFormula drew new random
        // values.
        const float expected = c.expected == -1.0f ? loader->randomPerFrame[2] : c.expected;
        ASSERT_EQ(0, loader->applyFormula(c.formula, 0)) << c.formula;
        EXPECT_NEAR(expected, frame(*loader, 2)[c.sampleIndex], 1e-6) << c.formula;
    }
}

TEST(WavFormulaTest, SpectrumAndPhaseWorkOnBins) {
    auto loader = formulaLoader(1, 1);
    std::fill_n(frame(*loader, 1), 2048, 0.0f);
    for (int bin = 1; bin <= 5; ++bin) addSine(frame(*loader, 1), bin, 0.1 * bin, 0.3 * bin);
    const Polar before = polarOf(*loader, frame(*loader, 1));

    // Phase bounds are shifted by one bin: bound 0 means bin 1. The range 0..0 therefore clears
    // one phase and leaves the others alone, and the largest bound is 1022, as checked at the end.
    loader->lowest = 0, loader->highest = 0;
    ASSERT_EQ(0, loader->applyFormula("0", 2));
    Polar after = polarOf(*loader, frame(*loader, 1));
    EXPECT_NEAR(0.0, after.phases[1], 1e-4);
    for (int bin = 1; bin <= 5; ++bin) EXPECT_NEAR(before.magnitudes[bin], after.magnitudes[bin], 1e-5);
    for (int bin = 2; bin <= 5; ++bin) EXPECT_NEAR(before.phases[bin], after.phases[bin], 1e-4);

    // Magnitude bounds are plain bin numbers, so bin 2 keeps 0.2 while bin 3 doubles to 0.6. The
    // bound 4000 is cut to 1023.
    loader->lowest = 3, loader->highest = 4000;
    ASSERT_EQ(0, loader->applyFormula("input * 2", 1));
    EXPECT_EQ(1023, loader->highest);
    after = polarOf(*loader, frame(*loader, 1));
    EXPECT_NEAR(0.2, after.magnitudes[2], 1e-5);
    EXPECT_NEAR(0.6, after.magnitudes[3], 1e-5);
    EXPECT_NEAR(1.0, after.magnitudes[5], 1e-5);

    loader->lowest = 0, loader->highest = 1023;
    ASSERT_EQ(0, loader->applyFormula("input", 2));
    EXPECT_EQ(1022, loader->highest);
}

TEST(WavFormulaTest, FailuresReturnTheirCodeAndLog) {
    struct Case {
        const char* formula;
        int mode, lowest, highest, result;
        const char* logPiece;
        bool frameChanged;
    };
    // Code 9 stands for a formula that does not compile or a reversed bin range, 10 for a result
    // that is not a number and 11 for an infinite one. In 1 / (index - 5) samples 0 to 4 are
    // finite, yet frame 0 stays as it was, so a frame is stored only after all its samples pass.
    // The select case fails in frame 1, and frame 0 keeps its new content.
    const Case cases[] = {
        {"sin(", 0, 1, 1023, 9, "parse error while compiling at ", false},
        {"input + nonsense", 0, 1, 1023, 9, "parse error while compiling at ", false},
        {"input", 1, 5, 3, 9, "Error: highestBin 3 < lowestBin 5", false},
        {"sqrt(-1)", 0, 1, 1023, 10, "", false},
        {"1 / (index - 5)", 0, 1, 1023, 11, "", false},
        {"select((frame > 0), sqrt(-1), 2)", 0, 1, 1023, 10, "", true},
    };
    for (const Case& c : cases) {
        auto loader = formulaLoader(0, 3);
        std::vector<float> before(frame(*loader, 0), frame(*loader, 0) + 2048);
        loader->lowest = c.lowest, loader->highest = c.highest;
        LogCapture log;
        EXPECT_EQ(c.result, loader->applyFormula(c.formula, c.mode)) << c.formula;
        EXPECT_TRUE(log.contains(c.logPiece)) << c.formula;
        EXPECT_EQ(c.frameChanged, !std::equal(before.begin(), before.end(), frame(*loader, 0))) << c.formula;
    }
}

TEST(WavFormulaTest, FiltersUseNoteFromCutoffAndOneStatePerCall) {
    auto single = formulaLoader(0, 1);
    auto twice = formulaLoader(0, 1);
    ASSERT_EQ(0, single->applyFormula("lowpass(input, 0.5, 0)", 0));
    // The halves add up to the single call only if each call has its own filter state; with a
    // shared one, the second call would continue from where the first left off.
    ASSERT_EQ(0, twice->applyFormula("0.5 * lowpass(input, 0.5, 0) + 0.5 * lowpass(input, 0.5, 0)", 0));
    EXPECT_NEAR(std::tan(M_PI * 440.0 * std::exp2(1.0 / 12) / 44100), single->filters[0].g, 2e-5);  // note 70
    EXPECT_NE(0.0f, twice->filters[1].ic1);
    EXPECT_EQ(twice->filters[0].ic1, twice->filters[1].ic1);
    for (int i = 0; i < 2 * 2048; ++i) ASSERT_NEAR(frame(*single, 0)[i], frame(*twice, 0)[i], 1e-6) << i;

    struct Case {
        const char* formula;
        double expected;  // on a constant input of 0.5 after two passes of settling
    };
    auto flat = makeLoader(1);
    std::fill_n(frame(*flat, 0), 2048, 0.5f);
    flat->start = 0, flat->end = 0;
    for (const Case c : {Case{"lowpass(input, 0.1, 0.3)", 0.5}, Case{"bandpass(input, 0.1, 0.3)", 0.0},
                         Case{"highpass(input, 0.1, 0.3)", 0.0}}) {
        std::fill_n(frame(*flat, 0), 2048, 0.5f);
        ASSERT_EQ(0, flat->applyFormula(c.formula, 0));
        EXPECT_NEAR(c.expected, frame(*flat, 0)[2047], 1e-3) << c.formula;
    }
    // The first 16 calls are each multiplied by 0, so only the last one can contribute to the
    // result.
    std::string seventeen = "lowpass(1, 1, 0)";
    for (int i = 0; i < 16; ++i) seventeen += " * 0 + lowpass(1, 1, 0)";
    ASSERT_EQ(0, flat->applyFormula(seventeen.c_str(), 0));
    EXPECT_EQ(0.0f, frame(*flat, 0)[0]);  // the 17th call of an evaluation gives 0
}

TEST(WavFormulaTest, EnvelopeCurves) {
    struct Case {
        int32_t curve;
        double x, expected;
    };
    // Segments last 100 each, so x = 50 is halfway to level 1 and x = 750 halfway from level 7 to
    // level 8, giving 0.35. Past the last segment the final level holds. Halfway up, kLogarithmic
    // gives about 0.414 and kExponential about 0.620.
    const Case cases[] = {
        {kLinear, 50, 0.5},         {kLinear, 900, 0.7},          {kLinear, -1, 0.0},
        {kLinear, 150, 1.0},        {kQuadric, 50, 0.75},         {kLogarithmic, 50, std::sqrt(2.0) - 1},
        {kExponential, 50, std::log((std::exp(2.0) - M_E) * 0.5 + M_E) - 1}, {kLinear, 750, 0.35},
    };
    QV_WavLoader loader;
    std::fill(std::begin(loader.envelopeTimes), std::end(loader.envelopeTimes), 100.0f);
    loader.envelopeLevels[1] = loader.envelopeLevels[2] = 1.0f;
    loader.envelopeLevels[8] = 0.7f;
    for (const Case& c : cases) {
        loader.envelopeCurve = c.curve;
        EXPECT_NEAR(c.expected, loader.envelopeAt(c.x), 1e-6) << c.curve << " at " << c.x;
    }
    // x = 50 now falls into the second segment, between two levels of 1, where it gave 0.5 before.
    loader.envelopeTimes[0] = 0.0f;  // a skipped segment
    loader.envelopeCurve = kLinear;
    EXPECT_NEAR(1.0, loader.envelopeAt(50), 1e-6);
}

TEST(WavFormulaTest, CurveReadsTheOnlyCurve) {
    auto loader = formulaLoader(0, 0);
    auto* flat = new UnoSpline::Array;
    flat->count = 2;
    flat->Points[0].XY = {0.0f, 0.25f};
    flat->Points[1].XY = {1.0f, 0.25f};
    loader->curves.push_back(flat);
    ASSERT_EQ(0, loader->applyFormula("curve(0, 0.5)", 0));
    EXPECT_FLOAT_EQ(0.25f, frame(*loader, 0)[100]);
    // The second curve equals the first, so the 0 comes from the number of curves, not their
    // shape.
    loader->curves.push_back(new UnoSpline::Array(*flat));
    ASSERT_EQ(0, loader->applyFormula("curve(0, 0.5)", 0));
    EXPECT_EQ(0.0f, frame(*loader, 0)[100]);
}

TEST(WavFormulaTest, GeneratorAndRandomTables) {
    QV_WavLoader loader;
    loader.randomValue = 0x219AABCC, loader.randomCounter = 0x7A530221;
    loader.fillRandomTables();
    EXPECT_FLOAT_EQ(0.21941459f, loader.randomPerFrame[0]);
    EXPECT_FLOAT_EQ(0.66493404f, loader.randomPerFrame[1]);
    EXPECT_FLOAT_EQ(0.66241574f, loader.randomPerFrame[2]);
    EXPECT_EQ(0x661DDD21u, loader.randomCounter);
}

}  // namespace

}  // namespace WavFormulaTests
