#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "support/LogCapture.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"

using namespace UnoSpline;
using curvetest::curve;

namespace {

constexpr float kUnwritten = 12345.0f;
constexpr int kMethods[] = {Y3O_CurveRender::Precise, Y3O_CurveRender::Fast, Y3O_CurveRender::Rough};

std::vector<float> render(const Array& a, int method, bool asSpectrum) {
    std::vector<float> out(asSpectrum ? Y3O_CurveRender::kHarmonicCount : Y3O_CurveRender::kWaveSize, kUnwritten);
    Y3O_CurveRender r;
    r.setRenderMethod(method);
    r.setSource(a, nullptr);
    if (asSpectrum) r.renderSpectrum(0, out.data(), 0.0f);
    else r.renderWave(0, out.data(), 0.0f);
    return out;
}
std::vector<float> wave(const Array& a, int method) { return render(a, method, false); }
std::vector<float> spectrum(const Array& a, int method) { return render(a, method, true); }

// A smooth, strongly curved shape: handles pull each segment far off its chord.
Array wavy() {
    Array a = curve({{0.0f, 0.5f}, {0.2f, 0.95f}, {0.45f, 0.1f}, {0.7f, 0.8f}, {1.0f, 0.5f}});
    for (int i = 0; i < a.count; ++i) {
        a.Points[i].OV = {0.2f, 0.9f};
        a.Points[i].IV = {0.7f, 0.1f};
    }
    return a;
}

}  // namespace

TEST(CurveRender, StraightCurveIsARampUnderEveryMethod) {
    const Array ramp = curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    // Method 7 is no known method and renders as "Precise".
    // Newton stops within 1e-5 in x, so "Precise" levels carry up to twice that.
    for (int method : {0, 7}) {
        const std::vector<float> w = wave(ramp, method);
        for (int n = 0; n < 2048; ++n) ASSERT_NEAR(w[n], n / 1024.0f - 1.0f, 3e-5f) << "method " << method << " n " << n;
    }
    for (int method : {1, 2}) {
        const std::vector<float> w = wave(ramp, method);
        for (int n = 0; n < 2048; ++n) ASSERT_NEAR(w[n], 2.0f * n / 2047.0f - 1.0f, 2e-5f) << "method " << method;
        EXPECT_NEAR(w[2047], 1.0f, 2e-5f);
    }
}

TEST(CurveRender, PreciseFollowsTheCurveAndChordsApproachIt) {
    const Array a = wavy();
    const std::vector<float> precise = wave(a, Y3O_CurveRender::Precise);
    const std::vector<float> fast = wave(a, Y3O_CurveRender::Fast);
    const std::vector<float> rough = wave(a, Y3O_CurveRender::Rough);
    float fastError = 0.0f, roughError = 0.0f;
    // Newton stops within 1e-5 in x; where the curve is steep that is a few 1e-4 in level.
    for (int n = 0; n < 2048; ++n) {
        ASSERT_NEAR(precise[n], 2.0f * getValueAt(a, false, n / 2048.0f) - 1.0f, 5e-4f) << n;
        ASSERT_NE(fast[n], kUnwritten);
        fastError = std::max(fastError, std::fabs(fast[n] - (2.0f * getValueAt(a, false, n / 2047.0f) - 1.0f)));
        roughError = std::max(roughError, std::fabs(rough[n] - (2.0f * getValueAt(a, false, n / 2047.0f) - 1.0f)));
    }
    EXPECT_LT(fastError, 2e-3f);
    EXPECT_GT(roughError, fastError);
    EXPECT_LT(roughError, 0.3f);

    const std::vector<float> exact = spectrum(a, Y3O_CurveRender::Precise);
    const float* x = Y3O_CurveRender::harmonicPositions();
    EXPECT_EQ(x[1], 0.1f);
    EXPECT_EQ(x[3], 0.2f);
    EXPECT_EQ(x[1023], 1.0f);
    for (int k = 0; k < 1024; ++k) ASSERT_NEAR(exact[k], getValueAt(a, false, x[k]), 3e-4f) << k;
}

TEST(CurveRender, ATinySegmentGetsTwoChordsUnderFast) {
    // The segment covers 1/1000 of the cycle, so trunc(2.048 + 0.5) = 2 chords meeting at B(0.5).
    const float a = 1000.0f / 2047.0f;
    const float w = 0.001f;
    Array c = curve({{0.0f, 0.5f}, {a, 0.2f}, {a + w, 0.8f}, {1.0f, 0.5f}});
    c.Points[1].OV = {1.0f / 3.0f, 1.0f};
    c.Points[2].IV = {2.0f / 3.0f, 1.0f};
    // x runs linearly, y bulges: B(0.5) = (a + w/2, 0.725). Sample 1001 lies 0.977 along the first chord.
    const float s = 1.0f / 2047.0f;
    const float y = 0.2f + (s / (w / 2)) * (0.725f - 0.2f);
    EXPECT_NEAR(wave(c, Y3O_CurveRender::Fast)[1001], 2.0f * y - 1.0f, 2e-3f);
}

TEST(CurveRender, ChordsContinueTheFirstChordLeftOfTheCurve) {
    const Array c = curve({{0.25f, 0.25f}, {1.0f, 1.0f}});
    for (int method : {1, 2}) {
        const std::vector<float> w = wave(c, method);
        for (int n : {0, 100, 511}) EXPECT_NEAR(w[n], 2.0f * n / 2047.0f - 1.0f, 1e-5f);
    }
    // "Precise" starts the cycle at the first point instead.
    EXPECT_NEAR(wave(c, Y3O_CurveRender::Precise)[0], -0.5f, 1e-6f);
}

TEST(CurveRender, SpectrumAtAVerticalStep) {
    // Harmonic 2 is read at exactly the float 0.1, where the step sits.
    const Array up = curve({{0.0f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.8f}, {1.0f, 0.8f}});
    const Array down = curve({{0.0f, 0.8f}, {0.1f, 0.8f}, {0.1f, 0.2f}, {1.0f, 0.2f}});
    for (int method : kMethods) EXPECT_NEAR(spectrum(up, method)[1], 0.8f, 1e-6f) << method;
    EXPECT_NEAR(spectrum(down, Y3O_CurveRender::Precise)[1], 0.8f, 1e-6f);
    EXPECT_NEAR(spectrum(down, Y3O_CurveRender::Fast)[1], 0.2f, 1e-6f);
    EXPECT_NEAR(spectrum(down, Y3O_CurveRender::Rough)[1], 0.2f, 1e-6f);

    // A rising run at the very end leaves no segment after it: the top of the run holds.
    const Array endsInStep = curve({{0.0f, 0.2f}, {1.0f, 0.2f}, {1.0f, 0.9f}});
    EXPECT_NEAR(spectrum(endsInStep, Y3O_CurveRender::Precise)[1023], 0.9f, 1e-6f);
}

TEST(CurveRender, UndefinedPositionsStayBounded) {
    struct Case {
        const char* name;
        Array curve;
    };
    const Case cases[] = {
        {"no points", curve({})},
        {"one point", curve({{0.5f, 0.75f}})},
        {"all at one x", curve({{0.5f, 0.25f}, {0.5f, 0.75f}})},
    };
    for (const Case& c : cases) {
        for (int method : {1, 2}) {
            const std::vector<float> w = wave(c.curve, method);
            for (float v : w) ASSERT_EQ(v, kUnwritten) << c.name;  // chords need a segment with width
        }
        const std::vector<float> w = wave(c.curve, Y3O_CurveRender::Precise);
        const float expected = c.curve.count > 0 ? 2.0f * c.curve.Points[c.curve.count - 1].XY.y - 1.0f : kUnwritten;
        for (float v : w) ASSERT_EQ(v, expected) << c.name;
    }

    // The curve ends at x = 0.5: harmonics read right of it hold the last level under "Precise" and are left
    // unwritten by the chords.
    const Array half = curve({{0.0f, 0.0f}, {0.5f, 1.0f}});
    const std::vector<float> exact = spectrum(half, Y3O_CurveRender::Precise);
    const std::vector<float> fast = spectrum(half, Y3O_CurveRender::Fast);
    for (int k = 0; k < 1024; ++k) {
        ASSERT_TRUE(std::isfinite(exact[k]));
        if (Y3O_CurveRender::harmonicPositions()[k] > 0.5f) {
            ASSERT_EQ(exact[k], 1.0f) << k;
            ASSERT_EQ(fast[k], kUnwritten) << k;
        }
    }
}

TEST(CurveRender, LogsOnlyAChangeOfWaveMethod) {
    const Array ramp = curve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    wave(ramp, Y3O_CurveRender::Precise);
    LogCapture log;
    wave(ramp, Y3O_CurveRender::Precise);
    spectrum(ramp, Y3O_CurveRender::Rough);
    EXPECT_EQ(log.text(), "");
    wave(ramp, Y3O_CurveRender::Fast);
    wave(ramp, Y3O_CurveRender::Fast);
    wave(ramp, 7);
    EXPECT_EQ(log.text(), "RenderMethod 1\nRenderMethod 7\n");
}
