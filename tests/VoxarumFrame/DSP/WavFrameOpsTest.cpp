/*
 * Checks the loader operations that blend, move, normalize and list frames. The tests fill frames
 * with constants or waves of known size, set the loader's fields, run one operation and compare
 * the frames or the captured log. blendSamples differs in that it works on plain arrays and needs
 * no loader. Where log text is checked, the LogCapture is created before the operation so that it
 * can catch the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "tests/VoxarumFrame/DSP/WavLoaderTestSupport.h"
#include "support/LogCapture.h"

namespace WavFrameOpsTests {

using namespace wavtest;
using namespace QV_WaveCodes;

namespace {

TEST(WavFrameOpsTest, BlendModes) {
    struct Case {
        const char* what;
        int32_t mode;
        float destination, source, expected;
    };
    // kMin and kMax compare magnitudes but return the signed value, and a tie goes to the source:
    // 0.3 against -0.3 gives -0.3. kDivide gives 0.75 for a source of 0.5 or -0.5.
    const Case cases[] = {
        {"Replace copies", kReplace, 0.1f, 0.3f, 0.3f},
        {"unknown codes replace", fourCC("what"), 0.1f, -0.3f, -0.3f},
        {"Add of itself doubles", kAdd, 0.25f, 0.25f, 0.5f},
        {"Sub of itself is silence", kSub, 0.25f, 0.25f, 0.0f},
        {"Multiply", kMultiply, 0.5f, -0.5f, -0.25f},
        {"MultiplyAbs", kMultiplyAbs, 0.5f, -0.5f, 0.25f},
        {"Divide ignores the destination", kDivide, 0.9f, 0.5f, 0.75f},
        {"Divide of a negative source", kDivide, -0.2f, -0.5f, 0.75f},
        {"DivideAbs keeps the destination's sign", kDivideAbs, -0.5f, 0.5f, -0.75f},
        {"Min of equal magnitudes is the source", kMin, 0.3f, -0.3f, -0.3f},
        {"Min keeps the smaller destination", kMin, 0.2f, -0.7f, 0.2f},
        {"Max takes the larger source", kMax, 0.2f, -0.7f, -0.7f},
        {"Max of equal magnitudes is the source", kMax, -0.4f, 0.4f, 0.4f},
    };
    for (const Case& c : cases) {
        float d[3] = {c.destination, c.destination, 9.0f};
        const float s[2] = {c.source, c.source};
        QV_WavLoader::blendSamples(d, s, 2, c.mode);
        EXPECT_FLOAT_EQ(c.expected, d[0]) << c.what;
        EXPECT_FLOAT_EQ(c.expected, d[1]) << c.what;
        EXPECT_EQ(9.0f, d[2]) << c.what << ": wrote past count";
    }
}

// Frame k of an 8-frame main buffer holds the value k + 1; returns the first sample of every frame after Move.
std::vector<float> move(int start, int end, int to, LogCapture& log) {
    auto loader = makeLoader(8);
    for (int k = 0; k < 8; ++k) std::fill_n(frame(*loader, k), 2048, float(k + 1));
    loader->start = start, loader->end = end, loader->fromTo = to;
    loader->moveFrames();
    std::vector<float> firsts;
    for (int k = 0; k < 8; ++k) {
        // Comparing both ends of the frame catches a copy that stops short.
        EXPECT_EQ(frame(*loader, k)[0], frame(*loader, k)[2047]);
        firsts.push_back(frame(*loader, k)[0]);
    }
    return firsts;
}

TEST(WavFrameOpsTest, MoveCopiesFramesInOrder) {
    struct Case {
        const char* what;
        int start, end, to;
        std::vector<float> frames;
        const char* logPiece;
    };
    // The copy order shows in the overlaps. Moving 0..2 to 1 goes upwards, so frame 1 receives 1
    // and then passes it on to frames 2 and 3. Moving 3..5 to 2 starts with 5 to 4, so the 6
    // spreads down to frame 2. The span is the distance between start and end in either direction:
    // 4 and 3 give span 1, which copies frames 4 and 5 to 0 and 1.
    const Case cases[] = {
        {"target range cut at the last frame in use", 2, 4, 6, {1, 2, 3, 4, 5, 6, 3, 4}, "frameSpan 1"},
        {"overlap upwards repeats frame Start", 0, 2, 1, {1, 1, 1, 1, 5, 6, 7, 8}, "currentTo 1"},
        {"overlap downwards walks from the top", 3, 5, 2, {1, 2, 6, 6, 6, 6, 7, 8}, "currentFrom 5"},
        {"End below Start only gives the span", 4, 3, 0, {5, 6, 3, 4, 5, 6, 7, 8}, "currentTo 1"},
        {"source past the buffer is cut", 7, 0, 0, {8, 2, 3, 4, 5, 6, 7, 8}, "frameSpan 0"},
        {"extreme frame numbers move nothing", INT32_MAX, INT32_MIN, 0, {1, 2, 3, 4, 5, 6, 7, 8}, "frameSpan -"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.frames, move(c.start, c.end, c.to, log)) << c.what;
        EXPECT_TRUE(log.contains("------------------------\nMOVE\n")) << c.what;
        EXPECT_TRUE(log.contains(c.logPiece)) << c.what << "\n" << log.text();
    }
}

float peakOf(const float* x, int n) {
    float peak = 0;
    for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

// The gain brings the chosen metric to the target level, and -6 dB is 10^(-6/20) = 0.501187. A
// sine has an RMS of peak / 1.41421 and an average magnitude of peak / 1.5708, so its peak ends
// above 1 for those metrics. With kAll one gain serves all frames: 0.25 becomes 0.250594. The
// silent frame has to stay at 0 and must not become NaN.
TEST(WavFrameOpsTest, NormalizeScalesByMetricAndBase) {
    struct Case {
        const char* what;
        int32_t metric, base;
        float db;
        std::vector<float> peaks;  // of frames 0..3 afterwards
    };
    // Frames hold sines of peak 0.5, 0.25 and 0 and a square of magnitude 0.5.
    const Case cases[] = {
        {"peak Each", kPeak, kEach, 0.0f, {1.0f, 1.0f, 0.0f, 1.0f}},
        {"peak All keeps the ratios", kPeak, kAll, -6.0f, {0.501187f, 0.250594f, 0.0f, 0.501187f}},
        {"rms Each", kRms, kEach, 0.0f, {1.41421f, 1.41421f, 0.0f, 1.0f}},
        {"average Each", kAverage, kEach, 0.0f, {1.5708f, 1.5708f, 0.0f, 1.0f}},
        {"ptp leaves constant magnitude alone", kPtp, kEach, 0.0f, {1.0f, 1.0f, 0.0f, 0.5f}},
        {"unknown metric changes nothing", fourCC("loud"), kEach, 0.0f, {0.5f, 0.25f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        auto loader = makeLoader(4);
        addSine(frame(*loader, 0), 1, 0.5, M_PI / 2);
        addSine(frame(*loader, 1), 1, 0.25, M_PI / 2);
        for (int i = 0; i < 2048; ++i) frame(*loader, 3)[i] = i % 2 ? 0.5f : -0.5f;
        // start lies above end here, and all four frames still have to be processed.
        loader->start = 3, loader->end = 0, loader->metric = c.metric, loader->base = c.base, loader->levelDb = c.db;
        loader->normalizeFrames();
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.peaks[k], peakOf(frame(*loader, k), 2048), 2e-4) << c.what << " frame " << k;
    }
}

TEST(WavFrameOpsTest, ScriptifyListsTheStrongestPartials) {
    struct Case {
        const char* what;
        int maxHarmonics;
        float threshold;
        std::vector<const char*> lines;
        size_t lineCount;
    };
    // The first line is written even when its partial is below the threshold: at 0 dB the almost
    // empty bin 1 is still listed, and nothing follows it. Later lines carry blend=add so that
    // they add to the first.
    const Case cases[] = {
        {"one harmonic: the cosine at bin 3",
         1, -60.0f, {"Wave end=0 \"db_lin(-6.02)*sin(2*pi*(3*phase + 0.25))\" // Bin 3"}, 1},
        {"quiet partial under the threshold is left out", 2, -60.0f, {"// Bin 3"}, 1},
        {"second partial over the threshold adds",
         2, -100.0f, {"// Bin 3", "Wave end=0 blend=add \"db_lin(-80.00", "// Bin 9"}, 2},
        {"out-of-range counts keep every candidate, the lowest bin first", 5000, 0.0f, {"\" // Bin 1"}, 1},
        {"zero lists nothing", 0, -60.0f, {}, 0},
    };
    for (const Case& c : cases) {
        auto loader = makeLoader(2);
        // Amplitude 0.5 is 20 x log10(0.5) = -6.02 dB and 0.0001 is -80 dB, so a threshold of -60
        // drops bin 9 and -100 keeps it. The phase pi / 2 is listed as 0.25 of a cycle.
        addSine(frame(*loader, 1), 3, 0.5, M_PI / 2);
        addSine(frame(*loader, 1), 9, 0.0001, 0.0);
        loader->start = 1, loader->maxHarmonics = c.maxHarmonics, loader->listThreshold = c.threshold;
        LogCapture log;
        loader->listPartials();
        for (const char* line : c.lines) EXPECT_TRUE(log.contains(line)) << c.what << "\n" << log.text();
        EXPECT_EQ(c.lineCount, log.count("Wave end=0")) << c.what << "\n" << log.text();
    }
}

}  // namespace

}  // namespace WavFrameOpsTests
