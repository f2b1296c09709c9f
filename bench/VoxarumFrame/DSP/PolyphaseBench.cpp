#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "VoxarumFrame/DSP/QV_Polyphase.h"

namespace {

// One block of the delay and reverb: 512 samples up to twice the rate and back down.
void BM_PolyphaseUpDown512(benchmark::State& state) {
    constexpr int kCount = 512;
    alignas(16) static float work[4 * kCount];
    static float left[kCount], right[kCount];
    for (int i = 0; i < kCount; ++i) {
        left[i] = std::sin(0.1f * i);
        right[i] = std::cos(0.07f * i);
    }
    QV_Polyphase::State up, down;
    std::memset(&up, 0, sizeof up);
    std::memset(&down, 0, sizeof down);
    for (auto _ : state) {
        QV_Polyphase::upsample2x(work, left, right, kCount, &up, 0);
        QV_Polyphase::downsample2x(left, right, work, kCount, &down, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PolyphaseUpDown512)->Unit(benchmark::kMicrosecond);

}  // namespace
