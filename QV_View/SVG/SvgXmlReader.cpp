/*
 * Walks through XML text from one '<' to the next and reports start and end tags. `pos_` is the
 * only state kept between calls to next, which moves it past each construct it has consumed. Names
 * and attribute keys are views into the input, so that text must outlive the reader and its tags,
 * while attribute values are decoded copies. Nesting is not tracked, so matching end tags to start
 * tags is up to the caller.
 */
#include "QV_View/SVG/SvgXmlReader.h"

#include <charconv>

namespace {

// An attribute beyond either limit is read over and left out; the tag itself is still reported.
// The length counts the raw text before entities are decoded.
constexpr size_t kMaxAttributes = 256;
constexpr size_t kMaxAttributeLength = 1 << 20;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Any character that does not delimit markup counts, colons included, so "xlink:href" is one name.
bool isNameChar(char c) {
    return !isSpace(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

// Zero, surrogates and codes above 0x10FFFF have no valid place in the output and add nothing. The
// leading byte carries the top bits and each further byte six more: 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

// With duplicate attributes the first one wins. The pointer is into `attributes` and must not be
// used after the same tag is passed to next again.
const std::string* SvgXmlReader::Tag::find(std::string_view key) const {
    for (const auto& [attribute, value] : attributes)
        if (attribute == key) return &value;
    return nullptr;
}

// One pass from left to right in which decoded text is not scanned again: "&amp;lt;" gives "&lt;",
// not "<".
std::string SvgXmlReader::decodeEntities(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t semi = raw.find(';', i);
        // An ampersand with no semicolon within 12 characters is plain text, as in "AT&T". Only
        // the '&' is copied, and scanning goes on right after it.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += '&';
            continue;
        }
        const std::string_view entity = raw.substr(i + 1, semi - i - 1);
        if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "amp") out += '&';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            unsigned code = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // The whole of `digits` must be consumed, so "&#x41;" gives "A" while "&#12a;" and
            // numbers too large for `code` give nothing.
            if (ec == std::errc() && end == digits.data() + digits.size()) appendUtf8(out, code);
        } else {
            // An unknown entity stays as written, with its '&' and ';'.
            out.append(raw.substr(i, semi - i + 1));
        }
        i = semi;
    }
    return out;
}

// On failure the position goes to the end of the text, so later calls of next find no '<' and also
// report kDone.
bool SvgXmlReader::skipPast(std::string_view terminator) {
    const size_t at = text_.find(terminator, pos_);
    if (at == std::string_view::npos) {
        pos_ = text_.size();
        return false;
    }
    pos_ = at + terminator.size();
    return true;
}

// Character data is passed over by searching for the next '<'. When a tag is cut off by the end of
// the text, `pos_` stays on its '<' and further calls give kDone again; `tag` may then hold
// partial content.
SvgXmlReader::Event SvgXmlReader::next(Tag& tag) {
    for (;;) {
        const size_t lt = text_.find('<', pos_);
        if (lt == std::string_view::npos) return Event::kDone;
        pos_ = lt;
        const std::string_view rest = text_.substr(pos_);
        if (rest.starts_with("<!--")) {
            // Stepping over the opener first keeps its own dashes from counting as the terminator
            // in "<!-->".
            pos_ += 4;
            if (!skipPast("-->")) return Event::kDone;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            if (!skipPast("]]>")) return Event::kDone;
            continue;
        }
        if (rest.starts_with("<?")) {
            if (!skipPast("?>")) return Event::kDone;
            continue;
        }
        // Must come after the comment and CDATA tests, because both of those also begin with "<!".
        if (rest.starts_with("<!")) {
            // DOCTYPE with an optional internal subset in brackets: skipped, never interpreted.
            int brackets = 0;
            size_t i = pos_ + 2;
            for (; i < text_.size(); ++i) {
                // A '>' inside the brackets closes an inner declaration, not the DOCTYPE, so it
                // counts only at depth zero or below.
                if (text_[i] == '[') ++brackets;
                else if (text_[i] == ']') --brackets;
                else if (text_[i] == '>' && brackets <= 0) break;
            }
            if (i >= text_.size()) return Event::kDone;
            pos_ = i + 1;
            continue;
        }
        const bool closing = rest.size() > 1 && rest[1] == '/';
        size_t i = pos_ + (closing ? 2 : 1);
        const size_t nameStart = i;
        while (i < text_.size() && isNameChar(text_[i])) ++i;
        tag.name = text_.substr(nameStart, i - nameStart);
        // Cleared on each tag, so a caller can pass the same Tag to every call.
        tag.attributes.clear();
        tag.selfClosing = false;
        if (closing) {
            const size_t gt = text_.find('>', i);
            if (gt == std::string_view::npos) return Event::kDone;
            pos_ = gt + 1;
            return Event::kEnd;
        }
        for (;;) {
            while (i < text_.size() && isSpace(text_[i])) ++i;
            if (i >= text_.size()) return Event::kDone;
            if (text_[i] == '>') {
                pos_ = i + 1;
                break;
            }
            if (text_[i] == '/') {
                if (i + 1 < text_.size() && text_[i + 1] == '>') {
                    // A self-closing tag is reported as kStart only, with no kEnd after it, so a
                    // caller that tracks depth has to look at this flag.
                    tag.selfClosing = true;
                    pos_ = i + 2;
                    break;
                }
                ++i;
                continue;
            }
            const size_t keyStart = i;
            while (i < text_.size() && isNameChar(text_[i])) ++i;
            const std::string_view key = text_.substr(keyStart, i - keyStart);
            if (key.empty()) {
                ++i;  // a stray quote or '<': step over it
                continue;
            }
            while (i < text_.size() && isSpace(text_[i])) ++i;
            if (i >= text_.size() || text_[i] != '=') continue;  // an attribute without a value is dropped
            ++i;
            while (i < text_.size() && isSpace(text_[i])) ++i;
            if (i >= text_.size()) return Event::kDone;
            const char quote = text_[i];
            // An unquoted value is not stored. `i` stays on it and the next pass reads it as a
            // name without a value: in a=5 b="x" both `a` and 5 are dropped and `b` is kept.
            if (quote != '"' && quote != '\'') continue;
            // The value runs to the same kind of quote, so it may contain '>' and the other kind.
            const size_t valueEnd = text_.find(quote, i + 1);
            if (valueEnd == std::string_view::npos) return Event::kDone;
            const std::string_view raw = text_.substr(i + 1, valueEnd - i - 1);
            if (tag.attributes.size() < kMaxAttributes && raw.size() <= kMaxAttributeLength)
                tag.attributes.emplace_back(key, decodeEntities(raw));
            i = valueEnd + 1;
        }
        return Event::kStart;
    }
}
