/*
 * One loop cuts the text at the matches and hands each piece to a callback; the two public
 * functions differ only in trimming.
 */
#include "QV_Files/Sqlite/QV_TextSplitting.h"

#include <boost/algorithm/string/trim.hpp>
#include <locale>

namespace {

template <typename AddPiece>
void forEachPiece(const std::string& text, const std::regex& separator, AddPiece&& addPiece) {
    if (text.empty()) return;
    auto pieceStart = text.begin();
    for (std::sregex_iterator match(text.begin(), text.end(), separator), end; match != end; ++match) {
        // position(0) counts from the start of the text, not from the previous match.
        auto matchStart = text.begin() + match->position(0);
        addPiece(std::string(pieceStart, matchStart));
        pieceStart = matchStart + match->length(0);
    }
    // With "a,,b," the loop adds "a", "" and "b" and leaves pieceStart at the end, so nothing more
    // is added.
    if (pieceStart != text.end()) addPiece(std::string(pieceStart, text.end()));
}

}  // namespace

std::vector<std::string> QV_splitRegex(const std::string& text, const std::regex& separator) {
    std::vector<std::string> pieces;
    forEachPiece(text, separator, [&](std::string piece) { pieces.push_back(std::move(piece)); });
    return pieces;
}

namespace QV_Presets {

std::vector<std::string> splitAndTrim(const std::string& text, const std::regex& separator) {
    std::vector<std::string> pieces;
    // Without this argument trim would use the global locale.
    const std::locale& classic = std::locale::classic();
    forEachPiece(text, separator, [&](std::string piece) {
        boost::algorithm::trim(piece, classic);
        pieces.push_back(std::move(piece));
    });
    return pieces;
}

}  // namespace QV_Presets
