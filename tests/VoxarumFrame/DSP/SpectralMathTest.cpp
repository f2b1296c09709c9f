/*
 * Checks conversions between complex spectra and magnitude and phase, and the shapes of window
 * functions. A spectrum of 2n floats holds n real parts followed by n imaginary parts, and the
 * slot at index n, where the imaginary part of bin 0 would be, belongs to the Nyquist value. The
 * window tests run one set of checks over a table of function pointers with expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "VoxarumFrame/DSP/QV_math.h"
#include "support/LogCapture.h"

namespace SpectralMathTests {

namespace {

constexpr float kHalfPi = 1.5707964f;

TEST(SpectralMath, MagnitudesReplaceTheRealPartsAndClearOnlyTheNyquistSlot) {
    // n = 4 bins: re = {-3, 3, 0, 1e-30}, im = {Nyquist 7, 4, 0, 0}
    std::vector<float> spectrum = {-3, 3, 0, 1e-30f, 7, 4, 0, 0};
    // Bin 1 becomes sqrt(3 * 3 + 4 * 4) = 5 and its imaginary 4 stays in place. The square of
    // 1e-30 is too small for a float, so bin 3 is expected as exactly 0.
    QV_math::magnitudes(spectrum.data(), 8);
    EXPECT_EQ((std::vector<float>{3, 5, 0, 0, 0, 4, 0, 0}), spectrum);
}

TEST(SpectralMath, PhasesFollowTheSineConventionWithSpecialBins) {
    // Bin 0 by the sign of DC; bin 1 a sine (phase 0); bin 2 a cosine (pi/2); bin 3 empty (0); bin 4 negative sine.
    const std::vector<float> spectrum = {-2, 0, 1, 0, -1, /*imaginary*/ 9, 1, 0, 0, 0};
    std::vector<float> magnitudes(5), phases(5);
    // The expected phases match atan2(re, im): bin 2 has re 1 and im 0, giving pi/2, and bin 4 has
    // re -1, giving -pi/2. The 9 in the Nyquist slot must not enter bin 0, whose magnitude stays
    // 2.
    QV_math::magnitudesAndPhases(magnitudes.data(), phases.data(), spectrum.data(), 10);
    EXPECT_EQ((std::vector<float>{2, 1, 1, 0, 1}), magnitudes);
    EXPECT_FLOAT_EQ(-kHalfPi, phases[0]);
    EXPECT_FLOAT_EQ(0.0f, phases[1]);
    EXPECT_FLOAT_EQ(kHalfPi, phases[2]);
    EXPECT_FLOAT_EQ(0.0f, phases[3]);
    EXPECT_FLOAT_EQ(-kHalfPi, phases[4]);

    const std::vector<float> dcOnly = {0.5f, 0.0f};
    QV_math::magnitudesAndPhases(magnitudes.data(), phases.data(), dcOnly.data(), 2);
    EXPECT_FLOAT_EQ(0.5f, magnitudes[0]);
    EXPECT_FLOAT_EQ(kHalfPi, phases[0]);
}

TEST(SpectralMath, PolarToComplexAndBackReturnsMagnitudesAndPhases) {
    const int size = 64, n = 32;
    std::vector<float> magnitudes(n), phases(n), spectrum(size, 99.0f);
    for (int m = 0; m < n; ++m) {
        magnitudes[m] = (m % 5 == 3) ? 0.0f : 0.1f + 0.05f * m;
        // The phases run from -3.0 to -3.0 + 0.19 * 31 = 2.89, inside -pi to pi, so they come back
        // without a wrap of 2 pi.
        phases[m] = -3.0f + 0.19f * m;
    }
    phases[0] = -kHalfPi;  // a DC term only has a sign
    QV_math::polarToComplex(spectrum.data(), magnitudes.data(), phases.data(), size);
    EXPECT_EQ(0.0f, spectrum[n]) << "no Nyquist value";

    std::vector<float> magnitudesBack(n), phasesBack(n);
    QV_math::magnitudesAndPhases(magnitudesBack.data(), phasesBack.data(), spectrum.data(), size);
    for (int m = 0; m < n; ++m) {
        EXPECT_NEAR(magnitudes[m], magnitudesBack[m], 1e-5) << "bin " << m;
        // A bin of magnitude zero has lost its phase, so there is nothing to compare for bins 3,
        // 8, 13 and so on.
        if (magnitudes[m] != 0.0f) {
            EXPECT_NEAR(phases[m], phasesBack[m], 1e-5) << "bin " << m;
        }
    }
}

TEST(SpectralMath, FloatCheckReportGoesToTheLog) {
    LogCapture log;
    QV_math::reportFloatCheck("test_Float NaN at check %s", "filter out");
    EXPECT_TRUE(log.contains("test_Float NaN at check filter out"));
}

struct WindowCase {
    const char* name;
    void (*fill)(float*, int);
    double atEdge, atQuarter;  // w(0) and w(0.25)
};

const WindowCase kWindows[] = {
    {"hann", QV_math::window_hann, 0.0, 0.5},
    {"hamming", QV_math::window_hamming, 0.08, 0.54},
    {"blackman", QV_math::window_blackman, 0.0, 0.34},
    {"nuttall", QV_math::window_nuttall, 0.0, 0.211536},
    {"blackmann_nuttall", QV_math::window_blackmann_nuttall, 0.0003628, 0.2269824},
    {"blackmann_harris", QV_math::window_blackmann_harris, 0.00006, 0.21747},
    {"flatTop", QV_math::window_flatTop, 0.0, -0.262 / 4.636},
};

TEST(Windows, EveryWindowHasItsShapeAndACentreOfOne) {
    for (const WindowCase& c : kWindows) {
        // With 201 points the position is i / 200, so index 50 is exactly a quarter and index 100
        // exactly the centre.
        std::vector<float> w(201);
        c.fill(w.data(), 201);
        EXPECT_NEAR(c.atEdge, w[0], 1e-6) << c.name;
        EXPECT_NEAR(c.atEdge, w[200], 1e-6) << c.name;
        EXPECT_NEAR(c.atQuarter, w[50], 1e-6) << c.name;
        EXPECT_NEAR(1.0, w[100], 1e-7) << c.name;
    }
    std::vector<float> flatTop(201);
    QV_math::window_flatTop(flatTop.data(), 201);
    EXPECT_EQ(1.0f, flatTop[100]);
}

TEST(Windows, SelfTestPassesSilently) {
    LogCapture log;
    EXPECT_TRUE(QV_math::testWindows());
    EXPECT_EQ("", log.text());
}

TEST(Windows, FewerThanTwoPointsWriteNothing) {
    for (const WindowCase& c : kWindows) {
        float w[2] = {5.0f, 5.0f};
        // A single point would make the divisor count - 1 zero, so the function has to return
        // before it computes a position.
        c.fill(w, 1);
        c.fill(w, 0);
        EXPECT_EQ(5.0f, w[0]) << c.name;
    }
}

}  // namespace

}  // namespace SpectralMathTests
