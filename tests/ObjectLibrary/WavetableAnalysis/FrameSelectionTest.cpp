/*
 * Pins down the four frame selectors and their helpers for sorting and for splitting periods into
 * parts. Spectra with a single bin make the distances small powers of two, so that each expected
 * pick and score can be worked out by hand. Pseudo-random spectra then check the general promises:
 * ascending indices, a limited count and defined failures. The selectors share one signature,
 * which lets tables of function pointers drive the same checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ObjectLibrary/WavetableAnalysis/FrameSelection.h"
#include "ObjectLibrary/WavetableAnalysis/FrameSelectionTestSupport.h"

using namespace WavetableAnalysis;
using namespace FrameSelectionTestSupport;

namespace {

// Goes with the one-bin matrices of spectraOf, as the weight vector must have one entry per
// spectrum row.
const Eigen::VectorXd kOneWeight = Eigen::VectorXd::Ones(1);

std::vector<uint64_t> indicesOf(const FrameSelection& s) { return {s.indices.begin(), s.indices.end()}; }
std::vector<double> valuesOf(const FrameSelection& s) { return {s.values.begin(), s.values.end()}; }

// Deterministic spectra of 8 bins per period, floored like real ones.
Eigen::MatrixXd pseudoSpectra(Eigen::Index n) {
    // Eigen stores columns one after another, so the generator fills period by period. A larger n
    // therefore starts with the same periods as a smaller one.
    Eigen::MatrixXd S(8, n);
    uint32_t state = 777;
    for (Eigen::Index j = 0; j < S.size(); ++j) {
        // Unsigned arithmetic wraps, which keeps the sequence equal on each platform. Dropping the
        // low 8 bits leaves 24, and dividing by 2^24 gives values from 0 up to just below 1. The
        // added floor keeps every bin above zero, so ratios stay finite.
        state = state * 1664525u + 1013904223u;
        S.data()[j] = 1e-7 + static_cast<double>(state >> 8) / 16777216.0;
    }
    return S;
}

struct NamedSelector {
    const char* name;
    FrameSelection (*select)(const Eigen::MatrixXd&, const Eigen::VectorXd&, uint64_t);
    // True for selectors that return exactly the requested number and throw when there are fewer
    // periods. The others may stop early and return less.
    bool exactCount;
};
const NamedSelector kSelectors[] = {{"per part", selectPerPart, true},
                                    {"chain", selectChain, true},
                                    {"split ranges", selectSplitRanges, false},
                                    {"fill gaps", selectFillGaps, false}};

}  // namespace

// The result lists positions, not ranks: entry 0 is where the smallest value sits. Equal values
// keep their order, so the two 1.0 entries come out as 1, 3. Selections rely on this to break ties
// the same way each time.
TEST(FrameSelection, ArgsortIsStableAscending) {
    EXPECT_EQ(argsortAscending(Eigen::VectorXd{{3.0, 1.0, 3.0, 1.0, 2.0}}), (WavetableAnalysis::Positions{{1, 3, 4, 0, 2}}));
    EXPECT_EQ(argsortAscending(FrameIndices{{9, 4, 4, 0}}), (WavetableAnalysis::Positions{{3, 1, 2, 0}}));
    EXPECT_EQ(argsortAscending(Eigen::VectorXd()).size(), 0);
}

// Parts are half-open and join without gaps. The remainder goes to the first parts, one period
// each: 10 periods in 3 parts leave 1 over, giving lengths 4, 3, 3.
TEST(FrameSelection, PartsCoverThePeriodsWithTheLongerPartsFirst) {
    struct Case {
        Eigen::Index n;
        uint64_t numFrames;
        std::vector<std::pair<Eigen::Index, Eigen::Index>> parts;
    };
    const Case cases[] = {
        {10, 3, {{0, 4}, {4, 7}, {7, 10}}},
        {9, 3, {{0, 3}, {3, 6}, {6, 9}}},
        {5, 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {7, 1, {{0, 7}}},
    };
    for (const Case& c : cases) {
        for (uint64_t f = 0; f < c.numFrames; ++f) {
            const FramePart part = framePart(c.n, c.numFrames, f);
            EXPECT_EQ(std::make_pair(part.begin, part.end), c.parts[f]) << c.n << "/" << c.numFrames << " part " << f;
        }
    }
}

// Distances are 2^|difference of x|. Per part picks the period with the largest distance sum
// inside its part: x = 0, 0, 3 sums to 9, 9, 16, so period 2 wins with 16. Chain does this for the
// first part only and then takes the period farthest from the previous pick.
TEST(FrameSelection, SelectorsPickByDistance) {
    struct Case {
        const char* what;
        FrameSelection (*select)(const Eigen::MatrixXd&, const Eigen::VectorXd&, uint64_t);
        std::vector<double> x;
        uint64_t numFrames;
        std::vector<uint64_t> indices;
        std::vector<double> values;
    };
    const std::vector<double> nine = {0, 0, 3, 1, 1, 1, 0, 2, 0};
    const std::vector<double> ramp = {0, 1, 2, 3, 4};
    // When more periods were picked than wanted, they are scored again by the distances to their
    // picked neighbours and the highest scores stay. An end has one neighbour, whose distance
    // counts twice: 2 * 2 = 4 for the first of x = 0, 1, 3, against 2 + 4 = 6 for the middle one.
    const Case cases[] = {
        // Part sums 9, 9, 16 | 2, 2, 2 (a tie: the first) | 5, 8, 5.
        {"per part", selectPerPart, nine, 3, {2, 3, 7}, {16, 2, 8}},
        // Part 0 as above; then the distance to the previous pick: 4, 4, 4 | 2, 2, 2.
        {"chain", selectChain, nine, 3, {2, 3, 6}, {16, 4, 2}},
        {"parts of one period score 0", selectPerPart, {0, 1, 3}, 3, {0, 1, 2}, {0, 0, 0}},
        // [0,4] picks 0, [1,4] picks 1, [2,4] picks 2, [3,4] picks 3 and leaves [4,4] unqueued.
        {"split ranges until none of two is left", selectSplitRanges, ramp, 5, {0, 1, 2, 3}, {30, 14, 6, 2}},
        // Picks 0, 1, 2 (the third past the count): equal neighbour scores 4, 4, 4 keep the later two.
        {"split ranges trimmed", selectSplitRanges, ramp, 2, {1, 2}, {4, 4}},
        // Picks 0 and 2, then 1 (2 + 4); neighbour scores 2*2, 2+4, 2*4 keep the last two.
        {"fill gaps trimmed", selectFillGaps, {0, 1, 3}, 2, {1, 2}, {6, 8}},
        // [1,3] picks 1 (2 + 8), [2,3] picks 2 (2 + 4) and leaves [3,3]; the ends score 0.
        {"fill gaps keeps both ends", selectFillGaps, ramp, 5, {0, 1, 2, 4}, {0, 10, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameSelection s = c.select(spectraOf(c.x), kOneWeight, c.numFrames);
        EXPECT_EQ(indicesOf(s), c.indices);
        // Exact equality is fine here, because the scores are sums of small powers of two that a
        // double holds without rounding.
        EXPECT_EQ(valuesOf(s), c.values);
    }
}

// Per part and chain refuse more frames than periods with their own message, while split ranges
// and fill gaps fail in an Eigen check when they have too few periods to start from. Fill gaps
// fails even with two, as no period is left between the ends.
TEST(FrameSelection, TooFewPeriods) {
    struct Case {
        const char* what;
        FrameSelection (*select)(const Eigen::MatrixXd&, const Eigen::VectorXd&, uint64_t);
        Eigen::Index n;
        uint64_t numFrames;
        std::string failure;  // a prefix; empty: an empty selection
    };
    const std::string tooShort = "The Signal is too short for this mode";
    const std::string eigen = "Eigen assertion failed: ";
    const Case cases[] = {
        {"per part, fewer periods than frames", selectPerPart, 2, 3, tooShort},
        {"chain, fewer periods than frames", selectChain, 2, 3, tooShort},
        {"per part, nothing", selectPerPart, 0, 0, ""},
        {"chain, nothing", selectChain, 0, 0, ""},
        {"split ranges, no period", selectSplitRanges, 0, 0, eigen},
        {"split ranges, no frame wanted", selectSplitRanges, 3, 0, ""},
        {"fill gaps, no period", selectFillGaps, 0, 4, eigen},
        {"fill gaps, one period", selectFillGaps, 1, 4, eigen},
        {"fill gaps, two periods", selectFillGaps, 2, 4, eigen},
        {"fill gaps, no frame wanted", selectFillGaps, 4, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        FrameSelection s;
        try {
            // The two exception types have only std::exception in common, one being a logic error
            // and the other a runtime error, so each needs its own handler. Anything else escapes
            // and fails the test.
            s = c.select(pseudoSpectra(c.n), Eigen::VectorXd::Ones(8), c.numFrames);
        } catch (const std::invalid_argument& error) {
            failure = error.what();
        } catch (const std::runtime_error& error) {
            failure = error.what();
        }
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(s.indices.size(), 0);
            EXPECT_EQ(s.values.size(), 0);
        } else {
            EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
        }
    }
}

TEST(FrameSelection, EverySelectorReturnsAscendingPeriodsWithinItsCount) {
    for (const Eigen::Index n : {3, 7, 20}) {
        const Eigen::MatrixXd S = pseudoSpectra(n);
        for (const uint64_t numFrames : {1u, 2u, 5u, 20u, 40u}) {
            for (const NamedSelector& selector : kSelectors) {
                // These selectors throw for such a request, which TooFewPeriods covers. For n = 3
                // this skips 5, 20 and 40 frames.
                if (selector.exactCount && numFrames > static_cast<uint64_t>(n)) continue;
                SCOPED_TRACE(std::string(selector.name) + " n=" + std::to_string(n) + " frames=" +
                             std::to_string(numFrames));
                const FrameSelection s = selector.select(S, Eigen::VectorXd::Ones(8), numFrames);
                ASSERT_EQ(s.values.size(), s.indices.size());
                if (selector.exactCount) {
                    EXPECT_EQ(static_cast<uint64_t>(s.indices.size()), numFrames);
                } else {
                    EXPECT_LE(static_cast<uint64_t>(s.indices.size()), numFrames);
                    EXPECT_GE(s.indices.size(), 1);
                }
                for (Eigen::Index f = 0; f < s.indices.size(); ++f) {
                    EXPECT_LT(s.indices(f), static_cast<uint64_t>(n));
                    if (f > 0) {
                        // Strictly rising indices also rule out a period picked twice.
                        EXPECT_LT(s.indices(f - 1), s.indices(f));
                    }
                }
                // Fill gaps starts from the first and last period. They are sure to remain only
                // when nothing has to be trimmed; with fewer frames than periods an end can score
                // lowest and drop out, as period 0 does for x = 0, 1, 3 and 2 frames.
                if (selector.select == selectFillGaps && numFrames >= static_cast<uint64_t>(n)) {
                    EXPECT_EQ(s.indices(0), 0u);
                    EXPECT_EQ(s.indices(s.indices.size() - 1), static_cast<uint64_t>(n - 1));
                }
            }
        }
    }
}
