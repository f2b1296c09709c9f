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
        // Plain ASCII up to the difference, yet what follows it changes the answer:
        {"Pae\xCC\x81", "Paf", 1},        // a combining accent makes the e an \u00e9, which sorts after f
        {"Pad 1\xC2\xB2", "Pad 2", 1},    // a superscript two lengthens the run to 12
        {"Pad\xEF\xBC\x92", "Pad 10", 1},  // a full-width digit after the name: '2' sorts after ' '
        {"Pade", "Pade\xCC\x81", -1},      // a shorter name first, even when a mark follows
        {"Pad 007", "Pad 7", 1},          // same value: more leading zeros last
        {"Pad 7 b", "Pad 007 a", -1},     // ... and they decide before what follows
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

TEST(CompareNamesLocalized, PlainAsciiOrdersAsItsFoldedForm) {
    // A letter past ASCII in both texts makes them take the full folding; the order must not change.
    for (int x = 1; x < 128; ++x)
        for (int y = 1; y < 128; ++y) {
            const std::string a(1, char(x)), b(1, char(y));
            const int plain = compareNamesLocalized(a, b);
            const int folded = compareNamesLocalized(a + "\xC3\xA9", b + "\xC3\xA9");
            ASSERT_EQ((plain > 0) - (plain < 0), (folded > 0) - (folded < 0)) << x << " " << y;
        }
}
