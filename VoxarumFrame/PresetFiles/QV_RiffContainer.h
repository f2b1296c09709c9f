#pragma once
// RIFF containers held in memory: reading with bounded work and writing.
//
// Files come from outside, so a read walks the bytes once: every declared chunk size is checked against what
// its parent has left, lists inside lists are checked against their parent's end, and the number of chunks and
// the nesting depth are capped. A container that breaks any of this is refused as a whole with an exception
// whose text says which chunk, where, and why.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace QV_Riff {

// Far above any container this system reads (an NKS preset has four chunks), far below what would take long.
constexpr size_t kMaxChunks = 1024;
constexpr int kMaxListDepth = 8;

constexpr uint32_t fourCC(const char (&id)[5]) {
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

// The four characters of an id, for messages; bytes outside printable ASCII show as '?'.
std::string idText(uint32_t id);

// A chunk directly inside the form; its body stays in the caller's bytes.
struct Chunk {
    uint32_t id = 0;
    std::span<const uint8_t> body;
};

struct Form {
    uint32_t type = 0;
    std::vector<Chunk> chunks;

    // The first chunk with the id, or null.
    const Chunk* find(uint32_t id) const;
};

// Reads the RIFF form at the start of the bytes; throws std::runtime_error when the bytes are no well-formed
// RIFF container. Bytes after the form are not looked at. The result points into `bytes`.
Form read(std::span<const uint8_t> bytes);

// The bytes of a RIFF form of the given type holding the chunks in order, each padded to an even length.
std::vector<uint8_t> write(uint32_t type, const std::vector<Chunk>& chunks);

}  // namespace QV_Riff
