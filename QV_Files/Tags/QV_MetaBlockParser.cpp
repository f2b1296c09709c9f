#include "QV_Files/Tags/QV_MetaBlockParser.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace QV_Parser {
namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr std::string_view kHiddenCategoriesKey = "CategoriesHidden";

constexpr size_t kHeaderLength = 7;

// "/*@Meta" marks UTF-8 texts, "/*@meta" Mac OS Roman ones.
bool hasMetaHeader(std::string_view text) {
    return text.size() >= kHeaderLength &&
           (text.substr(0, kHeaderLength) == "/*@meta" || text.substr(0, kHeaderLength) == "/*@Meta");
}

enum class State { Key, Text, CategoryList, PlainList, Number };

// Bytes from 0x80 up are letters or digits in no locale we run under (the process keeps the "C" locale).
bool isWordCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

State stateForKey(std::string_view key) {
    if (key == "Bank" || key == "Usage" || key == "Author" || key == "Description") return State::Text;
    if (key == "Categories") return State::CategoryList;
    if (key == "Favourites") return State::Number;
    return State::PlainList;
}

class Walk {
public:
    Walk(std::string_view text, Delegate& delegate, int encoding) : text(text), delegate(delegate), encoding(encoding) {}

    // Returns at "*/" (true) or at the end of the text (false).
    bool stoppedAtBlockEnd(size_t start) {
        size_t i = start;
        while (i < text.size()) {
            char c = text[i];
            if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') return true;
            if (inComment) {
                if (isLineBreak(c)) inComment = false;
                // Only a line break or a block end matter inside a comment.
                i = inComment ? skipTo(i + 1, '\n', '\r', '*') : i + 1;
                continue;
            }
            if (state == State::Number) {
                if (readsNumber(c)) ++i;  // otherwise the byte is read again in the key state
                continue;
            }
            if (state == State::Text) {
                readText(i);
                // Inside a text value only quotes and block ends matter; the bytes between are taken as they are.
                i = state == State::Text ? skipTo(i + 1, '\'', '*', '*') : i + 1;
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                inComment = true;
            } else if (state == State::Key) {
                readKey(i);
            } else {
                readList(i);
            }
            ++i;
        }
        return false;
    }

private:
    // The first position from `from` on that holds one of the three bytes, or the end of the text.
    size_t skipTo(size_t from, char a, char b, char c) const {
        while (from < text.size() && text[from] != a && text[from] != b && text[from] != c) ++from;
        return from;
    }

    // Token: the span from its first to its last word character. It is complete only when the two differ, so a
    // one-character token runs on into what follows.
    void feed(size_t i) {
        if (first == kNone) first = i;
        last = i;
    }
    bool tokenComplete() const { return first != kNone && first != last; }
    void clearToken() {
        first = last = kNone;
        slash = kNone;
    }
    std::string_view token() const { return text.substr(first, last - first + 1); }
    // A slash inside the token splits it into value and alias; one outside it belongs to no token.
    std::string_view tokenValue() const {
        return hasAlias() ? text.substr(first, slash - first) : token();
    }
    std::optional<std::string_view> tokenAlias() const {
        if (!hasAlias()) return std::nullopt;
        return text.substr(slash + 1, last - slash);
    }
    bool hasAlias() const { return slash != kNone && slash > first && slash < last; }

    bool isDelimiterQuote(size_t i) const {
        bool atBoundary = (i > 0 && isLineBreak(text[i - 1])) || i + 1 == text.size() || isLineBreak(text[i + 1]);
        if (!atBoundary) return false;
        if (state != State::Text) return true;
        size_t backslashes = 0;
        while (backslashes < i && text[i - 1 - backslashes] == '\\') ++backslashes;
        return backslashes % 2 == 0;  // an odd run ends in a backslash that escapes the quote
    }

    void readKey(size_t i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ':') {
            if (!tokenComplete()) return;
            std::string_view key = token();
            clearToken();
            beginKey(key);
        } else if (isWordCharacter(c)) {
            feed(i);
        }
    }

    void beginKey(std::string_view name) {
        if (name == kHiddenCategoriesKey) {
            delegate.setDisplaysGroups(false);
            name = name.substr(0, 10);
        }
        key = name;
        delegate.beginKey(key);
        category = {};
        hasCategory = false;
        valueOpen = false;
        numberStarted = false;
        number = 0;
        state = stateForKey(key);
    }

    void readText(size_t i) {
        if (text[i] != '\'' || !isDelimiterQuote(i)) return;
        if (!valueOpen) {
            valueOpen = true;
            textStart = i + 1;
            return;
        }
        // The value's span is every byte between the quotes; one byte is too short to deliver, none is not.
        if (i - textStart != 1) delegate.addValue(key, {}, text.substr(textStart, i - textStart), std::nullopt, encoding);
        valueOpen = false;
        state = State::Key;
    }

    void readList(size_t i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\'' && isDelimiterQuote(i)) {
            if (!valueOpen) {
                valueOpen = true;
                return;
            }
            endValue(false);
            valueOpen = false;
            state = State::Key;
        } else if (c == ',') {
            endValue(true);
        } else if (c == ':' && state == State::CategoryList) {
            if (!tokenComplete()) return;
            category = tokenValue();
            hasCategory = true;
            delegate.beginCategory(key, category, tokenAlias());
            clearToken();
        } else if (c == '/') {
            if (slash == kNone) slash = i;
        } else if (isWordCharacter(c)) {
            feed(i);
        }
    }

    void endValue(bool byComma) {
        if (!tokenComplete()) return;
        std::string_view value = tokenValue();
        std::optional<std::string_view> alias = tokenAlias();
        clearToken();
        if (state == State::CategoryList && delegate.categoryPerValue()) {
            if (!hasCategory) {
                delegate.beginCategory(key, value, std::nullopt);
                delegate.addValue(key, value, value, alias, encoding);
                return;
            }
            delegate.addValue(key, category, value, alias, encoding);
            if (byComma) {
                category = {};
                hasCategory = false;
            }
            return;
        }
        delegate.addValue(key, category, value, alias, encoding);
    }

    // Line feeds and blanks before the digits are skipped; the first other byte ends the number.
    bool readsNumber(char c) {
        if (!numberStarted && (c == '\n' || c == ' ')) return true;
        if (c >= '0' && c <= '9') {
            numberStarted = true;
            number = number > (INT_MAX - 9) / 10 ? INT_MAX : number * 10 + (c - '0');
            return true;
        }
        delegate.handleFavourites(number);
        state = State::Key;
        return false;
    }

    std::string_view text;
    Delegate& delegate;
    int encoding;
    State state = State::Key;
    std::string_view key;
    std::string_view category;
    bool hasCategory = false;
    size_t first = kNone;
    size_t last = kNone;
    size_t slash = kNone;
    bool valueOpen = false;
    size_t textStart = 0;
    bool inComment = false;
    bool numberStarted = false;
    int number = 0;
};

}  // namespace

bool parse(std::string_view text, Delegate* delegate) {
    const bool header = hasMetaHeader(text);
    const int encoding = !header ? 0 : text[3] == 'm' ? 1 : 3;
    const size_t start = header ? kHeaderLength : 0;
    if (delegate->requiresMetaHeader() && !header) return false;
    Walk walk(text, *delegate, encoding);
    if (walk.stoppedAtBlockEnd(start) && !header) return false;
    delegate->finish();
    return true;
}

size_t findMetaBlockEnd(std::string_view text) {
    if (!hasMetaHeader(text)) return 0;
    const size_t end = text.find("*/");
    // The byte after "*/" counts even where the text ends before it: a rewrite then keeps no tail.
    return end == std::string_view::npos ? 0 : std::min(end + 3, text.size());
}

}  // namespace QV_Parser
