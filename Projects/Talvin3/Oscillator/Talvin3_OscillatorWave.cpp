// The oscillator's side of the wave update: its parameter block and voice state as the wave generation reads
// them, and the "WvPlot" request.
#include <atomic>

#include "Projects/Talvin3/Oscillator/Talvin3_OscGeometry.h"
#include "Projects/Talvin3/Oscillator/Talvin3_Oscillator.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

// Stands in when there is no process block or its sample rate is not positive.
constexpr float kFallbackSampleRate = 44100.0f;

// The slots are passed as pointers into p, so the result must not outlive the block it was made
// from.
Y3O_WaveParameters waveParameters(const Talvin3_OscParameters& p) {
    return {p.Pos, p.PreList, p.PlotSrc, p.Domain, p.Source, p.CrvMath, p.DCBlock, {&p.fx[0], &p.fx[1]}};
}

// Mostly pointers into the voice, so the wave update's changes to fields such as waveDirty land in
// the voice itself. The view must not outlive it.
Y3O_WaveVoice waveVoice(OscillatorVoiceState& v) {
    return {v.curveRender,        v.harmonicMagnitudes, &v.lastMorphPosition, &v.waveDirty,
            {&v.fxState[0], &v.fxState[1]}, {v.fxModulation[0], v.fxModulation[1]}, &v.lastDelivery};
}

}  // namespace

// The caller must have stored the effect slots' modulation in voice.fxModulation beforehand, as
// updateSpectrum does, because the view is built from it here.
bool Talvin3_Oscillator::generateWave(float* table, const Talvin3_OscParameters& params, OscillatorVoiceState& voice,
                                      int32_t flags, float cyclesPerSample, float morphPosition) {
    Y3O_WaveVoice view = waveVoice(voice);
    return waveGenerator.generateWave(table, waveParameters(params), view, flags, cyclesPerSample, morphPosition);
}

// Renders the plot anew on each request. Without a parameter block the record is returned as it
// last stood.
void* Talvin3_Oscillator::getParameterData(int32_t index) {
    if (index != kPlotParameter) return nullptr;
    const Talvin3_OscParameters* params = parameters();
    if (params && !plotVoice) makePlotVoice();
    if (params && plotVoice) {
        const QV_ProcessBlock* block = audioMan ? audioMan->getProcessBlock() : nullptr;
        const int64_t chunks = block ? block->unitCounter : 0;
        Y3O_WaveVoice view = waveVoice(*plotVoice);
        waveGenerator.renderPlot(waveParameters(*params), view, chunks, waveSampleRate(), wavePlot->values);
    }
    return wavePlot;
}

const UnoSpline::Array* Talvin3_Oscillator::getPlotMorphedCurve(float position) {
    if (!Curves1) return nullptr;
    if (!plotMorph) plotMorph = std::make_unique<QV_UnorderedSpline_CurveMorph<Y3O_CurveMorph::kNumCurves>>();
    plotMorph->updateMorphs(static_cast<const QV_UnorderedSpline_CurveSet&>(*Curves1));
    return plotMorph->getMorphedCurve(position);
}

void Talvin3_Oscillator::setCurveMaths(int method) {
    // The plot sets it from the main thread beside the voices; both store the same "CrvMath".
    std::atomic_ref<int> cached(curveMorph.renderMethod);
    // Storing only on a change spares the voices needless writes to shared memory. Relaxed order
    // is enough, as the value does not announce any other data.
    if (cached.load(std::memory_order_relaxed) != method) cached.store(method, std::memory_order_relaxed);
}

float Talvin3_Oscillator::waveSampleRate() {
    const QV_ProcessBlock* block = audioMan ? audioMan->getProcessBlock() : nullptr;
    // A NaN rate fails the comparison too and takes the fallback.
    return block && block->sampleRate > 0.0f ? block->sampleRate : kFallbackSampleRate;
}
