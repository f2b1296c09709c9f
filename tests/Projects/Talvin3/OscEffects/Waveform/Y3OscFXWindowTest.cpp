// Window effects: identities, the guide as a window, zooming in and out, and the wave and guide side by side.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/Projects/Talvin3/OscEffects/Waveform/OscWaveEffectsTestSupport.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DualWave.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Window.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Zoom.h"

using namespace oscfxtest;

namespace {

// Two independent pairs share the values 0 and 1: the first two go into polarity, the last two
// into zoomType. The enum is unscoped, so they convert to int without a cast.
enum { kUnipolar = 0, kBipolar = 1, kZoomIn = 0, kZoomOut = 1 };

// The wave comes in by value, so the effect works in place on a copy and the caller can still
// compare with its own. Each call gets a new state, so no result depends on an earlier one.
std::vector<float> windowProcessed(Y3_OscFX& fx, std::vector<float> wave, const FxSlotParameters& p, float amount,
                             float* tap = nullptr) {
    auto state = freshState();
    fx.process(wave.data(), p, *state, tap, amount, 1024.0f);
    return wave;
}

// A guide that rises from -1 to 1 over the cycle, so each point tells where it was read.
std::vector<float> rampGuide() {
    std::vector<float> g(kWave);
    // Dividing by kWave - 1 puts exactly 1 on the last point. Neighbouring points differ by
    // 2/2047, so a read that is one point off far exceeds the 1e-6 tolerance used below.
    for (int i = 0; i < kWave; ++i) g[i] = -1.0f + 2.0f * float(i) / float(kWave - 1);
    return g;
}

}  // namespace

TEST(WindowEffects, IdentitiesLeaveTheWaveUnchanged) {
    Y3_OscFX_Window window;
    Y3_OscFX_Zoom zoom;
    Y3_OscFX_DualWave dual;
    const std::vector<float> wave = irregularWave();
    const ShapedGuides guides(rampGuide());
    struct Case {
        const char* name;
        Y3_OscFX& fx;
        int polarity;
        float center;
        float amount;
    };
    // Amount runs the other way for Dual Wave: at 1 the wave fills the whole cycle, while Window
    // and Zoom In do nothing at 0. The three centers show that a zoom without depth does not
    // depend on its position.
    const Case cases[] = {
        {"Window unipolar", window, kUnipolar, 0.0f, 0.0f},
        {"Window bipolar", window, kBipolar, 0.0f, 0.0f},
        {"Zoom In, Center 0", zoom, 0, 0.0f, 0.0f},
        {"Zoom In, Center 37", zoom, 0, 37.0f, 0.0f},
        {"Zoom In, Center 100", zoom, 0, 100.0f, 0.0f},
        {"Dual Wave", dual, 0, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        FxSlotParameters p = slot();
        guides.attach(p);
        p.polarity = c.polarity;
        p.zoomType = kZoomIn;
        p.center = c.center;
        EXPECT_LT(maxDifference(windowProcessed(c.fx, wave, p, c.amount), wave), 1e-6f) << c.name;
    }
}

TEST(WindowEffects, WindowAtAGuideOfZeroPullsToItsRestingLevel) {
    Y3_OscFX_Window window;
    FxSlotParameters p = slot();
    const FlatGuides guides = flatGuide(-1.0f);  // level 0
    guides.attach(p);
    p.polarity = kUnipolar;
    // At level 0 and full amount nothing of the wave is left: unipolar rests at -1, the floor of
    // the range, and bipolar at 0.
    EXPECT_EQ(windowProcessed(window, irregularWave(), p, 1.0f), std::vector<float>(kWave, -1.0f));
    p.polarity = kBipolar;
    // Filled with 5, which no guide here contains, so a tap the effect did not write fails the
    // comparison.
    std::vector<float> tap(kWave, 5.0f);
    const std::vector<float> out = windowProcessed(window, irregularWave(), p, 1.0f, tap.data());
    // Comparing with == also accepts -0.0, which a negative sample multiplied by zero gives.
    for (int i = 0; i < kWave; ++i) ASSERT_EQ(out[i] == 0.0f, true) << i;
    EXPECT_EQ(tap, std::vector<float>(kWave, -1.0f));  // the plot sees the guide in -1..1
}

TEST(WindowEffects, ZoomInShowsAQuarterOfTheCycleAtFullAmount) {
    Y3_OscFX_Zoom zoom;
    const std::vector<float> wave = irregularWave();
    FxSlotParameters p = slot();
    p.zoomType = kZoomIn;
    for (float center : {0.0f, 100.0f}) {
        p.center = center;
        // A quarter of the cycle is 512 of 2048 points, so the section can start anywhere from 0
        // to 1536. At center 100, point 2009, the last one checked, reads 1536 + 502.25 = 2038.25.
        const float start = center * 0.01f * 1536.0f;
        const std::vector<float> out = windowProcessed(zoom, wave, p, 1.0f);
        // A stride of 41 leaves remainder 1 when divided by 4, so the read positions go through
        // the fractions 0, 0.25, 0.5 and 0.75 and test interpolation as well as whole samples.
        for (int i = 0; i < kWave; i += 41)
            ASSERT_NEAR(out[i], Y3_OscFX_WaveReading::read(wave.data(), start + 0.25f * float(i)), 1e-6f) << i;
    }
}

TEST(WindowEffects, ZoomOutPlaysElevenTimesFasterThenHoldsTheLastSample) {
    Y3_OscFX_Zoom zoom;
    const std::vector<float> wave = irregularWave();
    FxSlotParameters p = slot();
    p.zoomType = kZoomOut;
    p.center = 0.0f;
    const std::vector<float> out = windowProcessed(zoom, wave, p, 1.0f);
    // Point 186 reads sample 2046, still inside the cycle. Point 187 would read 2057, so from
    // there on sample 2047 is held.
    for (int i = 0; 11 * i < kWave; ++i) ASSERT_FLOAT_EQ(out[i], wave[11 * i]) << i;
    for (int i = 187; i < kWave; ++i) ASSERT_FLOAT_EQ(out[i], wave[kWave - 1]) << i;
    // Center 100 holds the first sample before the cycle starts instead.
    p.center = 100.0f;
    const std::vector<float> late = windowProcessed(zoom, wave, p, 1.0f);
    EXPECT_FLOAT_EQ(late[0], wave[0]);
    EXPECT_FLOAT_EQ(late[1000], wave[0]);
}

TEST(WindowEffects, DualWaveSharesTheCycleBetweenWaveAndGuide) {
    Y3_OscFX_DualWave dual;
    const std::vector<float> wave = irregularWave();
    const std::vector<float> ramp = rampGuide();
    const ShapedGuides guides(ramp);
    FxSlotParameters p = slot();
    guides.attach(p);

    // Amount is the wave's share of the cycle. At 0 the guide takes all of it point for point,
    // hence the exact comparison.
    EXPECT_EQ(windowProcessed(dual, wave, p, 0.0f), ramp);
    const std::vector<float> half = windowProcessed(dual, wave, p, 0.5f);
    // Point 1023 reads wave sample 2046. The guide takes over at point 1024 with its own point 1
    // and ends at point 2047 with its point 2047.
    for (int i = 0; i < 1024; ++i) ASSERT_FLOAT_EQ(half[i], wave[2 * i]) << i;
    // The guide at double speed from about its second point on (the split lies at 1023.5).
    for (int i = 1024; i < kWave; ++i) ASSERT_NEAR(half[i], ramp[2 * i - 2047], 1e-6f) << i;
}

TEST(WindowEffects, NonFiniteSamplesCentersAndGuidesStayInsideTheBuffers) {
    Y3_OscFX_Window window;
    Y3_OscFX_Zoom zoom;
    Y3_OscFX_DualWave dual;
    std::vector<float> badGuide = rampGuide();
    for (int i = 0; i < kWave; i += 5) badGuide[i] = std::nanf("");
    const ShapedGuides guides(badGuide);
    std::vector<float> bad = irregularWave();
    for (int i = 0; i < kWave; i += 3) bad[i] = std::nanf("");
    // This pattern overwrites part of the one before: sample 15 is first NaN, then 1e30. NaN, huge
    // and ordinary samples so meet as neighbours in varying orders.
    for (int i = 1; i < kWave; i += 7) bad[i] = 1.0e30f;
    for (float center : {std::nanf(""), 1.0e30f, -1.0e30f})
        for (int type : {0, 1}) {
            FxSlotParameters p = slot();
            guides.attach(p);
            p.center = center;
            // Type 0 pairs the unipolar window with Zoom In, type 1 the bipolar window with Zoom
            // Out, so two passes reach all four modes.
            p.zoomType = p.polarity = type;
            for (Y3_OscFX* fx : {static_cast<Y3_OscFX*>(&window), static_cast<Y3_OscFX*>(&zoom),
                                 static_cast<Y3_OscFX*>(&dual)})
                for (float amount : {0.3f, 1.0f})
                    (void)windowProcessed(*fx, bad, p, amount);
        }
    // Zoom out holds the end samples whatever lies beyond: a center beyond the cycle reads the first one.
    FxSlotParameters p = slot();
    p.zoomType = kZoomOut;
    p.center = 1.0e30f;
    EXPECT_EQ(windowProcessed(zoom, irregularWave(), p, 1.0f), std::vector<float>(kWave, irregularWave()[0]));
}
