/*
 * Turns wave files into per-channel float buffers and writes a wavetable as a mono 32-bit float
 * wave file. Reading looks up the name, format and data chunks through a RIFF reader, converts
 * each sample and hands the finished buffer to the target only once decoding has succeeded.
 * Writing assembles the complete file image in memory and opens the destination afterwards, so a
 * refused size never touches an existing file. The name chunk has the same layout on both sides:
 * 16 bytes of numbers, then the name field.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "ObjectLibrary/WaveFiles/QV_RiffChunks.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"

namespace {

// Our identification inside the "clm " wavetable marker: exactly 19 characters.
constexpr char kMarkerOrigin[] = "Voxarum Pindra3 1.0";
// The marker text has 28 characters before this string and one bracket after it, so 28 + 19 + 1
// fills kMarkerChunkSize exactly.
static_assert(sizeof kMarkerOrigin - 1 == 19);
// Four 32-bit numbers plus the 256-byte name field: 16 + 256 = 272.
constexpr uint32_t kInfoChunkSize = 272;
constexpr uint32_t kMarkerChunkSize = 48;

struct FormatHeader {
    uint16_t formatTag = 1;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 24;
};

using QV_WavRiff::read16;
using QV_WavRiff::read32;

const char* formatName(uint16_t tag) {
    switch (tag) {
        case 0xFFFE: return "SubFormat";
        case 1: return "PCM";
        case 3: return "IEEE Float";
        case 6: return "ALAW";
        case 7: return "MULAW";
        default: return "Unknown";
    }
}

// Each field is taken only if the chunk delivered all its bytes, so a 14-byte chunk keeps the
// default of 24 bits per sample.
FormatHeader readFormat(const QV_WavRiff::Reader& riff, const QV_WavRiff::Chunk& chunk) {
    uint8_t bytes[16] = {};
    const uint64_t got = riff.read(chunk, bytes, sizeof bytes);
    FormatHeader header;
    if (got >= 2) header.formatTag = read16(bytes);
    if (got >= 4) header.channels = read16(bytes + 2);
    if (got >= 8) header.sampleRate = read32(bytes + 4);
    if (got >= 14) header.blockAlign = read16(bytes + 12);
    if (got >= 16) header.bitsPerSample = read16(bytes + 14);
    return header;
}

// One decoded sample at raw bytes p; bytes of an undecodable layout give 0.
double decodeSample(const uint8_t* p, const FormatHeader& header, double scale, bool& warnedPcm32) {
    const int bits = header.bitsPerSample;
    if (header.formatTag == 1) {
        switch (bits) {
            case 8: return (double(p[0]) - 128.0) * scale;
            case 16: return double(int16_t(read16(p))) * scale;
            case 24: {
                int32_t v = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16));
                // Extends the sign of the 24-bit value by hand: 0xFFFFFF is 16777215, minus
                // 16777216 gives -1.
                if (v & 0x800000) v -= 0x1000000;
                return double(v) * scale;
            }
            case 32:
                if (!warnedPcm32) {
                    QV_STD::printMessage("UGH PCM32...");
                    warnedPcm32 = true;
                }
                return double(int32_t(read32(p))) * scale;
            default: return 0.0;
        }
    }
    // Float samples are returned as stored, without scale or clipping, so they may lie beyond -1
    // and 1.
    if (header.formatTag == 3) {
        if (bits == 32) {
            float v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        if (bits == 64) {
            double v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
    }
    return 0.0;
}

bool decodeInto(QV_WavFile& target, const QV_WavRiff::Reader& riff) {
    target.name[0] = 0;
    QV_WavRiff::Chunk chunk;
    if (riff.find("krWT", chunk)) {
        uint8_t info[kInfoChunkSize] = {};
        riff.read(chunk, info, sizeof info);
        // A short chunk leaves the rest of info zero, which ends the name early. The name is set
        // before the format is checked, so a read that fails later has already changed it.
        std::memcpy(target.name, info + 16, 255);
        target.name[255] = 0;
    }

    if (!riff.find("fmt ", chunk)) {
        QV_STD::printMessage("File contains no fmt chunk");
        return false;
    }
    const FormatHeader header = readFormat(riff, chunk);
    QV_STD::printMessage("SampleFormat: %s", formatName(header.formatTag));
    QV_STD::printMessage("numChannels: %d", int(header.channels));
    QV_STD::printMessage("sampleRate: %d", int(header.sampleRate));
    QV_STD::printMessage("bitsPerSamples: %d", int(header.bitsPerSample));
    QV_STD::printMessage("dataBlockSize: %d", int(header.blockAlign));

    // Rounds up to whole bytes. Stereo at 24 bits gives 3 bytes per sample and a frame of 6; this
    // computed size, not the header's blockAlign, drives the decoding.
    const int bytesPerSample = (header.bitsPerSample + 7) / 8;
    const int frameSize = header.channels * bytesPerSample;
    if (frameSize != header.blockAlign)
        QV_STD::printMessage("ALERT! Malformed Wavefile dataBlockSize %d != waveHeader.dataBlockSize %d", frameSize,
                             int(header.blockAlign));
    // Zero channels or zero bits would otherwise divide by zero in the frame count.
    if (frameSize == 0) return false;

    if (!riff.find("data", chunk)) {
        QV_STD::printMessage("File contains no data chunk");
        return false;
    }
    // The declared size is the file's word; only the bytes really present are allocated and read.
    uint8_t* raw = static_cast<uint8_t*>(QV_ALLOCATE(std::max<uint64_t>(chunk.presentSize, 16)));
    const uint64_t bytesRead = riff.read(chunk, raw, chunk.presentSize);
    if (bytesRead != chunk.declaredSize)
        QV_STD::printMessage("Actual chunk differs in size: %d <-> %d", int(bytesRead), int(chunk.declaredSize));
    // The division drops an incomplete last frame: 20 bytes with 6-byte frames give 3 frames.
    const uint64_t frames = bytesRead / uint64_t(frameSize);
    QV_STD::printMessage("numSamples: %d -> %d", int(frames), int(frames / 2048));

    QV_AudioBuffer samples(frames, header.channels, int32_t(header.sampleRate));
    if (frames > 0 && samples.channels == nullptr) {
        QV_FREE(raw);
        return false;
    }
    // The extra 0.5 keeps full-scale PCM just inside -1 to 1: for 16 bits, -32768 / 32768.5 is
    // about -0.99998.
    const double scale = 1.0 / (std::ldexp(1.0, header.bitsPerSample - 1) + 0.5);
    bool warnedPcm32 = false;
    double smallest = 1024.0, largest = -1024.0;
    for (uint64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < header.channels; ++c) {
            const uint8_t* p = raw + (f * header.channels + uint64_t(c)) * uint64_t(bytesPerSample);
            const double value = decodeSample(p, header, scale, warnedPcm32);
            samples.channels[c][f] = float(value);
            smallest = std::min(smallest, value);
            largest = std::max(largest, value);
        }
    }
    QV_STD::printMessage("wav import min %.5f max %.5f", smallest, largest);
    if (frames >= 1028) {
        const float* mid = samples.channels[0];
        QV_STD::printMessage("Mid Samples 1023-1027 %.5f, %.5f, %.5f, %.5f, %.5f", double(mid[1023]),
                             double(mid[1024]), double(mid[1025]), double(mid[1026]), double(mid[1027]));
    }
    target.samples = std::move(samples);
    QV_FREE(raw);
    return true;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Low half first, so 0x12345678 is stored as 78 56 34 12, the little-endian order of RIFF,
// whatever the host uses.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

}  // namespace

bool QV_WavLoader::readWaveFile(QV_WavFile& target, const char* path) {
    try {
        QV_WavRiff::Reader riff(path);
        return decodeInto(target, riff);
    } catch (const QV_WavRiff::Exception& failure) {
        failure.print();
    } catch (...) {
        QV_STD::printMessage("Unknown exception while trying to parse file.");
    }
    return false;
}

bool QV_WavLoader::writeWaveFile(const char* path, const QV_WaveFileReference& reference, const char* name,
                                 const float* samples) {
    const uint64_t count = uint64_t(reference.frameCount) * reference.samplesPerFrame;
    const uint64_t dataBytes = count * 4;
    // Sums the chunks appended below, 372 bytes plus the samples, so a chunk changed there must be
    // changed here too. The 8 bytes of the RIFF id and size are not counted, hence the addition in
    // reserve. Every chunk size is even, so no padding bytes are needed.
    const uint64_t riffSize = 4 + (8 + 16) + (8 + kInfoChunkSize) + (8 + kMarkerChunkSize) + 8 + dataBytes;
    if (riffSize > 0xFFFFFFFFull || (count > 0 && samples == nullptr)) {
        QV_WavRiff::Exception{"Wavetable too large for a RIFF file"}.print();
        return false;
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(riffSize) + 8);
    putId(out, "RIFF");
    put32(out, uint32_t(riffSize));
    putId(out, "WAVE");

    putId(out, "fmt ");
    put32(out, 16);
    put16(out, 3);
    put16(out, 1);
    put32(out, 44100);
    put32(out, 176400);
    put16(out, 4);
    put16(out, 32);

    putId(out, "krWT");
    put32(out, kInfoChunkSize);
    put32(out, reference.checksum);
    put32(out, reference.frameCount);
    put32(out, reference.samplesPerFrame);
    put32(out, 0);
    char nameField[256] = {};
    // Copying at most 255 characters into the zeroed field keeps its last byte as terminator;
    // longer names are cut.
    if (name != nullptr) std::strncpy(nameField, name, 255);
    out.insert(out.end(), nameField, nameField + 256);

    putId(out, "clm ");
    put32(out, kMarkerChunkSize);
    const std::string marker = std::string("<!>2048 00000000 wavetable (") + kMarkerOrigin + ")";
    out.insert(out.end(), marker.begin(), marker.end());

    putId(out, "data");
    put32(out, uint32_t(dataBytes));
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, samples + i, 4);
        put32(out, bits);
    }

    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        QV_WavRiff::Exception{std::string("Can't open \"") + path + "\" for writing"}.print();
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing flushes buffered bytes and can fail itself, so its result counts as much as that of
    // fwrite. The file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        QV_WavRiff::Exception{std::string("Can't write \"") + path + "\""}.print();
        return false;
    }
    return true;
}
