#pragma once
// Choosing which periods of an analysed sound become wavetable frames. Each selector is a plain function of a
// spectra matrix (one column per candidate period, in time order), a weight per bin and a frame count; it spreads
// its choice over the sound by weighted spectral distance and returns column numbers in ascending order.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>

#include "ObjectLibrary/WavetableAnalysis/AnalysisEigen.h"

namespace WavetableAnalysis {

using FrameIndices = Eigen::Matrix<uint64_t, Eigen::Dynamic, 1>;
using Positions = Eigen::Matrix<Eigen::Index, Eigen::Dynamic, 1>;

struct FrameSelection {
    Eigen::VectorXd values;  // the score with which each frame was chosen
    FrameIndices indices;    // the chosen columns (or periods), same order as values
};

using FrameSelector =
    std::function<FrameSelection(const Eigen::MatrixXd& spectra, const Eigen::VectorXd& weights, uint64_t numFrames)>;

// Positions 0 .. m-1 ordered by ascending value; equal values keep ascending position.
template <typename Vector>
Positions argsortAscending(const Vector& v) {
    Positions order(v.size());
    std::iota(order.begin(), order.end(), Eigen::Index{0});
    std::stable_sort(order.begin(), order.end(), [&](Eigen::Index a, Eigen::Index b) { return v(a) < v(b); });
    return order;
}

// Part f of n periods cut into numFrames contiguous parts, [begin, end): the first n mod numFrames parts hold one
// period more than the others.
struct FramePart {
    Eigen::Index begin;
    Eigen::Index end;
};
FramePart framePart(Eigen::Index n, uint64_t numFrames, uint64_t f);

// One frame per part: the period with the largest summed distance to the rest of its part. Throws
// std::invalid_argument when there are fewer periods than frames; no frames wanted gives no frames.
FrameSelection selectPerPart(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames);

// As selectPerPart for the first part; every later part picks the period most distant from the previous pick.
FrameSelection selectChain(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames);

// Breadth-first splitting from all periods: each range picks its period with the largest summed distance to the
// rest of the range and is split around it. At most numFrames frames.
FrameSelection selectSplitRanges(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames);

// Breadth-first gap filling from the first and last period: each gap picks the period most distant from the two
// picks that bound it and is split around it. Needs at least three periods; at most numFrames frames.
FrameSelection selectFillGaps(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames);

}  // namespace WavetableAnalysis
