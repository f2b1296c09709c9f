// Point reduction keeps exactly the results it has always given: the whole curve record afterwards, byte for byte,
// on curves of every kind the command meets. (Its worker threads are checked under the thread sanitizer by
// CurveReductionThreadsTest.cpp, on smaller curves.)
#include <gtest/gtest.h>

#include <cstdint>

#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "tests/ObjectLibrary/SplineEditing/CurveReductionShapes.h"

namespace {

using namespace curve_reduction_test;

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

}  // namespace
