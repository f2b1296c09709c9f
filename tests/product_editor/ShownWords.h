#pragma once
// What makes a text on screen the code's name rather than words a user reads. The tests that walk the editor's
// menus and pictures ask every text they meet.
#include <cctype>
#include <set>
#include <sstream>
#include <string>

namespace ProductEditor {

namespace ShownWordsDetail {

inline bool upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
inline bool lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
inline bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
inline bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// One blank-free word: words run together ("FlipX", "postFX"), capitals that run into a lower-case word ("PCore",
// "RVel"; "LFOs" is a plural), a number inside a word ("O1Geo1") or glued to a word ("OSC1", "Env1"; a note, "C4",
// is one letter), or two names joined by a colon ("Pad:Warm"). "kHz" is the unit's own spelling (also in "2kHz"),
// "YouTube" the service's.
inline bool isCodeWord(const std::string& word) {
    if (word == "YouTube") return false;
    for (size_t i = 1; i < word.size(); ++i) {
        const char before = word[i - 1], at = word[i];
        if (lower(before) && upper(at) && word.compare(i - 1, 3, "kHz") != 0) return true;
        if (i >= 2 && upper(word[i - 2]) && upper(before) && lower(at) && !(at == 's' && i + 1 == word.size()))
            return true;
        if (letter(before) && digit(at)) {
            size_t end = i;
            while (end < word.size() && digit(word[end])) ++end;
            if (end < word.size() && letter(word[end])) return true;
            if (i >= 2 && letter(word[i - 2])) return true;
        }
        if (at == ':' && letter(before) && i + 1 < word.size() && letter(word[i + 1])) return true;
    }
    return false;
}

}  // namespace ShownWordsDetail

// A text a user reads is words. An identifier of the code, or a row of dashes standing for a name, is not. The
// system's own texts that only look like names stay as they are: the MIDI controllers' names, the hash's, and the
// plot's sources named by their effect slots.
inline bool looksLikeAnIdentifier(const std::string& text) {
    static const std::set<std::string> systemsOwn = {
        "CC 91 FX1 Depth",       "CC 92 FX2 Depth", "CC 93 FX3 Depth", "CC 94 FX4 Depth", "CC 95 FX5 Depth",
        "Copy Commit Full SHA1", "FX1 Guide/Curve", "FX2 Guide/Curve"};
    if (systemsOwn.count(text)) return false;
    if (text.size() > 1 && text.find_first_not_of('-') == std::string::npos) return true;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        if (ShownWordsDetail::isCodeWord(word)) return true;
    return false;
}

}  // namespace ProductEditor
