#pragma once
// Splitting a text at the matches of a regular expression. Every expression in use is a one-character class
// ("[.]", "[:]", "[,]", "[\n\r]"), so no match is empty.
#include <regex>
#include <string>
#include <vector>

// The pieces between the matches, untrimmed. An empty text gives no piece; a separator at the start or two in a row
// give an empty piece; a separator at the very end adds none; a text without a match is one piece.
std::vector<std::string> QV_splitRegex(const std::string& text, const std::regex& separator);

namespace QV_Presets {

// The pieces of QV_splitRegex, each trimmed of the white space of the classic locale (blank, \t \n \v \f \r).
// Pieces that become empty by trimming are kept.
std::vector<std::string> splitAndTrim(const std::string& text, const std::regex& separator);

}  // namespace QV_Presets
