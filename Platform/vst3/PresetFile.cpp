/*
 * Parses the chunk directory of a preset held in memory, leaving the chunk data where it is. Each
 * range is checked before it is read, and one bad entry rejects the whole list, so find searches
 * entries that have passed.
 */
#include "Platform/vst3/PresetFile.h"

#include <cstring>

namespace QV_VST3PresetFile {
namespace {

constexpr size_t kClassIdSize = 32;
constexpr size_t kContainerHeaderSize = 4 + 4 + kClassIdSize + 8;
constexpr size_t kEntrySize = 4 + 8 + 8;

uint64_t readLE(const uint8_t* at, size_t count) {
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;) value = value << 8 | at[i];
    return value;
}

}  // namespace

const ChunkEntry* ChunkList::find(const char (&id)[5]) const {
    for (const auto& entry : entries) {
        if (std::memcmp(entry.id, id, 4) == 0) return &entry;
    }
    return nullptr;
}

std::optional<ChunkList> readChunkList(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size < kContainerHeaderSize || std::memcmp(bytes, "VST3", 4) != 0) return std::nullopt;
    const uint64_t listOffset = readLE(bytes + 4 + 4 + kClassIdSize, 8);
    if (listOffset > size || size - listOffset < 8 || std::memcmp(bytes + listOffset, "List", 4) != 0)
        return std::nullopt;
    const uint64_t count = readLE(bytes + listOffset + 4, 4);
    // With 100 bytes from listOffset on, (100 - 8) / 20 leaves room for 4 entries. Bounding count
    // here keeps a huge value from reaching reserve.
    const uint64_t room = (size - listOffset - 8) / kEntrySize;
    if (count > room) return std::nullopt;

    ChunkList list;
    list.entries.reserve(size_t(count));
    const uint8_t* at = bytes + listOffset + 8;
    for (uint64_t i = 0; i < count; ++i, at += kEntrySize) {
        ChunkEntry entry;
        std::memcpy(entry.id, at, 4);
        entry.offset = readLE(at + 4, 8);
        entry.size = readLE(at + 12, 8);
        // Subtracting avoids the wrap that offset + size could have: in 100 bytes, offset 90 with
        // size 20 fails because 20 > 10.
        if (entry.offset > size || entry.size > size - entry.offset) return std::nullopt;
        list.entries.push_back(entry);
    }
    return list;
}

}  // namespace QV_VST3PresetFile
