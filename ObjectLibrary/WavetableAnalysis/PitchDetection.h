#pragma once
// Pitch period of a short stretch of audio by the difference-function method with cumulative mean normalisation
// (YIN), the difference function computed through a linear autocorrelation by FFT.
#include <cstdint>

#include "ObjectLibrary/WavetableAnalysis/AnalysisEigen.h"

namespace WavetableAnalysis {

struct PitchEstimate {
    double period = 0.0;     // in samples, fractional; 0 when no pitch was found
    double frequency = 0.0;  // in Hz; 0 when no pitch was found
};

// The text written to standard output (no line end) when a segment holds only zeros.
inline constexpr const char* kZeroSegmentNotice = "No Pitch detected ( zero-array )";

// Searches lags up to min(N - 2, ceil(sampleRate / lowestFrequency)). An empty segment throws Eigen's index
// assertion; a segment of zeros prints kZeroSegmentNotice and finds nothing.
PitchEstimate detectPitch(const Eigen::VectorXd& x, uint32_t sampleRate, double lowestFrequency);

// The lag of the first dip of the normalised difference function under the strictest threshold that has one:
// value below the threshold, below its left neighbour and not above its right one, for lags 1 .. size - 3.
// 0 when no threshold finds one.
Eigen::Index firstDip(const Eigen::VectorXd& normalised);

// c[i] = x[0]^p + ... + x[i]^p (std::pow per element); the total is c's last entry. Empty x throws.
Eigen::VectorXd cumulativePowerSum(const Eigen::VectorXd& x, double p);

// c[i] = x[0] + ... + x[i]. Empty x throws.
Eigen::VectorXd cumulativeSum(const Eigen::VectorXd& x);

}  // namespace WavetableAnalysis
