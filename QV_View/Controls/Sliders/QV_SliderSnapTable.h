#pragma once
// The snap points of a slider, copied from its binary "Snapping" parameter: 16 entries of 24 bytes (a float
// position 0..1 of the slider's range, then a name of at most 20 bytes), then a 64-bit entry count at byte 384.
// The data may come from a patch, so the copy trusts none of it: the count is clamped to 0..16, names are read
// within their 20 bytes even without a terminator, and positions that are not finite are left out.
#include <cstddef>
#include <cstdint>

struct QV_SliderSnapTable {
    static constexpr int kMaxEntries = 16;
    static constexpr size_t kEntryBytes = 24;
    static constexpr size_t kNameBytes = 20;
    static constexpr size_t kCountOffset = 384;
    static constexpr size_t kDataBytes = kCountOffset + 8;

    struct Entry {
        float position = 0.0f;
        char name[kNameBytes + 1] = {};
    };

    // Replaces the table with the data's entries, largest position first; null data empties it.
    void load(const void* data);
    // The position t snaps to: the nearer of the neighbouring points (a tie goes below); with a point on one
    // side only, that point or the opposite end of the range, whichever is farther from t; t without points.
    float snap(float t) const;

    Entry entries[kMaxEntries];
    int64_t count = 0;
};
