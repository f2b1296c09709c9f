// The spline editor's transfers: rendering and writing the wavetable of 16 curves, fitting one 2048-sample cycle,
// and the whole multi-frame import of a 64,000-sample recording.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "QV_View/SplineEditor/Control/QV_SplineEdit_CycleFit.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Wavetable.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "tests/QV_View/SplineEditor/SplineEditorFixtures.h"

namespace SplineTransferBench {

namespace {

constexpr double kTwoPi = 6.28318530718;

// A cycle whose harmonics change with `colour` 0..1, at full level.
std::vector<float> cycle(int n, double colour) {
    std::vector<float> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Dividing by n and not n - 1 leaves out the end point, which equals the first sample, so
        // the cycle repeats without a doubled sample.
        const double phase = double(i) / double(n);
        double value = 0.0;
        // Harmonic h has the level colour^(h-1) / h. At colour 0 only the fundamental is left,
        // since pow(0, 0) is 1; at 1 the levels fall as 1/h, like a sawtooth; at 0.5 the second
        // harmonic has 0.25.
        for (int h = 1; h <= 8; ++h) value += std::sin(kTwoPi * h * phase) * std::pow(colour, h - 1) / h;
        samples[size_t(i)] = float(value * 0.6);
    }
    return samples;
}

std::vector<SplineExport::PlacedCurve> sixteenCurves() {
    std::vector<SplineExport::PlacedCurve> order;
    for (int c = 0; c < 16; ++c) {
        const std::vector<float> samples = cycle(2048, double(c) / 15.0);
        SplineExport::PlacedCurve placed;
        placed.index = c;
        // Spreads the curves evenly over 0..100: curve 3 lies at 20 and curve 15 at 100. The
        // colour rises in the same steps, so neighbouring curves differ slightly.
        placed.position = float(c) * 100.0f / 15.0f;
        SplineImport::fitSingleCycle(samples.data(), 2048, SplineImport::CycleSettings(), placed.curve);
        order.push_back(placed);
    }
    return order;
}

void BM_SplineExportRender16Curves(benchmark::State& state) {
    const std::vector<SplineExport::PlacedCurve> order = sixteenCurves();
    // renderWavetable() gets a bare pointer and cannot see the length, so the buffer must have the
    // full kTableSamples. It is allocated once, outside the timing.
    std::vector<float> table(SplineExport::kTableSamples);
    for (auto _ : state) {
        SplineExport::renderWavetable(order, table.data());
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_SplineExportRender16Curves)->Unit(benchmark::kMillisecond);

void BM_SplineExportRenderAndWrite16Curves(benchmark::State& state) {
    const std::vector<SplineExport::PlacedCurve> order = sixteenCurves();
    std::vector<float> table(SplineExport::kTableSamples);
    const std::string path = "/tmp/bench_spline_export_" + std::to_string(getpid()) + ".wav";
    QV_WaveFileReference reference;
    reference.samplesPerFrame = SplineExport::kFrameSize;
    reference.frameCount = SplineExport::kFrameCount;
    reference.totalSamples = uint32_t(SplineExport::kTableSamples);
    for (auto _ : state) {
        SplineExport::renderWavetable(order, table.data());
        // The checksum belongs to the samples just rendered, so it is taken after the render and
        // before the write, and its cost is part of the measured time.
        reference.checksum = QV_WavLoader::checksumOf(table.data(), reference.totalSamples);
        if (!QV_WavLoader::writeWaveFile(path.c_str(), reference, "Exported Wavetable", table.data()))
            state.SkipWithError("the wavetable could not be written");
    }
    // Every iteration writes to the same path, so one removal after the loop is enough.
    unlink(path.c_str());
}
BENCHMARK(BM_SplineExportRenderAndWrite16Curves)->Unit(benchmark::kMillisecond);

void BM_SplineImportSingleCycle2048(benchmark::State& state) {
    const std::vector<float> samples = cycle(2048, 0.5);
    SplineImport::CycleSettings settings;
    // The argument, 0, 1 or 2, picks the fit style, so each style is reported as a result of its
    // own.
    settings.fitStyle = int(state.range(0));
    UnoSpline::Array curve;
    for (auto _ : state) {
        if (!SplineImport::fitSingleCycle(samples.data(), 2048, settings, curve)) state.SkipWithError("no fit");
        benchmark::DoNotOptimize(curve.count);
    }
}
BENCHMARK(BM_SplineImportSingleCycle2048)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The editor's whole multi-frame import: analysis, frame choice and one fit per frame (10 frames, "High").
void BM_SplineImportMultiFrame64000(benchmark::State& state) {
    SplineEditorFixtures::BasicSplineEditor<ControlFixtures::ControlViewMan> scene;
    QV_UnorderedSplineEditor& editor = *scene.editor;
    const std::string path = "/tmp/bench_spline_import_" + std::to_string(getpid()) + ".wav";
    std::vector<float> samples(64000);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The phase counts cycles, not radians, at 220 Hz and 44,100 samples a second, so a cycle
        // is about 200 samples long. The sine multiplies it by two pi, while the sawtooth uses its
        // fractional part.
        const double phase = 220.0 * double(i) / 44100.0;
        const double mix = double(i) / double(samples.size());
        // Fades from a pure sine to a sawtooth over the recording, with equal parts at sample
        // 32,000, so that frames taken from different places differ in shape.
        samples[i] = float(0.6 * ((1.0 - mix) * std::sin(kTwoPi * phase) + mix * (2.0 * (phase - std::floor(phase)) - 1.0)));
    }
    QV_WaveFileReference reference;
    // Frame size times frame count must give the total: 1000 * 64 = 64,000.
    reference.samplesPerFrame = 1000;
    reference.frameCount = 64;
    reference.totalSamples = 64000;
    // The load is tried only if the write succeeded, as || stops at the first failure.
    if (!QV_WavLoader::writeWaveFile(path.c_str(), reference, "bench", samples.data()) ||
        !editor.loadWave(path.c_str(), nullptr))
        state.SkipWithError("the recording could not be loaded");
    // The file goes before the import is timed, so the loop works from what loadWave() took in and
    // not from this path.
    unlink(path.c_str());
    for (auto _ : state) {
        editor.importSample(nullptr);
        // Both flags are checked so that a run which did not take the multi-frame road is not
        // reported as its time.
        if (!editor.multiFrameSample || !editor.sampleLoaded) state.SkipWithError("the analysis failed");
    }
}
BENCHMARK(BM_SplineImportMultiFrame64000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

}  // namespace SplineTransferBench
