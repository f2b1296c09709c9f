/*
 * Tests the analysis that cuts a recording into periods and computes a spectrum for each, together
 * with the WaveImport helpers that prepare its settings and catch its failures. The
 * AudioToWavetable constructor does the whole job: it validates, normalises and trims the signal,
 * finds and refines the periods, then fills the spectra. The tests therefore construct an object
 * and read its fields, or catch what the constructor throws. alignmentRadius and
 * refinePeriodBoundaries are also tested by themselves, with small numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "ObjectLibrary/WavetableAnalysis/AudioToWavetable.h"
#include "ObjectLibrary/WavetableAnalysis/WaveImportAnalysis.h"
#include "support/LogCapture.h"

using namespace WavetableAnalysis;
using Period = AudioToWavetable::Period;

namespace {

Eigen::VectorXd values(std::initializer_list<double> list) {
    Eigen::VectorXd x(static_cast<Eigen::Index>(list.size()));
    Eigen::Index i = 0;
    for (double v : list) x(i++) = v;
    return x;
}

// Returns the text of the exception thrown by the constructor, or an empty string if the analysis
// succeeds.
std::string failureOf(Eigen::VectorXd samples, uint32_t rate, uint32_t spectrumLength) {
    try {
        AudioToWavetable analysis(std::move(samples), 32, rate, spectrumLength, 0.04);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// Deterministic noise in [-1, 1): no pitch under any threshold.
Eigen::VectorXd noise(Eigen::Index length) {
    Eigen::VectorXd x(length);
    uint32_t state = 12345;
    for (Eigen::Index j = 0; j < length; ++j) {
        // The unsigned product wraps at 2^32, so the sequence is the same on every run. Dropping
        // the low 8 bits, the least random ones of such a generator, leaves 24; dividing by 2^23
        // and subtracting 1 maps them to [-1, 1).
        state = state * 1664525u + 1013904223u;
        x(j) = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
    return x;
}

}  // namespace

TEST(AudioToWavetable, BadInputFailsWithItsMessageInOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string settings = "Your Fs_ or FFTLen are below 1, which is illegal";
    const std::string notFinite = "Your Signal contains NaNs or inf values, which is generally considered a bad move";
    const std::string silence = "Your Signal is digital silence, which is not particularily useful as wavetable";
    struct Case {
        const char* what;
        Eigen::VectorXd samples;
        uint32_t rate;
        uint32_t length;
        std::string message;  // a prefix
    };
    // The first two rows have bad samples as well as bad settings, which fixes the order: settings
    // come first. A single non-zero sample counts as silence because trimming stops before the
    // last non-zero one and leaves nothing. The long signal has 6001 samples at 100 per second,
    // 60.01 seconds.
    const Case cases[] = {
        {"rate 0, before any sample is looked at", values({nan, 1.0}), 0, 1024, settings},
        {"length 0", Eigen::VectorXd(), 44100, 0, settings},
        {"empty signal", Eigen::VectorXd(), 44100, 1024, "Eigen assertion failed: "},
        {"NaN", values({0.5, nan, 1.0}), 44100, 1024, notFinite},
        {"infinity", values({0.5, -inf, 1.0}), 44100, 1024, notFinite},
        {"zeros only", Eigen::VectorXd::Zero(100), 44100, 1024, silence},
        {"one non-zero sample", values({0, 0, 0.3, 0, 0}), 44100, 1024, silence},
        {"longer than a minute", Eigen::VectorXd::Ones(60 * 100 + 1), 100, 1024, "Your Signal is longer than 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = failureOf(c.samples, c.rate, c.length);
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // Eigen message goes on with text that is not compared.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    }
}

TEST(AudioToWavetable, SignalIsNormalisedAndTrimmedBeforeTheLastNonZeroSample) {
    // Seven samples remain after trimming: too short for a main pass, so three tail periods of round(7/4) = 2
    // samples, unvoiced because there is no earlier period; equal values at every boundary leave them in place.
    const AudioToWavetable analysis(values({0, 0, 2, -2, 2, -2, 2, -2, 2, 1, 0}), 32, 44100, 16, 0.04);
    // Trimming keeps indices 2 to 8, dropping the final 1 along with the zeros, and the peak of 2
    // scales the rest to 1 and -1.
    EXPECT_EQ(analysis.signal, values({1, -1, 1, -1, 1, -1, 1}));
    // The seventh sample fits no further period of 2 and stays outside.
    EXPECT_EQ(analysis.periods, (std::vector<Period>{{0, 2}, {2, 4}, {4, 6}}));
    EXPECT_EQ(analysis.voiced, std::vector<bool>(3, false));
    EXPECT_EQ(analysis.spectra.rows(), 16);
    EXPECT_EQ(analysis.spectra.cols(), 3);
    EXPECT_EQ(analysis.totalDissKey, 0u);
    EXPECT_EQ(analysis.totalDiss.size(), 0);
}

TEST(AudioToWavetable, WindowsWithoutPitchGiveUnvoicedPeriodsOf2048) {
    // Noise has no pitch; samples on the 2048 grid are equal so that the refinement leaves the periods alone.
    Eigen::VectorXd x = noise(3 * 2048 + 7000);
    // Sample 0 is on the grid and not zero, so trimming removes nothing in front and the grid
    // stays at multiples of 2048. Normalising scales the grid samples alike and keeps them equal.
    for (Eigen::Index j = 0; j < x.size(); j += 2048) x(j) = 0.5;
    x(x.size() - 1) = 0.25;
    // Whatever the analysis prints is kept out of the test output and discarded; the call after it
    // also restores stdout.
    testing::internal::CaptureStdout();
    const AudioToWavetable analysis(x, 32, 44100, 64, 0.0);
    testing::internal::GetCapturedStdout();
    ASSERT_GE(analysis.periods.size(), 2u);
    EXPECT_EQ(analysis.periods[0], Period(0, 2048));
    EXPECT_EQ(analysis.periods[1], Period(2048, 4096));
    for (size_t i = 0; i < analysis.periods.size(); ++i) {
        EXPECT_FALSE(analysis.voiced[i]) << i;
        EXPECT_EQ(analysis.periods[i].second - analysis.periods[i].first, 2048) << i;
    }
}

TEST(AudioToWavetable, VoicedSoundIsCutIntoAlignedPeriodsInsideTheSignal) {
    // A 5 ms-period tone with a second harmonic, a bit over half a second at 44.1 kHz.
    const double period = 220.5;
    Eigen::VectorXd x(24000);
    for (Eigen::Index j = 0; j < x.size(); ++j) {
        // The offset of 3 samples makes the tone start away from zero.
        const double phase = 2.0 * std::numbers::pi * (j + 3) / period;
        x(j) = std::sin(phase) + 0.4 * std::sin(2.0 * phase + 0.3);
    }
    double lastProgress = 0.0;
    bool progressRose = true;
    // The callback runs inside the constructor, so both variables are final once analysis exists.
    // Progress may repeat a value but must not fall, and it has to end at exactly 1.
    const AudioToWavetable analysis(x, 32, 44100, 1024, 0.04, [&](double fraction) {
        progressRose = progressRose && fraction >= lastProgress;
        lastProgress = fraction;
    });
    EXPECT_TRUE(progressRose);
    EXPECT_EQ(lastProgress, 1.0);
    // 24000 / 220.5 is about 108 periods; the bound leaves room for losses at the edges.
    ASSERT_GT(analysis.periods.size(), 90u);
    const int64_t n = analysis.signal.size();
    for (size_t i = 0; i < analysis.periods.size(); ++i) {
        const auto [start, end] = analysis.periods[i];
        EXPECT_TRUE(analysis.voiced[i]) << i;
        EXPECT_GE(start, 0);
        EXPECT_LE(end, n);
        // Boundaries are whole samples while the period is 220.5, so single lengths have to differ
        // from it.
        EXPECT_NEAR(static_cast<double>(end - start), period, 3.0) << i;
    }
    EXPECT_EQ(analysis.spectra.cols(), static_cast<Eigen::Index>(analysis.periods.size()));
    // The spectra share one scale with a largest value of 1, and small values are raised to a
    // floor of 1e-7.
    EXPECT_EQ(analysis.spectra.maxCoeff(), 1.0);
    EXPECT_GE(analysis.spectra.minCoeff(), 1e-7);
}

TEST(AudioToWavetable, AlignmentRadius) {
    struct Case {
        double ratio;
        double period;
        int64_t radius;
    };
    // A product above 1 is rounded up: 0.04 * 25.5 = 1.02 gives 2 and 17.64 gives 18. At 1 or
    // below, the radius is instead the whole samples of the period less one: 25 gives 24, 20.7
    // gives 19 and 0.5 gives -1.
    for (const Case& c : {Case{0.04, 25.0, 24}, Case{0.04, 20.7, 19}, Case{0.04, 25.5, 2}, Case{0.04, 441.0, 18},
                          Case{0.04, 0.5, -1}}) {
        EXPECT_EQ(alignmentRadius(c.ratio, c.period), c.radius) << c.period;
    }
}

TEST(AudioToWavetable, RefinementMovesEndsTwoFurtherAndNeverPastTheSignal) {
    const Eigen::VectorXd y = values({0.0, 0.5, 0.9, 0.3, -0.1, 0.01, 0.4, 0.6, 0.8});
    struct Case {
        const char* what;
        Period before;
        Period after;
    };
    // A boundary moves while that brings the values at start and end closer together. From {0, 3}
    // the end finds 0.01 at index 5 and is stored as 7. From {2, 7} it reaches index 8, and 10 is
    // clamped to 9. An end of 9 is one past the last sample, so there is no value to compare.
    const Case cases[] = {
        {"ends already meet", {0, 0}, {0, 0}},
        {"end walks from 0.3 to 0.01, stored 2 further", {0, 3}, {0, 7}},
        {"end walks to the last sample, clamped to the signal", {2, 7}, {2, 9}},
        {"only the start moves: no extra samples", {4, 6}, {3, 6}},
        {"end at the signal's end is left alone", {2, 9}, {2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Period> periods = {c.before};
        refinePeriodBoundaries(y, periods);
        EXPECT_EQ(periods.front(), c.after);
    }
}

TEST(WaveImportAnalysis, CallingContract) {
    EXPECT_EQ(WaveImport::analysisSampleRate(0.5), 44100u);
    EXPECT_EQ(WaveImport::analysisSampleRate(48000.0), 48000u);
    // Frame counts are clamped to 2..16. Frame lengths double from 256 with each step, with the
    // index clamped to 0..3. A selection mode out of range falls back to 0 instead of to the
    // nearest valid one.
    for (auto [in, out] : {std::pair<int, uint32_t>{-3, 2}, {2, 2}, {9, 9}, {16, 16}, {40, 16}})
        EXPECT_EQ(WaveImport::frameCount(in), out);
    for (auto [in, out] : {std::pair<int, uint32_t>{-1, 256}, {0, 256}, {1, 512}, {3, 2048}, {31, 2048}})
        EXPECT_EQ(WaveImport::frameLength(in), out);
    for (auto [in, out] : {std::pair<int, uint32_t>{-1, 0}, {0, 0}, {4, 4}, {5, 0}})
        EXPECT_EQ(WaveImport::selectionMode(in), out);

    LogCapture log;
    const float silence[4] = {0, 0, 0, 0};
    // Four zeros make the analysis throw; runGuarded turns that into false and one log entry. The
    // count is still 1 after the empty call, so success logs nothing.
    EXPECT_FALSE(WaveImport::runGuarded([&] { WaveImport::analyse(silence, 4, 44100); }));
    EXPECT_EQ(log.count("this crashes"), 1u);
    EXPECT_TRUE(WaveImport::runGuarded([] {}));
    EXPECT_EQ(log.count("this crashes"), 1u);
}
