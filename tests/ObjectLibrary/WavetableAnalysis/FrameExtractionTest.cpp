/*
 * Checks how an AudioToWavetable turns its periods, voiced bits and spectra into a selection of
 * frames, and then turns chosen frames into cycles and positions. The closeness and cycle tests
 * use a tiny object whose fields are filled by hand, while the fixture tests analyse a slowly
 * changing tone and then overwrite its voiced bits. Because tests write the fields directly, the
 * spectra and closeness held in the object must either be reset or be left stale on purpose before
 * extractFrames runs. Expected choices come from hand-worked distances or from calling the
 * selectors directly on the voiced columns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/SpectralWeighting.h"
#include "ObjectLibrary/WavetableAnalysis/FrameSelectionTestSupport.h"
#include "support/LogCapture.h"

using namespace WavetableAnalysis;
using namespace FrameSelectionTestSupport;
using Period = AudioToWavetable::Period;

namespace {

// A tiny analysed object whose periods, voiced bits and spectra the test then replaces.
std::unique_ptr<AudioToWavetable> objectWith(const Eigen::MatrixXd& spectra, const std::vector<bool>& voiced) {
    Eigen::VectorXd x(11);
    x << 0, 0, 2, -2, 2, -2, 2, -2, 2, 1, 0;
    auto analysis = std::make_unique<AudioToWavetable>(x, 32, 44100, 16, 0.04);
    // The three fields must agree in length: one period, one voiced bit and one spectrum column
    // each. The shared bounds are placeholders, so a test that cuts cycles out of the signal has
    // to set its own periods.
    analysis->periods.assign(voiced.size(), Period(0, 2));
    analysis->voiced = voiced;
    analysis->spectra = spectra;
    return analysis;
}

std::vector<double> toStd(const Eigen::VectorXd& v) { return {v.begin(), v.end()}; }

// A tone of 220.5-sample periods whose upper harmonics swell and fade, so that its periods differ.
Eigen::VectorXd evolvingTone() {
    Eigen::VectorXd x(13000);
    for (Eigen::Index j = 0; j < x.size(); ++j) {
        const double t = static_cast<double>(j) / static_cast<double>(x.size());
        // A period of 220.5 samples is 200 Hz at 44100. Since it is not a whole number of samples,
        // period boundaries cannot all be equally far apart.
        const double phase = 2.0 * std::numbers::pi * (j + 3) / 220.5;
        // With t running from 0 to 1, the second harmonic grows steadily up to 0.8, while the
        // fifth peaks at 0.5 in the middle and is gone again at the end. Neighbouring periods are
        // therefore alike and distant ones differ, which gives the selectors something to choose
        // by.
        x(j) = std::sin(phase) + 0.8 * t * std::sin(2.0 * phase + 0.3) +
               0.5 * std::sin(std::numbers::pi * t) * std::sin(5.0 * phase + 1.0);
    }
    return x;
}

class FrameExtraction : public testing::Test {
protected:
    void SetUp() override {
        analysis = std::make_unique<AudioToWavetable>(evolvingTone(), 32, 44100, 1024, 0.04);
        n = analysis->periods.size();
        // About 13000 / 220.5, or 58, periods fit into the tone. A failed ASSERT in SetUp keeps
        // the test body from running, so the tests may ask for several frames and index periods
        // such as 4 and n - 3 without checking again.
        ASSERT_GT(n, 40u);
        // Every third period unvoiced, so that voiced-only choices show.
        for (size_t i = 0; i < n; ++i) analysis->voiced[i] = i % 3 != 1;
    }
    // Maps a position among the voiced periods to its index among all periods. With every third
    // one unvoiced this starts 0, 2, 3, 5, 6, so position 3 stands for period 5.
    std::vector<int32_t> voicedPeriods() const { return indicesOfSetBits(analysis->voiced); }

    std::unique_ptr<AudioToWavetable> analysis;
    size_t n = 0;
};

}  // namespace

TEST(PeriodCloseness, SumsOfDistancesBecomeCloseness) {
    struct Case {
        const char* what;
        std::vector<double> x;
        std::vector<bool> voiced;
        // Expected closeness with all periods compared to each other, one value per period.
        std::vector<double> all;
        // Expected closeness with only voiced periods compared, one value per voiced period. The
        // sums are formed anew among them: x = 0, 0, 3 gives 9, 9, 16 and so 7.16, 7.16, 0.16.
        std::vector<double> voicedOnly;
    };
    const Case cases[] = {
        {"a single period", {0}, {true}, {0}, {0}},
        // One distance of 4: both get 0.01 * 4.
        {"two periods", {0, 2}, {true, true}, {0.04, 0.04}, {0.04, 0.04}},
        // Sums 10, 10, 10, 24: the three alike periods are the closest.
        {"identical spectra", {0, 0, 0, 3}, {true, false, true, true}, {14.24, 14.24, 14.24, 0.24},
         {7.16, 7.16, 0.16}},
        {"one voiced period", {0, 1, 3}, {false, true, false}, {2.12, 6.12, 0.12}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto analysis = objectWith(spectraOf(c.x), c.voiced);
        analysis->computeTotalDiss(Eigen::VectorXd::Ones(1));
        ASSERT_EQ(analysis->totalDiss.size(), static_cast<Eigen::Index>(c.all.size()));
        ASSERT_EQ(analysis->voicedTotalDiss.size(), static_cast<Eigen::Index>(c.voicedOnly.size()));
        for (size_t i = 0; i < c.all.size(); ++i) EXPECT_NEAR(analysis->totalDiss(i), c.all[i], 1e-12) << i;
        for (size_t i = 0; i < c.voicedOnly.size(); ++i)
            EXPECT_NEAR(analysis->voicedTotalDiss(i), c.voicedOnly[i], 1e-12) << i;
    }
}

// With two unvoiced periods the closeness over all periods could be computed, yet it must keep its
// old value as well. Neither result may be stored before both are known, or a failure would leave
// the pair out of step.
TEST(PeriodCloseness, NoPeriodOrNoVoicedPeriodFailsAndKeepsThePreviousValues) {
    for (const auto& voiced : {std::vector<bool>{}, std::vector<bool>{false, false}}) {
        auto analysis = objectWith(spectraOf(std::vector<double>(voiced.size(), 1.0)), voiced);
        // Sizes and values that the call could not produce from this input, so that an overwrite
        // would show.
        analysis->totalDiss = Eigen::VectorXd::Constant(2, 5.0);
        analysis->voicedTotalDiss = Eigen::VectorXd::Constant(1, 6.0);
        const std::string message = failureOf([&] { analysis->computeTotalDiss(Eigen::VectorXd::Ones(1)); });
        EXPECT_EQ(message.rfind(kEigenFailure, 0), 0u) << message;
        EXPECT_EQ(analysis->totalDiss, Eigen::VectorXd::Constant(2, 5.0));
        EXPECT_EQ(analysis->voicedTotalDiss, Eigen::VectorXd::Constant(1, 6.0));
    }
}

// Choice 2 is neither voiced only (0) nor all periods (1). The error must carry the message and
// also reach the log exactly once.
TEST(PeriodCloseness, UnknownPeriodChoiceIsAnInternalError) {
    auto analysis = objectWith(spectraOf({0, 1, 3}), {true, true, true});
    LogCapture log;
    EXPECT_EQ(failureOf([&] { analysis->get_TotalDissVector(2); }), "get_TotalDissVector: missing case!");
    EXPECT_EQ(log.count("get_TotalDissVector: missing case!"), 1u);
    // The closeness was filled on the way, at the current spectrum length.
    EXPECT_EQ(analysis->totalDissKey, 1u);
    // The failed call leaves the object usable: a valid choice afterwards returns one closeness
    // per period.
    EXPECT_EQ(analysis->get_TotalDissVector(1).size(), 3);
}

// The frame count is the smallest of the request, maxFrames and the number of periods: 40 with a
// limit of 5 gives 5, and 1000 with a limit of 1000 gives n. Modes 0, 1 and 2 are used because
// they deliver exactly the reduced count.
TEST_F(FrameExtraction, RequestsAreReducedToThePeriodsAndTheFrameLimit) {
    struct Case {
        uint32_t maxFrames;
        uint64_t request;
        size_t frames;  // 0: every period
    };
    for (const Case& c : {Case{5, 40, 5}, Case{1000, 1000, 0}, Case{32, 7, 7}}) {
        analysis->maxFrames = c.maxFrames;
        const size_t expected = c.frames == 0 ? n : c.frames;
        for (const uint32_t mode : {0u, 1u, 2u}) {
            const FrameSelection s = analysis->extractFrames(c.request, 1024, 1, mode);
            EXPECT_EQ(static_cast<size_t>(s.indices.size()), expected) << c.maxFrames << "/" << c.request << " mode " << mode;
        }
    }
}

// Mode 0 takes the periods of highest closeness and returns them with the best one last, not in
// time order. For voiced-only extraction, closeness is indexed by position among the voiced
// periods, while the returned indices still count all periods.
TEST_F(FrameExtraction, MostTypicalPeriodsComeInRisingCloseness) {
    for (const int32_t allPeriods : {1, 0}) {
        SCOPED_TRACE(allPeriods);
        const FrameSelection s = analysis->extractFrames(6, 1024, allPeriods, 0);
        ASSERT_EQ(s.indices.size(), 6);
        const Eigen::VectorXd closeness = allPeriods == 1 ? analysis->totalDiss : analysis->voicedTotalDiss;
        const std::vector<int32_t> voiced = voicedPeriods();
        // The exact comparison works because the values are taken over from the closeness vector
        // unchanged.
        EXPECT_EQ(s.values(5), closeness.maxCoeff());
        for (Eigen::Index f = 0; f < 6; ++f) {
            if (f > 0) {
                EXPECT_LE(s.values(f - 1), s.values(f));
            }
            EXPECT_TRUE(analysis->voiced[s.indices(f)] || allPeriods == 1);
            // The value is the period's closeness among the periods chosen from.
            const auto position = allPeriods == 1 ? static_cast<Eigen::Index>(s.indices(f))
                                                  : std::find(voiced.begin(), voiced.end(), s.indices(f)) - voiced.begin();
            EXPECT_EQ(s.values(f), closeness(position));
        }
        // No period left out is more typical than the least typical one chosen.
        EXPECT_EQ((closeness.array() > s.values(0)).count(), 5);
    }
}

// Modes 1 to 3 each have their own selector, and 4, 5 and 9 all end in selectFillGaps, so an
// unknown mode is no error here. extractFrames must give the same result as the selector run on
// the voiced columns alone.
TEST_F(FrameExtraction, SpreadingModesReturnVoicedPeriodsInTimeOrder) {
    const std::vector<int32_t> voiced = voicedPeriods();
    const Eigen::MatrixXd voicedSpectra = analysis->spectra(Eigen::all, voiced);
    const Eigen::VectorXd w = aWeightingPerBin(1024, 44100);
    for (const uint32_t mode : {1u, 2u, 3u, 4u, 5u, 9u}) {
        SCOPED_TRACE(mode);
        const FrameSelection s = analysis->extractFrames(8, 1024, 0, mode);
        const FrameSelection direct = mode == 1   ? selectPerPart(voicedSpectra, w, 8)
                                      : mode == 2 ? selectChain(voicedSpectra, w, 8)
                                      : mode == 3 ? selectSplitRanges(voicedSpectra, w, 8)
                                                  : selectFillGaps(voicedSpectra, w, 8);
        ASSERT_EQ(s.indices.size(), direct.indices.size());
        EXPECT_EQ(s.values, direct.values);
        for (Eigen::Index f = 0; f < s.indices.size(); ++f) {
            // The selector counts within the matrix it was given, so its positions must be
            // translated back: position 3 becomes period 5. Because the voiced list rises, the
            // time order survives the translation.
            EXPECT_EQ(s.indices(f), static_cast<uint64_t>(voiced[direct.indices(f)]));
            EXPECT_TRUE(analysis->voiced[s.indices(f)]);
            if (f > 0) {
                EXPECT_LT(s.indices(f - 1), s.indices(f));
            }
        }
    }
}

TEST_F(FrameExtraction, SameFrameLengthReusesSpectraAndCloseness) {
    analysis->extractFrames(4, 1024, 1, 0);
    EXPECT_EQ(analysis->totalDissKey, 1024u);
    // Marked values survive a second call at the same length and steer its choice.
    analysis->spectra(0, 0) = 0.123;
    // Period 0 gets n, period 1 gets n - 1 and so on. The three highest belong to periods 0, 1 and
    // 2, and rising closeness puts them out as 2, 1, 0. Fresh closeness values would replace these
    // marks.
    for (size_t i = 0; i < n; ++i) analysis->totalDiss(static_cast<Eigen::Index>(i)) = static_cast<double>(n - i);
    const FrameSelection again = analysis->extractFrames(3, 1024, 1, 0);
    EXPECT_EQ(again.indices, (FrameIndices{{2, 1, 0}}));
    EXPECT_EQ(analysis->spectra(0, 0), 0.123);

    // Another length recomputes both.
    analysis->extractFrames(3, 512, 1, 0);
    EXPECT_EQ(analysis->spectra.rows(), 512);
    EXPECT_EQ(analysis->totalDissKey, 512u);
    EXPECT_NE(analysis->totalDiss(0), static_cast<double>(n));
    // A selector mode recomputes the spectra too, but leaves the closeness alone.
    analysis->extractFrames(3, 256, 1, 1);
    EXPECT_EQ(analysis->spectra.rows(), 256);
    // The closeness has a key of its own, apart from the row count of the spectra. After this call
    // the spectra have 256 rows while the closeness still belongs to 512, so the row count alone
    // does not tell whether the closeness is current.
    EXPECT_EQ(analysis->totalDissKey, 512u);
}

// The request of 5 is reduced by the number of all periods, not of voiced ones. With two voiced
// periods it stays 5, and the selectors that need one period per frame refuse it; with no period
// at all it drops to 0, which those two answer with an empty selection.
TEST_F(FrameExtraction, TooFewEligiblePeriods) {
    struct Case {
        const char* what;
        bool keepTwoVoiced;  // otherwise no period at all
        int32_t allPeriods;
        uint32_t mode;
        std::string failure;  // a prefix; empty: a selection of at most two voiced periods
    };
    const std::string tooShort = "The Signal is too short for this mode";
    const Case cases[] = {
        {"two voiced, mode 0", true, 0, 0, kEigenFailure},
        {"two voiced, per part", true, 0, 1, tooShort},
        {"two voiced, chain", true, 0, 2, tooShort},
        {"two voiced, split ranges", true, 0, 3, ""},
        {"two voiced, fill gaps", true, 0, 4, kEigenFailure},
        {"no period, mode 0", false, 1, 0, kEigenFailure},
        {"no period, per part", false, 1, 1, ""},
        {"no period, chain, voiced only", false, 0, 2, ""},
        {"no period, split ranges", false, 1, 3, kEigenFailure},
        {"no period, fill gaps", false, 1, 4, kEigenFailure},
    };
    // Copies taken before the loop, since the cases without periods empty the object that later
    // cases share.
    const std::vector<Period> periods = analysis->periods;
    const Eigen::MatrixXd spectra = analysis->spectra;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        analysis->periods = periods;
        analysis->spectra = spectra;
        // The voiced bits change from case to case, but the key only knows the frame length.
        // Without this reset, closeness kept from an earlier case could be reused.
        analysis->totalDissKey = 0;
        if (c.keepTwoVoiced) {
            analysis->voiced.assign(n, false);
            // Two voiced periods far apart, neither of them first or last, so that positions and
            // period indices differ.
            analysis->voiced[4] = analysis->voiced[n - 3] = true;
        } else {
            analysis->periods.clear();
            analysis->voiced.clear();
            // Keeps the 1024 rows of the requested frame length and drops all columns, in step
            // with the empty period list.
            analysis->spectra.resize(1024, 0);
        }
        FrameSelection s;
        const std::string failure = failureOf([&] { s = analysis->extractFrames(5, 1024, c.allPeriods, c.mode); });
        if (!c.failure.empty()) {
            EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
            continue;
        }
        EXPECT_EQ(failure, "");
        EXPECT_LE(s.indices.size(), 2);
        for (const uint64_t index : s.indices) EXPECT_TRUE(analysis->voiced[index]);
    }
}

// A cycle is the half-open range of its period, minus its mean, divided by its largest magnitude.
// Samples 0, 1, 2, 3 have mean 1.5 and become -1, -1/3, 1/3, 1. Length 0 keeps the period's own
// length, other lengths resample it.
TEST(FrameCycles, CyclesAreCentredAtFullScaleAndPositionsAreFractions) {
    auto analysis = objectWith(Eigen::MatrixXd(16, 3), {true, true, true});
    analysis->signal = Eigen::VectorXd::Zero(10);
    analysis->signal.head(7) << 0.5, 0.5, 0.5, 0.0, 1.0, 2.0, 3.0;
    analysis->periods = {{0, 3}, {3, 7}, {5, 5}};

    // Cycles come back in the order of the indices asked for, here period 1 before period 0, and
    // not in time order.
    const std::vector<Eigen::VectorXd> own = analysis->getFrameCycles(FrameIndices{{1, 0}}, 0);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(toStd(own[0]), (std::vector<double>{-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0}));
    // A flat period stays a zero cycle instead of 0/0.
    EXPECT_EQ(toStd(own[1]), (std::vector<double>{0.0, 0.0, 0.0}));

    // Centring and scale must hold for the 64 resampled values themselves, so a peak of exactly 1
    // is expected. The flat period 0 gives the peak of 0.
    for (const Eigen::VectorXd& cycle : analysis->getFrameCycles(FrameIndices{{0, 1}}, 64)) {
        ASSERT_EQ(cycle.size(), 64);
        EXPECT_TRUE(cycle.allFinite());
        EXPECT_NEAR(cycle.mean(), 0.0, 1e-12);
        const double peak = cycle.cwiseAbs().maxCoeff();
        EXPECT_TRUE(peak == 0.0 || peak == 1.0) << peak;
    }

    // Period 2 starts and ends at 5 and so holds no samples, which fails in an Eigen check rather
    // than giving an empty cycle.
    const std::string empty = failureOf([&] { analysis->getFrameCycles(FrameIndices{{2}}, 0); });
    EXPECT_EQ(empty.rfind(kEigenFailure, 0), 0u) << empty;

    // A position is the start of the period divided by the signal length: 3 / 10 for period 1 and
    // 0 / 10 for period 0.
    EXPECT_EQ(analysis->getFramePositions(FrameIndices{{1, 0}}), (std::vector<float>{3.0f / 10.0f, 0.0f}));
}

TEST_F(FrameExtraction, CyclesOfChosenPeriodsKeepTheirLengths) {
    const FrameSelection s = analysis->extractFrames(8, 1024, 1, 4);
    const std::vector<Eigen::VectorXd> cycles = analysis->getFrameCycles(s.indices, 0);
    ASSERT_EQ(cycles.size(), static_cast<size_t>(s.indices.size()));
    for (size_t f = 0; f < cycles.size(); ++f) {
        // The end is exclusive, so the length is end - start without adding one.
        const auto [start, end] = analysis->periods[s.indices(static_cast<Eigen::Index>(f))];
        EXPECT_EQ(cycles[f].size(), end - start);
        EXPECT_NEAR(cycles[f].cwiseAbs().maxCoeff(), 1.0, 1e-15);
    }
}
