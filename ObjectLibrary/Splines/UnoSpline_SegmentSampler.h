#pragma once
// Measures trial handles of one curve segment against the samples within its x span, for the curve fitter.

#include <cstddef>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

namespace UnoSpline {

class SegmentSampler {
public:
    SegmentSampler() = default;
    // The segment runs from start to end; samples ascend in x.
    SegmentSampler(vecT<float> start, vecT<float> end, const std::vector<vecT<float>>& samples);

    // Starts over as a new sampler of that segment. The storage of earlier segments is kept, so that a sampler
    // used again for spans no longer than before allocates nothing.
    void reset(vecT<float> start, vecT<float> end, const std::vector<vecT<float>>& samples);

    // Root of the mean squared miss in y of the segment with the absolute control points c1 and c2 (0 without
    // samples in the span). With best not negative the measure stops as soon as it cannot come out below best,
    // and then returns best.
    float error(vecT<float> c1, vecT<float> c2, float best);

private:
    // Each sample's Bezier parameter depends only on the control points' x, which the trials of one optimisation
    // step share few of (3 values per handle for 25 pairs): it is solved once per pair of x and kept.
    const std::vector<double>& parametersFor(float c1x, float c2x);

    struct Solved {
        float c1x;
        float c2x;
        std::vector<double> t;
    };
    vecT<float> start_{0.0f, 0.0f};
    vecT<float> end_{0.0f, 0.0f};
    std::vector<vecT<float>> samples_;  // as given to the last reset
    std::vector<vecT<float>> inSpan_;
    std::vector<double> levels_;  // the y of inSpan_, widened once
    std::vector<double> endParameters_;  // 0 or 1 for the samples on the ends
    std::vector<double> targets_;        // the x of the other samples, widened once
    std::vector<double> fractions_;      // and where along the chord they lie: a solve's first guess
    size_t interiorFrom_ = 0;
    bool interiorRun_ = true;  // the other samples follow one another in inSpan_
    std::vector<Solved> solved_;  // the first solvedCount_ are in use; the rest keep their storage
    size_t solvedCount_ = 0;
};

}  // namespace UnoSpline
