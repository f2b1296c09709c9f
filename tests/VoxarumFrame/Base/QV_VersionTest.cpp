/*
 * Checks that a packed number splits into major, minor and patch, one byte each from bit 16 down,
 * and that the text follows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VoxarumFrame/Base/QV_Version.h"

namespace QV_VersionTests {

TEST(Version, SetFromPackedNumber) {
    struct Case {
        int32_t packed;
        int32_t major, minor, patch;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0x30000, 3, 0, 0, "3.0.0"},
        {16909060, 2, 3, 4, "2.3.4"},  // 1 << 24 above the major byte is dropped
        {0, 0, 0, 0, "0.0.0"},
        {static_cast<int32_t>(0xFFFFFFFF), 255, 255, 255, "255.255.255"},
        {0x0A0B0C, 10, 11, 12, "10.11.12"},
    };
    // One object takes all the cases in turn, so each set must replace the previous numbers and
    // text completely.
    QV_Version version;
    EXPECT_EQ(version.text, "0.0.0");
    for (const Case& c : cases) {
        version.set(c.packed);
        EXPECT_EQ(version.major, c.major) << c.packed;
        EXPECT_EQ(version.minor, c.minor) << c.packed;
        EXPECT_EQ(version.patch, c.patch) << c.packed;
        EXPECT_EQ(version.text, c.text) << c.packed;
    }
}

}  // namespace QV_VersionTests
