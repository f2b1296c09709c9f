// One chunk of the product's matrix load: six matrices of two entries each, applied and restored for 16 voices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Projects/Talvin3/Modulation/QV_ModMatrix.h"
#include "tests/Projects/Talvin3/Modulation/ModulationTestSupport.h"

namespace {
constexpr int kMatrices = 6;
constexpr int kVoices = 16;

void BM_SixMatricesSixteenVoices(benchmark::State& state) {
    ModulationAudioMan am;
    am.addParameter(0, 0, QV_ParameterInfo{}, 0);
    std::vector<std::pair<float, float>> ranges(kMatrices, {0.0f, 100.0f});
    TargetModule first(am, 3, ranges);
    TargetModule second(am, 4, ranges);
    std::vector<std::unique_ptr<QV_ModMatrix>> matrices;
    // Static storage outlives each call, and the library may call this function several times
    // while it settles the iteration count. That is why every row is cleared below before it is
    // filled. The matrices keep pointers into these rows, so the rows must stay put while the
    // matrices live.
    alignas(16) static int32_t own[kMatrices][32];
    QV_ParameterProcessor* previous = nullptr;
    for (int i = 0; i < kMatrices; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "MM%d: ModMatrix %d", i + 1, i + 1);
        // Each matrix is given the one before it, and the first gets null. The raw pointer stays
        // good when the vector grows, because only the owning pointers move, not the matrices.
        matrices.push_back(std::make_unique<QV_ModMatrix>(&am, name, previous, 2));
        previous = matrices.back().get();
        int32_t* values = own[i];
        std::memset(values, 0, sizeof own[i]);
        float depth = 25.0f;
        values[QV_ModMatrix::k_active] = 1;
        values[QV_ModMatrix::k_source] = 1 + i;
        values[QV_ModMatrix::k_dest] = first.ids[i];
        values[QV_ModMatrix::k_dest + 1] = second.ids[i];
        // The region is an int32_t array, so the float's four bytes are copied in as they are. A
        // plain assignment would convert 25.0f to the integer 25, which is a different bit
        // pattern.
        std::memcpy(&values[QV_ModMatrix::k_depth], &depth, 4);
        std::memcpy(&values[QV_ModMatrix::k_depth + 1], &depth, 4);
        values[QV_ModMatrix::k_curve] = 0;
        // The second entry differs from the first, which keeps curve 0 here and slew 0 from the
        // memset.
        values[QV_ModMatrix::k_curve + 1] = 2;
        values[QV_ModMatrix::k_slew + 1] = 1;
        matrices.back()->parameterRegion = reinterpret_cast<uint8_t*>(values);
    }
    auto pb = makeProcessBlock();
    for (int s = 1; s <= kMatrices; ++s) pb->currentValues[s] = 0.1f * float(s);

    for (auto _ : state) {
        pb->unitCounter += 4;
        for (auto& matrix : matrices) matrix->prepareBlock(pb.get());
        for (int32_t voice = 0; voice < kVoices; ++voice) {
            // The result of applyLinks goes straight into restoreFrom, so one voice's changes are
            // undone before the next voice starts from the same block.
            restoreFrom(applyLinks(&first.module, first.block, pb.get(), voice), &first.module);
            restoreFrom(applyLinks(&second.module, second.block, pb.get(), voice), &second.module);
        }
        benchmark::DoNotOptimize(first.block[0]);
    }
}
BENCHMARK(BM_SixMatricesSixteenVoices)->Unit(benchmark::kMicrosecond);
}  // namespace
