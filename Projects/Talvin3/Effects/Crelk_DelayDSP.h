#pragma once
// The signal path of the global stereo delay: tempo-synchronised lines with three feedback routings, four
// allpass diffusers per channel and a low-pass and high-pass inside the loop, slow "Wow" modulation of the
// times, constant-power placement of the echoes and a dry/wet mix, all at twice the host rate.
//
// The record lives in the module's state memory; its lines use storage the module provides, the main lines sized
// to the sample rate. process() runs on the audio thread: it allocates, locks and waits for nothing and logs only
// the diffuser clamp alert, once per distinct length.

#include <cstdint>

#include "VoxarumFrame/Voices/QV_SampleDelay.h"
#include "Projects/Talvin3/Effects/Crelk_EffectCommon.h"

class Crelk_DelayDSP {
public:
    enum Parameter : int32_t {
        k_mode, k_leftDelay, k_rightDelay, k_timeScale, k_width, k_mix,
        k_feedback, k_highPass, k_lowPass, k_wow, k_diffuse, k_pan,
        k_parameterCount
    };
    enum Mode : int32_t { k_stereo, k_pingPong, k_pongPing };
    enum RampIndex : int32_t {
        k_dry, k_inputLeft, k_inputRight,
        k_leftFromLeft, k_rightFromRight, k_leftFromRight, k_rightFromLeft,
        k_lowPassCoefficient,
        k_wetLeftToLeft, k_wetLeftToRight, k_wetRightToLeft, k_wetRightToRight,
        k_rampCount
    };

    static constexpr int32_t kNoteLengthCount = 14;
    static constexpr int32_t kDiffuserCapacity = 2048;
    static constexpr int32_t kDiffuserCount = 8;
    static constexpr int32_t kDiffuserFloats = kDiffuserCount * kDiffuserCapacity;
    static constexpr float kMinDelayFrames = 1.0f;
    // Times are set in frames at the doubled rate of 48 kHz and hold at every rate: the longest echo
    // (262,143 frames there, 2.73 s) and the depth of "Wow".
    static constexpr double kReferenceRate = 48000.0;
    static constexpr double kLongestDelayAtReference = 262143.0;
    static constexpr float kWowFramesAtReference = 150.0f;

    // Fractions of a whole note for the note-length list, as stored single-precision constants.
    static const float kNoteFractions[kNoteLengthCount];

    // Frames of each main line at the rate: the power of two that holds the longest echo with the sample behind
    // it that the interpolation reads.
    static int32_t mainCapacity(float sampleRate);
    // The floats of both main lines at the rate, left then right.
    static size_t mainFloats(float sampleRate) { return 2 * size_t(mainCapacity(sampleRate)); }

    // Attaches the two main lines to mainStorage (2 x capacity floats, left first) and the diffusers to
    // kDiffuserFloats floats of the module's own, clearing the diffusers. The main storage is not written here:
    // it comes zeroed, or holds signal (holdsSignal) that the next reset clears. Not on the audio thread.
    void createLines(float* mainStorage, int32_t capacity, float* diffuserStorage, bool holdsSignal);
    bool linesReady() const { return mainLeft.buffer != nullptr; }
    // Runs a signal path of its own on small lines for a few calls at the rate, so that its code and the library
    // functions it calls are mapped before an audio thread first runs them. Not on the audio thread.
    static void warmUp(float sampleRate);
    // The next process() starts from silence with every ramp at its target.
    void requestReset() { resetPending = 1; }

    // Processes chunks x 16 samples of a stereo pair in place or into another pair. Without lines it writes
    // silence.
    void process(const float* parameters, float sampleRate, double tempo, const float* inLeft, const float* inRight,
                 float* outLeft, float* outRight, int32_t chunks);

    // Delay of a list entry in frames at the doubled rate before modulation and clamping.
    static float rawDelayFrames(int32_t noteIndex, float timeScalePercent, float sampleRate, double tempo);
    // The longest delay the lines take at the rate, in frames: the longest echo, or a hair under the line's
    // own length where that is shorter.
    static float longestDelayFrames(float sampleRate, int32_t capacity);
    // Into 1..longest frames; a time that is not a number (no tempo from the host) becomes the longest.
    static float clampDelayFrames(float frames, float longest);
    // The loop low-pass coefficient c of y = x + c (y' - x): 0 leaves the loop open.
    static float lowPassCoefficient(float lowPassPercent, float sampleRate);
    // The loop high-pass corner in Hz, 10..8000.
    static float highPassHertz(float highPassPercent);
    static float lowPassHertz(float lowPassPercent);

    Crelk::Oversampler oversampler;
    QV_SampleDelay mainLeft, mainRight;
    QV_SampleDelay diffusers[kDiffuserCount];  // left 1, right 1, left 2, right 2, ...
    float lastWetLeft = 0.0f, lastWetRight = 0.0f;
    int32_t resetPending = 1;
    // Set once the lines hold signal; clean lines need no clearing (which would touch megabytes on the audio
    // thread in the first block after a start).
    int32_t linesWritten = 0;
    Crelk::Ramp delayLeft{}, delayRight{};
    float wowPhase = 0.0f;
    float lowPassState[2] = {};
    float highPassInput[2] = {};
    float highPassOutput[2] = {};
    Crelk::Ramp ramps[k_rampCount] = {};

private:
    void processCall(const float* parameters, float sampleRate, double tempo, const float* inLeft,
                     const float* inRight, float* outLeft, float* outRight, int32_t chunks);
    void reset();
};
