// The preset fade: loading a state or a MIDI program mutes the output (gain 0, stage 0) and marks the load done
// with stage 1. The render then plays one block of the decaying last sample, resets the engine (controllers and
// every module, so nothing of the old sound comes back), waits two more blocks and fades in by at most 0.0005 per
// sample, so a new sound never starts with a click.
//
// Gain and stage are also written by the loading thread; each update here only lands when nobody changed the
// value since it was read, so a load that arrives during a block is never undone by it.
#include <algorithm>
#include <iterator>

#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/DSP/QV_FloatModeScope.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int32_t kFadeChannels = 16;
constexpr float kTailDecay = 0.99f;
constexpr float kMaxFadeInStep = 0.0005f;
constexpr float kFullGain = 0.99999f;
constexpr int32_t kResetStage = 2;

// A buffer the host gave for two outputs must be faded once, not twice.
bool seenBefore(float* const* outputs, int32_t channel) {
    return std::find(outputs, outputs + channel, outputs[channel]) != outputs + channel;
}

}  // namespace

void QV_AudioMan::processPresetFade() {
    QV_ProcessBlock* block = processBlock;
    const int32_t n = block ? static_cast<int32_t>(block->blockLength) : 0;
    if (n <= 0) return;
    const int32_t channels = std::clamp(info.mainOutputChannels, 0, kFadeChannels);
    float* const* outputs = block->outputs;

    // A load writes the gain first and releases the stage after it; reading in the other order never pairs the
    // stage of a new load with the gain from before it.
    int32_t stage = presetFadeStage.load(std::memory_order_acquire);
    float gain = presetFadeGain.load(std::memory_order_relaxed);
    if (gain == 0.0f && !presetFadeTailCaptured && channels > 0) {
        std::copy(presetFadeLast, presetFadeLast + channels, presetFadeTail);
        presetFadeTailCaptured = true;
    }
    if (gain != 1.0f) {
        QV_FloatModeScope floatMode;
        float step = 0.0f;
        if (stage == presetFade_FadeIn) {
            step = std::min((1.0f - gain) / float(n), kMaxFadeInStep);
            presetFadeTailCaptured = false;
        }
        float reached = 0.0f;
        for (int32_t ch = 0; ch < channels && outputs[ch]; ++ch) {
            if (seenBefore(outputs, ch)) continue;
            float* out = outputs[ch];
            float& tail = presetFadeTail[ch];
            float g = gain;
            for (int32_t i = 0; i < n; ++i) {
                g += step;
                tail *= kTailDecay;
                out[i] = out[i] * g + tail;
            }
            reached = g;
        }
        presetFadeGain.compare_exchange_strong(gain, reached > kFullGain ? 1.0f : reached,
                                               std::memory_order_relaxed);
        if (stage >= 1 && stage <= 3 &&
            presetFadeStage.compare_exchange_strong(stage, stage + 1, std::memory_order_relaxed) &&
            stage + 1 == kResetStage) {
            resettingForFade.store(true, std::memory_order_relaxed);
            resetMidiControllers();
            // The controllers' reset leaves the modules as they are: the old preset's voices, delay lines and
            // reverb would ring on into the fade-in. Every module starts afresh, as at a new sample rate, and the
            // old sound ends here; the voice circuit, seeing the fade's reset, keeps only the voices of held keys.
            if (mainCircuit) mainCircuit->setSampleRateAll(block);
            resettingForFade.store(false, std::memory_order_relaxed);
        }
    } else if (stage != presetFade_FadeIn) {
        QV_STD::printMessage("PresetFadeStage != presetFade_FadeIn: %d", stage);
        if (presetFadeStage.compare_exchange_strong(stage, presetFade_FadeIn, std::memory_order_relaxed)) {
            presetFadeTailCaptured = false;
            std::fill(std::begin(presetFadeTail), std::end(presetFadeTail), 0.0f);
            std::fill(std::begin(presetFadeLast), std::end(presetFadeLast), 0.0f);
        }
    }
    for (int32_t ch = 0; ch < channels && outputs[ch]; ++ch) presetFadeLast[ch] = outputs[ch][n - 1];
    firstBlock = false;
}
