/*
 * Builds a WAV header and the sample bytes in memory, then writes both to a file in one go. The
 * small put helpers append to the header in file order, so the order of the calls is the layout.
 */
#include "WavWriter.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBitsPerSample = 32;

// WAV fields are little-endian; the bytes are put down one by one so the host's order does not matter.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first: 0x12345678 becomes 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool writeStereoFloatWav(const std::string& path, const std::vector<float>& interleaved, uint32_t sampleRate) {
    const uint32_t dataBytes = uint32_t(interleaved.size() * sizeof(float));
    const uint16_t frameBytes = kChannels * kBitsPerSample / 8;
    std::vector<uint8_t> header;
    putTag(header, "RIFF");
    // Counts what follows this field: the WAVE tag, the format chunk and the data chunk, each
    // chunk with its 8-byte head. Four samples are 16 data bytes, giving 4 + 24 + 24 = 52.
    put32(header, 4 + (8 + 16) + (8 + dataBytes));
    putTag(header, "WAVE");
    putTag(header, "fmt ");
    put32(header, 16);
    put16(header, kFormatFloat);
    put16(header, kChannels);
    put32(header, sampleRate);
    put32(header, sampleRate * frameBytes);
    put16(header, frameBytes);
    put16(header, kBitsPerSample);
    putTag(header, "data");
    put32(header, dataBytes);

    std::vector<uint8_t> data(dataBytes);
    for (size_t i = 0; i < interleaved.size(); ++i) {
        uint32_t bits;
        // Copying the bits avoids the aliasing trouble of a pointer cast.
        std::memcpy(&bits, &interleaved[i], sizeof bits);
        for (int b = 0; b < 4; ++b) data[4 * i + size_t(b)] = uint8_t(bits >> (8 * b));
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
                   std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose stands first so the file is closed even after a failed write; it also flushes
    // buffered bytes, so its failure counts too.
    written = std::fclose(file) == 0 && written;
    return written;
}
