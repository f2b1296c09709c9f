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
#include "ObjectLibrary/WavetableAnalysis/FrameSelection.h"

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

    // Closeness of every period (totalDiss) and of every voiced period among the voiced ones (voicedTotalDiss),
    // from the weighted spectral distances of all pairs; higher means nearer to all the others. Fails with
    // Eigen's assertion error when there is no period or no voiced period, keeping the previous values.
    void computeTotalDiss(const Eigen::VectorXd& weights);
    // A copy of totalDiss (allPeriods 1) or voicedTotalDiss (0), computed at the current spectrum length when
    // none exists yet. Any other allPeriods is an internal error: logged, then thrown as std::invalid_argument.
    Eigen::VectorXd get_TotalDissVector(int32_t allPeriods);

    // Chooses numFrames periods (fewer when the sound has fewer periods or maxFrames is smaller) to become
    // wavetable frames, compared at spectrum length frameLength. allPeriods 1 chooses among all periods, any
    // other value among the voiced ones. Mode 0 takes the most typical periods, ordered from the least to the
    // most typical; modes 1, 2, 3 and 4 (and above) spread the choice over the sound with selectPerPart,
    // selectChain, selectSplitRanges and selectFillGaps, in time order. Indices are period indices.
    FrameSelection extractFrames(uint64_t numFrames, uint32_t frameLength, int32_t allPeriods, uint32_t mode);
    // Runs a selector on the spectra of all periods (allPeriods 1) or of the voiced ones, and maps its column
    // numbers back to period indices.
    FrameSelection runFrameSelector(const FrameSelector& selector, uint64_t numFrames, int32_t allPeriods);
    // The samples of each chosen period, optionally resampled to resampleLength (0 keeps the period's length),
    // with the mean removed and the peak magnitude brought to 1. A period whose samples are all equal gives zeros.
    std::vector<Eigen::VectorXd> getFrameCycles(const FrameIndices& indices, uint32_t resampleLength) const;
    // Where each chosen period starts, as a fraction of the trimmed signal.
    std::vector<float> getFramePositions(const FrameIndices& indices) const;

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
