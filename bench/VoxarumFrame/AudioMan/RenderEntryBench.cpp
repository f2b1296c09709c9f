// One host block through the render entry of an engaged audio manager with an empty product graph: 64-sample
// blocks at 48 kHz, aligned (no added latency) and through the stereo render with the base-latency buffer.
// "realtime_pct" is the share of the block's duration the render takes.
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int32_t kBlock = 64;
constexpr double kSampleRate = 48000.0;

void quietLog(void*, const char*) {}

class EmptyProduct : public QV_AudioMan {
public:
    EmptyProduct() : QV_AudioMan(nullptr, 2, 0) {}
    void createModules() override {}
};

void renderBlocks(benchmark::State& state, bool baseLatencyBuffer, int32_t blockLength) {
    QV_STD::setLogSink(quietLog, nullptr);
    Platform::CoreFoundation::RunLoop loop;
    Platform::CoreFoundation::ScopedCurrentRunLoop current(loop);
    {
        EmptyProduct man;
        man.engage();
        man.getMainCircuit()->setOutputLevelOverride(true);
        man.applyPreferenceFlag(QV_AudioMan::kOptionBaseLatencyBuffer, baseLatencyBuffer ? 1 : 0);
        QV_ProcessBlock* pb = man.getProcessBlock();
        pb->sampleRate = float(kSampleRate);
        pb->sampleRateDouble = kSampleRate;
        pb->secondsPerSample = 1.0 / kSampleRate;
        std::vector<float> in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].assign(size_t(blockLength), 0.25f);
            out[c].assign(size_t(blockLength), 0.0f);
            pb->mainInputs[c] = in[c].data();
            pb->outputs[c] = out[c].data();
        }
        pb->blockLength = uint32_t(blockLength);
        man.render();
        for (auto _ : state) {
            man.render();
            benchmark::DoNotOptimize(out[0].data());
        }
        const double blockSeconds = blockLength / kSampleRate;
        state.counters["realtime_pct"] = benchmark::Counter(double(state.iterations()) * blockSeconds / 100.0,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        for (int c = 0; c < 2; ++c) pb->mainInputs[c] = pb->outputs[c] = nullptr;
        man.disengage();
    }
    QV_STD::setLogSink(nullptr, nullptr);
}

void BM_RenderAligned64(benchmark::State& state) { renderBlocks(state, false, kBlock); }
BENCHMARK(BM_RenderAligned64);

void BM_RenderStereoBuffered64(benchmark::State& state) { renderBlocks(state, true, kBlock); }
BENCHMARK(BM_RenderStereoBuffered64);

// A host block that is no multiple of 16: chunks of 64 and 48 with samples held over.
void BM_RenderStereoBuffered100(benchmark::State& state) { renderBlocks(state, true, 100); }
BENCHMARK(BM_RenderStereoBuffered100);

}  // namespace
