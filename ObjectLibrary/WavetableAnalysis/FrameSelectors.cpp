#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

#include "ObjectLibrary/WavetableAnalysis/FrameSelection.h"
#include "ObjectLibrary/WavetableAnalysis/SpectralWeighting.h"

namespace WavetableAnalysis {

namespace {

using Index = Eigen::Index;

// The lowest index in [first, last] holding the largest score; an empty range fails Eigen's index check.
Index firstLargest(const Eigen::VectorXd& score, Index first, Index last) {
    eigen_assert(first >= 0 && first <= last && last < score.size() && "empty range");
    Index best = first;
    for (Index i = first + 1; i <= last; ++i)
        if (score(i) > score(best)) best = i;
    return best;
}

// Adds the distance of every pair in [first, last] to the scores of both periods of the pair.
void addPairDistances(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, Index first, Index last,
                      Eigen::VectorXd& score) {
    for (Index i = first; i <= last; ++i) {
        for (Index j = i + 1; j <= last; ++j) {
            const double d = spectralDistance(w, S, i, j);
            score(i) += d;
            score(j) += d;
        }
    }
}

FrameSelection selectionOf(const std::vector<Index>& picks, const Eigen::VectorXd& score) {
    FrameSelection result;
    const Index count = static_cast<Index>(picks.size());
    result.values.resize(count);
    result.indices.resize(count);
    for (Index f = 0; f < count; ++f) {
        const Index pick = picks[static_cast<size_t>(f)];
        result.indices(f) = static_cast<uint64_t>(pick);
        result.values(f) = score(pick);
    }
    return result;
}

// One pick per part, in part order: the period with the largest summed distance to the rest of its part, or in a
// chain, after the first part, the period most distant from the previous pick.
FrameSelection pickOnePerPart(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames, bool chained) {
    if (static_cast<uint64_t>(S.cols()) < numFrames)
        throw std::invalid_argument("The Signal is too short for this mode");
    Eigen::VectorXd score = Eigen::VectorXd::Zero(S.cols());
    std::vector<Index> picks;
    for (uint64_t f = 0; f < numFrames; ++f) {
        const FramePart part = framePart(S.cols(), numFrames, f);
        if (chained && f > 0) {
            for (Index i = part.begin; i < part.end; ++i) score(i) = spectralDistance(w, S, picks.back(), i);
        } else {
            addPairDistances(S, w, part.begin, part.end - 1, score);
        }
        picks.push_back(firstLargest(score, part.begin, part.end - 1));
    }
    return selectionOf(picks, score);
}

struct Range {
    Index first;
    Index last;
};

// Scores every period of a range into the score vector; the selector then picks the first largest.
using RangeScoring = std::function<void(const Range&, Eigen::VectorXd& score)>;

// Breadth-first splitting shared by the range selectors. Every range taken off the queue adds one pick; ranges
// are split around their pick while the picks do not yet outnumber the frames wanted, and never into ranges of a
// single period. Too many picks are trimmed to those most distant from their neighbours in time.
FrameSelection splitBreadthFirst(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames,
                                 std::vector<Index> chosen, Range start, const RangeScoring& scoreRange) {
    Eigen::VectorXd score = Eigen::VectorXd::Zero(S.cols());
    std::deque<Range> queue{start};
    while (!queue.empty()) {
        const Range range = queue.front();
        queue.pop_front();
        scoreRange(range, score);
        const Index pick = firstLargest(score, range.first, range.last);
        chosen.push_back(pick);
        if (chosen.size() > numFrames) continue;
        if (pick - range.first > 1) queue.push_back({range.first, pick - 1});
        if (range.last - pick > 1) queue.push_back({pick + 1, range.last});
    }
    std::sort(chosen.begin(), chosen.end());
    if (chosen.size() <= numFrames) return selectionOf(chosen, score);
    if (numFrames == 0) return {};

    // Neighbour scores: the distance to the pick before and after in time; the two outer picks count their one
    // neighbour twice.
    const Index k = static_cast<Index>(chosen.size());
    const auto distance = [&](Index a, Index b) {
        return spectralDistance(w, S, chosen[static_cast<size_t>(a)], chosen[static_cast<size_t>(b)]);
    };
    Eigen::VectorXd t(k);
    t(0) = 2.0 * distance(0, 1);
    t(k - 1) = 2.0 * distance(k - 1, k - 2);
    for (Index i = 1; i < k - 1; ++i) t(i) = distance(i, i - 1) + distance(i, i + 1);

    // The largest neighbour scores win; among equal ones the later picks.
    Positions kept = argsortAscending(t).tail(static_cast<Index>(numFrames));
    std::sort(kept.begin(), kept.end());
    FrameSelection result;
    result.values = t(kept);
    result.indices.resize(kept.size());
    for (Index f = 0; f < kept.size(); ++f) result.indices(f) = static_cast<uint64_t>(chosen[static_cast<size_t>(kept(f))]);
    return result;
}

}  // namespace

FramePart framePart(Index n, uint64_t numFrames, uint64_t f) {
    const auto count = static_cast<uint64_t>(n);
    const uint64_t q = count / numFrames;
    const uint64_t c = count % numFrames;
    return {static_cast<Index>(f * q + std::min(c, f)), static_cast<Index>((f + 1) * q + std::min(c, f + 1))};
}

FrameSelection selectPerPart(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames) {
    return pickOnePerPart(S, w, numFrames, false);
}

FrameSelection selectChain(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames) {
    return pickOnePerPart(S, w, numFrames, true);
}

FrameSelection selectSplitRanges(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames) {
    return splitBreadthFirst(S, w, numFrames, {}, {0, S.cols() - 1}, [&](const Range& range, Eigen::VectorXd& score) {
        score.segment(range.first, std::max<Index>(range.last - range.first + 1, 0)).setZero();
        addPairDistances(S, w, range.first, range.last, score);
    });
}

FrameSelection selectFillGaps(const Eigen::MatrixXd& S, const Eigen::VectorXd& w, uint64_t numFrames) {
    const Index n = S.cols();
    eigen_assert(n >= 3 && "gap filling needs a first, a last and one period between them");
    // The two end periods are picks from the start and are never scored: their value stays 0.
    return splitBreadthFirst(S, w, numFrames, {0, n - 1}, {1, n - 2}, [&](const Range& range, Eigen::VectorXd& score) {
        for (Index i = range.first; i <= range.last; ++i)
            score(i) = spectralDistance(w, S, range.first - 1, i) + spectralDistance(w, S, range.last + 1, i);
    });
}

}  // namespace WavetableAnalysis
