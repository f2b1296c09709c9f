/*
 * Verifies how spectrum bins are grouped into bands, how each band's weight is spread over its
 * bins, and how the weighted distance of two periods is built from ratios. The weights feed the
 * distance, so their lengths must match the rows of the spectra. Failures are recognised by the
 * prefix of the Eigen assertion message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "ObjectLibrary/WavetableAnalysis/SpectralWeighting.h"
#include "ObjectLibrary/WavetableAnalysis/FrameSelectionTestSupport.h"

using namespace WavetableAnalysis;
using namespace FrameSelectionTestSupport;

TEST(SpectralWeighting, BinsOfA1024BinSpectrumAt44100FallIntoTheirBands) {
    // Bin k lies at k * 44100 / 2048, about 21.53 Hz apart. Bin 834 is thus at 17.96 kHz, and 1024
    // - 834 = 190 bins remain for the last run.
    const std::vector<WeightingRun> runs = weightingRuns(1024, 44100);
    ASSERT_EQ(runs.size(), 29u);

    struct Expected {
        int band;
        Eigen::Index firstBin;
        Eigen::Index binCount;
    };
    // 0 Hz; 21.5 Hz under band 5's edge of 22.44 Hz; 43 Hz; 150.7 and 172.3 Hz; 17.96 kHz to the last bin.
    for (const Expected& e : {Expected{0, 0, 1}, Expected{5, 1, 1}, Expected{8, 2, 1}, Expected{14, 7, 2},
                              Expected{35, 834, 190}}) {
        SCOPED_TRACE(e.band);
        const auto run = std::find_if(runs.begin(), runs.end(), [&](const WeightingRun& r) { return r.band == e.band; });
        ASSERT_NE(run, runs.end());
        EXPECT_EQ(run->firstBin, e.firstBin);
        EXPECT_EQ(run->binCount, e.binCount);
    }

    // Runs tile the bins in order, bands rising; the skipped bands get nothing.
    std::set<int> bands;
    Eigen::Index next = 0;
    for (const WeightingRun& run : runs) {
        EXPECT_EQ(run.firstBin, next);
        // For the first run the set is empty, and the check stops before it reads a last element
        // that does not exist.
        EXPECT_TRUE(bands.empty() || run.band > *bands.rbegin());
        bands.insert(run.band);
        next += run.binCount;
    }
    EXPECT_EQ(next, 1024);
    for (int empty : {1, 2, 3, 4, 6, 7, 9, 36}) EXPECT_EQ(bands.count(empty), 0u) << empty;

    // Each run shares its band's power ratio equally.
    const Eigen::VectorXd w = aWeightingPerBin(1024, 44100);
    ASSERT_EQ(w.size(), 1024);
    EXPECT_DOUBLE_EQ(w(0), std::pow(10.0, -85.4 / 10.0));
    // Band 14 has -13.4 dB, a power ratio of 10^-1.34, which its two bins 7 and 8 split in half.
    EXPECT_DOUBLE_EQ(w(7), std::pow(10.0, -13.4 / 10.0) / 2.0);
    EXPECT_EQ(w(7), w(8));
    EXPECT_NEAR(w.tail(190).sum(), std::pow(10.0, -9.3 / 10.0), 1e-15);
    for (const WeightingRun& run : runs) {
        const double ratio = weightingBandRatio(run.band);
        // The tolerance scales with the ratio, since the ratios lie many powers of ten apart and a
        // fixed one would be meaningless for the small ones.
        EXPECT_NEAR(w.segment(run.firstBin, run.binCount).sum(), ratio, 1e-14 * ratio) << run.band;
    }
}

// The top bin decides: 1023 * 215000 / 2048 is about 107.4 kHz and still inside the last band,
// while a rate of 250000 puts it at about 124.9 kHz. A single bin lies at 0 Hz and finds its band.
TEST(SpectralWeighting, EmptySpectrumAndBinsAboveTheLastBandFail) {
    struct Case {
        Eigen::Index L;
        uint32_t rate;
        bool fails;
    };
    // The 96 kHz band reaches up to about 107.7 kHz: the top bin of 1024 at 215 kHz (107.4 kHz) still finds it.
    for (const Case& c : {Case{0, 44100, true}, Case{1, 44100, false}, Case{1024, 215000, false},
                          Case{1024, 250000, true}}) {
        const std::string message = failureOf([&] { aWeightingPerBin(c.L, c.rate); });
        EXPECT_EQ(message.rfind(kEigenFailure, 0) == 0, c.fails) << c.L << " " << c.rate << ": " << message;
    }
}

// Each bin adds its weight times the larger value over the smaller, so the order of the two
// periods does not matter: 1 * 2 + 2 * 1 + 0.5 * 2 = 5. Equal spectra have ratio 1 in each bin, so
// their distance is the sum of the weights, 3.5 here, and not 0.
TEST(SpectralWeighting, DistanceSumsWeightedRatiosOfLargerToSmaller) {
    Eigen::MatrixXd S(3, 3);
    S << 1.0, 2.0, 1.0,  //
        0.5, 0.5, 0.5,   //
        2.0, 1.0, 2.0;
    const Eigen::VectorXd w = Eigen::Vector3d(1.0, 2.0, 0.5);
    EXPECT_DOUBLE_EQ(spectralDistance(w, S, 0, 1), 1.0 * 2.0 + 2.0 * 1.0 + 0.5 * 2.0);
    EXPECT_DOUBLE_EQ(spectralDistance(w, S, 1, 0), spectralDistance(w, S, 0, 1));
    EXPECT_DOUBLE_EQ(spectralDistance(w, S, 0, 2), w.sum());
    EXPECT_EQ(spectralDistance(Eigen::VectorXd(), Eigen::MatrixXd(0, 2), 0, 1), 0.0);
    const std::string wrongLength = failureOf([&] { spectralDistance(Eigen::Vector2d(1.0, 1.0), S, 0, 1); });
    EXPECT_EQ(wrongLength.rfind(kEigenFailure, 0), 0u) << wrongLength;
}

TEST(SpectralWeighting, IndicesOfSetBits) {
    EXPECT_EQ(indicesOfSetBits({false, true, true, false, true}), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_TRUE(indicesOfSetBits({false, false}).empty());
    EXPECT_TRUE(indicesOfSetBits({}).empty());
}
