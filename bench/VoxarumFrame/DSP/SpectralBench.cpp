/*
 * Times the forward and inverse FFT at 1,024, 2,048 and 16,384 points, the conversion of a
 * spectrum to magnitudes and phases, and the construction of the transform object. The first two
 * build a two-tone test signal and transform it once before timing starts, so signal generation
 * stays out of the figures. The construction benchmark needs no signal and builds a new object on
 * every pass.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/DSP/QV_math.h"

namespace {

// Holds 16,384 floats, just enough for the largest size, log2 14; a larger size argument would run
// past the end. At 64 KB each, the blocks are made static to stay off the stack.
struct alignas(16) Block {
    float values[1 << 14];
};

void fillSignal(Block& block, int size) {
    for (int i = 0; i < size; ++i) block.values[i] = std::sin(0.37f * i) + 0.25f * std::cos(1.9f * i);
}

// Arguments: log2 size, then 0 forward or 1 inverse.
void BM_FFT(benchmark::State& state) {
    const int log2Size = static_cast<int>(state.range(0));
    const bool inverse = state.range(1) != 0;
    QV_FFT fft;
    static Block in, spectrum, out;
    fillSignal(in, 1 << log2Size);
    // Gives the inverse case a real spectrum to work on.
    fft.FFT(log2Size, in.values, spectrum.values);
    for (auto _ : state) {
        if (inverse)
            fft.inverseFFT(log2Size, spectrum.values, out.values);
        else
            fft.FFT(log2Size, in.values, out.values);
        benchmark::DoNotOptimize(out.values[0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FFT)->ArgsProduct({{10, 11, 14}, {0, 1}})->ArgNames({"log2", "inverse"})->Unit(benchmark::kMicrosecond);

void BM_MagnitudesAndPhases2048(benchmark::State& state) {
    QV_FFT fft;
    static Block in, spectrum;
    fillSignal(in, 2048);
    fft.FFT(11, in.values, spectrum.values);
    // Half the transform size: 2,048 real samples give 1,024 bins.
    std::vector<float> magnitudes(1024), phases(1024);
    for (auto _ : state) {
        QV_math::magnitudesAndPhases(magnitudes.data(), phases.data(), spectrum.values, 2048);
        benchmark::DoNotOptimize(phases[1]);
    }
}
BENCHMARK(BM_MagnitudesAndPhases2048)->Unit(benchmark::kMicrosecond);

// Construction prepares every size; an audio manager pays this once per plug-in instance.
void BM_ConstructFFT(benchmark::State& state) {
    for (auto _ : state) {
        QV_FFT fft;
        benchmark::DoNotOptimize(&fft);
    }
}
BENCHMARK(BM_ConstructFFT)->Unit(benchmark::kMicrosecond);

}  // namespace
