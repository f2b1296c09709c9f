/*
 * Moves real signals to and from the frequency domain, and builds length conversion on top of
 * that. resample takes the spectrum from rfft, lays it out at the new length with both positive
 * and negative frequencies, and runs a complex backward transform of its own.
 */
#include "ObjectLibrary/WavetableAnalysis/AnalysisTransforms.h"

#include <cmath>
#include <numbers>

#include "Platform/Accelerate/QV_DoubleFFT.h"

namespace WavetableAnalysis {

namespace {

// For each mode the forward and backward factors multiply to 1/n, so rfft followed by irfft with
// the same letter restores a signal of even length.
double forwardScale(char mode, Eigen::Index n) {
    if (mode == 'f') return 1.0 / static_cast<double>(n);
    if (mode == 'b') return 1.0;
    return 1.0 / std::sqrt(static_cast<double>(n));
}

double backwardScale(char mode, Eigen::Index n) {
    if (mode == 'f') return 1.0;
    if (mode == 'b') return 1.0 / static_cast<double>(n);
    return 1.0 / std::sqrt(static_cast<double>(n));
}

}  // namespace

Eigen::VectorXcd rfft(const Eigen::VectorXd& x, char mode) {
    const Eigen::Index n = x.size();
    Eigen::VectorXcd bins = Eigen::VectorXcd::Zero(n / 2 + 1);
    QV_Accelerate::forwardRealDouble(x.data(), static_cast<size_t>(n), bins.data(), forwardScale(mode, n));
    return bins;
}

Eigen::VectorXd irfft(const Eigen::VectorXcd& bins, char mode) {
    if (bins.size() < 2) return Eigen::VectorXd();
    // The bin count cannot tell odd from even: 3 bins may come from 4 or 5 samples, and 4 is
    // assumed.
    const Eigen::Index n = 2 * bins.size() - 2;
    Eigen::VectorXd samples(n);
    QV_Accelerate::backwardRealDouble(bins.data(), static_cast<size_t>(n), samples.data(), backwardScale(mode, n));
    return samples;
}

Eigen::VectorXd resample(const Eigen::VectorXd& x, Eigen::Index a) {
    const Eigen::Index n = x.size();
    if (a == n) return x;
    const Eigen::VectorXcd bins = rfft(x, 's');
    Eigen::VectorXcd y = Eigen::VectorXcd::Zero(a);
    const bool growing = n < a;
    const Eigen::Index kept = growing ? n : a;   // the length whose spectrum survives
    const Eigen::Index e = (kept + 1) / 2;        // ceil(kept / 2)
    y.head(e) = bins.head(e);
    // Negative frequencies mirror the kept positive ones, ending at the last place of y.
    for (Eigen::Index k = 1; k < e; ++k) y(a - k) = std::conj(bins(k));
    // Only an even kept length has a half-rate bin. Going from 4 to 8 samples, e is 2 and bin 2 is
    // halved into places 2 and 6; going from 8 to 4, both places coincide at 2.
    if (kept % 2 == 0) {
        if (growing) {
            // The old half-rate bin is split between its positive and its negative place.
            y(e) = bins(e) / 2.0;
            y(a - e) = bins(e) / 2.0;
        } else {
            // The new half-rate bin stands for both of its halves.
            y(e) = 2.0 * bins(e);
        }
    }
    // The scale uses the old length n, not a: with rfft's 1/sqrt(n) it makes 1/n in total, so a
    // constant 1 stays 1 at any new length.
    QV_Accelerate::backwardComplexDouble(y.data(), static_cast<size_t>(a), 1.0 / std::sqrt(static_cast<double>(n)));
    return y.real();
}

Eigen::VectorXd sinePowerWindow(Eigen::Index L, double p) {
    Eigen::VectorXd w(L);
    // Dividing by L - 1 puts the last sample at pi: L = 5 with p = 2 gives 0, 0.5, 1, 0.5, 0, up
    // to rounding.
    const double step = std::numbers::pi / static_cast<double>(L - 1);
    for (Eigen::Index k = 0; k < L; ++k) w(k) = std::pow(std::sin(step * static_cast<double>(k)), p);
    return w;
}

}  // namespace WavetableAnalysis
