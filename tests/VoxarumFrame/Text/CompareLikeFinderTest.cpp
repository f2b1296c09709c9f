#include <gtest/gtest.h>

#include "VoxarumFrame/Text/QV_CompareLikeFinder.h"

namespace CompareLikeFinderTests {

TEST(CompareLikeFinder, OrdersNamesLikeTheFileViewer) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"Preset 2", "Preset 10", -1},
        {"a", "B", -1},
        {"B", "a", 1},
        {"same", "same", 0},
        {"file007", "file8", -1},
        {"x9", "x10", -1},
        {"\xEF\xBC\xA1", "b", -1},          // full-width A sorts as a plain A
        {"caf\xC3\xA9", "cafz", -1},         // the accent matters less than the letter after it
        {"cafe", "caf\xC3\xA9", -1},         // ... but still decides a tie
        {"12345678901234567890", "9", 1},    // digit runs longer than any integer
        {"bad \xFF", "bad \xFE", 1},         // bytes that are not UTF-8 still order
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QV_compareLikeFinder(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(QV_compareLikeFinder(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
    // Texts that differ only in case or leading zeros tie in the fold but never compare equal.
    EXPECT_NE(QV_compareLikeFinder("abc", "ABC"), 0);
    EXPECT_NE(QV_compareLikeFinder("file01", "file1"), 0);
}

}  // namespace CompareLikeFinderTests
