#pragma once
// The text lines a drawing context laid out lately, by text, face, pixel size and colour, so that redrawing the
// same labels frame after frame does not look up and measure every glyph again. Belongs to one context and is
// used by whichever thread draws with that context, as the context itself is; the face's own lock still guards
// the face while a line is laid out. Bounded: when full it starts again empty.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/CoreText/Line.h"

class QV_TextLineCache {
public:
    static constexpr size_t kMaxLines = 4096;

    // The laid-out line, made on first use; null where the line cannot be made (nothing is kept then).
    const Platform::CoreText::Line* find(const char* text, const Platform::CoreText::TextFont& font,
                                         const Platform::CoreGraphics::Color& colour);
    size_t size() const { return lines_.size(); }

private:
    struct Key {
        std::string text;
        const Platform::CoreText::Font* face = nullptr;
        int pixelSize = 0;
        Platform::CoreGraphics::Color colour;
    };
    struct Probe {
        std::string_view text;
        const Platform::CoreText::Font* face;
        int pixelSize;
        const Platform::CoreGraphics::Color& colour;
    };
    // Looked up by a probe over the caller's text, so a hit copies no string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(const Probe& probe) const;
        size_t operator()(const Key& key) const { return (*this)(Probe{key.text, key.face, key.pixelSize, key.colour}); }
    };
    struct Same {
        using is_transparent = void;
        bool operator()(const Probe& a, const Probe& b) const;
        bool operator()(const Key& a, const Key& b) const { return (*this)(probe(a), probe(b)); }
        bool operator()(const Probe& a, const Key& b) const { return (*this)(a, probe(b)); }
        bool operator()(const Key& a, const Probe& b) const { return (*this)(probe(a), b); }
    };
    static Probe probe(const Key& key) { return {key.text, key.face, key.pixelSize, key.colour}; }

    // Each line holds its face, so a face stays alive, and its address unique, while a key names it.
    std::unordered_map<Key, std::unique_ptr<Platform::CoreText::Line>, Hash, Same> lines_;
};
