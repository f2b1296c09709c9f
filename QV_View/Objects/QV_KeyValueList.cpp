/*
 * Keeps a bounded set of text pairs and converts it to and from one escaped line. Writing escapes
 * both halves of a pair before joining them; reading cuts the line at unescaped ':' first, then
 * each piece at its first unescaped '>', and only then removes the escapes. Unescaping any earlier
 * would turn literal characters into separators. Parsed pairs go through add, so the size limit
 * and the replacement of duplicate keys hold for loaded text too.
 */
#include "QV_View/Objects/QV_KeyValueList.h"

#include "VoxarumFrame/Base/QV_STD.h"

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so with a non-empty replacement the loop
    // would insert forever.
    if (from.empty()) return;
    // The search resumes behind the inserted text; otherwise the '>' inside a freshly written "\>"
    // would be found again without end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The first c at a position above 0 that no backslash precedes.
size_t findUnescaped(const std::string& text, char c, size_t from = 1) {
    // The test reads the character before the match, so `from` has to be at least 1.
    for (size_t at = text.find(c, from); at != std::string::npos; at = text.find(c, at + 1))
        if (text[at - 1] != '\\') return at;
    return std::string::npos;
}

std::string escaped(std::string text) {
    replaceAll(text, ">", "\\>");
    replaceAll(text, ":", "\\:");
    return text;
}

std::string unescaped(std::string text) {
    replaceAll(text, "\\>", ">");
    replaceAll(text, "\\:", ":");
    return text;
}

}  // namespace

void QV_KeyValueList::add(const std::string& key, const std::string& value) {
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second = value;
        return;
    }
    // Checked only after the lookup, so a full list still takes new values for keys it already
    // holds.
    if (int(entries_.size()) >= maxEntries_) {
        QV_STD::printMessage("can't add new entry. max size of %d entries reached.", maxEntries_);
        return;
    }
    entries_.emplace(key, value);
}

std::string QV_KeyValueList::get(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? std::string() : found->second;
}

bool QV_KeyValueList::containsValue(const std::string& value) const {
    for (const auto& entry : entries_)
        if (entry.second == value) return true;
    return false;
}

std::string QV_KeyValueList::findKeyByValue(const std::string& value) const {
    for (const auto& entry : entries_)
        if (entry.second == value) return entry.first;
    return {};
}

std::vector<std::string> QV_KeyValueList::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

// The pairs "a:b" = "1" and "c" = "x>y" become a\:b>1:c>x\>y.
std::string QV_KeyValueList::toString() const {
    std::string text;
    for (const auto& entry : entries_) {
        if (!text.empty()) text += ':';
        text += escaped(entry.first) + '>' + escaped(entry.second);
    }
    return text;
}

void QV_KeyValueList::fromString(std::string text) {
    entries_.clear();
    // Each entry's separator is searched from the entry's second character on.
    std::vector<std::string> entryTexts;
    // For "a>1:b>2" the first cut is at 3, giving "a>1"; start moves to 4, no further ':' is
    // found, and the rest "b>2" is added after the loop.
    size_t start = 0;
    for (size_t cut = findUnescaped(text, ':', start + 1); cut != std::string::npos;
         cut = findUnescaped(text, ':', start + 1)) {
        entryTexts.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    // A line that ends in ':' leaves start at the text's size and adds no empty entry.
    if (start < text.size()) entryTexts.push_back(text.substr(start));

    for (const std::string& entry : entryTexts) {
        // Only the first unescaped '>' divides the entry, so "a>b>c" gives the key "a" and the
        // value "b>c".
        const size_t arrow = findUnescaped(entry, '>');
        if (arrow == std::string::npos) {
            QV_STD::printMessage("parser error: can't find '>' in string %s", entry.c_str());
            continue;
        }
        std::string key = entry.substr(0, arrow);
        std::string value = entry.substr(arrow + 1);
        if (key.empty() || value.empty()) {
            QV_STD::printMessage("error: key or value is empty!");
            continue;
        }
        add(unescaped(std::move(key)), unescaped(std::move(value)));
    }
}
