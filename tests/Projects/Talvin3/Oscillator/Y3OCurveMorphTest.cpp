/*
 * Compares the morphing curve provider with a plain curve renderer that is given the same curve
 * directly. At morph positions 0 and 100 the provider has to return exactly what the renderer
 * makes of the first and second curve, under each of three methods. The log test then shows which
 * renders report a change of method.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/ObjectLibrary/Splines/CurveSetTestSupport.h"
#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveMorph.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "support/LogCapture.h"

namespace {
// Uses a new renderer for each call, so nothing from an earlier render can reach the reference.
// The buffer has 2048 values in both forms, though the caller compares just the first 1024 of a
// spectrum.
std::vector<float> direct(const UnoSpline::Array& curve, int method, bool spectrum) {
    std::vector<float> out(2048);
    Y3O_CurveRender render;
    render.setRenderMethod(method);
    render.setSource(curve, nullptr);
    if (spectrum) render.renderSpectrum(0, out.data(), 0);
    else render.renderWave(0, out.data(), 0);
    return out;
}
}  // namespace

TEST(CurveMorphProvider, RendersTheMorphedCurveWithItsMethod) {
    auto set = curvesettest::defaultSet();
    curvesettest::store(*set, 2, curvetest::curve({{0, 0.2f}, {0.4f, 0.9f}, {1, 0.2f}}));
    auto provider = std::make_unique<Y3O_CurveMorph>();
    int context = 0;
    provider->setSource(set.get(), &context);
    EXPECT_EQ(provider->context, &context);
    EXPECT_EQ(provider->morph.currentNumCurves, 2);

    for (int method : {0, 1, 2}) {
        provider->renderMethod = method;
        std::vector<float> wave(2048), spectrum(2048);
        provider->renderWave(5, wave.data(), 100);
        provider->renderSpectrum(5, spectrum.data(), 0);
        EXPECT_EQ(wave, direct(set->curve(1), method, false)) << method;
        const std::vector<float> expected = direct(set->curve(0), method, true);
        EXPECT_TRUE(std::equal(spectrum.begin(), spectrum.begin() + 1024, expected.begin())) << method;
    }
    const UnoSpline::Array* between = provider->getMorphedCurve(50);
    // The six renders at the end positions left the ring alone; this request between two curves is
    // the first to advance it.
    EXPECT_EQ(provider->morph.ringCounter(), 1u);
    EXPECT_GT(between->count, 0);
}

TEST(CurveMorphProvider, MethodSwitchesAreLoggedOnce) {
    auto set = curvesettest::defaultSet();
    auto provider = std::make_unique<Y3O_CurveMorph>();
    provider->setSource(set.get(), nullptr);
    std::vector<float> out(2048);
    provider->renderMethod = 2;
    // Rendered before the capture starts, so the switch to method 2 is not in the captured text.
    provider->renderWave(0, out.data(), 0);
    LogCapture log;
    provider->renderWave(0, out.data(), 0);
    EXPECT_FALSE(log.contains("switching method"));
    provider->renderMethod = 1;
    // A spectrum render with the new method stays silent, and the switch is still reported by the
    // next wave render.
    provider->renderSpectrum(0, out.data(), 0);
    EXPECT_FALSE(log.contains("switching method"));
    provider->renderWave(0, out.data(), 0);
    EXPECT_TRUE(log.contains("switching method to 1"));
}
