#pragma once
// A bounded reader of RIFF containers: it walks the sub-chunks of the top-level list and reads a chunk's body,
// never more than the file really holds, whatever the chunk headers declare.
// Unlike the in-memory reader of preset files (QV_Files/QV_RiffContainer), it reads wave files from disk and
// keeps a data chunk that the file cuts short, as wave files must be read.

#include <cstdint>
#include <cstdio>
#include <string>

namespace QV_WavRiff {

// Little-endian fields of chunk headers and bodies.
inline uint16_t read16(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }
inline uint32_t read32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// The container could not be opened or is no RIFF file; print() logs its message.
struct Exception {
    std::string message;
    void print() const;
};

struct Chunk {
    uint64_t bodyOffset = 0;
    uint32_t declaredSize = 0;  // as the chunk header says
    uint64_t presentSize = 0;   // what the file holds of it
};

class Reader {
public:
    // Throws Exception when the file is missing or does not begin with a RIFF header.
    explicit Reader(const char* path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The first sub-chunk with this id ("fmt ", "data", ...); false when there is none.
    bool find(const char* id, Chunk& chunk) const;
    // Reads up to count bytes from the chunk's start; returns the bytes read.
    uint64_t read(const Chunk& chunk, void* destination, uint64_t count) const;

private:
    std::FILE* file_ = nullptr;
    uint64_t fileSize_ = 0;
    uint64_t listEnd_ = 0;
};

}  // namespace QV_WavRiff
