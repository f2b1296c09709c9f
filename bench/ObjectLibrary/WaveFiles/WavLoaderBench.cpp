/*
 * Times three jobs of QV_WavLoader: evaluating a formula over 256 frames, morphing between the
 * first and the last frame, and reading a WAV file from disk. The first two share
 * loaderWithFrames, set the frame range through start and end, and keep one loader for all
 * iterations. The file benchmark writes its own input to the temporary directory before the timed
 * loop and removes it afterwards.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VoxarumFrame/Base/QV_STD.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"

namespace {

void silentLog(void*, const char*) {}

std::unique_ptr<QV_WavLoader> loaderWithFrames() {
    auto loader = std::make_unique<QV_WavLoader>();
    loader->allocateBuffers(256);
    // Frame k starts at k * 2048 and mixes two harmonics chosen by k: frame 6 gets harmonics 2 and
    // 13. The pairs repeat after 55 frames.
    for (int k = 0; k < 256; ++k)
        for (int i = 0; i < 2048; ++i)
            loader->main[k * 2048 + i] = float(std::sin(2 * M_PI * (1 + k % 5) * i / 2048) +
                                               0.3 * std::sin(2 * M_PI * (7 + k % 11) * i / 2048));
    return loader;
}

// A Wave command over all 256 frames: 2 x 2048 evaluations per frame, about a million in all.
void BM_WaveFormula256Frames(benchmark::State& state) {
    QV_STD::setLogSink(silentLog, nullptr);
    auto loader = loaderWithFrames();
    loader->start = 0, loader->end = 255;
    for (auto _ : state) {
        const int result = loader->applyFormula("0.5 * sin(2*pi*(3*phase + table)) + lowpass(input, 0.4, 0.2)", 0);
        benchmark::DoNotOptimize(result);
    }
    QV_STD::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_WaveFormula256Frames)->Unit(benchmark::kMillisecond);

// Interpolate with Morph2 between frames 0 and 255: 254 filled frames, each with its own peak analysis.
void BM_MorphInterpolation254Frames(benchmark::State& state) {
    auto loader = loaderWithFrames();
    loader->start = 0, loader->end = 255;
    loader->interpolationType = QV_WaveCodes::kMorph2;
    for (auto _ : state) {
        loader->interpolateFrames();
        benchmark::DoNotOptimize(loader->main[2048 * 100]);
    }
}
BENCHMARK(BM_MorphInterpolation254Frames)->Unit(benchmark::kMillisecond);

// A 10 MB 16-bit stereo WAV file.
void BM_ReadWave10MB(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "voxarum-bench-10mb.wav").string();
    // 10,485,760 bytes at 4 bytes per stereo sample pair make 2,621,440 pairs, about 59 s at 44.1
    // kHz.
    const uint32_t dataBytes = 10 * 1024 * 1024;
    {
        std::vector<uint8_t> file(44 + dataBytes);
        auto put32 = [&](size_t at, uint32_t v) {
            // Writes the lowest byte first, as RIFF requires, whatever the byte order of the
            // machine.
            for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
        };
        // The RIFF size leaves out the first 8 bytes of the file, hence 36 rather than 44 on top
        // of the data.
        std::memcpy(file.data(), "RIFF", 4), put32(4, 36 + dataBytes), std::memcpy(file.data() + 8, "WAVEfmt ", 8);
        // Two of these calls write a pair of 16-bit fields at once, the lower half first: format 1
        // (PCM) with 2 channels, and a block size of 4 bytes with 16 bits per sample.
        put32(16, 16), put32(20, 1 | (2 << 16)), put32(24, 44100), put32(28, 44100 * 4), put32(32, 4 | (16 << 16));
        std::memcpy(file.data() + 36, "data", 4), put32(40, dataBytes);
        for (uint32_t i = 0; i < dataBytes; ++i) file[44 + i] = uint8_t(i * 7);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    QV_STD::setLogSink(silentLog, nullptr);
    QV_WavFile target;
    for (auto _ : state) benchmark::DoNotOptimize(QV_WavLoader::readWaveFile(target, path.c_str()));
    QV_STD::setLogSink(nullptr, nullptr);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadWave10MB)->Unit(benchmark::kMillisecond);

}  // namespace
