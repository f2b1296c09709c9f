#pragma once
// How alike two period spectra sound: a per-bin loudness weighting (A-weighting by third-octave band) and the
// weighted distance between two spectrum columns. Frame selection compares periods with these.
#include <cstdint>
#include <vector>

#include "ObjectLibrary/WavetableAnalysis/AnalysisEigen.h"

namespace WavetableAnalysis {

// Consecutive bins that fall into one weighting band; they share the band's power ratio equally.
struct WeightingRun {
    int band;
    Eigen::Index firstBin;
    Eigen::Index binCount;
};

// The runs of a spectrum of L bins at sampleRate (bin j at j * sampleRate / (2L) Hz), in bin order. Fails with
// Eigen's assertion error when L < 1 or a bin lies above the last band (sample rates above about 215 kHz).
std::vector<WeightingRun> weightingRuns(Eigen::Index L, uint32_t sampleRate);

// The power ratio 10^(A/10) of a band's A-weighting gain.
double weightingBandRatio(int band);

// One weight per bin: each bin gets its band's power ratio divided by the number of bins in its run.
Eigen::VectorXd aWeightingPerBin(Eigen::Index L, uint32_t sampleRate);

// Sum over bins k of w[k] * max(S[k, i], S[k, j]) / min(S[k, i], S[k, j]); larger the more the two columns differ.
// Identical columns give the sum of w. Spectra are floored above 0, so the ratio stays finite.
double spectralDistance(const Eigen::VectorXd& w, const Eigen::MatrixXd& S, Eigen::Index i, Eigen::Index j);

// Ascending positions of the set bits.
std::vector<int32_t> indicesOfSetBits(const std::vector<bool>& bits);

}  // namespace WavetableAnalysis
