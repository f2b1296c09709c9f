/*
 * Checks how QV_ScriptLine breaks one statement into tokens and then finds attribute values among
 * them. The tokenizer moves a position through the text and fills a line object; getAttribute
 * searches those tokens for a name and returns the token after it. A line object that is used
 * again is cleared first, and its position is set back to 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VoxarumFrame/Text/QV_ScriptLine.h"

namespace ScriptLineTests {

namespace {

std::vector<std::string> tokensOf(const QV_ScriptLine& line) {
    std::vector<std::string> tokens;
    // The end is inclusive because a line with n separators holds n + 1 tokens, so even an empty
    // text gives one empty token.
    for (int k = 0; k <= line.separatorCount; ++k) tokens.push_back(line.tokens[k]);
    return tokens;
}

std::vector<std::string> tokenize(const std::string& text, int* end = nullptr) {
    QV_ScriptLine line;
    int position = 0;
    // The length passed here includes the terminating zero.
    QV_ScriptLine::tokenize(&position, text.c_str(), int(text.size()) + 1, &line);
    if (end) *end = position;
    return tokensOf(line);
}

}  // namespace

TEST(ScriptLine, TokenizesByItsRules) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"V_PROPERTY name='Author' id='0' value='Me'", {"V_PROPERTY", "name", "Author", "id", "0", "value", "Me"}},
        {"  a = b\t\tc", {"a", "b", "c"}},
        {"a='x y=z\tw'", {"a", "x y z w"}},
        {"a=b // the rest", {"a", "b", ""}},
        {"a='x//y' b=c", {"a", "x"}},
        {"a='x/*c*/y' b=c", {"a", "xy", "b", "c"}},
        {"a=/**/b", {"a", "b"}},
        {"a=/*/b", {"a", "b"}},
        {"/*/x=y", {"x", "y"}},
        {"a=x/y", {"a", "x/y"}},
        {"a=''", {"a", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tokenize(c.text), c.tokens);
    }
}

TEST(ScriptLine, AStatementEndsAtItsLineAndStaysInsideItsTables) {
    int end = 0;
    EXPECT_EQ(tokenize("a=b\nc=d", &end), (std::vector<std::string>{"a", "b"}));
    // The position stops behind the newline, at index 4, so the next call would start with c.
    EXPECT_EQ(end, 4);

    std::string many;
    for (int i = 0; i < 60; ++i) many += "t" + std::to_string(i) + " ";
    std::vector<std::string> tokens = tokenize(many);
    // Tokens beyond the table are dropped and the first ones are kept.
    EXPECT_EQ(tokens.size(), size_t(QV_ScriptLine::kMaxTokens));
    EXPECT_EQ(tokens[0], "t0");

    QV_ScriptLine line;
    const std::string longLine = "a=" + std::string(3000, 'x');
    int position = 0;
    EXPECT_EQ(QV_ScriptLine::tokenize(&position, longLine.c_str(), int(longLine.size()), &line),
              QV_ScriptLine::kTokenTextSize - 1);
    // All tokens share one text store: the a and its zero take two bytes and the zero of the long
    // token a third.
    EXPECT_EQ(std::strlen(line.tokens[1]), size_t(QV_ScriptLine::kTokenTextSize - 3));
}

TEST(ScriptLine, AttributesAreReadByKind) {
    QV_ScriptLine line;
    const std::string text = "V_PROPERTY value='a b' id='12 -3 x' name=Preference";
    int position = 0;
    QV_ScriptLine::tokenize(&position, text.c_str(), int(text.size()), &line);
    int found = -1;
    EXPECT_STREQ(QV_ScriptLine::getAttribute(&line, kQV_ScriptAttr_PropertyValue, &found), "a b");
    // The reported index is that of the attribute's name; its value is the token after it.
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(QV_ScriptLine::getAttribute(&line, kQV_ScriptAttr_PropertyId, &found), "12 -3 x");
    EXPECT_EQ(found, 3);
    // Looking up the id also splits its text into integers, and a part that is not a number
    // becomes 0.
    EXPECT_EQ(line.intValues[0], 12);
    EXPECT_EQ(line.intValues[1], -3);
    EXPECT_EQ(line.intValues[2], 0);
    EXPECT_STREQ(QV_ScriptLine::getAttribute(&line, kQV_ScriptAttr_PropertyName, &found), "Preference");

    line.clear();
    position = 0;
    const std::string bare = "V_PROPERTY name";
    QV_ScriptLine::tokenize(&position, bare.c_str(), int(bare.size()), &line);
    // The name is the last token and has no value behind it, so it does not count as found.
    EXPECT_EQ(QV_ScriptLine::getAttribute(&line, kQV_ScriptAttr_PropertyName, &found), nullptr) << "last token is a value";
    EXPECT_EQ(found, 0);
    EXPECT_EQ(QV_ScriptLine::getAttribute(&line, kQV_ScriptAttr_PropertyId, &found), nullptr);
    EXPECT_EQ(line.intValues[0], 0);
}

}  // namespace ScriptLineTests
