#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "QV_Files/Sqlite/QV_TextSplitting.h"

// A namespace of its own: in a unity build this file shares its unit with other tests.
namespace text_splitting_test {

namespace {
using Pieces = std::vector<std::string>;

struct SplitCase {
    std::string text;
    char const* pattern;
    Pieces split;
    Pieces trimmed;
};
}  // namespace

TEST(TextSplitting, PiecesBetweenMatches) {
    const SplitCase cases[] = {
        {"", "[.]", {}, {}},
        {"main.presets", "[.]", {"main", "presets"}, {"main", "presets"}},
        {"presets", "[.]", {"presets"}, {"presets"}},
        {"a::b:", "[:]", {"a", "", "b"}, {"a", "", "b"}},  // the final separator adds no piece
        {":a", "[:]", {"", "a"}, {"", "a"}},
        {":", "[:]", {""}, {""}},
        {"Keys,", "[,]", {"Keys"}, {"Keys"}},
        {" Pads , Keys ,, ", "[,]", {" Pads ", " Keys ", "", " "}, {"Pads", "Keys", "", ""}},
        {"\t\v\f a \r\n", "[,]", {"\t\v\f a \r\n"}, {"a"}},
        {"one\r\ntwo\nthree", "[\n\r]", {"one", "", "two", "three"}, {"one", "", "two", "three"}},
        {"a\xC2\xA0", "[,]", {"a\xC2\xA0"}, {"a\xC2\xA0"}},  // only the classic locale's white space is trimmed
    };
    for (const SplitCase& c : cases) {
        std::regex separator(c.pattern);
        EXPECT_EQ(QV_splitRegex(c.text, separator), c.split) << '"' << c.text << '"';
        EXPECT_EQ(QV_Presets::splitAndTrim(c.text, separator), c.trimmed) << '"' << c.text << '"';
    }
}

}  // namespace text_splitting_test
