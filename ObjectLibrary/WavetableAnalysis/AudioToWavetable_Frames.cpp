/*
 * Chooses the periods that become frames and cuts them out of the signal as levelled cycles.
 * extractFrames either ranks periods by closeness or hands their spectra to a selector. When only
 * voiced periods take part, positions in the voiced list are translated back to period indices,
 * which is what getFrameCycles and getFramePositions expect.
 */
#include <algorithm>

#include "ObjectLibrary/WavetableAnalysis/AnalysisTransforms.h"
#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/SpectralWeighting.h"

namespace WavetableAnalysis {

namespace {

FrameSelector selectorOfMode(uint32_t mode) {
    switch (mode) {
        case 1: return selectPerPart;
        case 2: return selectChain;
        case 3: return selectSplitRanges;
        default: return selectFillGaps;
    }
}

}  // namespace

FrameSelection AudioToWavetable::extractFrames(uint64_t numFrames, uint32_t frameLength, int32_t allPeriods,
                                               uint32_t mode) {
    // Comes first because the frame limit, the closeness and the selectors below all read spectra.
    if (spectra.rows() != static_cast<Eigen::Index>(frameLength)) computeSpectra(frameLength);
    // Asking for 64 frames with 40 periods and a maxFrames of 256 gives 40. The limit counts all
    // periods, voiced or not.
    numFrames = std::min({numFrames, static_cast<uint64_t>(spectra.cols()), uint64_t{maxFrames}});
    if (mode != 0) return runFrameSelector(selectorOfMode(mode), numFrames, allPeriods);

    // get_TotalDissVector computes only when nothing exists yet, so closeness from another
    // spectrum length has to be replaced here. The key is set after the computation: if that
    // throws, the old key still describes the old values.
    if (totalDissKey != frameLength) {
        computeTotalDiss(aWeightingPerBin(frameLength, sampleRate));
        totalDissKey = frameLength;
    }
    const Eigen::VectorXd closeness = get_TotalDissVector(allPeriods);
    // The most typical periods, from the least to the most typical of them; tail() is Eigen's check that there
    // are enough voiced periods.
    const Positions chosen = argsortAscending(closeness).tail(static_cast<Eigen::Index>(numFrames));
    FrameSelection result;
    // Read before the translation below, while chosen still holds positions in closeness.
    result.values = closeness(chosen);
    result.indices = chosen.cast<uint64_t>();
    // With voiced flags 0, 1, 1, 0, 1 the list is 1, 2, 4, so position 2 stands for period 4.
    if (allPeriods != 1) {
        const std::vector<int32_t> voicedPeriods = indicesOfSetBits(voiced);
        for (Eigen::Index f = 0; f < chosen.size(); ++f)
            result.indices(f) = static_cast<uint64_t>(voicedPeriods[static_cast<size_t>(chosen(f))]);
    }
    return result;
}

FrameSelection AudioToWavetable::runFrameSelector(const FrameSelector& selector, uint64_t numFrames,
                                                  int32_t allPeriods) {
    // Weights follow the current row count of spectra, so a direct call compares at whatever
    // length was computed last.
    const Eigen::VectorXd weights = aWeightingPerBin(spectra.rows(), sampleRate);
    if (allPeriods == 1) return selector(spectra, weights, numFrames);

    const std::vector<int32_t> voicedPeriods = indicesOfSetBits(voiced);
    const Eigen::MatrixXd voicedSpectra = spectra(Eigen::all, voicedPeriods);
    FrameSelection result = selector(voicedSpectra, weights, numFrames);
    // Only the indices are rewritten; the values stay as the selector gave them. at() throws if a
    // selector returns a column that does not exist.
    for (uint64_t& index : result.indices) index = static_cast<uint64_t>(voicedPeriods.at(index));
    return result;
}

std::vector<Eigen::VectorXd> AudioToWavetable::getFrameCycles(const FrameIndices& indices,
                                                              uint32_t resampleLength) const {
    std::vector<Eigen::VectorXd> cycles;
    cycles.reserve(static_cast<size_t>(indices.size()));
    for (const uint64_t index : indices) {
        const auto [start, end] = periods.at(index);
        Eigen::VectorXd x = signal.segment(start, end - start);
        // Resampling precedes the levelling because it can shift the mean and the peak; the
        // finished cycle is what must be centred and reach 1.
        if (resampleLength != 0) x = resample(x, resampleLength);
        // mean() is Eigen's check for a period without samples.
        x.array() -= x.mean();
        // A flat period has nothing to bring to full scale: it stays a zero cycle rather than 0/0.
        const double peak = x.cwiseAbs().maxCoeff();
        if (peak > 0.0) x /= peak;
        cycles.push_back(std::move(x));
    }
    return cycles;
}

std::vector<float> AudioToWavetable::getFramePositions(const FrameIndices& indices) const {
    std::vector<float> positions;
    positions.reserve(static_cast<size_t>(indices.size()));
    const float length = static_cast<float>(signal.size());
    // A period starting at sample 22050 of a 44100-sample signal gives 0.5. The length cannot be
    // zero, since takeSignal rejects a sound that would trim to nothing.
    for (const uint64_t index : indices) positions.push_back(static_cast<float>(periods.at(index).first) / length);
    return positions;
}

}  // namespace WavetableAnalysis
