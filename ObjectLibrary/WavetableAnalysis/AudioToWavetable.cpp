/*
 * Runs the whole analysis from the constructor: the settings and length are checked, the sound is
 * normalised and trimmed, cut into periods, and the periods are refined before their spectra are
 * computed. That order matters, because each step reads the members the one before it filled. A
 * failure leaves by exception, so no half-built object reaches the caller.
 */
#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"

#include <stdexcept>
#include <string>

namespace WavetableAnalysis {

namespace {

constexpr const char* kBadSettings = "Your Fs_ or FFTLen are below 1, which is illegal";
constexpr const char* kNotFinite = "Your Signal contains NaNs or inf values, which is generally considered a bad move";
constexpr const char* kSilence = "Your Signal is digital silence, which is not particularily useful as wavetable";

}  // namespace

AudioToWavetable::AudioToWavetable(Eigen::VectorXd samples, uint32_t maxFrames, uint32_t sampleRate,
                                   uint32_t spectrumLength, double alignRatio, const AnalysisProgress& progress)
    : sampleRate(sampleRate), alignRatio(alignRatio), maxFrames(maxFrames) {
    if (sampleRate == 0 || spectrumLength == 0) throw std::runtime_error(kBadSettings);
    checkLength(static_cast<uint64_t>(samples.size()), sampleRate);
    takeSignal(std::move(samples));
    segmentPeriods(progress);
    refinePeriodBoundaries(signal, periods);
    computeSpectra(spectrumLength);
    // Zero means no closeness has been computed yet, so the first mode 0 extractFrames with a
    // non-zero frame length computes it.
    totalDissKey = 0;
    if (progress) progress(1.0);
}

void AudioToWavetable::checkLength(uint64_t sampleCount, uint32_t sampleRate) {
    // The product is formed in 64 bits, so high sample rates cannot wrap it. Exactly 60 seconds
    // still passes: 2646000 samples at 44100.
    if (sampleCount > uint64_t{kMaxSeconds} * sampleRate)
        throw std::runtime_error("Your Signal is longer than " + std::to_string(kMaxSeconds) +
                                 " seconds, the longest sound the wavetable analysis takes");
}

void AudioToWavetable::takeSignal(Eigen::VectorXd samples) {
    // maxCoeff() is Eigen's check for an empty signal.
    const double peak = samples.cwiseAbs().maxCoeff();
    // Must precede the division by peak, where an infinite peak would turn finite samples into 0
    // and infinite ones into NaN.
    if (!samples.allFinite()) throw std::runtime_error(kNotFinite);

    Eigen::Index first = -1;
    Eigen::Index last = -1;
    for (Eigen::Index i = 0; i < samples.size(); ++i) {
        if (samples(i) == 0.0) continue;
        if (first < 0) first = i;
        last = i;
    }
    // A single non-zero sample counts as silence too, since leaving out the last one would leave
    // no samples.
    if (first < 0 || first == last) throw std::runtime_error(kSilence);

    samples /= peak;
    // The last non-zero sample is left out: periods end exclusively, and the sound ends where it stops.
    signal = samples.segment(first, last - first);
}

}  // namespace WavetableAnalysis
