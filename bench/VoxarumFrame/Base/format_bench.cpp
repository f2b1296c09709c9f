// Formatting one log-style line with five conversions into a caller's buffer.
#include <benchmark/benchmark.h>

#include "VoxarumFrame/Base/QV_STD.h"

// Times the formatter and the bounded scanner, each on a line with several fields and with stack
// buffers, so the loops set up no storage of their own. Every iteration counts as one item.
static void FormatFiveConversions(benchmark::State& state) {
    char buffer[256];
    int voice = 0;
    for (auto _ : state) {
        // The arguments change with voice: 17 gives note 61 and level 0.517. The last product is
        // unsigned, so it wraps instead of overflowing.
        int length = QV_STD::snprintf(buffer, sizeof buffer, "voice %d note %M level %.3f name %s id %X", voice,
                                      60 + (voice & 15), 0.5 + voice * 0.001, "Lead", voice * 2654435761u);
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
        ++voice;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatFiveConversions);

static void ScanThreeFields(benchmark::State& state) {
    int channel = 0;
    float value = 0.0f;
    char name[64];
    for (auto _ : state) {
        int count =
            QV_STD::SScanfBounded("12:Cutoff Frequency, 0.75", sizeof name, "%d:%s, %f", &channel, name, &value);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ScanThreeFields);
