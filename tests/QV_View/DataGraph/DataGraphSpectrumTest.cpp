// The spectrum analyser: sample rates and counts, bins, labels, the missing record, peak hold and the path.
#include <gtest/gtest.h>

#include <cmath>

#include "support/LogCapture.h"
#include "tests/QV_View/DataGraph/DataGraphFixtures.h"

// Named, so that these names stay apart from other tests compiled in the same batch.
namespace DataGraphSpectrumTests {

using namespace DataGraphFixture;
using DG = QV_View_DataGraph;


// Each analyser made here is connected to the one spectrum parameter of the shared rig, so a
// second graph in the same test needs no record of its own. The graphs are locals of the test body
// and so are destroyed before the rig they are connected to.
struct SpectrumFixture : ::testing::Test {
    std::unique_ptr<DG> analyser(const QV_Rect& bounds = {0, 0, 230, 100}) {
        auto graph = rig.graph(bounds);
        // ASSERT_TRUE returns void and cannot stand in a function that returns a value, so a
        // refused connection is reported and the test runs on.
        EXPECT_TRUE(graph->connectParameterPort(DG::kPortSpectrum, rig.param(kSpectrum)));
        return graph;
    }
    Rig rig;
};


TEST(DataGraphSpectrumLevels, FastDecibels) {
    struct Case {
        float magnitude;
        float dB;
        float tolerance;
    };
    // The conversion is an approximation: it gives 6.0377 for 2, where 20 log10(2) is 6.0206, and
    // the negative of that for 0.5. The floor is checked with no tolerance: 1e-9 would be -180 dB
    // but, like 0, has to give exactly -160.
    for (const Case& c : {Case{1.0f, 0.0f, 1e-5f}, Case{2.0f, 6.0377364f, 1e-5f}, Case{0.5f, -6.0377364f, 1e-5f},
                          Case{10.0f, 20.0f, 0.02f}, Case{1e-9f, -160.0f, 0.0f}, Case{0.0f, -160.0f, 0.0f}})
        EXPECT_NEAR(DG::fastDB(c.magnitude), c.dB, c.tolerance) << c.magnitude;
}

TEST_F(SpectrumFixture, SampleRateLowersTheTopFrequencyForGood) {
    auto graph = analyser();
    // Half the sample rate limits the top: 24000 leaves 21000 alone, 32000 Hz brings it down to
    // 16000, and the return to 48000 must not raise it again. The order of the pairs matters.
    for (const auto& [rate, top] : {std::pair{48000.0f, 21000.0f}, std::pair{32000.0f, 16000.0f},
                                    std::pair{48000.0f, 16000.0f}}) {
        rig.publish(kSpectrum, spectrumRecord(2048, rate, 1.0f, "Osc 1"));
        graph->calculatePath();
        EXPECT_FLOAT_EQ(graph->maxFrequency, top) << rate;
    }
    EXPECT_EQ(graph->spectrumName, "Osc 1");
    // One point for each pixel column of the 230 wide bounds, so the last index, 229, sits at x
    // 229.
    EXPECT_EQ(graph->numPoints[0], 230);
    EXPECT_EQ(graph->pathKind, DG::kPathPolylines);
    EXPECT_FLOAT_EQ(graph->points[229].x, 229.0f);
}

TEST_F(SpectrumFixture, BadRecordsAreCorrectedWithALogLine) {
    LogCapture log;
    auto graph = analyser();
    rig.publish(kSpectrum, spectrumRecord(100, 5000.0f));
    graph->calculatePath();
    EXPECT_TRUE(log.contains("sample rate 5000 in spectrum out of bounds. Set to 44100"));
    EXPECT_TRUE(log.contains("numSamples 100 in spectrum out of bounds. Set to 2048 default."));
    // Half of the corrected 44100 is 22050, which is above 21000, so the top stays. The rejected
    // 5000 would have pulled it down to 2500.
    EXPECT_FLOAT_EQ(graph->maxFrequency, 21000.0f);
    EXPECT_EQ(graph->numPoints[0], 230);

    // The bins of 2048 values at 44100 Hz, seen through a range that cannot be drawn.
    rig.publish(kSpectrum, spectrumRecord(2048, 44100.0f));
    // A bin is 44100 / 2048 = 21.53 Hz wide. The lower end of 50 Hz is bin 2.32 and 40 Hz is bin
    // 1.86, so the range ends before it starts.
    graph->maxFrequency = 40.0f;
    graph->calculatePath();
    EXPECT_TRUE(log.contains("DataGraph Error: startBin 2.32")) << log.text();
    // Now the lower end is the one out of order: 30000 Hz is bin 1393, above the end bin of 21000
    // / 21.53 = 975.2.
    graph->minFrequency = 30000.0f;
    graph->maxFrequency = 21000.0f;
    graph->calculatePath();
    EXPECT_TRUE(log.contains(", endBin 975.2")) << log.text();
}

TEST_F(SpectrumFixture, LabelsSitInTheirCellsWithTheirFrequencies) {
    auto graph = analyser();
    rig.publish(kSpectrum, spectrumRecord(2048, 44100.0f));
    graph->calculatePath();
    ASSERT_EQ(graph->numFrequencyLabels, 10);
    // The 230 columns fall into ten cells of 23, with each label 12 columns into its cell, so the
    // last one is at 219.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(graph->frequencyLabelX[i], 12 + 23 * i) << i;
    EXPECT_EQ(graph->frequencyLabelX[10], DG::kLabelEndMark);
    // Interpolated columns name their own frequency, summed columns their upper end.
    const float span = 21000.0f / 50.0f;
    // The axis is logarithmic: column 12 gives 50 x 420^(12/230), about 68.5 Hz. Column 219 is
    // summed, so its label is checked at 220, about 16.1 kHz, and as a ratio because a fixed
    // tolerance in Hz would be too strict there.
    EXPECT_NEAR(graph->frequencyLabelHz[0], 50.0f * std::pow(span, 12.0f / 230.0f), 0.1f);
    EXPECT_NEAR(graph->frequencyLabelHz[9] / (50.0f * std::pow(span, 220.0f / 230.0f)), 1.0f, 1e-3f);

    auto wide = analyser({0, 0, 2000, 100});
    wide->calculatePath();
    EXPECT_EQ(wide->numFrequencyLabels, 31);
    EXPECT_EQ(wide->frequencyLabelX[31], DG::kLabelEndMark);
    EXPECT_EQ(wide->numPoints[0], DG::kSpectrumColumns);
}

TEST_F(SpectrumFixture, MissingRecordDrawsAFlatLineAndLogsRateLimited) {
    LogCapture log;
    auto graph = analyser();
    rig.engine.withheld.insert(kSpectrum);
    for (int i = 0; i < 102; ++i) graph->calculatePath();
    EXPECT_EQ(log.count("Spectrum = NULL"), 2u);
    EXPECT_EQ(log.count("No spectrum available; drawing straight line in data graph."), 2u);
    // 0 dB everywhere: y0 = round(24 x 91 / 48).
    ASSERT_EQ(graph->numPoints[0], 230);
    for (int j = 0; j < 230; ++j) ASSERT_FLOAT_EQ(graph->points[size_t(j)].y, 46.0f) << j;
}

TEST_F(SpectrumFixture, PeakHoldsTwoHundredTicks) {
    auto graph = analyser({10, 20, 230, 100});
    rig.publish(kSpectrum, spectrumRecord(2048, 44100.0f, 10.0f));
    graph->calculatePath();
    const float loud = graph->spectrumPeak[100];
    EXPECT_NEAR(loud, 20.0f, 0.1f);
    rig.publish(kSpectrum, spectrumRecord(2048, 44100.0f, 0.1f));
    // The quiet record lies near -20 dB. These 200 calculations only age the held 20 dB peak; the
    // next one, the 201st, drops it to the current level.
    for (int tick = 1; tick <= 200; ++tick) graph->calculatePath();
    EXPECT_FLOAT_EQ(graph->spectrumPeak[100], loud);
    EXPECT_EQ(graph->spectrumPeakAge[100], 200);
    // A request for one copy: the next calculation stores the path and resets the flag.
    graph->captureReferencePath = 1;
    graph->calculatePath();
    EXPECT_FLOAT_EQ(graph->spectrumPeak[100], graph->spectrumLevel[100]);
    EXPECT_LT(graph->spectrumLevel[100], -19.0f);
    // The reference copy sits in editor coordinates.
    EXPECT_EQ(graph->captureReferencePath, 0);
    ASSERT_EQ(graph->referencePath.size(), 230u);
    EXPECT_FLOAT_EQ(graph->referencePath[5].x, 15.0f);
    EXPECT_FLOAT_EQ(graph->referencePath[5].y, graph->points[5].y + 20.0f);
}

}  // namespace DataGraphSpectrumTests
