#pragma once
// A small XML tokenizer for SVG: start and end tags with their attributes, entities decoded. Comments, processing
// instructions, DOCTYPE declarations, CDATA and character data are skipped; no DTD is read, no entity is defined.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SvgXmlReader {
public:
    enum class Event { kStart, kEnd, kDone };
    struct Tag {
        std::string_view name;
        std::vector<std::pair<std::string_view, std::string>> attributes;
        bool selfClosing = false;
        const std::string* find(std::string_view key) const;
    };

    explicit SvgXmlReader(std::string_view text) : text_(text) {}
    // The next start or end tag; kDone at the end of the text or at text that cannot be tokenized.
    Event next(Tag& tag);

    static std::string decodeEntities(std::string_view raw);

private:
    bool skipPast(std::string_view terminator);
    std::string_view text_;
    size_t pos_ = 0;
};
