#include <gtest/gtest.h>
#include <utf8.h>

#include <string>

#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace UnicodeTests {

namespace {
const std::string kAUmlaut = "\xC3\xA4";             // U+00E4, precomposed
const std::string kAUmlautNFD = "a\xCC\x88";         // U+0061 U+0308
const std::string kEAcuteNFD = "e\xCC\x81";          // U+0065 U+0301
const std::string kFlagDE = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // two regional indicators
const std::string kFlagFR = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
}  // namespace

TEST(Unicode, CutAtGraphemesKeepsWholeClusters) {
    const std::string text = "ab" + kEAcuteNFD;  // 5 bytes, the last cluster spans bytes 2..4
    EXPECT_EQ(QV_STD::cutAtGraphemes(text, 6), text);
    EXPECT_EQ(QV_STD::cutAtGraphemes(text, 5), "ab") << "must leave room for the terminating zero";
    EXPECT_EQ(QV_STD::cutAtGraphemes(text, 4), "ab") << "letter and accent go together";
    EXPECT_EQ(QV_STD::cutAtGraphemes(text, 3), "ab");
    EXPECT_EQ(QV_STD::cutAtGraphemes(text, 2), "a");
    EXPECT_EQ(QV_STD::cutAtGraphemes(text, 0), "");
    EXPECT_EQ(QV_STD::cutAtGraphemes("", 4), "");
    // Pairs of regional indicators form one flag each; a stateless break test would split them.
    EXPECT_EQ(QV_STD::cutAtGraphemes(kFlagDE + kFlagFR, 16), kFlagDE);
    EXPECT_EQ(QV_STD::cutAtGraphemes(kFlagDE + kFlagFR, 12), kFlagDE);
}

TEST(Unicode, CutAtGraphemesThrowsOnInvalidUtf8) {
    EXPECT_THROW(QV_STD::cutAtGraphemes("a\xFF" "b", 10), utf8::invalid_utf8);
    EXPECT_THROW(QV_STD::cutAtGraphemes("ab\xC3", 10), utf8::not_enough_room);
    EXPECT_THROW(QV_STD::cutAtGraphemes("a\xED\xA0\x80", 10), utf8::invalid_code_point);  // a surrogate
}

TEST(Unicode, NormalisationAndRejection) {
    EXPECT_EQ(QV_STD::decomposeUTF8(kAUmlaut.c_str()), kAUmlautNFD);
    EXPECT_EQ(QV_STD::composeUTF8(kAUmlautNFD.c_str()), kAUmlaut);
    EXPECT_EQ(QV_STD::composeUTF8("plain"), "plain");
    EXPECT_EQ(QV_STD::decomposeUTF8("bad \xFF"), "");
    EXPECT_EQ(QV_STD::composeUTF8("bad \xC3"), "");

    // NFD turns the precomposed letter into three bytes, which then go or stay together.
    EXPECT_EQ(QV_STD::decomposeAndCut(("x" + kAUmlaut).c_str(), 5), "x" + kAUmlautNFD);
    EXPECT_EQ(QV_STD::decomposeAndCut("x" + kAUmlaut, 4), "x");
    EXPECT_EQ(QV_STD::decomposeAndCut(std::string("bad \xFF"), 40), "");
}

TEST(Unicode, ControlCharacters) {
    struct Case {
        std::string text;
        bool clean;
        std::string removed;
    };
    const Case cases[] = {
        {"Pad 2 " + kAUmlaut, true, "Pad 2 " + kAUmlaut},
        {"a\tb\nc", false, "abc"},                           // Cc
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9", false, "ab"},       // Zl, Zp
        {"zero\xE2\x80\x8Bwidth", false, "zerowidth"},        // Cf
        {"private\xEE\x80\x80", false, "private"},            // Co
        {"bad\xFF\x01" "byte", false, "bad\xFF" "byte"},      // invalid bytes are kept, not fatal
        {"bad\xC3", true, "bad\xC3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QV_STD::hasNoControlCharacters(c.text.c_str(), long(c.text.size())), c.clean) << c.text;
        std::string text = c.text;
        QV_STD::removeControlCharacters(text);
        EXPECT_EQ(text, c.removed) << c.text;
    }
    // Only the first length bytes are looked at.
    EXPECT_TRUE(QV_STD::hasNoControlCharacters("ab\x01", 2));
}

TEST(Unicode, CodePages) {
    struct Case {
        std::string bytes;
        int codepage;
        std::string expected;
    };
    const Case cases[] = {
        {"\xA5", 1, "\xE2\x80\xA2"},    // bullet
        {"\xA5", 2, "\xC2\xA5"},        // yen
        {"\x81", 2, " "},
        {"\x8F\x90\x9D", 2, "   "},
        {"a\x8D" "b", 2, "ab"},         // the one undefined byte that vanishes
        {"\x80", 2, "\xE2\x82\xAC"},
        {"\xDB", 1, "\xE2\x82\xAC"},    // euro in Apple's current mapping
        {"\xF0", 1, "\xEF\xA3\xBF"},    // U+F8FF
        {"\x80\xFF", 1, "\xC3\x84\xCB\x87"},
        {"\xFF", 2, "\xC3\xBF"},
        {"Bass 1", 1, "Bass 1"},
        {"\xA5\x81", 0, "\xA5\x81"},    // unknown code pages copy
        {"\xA5", 3, "\xA5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QV_STD::codepageToUTF8(c.bytes.data(), long(c.bytes.size()), c.codepage), c.expected)
            << c.bytes << " cp " << c.codepage;
        EXPECT_EQ(QV_STD::codepageToUTF8String(c.bytes.c_str(), c.codepage), c.expected);
    }
    EXPECT_EQ(QV_STD::codepageToUTF8String("a\0\xA5", 2), "a");
    EXPECT_EQ(QV_STD::codepageToUTF8(std::string("a\0b", 3).data(), 3, 2), std::string("a\0b", 3));
}

}  // namespace UnicodeTests
