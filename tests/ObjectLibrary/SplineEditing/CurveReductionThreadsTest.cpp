// Reductions running at once, as in two editors, share the working rooms kept between reductions, and each runs
// the fits of its passes on worker threads: each still gets its own result, also when it takes rooms the other one
// used before. Curves of 40 points run workers as longer ones do, at a fraction of the cost under the sanitizers.
#include <gtest/gtest.h>

#include <thread>

#include "ObjectLibrary/SplineEditing/UnoSpline_Reduce.h"
#include "tests/ObjectLibrary/SplineEditing/CurveReductionShapes.h"

namespace {

using namespace curve_reduction_test;

TEST(CurveReductionThreadsTest, ReductionsAtOnceKeepTheirResults) {
    for (int round = 0; round < 2; ++round) {
        Array random = curveOf(Shape::random, 40), pairs = curveOf(Shape::closePairs, 40);
        int randomResult = -1, pairsResult = -1;
        std::thread other([&] { pairsResult = reducePoints(pairs); });
        randomResult = reducePoints(random);
        other.join();
        // The results these curves give when reduced alone (CurveReductionTest.cpp).
        EXPECT_EQ(15, randomResult);
        EXPECT_EQ(0x589e01bc29d84afbull, recordHash(random));
        EXPECT_EQ(36, pairsResult);
        EXPECT_EQ(0x8897d8a124fb22a0ull, recordHash(pairs));
    }
}

}  // namespace
