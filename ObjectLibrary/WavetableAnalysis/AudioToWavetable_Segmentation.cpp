// Cutting the sound into consecutive pitch periods. Each step looks at a window of about three and a half
// expected periods, appends the next two periods, and aligns them against the period before them.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ObjectLibrary/WavetableAnalysis/AnalysisTransforms.h"
#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/PitchDetection.h"

namespace WavetableAnalysis {

namespace {

constexpr double kLowestSegmentFrequency = 25.0;  // Hz: the longest period the segmentation expects
constexpr double kUnvoicedPeriod = 2048.0;         // samples, when no period has been found yet
constexpr int kTailPeriods = 3;

// A sample count from a period length. A detected period need not be finite (a flat parabola has no vertex);
// such a value has no place in the signal, and converting it would be undefined.
int64_t toSamples(double value) {
    const double rounded = std::round(value);
    if (!(std::fabs(rounded) < 0x1p62)) throw std::runtime_error("The pitch period found is not a usable number");
    return static_cast<int64_t>(rounded);
}

int64_t windowLength(double period) { return toSamples(std::ceil(3.5 * period)); }

Eigen::VectorXd zeroMeanUnitNorm(Eigen::VectorXd x) {
    x.array() -= x.mean();
    return x / x.norm();
}

}  // namespace

int64_t alignmentRadius(double alignRatio, double period) {
    const double scaled = alignRatio * period;
    // Short periods search almost a whole period each way rather than a single sample.
    return scaled > 1.0 ? toSamples(std::ceil(scaled)) : toSamples(std::floor(period)) - 1;
}

void AudioToWavetable::segmentPeriods(const AnalysisProgress& progress) {
    const int64_t n = signal.size();
    double period = std::min(static_cast<double>(n) / 4.0, sampleRate / kLowestSegmentFrequency);
    double frequency = sampleRate / period;
    int64_t window = windowLength(period);
    int64_t d = 0;
    // A detection over this many samples at 25 Hz rescues a window where the expected pitch was not found.
    const int64_t fallbackWindow = static_cast<int64_t>(3.5 * sampleRate / kLowestSegmentFrequency);

    while (n > d + window) {
        bool isVoiced = true;
        PitchEstimate found = detectPitch(signal.segment(d, window), sampleRate, 0.55 * frequency);
        if (found.period != 0.0) {
            period = found.period;
            frequency = found.frequency;
        } else {
            found = detectPitch(signal.segment(d, std::min(fallbackWindow, n - d)), sampleRate,
                                kLowestSegmentFrequency);
            if (found.period != 0.0) {
                period = found.period;
            } else {
                isVoiced = false;
                if (periods.empty()) {
                    period = kUnvoicedPeriod;
                    frequency = sampleRate * (1.0 / kUnvoicedPeriod);
                } else {
                    period = static_cast<double>(periods.back().second - periods.back().first);
                }
            }
        }

        const int64_t a1 = d + toSamples(period);
        const int64_t a2 = d + toSamples(2.0 * period);
        if (a1 >= n) break;
        periods.emplace_back(d, a1);
        voiced.push_back(isVoiced);
        if (a2 >= n) {
            d = a1;  // the tail carries on after this single period
            break;
        }
        periods.emplace_back(a1, a2);
        voiced.push_back(isVoiced);

        if (alignRatio > 0.0 && periods.size() >= 4) {
            alignLastPair(period);
            period = static_cast<double>(periods.back().second - periods.back().first);
        }
        d = periods.back().second;
        window = windowLength(period);
        if (progress) progress(static_cast<double>(d) / static_cast<double>(n));
    }
    appendTail(d, period);
}

void AudioToWavetable::alignLastPair(double period) {
    const int64_t n = signal.size();
    const Period reference = periods[periods.size() - 3];
    const int64_t referenceLength = reference.second - reference.first;
    Eigen::VectorXd stretch = signal.segment(reference.first, referenceLength);
    if (period > static_cast<double>(referenceLength)) stretch = resample(stretch, toSamples(period));
    const Eigen::VectorXd pattern = zeroMeanUnitNorm(std::move(stretch));

    const int64_t radius = alignmentRadius(alignRatio, period);

    const auto [start, end] = periods.back();
    int64_t bestShift = 0;
    double bestScore = 0.0;
    for (int64_t shift = -radius; shift <= radius; ++shift) {
        if (shift + end > n) break;
        const Eigen::VectorXd candidate =
            zeroMeanUnitNorm(resample(signal.segment(start + shift, end - start), pattern.size()));
        // Strictly higher only: equal scores keep the earlier shift, and a silent stretch (NaN) never wins.
        const double score = std::fabs(candidate.dot(pattern));
        if (score > bestScore) {
            bestScore = score;
            bestShift = shift;
        }
    }
    for (size_t i = periods.size() - 2; i < periods.size(); ++i) {
        periods[i].first += bestShift;
        periods[i].second += bestShift;
    }
}

void AudioToWavetable::appendTail(int64_t start, double period) {
    const int64_t n = signal.size();
    const int64_t length = toSamples(period);
    // Without an earlier period there is no voiced bit to carry on: tail periods then count as unvoiced.
    const bool isVoiced = !voiced.empty() && voiced.back();
    for (int added = 0; added < kTailPeriods && start + length < n; ++added) {
        periods.emplace_back(start, start + length);
        voiced.push_back(isVoiced);
        start += length;
    }
}

}  // namespace WavetableAnalysis
