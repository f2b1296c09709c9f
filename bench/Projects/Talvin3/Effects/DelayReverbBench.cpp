// Ten seconds of stereo at 48 kHz through the delay and the reverb in 64-sample host blocks (96 kHz inside).
// The share of one core is the reported time divided by 10 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Effects/Crelk_DelayDSP.h"
#include "Projects/Talvin3/Effects/Crelk_ReverbDSP.h"
#include "VoxarumFrame/DSP/QV_AlignedBy.h"

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int kBlock = 64;
// 480,000 samples divide evenly into 7,500 blocks of 64, so the run is exactly ten seconds.
constexpr int kBlocksPerTenSeconds = 10 * 48000 / kBlock;

// One stereo block of input and room for one of output. The same 64 samples are fed in for every
// block, so the sines restart at each block boundary instead of running on.
struct Input {
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    std::vector<float> outLeft = std::vector<float>(kBlock), outRight = std::vector<float>(kBlock);
    Input() {
        for (int i = 0; i < kBlock; ++i) {
            left[size_t(i)] = 0.5f * std::sin(0.05f * float(i));
            right[size_t(i)] = 0.5f * std::cos(0.031f * float(i));
        }
    }
};

void BM_DelayTenSecondsStereo(benchmark::State& state) {
    // The size is given in bytes, hence the factor for the floats. This buffer and the diffusers
    // are declared before dsp, so they are destroyed after it and its pointers into them stay
    // valid for its whole life.
    QV_AlignedBy main(sizeof(float) * Crelk_DelayDSP::mainFloats(kSampleRate));
    std::vector<float> diffusers(Crelk_DelayDSP::kDiffuserFloats);
    auto dsp = std::make_unique<Crelk_DelayDSP>();
    dsp->createLines(main.as<float>(), Crelk_DelayDSP::mainCapacity(kSampleRate), diffusers.data(), false);
    // Defaults, with diffusion on so every stage does work.
    const float parameters[Crelk_DelayDSP::k_parameterCount] = {1, 7, 9, 100, 75, 20, 50, 20, 80, 50, 60, 0};
    Input io;
    for (auto _ : state) {
        // The processor is not reset between blocks or iterations, so apart from the very first
        // blocks it works on lines that already hold signal.
        for (int b = 0; b < kBlocksPerTenSeconds; ++b)
            dsp->process(parameters, kSampleRate, 120.0, io.left.data(), io.right.data(), io.outLeft.data(),
                         io.outRight.data(), 4);
        benchmark::DoNotOptimize(io.outLeft.data());
    }
}
BENCHMARK(BM_DelayTenSecondsStereo)->Unit(benchmark::kMillisecond);

// With sweepTone, "Tone" moves every block so both filters recompute their coefficients every frame: the
// reverb's worst case.
void runReverb(benchmark::State& state, bool sweepTone) {
    // One layout serves twice: it gives the size of the storage here and tells createLines how to
    // divide it. Both uses need the same sample rate.
    const Crelk_ReverbDSP::Layout layout = Crelk_ReverbDSP::layout(kSampleRate);
    QV_AlignedBy storage(sizeof(float) * layout.floats());
    QV_AlignedBy highPass(sizeof(DSP_SVF::Coefficients)), lowPass(sizeof(DSP_SVF::Coefficients));
    auto dsp = std::make_unique<Crelk_ReverbDSP>();
    dsp->createLines(storage.as<float>(), layout, highPass.as<DSP_SVF::Coefficients>(),
                     lowPass.as<DSP_SVF::Coefficients>(), false);
    float parameters[Crelk_ReverbDSP::k_parameterCount] = {20, 80, 50, 100, 0, 75, 20, 0};
    Input io;
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerTenSeconds; ++b) {
            // The value climbs by 1 per block from -100 to 99 and then drops back to -100, so it
            // differs from the previous block's each time. 7,500 blocks make 37.5 such sweeps.
            if (sweepTone) parameters[Crelk_ReverbDSP::k_tone] = float(b % 200) - 100.0f;
            dsp->process(parameters, kSampleRate, io.left.data(), io.right.data(), io.outLeft.data(),
                         io.outRight.data(), 4);
        }
        benchmark::DoNotOptimize(io.outLeft.data());
    }
}

// Tone keeps its starting value here, so the difference from the sweep below is the cost of the
// changing filters.
void BM_ReverbTenSecondsStereo(benchmark::State& state) { runReverb(state, false); }
BENCHMARK(BM_ReverbTenSecondsStereo)->Unit(benchmark::kMillisecond);

void BM_ReverbTenSecondsToneSweep(benchmark::State& state) { runReverb(state, true); }
BENCHMARK(BM_ReverbTenSecondsToneSweep)->Unit(benchmark::kMillisecond);

}  // namespace
