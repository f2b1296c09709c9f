#pragma once
// Reading the ".vstpreset" container that VST3 hosts write: a 48-byte header ("VST3", a version, the 32-character
// class id and the little-endian offset of the chunk list), the chunks, and the chunk list ("List", a count, then
// per chunk a 4-character id, its offset and its size). Only the list is read here; the chunks stay in the
// caller's bytes.
//
// Files are untrusted: every entry is checked to lie inside the bytes it was read from, so a caller may index the
// bytes with an entry's offset and size without further checks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace QV_VST3PresetFile {

struct ChunkEntry {
    char id[4];
    uint64_t offset;
    uint64_t size;
};

struct ChunkList {
    std::vector<ChunkEntry> entries;
    // The first entry with that id; null when there is none.
    const ChunkEntry* find(const char (&id)[5]) const;
};

// The chunk list of a preset file; nothing when the bytes are no preset container or an entry points outside them.
std::optional<ChunkList> readChunkList(const uint8_t* bytes, size_t size);

// The ids of the two states a preset file of a plug-in carries.
inline constexpr char kComponentState[5] = "Comp";
inline constexpr char kControllerState[5] = "Cont";

}  // namespace QV_VST3PresetFile
