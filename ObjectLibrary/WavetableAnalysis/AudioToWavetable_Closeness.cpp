#include <stdexcept>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/SpectralWeighting.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace WavetableAnalysis {

namespace {

// Sums become closeness: the period with the largest sum gets a hundredth of it, every other period more the
// nearer it is to all the others. maxCoeff() is Eigen's check for an empty vector.
void sumsToCloseness(Eigen::VectorXd& sums) {
    const double ceiling = 1.01 * sums.maxCoeff();
    sums = (ceiling - sums.array()).matrix();
}

}  // namespace

void AudioToWavetable::computeTotalDiss(const Eigen::VectorXd& w) {
    const Eigen::Index n = spectra.cols();
    Eigen::VectorXd sums = Eigen::VectorXd::Zero(n);
    Eigen::VectorXd voicedSums = Eigen::VectorXd::Zero(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        for (Eigen::Index j = i + 1; j < n; ++j) {
            const double v = spectralDistance(w, spectra, i, j);
            sums(i) += v;
            sums(j) += v;
            if (voiced[static_cast<size_t>(i)] && voiced[static_cast<size_t>(j)]) {
                voicedSums(i) += v;
                voicedSums(j) += v;
            }
        }
    }
    Eigen::VectorXd voicedOnly = voicedSums(indicesOfSetBits(voiced));
    sumsToCloseness(sums);
    sumsToCloseness(voicedOnly);
    // Only a complete result replaces the previous one.
    totalDiss = std::move(sums);
    voicedTotalDiss = std::move(voicedOnly);
}

Eigen::VectorXd AudioToWavetable::get_TotalDissVector(int32_t allPeriods) {
    if (totalDiss.size() == 0) {
        computeTotalDiss(aWeightingPerBin(spectra.rows(), sampleRate));
        totalDissKey = static_cast<uint32_t>(spectra.rows());
    }
    if (allPeriods == 1) return totalDiss;
    if (allPeriods == 0) return voicedTotalDiss;
    QV_STD::printMessage("get_TotalDissVector: missing case!");
    throw std::invalid_argument("get_TotalDissVector: missing case!");
}

}  // namespace WavetableAnalysis
