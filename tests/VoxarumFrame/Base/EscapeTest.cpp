#include <gtest/gtest.h>

#include <string>

#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace EscapeTests {

namespace {
std::string unescaped(std::string text) {
    QV_STD::unescapeString(text.data());
    return std::string(text.c_str());
}
}  // namespace

TEST(Escape, EscapeStringWritesBackslashForms) {
    EXPECT_EQ(QV_STD::escapeString("a\tb\nc\rd\"e'f\\g"), "a\\tb\\nc\\rd\\\"e\\'f\\\\g");
    EXPECT_EQ(QV_STD::escapeString("plain \xC3\xA4"), "plain \xC3\xA4");
}

TEST(Escape, RoundTripTurnsLineBreaksIntoOneCarriageReturn) {
    EXPECT_EQ(unescaped(QV_STD::escapeString("a\nb")), "a\rb");
    EXPECT_EQ(unescaped(QV_STD::escapeString("a\r\nb")), "a\rb");
    EXPECT_EQ(unescaped(QV_STD::escapeString("a\n\rb")), "a\rb");
    EXPECT_EQ(unescaped(QV_STD::escapeString("tab\t'q' \"d\" \\")), "tab\t'q' \"d\" \\");
}

TEST(Escape, UnescapeRules) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"\\n\\n", "\r\r"},             // two line escapes of one kind are two line breaks
        {"\\r\\n\\r\\n", "\r\r"},       // each pair gives one
        {"\\n\\r\\n", "\r\r"},          // a pair, then a new break
        {"\\n x\\r", "\r x\r"},         // not adjacent: no pair
        {"\\q", "\\q"},                 // unknown escape keeps the backslash
        {"a*\\/b", "a*/b"},           // the guarded block end of a meta-block value
        {"\\\\n", "\\n"},               // an escaped backslash does not start an escape
        {"\\x\\t", "\\x\t"},            // the character after an unknown escape is read normally
        {"\\\\\\", "\\\\"},             // a lone final backslash stays
        {"end\\", "end\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unescaped(c.text), c.expected) << c.text;
        EXPECT_EQ(QV_STD::unescapeText(c.text, std::string(c.text).size()), c.expected) << c.text;
    }
}

TEST(Escape, UnescapeTextHonoursLengthAndZero) {
    EXPECT_EQ(QV_STD::unescapeText("\\q", 2), "\\q");
    // The length cuts "\t" in half: the backslash is then the last character and stays.
    EXPECT_EQ(QV_STD::unescapeText("ab\\t", 3), "ab\\");
    const char withZero[] = {'a', '\\', 't', 0, 'b', 'c'};
    EXPECT_EQ(QV_STD::unescapeText(withZero, sizeof withZero), "a\t");
}

}  // namespace EscapeTests
