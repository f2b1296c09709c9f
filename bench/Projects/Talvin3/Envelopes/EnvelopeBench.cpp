// The voices render their envelopes every chunk. A 64-sample chunk at 48 kHz lasts 1333 us; the MSEG with 16
// voices morphing between two curves must stay below 3 % of that (40 us). The ADSR is measured for scale.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveMorph.h"
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"
#include "Projects/Talvin3/Envelopes/Talvin3_EnvelopeGenerator.h"
#include "Projects/Talvin3/Envelopes/Talvin3_MSEGRenderer.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other benchmarks' files in
// the sanitised build's unity batches.
namespace EnvelopeBenches {

namespace {

constexpr int kVoices = 16;
constexpr int kValues = 16;  // one chunk: four units of four values

void BM_MsegSixteenVoicesMorphing(benchmark::State& state) {
    auto set = std::make_unique<QV_UnorderedSpline_CurveSet>(8, 3);
    set->setEnvelopeDefaults(true);
    for (int i = 0; i < set->numIndexes(); ++i) set->storeDefault(i);
    UnoSpline::Array second = set->curve(1);
    for (int p = 0; p < second.count; ++p) second.Points[p].XY.y *= 0.5f;
    set->storeComplex(2, &second, int32_t(sizeof second));
    auto morph = std::make_unique<QV_UnorderedSpline_CurveMorph<8>>();
    morph->update(*set);

    Talvin3_MSEGParameters params;
    params.timeBase = Talvin3_MSEGTimeBase::k_seconds;
    std::vector<Talvin3_MSEGVoice> voices(kVoices);
    auto curve = std::make_unique<UnoSpline::Array>();
    float out[kValues];
    int32_t activity = 1;
    Talvin3_MSEGEvents events;
    const double increment = Talvin3_MSEGRenderer::timeBaseIncrement(params.timeBase, 1.0 / 48000.0, 120.0);
    float position = 10.0f;
    for (auto _ : state) {
        for (int v = 0; v < kVoices; ++v) {
            *curve = *morph->getCurveAt(v, position);
            Talvin3_MSEGRenderer::Diagnostics diagnostics;
            Talvin3_MSEGRenderer::render(voices[v], params, *curve, events, increment, false, kValues, out,
                                         &activity, diagnostics);
            benchmark::DoNotOptimize(out);
        }
        position = position < 90.0f ? position + 0.5f : 10.0f;
    }
}
BENCHMARK(BM_MsegSixteenVoicesMorphing);

void BM_AdsrSixteenVoices(benchmark::State& state) {
    Talvin3_EnvelopeParameters params;
    std::vector<Talvin3_EnvelopeVoice> voices(kVoices);
    std::vector<float> gate(kValues, 1.0f), trigger(kValues, 0.0f), velocity(kValues, 1.0f), key(kValues, 0.0f);
    Talvin3_EnvelopeInputs inputs;
    inputs.gate = gate.data();
    inputs.trigger = trigger.data();
    inputs.velocity = velocity.data();
    inputs.keyFollow = key.data();
    for (auto& voice : voices) voice.gatePending = 1;
    float out[kValues];
    int32_t activity = 0;
    for (auto _ : state) {
        inputs.unitCounter += 4;
        for (auto& voice : voices) {
            voice.lastUnitCount = inputs.unitCounter - 4;
            Talvin3_EnvelopeGenerator::process(voice, params, inputs, 4, out, &activity);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_AdsrSixteenVoices);

}  // namespace

}  // namespace EnvelopeBenches
