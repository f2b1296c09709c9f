/*
 * Runs tools that retune 1024 partial frequencies in place and compares the results with known
 * ratios, ranges or a repeat of the same call. A tool keeps its ratios in a table owned by the
 * caller and blends each incoming frequency with fundamental times ratio, as far as the mix says.
 * The helpers start from harmonic partials with a fundamental of 1 and full mix, so what comes
 * back is the ratio itself. Tests that reuse one table force the first call and not the later
 * ones, which shows when ratios are computed anew and when they are kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Oscillator/Y3_AdditiveHarmonicTuner.h"

namespace {

// Ratios the tool gives partials 0..count-1 at full mix with a fresh table.
std::vector<float> ratios(Y3_AdditiveHarmonicTuner& tool, const AdditiveToolParameters& params, int count = 1024) {
    HarmonicRatioTable table;
    std::memset(&table, 0, sizeof table);
    float partials[1024];
    for (int k = 0; k < 1024; ++k) partials[k] = float(k + 1);
    // Force is true so that the zeroed table gets filled. With fundamental and mix both at 1, the
    // results are the plain ratios.
    tool.apply(partials, params, table, true, 1.0f, 1.0f);
    return std::vector<float>(partials, partials + count);
}

std::vector<float> withCluster(int kind, float cluster, int count) {
    Y3_AdditiveCluster tool;
    tool.kind = kind;
    AdditiveToolParameters params;
    params.Cluster = cluster;
    return ratios(tool, params, count);
}

TEST(AdditiveTools, FixedTablesAndMixZero) {
    EXPECT_EQ(ratios(*std::make_unique<Y3_AdditiveExpansion>(), {}, 4), (std::vector<float>{1, 3, 5, 7}));
    EXPECT_EQ(ratios(*std::make_unique<Y3_AdditiveCompression>(), {}, 4), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(withCluster(2, 55.0f, 4), (std::vector<float>{1, 2, 3, 4}));  // noisy clusters stay harmonic

    Y3_AdditiveExpansion expansion;
    HarmonicRatioTable table{};
    float partials[1024];
    for (int k = 0; k < 1024; ++k) partials[k] = 0.01f * float(k + 1);
    // At mix 0 the partials keep their values, so the next call starts from the same input.
    expansion.apply(partials, {}, table, true, 0.01f, 0.0f);
    for (int k = 0; k < 1024; k += 97) EXPECT_FLOAT_EQ(partials[k], 0.01f * float(k + 1)) << k;
    // At half mix, partial 2 comes in at 3 fundamentals and has ratio 5, so it ends at 0.01 * 4 =
    // 0.04.
    expansion.apply(partials, {}, table, false, 0.01f, 0.5f);
    EXPECT_FLOAT_EQ(partials[2], 0.01f * (3.0f + 5.0f) * 0.5f);
}

TEST(AdditiveTools, ClusterTables) {
    struct Case {
        int kind;
        float cluster;
        std::vector<float> expected;
    };
    // The first two tables of kind 0 lie at 0 and 10, and values between them are interpolated: at
    // 5, partial 1 gets the mean of 2 and 3. The length of each list sets how many partials are
    // compared.
    const Case cases[] = {
        {0, 0.0f, {1, 2, 2, 4, 4, 6, 6}},
        {0, 20.0f, {1, 2, 2, 2, 5, 5, 5, 8, 8, 8}},
        {0, 10.0f, {1, 3, 3, 5, 5, 7, 7}},
        {0, 5.0f, {1, 2.5f, 2.5f, 4.5f, 4.5f, 6.5f, 6.5f}},  // halfway between the first two
        {0, 250.0f, withCluster(0, 100.0f, 7)},              // beyond the range reads the last tables
        {1, 50.0f, {1, 2, 1, 1, 3, 3, 3, 6, 6, 6, 6, 6, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withCluster(c.kind, c.cluster, int(c.expected.size())), c.expected) << c.kind << " " << c.cluster;

    const std::vector<float> log0 = withCluster(1, 0.0f, 1024);
    for (int k = 1; k < 1024; ++k) {
        // Each group shares one ratio and ends at four times the index where the one before ended:
        // indices 5 to 16 get 4, 17 to 64 get 16.
        const float expected = k <= 4 ? 2.0f : k <= 16 ? 4.0f : k <= 64 ? 16.0f : k <= 256 ? 64.0f : 256.0f;
        ASSERT_EQ(log0[k], expected) << k;
    }
}

TEST(AdditiveTools, ChaosPatternsRepeatPerSeedAndModes) {
    Y3_AdditiveRepeatableRandomics chaos;
    for (int range = 0; range <= 4; ++range) {
        AdditiveToolParameters a, b, other;
        a.HrmRng = b.HrmRng = other.HrmRng = range;
        a.RepSeed = 10.0f;
        // Only the whole part of the seed counts: 10.7 has to repeat 10.0, while rounding would
        // turn it into 11 and match the third set.
        b.RepSeed = 10.7f;
        other.RepSeed = 11.0f;
        const std::vector<float> first = ratios(chaos, a);
        EXPECT_EQ(first, ratios(chaos, b)) << range;
        EXPECT_NE(first, ratios(chaos, other)) << range;
        EXPECT_EQ(first[0], 1.0f);
        // The upper bound lies just above 16 * 1024 = 16384, sixteen times the highest harmonic.
        for (int k = 1; k < 1024; ++k) ASSERT_TRUE(first[k] > 0.0f && first[k] < 16385.0f) << range << " " << k;
    }
    // Unchanged settings keep the table; a changed seed recomputes without force.
    HarmonicRatioTable table{};
    float partials[1024] = {};
    AdditiveToolParameters params;
    params.RepSeed = 3.0f;
    chaos.apply(partials, params, table, true, 1.0f, 0.0f);
    const float kept = table.values[500];
    // Ratios are positive, so -1 marks the entry and survives only if the unforced call leaves the
    // table alone.
    table.values[500] = -1.0f;
    chaos.apply(partials, params, table, false, 1.0f, 0.0f);
    EXPECT_EQ(table.values[500], -1.0f);
    params.RepSeed = 4.0f;
    chaos.apply(partials, params, table, false, 1.0f, 0.0f);
    EXPECT_NE(table.values[500], -1.0f);
    EXPECT_NE(table.values[500], kept);
}

TEST(AdditiveTools, WildRandomnessStaysInItsRangesAndOnlyChangesWhenForced) {
    Y3_AdditiveRandomHarmonics wild;
    for (int range = 0; range <= 4; ++range) {
        AdditiveToolParameters params;
        params.HrmRng = range;
        const std::vector<float> r = ratios(wild, params);
        EXPECT_EQ(r[0], 1.0f);
        for (int k = 1; k < 1024; ++k) {
            const float n = float(k + 1);
            // These are the bounds of range 0, replaced below for the others. For index 2,
            // harmonic 3, ranges 0 to 4 allow 1 to 6, 1.5 to 6, 0.1875 to 48, 1 to 4 and 1 to 3.
            float low = 1.0f, high = 2.0f * n;
            if (range == 1) low = n * 0.5f, high = n * 2.0f;
            if (range == 2) low = n / 16.0f, high = n * 16.0f;
            if (range == 3) low = 1.0f, high = 1.5f * float(k) + 1.0f;
            if (range == 4) low = float(k - 1), high = float(k + 1);
            ASSERT_TRUE(r[k] >= low * 0.999f && r[k] <= high * 1.001f) << range << " " << k << " " << r[k];
        }
    }
    HarmonicRatioTable table{};
    float partials[1024] = {};
    wild.apply(partials, {}, table, true, 1.0f, 0.0f);
    const float drawn = table.values[300];
    wild.apply(partials, {}, table, false, 1.0f, 0.0f);
    EXPECT_EQ(table.values[300], drawn);
}

TEST(AdditiveTools, CurveWithAFlatHalfGuideStaysHarmonic) {
    // All three spectra hold the same level, so the morph position between them does not matter.
    // Level 0.5 is neutral and keeps each harmonic in place; level 0 pulls every partial down to
    // the fundamental.
    std::vector<float> spectra(3 * 1024, 0.5f);
    Y3_AdditiveGuideTuner curve;
    AdditiveToolParameters params;
    params.guideSpectra = spectra.data();
    params.SpecMrf = 30.0f;
    const std::vector<float> r = ratios(curve, params);
    for (int k = 0; k < 1024; ++k) ASSERT_FLOAT_EQ(r[k], float(k + 1)) << k;
    std::fill(spectra.begin(), spectra.end(), 0.0f);
    params.SpecMrf = 31.0f;
    EXPECT_EQ(ratios(curve, params, 3), (std::vector<float>{1, 1, 1}));
}

}  // namespace
