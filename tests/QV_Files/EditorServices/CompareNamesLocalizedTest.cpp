#include <gtest/gtest.h>

#include "QV_Files/EditorServices/QV_CompareNamesLocalized.h"

TEST(CompareNamesLocalized, OrdersLikeTheBrowser) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"Pad 2", "Pad 10", -1},          // numbers by value
        {"Pad 010", "Pad 9", 1},          // leading zeros do not count
        {"pad", "Pad B", -1},             // case-insensitive before the next letter decides
        {"Bass", "bass", 0},              // folded equal ...
        {"Ｐａｄ 1", "Pad 2", -1},        // full-width forms read as plain letters and digits
        {"Strasse", "Straße", 0},         // case folding
        {"Lead", "Lead", 0},
        {"", "A", -1},
        {"A\xff", "A", 1},                // not UTF-8: compared as bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        int forward = compareNamesLocalized(c.a, c.b);
        int backward = compareNamesLocalized(c.b, c.a);
        if (c.expected == 0) {
            // Equal in the order, yet a fixed order between different texts.
            EXPECT_EQ(forward == 0, std::string(c.a) == c.b);
            EXPECT_EQ(forward, -backward);
        } else {
            EXPECT_EQ(forward > 0 ? 1 : -1, c.expected);
            EXPECT_EQ(backward > 0 ? 1 : -1, -c.expected);
        }
    }
}
