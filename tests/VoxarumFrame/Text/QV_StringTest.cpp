/*
 * Checks how QV_String takes in and gives out text in several encodings, along with two UTF-16
 * helpers of QV_STD. A C string is read leniently as system text, whereas a std::string must be
 * valid UTF-8 or the constructor throws. Most results are read back through systemText, and reads
 * that must fail go through expectAssertion, which checks both the thrown text and the log.
 */
#include <gtest/gtest.h>

#include <utf8.h>

#include <cstring>
#include <string>

#include "VoxarumFrame/Text/QV_String.h"
#include "support/LogCapture.h"

namespace QV_StringTests {

namespace {
// The size passed leaves one byte for the terminator, so texts longer than 255 bytes would come
// back cut.
std::string systemText(const QV_String& string) {
    char buffer[256];
    string.getSystemText(buffer, sizeof buffer - 1, 0);
    return buffer;
}

// Runs an operation that must fail the given assertion of the string's source file.
template <class Operation>
void expectAssertion(Operation operation, const std::string& text) {
    // Must exist before the operation runs, or the assertion's log line would be missed.
    LogCapture log;
    try {
        operation();
        ADD_FAILURE() << "no assertion";
    } catch (const char* line) {
        const std::string thrown = line;
        EXPECT_EQ(thrown.rfind("Assert failed at VoxarumFrame/Text/QV_String.cpp line ", 0), 0u) << thrown;
        // The 4 stands for the colon, the blank and the two quotes around the text. The line
        // number in front of them is left unchecked, so the string's source may shift.
        EXPECT_EQ(thrown.substr(thrown.size() - text.size() - 4), ": \"" + text + "\"");
        EXPECT_TRUE(log.contains(thrown + "\n"));
    }
}
}  // namespace

TEST(QV_String, BuildsAndAppends) {
    QV_String text("abc");
    text.append(QV_String(std::string("de")));
    EXPECT_EQ(text.length(), 5);
    EXPECT_EQ(systemText(text), "abcde");
    text.appendUTF16(u"\u00e9");
    EXPECT_EQ(systemText(text), "abcde\xc3\xa9");

    QV_String copy(text);
    EXPECT_EQ(copy.createCFString(), u"abcde\u00e9");
}

TEST(QV_String, EmptyTextsAreValid) {
    QV_String fromSystem("");
    QV_String fromUtf8{std::string()};
    for (const QV_String* string : {&fromSystem, &fromUtf8}) {
        EXPECT_EQ(string->length(), 0);
        EXPECT_TRUE(string->createCFString().empty());
        EXPECT_EQ(systemText(*string), "");
    }
}

TEST(QV_String, EncodingsAtTheEdges) {
    EXPECT_THROW(QV_String(std::string("a\xff")), utf8::exception);
    // Unreadable system text becomes one "?" per byte.
    QV_String unreadable("\xff\xfe" "b");
    // One bad byte spoils the whole text: even the readable b turns into a question mark.
    EXPECT_EQ(systemText(unreadable), "???");
    QV_String clef(std::string("\xf0\x9d\x84\x9e"));
    // Length counts UTF-16 units, and this character needs a surrogate pair.
    EXPECT_EQ(clef.length(), 2);
    EXPECT_EQ(systemText(clef), "\xf0\x9d\x84\x9e");
    // A lone surrogate has no system text.
    QV_String lone("x");
    // The y follows where the second half of the pair should be; the 0 ends the text.
    const char16_t surrogate[] = {0xD800, u'y', 0};
    lone.appendUTF16(surrogate);
    EXPECT_EQ(systemText(lone), "x?y");
    // Only whole characters fit.
    char small[4];
    QV_String accents(std::string("\xc3\xa9\xc3\xa9"));
    // Each accented letter takes two bytes, so three bytes hold one letter and the half that would
    // fit is left out.
    accents.getSystemText(small, 3, 0);
    EXPECT_STREQ(small, "\xc3\xa9");
    // The start position counts characters of the string, not bytes: 1 skips the whole first
    // letter.
    accents.getSystemText(small, 3, 1);
    EXPECT_STREQ(small, "\xc3\xa9");
}

TEST(QV_String, DescribeShowsAtMostThirtyTwoBytes) {
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    QV_String longer(forty.c_str());
    // The limit of 32 applies to the text alone, without the prefix.
    EXPECT_EQ(std::string(longer.describe()), "QV_String:" + forty.substr(0, 32));
    QV_String shorter("ab");
    EXPECT_STREQ(shorter.describe(), "QV_String:ab");
}

TEST(QV_String, StringWithoutTextFailsEveryRead) {
    QV_String original("gone");
    // Moving takes the text away and leaves the source without any, which is a different state
    // from an empty text: that one can still be read.
    QV_String taker(std::move(original));
    EXPECT_EQ(taker.length(), 4);
    char buffer[8];
    expectAssertion([&] { original.length(); }, "string not valid");
    expectAssertion([&] { original.createCFString(); }, "string not valid");
    expectAssertion([&] { original.getSystemText(buffer, 7, 0); }, "string not valid");
    expectAssertion([&] { original.describe(); }, "string not valid");
    expectAssertion([&] { QV_String copy(original); copy.length(); }, "string not valid");
    expectAssertion([&] { taker.appendUTF16(nullptr); }, "parameter error");
}

TEST(QV_String, UTF16Helpers) {
    EXPECT_EQ(QV_STD::lengthUTF16(u"abc"), 3);
    EXPECT_EQ(QV_STD::lengthUTF16(nullptr), 0);
    char16_t target[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    QV_STD::copyUTF16(target, u"ab", 5);
    // The rest of the requested 5 units is filled with zeros and the sixth stays untouched. The
    // explicit length keeps those zeros in the comparison.
    EXPECT_EQ(std::u16string(target, 6), std::u16string(u"ab\0\0\0x", 6));
    QV_STD::copyUTF16(target, u"abcdef", 3);
    // A longer source is cut at 3 units without a terminator; the zero at index 3 is left over
    // from the copy before, so the order of the two calls matters.
    EXPECT_EQ(std::u16string(target, 4), std::u16string(u"abc\0", 4));
}

}  // namespace QV_StringTests
