#pragma once
// The synthesizer's sound source, "OSC1: Oscillator 1", run once per voice inside the voice circuit. It owns its
// curve set and two effect-slot containers as child modules, the curve morph, one object of every effect and
// additive tool, the wave plot and the module descriptor the spline editor reads.
//
// Per-voice request flags (reset pending, trigger pending, wave dirty) are set by the event and parameter
// handlers and consumed by the same voice's process call, on the audio thread, without locks.

#include <atomic>
#include <cstdint>
#include <memory>

#include "ObjectLibrary/Modulators/QV_ModuleDescriptor.h"
#include "Projects/Talvin3/Oscillator/Talvin3_OscGeometry.h"
#include "Projects/Talvin3/Oscillator/Talvin3_OscTypes.h"
#include "Projects/Talvin3/Oscillator/Y3O_CurveMorph.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveGenerator.h"
#include "Projects/Talvin3/Oscillator/Y3O_WaveHost.h"
#include "Projects/Talvin3/Oscillator/Y3_AdditiveHarmonicTuner.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DX.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Dissociate.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_DualWave.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Filter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Formant.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_GuideFilter.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Lowpass.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_PhaseDistortion.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Posterize.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Rephase.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Scrambler.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Sparse.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralDecay.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralFocus.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_SpectralNoise.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Symmetry.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Sync.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_ToneWorks.h"
#include "Projects/Talvin3/OscEffects/Spectral/Y3_OscFX_Twinkles.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Window.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Wrap.h"
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Zoom.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/DSP/QV_FFT.h"
#include "VoxarumFrame/Circuits/ParameterContainerModule.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class Talvin3_Oscillator : public QV_AudioObject, public ParameterContainerOwner, public Y3O_WaveHost {
public:
    static constexpr int kNumParameters = 42;
    static constexpr int kNumFxParameters = 20;
    static constexpr int kNumFx = 21;
    static constexpr int kPlotParameter = 18;
    static constexpr int kDescriptorParameter = 16;
    static constexpr int kSpecModParameter = 28;

    Talvin3_Oscillator(QV_AudioManServices* audioMan, const char* name, int32_t oscillatorIndex, int32_t transpose);
    ~Talvin3_Oscillator() override;

    int32_t getStateSize() override { return int32_t(sizeof(OscillatorVoiceState)); }
    int32_t getParameterSize() override { return int32_t(sizeof(Talvin3_OscParameters)); }
    void reset() override;
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    int32_t getValueStringList(int32_t index, const QV_ValueName** list) override;
    // The pitch and its modulation depth read in semitones.
    QV_ValueString getValueString(int32_t index, float value, int flags) override;
    void* getParameterPointer(int32_t index) override;
    void* getParameterData(int32_t index) override;
    void parameterChanged(int32_t index) override;
    QV_ProcessFunction getProcessFunction(QV_ProcessBlock* processBlock) override;
    void setSampleRate(QV_ProcessBlock* processBlock) override;
    // Modulated values of this module are not clamped to the parameters' ranges.
    bool queryEnabled() override { return false; }
    // The children are fixed at construction (the curve set and the two slot containers): the test runs per voice
    // and chunk, so it walks them directly instead of the generic tree walk with its type tests.
    bool decideInUse() override;
    const char* getPerformanceHint() override;

    // The effect slots' values live in this module's parameter block; the containers ask for them here.
    void* getParameterPointer(ParameterContainerModule* container, int32_t index) override;
    void* getParameterData(ParameterContainerModule*, int32_t) override { return nullptr; }
    void parameterChanged(ParameterContainerModule*, int32_t*, float*, float*) override {}

    void handleGateValues(int32_t* voice, int32_t* state, float* velocity, float* pitch,
                          QV_ProcessBlock* processBlock) override;
    bool handleEvent(QV_MidiEvent& event, int32_t& timestamp) override;

    // Once per host block before any voice runs: re-pairs the morphs when the curves or the curve maths changed.
    using QV_AudioObject::preProcess;
    virtual void preProcess(QV_ProcessBlock* processBlock);
    // The effect of select 1..21, null otherwise.
    Y3_OscFX* getFX(int32_t select) override;
    // The additive tool of a "SpecMod" value; the expansion for 0 and anything unknown.
    virtual Y3_AdditiveHarmonicTuner* getAdditiveTool(int32_t mode);
    virtual int32_t getTranspose() { return transpose_; }
    // One wave update of one voice (or of the plot voice): see Y3O_WaveGenerator::generateWave.
    virtual bool generateWave(float* table, const Talvin3_OscParameters& params, OscillatorVoiceState& voice,
                              int32_t flags, float cyclesPerSample, float morphPosition);

    // What the wave update asks of its oscillator.
    Y3O_WavetableProvider* waveProvider() override { return &curveMorph; }
    const UnoSpline::Array* getMorphedCurve(float position) override { return curveMorph.getMorphedCurve(position); }
    const UnoSpline::Array* getPlotMorphedCurve(float position) override;
    const UnoSpline::Array* preListenCurve() override { return Curves1 ? &Curves1->preListen() : nullptr; }
    void setCurveMaths(int method) override;
    void noteRenderMethod(int method) override { Y3O_CurveMorph::noteRenderMethod(method); }
    QV_FFT& waveFFT() override { return *fft; }
    float waveSampleRate() override;

    // The voice process functions of the two renderers.
    static void processWavetable(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* pb);
    static void processAdditive(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* pb);
    // Wave updates per second of a "Reso" value (out-of-range values take the nearest).
    static float updateRate(int32_t reso) {
        constexpr float kRates[3] = {2000.0f, 800.0f, 200.0f};
        return kRates[reso < 0 ? 0 : reso > 2 ? 2 : reso];
    }
    // Samples between wavetable updates; at least 1.
    static int32_t wavetableUpdateInterval(float rate, float samplePeriod);
    // The additive noise amounts of a "SpecNos" value: frequency jitter, walk and level jitter.
    struct AdditiveNoise {
        float jitter, walk, levelJitter;
    };
    static AdditiveNoise additiveNoise(float amount);
    // Samples between additive updates (rounded); at least 1.
    static int32_t additiveUpdateInterval(float rate, float sampleRate);
    // Whole samples before the voice's next additive update under this interval; 0 when one is due.
    static int32_t additiveCountdown(const OscillatorVoiceState& v, int32_t interval);
    // Sample offset of the last "Trigger" value of 1.0 within this call, 128 when there is none.
    static int32_t scanTriggerOffset(const QV_ProcessBlock* pb, int32_t source, int32_t firstChunk,
                                     int32_t chunkCount);
    int32_t oscillatorIndex() const { return oscillatorIndex_; }

    // The state of voice v, null outside the engine's voices.
    OscillatorVoiceState* voiceState(int32_t voice);
    int32_t voiceCount() const { return stateRegion ? replicaCount : 0; }
    Talvin3_OscParameters* parameters() { return reinterpret_cast<Talvin3_OscParameters*>(parameterRegion); }

    Talvin3_OscGeometry* Curves1 = nullptr;
    ParameterContainerModule* fxContainers[2] = {nullptr, nullptr};
    Y3O_CurveMorph curveMorph;
    // The editor plot's own morph (main thread only), brought up to the curve set's curves before each use. Its
    // work areas (some 2 MB) are made at the first plot: an instance whose plot is never shown does without them.
    std::unique_ptr<QV_UnorderedSpline_CurveMorph<Y3O_CurveMorph::kNumCurves>> plotMorph;
    int32_t cachedCurveMath = -1;  // none yet: the first block always pairs the morphs
    QV_ModuleDescriptor descriptor;
    WavePlotRecord* wavePlot = nullptr;
    // The plot's own voice, made at the first plot (main thread): an instance whose plot is never shown has none.
    OscillatorVoiceState* plotVoice = nullptr;
    int32_t triggerSourceIndex = 0;
    // Transforms run with their scratch on the caller's stack, so the voices and the plot share this one.
    std::unique_ptr<QV_FFT> fft;
    // The plot tap, "WvUpd", the render and plot stamps and the pre-process counter live here.
    Y3O_WaveGenerator waveGenerator{*this};

    // Partials of a "Hrmncs" value (the entry labelled "384" plays 368); values outside 0..11 are clamped.
    static int32_t partialCount(int32_t harmonics);

private:
    void buildRecords();
    void makePlotVoice();
    void createFxContainer(int slot);
    void nameSlotValues(ParameterContainerModule& container);
    void markAllVoicesDirty();

    int32_t oscillatorIndex_;
    int32_t transpose_;
    QV_ParameterInfo records_[kNumParameters];
    QV_ParameterInfo fxRecords_[2][kNumFxParameters];
    QV_ValueName fxNames_[kNumFx + 1] = {};
    char hint_[64] = {};

    Y3_OscFX_Filter fxFilter_;
    Y3_OscFX_ToneWorks fxToneWorks_;
    Y3_OscFX_GuideFilter fxGuideFilter_;
    Y3_OscFX_Sparse fxSparse_;
    Y3_OscFX_SpectralFocus fxSpectralFocus_;
    Y3_OscFX_Formant fxFormant_;
    Y3_OscFX_Sync fxSync_;
    Y3_OscFX_Symmetry fxSymmetry_;
    Y3_OscFX_Scrambler fxScrambler_;
    Y3_OscFX_DX fxDX_;
    Y3_OscFX_PhaseDistortion fxPhaseDistortion_;
    Y3_OscFX_Rephase fxRephase_;
    Y3_OscFX_Wrap fxWrap_;
    Y3_OscFX_Window fxWindow_;
    Y3_OscFX_Zoom fxZoom_;
    Y3_OscFX_DualWave fxDualWave_;
    Y3_OscFX_SpectralDecay fxSpectralDecay_;
    Y3_OscFX_SpectralNoise fxSpectralNoise_;
    Y3_OscFX_Posterize fxPosterize_;
    Y3_OscFX_Twinkles fxTwinkles_;
    Y3_OscFX_Dissociate fxDissociate_;
    Y3_OscFX_Lowpass fxLowpass_;

    Y3_AdditiveExpansion toolExpansion_;
    Y3_AdditiveCompression toolCompression_;
    Y3_AdditiveGuideTuner toolGuideTuner_;
    Y3_AdditiveCluster toolClusters_[3];
    Y3_AdditiveRepeatableRandomics toolRepeatableRandomics_;
    Y3_AdditiveRandomHarmonics toolRandomHarmonics_;
};
