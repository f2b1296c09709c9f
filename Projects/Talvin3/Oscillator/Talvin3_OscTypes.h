#pragma once
// The oscillator's records: its parameter block, the per-voice state the engine allocates for it, and the wave
// plot the editor reads.

#include <cstddef>
#include <cstdint>

#include "Projects/Talvin3/Oscillator/Y3O_WaveDelivery.h"
#include "Projects/Talvin3/Oscillator/Y3_AdditiveHarmonicTuner.h"
#include "Projects/Talvin3/OscEffects/Y3_OscFX.h"

class Talvin3_OscGeometry;

// Every value is 32 bits: an integer for list and selector parameters, a float otherwise.
struct Talvin3_OscParameters {
    int32_t PSrc;
    float Pitch;
    int32_t PiMSrc;
    float PiMDpt;
    float Pos;
    int32_t PosSrc;
    float PosDpt;
    float Vol;
    int32_t VolSrc;
    float VolDpt;
    float Pan;
    int32_t PanSrc;
    float PanDpt;
    float Width;
    int32_t WidSrc;
    float WidDpt;
    int32_t PhsRst;
    float PhasOff;
    Talvin3_OscGeometry* curveSet;  // set by reset
    int32_t PreList;
    int32_t PlotSrc;
    int32_t Domain;
    FxSlotParameters fx[2];
    int32_t Source;
    int32_t Render;
    int32_t Reso;
    int32_t Voices;
    float Detune;
    int32_t Hrmncs;
    int32_t SpecMod;
    float SpecDis;
    int32_t SpecSrc;
    float SpecDpt;
    float SpecNos;
    AdditiveToolParameters additive;
    int32_t CrvMath;
    int32_t DCBlock;
};

// One voice of the oscillator. The engine zeroes it before the first use.
struct OscillatorVoiceState {
    static constexpr int kTableSize = 2052;  // 2048 samples and the first four repeated
    static constexpr int kLanes = 32;
    static constexpr int kPartials = 1024;

    float waveTables[2][kTableSize];
    float curveRender[2048];
    float lanePhases[kLanes];
    float laneLeftGains[kLanes];
    float laneRightGains[kLanes];
    float previousSampleA[kLanes];
    float previousSampleB[kLanes];
    float baseFrequencies[kPartials];
    float harmonicMagnitudes[kPartials];
    int32_t noiseCursor;
    float noiseValues[kPartials - 1];
    float clampedFrequencies[kPartials];
    float amplitudes[kPartials];
    float amplitudeSteps[kPartials];
    float phases[kPartials];
    uint32_t randomStates[4];
    int32_t phaseResetMode;
    FxSlotState fxState[2];
    HarmonicRatioTable harmonicRatios;
    int32_t lastSpectralModifier;
    float* tableA;
    float* tableB;
    int32_t tableToggle;
    float currentBlend;
    // The additive renderer counts down to its next update in whole samples: a float position summed from the
    // segments lands just below whole numbers and would shorten intervals. `additiveInterval` is the interval the
    // countdown belongs to (0 before the first call).
    int32_t additiveCountdown;
    int32_t additiveInterval;
    int32_t resetPending;
    float smoothedVolume;
    float smoothedPan;
    float smoothedWidth;
    float lastMorphPosition;
    float storedPhaseOffset;
    uint8_t waveDirty;
    float fxModulation[2];
    uint8_t triggerPending;
    Y3O_WaveDelivery lastDelivery;
    // The lanes' pitch factors and the lane count and detune they were made for (no lanes before the first call).
    int32_t detuneLanes;
    float detuneAmount;
    float detuneFactors[kLanes];
    // The crossfade step per sample and the "Reso" value and sample period it was made for (blendKept is 0
    // before the first call).
    int32_t blendReso;
    float blendSamplePeriod;
    float blendStep;
    uint8_t blendKept;
};

// The "WvPlot" data: a header the plot views read, then the 2048 display values (0..1).
struct WavePlotRecord {
    static constexpr int kPoints = 2048;

    int32_t curves;
    int32_t points;
    int32_t reserved8;
    float sampleRate;
    char texts[4][32];
    float minimums[4];
    float maximums[4];
    uint8_t headerRest[208];
    float values[kPoints];
    uint8_t spare[8];

    // The header as the oscillator sets it once; everything else zero.
    void initialise();
};

static_assert(sizeof(WavePlotRecord) == 8584);
static_assert(offsetof(WavePlotRecord, sampleRate) == 12 && offsetof(WavePlotRecord, texts) == 16);
static_assert(offsetof(WavePlotRecord, minimums) == 144 && offsetof(WavePlotRecord, maximums) == 160);
static_assert(offsetof(WavePlotRecord, values) == 384);
