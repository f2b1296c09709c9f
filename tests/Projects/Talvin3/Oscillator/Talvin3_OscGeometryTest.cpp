/*
 * Exercises a curve set on a fake audio manager, without an engine around it. Records go in
 * through setParameterComplex and are read back as stored curves and as the wave and harmonic
 * tables derived from the guides. Parameter indexes run one ahead of the zero-based accessors: 1
 * to 16 are the curves, 17 to 19 the guides and 20 the curve positions, so index 4 is curve(3) and
 * index 18 is guide(1).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/ObjectLibrary/Splines/CurveTestSupport.h"
#include "ObjectLibrary/Splines/UnoSpline_Evaluation.h"
#include "Projects/Talvin3/Oscillator/Talvin3_OscGeometry.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "tests/VoxarumFrame/Circuits/EngineTestSupport.h"
#include "support/LogCapture.h"

using curvetest::curve;
using curvetest::hasPositions;

namespace {
// The set receives a pointer to the audio manager, so the tests declare the manager first and it
// is destroyed last.
std::unique_ptr<Talvin3_OscGeometry> makeGeometry(FakeAudioMan& audioMan) {
    return std::make_unique<Talvin3_OscGeometry>(&audioMan, "O1Geo1: Osc1 Geometry 1");
}
void storeCurve(QV_AudioObject& module, int index, const UnoSpline::Array& c) {
    module.setParameterComplex(index, &c, int32_t(sizeof(c)));
}
}  // namespace

TEST(CurveSetModule, LayoutAndStableRecords) {
    FakeAudioMan audioMan;
    auto geo = makeGeometry(audioMan);
    EXPECT_STREQ(geo->getShortName(), "O1Geo1");
    EXPECT_EQ(geo->numParameters, 21);
    EXPECT_EQ(geo->getNumChannels(), 0);
    EXPECT_NE(geo->flags & 0x100u, 0u);
    EXPECT_EQ(geo->getStateSize(), 0);
    EXPECT_EQ(geo->getParameterSize(), 0);

    EXPECT_EQ(geo->getParameterInfo(21), nullptr);
    EXPECT_EQ(geo->getParameterInfo(-1), nullptr);

    // A record once handed out stays as it was, whatever else is asked, in this or another set.
    const QV_ParameterInfo* curve3 = geo->getParameterInfo(3);
    // With 8 curves and 3 guides the positions sit at 8 + 3 + 1 = 12, as they sit at 16 + 3 + 1 =
    // 20 in the first set.
    QV_UnorderedSpline_Geometry envelope(&audioMan, "MGeo: MSEG Geometry", 8, 3);
    EXPECT_EQ(envelope.getParameterInfo(12)->maxValue, 64.0f);
    geo->getParameterInfo(18);
    EXPECT_STREQ(curve3->shortName, "Curve3");
    EXPECT_EQ(geo->getParameterInfo(20)->maxValue, 128.0f);
}

TEST(CurveSetModule, ParameterDataAndDefaults) {
    FakeAudioMan audioMan;
    auto geo = makeGeometry(audioMan);
    EXPECT_TRUE(geo->takeChanged());  // the defaults of a new set are news for the owner
    // Taking the flag clears it.
    EXPECT_FALSE(geo->takeChanged());

    EXPECT_EQ(geo->getParameterData(1), &geo->curve(0));
    EXPECT_EQ(geo->getParameterData(17), &geo->guide(0));
    EXPECT_EQ(geo->getParameterPointer(17), &geo->guide(0));
    // Curves and positions are reached through getParameterData alone, while a guide answers to
    // both calls.
    EXPECT_EQ(geo->getParameterPointer(1), nullptr);
    EXPECT_EQ(geo->getParameterPointer(20), nullptr);
    EXPECT_EQ(static_cast<const QV_CurvePosition*>(geo->getParameterData(20))[1].position, 100.0f);
    EXPECT_EQ(geo->getParameterData(21), nullptr);

    EXPECT_EQ(geo->setComplexParameterDefault(0), 9328);
    EXPECT_EQ(geo->setComplexParameterDefault(5), 9328);
    EXPECT_EQ(geo->setComplexParameterDefault(19), 9328);
    EXPECT_EQ(geo->setComplexParameterDefault(20), 0);
    EXPECT_EQ(geo->setComplexParameterDefault(21), 0);

    storeCurve(*geo, 4, curve({{0, 0.5f}, {1, 0.5f}}));
    EXPECT_TRUE(hasPositions(*static_cast<const UnoSpline::Array*>(geo->getParameterData(4)), {{0, 0.5f}, {1, 0.5f}}));
    // Restoring the default must replace the flat line stored just above with the triangle 0, 1,
    // 0.
    geo->setComplexParameterDefault(4);
    EXPECT_TRUE(hasPositions(geo->curve(3), {{0, 0}, {0.5f, 1}, {1, 0}}));
}

TEST(CurveSetModule, GuideTablesFollowTheStoredGuide) {
    FakeAudioMan audioMan;
    auto geo = makeGeometry(audioMan);
    // Default guides: the falling ramp from 1 to 0.
    EXPECT_NEAR(geo->guideWave(2)[0], 1.0f, 1e-4f);
    EXPECT_NEAR(geo->guideHarmonics(2)[0], 1.0f, 1e-6f);

    // Two units wide: the stored guide is fitted into 0..1, the harmonic table reads the guide as it came.
    const UnoSpline::Array wide = curve({{0, 0.2f}, {1, 1.4f}, {2, 0.6f}});
    storeCurve(*geo, 18, wide);
    UnoSpline::Array sanitised = wide;
    // Storing limits the level 1.4 to 1 but leaves x running to 2, so this copy is the reference
    // for the harmonic table.
    sanitised.Points[1].XY.y = 1.0f;

    std::vector<float> expectedWave(2048);
    Y3O_CurveRender render;
    render.setSource(geo->guide(1), nullptr);
    render.renderWave(0, expectedWave.data(), 0);
    for (int i = 0; i < 2048; i += 97)
        EXPECT_FLOAT_EQ(geo->guideWave(1)[i], std::clamp(expectedWave[i], -1.0f, 1.0f)) << i;
    for (int h : {1, 2, 3, 100, 512, 1024}) {
        // Harmonics are spaced by octave, a tenth of the unit range each: h = 2 reads x = 0.1 and
        // h = 1024 = 2^10 reads x = 1.
        const float x = float(std::log(double(h)) * 0.1 / std::log(2.0));
        EXPECT_FLOAT_EQ(geo->guideHarmonics(1)[h - 1], UnoSpline::getValueAt(sanitised, true, x)) << h;
    }
    EXPECT_NEAR(geo->guideHarmonics(1)[1023], 1.0f, 1e-5f);  // x = 1 on the unfitted guide: its peak

    // A refused guide leaves the guide and its tables alone.
    const float before = geo->guideWave(1)[500];
    LogCapture log;
    UnoSpline::Array bad = curve({{0, 0}, {1, 1}});
    // The points stay valid and only the count is spoilt, so the refusal rests on the count.
    bad.count = 300;
    storeCurve(*geo, 18, bad);
    EXPECT_TRUE(log.contains("point count 300"));
    EXPECT_EQ(geo->guideWave(1)[500], before);
}

TEST(CurveSetModule, WaveTableIsClampedToUnitRange) {
    // The renderer maps levels 0..1 onto -1..1; handles reaching past the box overshoot and are cut.
    FakeAudioMan audioMan;
    auto geo = makeGeometry(audioMan);
    UnoSpline::Array steep = curve({{0, 0}, {0.5f, 1}, {1, 0}});
    // The handle levels 3 and -2 pull the first segment above 1 and below 0, although its end
    // points lie within the box.
    steep.Points[0].OV = {0.0f, 3.0f};
    steep.Points[1].IV = {1.0f, -2.0f};
    storeCurve(*geo, 17, steep);
    float low = 0, high = 0;
    for (int i = 0; i < 2048; ++i) {
        low = std::min(low, geo->guideWave(0)[i]);
        high = std::max(high, geo->guideWave(0)[i]);
    }
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    // Exact equality is meant: the overshoot is cut to the limit itself.
    EXPECT_EQ(high, 1.0f);
}
