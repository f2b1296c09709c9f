/*
 * Tests the real Fourier transforms, the resampler built for periodic signals and the sine-power
 * window. The checks cover the relation between sample and bin counts, the scaling chosen by a
 * mode letter, and the care that the half-rate bin needs when a signal changes length. Two
 * generators supply the inputs: a sine cycle, and a curve whose ends do not meet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ObjectLibrary/WavetableAnalysis/AnalysisTransforms.h"

using namespace WavetableAnalysis;

namespace {

// The cycle stops one step before repeating its first sample, so it continues seamlessly when
// taken as periodic.
Eigen::VectorXd eigenSineCycle(Eigen::Index length) {
    Eigen::VectorXd x(length);
    for (Eigen::Index j = 0; j < length; ++j) x(j) = std::sin(2.0 * std::numbers::pi * j / length);
    return x;
}

Eigen::VectorXd ramp(Eigen::Index length) {
    Eigen::VectorXd x(length);
    for (Eigen::Index j = 0; j < length; ++j) x(j) = 0.25 * j - 0.1 * j * j / length;
    return x;
}

}  // namespace

// n samples give n / 2 + 1 bins in integer division, so 7 give 4. Going back, m bins give 2 * (m -
// 1) samples, which is always even: an odd length does not survive a round trip.
TEST(AnalysisTransforms, BinAndSampleCounts) {
    const Eigen::Index L = 1024;
    Eigen::VectorXd padded = Eigen::VectorXd::Zero(2 * L);
    padded.head(300) = ramp(300);
    EXPECT_EQ(rfft(padded, 's').size(), L + 1);
    EXPECT_EQ(rfft(ramp(7), 's').size(), 4);
    EXPECT_EQ(irfft(Eigen::VectorXcd::Ones(513), 'b').size(), 1024);
    // Nothing to transform: the library is not called and the bins stay cleared.
    const Eigen::VectorXcd empty = rfft(Eigen::VectorXd(), 'b');
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty(0), std::complex<double>(0.0, 0.0));
    EXPECT_EQ(irfft(Eigen::VectorXcd::Ones(1), 'b').size(), 0);
}

TEST(AnalysisTransforms, ModeLettersScaleEachDirection) {
    struct Case {
        char mode;
        double forwardDC;  // rfft of 8 ones
    };
    const double n = 8.0;
    // Eight ones sum to 8: f divides that by n going forward, b leaves it whole and s divides by
    // the root of n. The unknown letter x behaves like s.
    for (const Case& c : {Case{'f', 1.0}, Case{'b', n}, Case{'s', std::sqrt(n)}, Case{'x', std::sqrt(n)}}) {
        SCOPED_TRACE(c.mode);
        const Eigen::VectorXcd bins = rfft(Eigen::VectorXd::Ones(8), c.mode);
        EXPECT_NEAR(bins(0).real(), c.forwardDC, 1e-12);
        EXPECT_NEAR(bins.tail(4).cwiseAbs().maxCoeff(), 0.0, 1e-12);
        // Each letter's pair of scales makes a round trip.
        const Eigen::VectorXd x = ramp(10);
        EXPECT_LT((irfft(rfft(x, c.mode), c.mode) - x).cwiseAbs().maxCoeff(), 1e-12);
    }
}

TEST(AnalysisTransforms, ResamplingKeepsConstantsAndAmplitude) {
    // The pairs mix odd and even lengths, growth, shrinking, no change and a single sample. A
    // constant survives only if the scaling follows the change of length.
    for (auto [from, to] : {std::pair<int, int>{10, 37}, {9, 36}, {37, 10}, {36, 9}, {8, 8}, {1, 5}, {64, 2048}}) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        const Eigen::VectorXd y = resample(Eigen::VectorXd::Constant(from, 0.75), to);
        ASSERT_EQ(y.size(), to);
        EXPECT_LT((y.array() - 0.75).abs().maxCoeff(), 1e-12);
    }
    const Eigen::VectorXd there = resample(eigenSineCycle(100), 2048);
    // The crest falls exactly on sample 2048 / 4 = 512, so the peak can be compared with 1.
    EXPECT_NEAR(there.cwiseAbs().maxCoeff(), 1.0, 1e-9);
    const Eigen::VectorXd back = resample(there, 100);
    EXPECT_LT((back - eigenSineCycle(100)).cwiseAbs().maxCoeff(), 1e-9);
}

TEST(AnalysisTransforms, HalfRateBinIsSplitWhenGrowingAndDoubledWhenShrinking) {
    // Growing 4 -> 8: the half-rate bin of [1, -1, 1, -1] goes half to +2 and half to -2 of 8 bins.
    const Eigen::VectorXd alternating = (Eigen::VectorXd(4) << 1, -1, 1, -1).finished();
    const Eigen::VectorXd grown = resample(alternating, 8);
    // Shrinking 8 -> 4: bin 2 of 8 becomes the new half-rate bin and carries both of its halves.
    Eigen::VectorXd quarterRate(8);
    for (int j = 0; j < 8; ++j) {
        // The values are 1, 0, -1, 0 and so on. An unsplit bin would double them on growing; an
        // undoubled one would halve the result on shrinking.
        quarterRate(j) = std::cos(std::numbers::pi * j / 2);
        EXPECT_NEAR(grown(j), quarterRate(j), 1e-12) << j;
    }
    EXPECT_LT((resample(quarterRate, 4) - alternating).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(AnalysisTransforms, SinePowerWindowIsSymmetricHann) {
    const Eigen::VectorXd w = sinePowerWindow(5, 2.0);
    // With power 2 the values are sin²(pi * k / 4). Dividing by length - 1 = 4 puts a zero at both
    // ends.
    const double expected[] = {0.0, 0.5, 1.0, 0.5, 0.0};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(w(k), expected[k], 1e-15) << k;
}
