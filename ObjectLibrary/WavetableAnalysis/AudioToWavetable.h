#pragma once
// Turns a recorded sound into the raw material of a wavetable: constructing the object checks and normalises the
// sound, cuts it into consecutive pitch periods (each marked voiced or not), aligns them to each other and
// computes a normalised magnitude spectrum per period. Frame selection then reads this state.
//
// Every failure throws a std::runtime_error (or Eigen's assertion error) carrying its message; a failed object
// is unusable. The object is built and used on one thread and is neither copied nor reused.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ObjectLibrary/WavetableAnalysis/AnalysisEigen.h"

namespace WavetableAnalysis {

// Called with the fraction of the sound analysed so far (0 to 1), from the constructing thread.
using AnalysisProgress = std::function<void(double fraction)>;

class AudioToWavetable {
public:
    using Period = std::pair<int64_t, int64_t>;  // [start, end) in signal

    // The longest sound analysed: the periods and the later pairwise comparisons grow with its length.
    static constexpr uint32_t kMaxSeconds = 60;
    // Throws when sampleCount samples at sampleRate are longer than kMaxSeconds.
    static void checkLength(uint64_t sampleCount, uint32_t sampleRate);

    AudioToWavetable(Eigen::VectorXd samples, uint32_t maxFrames, uint32_t sampleRate, uint32_t spectrumLength,
                     double alignRatio, const AnalysisProgress& progress = {});
    AudioToWavetable(const AudioToWavetable&) = delete;
    AudioToWavetable& operator=(const AudioToWavetable&) = delete;

    // Rebuilds spectra with spectrumLength rows, one column per period.
    void computeSpectra(uint32_t spectrumLength);

    std::vector<Period> periods;
    Eigen::VectorXd totalDiss;
    Eigen::VectorXd voicedTotalDiss;
    uint32_t totalDissKey = 0;
    std::vector<bool> voiced;
    Eigen::VectorXd signal;
    uint32_t sampleRate;
    double alignRatio;
    Eigen::MatrixXd spectra;
    uint32_t maxFrames;

private:
    // Checks, peak normalisation and trimming of the input into signal.
    void takeSignal(Eigen::VectorXd samples);
    // Segmentation, alignment and tail; leaves periods and voiced filled.
    void segmentPeriods(const AnalysisProgress& progress);
    void alignLastPair(double period);
    void appendTail(int64_t start, double period);
};

// How far (in samples, each way) the alignment searches around a new period of the given length; negative means
// no search.
int64_t alignmentRadius(double alignRatio, double period);

// Moves each period's boundaries to where the waveform y at its end meets the value at its start; an end that
// moved is stored two samples further, at most at the end of y.
void refinePeriodBoundaries(const Eigen::VectorXd& y, std::vector<AudioToWavetable::Period>& periods);

}  // namespace WavetableAnalysis
