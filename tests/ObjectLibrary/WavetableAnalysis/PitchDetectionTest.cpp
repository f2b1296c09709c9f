/*
 * Exercises the pitch detector from the outside, on silent, sine and empty segments, and also its
 * building blocks: the search for the first dip and the running sums. Standard output is captured
 * where the printed notice is part of the behaviour. The sine tests allow one sample of error in
 * the period but tie the reported frequency closely to the reported period.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "ObjectLibrary/WavetableAnalysis/PitchDetection.h"

using namespace WavetableAnalysis;

namespace {

// Starts at phase 0, so the first sample is exactly 0.
Eigen::VectorXd sine(Eigen::Index length, double period) {
    Eigen::VectorXd x(length);
    for (Eigen::Index j = 0; j < length; ++j) x(j) = std::sin(2.0 * std::numbers::pi * j / period);
    return x;
}

}  // namespace

// A segment without pitch is reported as zeros for period and frequency, not as an exception.
TEST(PitchDetection, ZeroSegmentPrintsTheNoticeOnceAndFindsNothing) {
    testing::internal::CaptureStdout();
    const PitchEstimate found = detectPitch(Eigen::VectorXd::Zero(64), 44100, 100.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No Pitch detected ( zero-array )");
    EXPECT_EQ(found.period, 0.0);
    EXPECT_EQ(found.frequency, 0.0);
}

TEST(PitchDetection, ZeroEndsWithContentAreAnalysed) {
    // With both end samples at 0, a test for silence that looked only at the ends would take this
    // for an empty segment.
    Eigen::VectorXd x = sine(200, 20.0);
    x(199) = 0.0;  // x(0) is sin(0) = 0 already
    testing::internal::CaptureStdout();
    const PitchEstimate found = detectPitch(x, 44100, 100.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(found.period, 20.0, 1.0);
}

TEST(PitchDetection, IntegerPeriodSineGivesItsPeriod) {
    for (double period : {8.0, 20.0, 37.0, 100.0}) {
        SCOPED_TRACE(period);
        const PitchEstimate found = detectPitch(sine(static_cast<Eigen::Index>(4 * period), period), 48000, 50.0);
        EXPECT_NEAR(found.period, period, 1.0);
        // The frequency must be the rate divided by the period that was found, not by the true
        // one, hence the much tighter tolerance.
        EXPECT_NEAR(found.frequency, 48000.0 / found.period, 1e-9);
    }
}

// The search tries all lags against one threshold before it moves on to a looser one, so 0.09 at
// lag 5 beats 0.12 at lag 2. A dip must be below its left neighbour and not above its right one;
// comparisons with NaN are false and refuse the lag. A result of 0 means no dip.
TEST(PitchDetection, LadderPrefersStricterThresholdsAndBreaksTiesToTheRight) {
    struct Case {
        const char* what;
        std::vector<double> normalised;
        Eigen::Index dip;
    };
    const std::vector<Case> cases = {
        {"below 0.15 early loses to below 0.1 later", {1, 0.5, 0.12, 0.5, 0.6, 0.09, 0.5, 0.7}, 5},
        // A plateau: its first lag has an equal right neighbour (accepted), its second an equal left (refused).
        {"plateau under the first threshold", {1, 0.5, 0.05, 0.05, 0.6, 0.7}, 2},
        {"plateau under a later threshold", {1, 0.5, 0.3, 0.3, 0.4, 0.7}, 2},
        {"an undefined neighbour passes nothing", {1, NAN, 0.05, 0.6, 0.7}, 0},
        {"0.4 is no step", {1, 0.5, 0.41, 0.6, 0.7}, 2},
        {"nothing under 0.45", {1, 0.5, 0.46, 0.6, 0.7}, 0},
        {"the last two lags are not scanned", {1, 0.5, 0.6, 0.05, 0.7}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Eigen::VectorXd values = Eigen::Map<const Eigen::VectorXd>(c.normalised.data(), c.normalised.size());
        EXPECT_EQ(firstDip(values), c.dip);
    }
}

TEST(PitchDetection, EmptyInputFailsThroughEigensIndexCheck) {
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // so the list could not hold them otherwise.
    for (auto call : {+[] { detectPitch(Eigen::VectorXd(), 44100, 100.0); },
                      +[] { cumulativeSum(Eigen::VectorXd()); },
                      +[] { cumulativePowerSum(Eigen::VectorXd(), 2.0); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Eigen assertion failed: ", 0), 0u) << error.what();
        }
    }
}

TEST(PitchDetection, RunningSums) {
    const Eigen::VectorXd x = (Eigen::VectorXd(4) << 1, -2, 3, 0.5).finished();
    EXPECT_EQ(cumulativeSum(x), (Eigen::VectorXd(4) << 1, -1, 2, 2.5).finished());
    // Powers are summed per element: 1, 1 + 4, 5 + 9, 14 + 0.25.
    EXPECT_EQ(cumulativePowerSum(x, 2.0), (Eigen::VectorXd(4) << 1, 5, 14, 14.25).finished());
}
