// The band shapes over 101 points (with a sentinel at index 101 that no shape may touch).
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "QV_View/Controls/EQ/QV_EQBandShapes.h"

namespace EQBandShapesTests {

namespace {

using Shape = std::function<void(const QV_EQBandShapes::Target&, float, float, float)>;

struct Curve {
    std::array<vecT<float>, 102> points{};
    QV_EQBandShapes::Target target() { return {points.data(), 101, false}; }
    float y(int i) const { return points[size_t(i)].y; }
};

Curve run(const Shape& shape, float position, float gain, float q) {
    Curve curve;
    shape(curve.target(), position, gain, q);
    return curve;
}

TEST(EQBandShapes, PeakAtTheCentreWithQZeroSpansHalfTheAxisEachSide) {
    const Curve curve = run(QV_EQBandShapes::addPeak, 50.0f, 10.0f, 0.0f);
    EXPECT_NEAR(curve.y(50), -10.0f, 1e-4f) << "the band's point gets the full gain";
    EXPECT_NEAR(curve.y(0), 0.0f, 0.01f) << "the far left end gets almost nothing";
    EXPECT_NE(curve.y(0), 0.0f) << "but is written";
    EXPECT_NE(curve.y(99), 0.0f);
    EXPECT_EQ(curve.y(100), 0.0f) << "index 100 is outside the right half";
    EXPECT_EQ(curve.y(101), 0.0f);
    for (int i = 1; i < 50; ++i) EXPECT_LE(curve.y(i), curve.y(i - 1)) << "rises towards the centre at " << i;
}

TEST(EQBandShapes, ZeroGainAndOnePointSegmentsChangeNothing) {
    for (const Shape& shape : {Shape(QV_EQBandShapes::addPeak), Shape(QV_EQBandShapes::addLowShelf),
                               Shape(QV_EQBandShapes::addHighShelf)}) {
        const Curve curve = run(shape, 37.0f, 0.0f, 40.0f);
        for (int i = 0; i < 102; ++i) EXPECT_EQ(curve.y(i), 0.0f) << i;
    }
    // q 112: the transition is 30 - int(0.26 q) = 1 point wide on each side, too short to write.
    const Curve pass = run(QV_EQBandShapes::addLowPass, 50.0f, 0.0f, 112.0f);
    EXPECT_EQ(pass.y(48), -48.0f);
    EXPECT_EQ(pass.y(49), 0.0f);
    EXPECT_EQ(pass.y(50), 0.0f);
}

TEST(EQBandShapes, LowShelfAtZeroIsAllTransition) {
    // k = 1: the flat part would end 20 points below the band; the transition spans int(85) points.
    const Curve curve = run(QV_EQBandShapes::addLowShelf, 0.0f, 6.0f, 0.0f);
    EXPECT_NEAR(curve.y(0), -6.0f, 1e-4f);
    EXPECT_GT(curve.y(1), -6.0f);
    EXPECT_LT(curve.y(84), 0.0f);
    EXPECT_EQ(curve.y(85), 0.0f);
    // The start formula takes the position unrounded: 20.9 starts the transition at int(0.9) = 0 as well.
    const Curve later = run(QV_EQBandShapes::addLowShelf, 20.9f, 6.0f, 0.0f);
    EXPECT_NEAR(later.y(0), -6.0f, 1e-4f);
    EXPECT_GT(later.y(1), -6.0f);
}

TEST(EQBandShapes, LowPassAtTheCentre) {
    const float l = -(3.0f + 48.0f);
    const float m = l + 6.0f;
    const Curve curve = run(QV_EQBandShapes::addLowPass, 50.0f, 3.0f, 0.0f);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(curve.y(i), l) << i;
    EXPECT_FLOAT_EQ(curve.y(20), l);
    EXPECT_FLOAT_EQ(curve.y(50), m);
    for (int i = 80; i < 102; ++i) EXPECT_EQ(curve.y(i), 0.0f) << i;
    // Fractional positions are truncated.
    const Curve fractional = run(QV_EQBandShapes::addLowPass, 50.9f, 3.0f, 0.0f);
    for (int i = 0; i < 102; ++i) EXPECT_EQ(fractional.y(i), curve.y(i)) << i;
}

TEST(EQBandShapes, HighShapesAtTheTopMirrorLowShapesAtTheBottom) {
    struct Pair {
        Shape low, high;
        float q;
    };
    const Pair pairs[] = {{QV_EQBandShapes::addLowShelf, QV_EQBandShapes::addHighShelf, 30.0f},
                          {QV_EQBandShapes::addLowPass, QV_EQBandShapes::addHighPass, 60.0f}};
    for (const Pair& pair : pairs) {
        const Curve low = run(pair.low, 0.0f, 5.0f, pair.q);
        const Curve high = run(pair.high, 100.0f, 5.0f, pair.q);
        for (int i = 0; i <= 100; ++i) EXPECT_EQ(high.y(100 - i), low.y(i)) << i;
        EXPECT_EQ(high.y(101), 0.0f) << "no write reaches index 101";
    }
}

TEST(EQBandShapes, BandPassHumpPeaksAtTheBand) {
    const Curve curve = run(QV_EQBandShapes::addBandPass, 40.0f, 0.0f, 50.0f);
    // T = -24 * 0.25 - 48; the hump spans int(0.24 * 50) = 12 less than 30 on each side.
    EXPECT_FLOAT_EQ(curve.y(40), -54.0f);
    EXPECT_EQ(curve.y(21), 0.0f);
    EXPECT_LT(curve.y(23), 0.0f);
    EXPECT_EQ(curve.y(58), 0.0f);
}

}  // namespace

}  // namespace EQBandShapesTests
