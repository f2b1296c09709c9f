/*
 * Checks how interpolateFrames fills the frames between two key frames, start (A) and end (B), for
 * the different interpolation types. A test writes the two key frames, runs the interpolation and
 * inspects the frames between them, as samples or through polarOf as magnitudes and phases. The
 * blend position depends on the distance from start, so the expected values follow from the frame
 * number. placeSnippet, which adds one shifted peak to a spectrum, is also tested by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "tests/VoxarumFrame/DSP/WavLoaderTestSupport.h"
#include "support/LogCapture.h"

namespace WavInterpolateTests {

using namespace wavtest;
using namespace QV_WaveCodes;

namespace {

// The tests add sines straight onto the key frames, so they rely on newly allocated buffers being
// silent.
std::unique_ptr<QV_WavLoader> keyFrames(int start, int end, int32_t type) {
    auto loader = makeLoader(8);
    loader->start = start, loader->end = end, loader->interpolationType = type;
    return loader;
}

double mean(const float* x) { return std::accumulate(x, x + 2048, 0.0) / 2048; }

TEST(WavInterpolateTest, CrossfadeFillsStrictlyBetweenAtKOverNPlusOne) {
    struct Case {
        int start, end;
        int32_t type;
        std::vector<float> firsts;  // sample 0 of frames 0..5; key frames hold 0 (A) and 1 (B)
    };
    // N is the distance between the key frames, so frame 1 of 0..4 sits at 1 / 5 = 0.2 and frame 3
    // at 0.6, and the last step to B is larger than the others. With 4..0 the position counts down
    // from frame 4, which puts 0.2 in frame 3. Adjacent key frames leave nothing to fill, and the
    // 7s show that frames outside the range stay untouched.
    const Case cases[] = {
        {0, 4, 0, {0.0f, 0.2f, 0.4f, 0.6f, 1.0f, 7.0f}},
        {0, 4, kCrossfade, {0.0f, 0.2f, 0.4f, 0.6f, 1.0f, 7.0f}},
        {0, 4, kSwitch, {0.0f, 0.2f, 0.4f, 0.6f, 1.0f, 7.0f}},
        {4, 0, 0, {1.0f, 0.6f, 0.4f, 0.2f, 0.0f, 7.0f}},
        {0, 1, 0, {0.0f, 1.0f, 7.0f, 7.0f, 7.0f, 7.0f}},
    };
    for (const Case& c : cases) {
        auto loader = keyFrames(c.start, c.end, c.type);
        for (int k = 0; k < 6; ++k) std::fill_n(frame(*loader, k), 2048, 7.0f);
        std::fill_n(frame(*loader, c.start), 2048, 0.0f);
        std::fill_n(frame(*loader, c.end), 2048, 1.0f);
        loader->interpolateFrames();
        for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(c.firsts[k], frame(*loader, k)[2047]) << c.start << "->" << c.end << " frame " << k;
    }
}

TEST(WavInterpolateTest, SpectrumTakesThePhaseTheShortWayRound) {
    auto loader = keyFrames(0, 3, kSpectrum);
    addSine(frame(*loader, 0), 4, 1.0, 0.8 * M_PI);
    // From 0.8 pi to -0.8 pi the short way passes through pi, while a plain average would give 0.
    // The magnitude stays at 1; mixing the samples instead would reduce it to cos(0.2 pi), about
    // 0.81.
    addSine(frame(*loader, 3), 4, 1.0, -0.8 * M_PI);
    loader->interpolateFrames();
    const Polar middle = polarOf(*loader, frame(*loader, 2));  // t = 0.5
    EXPECT_NEAR(1.0, middle.magnitudes[4], 1e-4);
    // pi and -pi are the same phase, so the sign is dropped before comparing.
    EXPECT_NEAR(M_PI, std::fabs(middle.phases[4]), 1e-3);
}

TEST(WavInterpolateTest, ZeroPhaseRemovesTheOffset) {
    auto loader = keyFrames(0, 3, kZeroPhase);
    std::fill_n(frame(*loader, 0), 2048, 0.5f);
    addSine(frame(*loader, 0), 2, 0.5);
    std::fill_n(frame(*loader, 3), 2048, 0.25f);
    addSine(frame(*loader, 3), 5, 0.5);
    loader->interpolateFrames();
    for (int k : {1, 2}) {
        // A straight crossfade would leave a mean of 0.4375 in frame 1 and 0.375 in frame 2.
        EXPECT_NEAR(0.0, mean(frame(*loader, k)), 1e-6);
        const Polar filled = polarOf(*loader, frame(*loader, k));
        EXPECT_NEAR(0.5 * (1 - k / 4.0), filled.magnitudes[2], 1e-4);
        EXPECT_NEAR(0.5 * k / 4.0, filled.magnitudes[5], 1e-4);
    }
}

TEST(WavInterpolateTest, MorphGlidesPeaksOnALogScale) {
    for (int32_t type : {kMorph1, kMorph2}) {
        auto loader = keyFrames(0, 3, type);
        addSine(frame(*loader, 0), 4, 1.0);
        addSine(frame(*loader, 3), 16, 1.0);
        loader->interpolateFrames();
        const Polar first = polarOf(*loader, frame(*loader, 1));   // t = 0.25: bin 4 x 4^0.25
        const Polar middle = polarOf(*loader, frame(*loader, 2));  // t = 0.5: bin 8
        EXPECT_NEAR(1.0, middle.magnitudes[8], 0.02);
        EXPECT_LT(middle.magnitudes[4], 0.02);
        EXPECT_LT(middle.magnitudes[16], 0.02);
        // A peak between two bins is shared by closeness: bin 6 gets about 0.657 and bin 5 about
        // 0.343, so only their sum reaches 1.
        const float split = first.magnitudes[5] + first.magnitudes[6];  // 5.657 lies between them
        EXPECT_NEAR(1.0, split, 0.05);
        EXPECT_GT(first.magnitudes[6], first.magnitudes[5]);
    }
}

TEST(WavInterpolateTest, ThresholdAboveEveryPeakIsASpectralCrossfade) {
    auto morph = keyFrames(0, 4, kMorph1);
    auto spectrum = keyFrames(0, 4, kSpectrum);
    for (auto* loader : {morph.get(), spectrum.get()}) {
        addSine(frame(*loader, 0), 4, 0.8, 0.3);
        addSine(frame(*loader, 0), 11, 0.2, 1.0);
        addSine(frame(*loader, 4), 16, 0.5, -2.0);
    }
    // With no peak left to glide, kMorph1 has to produce the same frames as kSpectrum, phases
    // included, which is why samples are compared.
    morph->threshold = 20.0f;
    morph->interpolateFrames();
    spectrum->interpolateFrames();
    for (int k = 1; k < 4; ++k)
        for (int i = 0; i < 2048; ++i) ASSERT_NEAR(frame(*spectrum, k)[i], frame(*morph, k)[i], 1e-4) << k << " " << i;
}

TEST(WavInterpolateTest, SnippetsOneGlidesOnlyTheStrongestPeak) {
    for (int snippets : {1, 2}) {
        auto loader = keyFrames(0, 3, kMorph2);
        loader->snippets = snippets;
        addSine(frame(*loader, 0), 4, 1.0);
        addSine(frame(*loader, 0), 40, 0.3);
        addSine(frame(*loader, 3), 8, 1.0);
        addSine(frame(*loader, 3), 90, 0.3);
        loader->interpolateFrames();
        const Polar middle = polarOf(*loader, frame(*loader, 2));  // t = 0.5
        // A gliding peak moves along the geometric mean, here 60 at the halfway point. A peak that
        // does not glide is crossfaded in place, so 40 and 90 each show 0.3 x 0.5 = 0.15. The
        // strongest pair, 4 and 8, glides for both snippet counts.
        const double glidedTo = std::sqrt(40.0 * 90.0);          // 60
        if (snippets == 1) {
            EXPECT_NEAR(0.15, middle.magnitudes[40], 0.01);
            EXPECT_NEAR(0.15, middle.magnitudes[90], 0.01);
            EXPECT_LT(middle.magnitudes[int(glidedTo)], 0.01);
        } else {
            EXPECT_LT(middle.magnitudes[40], 0.01);
            EXPECT_NEAR(0.3, middle.magnitudes[int(glidedTo)], 0.01);
        }
        EXPECT_NEAR(1.0, middle.magnitudes[5] + middle.magnitudes[6], 0.03);  // 4 x 2^0.5
    }
}

TEST(WavInterpolateTest, MorphEdgeCasesStayFinite) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> a, b;  // bins and amplitudes
        int32_t weighting;
        double dcA, dcB;
    };
    const Case cases[] = {
        {"peaks only in A fade in place", {{10, 1.0}}, {}, 1, 0.0, 0.0},
        {"peaks only in B fade in place", {}, {{30, 1.0}}, 1, 0.0, 0.0},
        {"Distance weighting of an octave pair", {{4, 1.0}, {20, 0.5}, {200, 0.4}}, {{8, 1.0}}, 2, 0.0, 0.0},
        {"Both weighting, B longer", {{8, 1.0}}, {{4, 1.0}, {20, 0.5}, {200, 0.4}}, 3, 0.0, 0.0},
        {"negative offsets stay negative", {{4, 0.5}}, {{6, 0.5}}, 1, -0.5, -0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto loader = keyFrames(0, 3, kMorph2);
        loader->weighting = c.weighting;
        for (auto [bin, amplitude] : c.a) addSine(frame(*loader, 0), bin, amplitude);
        for (auto [bin, amplitude] : c.b) addSine(frame(*loader, 3), bin, amplitude);
        // The offset is blended linearly with its sign: from -0.5 to -0.25, frame 1 has a mean of
        // -0.4375 and frame 2 one of -0.375.
        for (int i = 0; i < 2048; ++i) frame(*loader, 0)[i] += float(c.dcA), frame(*loader, 3)[i] += float(c.dcB);
        LogCapture log;
        loader->interpolateFrames();
        for (int k : {1, 2}) {
            const float* filled = frame(*loader, k);
            ASSERT_TRUE(std::all_of(filled, filled + 2048, [](float v) { return std::isfinite(v); }));
            EXPECT_NEAR(c.dcA + k / 4.0 * (c.dcB - c.dcA), mean(filled), 1e-4);
        }
        const Polar first = polarOf(*loader, frame(*loader, 1));  // t = 0.25
        // Without a partner in the other key frame a peak stays at its bin and only its level
        // follows the position: 0.75 when leaving A, 0.25 when entering B.
        if (c.b.empty()) {
            EXPECT_NEAR(0.75, first.magnitudes[10], 0.01);
        }
        if (c.a.empty()) {
            EXPECT_NEAR(0.25, first.magnitudes[30], 0.01);
        }
    }
}

TEST(WavInterpolateTest, PlaceSnippetSplitsBetweenNeighbouringBins) {
    float source[8] = {0, 0, 1, 2, 1, 0, 0, 0};
    QV_WavLoader::SpectralPeak peak;
    peak.bin = 3, peak.left = 2, peak.right = 4, peak.leftSlope = 0.5f, peak.rightSlope = 0.5f;
    float destination[8] = {};
    // The peak moves from bin 3 to 4.25 with gain 2, and its neighbours keep their distance of one
    // bin. The slope 0.5 halves their weight, and the centre is counted once, with the left part.
    // Each value is split by its fraction: the 4 at 4.25 puts 3 into bin 4 and 1 into bin 5.
    QV_WavLoader::placeSnippet(destination, source, 4.25f, peak, 2.0f, 8);
    // Left part: 2 x 1 x 2 at 4.25, 2 x 0.5 x 1 at 3.25; right part: 2 x 0.5 x 1 at 5.25.
    const float expected[8] = {0, 0, 0, 0.75f, 0.25f + 3.0f, 1.0f + 0.75f, 0.25f, 0};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(expected[i], destination[i]) << i;
}

}  // namespace

}  // namespace WavInterpolateTests
