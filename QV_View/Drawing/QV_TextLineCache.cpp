/*
 * Finds laid-out lines by a probe that borrows the caller's text; a miss lays the line out and
 * stores it under a key owning a copy.
 */
#include "QV_View/Drawing/QV_TextLineCache.h"

#include <functional>

namespace CT = Platform::CoreText;

size_t QV_TextLineCache::Hash::operator()(const Probe& probe) const {
    size_t hash = std::hash<std::string_view>()(probe.text);
    const auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    mix(std::hash<const void*>()(probe.face));
    mix(std::hash<int>()(probe.pixelSize));
    for (double channel : {probe.colour.r, probe.colour.g, probe.colour.b, probe.colour.a})
        mix(std::hash<double>()(channel));
    return hash;
}

bool QV_TextLineCache::Same::operator()(const Probe& a, const Probe& b) const {
    // The text comes last, so its characters are compared just when the cheaper fields agree.
    return a.face == b.face && a.pixelSize == b.pixelSize && a.colour.r == b.colour.r && a.colour.g == b.colour.g &&
           a.colour.b == b.colour.b && a.colour.a == b.colour.a && a.text == b.text;
}

const CT::Line* QV_TextLineCache::find(const char* text, const CT::TextFont& font,
                                       const Platform::CoreGraphics::Color& colour) {
    if (!text) return nullptr;
    const Probe wanted{text, font.font.get(), font.pixelSize, colour};
    auto found = lines_.find(wanted);
    if (found != lines_.end()) return found->second.get();
    std::unique_ptr<CT::Line> line = CT::Line::create(text, font, colour);
    if (!line) return nullptr;
    // With 4096 lines held, the next new one first destroys them all, so a returned pointer must
    // not be kept across another call.
    if (lines_.size() >= kMaxLines) lines_.clear();
    // Taken before the move empties the owner; the line itself stays put, even when the map
    // rehashes.
    const CT::Line* made = line.get();
    lines_.emplace(Key{std::string(wanted.text), wanted.face, wanted.pixelSize, colour}, std::move(line));
    return made;
}
