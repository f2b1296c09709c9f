#include "ObjectLibrary/WavetableAnalysis/PitchDetection.h"

#include <array>
#include <cmath>

#include "ObjectLibrary/WavetableAnalysis/AnalysisTransforms.h"
#include "VoxarumFrame/Base/QV_StandardOutput.h"

namespace WavetableAnalysis {

namespace {

// Deeper dips win over earlier lags: a lag only found under a looser threshold loses against any lag under a
// stricter one. 0.4 is left out on purpose.
constexpr std::array<double, 7> kThresholds = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.45};

bool isZeroSegment(const Eigen::VectorXd& x) {
    return x(0) == 0.0 && x(x.size() - 1) == 0.0 && x.cwiseAbs().sum() == 0.0;
}

// min(N - 2, ceil(rate / lowest)), N - 2 wrapping as an unsigned count for N < 2 like the lag arithmetic it
// stands for; a lag limit that is no number or not positive never reaches an integer conversion.
uint64_t largestLag(Eigen::Index n, uint32_t sampleRate, double lowestFrequency) {
    const uint64_t byLength = static_cast<uint64_t>(n) - 2;
    const double byFrequency = std::ceil(static_cast<double>(sampleRate) / lowestFrequency);
    if (!(byFrequency < static_cast<double>(byLength))) return byLength;
    return byFrequency > 0.0 ? static_cast<uint64_t>(byFrequency) : 0;
}

// d(tau) = sum over j of (x[j] - x[j + tau])^2 for tau = 0 .. N - 1, from the running energy and the linear
// autocorrelation (x zero-padded to 2N points so the circular transform does not wrap).
Eigen::VectorXd differenceFunction(const Eigen::VectorXd& x) {
    const Eigen::Index n = x.size();
    const Eigen::VectorXd energy = cumulativePowerSum(x, 2.0);
    const double total = energy(n - 1);

    Eigen::VectorXd padded = Eigen::VectorXd::Zero(2 * n);
    padded.head(n) = x;
    const Eigen::VectorXcd spectrum = rfft(padded, 'b');
    const Eigen::VectorXcd power = spectrum.cwiseAbs2().cast<std::complex<double>>();
    const Eigen::VectorXd autocorrelation = irfft(power, 'b');

    Eigen::VectorXd d(n);
    for (Eigen::Index tau = 0; tau < n; ++tau) {
        const double before = tau == 0 ? 0.0 : energy(tau - 1);
        d(tau) = total + energy(n - 1 - tau) - before - 2.0 * autocorrelation(tau);
    }
    return d;
}

}  // namespace

Eigen::VectorXd cumulativePowerSum(const Eigen::VectorXd& x, double p) {
    Eigen::VectorXd c(x.size());
    c(0) = std::pow(x(0), p);
    for (Eigen::Index i = 1; i < x.size(); ++i) c(i) = c(i - 1) + std::pow(x(i), p);
    return c;
}

Eigen::VectorXd cumulativeSum(const Eigen::VectorXd& x) {
    Eigen::VectorXd c(x.size());
    c(0) = x(0);
    for (Eigen::Index i = 1; i < x.size(); ++i) c(i) = c(i - 1) + x(i);
    return c;
}

Eigen::Index firstDip(const Eigen::VectorXd& normalised) {
    const Eigen::Index tauMax = normalised.size() - 1;
    for (double threshold : kThresholds) {
        // tau = 0 never qualifies (its value is 1), so the scan starts at 1.
        for (Eigen::Index tau = 1; tau <= tauMax - 2; ++tau) {
            const double value = normalised(tau);
            if (value < threshold && value < normalised(tau - 1) && value <= normalised(tau + 1)) return tau;
        }
    }
    return 0;
}

PitchEstimate detectPitch(const Eigen::VectorXd& x, uint32_t sampleRate, double lowestFrequency) {
    if (isZeroSegment(x)) {
        QV_STD::printToStandardOutput("%s", kZeroSegmentNotice);
        return {};
    }
    const uint64_t lagLimit = largestLag(x.size(), sampleRate, lowestFrequency);
    // head() checks the lag range against the segment (segments under 2 samples fail here).
    const Eigen::VectorXd d = differenceFunction(x).head(static_cast<Eigen::Index>(lagLimit + 1));
    const Eigen::Index tauMax = static_cast<Eigen::Index>(lagLimit);
    if (tauMax <= 1) return {};

    Eigen::VectorXd normalised(tauMax + 1);
    normalised(0) = 1.0;
    const Eigen::VectorXd runningSum = cumulativeSum(d.tail(tauMax));
    for (Eigen::Index tau = 1; tau <= tauMax; ++tau)
        normalised(tau) = d(tau) * static_cast<double>(tau) / runningSum(tau - 1);

    const Eigen::Index found = firstDip(normalised);
    if (found == 0) return {};

    // Parabola through the raw difference function around the dip; its vertex is the fractional period.
    Eigen::Matrix3d lags;
    Eigen::Vector3d values;
    for (int row = 0; row < 3; ++row) {
        const double lag = static_cast<double>(found - 1 + row);
        lags.row(row) << 1.0, lag, lag * lag;
        values(row) = d(found - 1 + row);
    }
    const Eigen::Vector3d c = lags.colPivHouseholderQr().solve(values);
    const double period = -c(1) / (2.0 * c(2));
    return {period, static_cast<double>(sampleRate) / period};
}

}  // namespace WavetableAnalysis
