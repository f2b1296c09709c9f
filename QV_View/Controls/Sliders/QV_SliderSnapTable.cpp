/*
 * Copies snap points from a raw block of bytes into a sorted table, and moves a slider position to
 * the nearest of them or to an end of the range.
 */
#include "QV_View/Controls/Sliders/QV_SliderSnapTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void QV_SliderSnapTable::load(const void* data) {
    count = 0;
    if (!data) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    int64_t stored = 0;
    std::memcpy(&stored, bytes + kCountOffset, sizeof stored);
    const int64_t wanted = std::clamp<int64_t>(stored, 0, kMaxEntries);
    for (int64_t i = 0; i < wanted; ++i) {
        const unsigned char* cell = bytes + size_t(i) * kEntryBytes;
        Entry entry;
        std::memcpy(&entry.position, cell, sizeof entry.position);
        // A NaN would break the ordering the sort relies on. Entries left out here leave no hole,
        // so count can end below wanted.
        if (!std::isfinite(entry.position)) continue;
        std::memcpy(entry.name, cell + 4, kNameBytes);
        entry.name[kNameBytes] = 0;
        entries[count++] = entry;
    }
    std::stable_sort(entries, entries + count,
                     [](const Entry& a, const Entry& b) { return a.position > b.position; });
}

float QV_SliderSnapTable::snap(float t) const {
    const Entry* below = nullptr;
    const Entry* above = nullptr;
    for (int64_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        // An entry exactly at t becomes both neighbours, and t comes back unchanged.
        if (e.position <= t && (!below || e.position > below->position)) below = &e;
        if (e.position >= t && (!above || e.position < above->position)) above = &e;
    }
    if (below && above) return std::fabs(above->position - t) < std::fabs(t - below->position) ? above->position
                                                                                                : below->position;
    // The nearer of the point and the range's end wins, and a tie goes to the end: with one point
    // at 0.5, t = 0.4 gives 0.5 and t = 0.1 gives 0.
    if (above) return std::fabs(t) > std::fabs(above->position - t) ? above->position : 0.0f;
    if (below) return std::fabs(1.0f - t) > std::fabs(below->position - t) ? below->position : 1.0f;
    return t;
}
