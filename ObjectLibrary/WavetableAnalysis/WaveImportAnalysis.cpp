/*
 * Prepares a wave import for the analysis. Small helpers force raw file and user values into
 * usable ranges, analyse checks the length, widens the samples to doubles and builds the analysis
 * object from them, and runGuarded wraps a whole import so that an exception becomes false.
 */
#include "ObjectLibrary/WavetableAnalysis/WaveImportAnalysis.h"

#include <algorithm>

#include "VoxarumFrame/Base/QV_STD.h"

namespace WavetableAnalysis::WaveImport {

uint32_t analysisSampleRate(double fileRate) {
    // The negated comparison also catches NaN, which fails every comparison and so takes the
    // fallback.
    if (!(fileRate >= 1.0)) return kFallbackSampleRate;
    // Capped at the largest uint32_t, because converting a larger double would be undefined.
    return static_cast<uint32_t>(std::min(fileRate, 4294967295.0));
}

uint32_t frameCount(int requested) { return static_cast<uint32_t>(std::clamp(requested, 2, 16)); }

// A choice of 2 gives 256 << 2 = 1024.
uint32_t frameLength(int sizeChoice) { return 256u << std::clamp(sizeChoice, 0, 3); }

uint32_t selectionMode(int mode) { return mode >= 0 && mode <= 4 ? static_cast<uint32_t>(mode) : 0; }

std::unique_ptr<AudioToWavetable> analyse(const float* samples, size_t count, double fileRate,
                                          const AnalysisProgress& progress) {
    const uint32_t rate = analysisSampleRate(fileRate);
    AudioToWavetable::checkLength(count, rate);
    Eigen::VectorXd signal(static_cast<Eigen::Index>(count));
    for (size_t i = 0; i < count; ++i) signal(static_cast<Eigen::Index>(i)) = samples[i];
    return std::make_unique<AudioToWavetable>(std::move(signal), kMaxFrames, rate, kSpectrumLength, kAlignRatio,
                                              progress);
}

bool runGuarded(const std::function<void()>& import) {
    try {
        import();
        return true;
    } catch (...) {
        QV_STD::printMessage("this crashes");
        return false;
    }
}

}  // namespace WavetableAnalysis::WaveImport
