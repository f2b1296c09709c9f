// Point reduction keeps exactly the results it has always given: the whole curve record afterwards, byte for byte,
// on curves of every kind the command meets. The fits of a pass run on worker threads, so this topic also runs
// under the thread sanitizer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "ObjectLibrary/Splines/UnoSpline_Points.h"
#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"

namespace {

using namespace UnoSpline;

uint64_t recordHash(const Array& curve) {
    unsigned char bytes[sizeof(Array)];
    std::memcpy(bytes, &curve, sizeof bytes);
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

enum class Shape { wave, noisyEveryThirdUnselected, steps, closePairs, wavyHalfSelected, random, straight, doubled };

// n points over x 0..1; the noise comes from a fixed linear congruential sequence.
Array curveOf(Shape shape, int n) {
    Array curve;
    uint32_t seed = 12345u + uint32_t(shape);
    const auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < n; ++i) {
        Point p;
        const float x = float(i) / float(n - 1);
        switch (shape) {
        case Shape::wave: p.XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * 3.0f * x)}; break;
        case Shape::noisyEveryThirdUnselected:
            p.XY = {x, 0.5f + 0.3f * std::sin(6.2831853f * x) + 0.02f * (noise() - 0.5f)};
            p.OV = {0.2f + 0.2f * noise(), noise()};
            p.IV = {0.6f + 0.2f * noise(), noise()};
            break;
        case Shape::steps: p.XY = {x, (i / 4) % 2 ? 0.8f : 0.2f}; break;
        case Shape::closePairs: p.XY = {x + (i % 2 ? -0.004f / float(n) : 0.0f), 0.5f + 0.4f * std::sin(6.2831853f * x)};
            break;
        case Shape::wavyHalfSelected:
            p.XY = {x, 0.5f + 0.4f * std::sin(6.2831853f * 3.0f * x) * std::cos(11.0f * x)};
            break;
        case Shape::random: p.XY = {x, noise()}; break;
        case Shape::straight: p.XY = {x, 0.2f + 0.5f * x}; break;
        case Shape::doubled:  // every point twice, on the same place
            p.XY = {float(i / 2) / float(n), 0.5f + 0.3f * std::sin(9.0f * float(i / 2) / float(n))};
        }
        const int at = addPoint(curve, p, -1);
        const bool selected = shape == Shape::noisyEveryThirdUnselected ? i % 3 != 0
                              : shape == Shape::wavyHalfSelected        ? i >= n / 4 && i < 3 * n / 4
                                                                        : true;
        curve.Points[at].setFlag(PointFlag::selected, selected);
    }
    return curve;
}

TEST(CurveReductionTest, ResultsStayBitIdentical) {
    struct Case {
        const char* what;
        Shape shape;
        int points;
        int result;   // what reducePoints returns: the count of its last stage
        int count;    // points left
        uint64_t hash;  // of the whole record afterwards
    };
    const Case cases[] = {
        {"a full curve of three waves", Shape::wave, 256, 215, 8, 0x1e9271b71a1ee5adull},
        {"one wave, few points", Shape::wave, 16, 8, 8, 0x8723facc945a87eaull},
        {"noisy, every third point unselected", Shape::noisyEveryThirdUnselected, 120, 0, 108, 0x61c83ae92e9a44b4ull},
        {"steps", Shape::steps, 24, 17, 7, 0xdf27a7d7d7fc476cull},
        {"pairs of close points", Shape::closePairs, 40, 36, 4, 0x8897d8a124fb22a0ull},
        {"a full wavy curve, its middle half selected", Shape::wavyHalfSelected, 256, 100, 134, 0xa5eec71a11bb84e7ull},
        {"random heights", Shape::random, 40, 15, 25, 0x589e01bc29d84afbull},
        {"many random heights", Shape::random, 120, 46, 73, 0x5bdc3d205d1e6e9full},
        {"on one straight line", Shape::straight, 30, 28, 2, 0x24a2546d7af81280ull},
        {"every point twice on the same place", Shape::doubled, 40, 17, 3, 0xc5bf81facf27288full},
        {"two points", Shape::wave, 2, 0, 2, 0xba3383ed4a556fa6ull},
        {"three points", Shape::wave, 3, 1, 2, 0x7748a717594d0aa7ull},
        {"three points on a line", Shape::straight, 3, 1, 2, 0xbba52a4d76282c90ull},
    };
    for (const Case& c : cases) {
        Array curve = curveOf(c.shape, c.points);
        EXPECT_EQ(c.result, reducePoints(curve)) << c.what;
        EXPECT_EQ(c.count, curve.count) << c.what;
        EXPECT_EQ(c.hash, recordHash(curve)) << c.what;
    }
}

// Reductions running at once, as in two editors, share the working rooms kept between reductions: each still gets
// its own result, also when it takes rooms the other one used before.
TEST(CurveReductionTest, ReductionsAtOnceKeepTheirResults) {
    for (int round = 0; round < 2; ++round) {
        Array wave = curveOf(Shape::wave, 256), random = curveOf(Shape::random, 120);
        int waveResult = -1, randomResult = -1;
        std::thread other([&] { randomResult = reducePoints(random); });
        waveResult = reducePoints(wave);
        other.join();
        EXPECT_EQ(215, waveResult);
        EXPECT_EQ(0x1e9271b71a1ee5adull, recordHash(wave));
        EXPECT_EQ(46, randomResult);
        EXPECT_EQ(0x5bdc3d205d1e6e9full, recordHash(random));
    }
}

}  // namespace
