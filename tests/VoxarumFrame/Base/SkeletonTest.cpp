/*
 * Logs one formatted message and expects the capture to hold it with a line end added.
 */
#include <gtest/gtest.h>

#include "VoxarumFrame/Base/QV_STD.h"
#include "support/LogCapture.h"

namespace SkeletonTests {

TEST(Skeleton, LogReachesCapture) {
    LogCapture log;
    QV_STD::printMessage("hello %d", 3);
    EXPECT_TRUE(log.contains("hello 3\n"));
}

}  // namespace SkeletonTests
