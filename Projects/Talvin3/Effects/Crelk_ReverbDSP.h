#pragma once
// The signal path of the global plate reverb: a figure-of-eight tank after a pre-delay, a two-filter "Tone"
// stage and four input diffusers. The tank's two branches each run a modulated allpass, a delay, damping, an
// allpass and a closing delay; seven taps per side make the outputs, placed at constant power and mixed with
// the dry signal. Everything runs at twice the host rate, with line lengths given at 29,761 Hz and scaled by
// the rate and "Size".
//
// The record lives in the module's state memory; the lines use one block the module sizes to the sample rate,
// and the filters' coefficient blocks belong to the module. process() runs on the audio thread: it allocates,
// locks and waits for nothing and logs only a line clamp alert, once per distinct length.

#include <cstdint>

#include "VoxarumFrame/Voices/QV_SampleDelay.h"
#include "Projects/Talvin3/Effects/Crelk_EffectCommon.h"
#include "Projects/Talvin3/Effects/DSP_SVF.h"
#include "Projects/Talvin3/Effects/ModulatedDelay.h"

class Crelk_ReverbDSP {
public:
    enum Parameter : int32_t { k_pre, k_damp, k_decay, k_size, k_tone, k_width, k_mix, k_pan, k_parameterCount };
    enum RampIndex : int32_t {
        k_decayGain, k_dry, k_highPassHertz, k_lowPassHertz,
        k_wetLeftFromLeftSum, k_wetRightFromLeftSum, k_wetLeftFromRightSum, k_wetRightFromRightSum,
        k_rampCount
    };
    enum TankLine : int32_t { k_b0, k_b1, k_b2, k_b3, k_b4, k_b5, k_tankLineCount };

    static constexpr float kReferenceRate = 29761.0f;
    static constexpr float kLargestSize = 200.0f;
    static constexpr float kLongestPreDelayMs = 250.0f;

    // The capacity in frames of every line at a sample rate: the power of two that holds it at the largest
    // "Size" (the pre-delay at its longest; smaller ones for a path that never goes so far), with the taps that
    // read it. The lines lie one after the other in this order in one block of floats().
    struct Layout {
        int32_t preDelay = 0;
        int32_t modulated[2] = {};
        int32_t inputDiffusers[4] = {};
        int32_t tank[k_tankLineCount] = {};

        size_t floats() const;
    };
    static Layout layout(float sampleRate, float largestSize = kLargestSize,
                         float longestPreDelayMs = kLongestPreDelayMs);

    // Attaches every line to `storage` (layout.floats() floats) and sets up the tone filters on the two
    // coefficient blocks. The storage is not written here: it comes zeroed, or holds signal (holdsSignal) that
    // the next reset clears. Not on the audio thread.
    void createLines(float* storage, const Layout& layout, DSP_SVF::Coefficients* highPassBlock,
                     DSP_SVF::Coefficients* lowPassBlock, bool holdsSignal);
    bool linesReady() const { return preDelay.buffer != nullptr; }
    // Runs a signal path of its own on small lines for a few calls at the rate, so that its code and the library
    // functions it calls are mapped before an audio thread first runs them. Not on the audio thread.
    static void warmUp(float sampleRate);
    // The next process() starts from silence with every ramp at its target.
    void requestReset() { resetPending = 1; }

    // Processes chunks x 16 samples of a stereo pair in place or into another pair. Without lines it writes
    // silence.
    void process(const float* parameters, float sampleRate, const float* inLeft, const float* inRight,
                 float* outLeft, float* outRight, int32_t chunks);

    // A length or tap position given at 29,761 Hz, in frames at the doubled rate for "Size" (1..200).
    static int32_t scaledLength(float referenceFrames, float sizePercent, float sampleRate);
    static int32_t preDelayFrames(float milliseconds, float sampleRate);
    // One round trip of the tank at "Size" and the rate, in seconds: every line of the figure of eight at the
    // lengths process() gives them, the two modulated allpasses at their unmodulated lengths.
    static float tankLoopSeconds(float sizePercent, float sampleRate);
    // Corners of the "Tone" stage in Hz.
    static float toneHighPassHertz(float tone);
    static float toneLowPassHertz(float tone);

    Crelk::Oversampler oversampler;
    float* storage = nullptr;
    size_t storageFloats = 0;
    ModulatedDelay m1{}, m2{};
    QV_SampleDelay inputDiffusers[4];  // A0..A3
    QV_SampleDelay tank[k_tankLineCount];  // B0..B5
    QV_SampleDelay preDelay;
    int32_t resetPending = 1;
    // Set once the lines hold signal; clean lines need no clearing (which would touch megabytes on the audio
    // thread in the first block after a start).
    int32_t linesWritten = 0;
    float lfoPhase = 0.0f;
    float damping[2] = {};
    DSP_SVF::Coefficients* highPassCoefficients = nullptr;
    DSP_SVF::Coefficients* lowPassCoefficients = nullptr;
    DSP_SVF_ZeroDelay highPass, lowPass;
    Crelk::Ramp ramps[k_rampCount] = {};

private:
    void processCall(const float* parameters, float sampleRate, const float* inLeft, const float* inRight,
                     float* outLeft, float* outRight, int32_t chunks);
    void reset();
};
