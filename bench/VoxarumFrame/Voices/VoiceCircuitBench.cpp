// Note handling of the product's voice circuit: a burst of 64 note-ons in one block on 16 voices with eight
// allowed, so that most notes steal and every one releases surplus clusters.
#include <benchmark/benchmark.h>

#include "tests/VoxarumFrame/Voices/VoiceCircuitTestSupport.h"
#include "VoxarumFrame/Voices/QV_NoteScheduler.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

void BM_ResetVoices(benchmark::State& state) {
    VoiceCircuitFixture f;
    for (auto _ : state) f.circuit->setSampleRate(f.engine.pb);
}
BENCHMARK(BM_ResetVoices);

// Reset plus the burst; the reset's own share is the benchmark above.
void BM_NoteOnBurst64(benchmark::State& state) {
    VoiceCircuitFixture f;
    f.set(QV_VoiceCircuit::kMode, float(state.range(0)));
    for (auto _ : state) {
        f.circuit->setSampleRate(f.engine.pb);
        for (int32_t k = 0; k < 64; ++k) f.noteOn(36 + (k * 7) % 60, k % 4, 100.0f, k);
        benchmark::DoNotOptimize(f.circuit->voice(0)->state);
    }
}
BENCHMARK(BM_NoteOnBurst64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SchedulerPut64(benchmark::State& state) {
    note_scheduler scheduler;
    for (auto _ : state) {
        scheduler.reset();
        for (int32_t k = 0; k < 64; ++k) scheduler.putEvent(36 + k % 48, k % 2 ? 0 : 100, k * 8, 0, 0, 0);
        benchmark::DoNotOptimize(scheduler.eventHead());
    }
}
BENCHMARK(BM_SchedulerPut64)->Unit(benchmark::kMicrosecond);

}  // namespace
