#pragma once
// Byte-level WAV files for the reader, and frames and spectra for the frame operations of the wave loader.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "VoxarumFrame/DSP/QV_math.h"

namespace wavtest {

inline void put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
inline void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
inline std::string wavChunk(const char* id, const std::string& body, int64_t declared = -1) {
    std::string out(id, 4);
    put32(out, declared < 0 ? uint32_t(body.size()) : uint32_t(declared));
    out += body;
    if (body.size() % 2) out += '\0';
    return out;
}
inline std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::string out;
    const uint16_t align = uint16_t(channels * ((bits + 7) / 8));
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * align);
    put16(out, align);
    put16(out, bits);
    return out;
}
inline std::string riff(const std::string& chunks) {
    std::string out("RIFF");
    put32(out, uint32_t(chunks.size() + 4));
    return out + "WAVE" + chunks;
}
// A complete file: fmt chunk of the layout, then a data chunk of the raw bytes.
inline std::string wav(uint16_t tag, uint16_t channels, uint16_t bits, const std::string& data) {
    return riff(wavChunk("fmt ", fmtBody(tag, channels, 44100, bits)) + wavChunk("data", data));
}
inline void writeWavFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
inline std::string readWavFile(const std::string& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// A loader with its three buffers allocated; heap-held because it carries large tables.
inline std::unique_ptr<QV_WavLoader> makeLoader(int frames) {
    auto loader = std::make_unique<QV_WavLoader>();
    loader->allocateBuffers(frames);
    loader->numFrames = frames;
    return loader;
}
inline float* frame(QV_WavLoader& loader, int index, int32_t buffer = QV_WaveCodes::kMain) {
    return loader.buffer(buffer) + index * QV_WavLoader::kFrameSize;
}
// amplitude x sin(2 pi bin i / 2048 + phase) added to a frame.
inline void addSine(float* frame, int bin, double amplitude, double phase = 0.0) {
    for (int i = 0; i < QV_WavLoader::kFrameSize; ++i)
        frame[i] += float(amplitude * std::sin(2.0 * M_PI * bin * i / QV_WavLoader::kFrameSize + phase));
}

struct Polar {
    std::vector<float> magnitudes = std::vector<float>(1024);
    std::vector<float> phases = std::vector<float>(1024);
};
inline Polar polarOf(QV_WavLoader& loader, const float* frame) {
    alignas(16) float in[2048];
    alignas(16) float spectrum[2048];
    std::copy(frame, frame + 2048, in);
    loader.fft.FFT(11, in, spectrum);
    Polar result;
    QV_math::magnitudesAndPhases(result.magnitudes.data(), result.phases.data(), spectrum, 2048);
    return result;
}

}  // namespace wavtest
