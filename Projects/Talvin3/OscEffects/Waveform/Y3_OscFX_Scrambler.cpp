/*
 * Computes the cycle strictly in sample order, since each reading position depends on the two
 * outputs before it. The feedback starts from zero on every call, so nothing carries over between
 * updates. The exponential modes limit the wave before it is copied, and a mode above the last
 * transfer returns with the wave unchanged.
 */
#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_Scrambler.h"

#include <cstring>

#include "Projects/Talvin3/OscEffects/Waveform/Y3_OscFX_WaveReading.h"

using namespace Y3_OscFX_WaveReading;

namespace {

constexpr int kWarmUpSamples = 48;  // the end of the previous cycle, so a linear feedback starts settled

// The two previous outputs of the feedback loop.
struct Feedback {
    float last = 0.0f;
    float beforeLast = 0.0f;
};

float scrambledSample(const float* source, int mode, float depth, float phase, Feedback& feedback) {
    const float y = read(source, transfer(mode, feedback.last + feedback.beforeLast) * depth + phase + 65536.0f);
    feedback.beforeLast = feedback.last;
    feedback.last = y;
    return y;
}

}  // namespace

void Y3_OscFX_Scrambler::process(float* wave, const FxSlotParameters& params, FxSlotState&, float*, float amount,
                                 float) {
    const int mode = params.transfer;
    if (isExponential(mode)) limitForExponential(wave);
    float source[kWaveSize];
    std::memcpy(source, wave, sizeof source);
    if (mode > kExpNegative) return;

    // Amount 0.5 gives a depth of 512: in linear mode, previous outputs that sum to 1 move the
    // reading by a quarter cycle.
    const float depth = amount * amount * 2048.0f;
    Feedback feedback;
    if (mode == kLinear)
        for (int i = kWaveSize - kWarmUpSamples; i < kWaveSize; ++i)
            scrambledSample(source, mode, depth, float(i), feedback);
    for (int i = 0; i < kWaveSize; ++i) wave[i] = scrambledSample(source, mode, depth, float(i), feedback);
}
