#include "ObjectLibrary/WavetableAnalysis/AnalysisTransforms.h"
#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"

namespace WavetableAnalysis {

namespace {

constexpr double kSpectrumFloor = 1e-7;

}  // namespace

void AudioToWavetable::computeSpectra(uint32_t spectrumLength) {
    const Eigen::Index rows = spectrumLength;
    const Eigen::Index padded = 2 * rows;
    const Eigen::Index count = static_cast<Eigen::Index>(periods.size());
    spectra = Eigen::MatrixXd::Zero(rows, count);
    const Eigen::VectorXd longWindow = sinePowerWindow(padded, 2.0);

    for (Eigen::Index j = 0; j < count; ++j) {
        const auto [start, end] = periods[static_cast<size_t>(j)];
        const Eigen::Index length = end - start;
        Eigen::VectorXd x = Eigen::VectorXd::Zero(padded);
        if (length > padded) {
            x = resample(signal.segment(start, length), padded).cwiseProduct(longWindow);
        } else {
            x.head(length) = signal.segment(start, length).cwiseProduct(sinePowerWindow(length, 2.0));
        }
        const Eigen::VectorXd magnitudes = rfft(x, 's').head(rows).cwiseAbs();
        const double peak = magnitudes.maxCoeff();
        // Periods of 0 or 1 samples have no spectrum (an empty window, or the one-sample window's 0/0): they
        // keep the floor instead of filling the column with NaN.
        if (magnitudes.allFinite() && peak > 0.0) spectra.col(j) = magnitudes / peak;
    }
    spectra = spectra.cwiseMax(kSpectrumFloor);
}

}  // namespace WavetableAnalysis
